/*
 * Turns the settings of a print job into queued items and sends them to the printer, the preview
 * or PDF files. RunJob picks the job by the settings' kind; the job clears the application
 * object's queue, fills it through the modules' print managers and hands it to OutputPrintItems.
 * Watermark and ID masking are settings of a print manager, so they are made before the items they
 * are meant for are queued and reset afterwards. The preparer and K-1 jobs call OutputPrintItems
 * after each part with pdfOnly set, which gives separate PDF files but a single run on the
 * printer.
 */
#include "print/jobs/PrintJobs.h"
#include "print/jobs/DirectPrint.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/host/PreparerEdition.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Prompt.h"
#include "print/center/PrintCenterLists.h"
#include "print/surface/CTaxPrinter.h"
#include "print/view/CTaxPrintView.h"
#include "print/view/CTaxPrinterDlg.h"
#include "print/view/PageRenderer.h"
#include "print/view/PageSurface.h"

namespace PrintJobs {

namespace {

// Negative counts become 0, so the copy loops do not run, and counts above kMaxCopies are cut to
// it. The copies of K-1s and of HTML text do not pass through here.
int Capped(int copies)
{
    return std::clamp(copies, 0, kMaxCopies);
}

void Log(Environment& environment, const std::string& text)
{
    if (environment.activityLog)
        environment.activityLog(text);
}

// The environment may bring its own clock, which then decides the outcome of the Texas date
// checks; without one the system time is used.
std::time_t Now(Environment& environment)
{
    return environment.now ? environment.now() : std::time(nullptr);
}

IPrintManager* PrintOf(CTaxModule* module)
{
    return module != nullptr ? module->GetPrintManager() : nullptr;
}

int ReturnTypeOf(CTaxModuleManager& host)
{
    return host.GetProductInfo() != nullptr ? host.GetProductInfo()->getReturnType() : 0;
}

// Queues nothing when the module lacks the form, or when the copy is missing and make is false.
// With make set a missing copy is added, so queueing can change the open return.
void QueueFirstCopy(CTaxModule* module, const char* formName, bool make = true)
{
    if (ICalcForm* copy = FirstFormCopy(module, formName, make))
        PrintOf(module)->QueueFormCopy(copy);
}

void QueueState(CTaxModule* module, bool details, std::time_t now)
{
    IPrintManager* print = PrintOf(module);
    if (print == nullptr)
        return;
    // Only a Texas return printed after the date limit gets the watermark. The name test comes
    // first, so other states do not depend on the date at all.
    const bool texas = module->GetName() == "TX" && TexasFormsOutdated(now);
    if (texas)
        print->SetWatermark("Do Not File");
    print->QueueReturn();
    if (details)
        print->QueueReturnDetails();
    // Taken off again so that later items from this print manager do not carry it.
    if (texas)
        print->SetWatermark(nullptr);
}

bool ContainsNoCase(const std::vector<std::string>& list, const std::string& text)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return StrEqualNoCase(item, text); });
}

// Callers pass text already in upper case, to match these phrases. "STATE ELECTRONIC FILING
// INSTRUCTIONS" qualifies, while "FEDERAL ELECTRONIC FILING INSTRUCTIONS" does not and is left to
// QueueNamedReport.
bool IsStateInstructions(const std::string& upper)
{
    return (StrContains(upper, "ELECTRONIC FILING INSTRUCTIONS") || StrContains(upper, "PAPER FILING INSTRUCTIONS")) &&
           !StrContains(upper, "FEDERAL");
}

}  // namespace

ICalcForm* FirstFormCopy(CTaxModule* module, const char* formName, bool make)
{
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(formName) : 0;
    // ID 0 means that the module does not have the form, or has no form manager.
    if (formId == 0)
        return nullptr;
    // Copy positions count from 1. A missing copy is created only on request, because that adds a
    // form to the return.
    ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
    if (copy == nullptr && make)
        copy = AddNewFormCopy(module->GetHost(), forms, formId);
    return copy;
}

bool TexasFormsOutdated(std::time_t now)
{
    std::tm limit{};
    // The limit is 1 January 2018, 01:00 local time; tm_year counts from 1900, so 118 is stored.
    // The comparison below is strict, so that exact second still counts as current.
    limit.tm_year = 2018 - 1900;
    limit.tm_mon = 0;
    limit.tm_mday = 1;
    limit.tm_hour = 1;
    // A negative value leaves it to mktime to find out whether daylight saving time applies.
    limit.tm_isdst = -1;
    return now > std::mktime(&limit);
}

