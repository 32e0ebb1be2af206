/*
 * Runs the trial balance import as a modal dialog around an HTML page. RunBusinessCsvImport first
 * has the browser write the match table and style sheets to temporary files, then sets the outer
 * page, whose iframe names the table's file, and only then shows the dialog. The user's choices
 * come back through OnPostForm, which runs the import and ends the dialog with OK or Cancel. That
 * result decides what RunBusinessCsvImport returns.
 */
#include "imports/acctgui/BusinessCSVDlg.h"

#include <QWidget>
#include <algorithm>

#include "foundation/log/ILogger.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/SharedPageIds.h"
#include "imports/acctg/BusinessCsvImporter.h"
#include "imports/acctgui/PageResourceIds.h"
#include "imports/csv/CSVParser.h"
#include "modules/access/ModuleFieldSetters.h"
#include "platform/core/Prompt.h"

namespace {

using AcctgImport::PageIds::kImportPage;
using AcctgImport::PageIds::kStyleSheet;
using AcctgImport::PageIds::kPageScript;

constexpr const char* kHelpLink = "javascript:onHelp();";
constexpr const char* kCancelLink = "javascript:onCancel();";

void Tell(const std::string& text, unsigned icon)
{
    platform::MessageBox(text, "Quorin", platform::MB_OK | icon);
}

}  // namespace

// The input checks all come before the first write, so a file or return that cannot be used leaves
// no page files behind. Each failure tells the user here, and callers need no message of their
// own.
bool BusinessCSVBrowser::BuildImportPage(const std::string& path)
{
    std::string bytes;
    std::string message;
    if (!Tax::ReadCsvFile(path, bytes, message)) {
        // The size limit is recognized by the words "larger than" in the message, so that wording
        // and the test below must change together.
        Tax::Log(2, ("BusinessCSVBrowser::BuildImportPage: " + message).c_str());
        // A file past the limit says so; one that cannot be read has no data.
        Tell(bytes.empty() && message.find("larger than") == std::string::npos ? Tax::BusinessCSVImporter::kNoData
                                                                                : message,
             platform::MB_ICONERROR);
        return false;
    }
    if (bytes.empty()) {
        Tell(Tax::BusinessCSVImporter::kNoData, platform::MB_ICONERROR);
        return false;
    }
    Tax::ParseHtpBusCSV mapping;
    switch (Tax::BusinessCSVImporter::LoadMapping(&host_, mapping)) {
    case Tax::AcctgMapping::NoDataFile: Tell(Tax::BusinessCSVImporter::kNoDataFile, platform::MB_ICONERROR); return false;
    case Tax::AcctgMapping::NoBlock: Tell(Tax::BusinessCSVImporter::kNoBlock, platform::MB_ICONERROR); return false;
    case Tax::AcctgMapping::Loaded: break;
    }
    std::string table;
    if (!Tax::BusinessCSVImporter::BuildMatchTable(table, mapping, bytes, message)) {
        Tell(message, platform::MB_ICONERROR);
        return false;
    }
    // The three page members outlive this call, so each is cleared before it is filled again.
    styles_.Clear();
    styles_.LoadFromResource(kStyleSheet);
    styles_.PrepareTemplate();
    lightwindow_.Clear();
    lightwindow_.LoadFromResource(Html::SharedPageIds::kLightWindowStyles);
    lightwindow_.PrepareTemplate();
    frame_.Clear();
    // The linked style sheet name has to match the one styles_ is written under below.
    frame_.Append("<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
                  "<link rel=\"stylesheet\" href=\"alternate.css\" type=\"text/css\" /></head><body>\n");
    frame_.Append(table);
    frame_.Append("</body></html>\n");
    frame_.PrepareTemplate();
    // The first failed write stops the rest, since the page needs all three files.
    if (!styles_.WriteToTempFile("alternate.css") || !lightwindow_.WriteToTempFile("lightwindow.css") ||
        !frame_.WriteToTempFile(kFramePage)) {
        Tell("The trial balance could not be prepared for the import page.", platform::MB_ICONERROR);
        return false;
    }
    return true;
}

void BusinessCSVBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    const Tax::AcctgImportStatus status = Tax::BusinessCSVImporter::Import(&host_, fields, [] {
        return platform::MessageBox(Tax::BusinessCSVImporter::kReplaceTyped, "Quorin",
                                    platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    });
    // Null when the parent is not a dialog; the messages still appear, but nothing is ended.
    auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow());
    switch (status) {
    // The dialog gets no result here, so the page stays open and can be posted again.
    case Tax::AcctgImportStatus::Declined: return;
    case Tax::AcctgImportStatus::NoMapping:
        // The dialog is ended before the message box opens, so a cancel arriving meanwhile does
        // not raise the leave question.
        if (dialog != nullptr) dialog->EndDialog(platform::IDCANCEL);
        Tell(Tax::BusinessCSVImporter::kImportFailed, platform::MB_ICONERROR);
        return;
    case Tax::AcctgImportStatus::Imported:
        if (dialog != nullptr) dialog->EndDialog(platform::IDOK);
        Tell(Tax::BusinessCSVImporter::kSucceeded, platform::MB_ICONINFORMATION);
        ModuleAccess::SetReturnModified(&host_, true);
        return;
    }
}

BusinessCSVDlg::BusinessCSVDlg(CTaxModuleManager& host, QWidget* parent) : CTaxBrowserDlg(parent), host_(host)
{
    setObjectName(QStringLiteral("BusinessCSVDlg"));
    m_bPrintButton = false;
    m_bCloseButton = false;
}

// GetBrowser downcasts with static_cast, so the object made here has to be a BusinessCSVBrowser.
CTaxBrowser* BusinessCSVDlg::CreateBrowser()
{
    return new BusinessCSVBrowser(host_);
}

std::string BusinessCSVDlg::BuildPage()
{
    Html::HtmlPageFile page;
    page.LoadFromResource(kImportPage);
    page.InsertScriptResource(Html::SharedPageIds::kJQueryScript);
    page.InsertScriptResource(kPageScript);
    page.InsertScriptResource(Html::SharedPageIds::kLoadingOverlayScript);
    // The same constant names the file BuildImportPage writes; the iframe finds the table only
    // through it.
    page.SetIframeSource("dataFrame", BusinessCSVBrowser::kFramePage);
    page.ReplaceNoCase("<%=cTaxYear%>", "2016");
    // Letter case is ignored but the spacing has to match the page's script text, or the flag is
    // left as it was.
    page.ReplaceNoCase("var bDesktop = false", "var bDesktop = true");
    page.PrepareTemplate();
    return page.GetText();
}

bool BusinessCSVDlg::OnInitDialog()
{
    m_strTitle = kTitle;
    // Four fifths of the main window's width, as high as that allows.
    if (const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr) {
        // A main window of 1500 by 1000 gives a width of 1200 and a height of min(960, 900) = 900.
        const int width = main->width() * 4 / 5;
        const int height = std::min(width * 4 / 5, main->height() * 9 / 10);
        // Integer division can give 0 for a tiny window; the dialog then keeps its default size,
        // as it does without a parent.
        if (width > 0 && height > 0) resize(width, height);
    }
    return CTaxBrowserDlg::OnInitDialog();
}

// Serves the page's cancel link as well as the dialog's own cancel, so both ask the same question.
void BusinessCSVDlg::OnCancel()
{
    // Ended by the import post already: nothing left to leave.
    if (Result() != -1) return;
    if (platform::MessageBox(kLeaveQuestion, "Quorin", platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    EndDialog(platform::IDCANCEL);
}

// The two script links are matched whole and answered with 1, even when the user chooses to stay;
// any other address gets the base class's answer.
int BusinessCSVDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    if (address == kHelpLink) {
        HtmlBrowser::BrowserServices().HandleHelpLink(kHelpTopic);
        return 1;
    }
    if (address == kCancelLink) {
        OnCancel();
        return 1;
    }
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

bool RunBusinessCsvImport(CTaxModuleManager& host, const std::string& path, QWidget* parent)
{
    BusinessCSVDlg dialog(host, parent);
    // On failure the user has already been told and the dialog is never shown.
    if (!dialog.GetBrowser()->BuildImportPage(path)) return false;
    dialog.m_strHtml = BusinessCSVDlg::BuildPage();
    return dialog.DoModal() == platform::IDOK;
}
