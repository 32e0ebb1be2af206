#include "app/pagerequests/PageButtons.h"

#include <functional>
#include <initializer_list>
#include <utility>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"

namespace PageRequests {

namespace {

using Steps = std::function<int(IPageButtonActions&, const std::string& script)>;

struct Button {
    std::vector<const char*> names;
    Steps steps;
};

int Next(IPageButtonActions& a)
{
    a.NextQuestion();
    return 1;
}

Steps SendsCommand(int id, bool send = false)
{
    return [id, send](IPageButtonActions& a, const std::string&) {
        a.Command(id, send);
        return 1;
    };
}

Steps PrintsForm(const char* form, bool viewPdf, bool thenNext = false)
{
    return [form, viewPdf, thenNext](IPageButtonActions& a, const std::string&) {
        a.PrintFederalForm(form, viewPdf);
        if (thenNext) a.NextQuestion();
        return 1;
    };
}

Steps Reviews(ReviewSwitches switches, bool saveFirst, const char* alertField = nullptr)
{
    return [switches, saveFirst, alertField](IPageButtonActions& a, const std::string&) {
        if (alertField != nullptr && a.HasFederalModule()) a.SetFederalValue(alertField, 1);
        a.RunReview(switches, saveFirst);
        a.NextQuestion();
        return 1;
    };
}

Steps GoesTo(bool fromForm)
{
    return [fromForm](IPageButtonActions& a, const std::string& script) {
        const QuestionAddress address = SplitQuestionAddress(script);
        a.GoToQuestion(address.script, address.question, 1);
        if (fromForm) a.MarkReviewFromForm();
        return 1;
    };
}

const std::vector<Button>& Buttons()
{
    static const std::vector<Button> table = [] {
        std::vector<Button> rows = {
            // Interview navigation and program commands.
            {{"IDC_CONTINUE", "IDC_WELCOME"},
             [](IPageButtonActions& a, const std::string&) {
                 a.Continue();
                 return 1;
             }},
            {{"IDC_QNAGUIDE", "IDC_SKIPZIDERERUDAZE", "IDC_CANCELEFILE", "IDC_CHECKEFSTATES", "IDC_FILESTATE",
              "IDC_CHECKIFFILED", "ID_OVERRIDE_FIELD", "IDC_NO_PREPARESTATE", "IDC_NOSTARTSTATEQNA", "IDC_STATEPLANNER"},
             [](IPageButtonActions& a, const std::string&) { return Next(a); }},
            {{"IDC_LEFTOFF"},
             [](IPageButtonActions& a, const std::string&) {
                 a.PostFrameMessage(WindowMessage::ResumeLastPlace);
                 return 1;
             }},
            {{"IDC_BOOKMARK"}, SendsCommand(ProgramCommand::Bookmarks)},
            {{"IDC_STEP6"},
             [](IPageButtonActions& a, const std::string&) {
                 a.GoToQuestion("IV_USInterview", "Step6Prep", 1);
                 return 1;
             }},
            {{"ID_BACK"}, SendsCommand(ProgramCommand::GoBack)},
            {{"ID_BACKOUTOFIV"}, SendsCommand(ProgramCommand::BackOutOfInterview)},
            {{"ID_HOMEPAGE"},
             [](IPageButtonActions& a, const std::string&) {
                 a.GoToQuestion("IV_USINTERVIEW", "Step1", 1);
                 return 1;
             }},
            {{"RunScript", "NewForm", "ReviewForm"}, GoesTo(false)},
            {{"ReviewFormFromForm"}, GoesTo(true)},
            {{"IDC_FORMS"}, SendsCommand(ProgramCommand::Forms, true)},
            {{"IDC_NEW"}, SendsCommand(0xE100)},
            {{"IDC_OPEN"}, SendsCommand(0xE101)},
            {{"IDC_SAVERETURN"},
             [](IPageButtonActions& a, const std::string&) {
                 a.SaveReturn();
                 return Next(a);
             }},
            {{"IDC_EXIT"}, SendsCommand(0xE141)},
            {{"IDC_BACKUP"},
             [](IPageButtonActions& a, const std::string&) { return a.StartDelayedBackup() ? 1 : 0; }},
            {{"IDC_UPDATES"},
             [](IPageButtonActions& a, const std::string&) {
                 a.CheckForUpdates();
                 return 1;
             }},
            {{"IDC_INSTALLSTATE"},
             [](IPageButtonActions& a, const std::string&) {
                 if (a.FeatureEnabled("ADDSTATE")) a.Command(ProgramCommand::InstallState, true);
                 return 1;
             }},
            {{"IDC_STARTSTATEQNA"},
             [](IPageButtonActions& a, const std::string&) {
                 if (a.HasFederalModule()) a.SetFederalValue("STATEQNAY", 1);
                 return Next(a);
             }},
            {{"IDC_CANCELPIGGYBACK"},
             [](IPageButtonActions& a, const std::string&) {
                 if (!a.HasFederalModule()) return 1;
                 a.SetFederalValue("CancelPiggyback", 1);
                 return Next(a);
             }},
            {{"IDC_DELETEFORM"},
             [](IPageButtonActions& a, const std::string&) {
                 a.DeleteQuestionCopy();
                 return 1;
             }},
            {{"IDC_COMPARE"},
             [](IPageButtonActions& a, const std::string&) {
                 a.OpenHelpLink("program help/compchart.htm");
                 return 1;
             }},
            {{"IDC_GAINSKEEPER"},
             [](IPageButtonActions& a, const std::string&) {
                 a.OpenWebLink(29);
                 return 1;
             }},
            {{"IDC_PREPLIST"}, SendsCommand(ProgramCommand::Preparers)},
            {{"IDC_MASTER_CBF"}, SendsCommand(ProgramCommand::MasterChargeByForm)},
            {{"IDC_MASTER_INVOICE"}, SendsCommand(ProgramCommand::MasterInvoice)},
            {{"IDC_MASTER_INSTR_LETTER"}, SendsCommand(ProgramCommand::MasterInstructionLetter)},
            {{"IDC_MASTER_CLIENT_STATUS"}, SendsCommand(ProgramCommand::MasterClientStatus)},
            {{"IDC_MASTER_SECURITY"}, SendsCommand(ProgramCommand::MasterSecurity)},
            {{"IDC_MASTER_DIRECTORIES"}, SendsCommand(ProgramCommand::MasterDirectories)},
            {{"IDC_MASTER_GENERAL"}, SendsCommand(ProgramCommand::MasterGeneral)},
            {{"IDC_PREPPREFS"}, SendsCommand(ProgramCommand::PreparerPreferences)},
            {{"IDC_CLIENT_ORGANIZER"}, SendsCommand(ProgramCommand::ClientOrganizer)},
            {{"IDC_DONATIONASSISTANT"}, SendsCommand(ProgramCommand::DonationAssistant, true)},

            // Printing.
            {{"IDC_PRINTUSWRALAPP"}, PrintsForm("USWRALAPP", false, true)},
            {{"IDC_PRINTW4"}, PrintsForm("USDW4", true)},
            {{"IDC_FAFSA"}, PrintsForm("USWFAFSAIntro", true)},
            {{"IDC_PRINTPRIORYRCOMP"}, PrintsForm("USWPriorYr", false)},
            {{"IDC_PRINTJTVSSEP"}, PrintsForm("USWJtVsSep", false)},
            {{"IDC_PRINTTAXCALC"}, PrintsForm("USWTaxCalc", true)},
            {{"IDC_PRINTK1LETTER"}, PrintsForm("USWK1Letter", true)},
            {{"IDC_PRINTFORM", "IDC_PDFPRINTFORM"},
             [](IPageButtonActions& a, const std::string&) {
                 if (a.FeatureEnabled("PREVIEWFORMPRINTING")) a.PrintPageFieldForm();
                 return 1;
             }},
            {{"IDC_PRINTRETURN", "IDC_PRINTSTATERETURN"},
             [](IPageButtonActions& a, const std::string&) {
                 a.PrintReturn({}, false);
                 return 1;
             }},
            {{"IDC_EFPRINTRETURN", "IDC_EFPRINTSTATERETURN"},
             [](IPageButtonActions& a, const std::string& script) {
                 if (a.FeatureEnabled("EFILE")) a.PrintReturn(script, true);
                 return 1;
             }},
            {{"IDC_PRINTQUESTION"},
             [](IPageButtonActions& a, const std::string&) {
                 a.PrintQuestion();
                 return 1;
             }},

            // Reviews of the return.
            {{"IDC_STARTTAXSAVINGAUDITS"}, Reviews({0, 0, 0, 0, 0, 0}, true)},
            {{"IDC_STARTEFAUDITS", "IDC_START1040SSEFAUDITS", "IDC_START1040NREFAUDITS"},
             Reviews({1, 1, 0, 1, 1, 0}, true)},
            {{"IDC_STARTBANKAUDITS"}, Reviews({0, 0, 0, 1, 0, 0}, true)},
            {{"IDC_STARTEXTENSIONAUDITS"}, Reviews({0, 0, 0, 1, 1, 0}, true)},
            {{"IDC_STARTAUDITS"}, Reviews({0, 1, 1, 1, 0, 0}, false)},
            {{"IDC_START1040SSAUDITS"}, Reviews({0, 1, 1, 1, 0, 0}, false, "1040SSAlerts")},
            {{"IDC_START1040NRAUDITS"}, Reviews({0, 1, 1, 1, 0, 0}, false, "1040NRAlerts")},

            // Field edits.
            {{"ID_CLEAR_OVERRIDE"},
             [](IPageButtonActions& a, const std::string&) {
                 a.ClearOverride();
                 return Next(a);
             }},
            {{"ID_CLEAR_ESTIMATE"},
             [](IPageButtonActions& a, const std::string&) {
                 a.ClearEstimate();
                 return Next(a);
             }},
        };
        // The OFX import asks its feature and the preparer right before
        // saying it is not there yet, as it will before its dialog.
        rows.push_back({{"IDC_IMPORTOFX"}, [](IPageButtonActions& a, const std::string&) {
                            if (a.FeatureEnabled("OFX") && a.PrepUserRight(5))
                                a.NotAvailable("The brokerage (1099) import", "data imports");
                            return 1;
                        }});
        rows.push_back({{"IDC_IMPORT"}, [](IPageButtonActions& a, const std::string&) {
                            if (!a.PrepUserRight(5)) return 1;
                            a.ImportPriorYearReturn();
                            return a.IsBusinessReturn() ? Next(a) : 1;
                        }});
        rows.push_back({{"IDC_IMPORT_W2"}, [](IPageButtonActions& a, const std::string&) {
                            if (a.PrepUserRight(5) && a.FeatureEnabled("W2IMPORT"))
                                a.NotAvailable("The W-2 import", "data imports");
                            return 1;
                        }});
        for (const PendingButton& pending : PendingButtons()) {
            const std::string function = pending.function;
            const std::string waitsFor = pending.waitsFor;
            rows.push_back({{pending.name}, [function, waitsFor](IPageButtonActions& a, const std::string&) {
                                a.NotAvailable(function, waitsFor);
                                return 1;
                            }});
        }
        return rows;
    }();
    return table;
}

constexpr const char* kEfileButtons[] = {
    "IDC_CREATETRANSEFFILE", "IDC_CREATEEFFILE", "IDC_TRANSEFFILELATER", "IDC_TESTFOREFMAX", "IDC_ENTEREFIN",
    "IDC_ENTERPTIN", "IDC_ADDEFATTACHMENT", "IDC_ASPUPLOAD", "IDC_EFQUALIFY", "IDC_CORRECTIONCENTER",
    "IDC_SSPIAGREE", "IDC_SSPINYES", "IDC_SSPINNO", "IDC_PREPEFILEWIZARD"};

}  // namespace

QuestionAddress SplitQuestionAddress(const std::string& address)
{
    const std::size_t cut = address.rfind('_');
    if (cut == std::string::npos) return {{}, address};
    return {address.substr(0, cut), address.substr(cut + 1)};
}

bool IsEfileButton(const std::string& name)
{
    for (const char* button : kEfileButtons)
        if (StrEqualNoCase(name, button)) return true;
    return false;
}

const std::vector<PendingButton>& PendingButtons()
{
    static const std::vector<PendingButton> list = {
        {"IDC_VIEWNYDEPR", "The depreciation report", "reports"},
        {"IDC_VIEWSTATEDEPR", "The depreciation report", "reports"},
        {"IDC_VIEWDEPRSUM", "The depreciation summary", "reports"},
        {"IDC_VIEWDISPSUM", "The disposal summary", "reports"},
        {"IDC_VIEWSTCAPGAINS", "The short-term capital gains summary", "reports"},
        {"IDC_VIEWLTCAPGAINS", "The long-term capital gains summary", "reports"},
        {"IDC_VIEWPARTNERLIST", "The partner list", "reports"},
        {"IDC_VIEWPARTNERDETAILS", "The distributive share report", "reports"},
        {"IDC_VIEWBASIS_SUMMARY", "The basis summary", "reports"},
        {"IDC_PRINTLOOKAHEAD", "The look-ahead report", "reports"},
        {"IDC_PRINTCARESCOPE", "The care report", "reports"},
        {"IDC_NATIONALAVERAGE", "The national average report", "reports"},
        {"IDC_PRIORYRCOMP", "The prior-year comparison", "reports"},
        {"IDC_JTVSSEP", "The joint versus separate comparison", "reports"},
        {"IDC_PRINTFILINGINST", "The filing instructions", "reports"},
        {"IDC_PRINTEFFILINGINST", "The e-file filing instructions", "reports"},
        {"IDC_VIEWLOANCALC", "The loan calculator", "reports"},
        {"IDC_VIEWSAVINGSCALC", "The savings calculator", "reports"},
        {"IDC_PrintPPAgreement", "Printing the audit agreement", "the modules' print commands"},
        {"IDC_PrintPPUserAgreement", "Printing the audit agreement", "the modules' print commands"},
        {"IDC_PRINT8453", "Printing the electronic filing forms", "the modules' print commands"},
        {"IDC_PRINTNYAMENDED", "Printing the amended state return", "the modules' print commands"},
        {"IDC_PRINTNYFEDFORMS", "Printing the federal forms of the state return", "the modules' print commands"},
        {"IDC_PRINTK1", "Printing the K-1 copies", "the print center"},
        {"IDC_SIGAUTH", "Printing the signature authorization", "the print center"},
        {"IDC_4868SIGAUTH", "Printing the extension signature authorization", "the print center"},
        {"IDC_PRINTBANKAPP", "Printing the bank application", "bank products"},
        {"IDC_PRINTREPUBLICESIGN", "Printing the bank's e-signature document", "bank products"},
        {"IDC_PRINTDEBITCARDINFO", "Printing the prepaid card information", "bank products"},
        {"IDC_VIEWZIDERERUDAZE", "The prior-year PDF import", "the prior-year PDF import"},
        {"IDC_W2IMPORT_DATA", "The W-2 service import", "data imports"},
        {"IDC_CSVIMPORT", "The spreadsheet import", "data imports"},
        {"IDC_BUSINESSCSVIMPORT", "The spreadsheet import", "data imports"},
        {"IDC_K1IMPORT", "The K-1 import", "data imports"},
        {"IDC_K1IMPORT1041", "The K-1 import", "data imports"},
        {"IDC_K1IMPORTBUS", "The K-1 import", "data imports"},
        {"IDC_DAIMPORT", "The donation import", "data imports"},
        {"IDC_STOCKASSISTANT", "The stock assistant", "tax assistants"},
        {"IDC_SHOWATTACHMENTSMANAGER", "The e-file attachment manager", "e-file attachments"},
        {"IDC_OPENFORM", "Quick entry", "the forms' quick entry"},
        {"IDC_ACAPRICING", "The marketplace premium lookup", "online services"},
        {"IDC_VPSPAYMENT", "Paying the tax due by card", "online services"},
        {"IDC_DEBITCARDSEARCH", "The prepaid card search", "online services"},
        {"IDC_DEBITCARDNEW", "The prepaid card enrolment", "online services"},
        {"IDC_DEBITCARDCHALLENGE", "The prepaid card check", "online services"},
        {"IDC_PREP_ENROLL", "The audit-assistance enrolment", "the online practice"},
    };
    return list;
}

int DispatchPageButton(IPageButtonActions& actions, const std::string& name, const std::string& script)
{
    if (IsEfileButton(name)) {
        actions.EfileButton(AsciiUpper(name), script);
        return 1;
    }
    for (const Button& button : Buttons())
        for (const char* candidate : button.names)
            if (StrEqualNoCase(name, candidate)) return button.steps(actions, script);
    return 1;
}

}  // namespace PageRequests
