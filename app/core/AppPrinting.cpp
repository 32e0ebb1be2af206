// File > Print Return, Print Preview and Print to PDF: the open return's
// federal and state returns through the print dialog and the print job of
// the return page; one form copy and the interview's print buttons through
// the direct print commands; Custom Print and Print Setup.

#include "app/core/AppPrinting.h"

#include <QDialog>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "efile/bankapp/RepBankAppTracker.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "online/http/InternetCheck.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/ReturnRecords.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"
#include "prepdata/helpers/UserSecurity.h"
#include "print/jobs/DirectPrint.h"
#include "print/jobs/PrintJobs.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PageRenderer.h"
#include "print/view/PrinterPort.h"

namespace {

// The folder PDF output goes to: the one last chosen, else "PDF" in the
// client data folder.
std::string PdfFolder()
{
    std::string folder = PrintCenter::GetPrintPdfDir();
    if (folder.empty()) {
        Misc::GetClientDataPath(folder);
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        folder += "PDF/";
    }
    return folder;
}

}  // namespace

bool AppPrinting::PrintOpenReturn(TaxApp::PrintRoad road)
{
    if (theModuleManager.GetFederalModule() == nullptr)
        return false;
    PrintCenter::PrintReturnSettings settings(&theModuleManager);
    PrintCenter::RegistryPrintSettingsSerializer stored(&theModuleManager, false);
    settings.load(stored);
    settings.setContext(0, nullptr);

    PrintCenter::PrintJobOptions options(&theModuleManager, &theAppObject);
    QWidget* parent = app_.GetMainWnd();
    if (road == TaxApp::PrintRoad::Preview) {
        options.outputToPdf = false;
        options.view = true;
    } else {
        CTaxPrinterDlg dialog(parent);
        dialog.setTitle("Print Tax Return");
        dialog.options().watermarkChoice = true;
        dialog.setCopies(app_.GetProfileInt("Print", "PrintCopies", 1));
        dialog.setPdfPath(PrintView::DefaultPdfPath(&theModuleManager, PdfFolder(), "Tax Return"));
        if (road == TaxApp::PrintRoad::Pdf)
            dialog.startInPdfMode();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.BuildJobOptions(options);
        // The dialog's copies are the copies of the return and its states.
        settings.federal = options.copies;
        settings.state = options.copies;
    }
    PrintView::SetFormsNotification(
        {[] { return "https://" + OnlineDesktop::GetWebSiteHost(true); },
         [](const std::string& address, QWidget* owner) {
             CTaxBrowserDlg page(owner);
             page.m_strUrl = address;
             page.SetMinTrackSize(760, 525);
             page.DoModal();
         }});
    PrintJobs::Environment environment;
    environment.parent = parent;
    environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
    environment.switchProduct = [this](int returnType) { return app_.SwitchProduct(returnType); };
    return PrintJobs::RunJob(settings, options, environment);
}

void AppPrinting::OnFilePrint()
{
    // Printing the return marks it for paper filing with its state returns,
    // here even when the dialog is cancelled; Print to PDF and the preview
    // are marked by the return's print job once it runs.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) {
        ModuleAccess::SetFieldValue(federal, "EFN", 1, 0);
        ModuleAccess::SetFieldValue(federal, "PiggyBackN", 1, 0);
    }
    PrintOpenReturn(TaxApp::PrintRoad::Dialog);
}

void AppPrinting::OnFilePrintPreview()
{
    PrintOpenReturn(TaxApp::PrintRoad::Preview);
}

void AppPrinting::OnFilePrintPdf()
{
    PrintOpenReturn(TaxApp::PrintRoad::Pdf);
}

void AppPrinting::OnCustomPrint()
{
    if (!app_.Online().FeatureAvailable("PRINTCUSTOMREPORT"))
        return;
    // The print center's custom page chooses the forms; the print center is
    // a later part of printing.
    platform::MessageBox(kCustomPrintNotAvailable, app_.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void AppPrinting::OnPrintSetup()
{
    PrintView::PrinterPort().SelectPrinter(app_.GetMainWnd());
}

PrintJobs::DirectPrint ProgramDirectPrint(CTaxApp& app)
{
    PrintJobs::DirectPrint context{theModuleManager, {}, PdfFolder(), {}, {}};
    context.environment.parent = app.GetMainWnd();
    context.environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
    context.printClientRight = [] { return PrepHelpers::CheckPrepUserRight(PrintJobs::kPrintClientRight, true); };
    context.bankApplicationPrinted = [](bool timeOnly) { Efile::RepBankAppTracker().RecordPrint(&theModuleManager, timeOnly); };
    return context;
}

bool AppPrinting::PrintFormCopy(const FormRec& copy)
{
    CTaxModule* module = theModuleManager.GetModuleAt(copy.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    ICalcForm* form = forms != nullptr ? forms->GetFormCopy(copy.formId, copy.copyNumber) : nullptr;
    if (form == nullptr)
        return false;
    PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
    PrintJobs::PrintCurrentForm(context, form, true);
    return true;
}

const platform::ui::MessageMap& AppPrinting::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppPrinting>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::PrintReturn, &AppPrinting::OnFilePrint)
            .ON_COMMAND(ProgramCommand::PreviewReturnButton, &AppPrinting::OnFilePrintPreview)
            .ON_COMMAND(ProgramCommand::SaveReturnAsPdf, &AppPrinting::OnFilePrintPdf)
            .ON_COMMAND(platform::ui::ID_FILE_PRINT_PREVIEW, &AppPrinting::OnFilePrintPreview)
            .ON_COMMAND(ProgramCommand::PrintToPdf, &AppPrinting::OnFilePrintPdf)
            .ON_COMMAND(ProgramCommand::CustomPrint, &AppPrinting::OnCustomPrint)
            .ON_COMMAND(platform::ui::ID_FILE_PRINT_SETUP, &AppPrinting::OnPrintSetup)
            .Build();
    return map;
}
