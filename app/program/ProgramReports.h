// The program's reports: the Reports menu's commands with their feature
// switches, the calculators of the Tools menu, the interview's report
// buttons, the report view's and dialog's host, and the report pages the
// print jobs queue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/pagerequests/PageButtonOwner.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/TopLevelWindows.h"
#include "print/jobs/PrintJobs.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/tools/CCalculatorDlg.h"
#include "reports/ui/ReportHost.h"

class CTaxApp;
class CTaxView;

class ProgramReports final : public Reports::IReportHost,
                             public PrintJobs::IReportPages,
                             public Reports::ICalculatorHost,
                             public PageRequests::IPageButtonOwner<CTaxView> {
public:
    // The refusal of a command whose form the return does not have.
    static constexpr const char* kNoReportForm = "This report is not available for this return.";

    explicit ProgramReports(CTaxApp& app);
    // Installs itself as the print jobs' report source while it lives.
    ~ProgramReports() override;
    ProgramReports(const ProgramReports&) = delete;
    ProgramReports& operator=(const ProgramReports&) = delete;

    // The commands this answers: the reports' catalogue's commands
    // (reports/core/ReportCatalogue.h), the Reports menu's forms and the
    // calculators.
    static bool IsReportCommand(int command);
    // Carries out one of them.
    void RunCommand(int command);

    // Switches the main window to the report view showing the report; the
    // report already shown is left as it is. `noHistory` for a history
    // entry being followed.
    void ShowReportView(int reportId, bool noHistory);
    // The report dialog, modal, over the main window.
    void ShowReportDialog(int reportId, const FormRec& form);

    // Reports::IReportHost
    CTaxModuleManager& Modules() override;
    void HandleLink(const std::string& address) override;
    bool MayPrint() override;
    void PrintPage(const std::string& html, const std::string& name, bool landscape) override;
    bool PrintFormCopy(const std::string& formName) override;
    std::string TodayText() override;
    void GoBack() override;
    void ReportShown(int reportId, const std::string& caption) override;

    // The Tools Center over the main window; the chosen tool starts after
    // it has closed.
    void RunToolsCenter();
    // The loan or savings calculator, modal.
    void RunCalculator(Reports::CalculatorMode mode);
    // The desktop calculator: an open ten-key calculator window brought to
    // the front, else the setting's program, else one found on the path,
    // else one the user picks (kept in the setting). Started with its name
    // and no shell between.
    void RunDesktopCalculator();

    // How a program is found on the path; tests put their own.
    using ProgramFinder = std::function<std::string(const std::string& name)>;
    void SetProgramFinder(ProgramFinder finder) { findProgram_ = std::move(finder); }
    // The desktop whose ten-key calculator window is looked for; tests put
    // their own (the X display's otherwise).
    void SetDesktopWindows(platform::ui::ITopLevelWindows* windows) { desktopWindows_ = windows; }

    // Reports::ICalculatorHost
    bool HasReturn() override;
    std::vector<unsigned char> LoadCalculations(const char* key) override;
    bool SaveCalculations(const char* key, const std::vector<unsigned char>& blob) override;
    void ShowSchedule(int reportId, const std::string& page, const std::string& caption) override;

    // PrintJobs::IReportPages
    Page PrintedReport(CTaxModuleManager& host, const std::string& name) override;

    // PageRequests::IPageButtonOwner: the interview's report buttons.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

private:
    // The feature switch is on; otherwise the program-update offer.
    bool FeatureOn(const char* feature);
    // The federal print command of the economic stimulus return, on a 1040.
    void PrintStimulusReturn();
    // Copy 1 of a federal form in the forms view; says so when there is none.
    void OpenFederalForm(const char* formName);
    // A form record of the federal module for a form name (form id 0 when
    // the module has no such form) and copy 1.
    static FormRec FederalForm(const char* formName);

    CTaxApp& app_;
    ProgramFinder findProgram_;
    platform::ui::ITopLevelWindows* desktopWindows_ = nullptr;
    PrintJobs::IReportPages* previousPages_ = nullptr;
    Reports::CatalogueListener previousListener_;
    // Set while a history entry is followed: the showing records none.
    bool followingHistory_ = false;
};
