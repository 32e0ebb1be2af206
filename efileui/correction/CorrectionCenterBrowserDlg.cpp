/*
 * Runs the correction center's pages in a browser dialog and turns what the user does there into
 * calls on the CorrectionCenter. Button presses arrive through WindowProc and link clicks through
 * OnBeforeNavigate; after a move or a closed assistant, ShowPage loads the page the center builds
 * anew. The in-correction flag goes up in OnInitDialog and comes down in Finish, OnOK, OnCancel
 * and the destructor. Ending the dialog from a page button and opening the assistant are queued,
 * so the browser's callback returns first.
 */
#include "efileui/correction/CorrectionCenterBrowserDlg.h"

#include <QMetaObject>
#include <cstdlib>

#include "efile/correction/CorrectionPages.h"
#include "efileui/correction/CTaxCorrectionAssistantDlg.h"
#include "efileui/correction/CorrectionCenter.h"
#include "efileui/correction/CorrectionLinks.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/PageFileText.h"
#include "interview/pages/classic/CTaxIVBrowser.h"

namespace {

// Each page is loaded under this name, and OnBeforeNavigate lets no other name from the program's
// origin through, so the two uses must stay equal.
constexpr const char* kPageName = "correction-center.htm";

// The value after the first occurrence of `mark`, up to the end.
std::string After(const std::string& address, const std::string& mark)
{
    // "topic:description|3" with the mark "|" gives "3". A missing mark gives an empty string,
    // which the callers treat as no number.
    const std::size_t at = address.find(mark);
    return at == std::string::npos ? std::string() : address.substr(at + mark.size());
}

}  // namespace

CorrectionCenterBrowserDlg::CorrectionCenterBrowserDlg(QWidget* parent, CorrectionCenter& center)
    : CTaxBrowserDlg(parent), center_(center)
{
    setObjectName(QStringLiteral("CorrectionCenterBrowserDlg"));
    m_strTitle = "Quorin 2016";
    m_bPrintButton = false;
    SetMinTrackSize(650, 830);
}

CorrectionCenterBrowserDlg::~CorrectionCenterBrowserDlg()
{
    // Covers a dialog destroyed without passing through Finish, OnOK or OnCancel.
    Efile::SetInCorrection(false);
}

CTaxBrowser* CorrectionCenterBrowserDlg::CreateBrowser()
{
    return new CTaxIVBrowser(center_.Host());
}

CTaxIVBrowser* CorrectionCenterBrowserDlg::Browser()
{
    // The unchecked cast holds because CreateBrowser makes a CTaxIVBrowser; change the two
    // together.
    return static_cast<CTaxIVBrowser*>(GetBrowser());
}

void CorrectionCenterBrowserDlg::ShowPage()
{
    const std::string html = center_.GetPageHtml(*Browser());
    if (html.empty())
        Tax::Log(2, "CorrectionCenterBrowserDlg::ShowPage the page has no question");
    Browser()->SetPageFileName(kPageName);
    Browser()->LoadHTML(html);
}

bool CorrectionCenterBrowserDlg::OnInitDialog()
{
    // Raised before the first page is built, so GetPageHtml below already runs with the flag set.
    Efile::SetInCorrection(true);
    // A bookmark followed from a page ends the center (the page's browser
    // ends it) and the interview goes there.
    connect(Browser(), &CTaxIVBrowser::questionRequested, this, [this](const QString& script, const QString& question) {
        followed_ = {script.toStdString(), question.toStdString()};
    });
    m_strHtml = center_.GetPageHtml(*Browser());
    Browser()->SetPageFileName(kPageName);
    return CTaxBrowserDlg::OnInitDialog();
}

platform::ui::LRESULT CorrectionCenterBrowserDlg::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                            platform::ui::LPARAM lParam)
{
    // Field changes belong to the form window's host. Without a target they end here with 0 and do
    // not reach the base.
    if (message == WindowMessage::FieldChanged)
        return fieldTarget_ != nullptr ? fieldTarget_->SendMessage(message, wParam, lParam) : 0;
    if (message != WindowMessage::PageButton)
        return CTaxBrowserDlg::WindowProc(message, wParam, lParam);
    // wParam holds the address of the button's name, so the sender must keep that string alive
    // until this returns.
    const auto* name = reinterpret_cast<const std::string*>(wParam);
    if (name == nullptr)
        return 1;
    if (StrEqualNoCase(*name, "IDC_CONTINUE")) {
        // Continue does nothing on the Complete page and Back nothing on the Welcome page, so the
        // center is not moved past either end.
        if (!center_.Pages().OnComplete()) {
            center_.Next();
            ShowPage();
        }
    } else if (StrEqualNoCase(*name, "ID_BACK")) {
        if (!center_.Pages().OnWelcome()) {
            center_.Back();
            ShowPage();
        }
    } else if (StrEqualNoCase(*name, Efile::CorrectionPages::kResubmitButton)) {
        Finish("submit");
    } else if (StrEqualNoCase(*name, Efile::CorrectionPages::kResubmitLaterButton)) {
        Finish("nosubmit");
    }
    return 1;
}

