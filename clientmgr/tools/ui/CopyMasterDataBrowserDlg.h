// "Copy Master Data to Clients": the clients (narrowed to a return type) and
// the master forms chosen on the page; the page asks before it posts, and the
// copy runs inside the post, one client at a time under a window-modal
// progress window with Cancel, before the dialog ends with IDOK. Cancel and
// the close box end it without copying.
#pragma once

#include <string>
#include <vector>

#include "clientmgr/edit/ClientFormDlg.h"
#include "clientmgr/tools/CopyMasterData.h"

namespace ClientMgr {

// What the run asks of the program besides the copy itself.
class ICopyMasterDataRun : public ICopyMasterDataHost {
public:
    // Before the first client and after the last (also after Cancel):
    // the program's batch state, a new empty return at the end, the views
    // told that the list changed.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // Tells the outcome (a warning when not succeeded).
    virtual void Tell(const std::string& text, bool warning) = 0;
};

// The copy's page hands its posts to the dialog (ClientFormDlg).
using CopyMasterDataBrowser = ClientEdit::ClientFormBrowser;

class CopyMasterDataBrowserDlg : public ClientEdit::ClientFormDlg {
    Q_OBJECT

public:
    // installedTypes: the return types whose federal module is installed, as
    // "1040"…; selectedType the client manager's return-type choice.
    CopyMasterDataBrowserDlg(CopyMasterData& copyData, ICopyMasterDataRun& run, std::vector<std::string> installedTypes,
                             std::string selectedType, QWidget* parent = nullptr);
    ~CopyMasterDataBrowserDlg() override;

    CopyMasterData& Data() { return data_; }

protected:
    std::string DataFrame() override;
    // No client or no form chosen is refused (the page checks first); else
    // the run, then the dialog ends with IDOK.
    std::optional<std::string> OnSubmit(const std::map<std::string, std::string>& fields) override;
    void PreparePage(Html::HtmlPageFile& page) override;

private:
    void RunCopy();

    CopyMasterData& data_;
    ICopyMasterDataRun& run_;
    std::vector<std::string> installedTypes_;
    std::string selectedType_;
};

}  // namespace ClientMgr
