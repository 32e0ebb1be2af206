// The choice of last year's online clients to import: every client of the
// prior-year practice, sorted by name, in a check list with Select All;
// Import hands back the ticked ones.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"
#include "practice/records/ClientRec.h"

class QListWidget;

namespace ClientMgr {

class CClientImportSelectDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    // `clients` in the order shown (ClientImportSelect sorts them).
    explicit CClientImportSelectDlg(std::vector<Tax::ClientRec> clients, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    void SelectAll(bool on);
    // The ticked clients, in the list's order.
    std::vector<Tax::ClientRec> Selected() const;

private:
    std::vector<Tax::ClientRec> clients_;
    QListWidget* list_;
};

}  // namespace ClientMgr