std::string TexasFormsNoticeText(const std::string& productTitle, std::time_t now)
{
    char today[64] = {};
    std::tm local{};
    localtime_r(&now, &local);
    // In the C locale 2 January 2018 reads "Tuesday, January 02, 2018". The text shows the date so
    // that the user can spot a wrong system clock, which would trigger the notice by mistake.
    std::strftime(today, sizeof today, "%A, %B %d, %Y", &local);
    return "Strict guidelines set forth by the State of Texas require that all original Franchise Tax reports be "
           "submitted on approved 2017 forms.\r\n\r\nBased upon today\u2019s date, it has been determined that the "
           "forms provided within this product are not current and therefore should not be filed with the State of "
           "Texas.\r\n\r\nApproved 2017 forms for the 2017 Texas Franchise report are available in the latest "
           "version of " +
           productTitle +
           " and can be found at www.quorin.com.\r\n\r\nNote: According to your system, the current date is " +
           today + ". If this is incorrect, please update your system to reflect the correct date.";
}

// The notice only informs: it returns nothing, and the calling job goes on printing. QueueState
// applies the same date test when it adds the watermark.
void ShowTexasFormsNotice(CTaxModuleManager& host, std::time_t now)
{
    CTaxModule* texas = host.FindModule("TX");
    if (texas == nullptr || !texas->IsActive() || !TexasFormsOutdated(now))
        return;
    std::string product = PreparerEdition::GetPreparerEditionName(&host);
    // An empty edition name would leave a trailing space in the title, so it has its own case.
    product = product.empty() ? "Quorin 2016" : "Quorin 2016 " + product;
    platform::MessageBox(TexasFormsNoticeText(product, now), "Quorin", platform::MB_OK);
}

// With PDF output a written file's name is added to producedFiles. Without it, pdfOnly makes the
// call return false and leave the queue alone, so a job can call this after each part and print
// everything with one last call.
bool OutputPrintItems(PrintCenter::PrintJobOptions& options, const std::string& title, bool pdfOnly,
                      Environment& environment)
{
    if (options.moduleHost == nullptr || options.appObject == nullptr)
        return false;
    // Owns the fallback surface. It is declared before the renderer, which is given a reference to
    // the surface, so the surface is destroyed after the renderer.
    std::unique_ptr<PrintView::IPageSurface> own;
    PrintView::IPageSurface* surface = environment.surface;
    if (surface == nullptr) {
        own = PrintView::MakeDefaultPageSurface(options.appObject);
        surface = own.get();
    }
    PrintView::PageRenderer renderer(*options.moduleHost, *options.appObject, *surface);
    if (options.outputToPdf) {
        // An empty queue writes no file, so a part for which no copies were chosen adds nothing to
        // producedFiles.
        if (options.appObject->GetPrintItemCount() == 0)
            return false;
        const bool written = PrintView::WritePdf(renderer, title, options);
        if (written)
            options.producedFiles.push_back(options.pdfFileName);
        return written;
    }
    if (pdfOnly)
        return false;
    if (options.appObject->GetPrintItemCount() == 0 || !PrintView::CTaxPrintView::PrintAllowed(0))
        return false;
    return PrintView::PrintWithView(renderer, options, title, environment.parent, environment.printViewClosed);
}

bool IsStatePrintable(CTaxModule* module, CTaxModule* stateModule, const std::vector<std::string>& noPrint)
{
    if (module == nullptr || !module->IsActive() || module->IsFederal())
        return false;
    // A chosen state limits the job to itself; null or a module that is not a state means all
    // active states. With nothing chosen and "NY" in noPrint, active CA and TX modules print and
    // NY does not. The names in noPrint must match exactly, case included.
    if (stateModule != nullptr && stateModule->IsStateModule() && module != stateModule)
        return false;
    return std::find(noPrint.begin(), noPrint.end(), std::string(module->GetName())) == noPrint.end();
}

void QueueConsumerReturn(CTaxModuleManager& host, int federalCopies, int stateCopies, CTaxModule* stateModule,
                         const std::vector<std::string>& noPrint, bool details, std::time_t now)
{
    CTaxModule* federal = host.GetFederalModule();
    IPrintManager* federalPrint = PrintOf(federal);
    for (int copy = 0; copy < Capped(federalCopies) && federalPrint != nullptr; ++copy) {
        federalPrint->QueueReturn();
        if (details)
            federalPrint->QueueReturnDetails();
    }
    // Copies form the outer loop, so whole sets follow each other: two copies with CA and NY
    // active are queued as CA, NY, CA, NY.
    for (int copy = 0; copy < Capped(stateCopies); ++copy)
        for (int m = 1; m <= host.GetModuleCount(); ++m)
            if (CTaxModule* module = host.GetModuleAt(m); IsStatePrintable(module, stateModule, noPrint))
                QueueState(module, details, now);
    // Leaves the federal manager without watermark and masking for whatever queues on it next.
    if (federalPrint != nullptr) {
        federalPrint->SetWatermark(nullptr);
        federalPrint->SetMaskIdNumbers(0);
    }
}