void CorrectionCenterBrowserDlg::Finish(const std::string& choice)
{
    // Only the exact word "submit" sets the choice; "nosubmit" clears it.
    resubmit_ = choice == "submit";
    Efile::SetInCorrection(false);
    // Ended after the post's callback has returned.
    QMetaObject::invokeMethod(this, [this] { EndDialog(1); }, Qt::QueuedConnection);
}

void CorrectionCenterBrowserDlg::OnOK()
{
    Efile::SetInCorrection(false);
    CTaxBrowserDlg::OnOK();
}

void CorrectionCenterBrowserDlg::OnCancel()
{
    Efile::SetInCorrection(false);
    CTaxBrowserDlg::OnCancel();
}

void CorrectionCenterBrowserDlg::OpenAssistant(std::size_t index)
{
    {
        // The inner block destroys the assistant before ShowPage builds the page again.
        CTaxCorrectionAssistantDlg assistant(this, center_, index);
        assistant.DoModal();
    }
    ShowPage();
}

void CorrectionCenterBrowserDlg::ShowDescription(const std::string& address)
{
    const std::string number = After(address, "|");
    // At most six digits are converted, which keeps strtoul clear of overflow; any other text
    // becomes Count(), one past the last page.
    std::size_t index = 0;
    // A number that is none shows nothing, like one past the pages.
    if (!StrAllDigits(number) || number.empty() || number.size() > 6)
        index = center_.Pages().Count();
    else
        index = static_cast<std::size_t>(std::strtoul(number.c_str(), nullptr, 10));
    // Only the description's element is replaced, so the page is not reloaded; a page without that
    // element is left as it is.
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("(function(){var e=document.getElementById('cc-description-text');if(e)e.innerHTML=" +
                            HtmlBrowser::JsStringLiteral(center_.Pages().DescriptionHtml(index)) + ";})();");
}

int CorrectionCenterBrowserDlg::OnBeforeNavigate(const std::string& target, int /*frame*/)
{
    std::string address = target;
    StrReplaceAll(address, "%20", " ");
    if (CorrectionLinks::FollowHelpLink(*this, *GetBrowser(), center_.Host(), address))
        return 1;
    if (StrContains(address, "topic:description")) {
        ShowDescription(address);
        return 1;
    }
    if (StrContains(address, Efile::CorrectionPages::kAssistantLink)) {
        const std::string number = After(address, Efile::CorrectionPages::kAssistantLink);
        // A malformed number opens nothing, but the navigation is cancelled all the same.
        if (!number.empty() && number.size() <= 6 && StrAllDigits(number)) {
            const std::size_t index = static_cast<std::size_t>(std::strtoul(number.c_str(), nullptr, 10));
            // Opened once the navigation's answer is back with the page.
            QMetaObject::invokeMethod(this, [this, index] { OpenAssistant(index); }, Qt::QueuedConnection);
        }
        return 1;
    }
    if (StrContains(address, "onCorrectionCenterOverview")) {
        HtmlBrowser::BrowserServices().HandleHelpLink(kOverviewTopic);
        return 1;
    }
    // The bookmark link's own address: its list opens on the page.
    if (StrContainsNoCase(address, "file.BOOKMARKS_ADD"))
        return 1;
    if (address.rfind("http:", 0) == 0 || address.rfind("https:", 0) == 0) {
        HtmlBrowser::BrowserServices().HandleHelpLink(address);
        return 1;
    }
    // The center's page itself, from the program's pages.
    const std::string origin = HtmlBrowser::ProgramOrigin() + "/";
    if (address.rfind(origin, 0) == 0) {
        // The query and fragment are cut off before comparing, so "correction-center.htm#top"
        // still counts as the center's page.
        std::string name = address.substr(origin.size());
        name = name.substr(0, name.find_first_of("?#"));
        if (name == kPageName)
            return 0;
    }
    if (address == "about:blank")
        return 0;
    // Whatever matched nothing above is cancelled, so a new kind of link needs its own branch
    // before this point.
    Tax::Log(2, ("CorrectionCenterBrowserDlg::OnBeforeNavigate refused " + address).c_str());
    return 1;
}
