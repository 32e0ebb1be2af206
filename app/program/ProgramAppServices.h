// What the application object asks of the program's main frame and views
// and of the subsystems still to come, answered by the program's own
// classes. A later subsystem replaces its answer here.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "app/program/ProgramReports.h"
#include "app/program/ProgramDonationAssistant.h"
#include "app/program/ProgramStockAssistant.h"
#include "app/program/ProgramViewServices.h"
#include "app/core/TaxAppRoles.h"
#include "app/frame/FormsViewServices.h"
#include "forms/edit/PreparerSignature.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/toolbar/FormBarCommands.h"

class CTaxApp;
class CSplashDlg;

// The methods are virtual so that a test can change one answer and keep the
// program's others.
class ProgramAppServices : public TaxApp::IMainWindow,
                           public TaxApp::IViews,
                           public TaxApp::IReturnPages,
                           public TaxApp::IDeviceRecord,
                           public TaxApp::IStartupServices,
                           public Forms::IFormOpener,
                           public Forms::IFormPrinter,
                           public IFormsViewServices {
public:
    // Installs itself as the opener of supporting forms while it lives.
    explicit ProgramAppServices(CTaxApp& app);
    ~ProgramAppServices() override;
    ProgramAppServices(const ProgramAppServices&) = delete;
    ProgramAppServices& operator=(const ProgramAppServices&) = delete;

    // --- supporting forms: shown in the forms view through the
    // application's OpenForm; a new linked copy is made under its parent ---
    bool OpenFormCopy(const FormRec& copy, int mode, const FormRec& from) override;
    // The copy of the forms view's form window while the forms view is the
    // current view.
    bool ShownFormCopy(FormRec& shown) override;
    void ShowMainForm() override;

    // --- the forms view's explorer and toolbar: copies open through the
    // application's OpenForm, a form's Q&A through the interview ---
    bool OpenForm(const FormRec& form) override;
    bool StartQna(const FormRec& form, const std::string& script, const std::string& question, bool w2c) override;
    // Through the one deletion of form copies, which asks the user.
    bool DeleteForms(const std::vector<FormRec>& copies) override;
    void LeaveForms() override;

    // --- printing the copy a form window shows (the toolbar's Print) ---
    bool PrintFormCopy(const FormRec& copy) override;
    bool PreviewFormCopy(const FormRec& copy) override;
    void CheckForUpdates() override;

    // --- the main frame (CMainFrame); without one the answers are "no",
    // except that the view may then be left ---
    bool IsAutoSaveAsked() override;
    bool IsInterfaceIdle() override;
    bool MayLeaveActiveView(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    // The application's one popup calendar.
    void DismissCalendar() override;
    bool IsAppActive() override;
    // The frame's own forced shutdown.
    void CloseMainWindow() override;
    // As the application's view classes answer.
    bool IsViewShowing(TaxApp::ViewKind kind) override;

    // --- the views: CClientManager, CTaxView, CFormsSplitterView,
    // Reports::CReportView ---
    platform::ui::View* MakeView(TaxApp::ViewKind kind, QWidget* parent) override;
    // The roles the interview view is made with (ProgramViewServices); a
    // test may put one of its own in.
    virtual MainViewServices InterviewViewRoles() { return viewServices_.Services(); }
    // Where the page buttons' owners register.
    PageRequests::PageButtonRouter<CTaxView>& PageButtons() { return viewServices_.PageButtons(); }
    bool IsViewOf(TaxApp::ViewKind kind, const platform::ui::View& view) override;
    void StartQuestion(platform::ui::View& view, const std::string& script, const std::string& question,
                       int flags) override;
    void StartRequest(platform::ui::View& view, const stQuestion& request, int flags) override;
    std::string CurrentQuestion(const platform::ui::View& view) override;
    void ShowForm(platform::ui::View& view, const TaxApp::FormRequest& request) override;
    FormRec ShownForm(const platform::ui::View& view) override;
    void RefreshFormsTree(platform::ui::View& view) override;
    void SelectFormInTree(platform::ui::View& view, const FormRec& form) override;
    // The interview view has no step tabs yet: nothing.
    void RefreshStepTabs(platform::ui::View& view) override;
    int CurrentStep(const platform::ui::View& view) override;
    void RefreshFormDisplay(platform::ui::View& view) override;
    std::vector<Tax::PracticeClient> SelectedClients(const platform::ui::View& view) override;

    // --- pages and wizards still to come: none is there yet ---
    bool HasBackupRestoreWizard() override;
    // Never reached while there is no wizard: 0.
    int RunBackupRestoreWizard(bool backup) override;
    void ShowRefundSnapshot() override;
    void ShowTaxSummary(const std::string& stateName) override;
    // IDCANCEL.
    int ShowDonationImport() override;
    // Until the interview manager keeps the history: back to the interview.
    // The program's state-module installation (ProgramUpdates).
    int RunStateInstall() override;
    void ShowReport(int reportId, bool noHistory) override;
    void RunReportCommand(int command) override;
    bool IsReportCommand(int command) override;
    void ShowPracticeReport(int reportId) override;
    // The reports' commands, windows and printed pages.
    ProgramReports& Reports() { return reports_; }
    // The stock assistant's command and page button.
    ProgramStockAssistant& StockAssistant() { return stockAssistant_; }
    // The donation assistant's command.
    ProgramDonationAssistant& DonationAssistant() { return donationAssistant_; }

    // --- the e-file device record: no online service and no e-file data
    // yet, so no network information and nothing recorded ---
    std::string NetworkInfo() override;
    void RecordDeviceInfo(const std::string& deviceId, const std::string& network) override;

    // --- start-up ---
    // No feature model yet: nothing to load, and the business return types
    // have every feature.
    void LoadProductFeatures() override;
    bool IsFeatureInEdition(const std::string& feature) override;
    // The display's primary screen.
    int PrimaryScreenWidth() override;
    // No splash window yet.
    void ShowSplash() override;
    // The request is logged; the online services run it once they exist.
    void CheckForUpdates(int mode) override;
    // A network interface other than the loopback is up.
    bool IsConnected() override;

protected:
    CTaxApp& app;

private:
    // The start-up splash; it ends itself after four seconds.
    QPointer<CSplashDlg> splash_;
    ProgramViewServices viewServices_;
    ProgramReports reports_;
    ProgramStockAssistant stockAssistant_;
    ProgramDonationAssistant donationAssistant_;
    Forms::IFormOpener* previousOpener = nullptr;
    Forms::IFormPrinter* previousPrinter = nullptr;
    Forms::CalculatorStarter previousCalculator_;
    Forms::PreparerSignatureServices previousSignature_;
};