bool PrintHtmlText(CTaxModuleManager& host, const std::string& pageText, const std::string& itemText,
                   const std::string& name, bool previewAllowed, bool landscape, bool pageNumbers,
                   const std::string& pdfFolder, Environment& environment)
{
    IPrintManager* federal = PrintOf(host.GetFederalModule());
    if (federal == nullptr || host.GetAppObject() == nullptr)
        return false;
    CTaxPrinterDlg dialog(environment.parent);
    dialog.options().noDetails = true;
    dialog.options().noPreview = !previewAllowed;
    dialog.setCopies(Tax::AppServices().GetProfileInt("Print", "PrintCopies", 1));
    if (!name.empty())
        dialog.setTitle("Print " + name);
    dialog.setPdfPath(PrintView::DefaultPdfPath(&host, pdfFolder, name.empty() ? "Report" : name));
    // The queue is cleared only after this point, so a cancelled dialog leaves it as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintCenter::PrintJobOptions options(&host, host.GetAppObject());
    dialog.BuildJobOptions(options);
    // These two lines must follow BuildJobOptions, which fills the options from the dialog; a text
    // page is to have neither details nor the filing watermark.
    options.lineItemDetails = false;
    options.doNotFileWatermark = false;
    std::uint32_t flags = 0;
    // The flags are bits that can be combined, so a page may be landscape and numbered at once.
    if (landscape)
        flags |= CalcModule::PrintItemFlag::Landscape;
    if (pageNumbers)
        flags |= CalcModule::PrintItemFlag::PageNumbers;
    options.appObject->ClearPrintItems();
    // Each copy becomes an item of its own, as many as the dialog asked for.
    for (int copy = 0; copy < options.copies; ++copy)
        federal->AddHtmlItem(pageText.c_str(), itemText.c_str(), flags);
    if (options.appObject->GetPrintItemCount() == 0) {
        platform::MessageBox("There are no pages to print.", "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    return OutputPrintItems(options, name, false, environment);
}

bool PrintReturnJob(PrintCenter::PrintReturnSettings& settings, PrintCenter::PrintJobOptions& options,
                    Environment& environment)
{
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr)
        return false;
    // A refusal here ends the job before any field of the return is written and before the queue
    // is cleared. The check is skipped when no return copies are wanted.
    if ((settings.federal >= 1 || settings.state >= 1) &&
        !PrintView::CheckUnavailableForms(*host, settings.federal >= 1, settings.state >= 1, environment.parent))
        return false;
    if (settings.state > 0)
        ShowTexasFormsNotice(*host, Now(environment));
    // These federal fields are written before the return is queued, and the job does not set them
    // back afterwards.
    if (settings.getReturnType() == 0 && host->GetFederalModule() != nullptr) {
        ModuleAccess::SetFieldValue(host->GetFederalModule(), "EFN", 1, 0);
        ModuleAccess::SetFieldValue(host->GetFederalModule(), "PiggyBackN", 1, 0);
    }
    options.appObject->ClearPrintItems();
    Log(environment, "Printing return.");
    QueueConsumerReturn(*host, settings.federal, settings.state, settings.getStateModule(), settings.statesNoPrint,
                        options.lineItemDetails, Now(environment));
    return OutputPrintItems(options, "Tax Return", false, environment);
}

namespace {

void QueueCopyOf(CTaxModuleManager& host, PrintCenter::PrintPrepReturnSettings& settings, const char* watermark,
                 bool mask, int federalCopies, int stateCopies, int reportCopies, bool details);

void QueueReportCopies(CTaxModuleManager& host, PrintCenter::PrintPrepReturnSettings& settings)
{
    CTaxModule* federal = host.GetFederalModule();
    std::vector<std::string> list;
    PrintCenter::GetModuleReports(&host, federal, list);
    // This entry is not in the module's own list. It is added before the loop so that
    // reportsNoPrint can exclude it like the others.
    if (host.GetDisabledFeatures()->isFeatureEnabled("PRINTSTATEEFINSTRUCTIONS") && host.GetProductInfo() != nullptr &&
        host.GetProductInfo()->isPreparer())
        list.push_back("State Electronic Filing Instructions");
    // State instructions are only noted in the loop and queued once after the other reports, so
    // several matching entries do not repeat the states' pages.
    bool stateInstructions = false;
    for (const std::string& entry : list) {
        if (ContainsNoCase(settings.reportsNoPrint, entry))
            continue;
        // Upper case suits both uses: IsStateInstructions looks for upper-case phrases, and
        // QueueNamedReport compares its fixed names without regard to case.
        const std::string upper = AsciiUpper(entry);
        if (IsStateInstructions(upper))
            stateInstructions = true;
        else
            QueueNamedReport(host, federal, upper);
    }
    if (!stateInstructions)
        return;
    for (int m = 1; m <= host.GetActiveModuleCount(); ++m) {
        CTaxModule* module = host.GetActiveModuleAt(m);
        if (module == nullptr || !module->IsStateModule())
            continue;
        // The state code is used for the folder and the file name: "NY" gives "NY
        // instructions/NYWEFFilingInst.htm".
        const std::string code = module->GetName();
        PrintOf(module)->QueuePage((code + " instructions/" + code + "WEFFilingInst.htm").c_str(), 0);
    }
}

// Queues one marked part of the preparer's job: federal returns, state returns, then reports. A
// count of 0 leaves out that group only. Without a federal print manager nothing is queued, state
// returns included.
void QueueCopyOf(CTaxModuleManager& host, PrintCenter::PrintPrepReturnSettings& settings, const char* watermark,
                 bool mask, int federalCopies, int stateCopies, int reportCopies, bool details)
{
    IPrintManager* federal = PrintOf(host.GetFederalModule());
    if (federal == nullptr)
        return;
    federal->SetWatermark(watermark);
    federal->SetMaskIdNumbers(mask ? 1 : 0);
    for (int copy = 0; copy < Capped(federalCopies); ++copy) {
        federal->QueueReturn();
        if (details)
            federal->QueueReturnDetails();
    }
    // The watermark ends with the federal return, but masking stays on until the last line. The
    // reports queued through the federal manager therefore get no watermark from here while
    // masking is still in force.
    federal->SetWatermark(nullptr);
    for (int copy = 0; copy < Capped(stateCopies); ++copy) {
        for (int m = 1; m <= host.GetModuleCount(); ++m) {
            CTaxModule* module = host.GetModuleAt(m);
            if (!IsStatePrintable(module, settings.getStateModule(), settings.statesNoPrint))
                continue;
            IPrintManager* print = PrintOf(module);
            // Each state module has its own print manager, so the federal settings do not reach
            // it. Both are set before its return is queued and reset straight after.
            print->SetWatermark(watermark);
            print->SetMaskIdNumbers(mask ? 1 : 0);
            print->QueueReturn();
            if (details)
                print->QueueReturnDetails();
            print->SetWatermark(nullptr);
            print->SetMaskIdNumbers(0);
        }
    }
    for (int copy = 0; copy < Capped(reportCopies); ++copy)
        QueueReportCopies(host, settings);
    federal->SetMaskIdNumbers(0);
}

// The office copy in the order the print center lists its items: the
// invoice, the cover page, the federal instruction letter and return, each
// state's letter and return, the e-file signature form, the basis
// worksheets.
void QueueOfficeCopy(CTaxModuleManager& host, PrintCenter::PrintPrepReturnSettings& settings, bool details,
                     std::time_t now)
{
    CTaxModule* federal = host.GetFederalModule();
    IPrintManager* federalPrint = PrintOf(federal);
    if (federalPrint == nullptr)
        return;
    const int cbf = federal->GetNamedInt("PrintStateCBF");
    // Each invoice copy brings its own set of billing forms: two copies with two billing states
    // queue invoice, state, state, and then the same three again.
    for (int copy = 0; copy < Capped(settings.invoice); ++copy) {
        QueueFirstCopy(federal, "USWPREPBINV");
        if (cbf != 0)
            QueueStateBillingForms(host);
    }
    for (int copy = 0; copy < Capped(settings.coverSheet); ++copy)
        QueueFirstCopy(federal, "USWPREPCOVLTR");
    for (int copy = 0; copy < Capped(settings.instructionLetter); ++copy)
        federalPrint->QueuePage("Federal Instructions/prepletter.htm", 0);
    for (int copy = 0; copy < Capped(settings.federal); ++copy) {
        federalPrint->QueueReturn();
        if (details)
            federalPrint->QueueReturnDetails();
    }
    // This loop finishes before the state returns start, so with CA and NY the order is CA letter,
    // NY letter, CA return, NY return. The page path begins with the module's name, as in "NY
    // Instructions/prepletter.htm".
    for (int copy = 0; copy < Capped(settings.stateInstructionLetter); ++copy)
        for (int m = 1; m <= host.GetModuleCount(); ++m)
            if (CTaxModule* module = host.GetModuleAt(m);
                IsStatePrintable(module, settings.getStateModule(), settings.statesNoPrint))
                PrintOf(module)->QueuePage((std::string(module->GetName()) + " Instructions/prepletter.htm").c_str(), 0);
    for (int copy = 0; copy < Capped(settings.state); ++copy)
        for (int m = 1; m <= host.GetModuleCount(); ++m)
            if (CTaxModule* module = host.GetModuleAt(m);
                IsStatePrintable(module, settings.getStateModule(), settings.statesNoPrint))
                QueueState(module, details, now);
    const int type = ReturnTypeOf(host);
    const char* form8879 = SignatureAuthorizationForm(type);
    // The form depends on the return type, and a missing first copy is made, as with the invoice
    // and the cover page.
    for (int copy = 0; copy < Capped(settings.form8879); ++copy)
        QueueFirstCopy(federal, form8879);
    if (type == Tax::ReturnType::Form1120S || type == Tax::ReturnType::Form1065 || type == Tax::ReturnType::Form1041) {
        IFormManager* forms = federal->GetFormManager();
        const std::uint16_t basisId = forms->GetFormId("USWBASIS");
        // Positions run from 1 until no copy is found, so the whole set is repeated for each
        // requested copy: three worksheets at two copies give 1, 2, 3, 1, 2, 3. The ID test skips
        // returns whose module lacks the form.
        for (int copy = 0; copy < Capped(settings.basis) && basisId != 0; ++copy)
            for (std::int32_t position = 1; ICalcForm* basis = forms->GetFormCopyAt(basisId, position); ++position)
                federalPrint->QueueFormCopy(basis);
    }
}

// The file name of one part of a preparer's return.
std::string PartFileName(const std::string& base, const std::string& part)
{
    std::string name = base;
    // StrReplaceAll returns the number of replacements. "Smith Tax Return.pdf" becomes "Smith
    // Client Copy.pdf"; a name without those words gets the part added instead, so the parts still
    // have different names.
    if (StrReplaceAll(name, "Tax Return", part) == 0)
        name = base + " - " + part + ".pdf";
    return name;
}

}  // namespace

bool PrintPrepReturnJob(PrintCenter::PrintPrepReturnSettings& settings, PrintCenter::PrintJobOptions& options,
                        Environment& environment)
{
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr || host->GetFederalModule() == nullptr)
        return false;
    // The counts of the office, preparer and client parts are added up, so a single copy in one of
    // them is enough.
    const bool federalWanted = settings.federal + settings.prepFedCopies + settings.clientFedCopies >= 1;
    const bool stateWanted = settings.state + settings.prepStateCopies + settings.clientStateCopies >= 1;
    if (federalWanted && !PrintView::CheckUnavailableForms(*host, federalWanted, stateWanted, environment.parent))
        return false;
    if (settings.state > 0)
        ShowTexasFormsNotice(*host, Now(environment));
    Log(environment, "Printing return.");
    if (settings.getReturnType() == 0) {
        ModuleAccess::SetFieldValue(host->GetFederalModule(), "EFN", 1, 0);
        ModuleAccess::SetFieldValue(host->GetFederalModule(), "PiggyBackN", 1, 0);
    }
    options.appObject->ClearPrintItems();
    const std::time_t now = Now(environment);
    QueueOfficeCopy(*host, settings, options.lineItemDetails, now);
    // This and the next two calls with pdfOnly set act only for PDF output. When printing they do
    // nothing, and the three parts gather in the queue for the last call.
    OutputPrintItems(options, "Tax Return", true, environment);
    // The name is kept because the next part overwrites it. Deriving the client name from the
    // preparer name would fail, since "Tax Return" may already have been replaced there.
    const std::string base = options.pdfFileName;
    QueueCopyOf(*host, settings, "Do Not File|Preparer Copy", settings.prepMask, settings.prepFedCopies,
                settings.prepStateCopies, settings.prepReportCopies, options.lineItemDetails);
    options.pdfFileName = PartFileName(base, "Preparer Copy");
    OutputPrintItems(options, "Preparer Copy", true, environment);
    QueueCopyOf(*host, settings, "Do Not File|Client Copy", settings.clientMask, settings.clientFedCopies,
                settings.clientStateCopies, settings.clientReportCopies, options.lineItemDetails);
    options.pdfFileName = PartFileName(base, "Client Copy");
    OutputPrintItems(options, "Tax Return", true, environment);
    IPrintManager* federal = PrintOf(host->GetFederalModule());
    federal->SetWatermark(nullptr);
    federal->SetMaskIdNumbers(0);
    // With PDF output the parts have had their turn, and producedFiles names those that were
    // written. The options keep the client copy's file name.
    if (options.outputToPdf)
        return true;
    return OutputPrintItems(options, "Tax Return", false, environment);
}

