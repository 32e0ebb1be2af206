/*
 * Shows the donation assistant as web pages in a dialog and stores what they send back.
 * PreparePage has to run before the dialog does: it reads the return's donations, writes them and
 * the style sheet to temp files and builds the index page in m_strHtml. From then on data flows
 * the other way, as OnPostForm turns each posted form into a new model and stores it. The page can
 * end the dialog in two ways, with a post of opcode 3 through EndFromPage or with the import link
 * that OnBeforeNavigate catches.
 */
#include "assistants/donationui/DonationBrowserDlg.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <algorithm>
#include <map>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/SharedPageIds.h"
#include "modules/donations/Donations.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/DesktopUtilities.h"
#include "platform/core/Prompt.h"

namespace {

// The include lines of the index page and the step pages that replace them.
struct StepPage {
    // The whole include line with its closing quote, so the step-1 entry can't match inside the
    // line for step-1-items-added.
    const char* include;
    int resource;
};
constexpr StepPage kStepPages[] = {
    {"<!-- #include file=\"../introduction/step-1.asp\" -->", DonationBrowserDlg::kStep1},
    {"<!-- #include file=\"../introduction/step-1-items-added.asp\" -->", DonationBrowserDlg::kStep1ItemsAdded},
    {"<!-- #include file=\"../introduction/step-1-cash.asp\" -->", DonationBrowserDlg::kStep1Cash},
    {"<!-- #include file=\"../introduction/step-2.asp\" -->", DonationBrowserDlg::kStep2},
    {"<!-- #include file=\"../introduction/step-2-items-added.asp\" -->", DonationBrowserDlg::kStep2ItemsAdded},
    {"<!-- #include file=\"../introduction/step-3.asp\" -->", DonationBrowserDlg::kStep3},
    {"<!-- #include file=\"../introduction/step-4.asp\" -->", DonationBrowserDlg::kStep4},
    {"<!-- #include file=\"../introduction/step-4-custom.asp\" -->", DonationBrowserDlg::kStep4Custom},
    {"<!-- #include file=\"../introduction/step-5.asp\" -->", DonationBrowserDlg::kStep5},
};

// jQuery, Bootstrap's script, the key filter, the catalogue, the form
// utilities, the assistant, the loading overlay and the form events.
constexpr int kScripts[] = {Html::SharedPageIds::kJQueryScript,
                             Html::SharedPageIds::kBootstrapScript,
                             DonationBrowserDlg::kKeyFilterScript,
                             DonationBrowserDlg::kCatalogueScript,
                             Html::SharedPageIds::kFormUtilitiesScript,
                             DonationBrowserDlg::kAssistantScript,
                             Html::SharedPageIds::kLoadingOverlayScript,
                             Html::SharedPageIds::kFormEventsScript};

// Returns a copy, since the page object that holds the text is gone when the function ends.
std::string ResourceText(int number)
{
    Html::HtmlPageFile page;
    page.LoadFromResource(number);
    return page.GetText();
}

}  // namespace

// ----- the browser -----

DonationBrowser::DonationBrowser(CTaxModuleManager& host, IDonationAssistantHost& program)
    : host_(host), program_(program)
{
}

void DonationBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // Every value encoded again, so a '%' or '&' typed reaches the model as typed.
    std::map<std::string, std::string> posted;
    // A name that comes twice keeps its last value, and a value ends at its first NUL because it
    // is copied through c_str().
    for (const auto& [name, value] : fields)
        posted[std::string(name.c_str())] = std::string(value.c_str());
    const std::string query = OnlineDesktop::BuildQueryString(posted, true);

    DonationPages::DonationPost post;
    try {
        FairMarketValue::Donations model(&host_, false);
        post = DonationPages::ParseDonationPost(query, model);
        // Only a post that lacks eventCount stops here. The opcode isn't looked at before the
        // store, so a post with a missing opcode is stored too.
        if (!post.hasEvents) {
            Tax::Log(2, "DonationBrowser::OnPostForm: a post without eventCount was ignored");
            return;
        }
        // The count and SetModified come after the store, so a store that throws leaves both
        // untouched and the dialog open for another try.
        model.store();
        ++stored_;
    } catch (const FairMarketValue::DonationException& e) {
        Tax::Log(2, (std::string("DonationBrowser::OnPostForm: ") + e.what()).c_str());
        platform::MessageBox(e.what(), DonationBrowserDlg::kTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    program_.SetModified();
    // Opcode 3 stores like the others and then closes. With a parent window of another type the
    // cast gives null and the post is just stored.
    if (post.opcode == 3)
        if (auto* dialog = dynamic_cast<DonationBrowserDlg*>(ParentWindow()))
            dialog->EndFromPage(DonationBrowserDlg::kSavedAndClosed);
}

// ----- the dialog -----

DonationBrowserDlg::DonationBrowserDlg(CTaxModuleManager& host, IDonationAssistantHost& program, QWidget* parent)
    : CTaxBrowserDlg(parent), host_(host), program_(program)
{
    setObjectName(QStringLiteral("DonationBrowserDlg"));
    // The page has its own print link and its Save And Close.
    m_bPrintButton = false;
    m_bCloseButton = false;
    m_strTitle = kTitle;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize full = screen != nullptr ? screen->availableGeometry().size() : QSize(1030, 775);
    // The height is passed first, then the width. An available area 1366 wide and 728 high gives
    // 728 and 1030.
    SetMinTrackSize(std::min(full.height(), 775), std::min(full.width(), 1030));
}

// Browser() casts the dialog's browser to DonationBrowser without a check, so this has to create
// that type.
CTaxBrowser* DonationBrowserDlg::CreateBrowser()
{
    return new DonationBrowser(host_, program_);
}

bool DonationBrowserDlg::PreparePage()
{
    styles_.Clear();
    styles_.LoadFromResource(kScreenStyles);
    styles_.PrepareTemplate();
    styles_.WriteToTempFile("da_screen.css");

    try {
        FairMarketValue::Donations donations(&host_, true);
        frame_.Clear();
        frame_.Append(DonationPages::DataFrame(host_.GetFederalModule(), donations));
    } catch (const FairMarketValue::DonationException& e) {
        Tax::Log(2, (std::string("DonationBrowserDlg::PreparePage: ") + e.what()).c_str());
        platform::MessageBox(e.what(), kTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // The page is useless without its data, so a failed write ends the preparation. Unlike the
    // catch above, this path shows no message.
    if (!frame_.WriteToTempFile(DonationPages::kDataFrameName))
        return false;

    Html::HtmlPageFile page;
    page.LoadFromResource(kIndexPage);
    for (int script : kScripts)
        page.InsertScriptResource(script);
    // The step pages go in before the replacements below, so that placeholders inside their text
    // are covered as well.
    for (const StepPage& step : kStepPages)
        page.ReplaceNoCase(step.include, ResourceText(step.resource));
    page.ReplaceNoCase("href=\"index.asp\"", "");
    // Works together with the next replacement: "x.asp?t=<%=Timer()%>" first becomes
    // "x.htmt=<%=Timer()%>" and then "x.htm". Swapping the two would still work, but dropping one
    // leaves a broken address.
    page.ReplaceNoCase(".asp?", ".htm");
    page.ReplaceNoCase("t=<%=Timer()%>", "");
    // Uses the same constant as the WriteToTempFile call above; the frame finds its data only
    // while both names agree.
    page.SetIframeSource("dataFrame", DonationPages::kDataFrameName);
    page.ReplaceNoCase("<%=fmvField%>", "");
    page.ReplaceNoCase("<%=cTaxYear%>", DonationPages::kTaxYear);
    page.ReplaceNoCase("<%=desktop%>", "1");
    page.ResolveAssistantStyles();
    page.PrepareTemplate();
    m_strHtml = page.GetText();
    return true;
}

bool DonationBrowserDlg::OnInitDialog()
{
    m_strTitle = kTitle;
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    CTaxBrowserDlg::OnInitDialog();
    // Cleared a second time so the buttons stay off whatever the base class did to the window
    // flags.
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    return false;
}

void DonationBrowserDlg::EndFromPage(int result)
{
    // Queued, so EndDialog runs from the event loop after OnPostForm has returned to the browser
    // that called it. With the dialog as context object, Qt drops the call if the dialog is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this, result] { EndDialog(result); }, Qt::QueuedConnection);
}

void DonationBrowserDlg::OnOK()
{
    // Enter belongs to the page's fields.
}

int DonationBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // Both cases answer 1 without asking the base class. The first matches the name anywhere in
    // the address, the import link only as the exact text.
    if (StrContains(address, "index.asp"))
        return 1;
    if (address == kImportLink) {
        EndDialog(kImportRequested);
        return 1;
    }
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}
