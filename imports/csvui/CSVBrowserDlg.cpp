/*
 * Takes a CSV file from bytes to sale copies in the return, through a page shown in a browser
 * dialog. LoadBytes has to succeed first: it fills file_, lineNotes_ and the match table's page
 * file, which BuildPage then names as the page's frame source. Run shows that page in a
 * CSVBrowserDlg, whose CSVBrowser passes posts to OnPost. OnPost runs the posted query against
 * file_ and answers true for the import post alone, which ends the dialog.
 */
#include "imports/csvui/CSVBrowserDlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "document/taxdoc/InterfaceStats.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/SharedPageIds.h"
#include "imports/csvui/PageResourceIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Prompt.h"

namespace {

using CsvImport::PageIds::kImportPage;

constexpr const char* kHelpLink = "javascript:onHelp();";

// The posted fields as the importer reads them: every name and value
// percent-encoded, so no text of the page can make a pair of its own.
std::string QueryText(const HtmlBrowser::PostedFields& fields)
{
    std::string query;
    for (const auto& [name, value] : fields) {
        if (!query.empty()) query += '&';
        // A value "A&B" goes in as "A%26B", so the only bare '&' and '=' are the ones added here.
        query += Tax::PercentEncode(name);
        query += '=';
        query += Tax::PercentEncode(value);
    }
    return query;
}

}  // namespace

void CSVBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    // False means the post was not the import one, so the dialog stays open for the next request.
    if (!import_.OnPost(fields)) return;
    if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow()))
        dialog->EndDialog(CSVBrowserDlg::kImportedResult);
}

CSVBrowserDlg::CSVBrowserDlg(StockCsvImport& import, QWidget* parent) : CTaxBrowserDlg(parent), import_(import)
{
    setObjectName(QStringLiteral("CSVBrowserDlg"));
    m_bPrintButton = false;
    m_bCloseButton = false;
    // The screen's size, at most 800 high and 1500 wide.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the limits themselves serve as its size. SetMinTrackSize takes the height
    // first: an area 1366 wide and 728 high gives (728, 1366), one of 1920 by 1040 gives (800,
    // 1500).
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1500, 800);
    SetMinTrackSize(std::min(area.height(), 800), std::min(area.width(), 1500));
}

CTaxBrowser* CSVBrowserDlg::CreateBrowser()
{
    return new CSVBrowser(import_);
}

bool CSVBrowserDlg::OnInitDialog()
{
    m_strTitle = "CSV Import";
    return CTaxBrowserDlg::OnInitDialog();
}

int CSVBrowserDlg::OnBeforeNavigate(const std::string& address, int frame)
{
    // The help link is matched as a whole and answered with 1 before the base class sees it; other
    // addresses take the base class's course.
    if (address == kHelpLink) {
        HtmlBrowser::BrowserServices().HandleHelpLink(StockCsvImport::kHelpTopic);
        return 1;
    }
    return CTaxBrowserDlg::OnBeforeNavigate(address, frame);
}

bool StockCsvImport::LoadFile(const std::string& path, std::string& message)
{
    std::string bytes;
    if (!Tax::ReadCsvFile(path, bytes, message)) {
        Tax::Log(2, ("StockCsvImport::LoadFile: " + message).c_str());
        return false;
    }
    return LoadBytes(bytes, message);
}

bool StockCsvImport::LoadBytes(std::string_view bytes, std::string& message)
{
    // A refused file returns here, before frame_ is touched or a page file written.
    if (!Tax::StockCsv::LoadFile(bytes, file_, message, &lineNotes_)) return false;
    // Action 2 gives the match table as HTML without the document around it, hence the wrapping
    // below.
    const Tax::CsvRequestReply reply = Tax::StockCsv::HandleRequest(file_, "action=2", &host_);
    // frame_ is a member, so a second load would otherwise add its table to the first one's.
    frame_.Clear();
    frame_.Append("<!DOCTYPE html>\n<html><head></head><body>\n");
    frame_.Append(reply.page);
    frame_.Append("</body></html>\n");
    if (!frame_.WriteToTempFile(kFramePage)) {
        message = "The CSV file could not be prepared for the import page.";
        return false;
    }
    return true;
}