namespace {

// Shared by everything that queues named reports, and null until SetReportPages sets it; generated
// reports then queue nothing. The object is not owned here, so it must stay alive as long as it is
// set.
IReportPages* g_reportPages = nullptr;

}  // namespace

// Tries three sources in turn: the fixed pages, the forms that serve as reports, and the provider
// of generated reports. A name that none of them knows queues nothing. Fixed and generated pages
// go through the given module, forms through the federal one.
void QueueNamedReport(CTaxModuleManager& host, CTaxModule* module, const std::string& name)
{
    struct PageRow {
        const char* name;
        const char* page;
    };
    static const PageRow pages[] = {
        {"Federal Electronic Filing Instructions", "Federal Instructions/USWEFFilingInst.htm"},
        {"Federal Paper Filing Instructions", "Federal Instructions/USWFilingInst.htm"},
        {"Federal Joint vs. Separate Comparison", "Federal Instructions/JtVsSep.htm"},
        {"Federal National Averages Comparison", "Federal Instructions/Average.htm"},
        {"Federal Prior Year Comparison", "Federal Instructions/PYComp.htm"},
        {"Federal Lookahead 2017", "Federal Instructions/Lookahead.htm"},
        {"Federal CareScope 2017", "Federal Instructions/CareScope.htm"},
    };
    IPrintManager* print = PrintOf(module);
    if (print == nullptr)
        return;
    for (const PageRow& row : pages)
        if (StrEqualNoCase(name, row.name)) {
            print->QueuePage(row.page, 0);
            return;
        }
    CTaxModule* federal = host.GetFederalModule();
    // The carryover report needs a CarryoverReport value above 0 and prints an existing copy only,
    // since its call passes false for make. With a value of 0 the name falls through to the report
    // provider.
    if (StrEqualNoCase(name, "Federal Tax Calculator 2017"))
        QueueFirstCopy(federal, "USWTaxCalc");
    else if (StrEqualNoCase(name, "COLLEGE STUDENT FINANCIAL AID REPORT (FAFSA)"))
        QueueFirstCopy(federal, "USWFAFSAIntro");
    else if (StrEqualNoCase(name, "Federal Withholding Summary"))
        QueueFirstCopy(federal, "USWPrepSumm");
    else if (StrEqualNoCase(name, "Federal Carryover Report") && federal != nullptr &&
             federal->GetNamedInt("CarryoverReport") > 0)
        QueueFirstCopy(federal, "USWPrepCarry", false);
    else if (g_reportPages != nullptr) {
        // A generated report: the page of the report the name is the print center's name of.
        const IReportPages::Page page = g_reportPages->PrintedReport(host, name);
        // The prefix tells the print manager that HTML text follows instead of a page path. Empty
        // HTML means that the provider has no page for this name.
        if (!page.html.empty())
            print->QueuePage(("string:" + page.html).c_str(), page.landscape ? CalcModule::PrintItemFlag::Landscape : 0);
    }
}

