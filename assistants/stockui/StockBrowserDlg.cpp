/*
 * Runs an HTML assistant whose steps travel as form posts. PreparePage fits the main page, its
 * script and its print sheet to the open return, and must run before the dialog is shown.
 * OnInitDialog writes the answer to "step=1" as the first frame page. After that each post reaches
 * OnPostForm, which turns the fields into a query string, runs a Tax::StockAssistant on it and,
 * except for step 11, writes the answer over the same frame file. Dialog and browser hold the host
 * and the program by reference, so both objects must outlive them.
 */
#include "assistants/stockui/StockBrowserDlg.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <algorithm>
#include <map>

#include "assistants/stock/StockPages.h"
#include "foundation/strings/JsString.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/SharedPageIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/DesktopUtilities.h"
#include "platform/core/Prompt.h"

namespace {

// The names the main page refers to its script and print sheet by.
constexpr const char* kScriptName = "StockImportAssistant.js";
constexpr const char* kPrintStylesName = "print-main-responsive.css";

}  // namespace

// ----- the browser -----

StockBrowser::StockBrowser(CTaxModuleManager& host, IStockAssistantHost& program)
    : CTaxIVBrowser(host, nullptr, nullptr), host_(host), program_(program)
{
}

bool StockBrowser::WriteFramePage(const std::string& text)
{
    frame_.Clear();
    frame_.Append(StockPages::FramePage(text));
    return frame_.WriteToTempFile(StockPages::kFramePageName);
}

void StockBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // The map keeps one value per name, so the last field wins: a post with "step" as "1" and then
    // as "11" is handled as step 11.
    std::map<std::string, std::string> posted;
    for (const auto& [name, value] : fields)
        posted[std::string(name.c_str())] = std::string(value.c_str());
    const std::string request = OnlineDesktop::BuildQueryString(posted, true);
    const std::string step = posted.count("step") != 0 ? posted["step"] : std::string();

    // The request runs and records its refund change before anything else.
    const Tax::StockAssistant assistant(host_, request, &program_);
    auto* dialog = dynamic_cast<StockBrowserDlg*>(ParentWindow());
    if (step == "5" || step == "close_SA" || step == "4") {
        program_.SetModified();
        if (dialog != nullptr)
            dialog->EndFromPage();
    } else if (step == "HelpSA") {
        program_.ShowHelp(StockBrowserDlg::kHelpTopic);
    } else if (step == "11") {
        // The code list goes to the page as script strings, never as script.
        std::string list = assistant.GetText();
        // The list is handed to a page function instead of the frame, so the form's opening text
        // that the frame page needs is taken off.
        StrReplaceAll(list, std::string(StockPages::kFormOpen) + "\n", "");
        const std::string codeId = posted.count("codeId") != 0 ? posted["codeId"] : std::string();
        ExecScript("if (stocks.buildDesktopAdjustmentCodes) stocks.buildDesktopAdjustmentCodes(" +
                   Tax::JsStringLiteral(list) + "," + Tax::JsStringLiteral(codeId) + ");");
        // Leaving here keeps the previous answer in the frame file; this step only adds to the
        // page already on show.
        return;
    }
    WriteFramePage(assistant.GetText());
}

// ----- the dialog -----

StockBrowserDlg::StockBrowserDlg(CTaxModuleManager& host, IStockAssistantHost& program, QWidget* parent)
    : CTaxIVBrowserDlg(parent), host_(host), program_(program)
{
    setObjectName(QStringLiteral("StockBrowserDlg"));
    // The page fills the dialog: it has its own Continue and print links.
    m_bPrintButton = false;
    m_bCloseButton = false;
    m_strTitle = kTitle;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize full = screen != nullptr ? screen->availableGeometry().size() : QSize(1225, 700);
    // The height comes first, then the width. With 1024 by 768 available the minimum becomes 700
    // high and 1024 wide, so it never exceeds the screen.
    SetMinTrackSize(std::min(full.height(), 700), std::min(full.width(), 1225));
}

CTaxBrowser* StockBrowserDlg::CreateBrowser()
{
    // Browser() casts GetBrowser() to StockBrowser without a check, so this must go on returning
    // that type.
    return new StockBrowser(host_, program_);
}

