// The print center's flow: page, print dialog, kept choices, job.

#include "print/centerflow/PrintCenterFlow.h"

#include <QDialog>
#include <map>
#include <memory>

#include "efile/misc/ProgramFolders.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/InternetCheck.h"
#include "platform/ui/StandardIds.h"
#include "prepdata/helpers/UserSecurity.h"
#include "print/center/PrintCenterLists.h"
#include "print/center/PrintSettingsSerializer.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "print/jobs/DirectPrint.h"
#include "print/jobs/PrintLabels.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PageRenderer.h"

namespace PrintCenter {

std::string PdfOutputFolder()
{
    // The setting keeps a folder under the documents folder in its stored
    // form: expanded here.
    std::string folder;
    Misc::ExpandDocumentsPath(folder, Misc::GetPDFFolder());
    // A folder without a closing slash gets one and one that has it is left alone: "docs/PDF"
    // becomes "docs/PDF/". An empty folder stays empty, since a lone "/" would name the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

PrintCenterFlow::PrintCenterFlow(ICenterFlowHost& host, CTaxModuleManager& modules, ITaxAppObject* appObject)
    : host_(host), modules_(modules), appObject_(appObject)
{
}

// Works from the program-wide stored choices, without the print center page. The settings object
// lives for this call and is not saved here, so copies typed in the dialog do not replace the
// stored counts. A preview shows no dialog and so keeps the counts as loaded.
bool PrintCenterFlow::PrintOpenReturn(ReturnRoad road)
{
    if (modules_.GetFederalModule() == nullptr)
        return false;
    PrintReturnSettings settings(&modules_);
    RegistryPrintSettingsSerializer stored(&modules_, false);
    settings.load(stored);
    settings.setContext(0, nullptr);

    PrintJobOptions options(&modules_, appObject_);
    if (road == ReturnRoad::Preview) {
        options.outputToPdf = false;
        options.view = true;
    } else {
        CTaxPrinterDlg dialog(host_.DialogParent());
        dialog.setTitle("Print Tax Return");
        dialog.options().watermarkChoice = true;
        dialog.setCopies(host_.StoredCopies());
        dialog.setPdfPath(PrintView::DefaultPdfPath(&modules_, PdfOutputFolder(), "Tax Return"));
        if (road == ReturnRoad::Pdf)
            dialog.startInPdfMode();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.BuildJobOptions(options);
        // The dialog's copies are the copies of the return and its states.
        settings.federal = options.copies;
        // Two copies asked for in the dialog set federal and state to 2 each, over what load gave
        // them, so this must stand after both load and BuildJobOptions.
        settings.state = options.copies;
    }
    // Set before the job runs, on all three roads. The address is built when the first function is
    // called, not now. Neither function captures anything, so both stay valid after this method
    // has returned.
    PrintView::SetFormsNotification(
        {[] { return "https://" + OnlineDesktop::GetWebSiteHost(true); },
         [](const std::string& address, QWidget* owner) {
             CTaxBrowserDlg page(owner);
             page.m_strUrl = address;
             page.SetMinTrackSize(760, 525);
             page.DoModal();
         }});
    PrintJobs::Environment environment = host_.JobEnvironment();
    return PrintJobs::RunJob(settings, options, environment);
}

int PrintCenterFlow::Show(const CenterRequest& request)
{
    if (!PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true))
        return 0;
    // Read once and kept: the client jobs open other returns along the way, and the last step of
    // this method must go by where the user stood at the start.
    const bool inClientManager = host_.InClientManager();
    if (request.returnType == PrintReturnType::Ordinary && !inClientManager && !SaveBeforeCenter())
        return 0;
    // The desktop print center always offers the client-return page.
    const int page = request.page == SettingsKind::Return ? SettingsKind::PrepReturn : request.page;
    const PageContext context{inClientManager, host_.InFormsView()};
    PrintCenterBrowserDlg dialog(host_.DialogParent(), &modules_);
    // Has to come before DoModal: the dialog builds its page text from this data while it starts.
    dialog.SetPageData(BuildPageData(&modules_, page, request.returnType, request.labelType,
                                     request.estimateOnly, request.stateModule, context));
    dialog.DoModal();
    // Settings win over a home selection. When the page was closed without an answer there are no
    // settings and the selection is empty, so HomeSelectionCommand gives 0 and nothing is posted.
    if (std::shared_ptr<PrintSettingsObject> settings = dialog.Result()) {
        // Kept before the print dialog: a cancelled print keeps the choices.
        RegistryPrintSettingsSerializer stored(&modules_, false);
        // The per-return section goes by the taxpayer of the open return, so these choices are
        // saved before a client job can put another return in its place.
        RegistryPrintSettingsSerializer perReturn(&modules_, true);
        settings->save(stored);
        settings->saveReturn(perReturn);
        PrintJobOptions options(&modules_, appObject_);
        if (ShowPrintDialog(*settings, options))
            RunJob(*settings, options);
    } else if (const int command = HomeSelectionCommand(dialog.HomeSelection()); command != 0) {
        host_.PostCommand(command);
    }
    // Reached after a cancelled dialog or a closed page too, not just after a job.
    if (inClientManager)
        host_.NewReturn();
    return 1;
}

bool PrintCenterFlow::SaveBeforeCenter()
{
    // Both conditions are needed: a return without a file name has nowhere to be written silently,
    // so it goes to the question even with AutoSave on.
    if (host_.AutoSaveOn() && host_.ReturnHasFileName()) {
        host_.SaveReturn();
        return true;
    }
    return host_.AskToSaveModifiedReturn();
}

bool PrintCenterFlow::ShowPrintDialog(PrintSettingsObject& settings, PrintJobOptions& options)
{
    const PrintDialogSetup setup = GetPrintDialogSetup(settings, PdfOutputFolder());
    CTaxPrinterDlg dialog(host_.DialogParent());
    dialog.setTitle(setup.title);
    CTaxPrinterDlg::Options& chosen = dialog.options();
    chosen.noCopies = true;
    chosen.checkPortrait = setup.checkPortrait;
    chosen.checkLetterPaper = setup.checkLetterPaper;
    chosen.noPreview = setup.noPreview;
    chosen.noDetails = setup.noDetails;
    chosen.noDateTime = setup.noDateTime;
    chosen.printerOnly = setup.printerOnly;
    chosen.pdfFolderMode = setup.pdfFolderMode;
    dialog.setPdfPath(setup.pdfPath);
    // PDF-only wins when both flags are set; preselecting is tried just when the setup does not
    // insist on PDF.
    if (setup.pdfOnly)
        dialog.startInPdfMode();
    else if (setup.pdfPreselected)
        dialog.preselectPdf();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.BuildJobOptions(options);
    // This and the file name below overrule what BuildJobOptions filled in, so they must follow
    // it. A client return sent to PDF takes its default name here; for the other kinds the name is
    // left as the dialog gave it.
    options.doNotFileWatermark = false;
    if (settings.getKind() == SettingsKind::PrepReturn && options.outputToPdf)
        options.pdfFileName = GetDefaultPdfName(&modules_, "Tax Return");
    return true;
}

bool PrintCenterFlow::RunJob(PrintSettingsObject& settings, PrintJobOptions& options)
{
    PrintJobs::Environment environment = host_.JobEnvironment();
    // The casts are unchecked: getKind must match the object's real class, or the job would read
    // fields that are not there. A new kind with its own settings class needs its case here, since
    // the default hands the object on as the base type. Labels take neither the dialog's options
    // nor the client returns.
    switch (settings.getKind()) {
    case SettingsKind::PrepLabels:
        return PrintJobs::PrintLabelsJob(static_cast<PrintPrepLabelsSettings&>(settings), environment);
    case SettingsKind::PrepBatchReturn:
        return PrintJobs::PrintBatchReturnsJob(static_cast<PrintPrepBatchReturnSettings&>(settings), options,
                                               environment, host_.ClientReturns());
    case SettingsKind::PrepOrganizers:
        return PrintJobs::PrintOrganizersJob(static_cast<PrintPrepOrganizersSettings&>(settings), options,
                                             environment, host_.ClientReturns());
    case SettingsKind::PrepConsent:
        return PrintJobs::PrintConsentFormsJob(static_cast<PrintPrepConsentSettings&>(settings), options,
                                               environment, host_.ClientReturns());
    default:
        return PrintJobs::RunJob(settings, options, environment);
    }
}

int PrintCenterFlow::HomeSelectionCommand(const std::string& selection)
{
    static const std::map<std::string, int> table = {
        {"print_form", platform::ui::ID_FILE_PRINT},
        {"print_mailreturn", ProgramCommand::FilePaper},
        {"print_clientmanager", ProgramCommand::ClientReportClientManager},
        {"print_custom", ProgramCommand::ClientReportCustom},
        {"report_agi", ProgramCommand::ClientReportAdjustedGrossIncome},
        {"report_clientfees", ProgramCommand::ClientReportAverageFees},
        {"report_paidbilling", ProgramCommand::ClientReportPaidBilling},
        {"report_unpaidbilling", ProgramCommand::ClientReportUnpaidBilling},
        {"report_allbilling", ProgramCommand::ClientReportAllBilling},
        {"report_contactlist", ProgramCommand::ClientReportContactList},
        {"report_practicesummary", ProgramCommand::ClientReportPracticeSummary},
        {"report_mailinglist", ProgramCommand::ClientReportMailingList},
        {"report_updatesummary", ProgramCommand::RefundChangedReport},
        {"report_selfemployment", ProgramCommand::ClientReportSelfEmployment},
        {"report_nextyearest", ProgramCommand::ClientReportEstimatedPayments},
    };
    // The match is exact and case-sensitive: "report_agi" finds its command, while "Report_AGI"
    // and an empty selection give 0. Show takes 0 as nothing to post, so no entry may carry a
    // command of that value.
    const auto found = table.find(selection);
    return found != table.end() ? found->second : 0;
}

}  // namespace PrintCenter