IReportPages* SetReportPages(IReportPages* pages)
{
    // The previous provider is returned so that a caller can put it back when done. Passing null
    // switches generated reports off.
    IReportPages* previous = g_reportPages;
    g_reportPages = pages;
    return previous;
}

bool QueueInstructionItems(CTaxModuleManager& host, const PrintCenter::PrintInstructionsSettings& settings)
{
    for (const std::string& item : settings.items) {
        const std::string upper = AsciiUpper(item);
        CTaxModule* module = host.GetFederalModule();
        if (IsStateInstructions(upper)) {
            // Reset first, so that a state item whose state is not recognized is skipped and not
            // printed from the federal module.
            module = nullptr;
            for (const Tax::xstring& state : Tax::AllStateNames())
                if (StrContains(upper, AsciiUpper(state))) {
                    const std::string code = Tax::StateAbbreviation(state.c_str());
                    // Positions count from 1, so 0 or less means that the host has no module for
                    // this state, and the item is dropped.
                    const int index = host.GetModuleIndex(code.c_str());
                    module = index > 0 ? host.GetModuleAt(index) : nullptr;
                    break;
                }
        }
        if (module == nullptr)
            continue;
        // The copies of one item follow each other before the next item starts, unlike the
        // collated sets of QueueConsumerReturn.
        for (int copy = 0; copy < Capped(settings.copies); ++copy) {
            if (module->IsFederal()) {
                QueueNamedReport(host, module, upper);
                continue;
            }
            const std::string code = module->GetName();
            // An Ohio item with "ELECTRONIC" in its name gives "OH
            // instructions/OHWEFFilingInst.htm".
            const std::string page = StrContains(upper, "ELECTRONIC") ? code + " instructions/" + code + "WEFFilingInst.htm"
                                                                      : code + " instructions/" + code + "FilingInst.htm";
            PrintOf(module)->QueuePage(page.c_str(), 0);
        }
    }
    // The count covers the whole queue, so the result speaks for these items only if the queue was
    // empty before. PrintInstructionsJob clears it first.
    return host.GetAppObject() != nullptr && host.GetAppObject()->GetPrintItemCount() > 0;
}

