/*
 * Assembles a dialog's page from its resources, shows it, and passes each posted form to the
 * derived class. OnInitDialog builds the page before the browser dialog starts, calling
 * PreparePage and DataFrame on the way; OnPost later calls OnSubmit and sends a refusal back to
 * the page by script.
 */
#include "clientmgr/edit/ClientFormDlg.h"


#include "html/browser/PageFileText.h"
#include "html/browser/SharedPageIds.h"

namespace ClientEdit {

namespace {

// The page-data reader the master information's pages share.
constexpr int kPageDataScriptResource = Html::SharedPageIds::kPageDataScript;

}  // namespace

ClientFormDlg::ClientFormDlg(const ClientFormPage& page, QWidget* parent) : CTaxBrowserDlg(parent), page_(page)
{
    m_bMargins = false;
    m_bPrintButton = false;
    m_bCloseButton = false;
}

ClientFormDlg::~ClientFormDlg() = default;

CTaxBrowser* ClientFormDlg::CreateBrowser()
{
    return PostingBrowser::ToDialog(*this);
}

bool ClientFormDlg::OnInitDialog()
{
    styleSheet_.LoadFromResource(page_.styleResource);
    styleSheet_.WriteToTempFile(page_.styleFile);
    mainPage_.LoadFromResource(page_.pageResource);
    // Emptied before PreparePage, where a dialog adds its sheets through WriteSharedSheet. A deque
    // does not move the sheets it already holds when another is added at its end.
    sharedSheets_.clear();
    PreparePage(mainPage_);
    mainPage_.InsertScriptResource(kPageDataScriptResource);
    mainPage_.InsertScriptResource(page_.scriptResource);
    mainPage_.ReplaceNoCase("<!--DATAFRAME-->",
                            "<script>ClientPage.receive(" + HtmlBrowser::JsStringLiteral(DataFrame()) + ");</script>");
    mainPage_.PrepareTemplate();
    // The page carries a client's SSN (or the names of the clients listed):
    // it is served from memory and never written to the page folder.
    if (mainPage_.KeepInMemory(page_.pageFile)) m_strUrl = mainPage_.GetFileName();
    // Runs last, once the page is complete and m_strUrl has been set.
    return CTaxBrowserDlg::OnInitDialog();
}

void ClientFormDlg::WriteSharedSheet(int resource)
{
    sharedSheets_.emplace_back().WriteSharedSheet(resource);
}

void ClientFormDlg::OnPost(const HtmlBrowser::PostedFields& fields)
{
    if (fields.count("cancel") != 0) {
        EndDialog(0);
        return;
    }
    std::map<std::string, std::string> posted;
    for (const auto& [name, value] : fields) posted[name] = value;
    const std::optional<std::string> refusal = OnSubmit(posted);
    // None means OnSubmit has ended the dialog, so the page is not called again.
    if (!refusal) return;
    lastRefusal_ = *refusal;
    if (CTaxBrowser* browser = GetBrowser())
        browser->ExecScript("ClientPage.refused(" + HtmlBrowser::JsStringLiteral(lastRefusal_) + ", " +
                            HtmlBrowser::JsStringLiteral(RefusedInput()) + ");");
}

}  // namespace ClientEdit
