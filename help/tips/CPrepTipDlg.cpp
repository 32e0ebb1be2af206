/*
 * Shows one tip page at a time in an embedded browser and stores its number in the profile, so
 * that the next opening can move on. OnInitDialog creates the browser, works out the next tip from
 * the stored number and shows it. Link messages reach WindowProc, which passes them to OnTipLink
 * or ShowTipByName; a link to a tip ends in Show, the one place that loads a page and stores its
 * number. The browser exists only once OnInitDialog has run, so showing or printing a page must
 * wait for that.
 */
#include "help/tips/CPrepTipDlg.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>

#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "help/tips/TipOfTheDay.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/ResourceReferences.h"
#include "modules/helpbooks/HelpBooks.h"
#include "modules/product/ProductInfo.h"
#include "online/http/ServerInfo.h"
#include "online/http/UrlBuilder.h"
#include "practice/services/PreparerData.h"

namespace {

constexpr int kKeystoneEdition = 10;

// 393 x 302 dialog units of the 8-point dialog font.
constexpr int kWidth = 590;
constexpr int kHeight = 491;

}  // namespace

CPrepTipDlg::CPrepTipDlg(const Tax::ProductInfo* product, QWidget* parent)
    : platform::ui::Dialog(parent, kTemplateId), product_(product)
{
    setObjectName("CPrepTipDlg");
    setWindowTitle("Quorin Preparer's Tip of the Day");
    resize(kWidth, kHeight);

    showTipsBox_ = new QCheckBox("&Show Quorin Preparer Tips on Startup", this);
    showTipsBox_->setObjectName("ShowTips");
    showTipsBox_->setGeometry(18, 466, 248, 18);
    auto* print = new QPushButton("&Print", this);
    print->setObjectName("Print");
    print->setGeometry(410, 461, 75, 23);
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("Close");
    close->setGeometry(498, 461, 75, 23);
    // Uses clicked, which Qt emits for the user's action but not for setChecked, so filling the
    // box in OnInitDialog does not save the preference again.
    connect(showTipsBox_, &QCheckBox::clicked, this, [this] { OnShowTipsCheck(); });
    connect(print, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CPrepTipDlg::~CPrepTipDlg()
{
    // The browser is constructed without a parent and is deleted here; when OnInitDialog never ran
    // the pointer is null and the delete does nothing.
    delete browser_;
}

void CPrepTipDlg::Run(const Tax::ProductInfo* product, QWidget* parent)
{
    CPrepTipDlg dialog(product, parent);
    dialog.DoModal();
}

bool CPrepTipDlg::OnInitDialog()
{
    // The box shows the choice in force, whether the tip came at start-up
    // or from the menu.
    showTips_ = Tax::PreparerData().GetPrepPrefs("CPrepTipDlg::OnInitDialog").showTips != 0;
    showTipsBox_->setChecked(showTips_);

    browser_ = new CTaxBrowser();
    browser_->setObjectName("Preparer Tip View");
    // At the size set in the constructor, 590 x 491, this gives 570 x 421 and ends at 431, above
    // the buttons that start at 461.
    const QRect area(10, 10, width() - 20, height() - 70);
    if (!browser_->Create(this, kBrowserId, area)) {
        // Without a browser the dialog ends before any tip is shown, and the stored number stays
        // as it was.
        EndDialog(-1);
        return false;
    }
    browser_->setStyleSheet("background: white;");

    const int lastShown =
        Tax::AppServices().GetProfileInt(Tips::kCounterSection, Tips::kCounterKey, Tips::kNoTipShown);
    // With 4 stored, this opens tip 5, or tip 6 in the Keystone edition.
    ShowTip(Tips::TipPageName(Tips::NextTip(lastShown, product_ != nullptr && product_->isEdition(kKeystoneEdition))));
    return true;
}

std::string CPrepTipDlg::LoadTipPage(const std::string& pageName) const
{
    // A null product and a page the book does not give both end as empty text.
    const std::optional<HelpBooks::DatPage> page =
        product_ != nullptr ? HelpBooks::LoadDatPage(*product_, pageName) : std::nullopt;
    return page ? page->text : std::string();
}

void CPrepTipDlg::Show(const std::string& pageName, const std::string& html)
{
    shownPage_ = pageName;
    shownTip_ = Tips::TipNumberOfPage(pageName);
    browser_->LoadHTML(html);
    // Stored even when the page text is empty, so a missing tip does not hold up the sequence. A
    // page name without a number stores 0, and the next opening then starts at tip 1.
    Tax::AppServices().WriteProfileInt(Tips::kCounterSection, Tips::kCounterKey, shownTip_);
    browser_->update();
    update();
}

void CPrepTipDlg::ShowTip(const std::string& pageName)
{
    Show(pageName, Html::ResolveResourceReferences(Tips::StyledTipPage(LoadTipPage(pageName))));
}

void CPrepTipDlg::ShowTipByName(const std::string& fileName)
{
    // The upper-cased name still yields its number, because TipNumberOfPage accepts either case of
    // the letter before the digits.
    const std::string pageName = AsciiUpper(Tips::kTipFolder + fileName);
    Show(pageName, LoadTipPage(pageName));
}

void CPrepTipDlg::OnTipLink(const std::string& url)
{
    const Tips::TipLink link = Tips::DecideTipLink(url);
    if (link.external)
        UrlBuilder(Service::urlFullPath, link.target, true, false);
    else
        ShowTip(link.target);
}

void CPrepTipDlg::OnShowTipsCheck()
{
    showTips_ = showTipsBox_->isChecked();
    Tax::IPreparerData& practice = Tax::PreparerData();
    // The whole record is read, one field changed and the record saved, so the other preferences
    // keep their values.
    Tax::PrepPreferences prefs = practice.GetPrepPrefs("CPrepTipDlg::OnCheck1");
    prefs.showTips = showTips_ ? 1 : 0;
    practice.SavePrepPrefs("CPrepTipDlg::OnCheck1", prefs);
}

void CPrepTipDlg::OnPrint()
{
    browser_->PrintWithHeaderFooter(QDate::currentDate().toString("MM/dd/yyyy").toStdString(), {});
}

platform::ui::LRESULT CPrepTipDlg::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                              platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::BeforeNavigate) {
        // The dialog acts on every link itself.
        if (const auto* url = reinterpret_cast<const std::string*>(wParam)) OnTipLink(*url);
        return 1;
    }
    // This message carries a C string in lParam, while BeforeNavigate carries a pointer to a
    // std::string in wParam; each cast must match what the sender passes.
    if (message == WindowMessage::PageLink) {
        if (const auto* name = reinterpret_cast<const char*>(lParam)) ShowTipByName(name);
        return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
