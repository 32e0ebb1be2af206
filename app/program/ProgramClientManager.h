// The program's side of the client manager view: a client's return opens
// through the practice (checked out first where the practice keeps it
// online), File > New and Open ask in the Add Client dialog what to add in
// the preparer edition, a sign-in the list needs is the practice session's,
// and the Professional Reports page holds the practice site's reports window.
#pragma once

#include "app/program/ProgramBatchReturns.h"
#include "app/program/ProgramPdfBatch.h"
#include "clientmgr/master/ReviewMasterForms.h"
#include "clientmgr/view/IClientManagerHost.h"

class CTaxApp;

namespace ProgramClientManager {

// Asked before the preparer preferences open over a modified return.
inline constexpr const char* kSaveBeforePreferencesText =
    "In order to update your Preparer Preferences, the currently-open return must be saved.\r\n\r\n Would you "
    "like to save it now?";

// What Review Master Forms asks of the program: the installed federal
// modules, the practice's master forms, the sheet on a form, the open
// return's views redrawn after it.
class ReviewServices : public MasterPrefs::IReviewMasterFormsServices {
public:
    explicit ReviewServices(CTaxApp& app) : app_(app) {}
    bool IsInstalled(int returnType) override;
    bool MasterFormExists(const std::string& form, int returnType) override;
    bool OpenSheet(int returnType, int page) override;
    void RefreshViews() override;

private:
    CTaxApp& app_;
};

class Host : public ClientMgr::IClientManagerHost {
public:
    explicit Host(CTaxApp& app) : app_(app), batch_(app), pdfBatch_(app, batch_) {}

    void AddClient() override;
    // The preparer edition asks what to add.
    bool AsksWhatToAdd() override;
    // The editor filled with the practice's defaults; OK makes the new
    // return, writes the editor's values into it and enters it.
    void AddClientOfType(int returnType) override;
    // One client: its return opened, the editor, the return saved and
    // closed again. Several: the bulk status update, naming what failed.
    bool EditClients(const std::vector<std::string>& keys) override;
    std::string OpenReturnPath() override;
    void OpenReturnFile() override;
    void OpenClient(const std::string& key) override;
    bool SignIn() override;
    QWidget* MakeReportsPane(QWidget* parent) override;
    ClientMgr::ClientListSources ListSources() override;
    void AfterFirstPaint(std::function<void()> work) override;
    bool OpenMasterInformation(int page) override;
    bool OpenMasterForms(int page) override;
    bool OpenPreparerPreferences(int tab) override;
    void ReviewMasterForms() override;
    bool ShowClientReport(int reportId, const std::string& page, const std::string& title) override;
    ClientMgr::IBatchImportReturns* BatchImportReturns() override { return &batch_; }
    ClientMgr::IRebuildReturns* RebuildReturns() override { return &batch_; }
    ClientMgr::IPdfBatchReturns* PdfBatchReturns() override { return &pdfBatch_; }
    bool AskToSaveReturn() override;
    void LeaveReturn() override;
    void SetBatchOperation(bool on) override;
    void AddActivityLogEntry(const std::string& entry) override;
    // The reports page of the practice site after the online sign-in, its
    // token posted, never in the address.
    bool ShowProReports(QWidget* pane) override;
    // The page shown, through the reports window's own print.
    bool PrintReportsPane(QWidget* pane) override;
    // The print center on its home page (the print right checked there).
    bool ShowPrintCenter() override;
    // The practice start-up's migration page; a completed move restarts
    // through the updater.
    bool MigratePractice() override;
    // The update summary over the program's report dialog.
    bool RunUpdateSummary() override;

private:
    CTaxApp& app_;
    BatchReturns batch_;
    BatchPdfReturns pdfBatch_;
};

// The master information dialog opened on `page` over the main window, the
// master information claimed for its life; false when another user's claim
// stood. Returns once the dialog closed.
bool RunMasterInformation(CTaxApp& app, int page);

// Installs the program's host for the application's run.
void Install(CTaxApp& app);

}  // namespace ProgramClientManager
