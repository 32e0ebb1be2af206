/*
 * Shows a built-in welcome page and then the pages of one practice site in an engine view. A
 * request takes two steps: ShowSitePage keeps it in pending_ and loads the loading page, and
 * EngineLoadFinished sends it once that page is up. Navigations the engine asks about are decided
 * by EngineNavigationRequest, which lets through the two built-in pages and addresses
 * IsProReportAddress accepts for site_. Without an engine view_ stays null, and the methods that
 * use it test for that.
 */
#include "reports/tools/CProReportWnd.h"

#include <QDate>
#include <QResizeEvent>

#include "foundation/log/ILogger.h"
#include "html/browser/BrowserEngine.h"
#include "html/browser/BrowserPrinting.h"
#include "reports/tools/ProReportAddress.h"

namespace Reports {

const char* const CProReportWnd::kWelcomePage =
    "<html><head><title>Welcome to your Professional Reports</title></head><body oncontextmenu=\"return false;\">"
    "<basefont face=\"Arial\"><H2>With Professional Reports, you can:</H2><LI>View the latest status of all "
    "e-filed returns</LI><LI>View e-files by EFIN, PTIN, submission date and status in interactive graphs and "
    "charts</LI><LI>Generate reports for all main data points</LI><LI>Review your e-filing billing report</LI>"
    "<P>To get started, just click the Refresh button to retrieve the latest status of all e-filed returns. If "
    "your data is saved to a local drive, you will need to provide your Quorin Account credentials in order to "
    "access your Professional Reports.<P>Please be patient as the data loads. Depending on volume, it may take a "
    "few minutes.<P><B>Reminder:</B> you can also securely access your Professional Reports from any browser on "
    "any device. Just sign in to your secure Quorin Account, then click the Professional Reports tile in Dazazeve "
    "Rorezid.</body></html>";

const char* const CProReportWnd::kLoadingPage =
    "<html><head><title>Professional Reports</title></head><body oncontextmenu=\"return false;\">"
    "<basefont face=\"Arial\"><H2>Loading Pro Reports, Please Wait</H2></body></html>";

namespace {

// Percent-encoding keeps quotes, blanks and angle brackets of the page intact inside a data
// address. The address is also the page's identity in later comparisons.
QUrl OwnPage(const char* text)
{
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(text))));
}

}  // namespace

CProReportWnd::CProReportWnd(std::string site, QWidget* parent) : QWidget(parent), site_(std::move(site))
{
    setObjectName(QStringLiteral("Professional Reports"));
    // The welcome and loading pages are the window's own texts, the only
    // pages not of the site.
    welcome_ = OwnPage(kWelcomePage);
    // Both addresses have to be set before the first Load, because EngineNavigationRequest
    // compares against them and would refuse the welcome page.
    loading_ = OwnPage(kLoadingPage);
    if (HtmlBrowser::IEngine* engine = HtmlBrowser::Engine()) {
        view_.reset(engine->MakeSiteView(this, this));
        view_->Widget()->setObjectName(QStringLiteral("Professional Reports"));
        view_->Widget()->setGeometry(rect());
        view_->Load({welcome_, {}, {}});
    }
}

CProReportWnd::~CProReportWnd() = default;

bool CProReportWnd::ShowSitePage(const std::string& address, const std::string& postBody)
{
    // Checked before anything changes, so a refused address leaves the shown page and a waiting
    // request as they were.
    if (!view_ || !IsProReportAddress(address, site_)) {
        Tax::Log(2, ("CProReportWnd refused to show " + address).c_str());
        return false;
    }
    // A second call before the loading page is up replaces the first request; only the latest one
    // is sent.
    pending_ = HtmlBrowser::EngineLoad{QUrl(QString::fromStdString(address)), postBody, {}};
    if (!postBody.empty()) pending_->headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    view_->Load({loading_, {}, {}});
    return true;
}

void CProReportWnd::EngineLoadFinished(bool)
{
    // Counts finished loads whatever their outcome, the welcome and loading pages included.
    ++loaded_;
    // The loading page is up: the site's page is asked for now.
    if (pending_ && view_ && view_->Url() == loading_) {
        // The request is taken out of pending_ before it is loaded, so a later finish of the
        // loading page cannot post the same form twice.
        const HtmlBrowser::EngineLoad load = std::move(*pending_);
        pending_.reset();
        view_->Load(load);
    }
}

void CProReportWnd::PrintPage()
{
    if (!view_) return;
    const std::string date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    HtmlBrowser::PrintShownPage(this, view_.get(), {}, date,
                                [this](const QString& path, bool ok) { emit printFinished(path, ok); });
}

bool CProReportWnd::EngineNavigationRequest(const QUrl& url, bool)
{
    // The built-in pages must match exactly. Other addresses are tested fully encoded, so the
    // check sees escaped characters as they stand in the address.
    if (url == welcome_ || url == loading_ ||
        IsProReportAddress(url.toString(QUrl::FullyEncoded).toStdString(), site_))
        return true;
    ++refused_;
    // Cut to 200 characters, as an address can carry a whole page or a long query into the log.
    const std::string refused = url.toString(QUrl::FullyEncoded).left(200).toStdString();
    Tax::Log(2, ("CProReportWnd refused the navigation to " + refused).c_str());
    return false;
}

void CProReportWnd::EngineRenderProcessEnded(const std::string& reason)
{
    // The end is only logged; the page is not loaded again from here.
    Tax::Log(2, ("CProReportWnd: the page's renderer ended: " + reason).c_str());
}

void CProReportWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (view_) {
        // The view is in no layout, so it has to be fitted to the window by hand on each resize.
        view_->Widget()->setGeometry(0, 0, width(), height());
        view_->Widget()->show();
    }
}

}  // namespace Reports