void StockBrowserDlg::PreparePage(const std::string& programName)
{
    // Without a product all four flags stay false, and the page is prepared as for a return that
    // is not a business one.
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    const bool is1120S = product != nullptr && product->is1120S();
    const bool is1120 = product != nullptr && product->is1120();
    const bool is1065 = product != nullptr && product->is1065();
    const bool business = product != nullptr && product->isBusinessReturn();

    printStyles_.Clear();
    printStyles_.LoadFromResource(kPrintStyles);
    printStyles_.PrepareTemplate();
    printStyles_.WriteToTempFile(kPrintStylesName);

    script_.Clear();
    script_.LoadFromResource(kPageScript);
    // The text searched for has to match the script resource apart from case; if the resource is
    // worded differently, the flag silently stays false.
    if (is1120S)
        script_.ReplaceNoCase("var bScorp = false;", "var bScorp = true;");
    if (is1120)
        script_.ReplaceNoCase("var bCcorp = false;", "var bCcorp = true;");
    if (is1065)
        script_.ReplaceNoCase("var bPart = false;", "var bPart = true;");
    script_.ReplaceNoCase("var desktopExeName = \"\";",
                          "var desktopExeName = " + Tax::JsStringLiteral(programName) + ";");
    script_.PrepareTemplate();
    script_.WriteToTempFile(kScriptName);

    Html::HtmlPageFile page;
    page.LoadFromResource(kMainPage);
    // WriteFramePage writes under this same name, which is what ties each new answer to the frame.
    page.SetIframeSource("stockFrame", StockPages::kFramePageName);
    page.ReplaceNoCase("<%=cTaxYear%>", "2016");
    page.ReplaceNoCase("<%=cJSDir%>", "./");
    // jQuery, Bootstrap's script, the shared script library, the field
    // events and the loading overlay, as the assistants' pages have them.
    for (int script : {Html::SharedPageIds::kJQueryScript, Html::SharedPageIds::kBootstrapScript,
                       Html::SharedPageIds::kScriptLibrary, Html::SharedPageIds::kFormEventsScript,
                       Html::SharedPageIds::kLoadingOverlayScript})
        page.InsertScriptResource(script);
    page.ReplaceNoCase("var bDesktop = false", "var bDesktop = true");
    page.PrepareTemplate();
    // Works on the prepared text, where both alternatives stand side by side as "truefalse", so it
    // has to come after PrepareTemplate.
    page.ReplaceNoCase("var bBusiness = truefalse", business ? "var bBusiness = true" : "var bBusiness = false");
    m_strHtml = page.GetText();
}

bool StockBrowserDlg::OnInitDialog()
{
    m_strTitle = kTitle;
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // The first frame page: every copy of the return as a row.
    const Tax::StockAssistant first(host_, "step=1", &program_);
    // Written before the base class sets up the dialog, so the main page's frame finds its first
    // answer.
    if (StockBrowser* browser = Browser())
        browser->WriteFramePage(first.GetText());
    CTaxIVBrowserDlg::OnInitDialog();
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    return false;
}

void StockBrowserDlg::EndFromPage()
{
    // Ended after the post's callback has returned and the frame page is written.
    QMetaObject::invokeMethod(this, [this] { EndDialog(kClosedByPage); }, Qt::QueuedConnection);
}

void StockBrowserDlg::OnOK()
{
    // Enter belongs to the page's cells.
}

void StockBrowserDlg::OnCancel()
{
    if (platform::MessageBox(kCloseQuestion, kTitle, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return;
    program_.SetModified();
    // Goes straight to CTaxBrowserDlg, passing over the OnCancel of CTaxIVBrowserDlg, the direct
    // base class.
    CTaxBrowserDlg::OnCancel();
}

void StockBrowserDlg::OnClose()
{
    program_.SetModified();
    // The cell being edited loses the focus, and its blur saves the row.
    if (auto* browser = dynamic_cast<CTaxIVBrowser*>(GetBrowser())) {
        // Two moves, because a cell that is itself at the first edge would not lose the focus by
        // the first move alone.
        browser->FocusPageEdge(1);
        browser->FocusPageEdge(2);
    }
    CTaxIVBrowserDlg::OnClose();
}

void StockBrowserDlg::OnHelp()
{
    program_.ShowHelp(kHelpTopic);
}

int StockBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}
