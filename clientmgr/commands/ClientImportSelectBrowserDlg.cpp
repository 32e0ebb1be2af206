/*
 * Shows the client selection as an HTML page in a dialog and holds the data behind it. Both
 * constructors hand the page's resources to ClientFormDlg, fill data_ and share SetUp. DataFrame
 * supplies the lists for the page, and OnSubmit passes the posted fields to data_, where the
 * selection stays for the caller once the dialog has ended.
 */
#include "clientmgr/commands/ClientImportSelectBrowserDlg.h"

#include "clientmgr/commands/PageResourceIds.h"
#include "html/browser/SharedPageIds.h"

namespace ClientMgr {

namespace {

constexpr ClientEdit::ClientFormPage kImportSelectPage = {PageIds::kImportSelectPage, PageIds::kImportSelectScript,
                                                          PageIds::kImportSelectStyles, "clientimportselect.htm",
                                                          "ClientImportSelect.css"};
// Debian's jQuery and Bootstrap's script: the page's Select menu is a
// Bootstrap drop-down.
using Html::SharedPageIds::kBootstrapScript;
using Html::SharedPageIds::kJQueryScript;
// The years the page names: the clients come from last year's practice.
constexpr const char* kLastYear = "2015";
constexpr const char* kYear = "2016";

}  // namespace

ClientImportSelectBrowserDlg::ClientImportSelectBrowserDlg(Tax::ClientListData& store, bool firstNameFirst,
                                                           QWidget* parent)
    : ClientFormDlg(kImportSelectPage, parent), data_(store, firstNameFirst)
{
    SetUp();
}

ClientImportSelectBrowserDlg::ClientImportSelectBrowserDlg(std::vector<Tax::ClientRec> clients, bool firstNameFirst,
                                                           QWidget* parent)
    : ClientFormDlg(kImportSelectPage, parent), data_(std::move(clients), firstNameFirst)
{
    SetUp();
}

ClientImportSelectBrowserDlg::~ClientImportSelectBrowserDlg() = default;

void ClientImportSelectBrowserDlg::SetUp()
{
    m_strTitle = "Select Clients to Import";
    SetMinTrackSize(800, 1015);
}

void ClientImportSelectBrowserDlg::PreparePage(Html::HtmlPageFile& page)
{
    for (const int sheet : {Html::SharedPageIds::kQuorinMinStyles, Html::SharedPageIds::kNoResponsivenessStyles,
                            Html::SharedPageIds::kBootstrapStyles})
        WriteSharedSheet(sheet);
    // jQuery goes in first: Bootstrap's script needs it.
    page.InsertScriptResource(kJQueryScript);
    page.InsertScriptResource(kBootstrapScript);
    // The year markers in the page are filled from the constants above, so the page shows 2015 and
    // 2016 without holding either itself.
    page.ReplaceNoCase("<!LASTYEAR>", kLastYear);
    page.ReplaceNoCase("<!YEAR>", kYear);
}

std::string ClientImportSelectBrowserDlg::DataFrame()
{
    return data_.writeDataFrame();
}

std::optional<std::string> ClientImportSelectBrowserDlg::OnSubmit(const std::map<std::string, std::string>& fields)
{
    // The fields are taken in before the dialog ends, because the caller reads the selection
    // afterwards. Any submit ends with 1, even a post that onPostForm ignores, so the result alone
    // does not prove that something was selected.
    data_.onPostForm(fields);
    EndDialog(1);
    return std::nullopt;
}

}  // namespace ClientMgr