std::string StockCsvImport::BuildPage() const
{
    Html::HtmlPageFile page;
    page.Append("<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                "<link rel=\"stylesheet\" href=\"main_interface.css\" type=\"text/css\" />"
                "<link rel=\"stylesheet\" href=\"lightwindow.css\" type=\"text/css\" /></head><body>");
    page.LoadFromResource(kImportPage);
    page.InsertScriptResource(Html::SharedPageIds::kJQueryScript);
    page.InsertScriptResource(Html::SharedPageIds::kLoadingOverlayScript);
    // The same name LoadBytes wrote the table under; the two must stay equal or the frame finds no
    // table.
    page.SetIframeSource("dataFrame", kFramePage);
    page.ReplaceNoCase("<%=cTaxYear%>", "2016");
    page.ReplaceNoCase("var bDesktop = false", "var bDesktop = true");
    page.ReplaceNoCase("javascript:onCancel();", "javascript:onClose();");
    // The lines the file could not give whole, above the table.
    std::string notes;
    // Text from the file is escaped so that it shows as text and not as markup. Two notes "a" and
    // "b" become "a<br />b"; with no notes the div stays empty.
    for (const std::string& line : StrSplit(lineNotes_, '\n'))
        notes += (notes.empty() ? "" : "<br />") + Tax::HtmlEscape(line);
    page.ReplaceNoCase("<div id=\"fileNotes\"></div>", "<div id=\"fileNotes\">" + notes + "</div>");
    page.Append("</body></html>");
    page.PrepareTemplate();
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    // Without product information the return counts as not a business one.
    const bool business = product != nullptr && product->isBusinessReturn();
    page.ReplaceNoCase("var bBusiness = falsetrue", business ? "var bBusiness = true" : "var bBusiness = false");
    return page.GetText();
}

int StockCsvImport::Run(QWidget* parent)
{
    // The dialog is a local that keeps a reference to this import, so it is gone before the import
    // can be.
    CSVBrowserDlg dialog(*this, parent);
    dialog.m_strHtml = BuildPage();
    return dialog.DoModal();
}

bool StockCsvImport::OnPost(const HtmlBrowser::PostedFields& fields)
{
    const std::string query = QueryText(fields);
    const Tax::CsvRequestReply reply = Tax::StockCsv::HandleRequest(file_, query, &host_);
    if (reply.action != 4) return false;
    // Set for an import post whatever came of it; whether copies were written is told by
    // result_.copiesAdded.
    imported_ = true;
    result_ = reply.import;
    if (result_.limitReached) {
        InterfaceStats usage;
        // The record is read, one entry set and the whole written back; if the read fails, nothing
        // is written.
        if (InterfaceStats::Read(store_, usage)) {
            usage.Set(InterfaceStats::StockImportRan, 1);
            InterfaceStats::Write(store_, usage);
        }
        platform::MessageBox(Tax::StockCsv::kLimitReached, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
    }
    // Success only when something was written: the limit's message says
    // why nothing was, as does a return without the form.
    if (!result_.succeeded)
        platform::MessageBox(Tax::StockCsv::kImportFailed, "Quorin", platform::MB_OK | platform::MB_ICONERROR);
    else if (result_.copiesAdded > 0)
        platform::MessageBox(Tax::StockCsv::kImportSucceeded, "Quorin", platform::MB_OK);
    else if (!result_.limitReached && result_.rowsLeftOut > 0)
        platform::MessageBox(Tax::StockCsv::kNoSaleForm, "Quorin", platform::MB_OK | platform::MB_ICONERROR);
    // True after a failed import too, so the dialog closes once the messages are read. A
    // successful import that stopped at the limit after 3 copies shows the warning and then the
    // success message.
    return true;
}
