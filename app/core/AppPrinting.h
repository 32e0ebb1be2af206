// The application's printing commands and the environment they run in:
// File > Print Return, Print Preview and Print to PDF, the direct print
// commands (one form copy, the interview's print buttons), Custom Print and
// Print Setup. The print center's flow itself is `PrintCenter::PrintCenterFlow`
// (print/centerflow); this role answers what it asks of the program.
#pragma once

#include <memory>
#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"
#include "print/center/PracticeLists.h"
#include "print/centerflow/PrintCenterFlow.h"
#include "print/jobs/DirectPrint.h"
#include "print/jobs/PrintJobs.h"


// Commands: Print Return, Print Preview (the menu's; the return's preview
// button through the print center),
// Save Return as PDF, Print to PDF, Custom Print, Print Setup.
class AppPrinting final : public TaxApp::IPrintRole,
                          public platform::ui::CmdTarget,
                          private PrintCenter::ICenterFlowHost {
public:
    // Installs the practice's client and preparer lists for the print
    // center while it lives.
    explicit AppPrinting(const TaxApp::RoleContext& context);
    ~AppPrinting() override;

    // The open return through the print dialog, the preview, or the dialog
    // set to PDF output.
    bool PrintOpenReturn(TaxApp::PrintRoad road) override;
    // The copy as the current form (the direct print command); false when
    // the return has no such copy.
    bool PrintFormCopy(const FormRec& copy) override;
    bool PreviewFormCopy(const FormRec& copy) override;
    int ShowPrintCenter(int page, int returnType, CTaxModule* stateModule = nullptr, int labelType = 0,
                        bool estimateOnly = false) override;

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Preparer > Print Reports: the PrintClient right, the client manager
    // brought forward, then its report of all clients.
    void OnClientReport(platform::ui::CommandId id);
    // The reports of 1040 figures leave the menu without the 1040 edition.
    void OnUpdateClientReport(platform::ui::CmdUI& ui);
    // Printing the return marks it for paper filing with its state returns.
    void OnFilePrint();
    void OnFilePrintPreview();
    // "Preview your entire return": the print center's return page, whose
    // print dialog offers the preview; the return is not marked for paper
    // filing.
    void OnPreviewReturn();
    void OnFilePrintPdf();
    // The print center's custom page; its feature switch off: the feature
    // notice.
    void OnCustomPrint();
    // The print layer's printer selection.
    void OnPrintSetup();
    // Toolbar's print center (home page).
    void OnPrintCenter();
    // The preparer's print commands: the print center's pages for several
    // clients over the client manager (returns, organizers and consent
    // forms, blank forms, the three kinds of labels).
    void OnPrintClientReturns();
    void OnPrintOrganizers();
    void OnPrintConsentForms();
    void OnPrintBlankForms();
    void OnClientLabels();
    void OnPreparerLabels();
    void OnOtherLabels();
    // The client manager's toolbar labels: clients with estimated tax.
    void OnClientLabelsButton();
    // The client manager brought forward, then the print center's page.
    void ShowClientPage(int page, int labelType = 0, bool estimateOnly = false);
    // The labels need the print-clients right (its refusal says so).
    static bool MayPrintLabels();
    // Organizers and consent forms need the 1040 edition's federal module;
    // false (after saying so) without it.
    bool Has1040Edition(const char* what);
    // What the print center's flow asks of the program.
    QWidget* DialogParent() override;
    bool InClientManager() override;
    bool InFormsView() override;
    bool AskToSaveModifiedReturn() override;
    bool AutoSaveOn() override;
    bool ReturnHasFileName() override;
    void SaveReturn() override;
    void PostCommand(int command) override;
    void NewReturn() override;
    int StoredCopies() override;
    PrintJobs::Environment JobEnvironment() override;
    PrintJobs::IClientReturns& ClientReturns() override;
    // After a print view ended over `owner`, the view active when it began.
    void AfterPrintView(platform::ui::View* owner);

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IOnlineRole, TaxApp::IPrepRole, TaxApp::IProgram, TaxApp::IViewsRole> roles_;
    std::unique_ptr<PrintCenter::IPracticeLists> practice_;
    PrintCenter::IPracticeLists* previousPractice_ = nullptr;
    std::unique_ptr<PrintJobs::IClientReturns> clients_;
    PrintCenter::PrintCenterFlow flow_;
};

// What the direct print commands ask of the program: the main window, the
// activity log, the PDF folder, the preparer's PrintClient right and the
// return's bank application record.
PrintJobs::DirectPrint ProgramDirectPrint(platform::ui::Application& app);
