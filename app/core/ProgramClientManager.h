// The program's side of the client manager view: a client's return opens
// through the practice (checked out first where the practice keeps it
// online), Add and Open are the application's New and Open, a sign-in the
// list needs is the practice session's, and the Professional Reports page
// holds the practice site's reports window.
#pragma once

#include "app/core/ProgramBatchReturns.h"
#include "clientmgr/view/IClientManagerHost.h"

class CTaxApp;

namespace ProgramClientManager {

class Host : public ClientMgr::IClientManagerHost {
public:
    explicit Host(CTaxApp& app) : app_(app), batch_(app) {}

    void AddClient() override;
    void OpenReturnFile() override;
    void OpenClient(const std::string& key) override;
    bool SignIn() override;
    QWidget* MakeReportsPane(QWidget* parent) override;
    ClientMgr::ClientListSources ListSources() override;
    void AfterFirstPaint(std::function<void()> work) override;
    bool OpenMasterInformation(int page) override;
    bool OpenMasterForms(int page) override;
    void OpenPreparerPreferences() override;
    ClientMgr::IBatchImportReturns* BatchImportReturns() override { return &batch_; }
    ClientMgr::IRebuildReturns* RebuildReturns() override { return &batch_; }
    bool AskToSaveReturn() override;
    void LeaveReturn() override;
    void AddActivityLogEntry(const std::string& entry) override;

private:
    CTaxApp& app_;
    BatchReturns batch_;
};

// Installs the program's host for the application's run.
void Install(CTaxApp& app);

}  // namespace ProgramClientManager
