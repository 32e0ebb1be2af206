/*
 * Prints single things on demand in one sequence: set up a CTaxPrinterDlg, let AskOptions run it
 * and empty the application object's print queue, have a print manager queue its items, then send
 * them out. That queue is the state these functions share, so the clearing must come before the
 * queueing and the output after it. PreviewCurrentForm fills its options itself and goes without
 * the dialog. The Queue functions neither clear nor output, so other jobs can call them on a queue
 * they have prepared.
 */
#include "print/jobs/DirectPrint.h"

#include <QDialog>

#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Prompt.h"
#include "print/surface/CTaxPrinter.h"
#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PageRenderer.h"

namespace PrintJobs {

namespace {

// A null module gives null, so callers test one pointer for both a missing module and a missing
// print manager.
IPrintManager* PrintOf(CTaxModule* module)
{
    return module != nullptr ? module->GetPrintManager() : nullptr;
}

int ReturnTypeOf(CTaxModuleManager& host)
{
    return host.GetProductInfo() != nullptr ? host.GetProductInfo()->getReturnType() : 0;
}

int ProfileCopies()
{
    return Tax::AppServices().GetProfileInt("Print", "PrintCopies", 1);
}

void Inform(const char* text)
{
    platform::MessageBox(text, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The dialog of one command; false when cancelled. On OK the job options
// hold the choices and the print items are cleared for the command's queue.
bool AskOptions(DirectPrint& context, CTaxPrinterDlg& dialog, PrintCenter::PrintJobOptions& options)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.BuildJobOptions(options);
    // The commands pass default-constructed options, so the host and the application object are
    // filled in here, before anything is queued or rendered.
    options.moduleHost = &context.host;
    options.appObject = context.host.GetAppObject();
    // Items left from an earlier command would be printed along with this one. For the same reason
    // a command must not queue anything before this call.
    if (options.appObject != nullptr)
        options.appObject->ClearPrintItems();
    // Without an application object there is no queue to fill, and the caller stops just as it
    // does after a cancelled dialog.
    return options.appObject != nullptr;
}

bool AnythingQueued(const PrintCenter::PrintJobOptions& options)
{
    return options.appObject != nullptr && options.appObject->GetPrintItemCount() > 0;
}

// The queued items to the printer or the PDF file; the message when nothing
// was queued.
bool Output(DirectPrint& context, PrintCenter::PrintJobOptions& options, const std::string& title,
            const char* nothingText)
{
    // The queue calls give no result that is looked at, so the item count decides whether there is
    // anything to output.
    if (!AnythingQueued(options)) {
        Inform(nothingText);
        return false;
    }
    const bool done = OutputPrintItems(options, title, false, context.environment);
    // Emptied whatever the output's result was, so the next command does not start with these
    // items.
    options.appObject->ClearPrintItems();
    return done;
}

// The form's title as the print dialog and the preview name it.
std::string PrintTitleOf(IFormManager* forms, ICalcForm* copy)
{
    char titleText[256] = {};
    forms->GetFormTitle(titleText, sizeof titleText, copy->GetFormId());
    std::string title = titleText;
    // The title also becomes part of a PDF path, where a slash would read as a folder: "Schedule
    // A/B" becomes "Schedule AB".
    StrReplaceAll(title, "/", "");
    return title;
}

bool HasPrintClientRight(DirectPrint& context)
{
    return !context.printClientRight || context.printClientRight();
}

std::string FormNameOf(ICalcForm* copy)
{
    char name[64] = {};
    copy->GetFormName(name, sizeof name);
    return name;
}

// The federal print command, then the first copy of the form with its
// details; a missing copy is not made.
void QueueAuthorization(CTaxModuleManager& host, const char* command, const char* formName, int count, bool details)
{
    CTaxModule* federal = host.GetFederalModule();
    IPrintManager* print = PrintOf(federal);
    if (print == nullptr)
        return;
    // Each round queues a full set, so a count of 2 with details runs command, form, details and
    // then the same again, which keeps the pages of one copy together.
    for (int n = 0; n < count; ++n) {
        print->RunPrintCommand(command, kDirectCommandArgument);
        if (ICalcForm* form = FirstFormCopy(federal, formName, false)) {
            print->QueueFormCopy(form);
            if (details)
                print->QueueFormCopyDetails(form);
        }
    }
}

// Both signature authorizations run through here and differ in the queue function, the watermark
// choice and the title, which serves as dialog title, PDF name and output title. The result tells
// only whether AskOptions succeeded: it is 1 even when Output found nothing to print.
int PrintAuthorization(DirectPrint& context, bool allowPreview, bool watermarkChoice,
                       void (*queue)(CTaxModuleManager&, int, bool), const std::string& title)
{
    CTaxPrinterDlg dialog(context.environment.parent);
    dialog.options().noPreview = !allowPreview;
    dialog.options().watermarkChoice = watermarkChoice;
    dialog.setTitle(title);
    dialog.setPdfPath(PrintView::DefaultPdfPath(&context.host, context.pdfFolder, title));
    PrintCenter::PrintJobOptions options;
    if (!AskOptions(context, dialog, options))
        return 0;
    queue(context.host, options.copies, options.lineItemDetails);
    Output(context, options, title, kNoFormsText);
    return 1;
}

}  // namespace

const char* SignatureAuthorizationForm(int returnType)
{
    if (returnType == Tax::ReturnType::Form1041)
        return "USF8879F";
    if (returnType == Tax::ReturnType::Form990)
        return "USF8879EO";
    return "USF8879";
}

void QueueStateBillingForms(CTaxModuleManager& host)
{
    // Module positions in the host count from 1, so the loop includes GetModuleCount itself.
    for (int m = 1; m <= host.GetModuleCount(); ++m) {
        CTaxModule* module = host.GetModuleAt(m);
        if (module == nullptr || !module->IsActive() || module->IsFederal())
            continue;
        // The module's name is turned into the full state name and back into its abbreviation, so
        // a module named "TX" is asked for the form "TXWPREPCBF".
        const std::string form =
            std::string(Tax::StateAbbreviation(Tax::StateName(module->GetName().c_str()).c_str())) + "WPREPCBF";
        // A module that does not know the form gives null and is passed over. The true argument
        // adds a missing first copy to the return.
        if (ICalcForm* copy = FirstFormCopy(module, form.c_str(), true))
            PrintOf(module)->QueueFormCopy(copy);
    }
}

void QueueFormCopies(CTaxModuleManager& host, ICalcForm* copy, int count, bool details)
{
    // The module is found through the form manager the copy belongs to, so a state form is queued
    // by its own state's print manager. If any link of this chain is missing, the queue stays as
    // it was.
    IFormManager* forms = copy != nullptr ? copy->GetFormManager() : nullptr;
    CTaxModule* module = forms != nullptr ? host.FindModuleByFormManager(forms) : nullptr;
    IPrintManager* print = PrintOf(module);
    if (print == nullptr)
        return;
    // Masking is a setting of the print manager, so it is switched off here in case an earlier job
    // left it on.
    print->SetMaskIdNumbers(0);
    const std::uint16_t formId = copy->GetFormId();
    // The state billing forms accompany only the federal invoice, and only while PrintStateCBF is
    // not 0. The answer is the same for all copies, so it is worked out once.
    const bool invoice = module->IsFederal() && StrEqualNoCase(FormNameOf(copy), "USWPREPBINV") &&
                         module->GetNamedInt("PrintStateCBF") != 0;
    for (int n = 0; n < count; ++n) {
        // A form without a print layout has its own queue call, and the rest of the round, billing
        // forms included, is skipped for it.
        if (print->HasPrintLayout(formId) == 0) {
            print->QueueFormCopyWithoutLayout(copy);
            continue;
        }
        // An empty Form 8949 prints as the blank form's pages.
        if (ReturnTypeOf(host) == Tax::ReturnType::Form1040 && Print::CTaxPrinter::Queue8949PagesIfEmpty(print, copy))
            continue;
        print->QueueFormCopy(copy);
        if (invoice)
            QueueStateBillingForms(host);
    }
    // Details follow once, after the copies: a count of 3 gives three forms and one set of
    // details. QueueAuthorization, by contrast, repeats them with each copy.
    if (details)
        print->QueueFormCopyDetails(copy);
}

void QueueSignatureAuthorization(CTaxModuleManager& host, int count, bool details)
{
    QueueAuthorization(host, "PrintSigAuth", SignatureAuthorizationForm(ReturnTypeOf(host)), count, details);
}

void Queue4868SignatureAuthorization(CTaxModuleManager& host, int count, bool details)
{
    QueueAuthorization(host, "PrintPrep4868SigAuth", "USF8878", count, details);
}

const char* BankDocumentCommand(BankDocument document)
{
    // Without a default label a compiler can warn about an enumerator that has no case.
    // Application breaks out to the return below, which also serves a value outside the
    // enumeration.
    switch (document) {
    case BankDocument::ESignature: return "PrintBankESignDoc";
    case BankDocument::CardInformation: return "PrintDebitCardInfo";
    case BankDocument::Application: break;
    }
    return "PrintBankConsumerApp";
}

void QueueBankApplication(CTaxModuleManager& host, int count, BankDocument document)
{
    IPrintManager* print = PrintOf(host.GetFederalModule());
    // A missing federal print manager ends the loop before its first round; the caller then
    // notices the empty queue.
    for (int n = 0; n < count && print != nullptr; ++n)
        print->RunPrintCommand(BankDocumentCommand(document), kDirectCommandArgument);
}

void PrintCurrentForm(DirectPrint& context, ICalcForm* copy, bool allowPreview)
{
    IFormManager* forms = copy != nullptr ? copy->GetFormManager() : nullptr;
    CTaxModule* module = forms != nullptr ? context.host.FindModuleByFormManager(forms) : nullptr;
    if (module == nullptr || !HasPrintClientRight(context))
        return;
    if (StrEqualNoCase(FormNameOf(copy), "USWRALAPP") && context.bankApplicationPrinted)
        context.bankApplicationPrinted(false);

    CTaxPrinterDlg dialog(context.environment.parent);
    dialog.setCopies(ProfileCopies());
    dialog.options().noPreview = !allowPreview;
    const std::string title = PrintTitleOf(forms, copy);
    if (!title.empty()) {
        if (context.environment.activityLog)
            context.environment.activityLog("Printing Form - " + title);
        dialog.setTitle("Print " + title);
    }
    // The PDF name also says which module the form belongs to, so equal titles stay apart: an
    // untitled federal form gives "Federal Form", an Ohio form titled "Schedule A" gives "Ohio
    // Schedule A".
    std::string caption = "Federal ";
    if (!module->IsFederal()) {
        caption = std::string(Tax::StateName(module->GetName().c_str())) + " ";
    }
    caption += title.empty() ? "Form" : title;
    dialog.setPdfPath(PrintView::DefaultPdfPath(&context.host, context.pdfFolder, caption));

    PrintCenter::PrintJobOptions options;
    if (!AskOptions(context, dialog, options))
        return;
    QueueFormCopies(context.host, copy, options.copies, options.lineItemDetails);
    Output(context, options, title, kFormNotAvailableText);
}

void PreviewCurrentForm(DirectPrint& context, ICalcForm* copy)
{
    IFormManager* forms = copy != nullptr ? copy->GetFormManager() : nullptr;
    CTaxModule* module = forms != nullptr ? context.host.FindModuleByFormManager(forms) : nullptr;
    if (module == nullptr || !HasPrintClientRight(context))
        return;
    PrintCenter::PrintJobOptions options(&context.host, context.host.GetAppObject());
    if (options.appObject == nullptr)
        return;
    // No dialog fills these options, so the choice of preview over PDF is made here, and the queue
    // is cleared here as AskOptions would do it.
    options.outputToPdf = false;
    options.view = true;
    options.appObject->ClearPrintItems();
    QueueFormCopies(context.host, copy, 1, false);
    Output(context, options, PrintTitleOf(forms, copy), kFormNotAvailableText);
}

void PrintDocument(DirectPrint& context, const std::string& page, const std::string& name, bool allowPreview,
                   bool landscape)
{
    CTaxPrinterDlg dialog(context.environment.parent);
    dialog.options().noPreview = !allowPreview;
    dialog.options().noDetails = true;
    dialog.setTitle("Print " + name);
    // Folder and name are joined without a separator, which is why the folder must end in '/':
    // "out/" and "Summary" give "out/Summary.pdf".
    dialog.setPdfPath(context.pdfFolder + name + ".pdf");
    PrintCenter::PrintJobOptions options;
    if (!AskOptions(context, dialog, options))
        return;
    IPrintManager* print = PrintOf(context.host.GetFederalModule());
    const std::uint32_t flags = landscape ? CalcModule::PrintItemFlag::Landscape : 0;
    for (int n = 0; n < options.copies && print != nullptr; ++n)
        print->QueuePage(page.c_str(), flags);
    Output(context, options, name, kNoFormsText);
}

void PrintBlankForm(DirectPrint& context, CTaxModule* module, const std::string& formName, const std::string& title,
                    bool allowPreview)
{
    IPrintManager* print = PrintOf(module);
    if (print == nullptr)
        return;
    CTaxPrinterDlg dialog(context.environment.parent);
    dialog.setCopies(ProfileCopies());
    dialog.options().noDetails = true;
    dialog.options().noPreview = !allowPreview;
    dialog.setTitle("Print " + title);
    dialog.setPdfPath(PrintView::DefaultPdfPath(&context.host, context.pdfFolder, title));
    PrintCenter::PrintJobOptions options;
    if (!AskOptions(context, dialog, options))
        return;
    // The name is handed over in upper case, so callers may spell it in either case.
    print->AddNamedPage(AsciiUpper(formName).c_str());
    Output(context, options, title, kFormNotAvailableText);
}

void PrintNamedCommand(DirectPrint& context, CTaxModule* module, const std::string& command, const std::string& title,
                       bool allowPreview, bool watermarkChoice)
{
    IPrintManager* print = PrintOf(module);
    // Both tests come before the dialog, so the user is not asked for options that could not be
    // used.
    if (print == nullptr || !HasPrintClientRight(context))
        return;
    CTaxPrinterDlg dialog(context.environment.parent);
    dialog.setTitle(title);
    dialog.options().noPreview = !allowPreview;
    dialog.options().watermarkChoice = watermarkChoice;
    dialog.setPdfPath(PrintView::DefaultPdfPath(&context.host, context.pdfFolder, title));
    PrintCenter::PrintJobOptions options;
    if (!AskOptions(context, dialog, options))
        return;
    // The module decides what the command queues. If that is nothing, Output shows the message.
    for (int n = 0; n < options.copies; ++n)
        print->RunPrintCommand(command.c_str(), kDirectCommandArgument);
    Output(context, options, title, kNoFormsText);
}

int PrintSignatureAuthorization(DirectPrint& context, bool allowPreview)
{
    return PrintAuthorization(context, allowPreview, true, QueueSignatureAuthorization,
                              "Print Signature Authorization");
}

int Print4868SignatureAuthorization(DirectPrint& context, bool allowPreview)
{
    return PrintAuthorization(context, allowPreview, false, Queue4868SignatureAuthorization,
                              "Print Extension Signature Authorization");
}

int PrintBankApplication(DirectPrint& context, BankDocument document)
{
    if (context.bankApplicationPrinted)
        context.bankApplicationPrinted(true);
    CTaxPrinterDlg dialog(context.environment.parent);
    dialog.options().noPreview = true;
    dialog.options().noDetails = true;
    dialog.options().noDateTime = true;
    dialog.setTitle("Print Bank Application");
    dialog.setPdfPath(context.pdfFolder + "Bank Information.pdf");
    PrintCenter::PrintJobOptions options;
    if (!AskOptions(context, dialog, options))
        return 0;
    QueueBankApplication(context.host, options.copies, document);
    // Output is not used here because it answers false for an empty queue, while this function has
    // to return 1 then and keep 0 for a cancelled dialog or an unsuccessful output.
    if (!AnythingQueued(options)) {
        Inform(kNoFormsText);
        return 1;
    }
    const bool done = OutputPrintItems(options, "Bank", false, context.environment);
    options.appObject->ClearPrintItems();
    return done ? 1 : 0;
}

}  // namespace PrintJobs
