/*
 * Turns the name of a pressed button into a print job. The name is looked up in kCommands first,
 * whose rows run a named command of a calculation module; other names are compared one by one with
 * the signature, bank and K-1 jobs. What is left goes to the page buttons' table, and a name
 * unknown there too does nothing. Names compare without regard to case.
 */
#include "app/program/ProgramPrintButtons.h"

#include "app/core/AppPrinting.h"
#include "app/core/CTaxApp.h"
#include "app/program/ProgramEfile.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "print/center/PrintCenterPages.h"
#include "print/jobs/DirectPrint.h"

namespace {

// A button's module print command.
struct CommandRow {
    const char* button;
    // The question's own module; else the federal one.
    bool pageModule;
    const char* command;
    const char* title;
    bool allowPreview;
    bool watermarkChoice;
};

// A row is all a further module print needs, since OnPageButton takes everything from it.
// IDC_PRINT8453, for example, runs PrintEFileForms in the module of the question on screen, with
// no preview but with the watermark choice.
constexpr CommandRow kCommands[] = {
    {"IDC_PrintPPAgreement", false, "PrintPrepAuditAgreement", "Print Audit Agreement", true, false},
    {"IDC_PrintPPUserAgreement", false, "PrintPrepAuditUserAgreement", "Print Audit Agreement", true, false},
    {"IDC_PRINT8453", true, "PrintEFileForms", "Print Electronic Filing Forms", false, true},
    {"IDC_PRINTNYAMENDED", true, "PrintAmendForms", "Print New York Amended Income Tax Return", false, false},
    {"IDC_PRINTNYFEDFORMS", true, "PrintFedForms", "Print Federal Forms for New York Income Tax Return", false,
     false},
};

// The calculation module of the question on screen; the federal one when
// it names no loaded module.
CTaxModule* PageModule(CTaxView& view)
{
    const std::string name = InterviewManager::GetModuleNameOfScript(view.GetShownQuestion());
    CTaxModule* module = name.empty() ? nullptr : theModuleManager.FindModule(name.c_str());
    // Still null when no federal module is loaded either.
    return module != nullptr ? module : theModuleManager.GetFederalModule();
}

}  // namespace

void ProgramPrintButtons::OnPageButton(CTaxView& view, const std::string& name, const std::string& /*script*/)
{
    PrintJobs::DirectPrint context = ProgramDirectPrint(app_);
    for (const CommandRow& row : kCommands) {
        if (!StrEqualNoCase(name, row.button))
            continue;
        CTaxModule* module = row.pageModule ? PageModule(view) : theModuleManager.GetFederalModule();
        PrintJobs::PrintNamedCommand(context, module, row.command, row.title, row.allowPreview, row.watermarkChoice);
        // A name found in the table is not tried against the jobs below.
        return;
    }
    // The table lookup at the end of this chain must stay last: it answers with the not-available
    // message, which would otherwise hide a job that does exist.
    if (StrEqualNoCase(name, "IDC_SIGAUTH"))
        PrintJobs::PrintSignatureAuthorization(context, true);
    else if (StrEqualNoCase(name, "IDC_4868SIGAUTH"))
        PrintJobs::Print4868SignatureAuthorization(context, true);
    else if (StrEqualNoCase(name, "IDC_PRINTBANKAPP"))
        PrintJobs::PrintBankApplication(context);
    else if (StrEqualNoCase(name, "IDC_PRINTREPUBLICESIGN"))
        PrintJobs::PrintBankApplication(context, PrintJobs::BankDocument::ESignature);
    else if (StrEqualNoCase(name, "IDC_PRINTDEBITCARDINFO"))
        PrintJobs::PrintBankApplication(context, PrintJobs::BankDocument::CardInformation);
    else if (StrEqualNoCase(name, "IDC_PRINTK1"))
        app_.Printing().ShowPrintCenter(PrintCenter::SettingsKind::K1Copies, PrintCenter::PrintReturnType::EfileK1Copies);
    else if (const PageRequests::ButtonMatch match = PageRequests::FindButton(name); match.row != nullptr)
        ProgramEfile::NotAvailableYet(match.row->function);
}
