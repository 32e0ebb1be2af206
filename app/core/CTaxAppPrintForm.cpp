// Print for the form shown: one copy of the open return through the print
// dialog and the print job of chosen forms.

#include <QDialog>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/misc/Misc.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/ReturnRecords.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"
#include "print/jobs/PrintJobs.h"
#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PageRenderer.h"

// Finds the form step by step, from the module at the record's index to its form manager to the
// form copy. A missing link passes null on, so a record that no longer fits the open return ends
// in false before a dialog shows. A cancelled dialog gives false as well, so a caller cannot tell
// the two apart.
bool CTaxApp::PrintFormCopy(const FormRec& copy)
{
    CTaxModule* module = theModuleManager.GetModuleAt(copy.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    ICalcForm* form = forms != nullptr ? forms->GetFormCopy(copy.formId, copy.copyNumber) : nullptr;
    if (form == nullptr)
        return false;
    char title[256] = {};
    forms->GetFormTitle(title, sizeof title, copy.formId);

    PrintCenter::PrintCustomReportSettings settings(&theModuleManager);
    // The job takes a list of forms, and this one holds a single entry, which names its module by
    // name where the record has an index.
    PrintCenter::PrintFormRef ref;
    ref.moduleName = module->GetName();
    ref.formId = copy.formId;
    ref.copyNumber = copy.copyNumber;
    settings.forms.push_back(ref);

    PrintCenter::PrintJobOptions options(&theModuleManager, &theAppObject);
    QWidget* parent = GetMainWnd();
    CTaxPrinterDlg dialog(parent);
    dialog.setTitle(std::string("Print ") + title);
    dialog.setCopies(1);
    std::string folder = PrintCenter::GetPrintPdfDir();
    // The slash is added only where the path lacks one: "/data" and "/data/" both end as
    // "/data/PDF/".
    if (folder.empty() && !Misc::GetClientDataPath(folder).empty())
        folder += folder.back() == '/' ? "PDF/" : "/PDF/";
    dialog.setPdfPath(PrintView::DefaultPdfPath(&theModuleManager, folder, title));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.BuildJobOptions(options);
    // BuildJobOptions has to run first, as the copies are taken over from its options. The 1 set
    // above is only what the dialog starts with.
    settings.copies = options.copies;
    PrintJobs::Environment environment;
    environment.parent = parent;
    environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
    return PrintJobs::PrintCustomFormsJob(settings, options, environment);
}
