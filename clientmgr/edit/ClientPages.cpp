/*
 * Ties three client dialogs to their page resources and to the code that does their work: editing
 * one client, updating several, and restoring deleted ones. Each gives ClientFormDlg its first
 * data frame and answers its posts; OnSubmit returns a refusal to keep the dialog open, or ends it
 * with 1 and returns none. The bulk update and the restore do their work before ending, while the
 * editor only takes the form into its map.
 */
#include "clientmgr/edit/ClientPages.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "clientmgr/edit/PageResourceIds.h"

namespace ClientEdit {

namespace {

constexpr ClientFormPage kEditorPage = {PageIds::kEditPage, PageIds::kEditScript, PageIds::kEditStyles,
                                       "clientedit.htm", "ClientEdit.css"};
constexpr ClientFormPage kBulkPage = {PageIds::kBulkPage, PageIds::kBulkScript, PageIds::kBulkStyles,
                                     "updatemulticlient.htm", "UpdateMultiClient.css"};
constexpr ClientFormPage kUndeletePage = {PageIds::kUndeletePage, PageIds::kUndeleteScript, PageIds::kUndeleteStyles,
                                         "prepundeleteclient.htm", "PrepUndeleteClient.css"};

}  // namespace

ClientEditBrowserDlg::ClientEditBrowserDlg(QWidget* parent, IClientEditServices* checks)
    : ClientFormDlg(kEditorPage, parent), checks_(checks)
{
    SetMinTrackSize(660, 850);
}

std::string ClientEditBrowserDlg::DataFrame()
{
    return editor_.dataFrameDocument();
}

std::optional<std::string> ClientEditBrowserDlg::OnSubmit(const std::map<std::string, std::string>& fields)
{
    std::optional<std::string> refusal = editor_.acceptPosted(fields, checks_);
    // The editor's map now holds the accepted form; nothing has been written to the return at this
    // point.
    if (!refusal) EndDialog(1);
    return refusal;
}

UpdateMultiClientBrowserDlg::UpdateMultiClientBrowserDlg(IBulkUpdateServices& services,
                                                         const std::vector<std::string>& keys, QWidget* parent)
    : ClientFormDlg(kBulkPage, parent), services_(services)
{
    SetMinTrackSize(405, 635);
    // Done in the constructor so that the clients are there when DataFrame is asked for the first
    // page.
    update_.GetClients(services_, keys);
}

std::string UpdateMultiClientBrowserDlg::DataFrame()
{
    return update_.dataFrameDocument();
}

std::optional<std::string> UpdateMultiClientBrowserDlg::OnSubmit(const std::map<std::string, std::string>& fields)
{
    std::optional<std::string> refusal = update_.onPostForm(fields);
    // A refused form returns before the wait cursor is set and before UpdateClients runs.
    if (refusal) return refusal;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    failed_ = update_.UpdateClients(services_);
    QApplication::restoreOverrideCursor();
    EndDialog(1);
    return std::nullopt;
}

PrepUndeleteClientBrowserDlg::PrepUndeleteClientBrowserDlg(IClientStore& store, std::vector<DeletedClient> clients,
                                                           QWidget* parent)
    : ClientFormDlg(kUndeletePage, parent), store_(store), clients_(std::move(clients))
{
    SetMinTrackSize(490, 500);
}

std::string PrepUndeleteClientBrowserDlg::DataFrame()
{
    return UndeleteDataFrameDocument(clients_);
}

std::optional<std::string> PrepUndeleteClientBrowserDlg::OnSubmit(const std::map<std::string, std::string>& fields)
{
    const std::vector<std::string> keys = PostedDeletedKeys(fields, clients_);
    if (keys.empty()) return std::string(kSelectOneClientText);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    failed_ = RestoreClients(store_, keys);
    QApplication::restoreOverrideCursor();
    // A failed restore does not keep the dialog open; the keys are sorted out instead. With A, B
    // and C chosen and B in failed_, restored_ gains A and C.
    for (const std::string& key : keys)
        if (std::find(failed_.begin(), failed_.end(), key) == failed_.end()) restored_.push_back(key);
    EndDialog(1);
    return std::nullopt;
}

}  // namespace ClientEdit