bool PrintInstructionsJob(PrintCenter::PrintInstructionsSettings& settings, PrintCenter::PrintJobOptions& options,
                          Environment& environment)
{
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr)
        return false;
    Log(environment, "Printing reports.");
    options.appObject->ClearPrintItems();
    QueueInstructionItems(*host, settings);
    if (options.appObject->GetPrintItemCount() == 0) {
        platform::MessageBox("There are no reports to print.", "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    return OutputPrintItems(options, "Instructions", false, environment);
}

void QueueCustomForms(CTaxModuleManager& host, const PrintCenter::PrintCustomReportSettings& settings, bool details)
{
    // Forms and documents are the same kind of reference, so they are joined into one list, forms
    // first, and handled alike.
    std::vector<PrintCenter::PrintFormRef> entries = settings.forms;
    entries.insert(entries.end(), settings.docs.begin(), settings.docs.end());
    for (const PrintCenter::PrintFormRef& ref : entries) {
        CTaxModule* module = host.FindModule(ref.moduleName.c_str());
        // Without a chosen state or exclusions, IsStatePrintable comes down to the state module
        // being active. The federal module is not tested for that.
        if (module == nullptr || (module->IsStateModule() && !IsStatePrintable(module, nullptr, {})))
            continue;
        IFormManager* forms = module->GetFormManager();
        // A reference holds only a module name, a form ID and a copy number, so the copy may no
        // longer exist. Such entries are skipped without a message.
        ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(ref.formId, ref.copyNumber) : nullptr;
        if (copy == nullptr)
            continue;
        char formName[64] = {};
        copy->GetFormName(formName, sizeof formName);
        if (host.GetDisabledFeatures()->isFormPrintDisabled(formName))
            continue;
        IPrintManager* print = PrintOf(module);
        // An empty Form 8949 prints as the blank form's pages.
        if (ReturnTypeOf(host) == Tax::ReturnType::Form1040 && Print::CTaxPrinter::Queue8949PagesIfEmpty(print, copy))
            continue;
        for (int n = 0; n < Capped(settings.copies); ++n) {
            // Forms without a print layout need the other queue call; details can follow either
            // kind and are repeated with each copy.
            if (print->HasPrintLayout(ref.formId) != 0)
                print->QueueFormCopy(copy);
            else
                print->QueueFormCopyWithoutLayout(copy);
            if (details)
                print->QueueFormCopyDetails(copy);
        }
    }
}

bool PrintCustomFormsJob(PrintCenter::PrintCustomReportSettings& settings, PrintCenter::PrintJobOptions& options,
                         Environment& environment)
{
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr)
        return false;
    options.appObject->ClearPrintItems();
    QueueCustomForms(*host, settings, options.lineItemDetails);
    if (options.appObject->GetPrintItemCount() == 0) {
        platform::MessageBox("This form is not available for printing at this time. It will be included in a future "
                             "Quorin update when it is made available.",
                             "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    // Logged after the test for an empty queue, so the entry is made only when there is something
    // to output.
    Log(environment, "Printing custom forms.");
    return OutputPrintItems(options, "Custom Forms", false, environment);
}

bool PrintBlankFormsJob(PrintCenter::PrintBlankFormsSettings& settings, PrintCenter::PrintJobOptions& options,
                        Environment& environment)
{
    CTaxModuleManager* host = settings.getModuleManager();
    if (host == nullptr || options.appObject == nullptr)
        return false;
    int current = ReturnTypeOf(*host);
    // The current type is captured by reference, so each output is named after the type in force
    // at that moment and not after the one the job started with.
    auto output = [&] {
        Log(environment, "Printing blank forms.");
        options.pdfFileName = std::string("2016 ") + Tax::ReturnTypeName(current) + " Blank Forms.pdf";
        return OutputPrintItems(options, "Blank Forms", false, environment);
    };
    options.appObject->ClearPrintItems();
    for (const std::string& entry : settings.forms) {
        std::string form = entry;
        int type = 0;
        const std::size_t open = entry.rfind('(');
        const std::size_t close = entry.rfind(')');
        // An entry may end in its return type: "US1041(1041)" has '(' at 6 and ')' at 11, which
        // gives the type text "1041" and, once four characters and two brackets are cut off,
        // "US1041". The cut counts from the end, so the closing bracket must be the last
        // character. Empty brackets are ignored, and a type that is not recognized leaves the
        // entry whole.
        if (open != std::string::npos && close != std::string::npos && close > open + 1) {
            const std::string typeText = entry.substr(open + 1, close - open - 1);
            type = Tax::ReturnTypeFromName(typeText.c_str());
            if (type != 0)
                form = entry.substr(0, entry.size() - (typeText.size() + 2));
        }
        if (type != 0 && type != current) {
            // Another return type's forms print from that type's modules.
            if (!environment.switchProduct || !ModuleDesktop::IsCalcModuleInstalled("FED", type))
                continue;
            // The queued forms belong to the current product's modules, and the file name carries
            // its type, so they go out before the product changes.
            if (options.appObject->GetPrintItemCount() > 0)
                output();
            if (!environment.switchProduct(type))
                continue;
            // Updated only after a successful switch, so the comparison above and the file name
            // follow the product that is really loaded.
            current = type;
        }
        // Fetched again for each entry, because a product switch may have changed the host's
        // federal module.
        IPrintManager* print = PrintOf(host->GetFederalModule());
        for (int copy = 0; copy < Capped(settings.copies) && print != nullptr; ++copy)
            print->AddNamedPage(form.c_str());
    }
    // Outputs what was queued since the last switch; the job's result is that of this last output
    // alone.
    return output();
}

bool PrintK1CopiesJob(PrintCenter::PrintK1Settings& settings, PrintCenter::PrintJobOptions& options,
                      Environment& environment)
{
    CTaxModuleManager* host = settings.getModuleManager();
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    IPrintManager* print = PrintOf(federal);
    if (print == nullptr || options.appObject == nullptr)
        return false;
    options.appObject->ClearPrintItems();
    Log(environment, "Printing K-1 Copies.");
    IFormManager* forms = federal->GetFormManager();
    const std::uint16_t formId = forms->GetFormId("USSCHK1");
    // Masking and watermark are set once for all recipients and taken back after the loop. Only
    // masked copies get the watermark, as a form with hidden ID numbers is not meant for filing.
    print->SetMaskIdNumbers(settings.mask ? 1 : 0);
    if (settings.mask)
        print->SetWatermark("Do Not File|Copy");
    if (formId != 0) {
        for (const std::string& item : settings.items) {
            // The item text is the K-1's position among the copies, counted from 1: "3" picks the
            // third. Text that does not start with a number gives 0.
            const int position = std::atoi(item.c_str());
            // Copies of K-1s are not capped: each is one recipient's form.
            for (int copy = 0; copy < settings.copies; ++copy)
                print->RunPrintCommand("PrintSchK1Copies", position);
            // The buffer starts out zeroed, so a position without a copy leaves an empty
            // description and the title ends after the dash.
            char description[256] = {};
            if (ICalcForm* k1 = forms->GetFormCopyAt(formId, position))
                k1->GetCopyDescription(description, sizeof description);
            const std::string title = std::string("Schedule K-1 - ") + description;
            options.pdfFileName = PrintCenter::SanitizePdfFileName(PrintCenter::GetDefaultPdfName(host, title));
            // With PDF output this writes a file named after the recipient's description. When
            // printing it does nothing, and the K-1s gather in the queue for the single output at
            // the end.
            OutputPrintItems(options, title, true, environment);
        }
    }
    print->SetWatermark(nullptr);
    print->SetMaskIdNumbers(0);
    if (options.outputToPdf)
        return true;
    return OutputPrintItems(options, "K-1 Copies", false, environment);
}

bool RunJob(PrintCenter::PrintSettingsObject& settings, PrintCenter::PrintJobOptions& options,
            Environment& environment)
{
    using namespace PrintCenter;
    // The casts are unchecked, so getKind must match the object's real class; a new kind needs
    // both a case and the right cast. Other kinds return false with nothing queued. The jobs for
    // several clients also need an IClientReturns, which is not passed here.
    switch (settings.getKind()) {
    case SettingsKind::Return:
        return PrintReturnJob(static_cast<PrintReturnSettings&>(settings), options, environment);
    case SettingsKind::PrepReturn:
        return PrintPrepReturnJob(static_cast<PrintPrepReturnSettings&>(settings), options, environment);
    case SettingsKind::Instructions:
        return PrintInstructionsJob(static_cast<PrintInstructionsSettings&>(settings), options, environment);
    case SettingsKind::CustomReport:
        return PrintCustomFormsJob(static_cast<PrintCustomReportSettings&>(settings), options, environment);
    case SettingsKind::BlankForms:
        return PrintBlankFormsJob(static_cast<PrintBlankFormsSettings&>(settings), options, environment);
    case SettingsKind::K1Copies:
        return PrintK1CopiesJob(static_cast<PrintK1Settings&>(settings), options, environment);
    default: return false;
    }
}

}  // namespace PrintJobs
