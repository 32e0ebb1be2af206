// "Select Clients to Import": last year's clients on their page, a page of
// rows at a time; the page posts the ticked identifiers and the dialog ends
// with 1, Cancel and the close box end it with 0. The caller reads
// Data().getSelectedClients() afterwards, whatever the result (empty unless
// a selection was posted).
#pragma once

#include <vector>

#include "clientmgr/commands/ClientImportSelect.h"
#include "clientmgr/edit/ClientFormDlg.h"

namespace ClientMgr {

// The import selection's page hands its posts to the dialog (ClientFormDlg).
using ClientImportSelectBrowser = ClientEdit::ClientFormBrowser;

class ClientImportSelectBrowserDlg : public ClientEdit::ClientFormDlg {
    Q_OBJECT

public:
    // The store is read once, here; it is not kept. The names follow the
    // practice's name order.
    explicit ClientImportSelectBrowserDlg(Tax::ClientListData& store, bool firstNameFirst, QWidget* parent = nullptr);
    explicit ClientImportSelectBrowserDlg(std::vector<Tax::ClientRec> clients, bool firstNameFirst,
                                          QWidget* parent = nullptr);
    ~ClientImportSelectBrowserDlg() override;

    ClientImportSelect& Data() { return data_; }

protected:
    std::string DataFrame() override;
    std::optional<std::string> OnSubmit(const std::map<std::string, std::string>& fields) override;
    void PreparePage(Html::HtmlPageFile& page) override;

private:
    void SetUp();

    ClientImportSelect data_;
};

}  // namespace ClientMgr
