// File > Print Return, Print Preview and Print to PDF: the open return's
// federal and state returns through the print dialog and the print job of
// the return page; Custom Print and Print Setup.

#include <QDialog>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/misc/Misc.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/InternetCheck.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/ReturnRecords.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"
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

bool CTaxApp::PrintOpenReturn(PrintRoad road)
{
    if (theModuleManager.GetFederalModule() == nullptr)
        return false;
    PrintCenter::PrintReturnSettings settings(&theModuleManager);
    PrintCenter::RegistryPrintSettingsSerializer stored(&theModuleManager, false);
    settings.load(stored);
    settings.setContext(0, nullptr);

    PrintCenter::PrintJobOptions options(&theModuleManager, &theAppObject);
    QWidget* parent = GetMainWnd();
    if (road == PrintRoad::Preview) {
        options.outputToPdf = false;
        options.view = true;
    } else {
        CTaxPrinterDlg dialog(parent);
        dialog.setTitle("Print Tax Return");
        dialog.options().watermarkChoice = true;
        dialog.setCopies(GetProfileInt("Print", "PrintCopies", 1));
        dialog.setPdfPath(PrintView::DefaultPdfPath(&theModuleManager, PdfFolder(), "Tax Return"));
        if (road == PrintRoad::Pdf)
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
    environment.switchProduct = [this](int returnType) { return SwitchProduct(returnType); };
    return PrintJobs::RunJob(settings, options, environment);
}

void CTaxApp::OnFilePrint()
{
    // Printing the return marks it for paper filing with its state returns,
    // here even when the dialog is cancelled; Print to PDF and the preview
    // are marked by the return's print job once it runs.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) {
        ModuleAccess::SetFieldValue(federal, "EFN", 1, 0);
        ModuleAccess::SetFieldValue(federal, "PiggyBackN", 1, 0);
    }
    PrintOpenReturn(PrintRoad::Dialog);
}

void CTaxApp::OnFilePrintPreview()
{
    PrintOpenReturn(PrintRoad::Preview);
}

void CTaxApp::OnFilePrintPdf()
{
    PrintOpenReturn(PrintRoad::Pdf);
}

void CTaxApp::OnCustomPrint()
{
    if (!FeatureAvailable("PRINTCUSTOMREPORT"))
        return;
    // The print center's custom page chooses the forms; the print center is
    // a later part of printing.
    platform::MessageBox(kCustomPrintNotAvailable, GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CTaxApp::OnPrintSetup()
{
    PrintView::PrinterPort().SelectPrinter(GetMainWnd());
}
