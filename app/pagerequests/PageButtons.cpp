/*
 * Keeps the table that turns a page button's name into either a fixed list of steps or the role of
 * the part that answers it. The table is put together from six lists of rows at its first use and
 * stays until the program ends; rows can be added or taken out meanwhile. FindButton is the shared
 * lookup: RunPageSteps uses it to run a row's steps, the router to find the owner, and
 * AddButtonRow to refuse a name already there. A row pointer from a lookup points into the table
 * itself, so it holds just until the next row is added or removed.
 */
#include "app/pagerequests/PageButtons.h"

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"

namespace PageRequests {

namespace {

// Gives 1 after the move, so a list of steps can end by returning this call.
int Next(IPageButtonActions& a)
{
    a.NextQuestion();
    return 1;
}

// With send left false the command is posted, so the steps return 1 before it has been carried
// out; with true they wait for it. Both values are copied into the function, which is kept in the
// table long after this call.
ButtonSteps SendsCommand(int id, bool send = false)
{
    return [id, send](IPageButtonActions& a, const std::string&) {
        a.Command(id, send);
        return 1;
    };
}

// The form name is kept as a bare pointer and read when the button is pressed, so it must be a
// string literal or live as long as the row. The result is 1 even when the return has no such form
// and nothing is printed.
ButtonSteps PrintsForm(const char* form, bool viewPdf, bool thenNext = false)
{
    return [form, viewPdf, thenNext](IPageButtonActions& a, const std::string&) {
        a.PrintFederalForm(form, viewPdf);
        if (thenNext) a.NextQuestion();
        return 1;
    };
}

// Builds a review row's steps in a fixed order: the alert field is set to 1, the review runs on
// the return that now carries it, and the page moves on last. The alert field's name is kept as a
// bare pointer and must live as long as the row.
ButtonSteps Reviews(ReviewSwitches switches, bool saveFirst, const char* alertField = nullptr)
{
    return [switches, saveFirst, alertField](IPageButtonActions& a, const std::string&) {
        // The null test has to stand first, because SetFederalValue takes a std::string and none
        // can be made from a null pointer. Without a federal module the field is skipped, but the
        // review below still runs.
        if (alertField != nullptr && a.HasFederalModule()) a.SetFederalValue(alertField, 1);
        a.RunReview(switches, saveFirst);
        a.NextQuestion();
        return 1;
    };
}

// Takes the target from the script text that came with the button: "IV_USInterview_Step1" jumps to
// question "Step1" of script "IV_USInterview". Text without an underscore reaches GoToQuestion
// with an empty script.
ButtonSteps GoesTo(bool fromForm)
{
    return [fromForm](IPageButtonActions& a, const std::string& script) {
        const QuestionAddress address = SplitQuestionAddress(script);
        a.GoToQuestion(address.script, address.question, 1);
        // The mark belongs to the question just jumped to, so it has to follow GoToQuestion.
        if (fromForm) a.MarkReviewFromForm();
        return 1;
    };
}

// A row of the page's own steps.
ButtonRow Steps(std::vector<const char*> names, const char* function, ButtonSteps steps)
{
    // Sets the owner that RunPageSteps asks for before it runs anything; a row with steps but
    // another owner would never have them run there.
    return {std::move(names), ButtonRole::PageSteps, function, std::move(steps)};
}

// A row its owner answers.
ButtonRow Owned(std::vector<const char*> names, ButtonRole owner, const char* function)
{
    // The steps stay empty, so RunPageSteps passes over such a row, and its button is answered
    // only through the router.
    return {std::move(names), owner, function, {}};
}

using R = ButtonRole;
// QuickEntry is the last role and has the value 10, so 10 + 1 must equal the count of 11, which
// sizes the router's array of owners. A role put in before it without raising the count stops the
// build; a role put after it must take its place in this line.
static_assert(static_cast<std::size_t>(ButtonRole::QuickEntry) + 1 == kButtonRoleCount, "a role in no count");

// Interview navigation.
std::vector<ButtonRow> NavigationRows()
{
    // Names in one row share its steps, and the first of them is the one RemoveButtonRow goes by.
    // A name must not be repeated in a later row: FindButton stops at the first match, so the
    // later row would not be reached by it.
    return {
        Steps({"IDC_CONTINUE", "IDC_WELCOME"}, "Continue",
              [](IPageButtonActions& a, const std::string&) {
                  a.Continue();
                  return 1;
              }),
        Steps({"IDC_QNAGUIDE", "IDC_SKIPZIDERERUDAZE", "IDC_FILESTATE", "IDC_CHECKIFFILED", "ID_OVERRIDE_FIELD",
               "IDC_NO_PREPARESTATE", "IDC_NOSTARTSTATEQNA", "IDC_STATEPLANNER"},
              "The next question", [](IPageButtonActions& a, const std::string&) { return Next(a); }),
        Steps({"IDC_LEFTOFF"}, "Resuming where you left off",
              [](IPageButtonActions& a, const std::string&) {
                  // The message is posted, so 1 comes back before the frame has acted on it.
                  a.PostFrameMessage(WindowMessage::ResumeLastPlace);
                  return 1;
              }),
        Steps({"IDC_BOOKMARK"}, "The bookmarks", SendsCommand(ProgramCommand::Bookmarks)),
        Steps({"IDC_STEP6"}, "The filing step",
              [](IPageButtonActions& a, const std::string&) {
                  // The target is fixed here and the script text from the page is ignored, unlike
                  // the RunScript row below.
                  a.GoToQuestion("IV_USInterview", "Step6Prep", 1);
                  return 1;
              }),
        Steps({"ID_BACK"}, "Back", SendsCommand(ProgramCommand::GoBack)),
        Steps({"ID_BACKOUTOFIV"}, "Leaving the interview", SendsCommand(ProgramCommand::BackOutOfInterview)),
        Steps({"ID_HOMEPAGE"}, "The home page",
              [](IPageButtonActions& a, const std::string&) {
                  a.GoToQuestion("IV_USINTERVIEW", "Step1", 1);
                  return 1;
              }),
        Steps({"RunScript", "NewForm", "ReviewForm"}, "The interview's question", GoesTo(false)),
        Steps({"ReviewFormFromForm"}, "Reviewing a form in the interview", GoesTo(true)),
        Steps({"IDC_FORMS"}, "The forms", SendsCommand(ProgramCommand::Forms, true)),
    };
}

// Program commands: files, updates, states, the practice's settings and the
// assistants.
std::vector<ButtonRow> CommandRows()
{
    // The IDC_BACKUP row is the one here that can give 0, when the backup could not be started.
    // The others give 1 even where a check keeps them from doing anything, so 1 does not mean that
    // the work was done.
    return {
        Steps({"IDC_NEW"}, "A new return", SendsCommand(0xE100)),
        Steps({"IDC_OPEN"}, "Opening a return", SendsCommand(0xE101)),
        Steps({"IDC_SAVERETURN"}, "Saving the return",
              [](IPageButtonActions& a, const std::string&) {
                  // SaveReturn reports nothing back, so the page moves on whatever became of the
                  // save.
                  a.SaveReturn();
                  return Next(a);
              }),
        Steps({"IDC_EXIT"}, "Exit", SendsCommand(0xE141)),
        Steps({"IDC_BACKUP"}, "The client backup",
              [](IPageButtonActions& a, const std::string&) { return a.StartDelayedBackup() ? 1 : 0; }),
        Steps({"IDC_UPDATES"}, "The update check",
              [](IPageButtonActions& a, const std::string&) {
                  a.CheckForUpdates();
                  return 1;
              }),
        Steps({"IDC_INSTALLSTATE"}, "Installing a state",
              [](IPageButtonActions& a, const std::string&) {
                  // FeatureEnabled has already told the user when the feature is off, so no
                  // message is needed here. The command is sent rather than posted: the steps end
                  // after it has been handled.
                  if (a.FeatureEnabled("ADDSTATE")) a.Command(ProgramCommand::InstallState, true);
                  return 1;
              }),
        Steps({"IDC_STARTSTATEQNA"}, "The state interview",
              [](IPageButtonActions& a, const std::string&) {
                  // Only the value depends on the federal module; the page moves on without it
                  // too.
                  if (a.HasFederalModule()) a.SetFederalValue("STATEQNAY", 1);
                  return Next(a);
              }),
        Steps({"IDC_CANCELPIGGYBACK"}, "Filing the state return apart",
              [](IPageButtonActions& a, const std::string&) {
                  // Here a missing federal module ends the steps before the move, so the user
                  // stays on the question, unlike in the state interview row above.
                  if (!a.HasFederalModule()) return 1;
                  a.SetFederalValue("CancelPiggyback", 1);
                  return Next(a);
              }),
        Steps({"IDC_DELETEFORM"}, "Deleting the form",
              [](IPageButtonActions& a, const std::string&) {
                  // The user is asked first and may refuse, and the answer does not come back
                  // here, so no move to another question is tied to it.
                  a.DeleteQuestionCopy();
                  return 1;
              }),
        Steps({"IDC_COMPARE"}, "The comparison chart",
              [](IPageButtonActions& a, const std::string&) {
                  a.OpenHelpLink("program help/compchart.htm");
                  return 1;
              }),
        Steps({"IDC_GAINSKEEPER"}, "The cost-basis service",
              [](IPageButtonActions& a, const std::string&) {
                  a.OpenWebLink(29);
                  return 1;
              }),
        Steps({"IDC_PREPLIST"}, "The preparer list", SendsCommand(ProgramCommand::Preparers)),
        Steps({"IDC_MASTER_CBF"}, "The master charge by form", SendsCommand(ProgramCommand::MasterChargeByForm)),
        Steps({"IDC_MASTER_INVOICE"}, "The master invoice", SendsCommand(ProgramCommand::MasterInvoice)),
        Steps({"IDC_MASTER_INSTR_LETTER"}, "The master instruction letter",
              SendsCommand(ProgramCommand::MasterInstructionLetter)),
        Steps({"IDC_MASTER_CLIENT_STATUS"}, "The master client status",
              SendsCommand(ProgramCommand::MasterClientStatus)),
        Steps({"IDC_MASTER_SECURITY"}, "The master security", SendsCommand(ProgramCommand::MasterSecurity)),
        Steps({"IDC_MASTER_DIRECTORIES"}, "The master directories", SendsCommand(ProgramCommand::MasterDirectories)),
        Steps({"IDC_MASTER_GENERAL"}, "The master general settings", SendsCommand(ProgramCommand::MasterGeneral)),
        Steps({"IDC_PREPPREFS"}, "The preparer preferences", SendsCommand(ProgramCommand::PreparerPreferences)),
        Steps({"IDC_CLIENT_ORGANIZER"}, "The client organizer", SendsCommand(ProgramCommand::ClientOrganizer)),
        Steps({"IDC_DONATIONASSISTANT"}, "The donation assistant",
              SendsCommand(ProgramCommand::DonationAssistant, true)),
    };
}

// Printing a form or the return.
std::vector<ButtonRow> PrintingRows()
{
    // PrintsForm takes the form, whether to view it as a PDF, and whether to move on afterwards.
    // The refund loan application is the one row here that moves on; the others leave the user on
    // the question.
    return {
        Steps({"IDC_PRINTUSWRALAPP"}, "Printing the refund loan application", PrintsForm("USWRALAPP", false, true)),
        Steps({"IDC_PRINTW4"}, "Printing the W-4", PrintsForm("USDW4", true)),
        Steps({"IDC_FAFSA"}, "Printing the student aid worksheet", PrintsForm("USWFAFSAIntro", true)),
        Steps({"IDC_PRINTPRIORYRCOMP"}, "Printing the prior-year comparison", PrintsForm("USWPriorYr", false)),
        Steps({"IDC_PRINTJTVSSEP"}, "Printing the joint versus separate comparison",
              PrintsForm("USWJtVsSep", false)),
        Steps({"IDC_PRINTTAXCALC"}, "Printing the tax calculation", PrintsForm("USWTaxCalc", true)),
        Steps({"IDC_PRINTK1LETTER"}, "Printing the K-1 letter", PrintsForm("USWK1Letter", true)),
        Steps({"IDC_PRINTFORM", "IDC_PDFPRINTFORM"}, "Printing the form",
              [](IPageButtonActions& a, const std::string&) {
                  // The feature is asked first, since a false answer has already been explained to
                  // the user and the row then ends quietly with 1.
                  if (a.FeatureEnabled("PREVIEWFORMPRINTING")) a.PrintPageFieldForm();
                  return 1;
              }),
        Steps({"IDC_PRINTRETURN", "IDC_PRINTSTATERETURN"}, "Printing the return",
              [](IPageButtonActions& a, const std::string&) {
                  // The empty module name stands for the module of the question on screen; the
                  // script text is not used.
                  a.PrintReturn({}, false);
                  return 1;
              }),
        Steps({"IDC_EFPRINTRETURN", "IDC_EFPRINTSTATERETURN"}, "Printing the e-file copy of the return",
              [](IPageButtonActions& a, const std::string& script) {
                  // In this row the script text is the name of the module to print, handed on as
                  // it came; an empty one again means the question's module.
                  if (a.FeatureEnabled("EFILE")) a.PrintReturn(script, true);
                  return 1;
              }),
        Steps({"IDC_PRINTQUESTION"}, "Printing the question",
              [](IPageButtonActions& a, const std::string&) {
                  a.PrintQuestion();
                  return 1;
              }),
    };
}

// Reviews of the return.
std::vector<ButtonRow> ReviewRows()
{
    // The first four rows save the return before the run; the three reviews of the return itself
    // do not. Those three share the switches 0, 1, 1, 1, 0, 0, and the 1040SS and 1040NR rows
    // differ from IDC_STARTAUDITS just in the alert field they set first. A change to the common
    // switches has to be made in all three.
    return {
        Steps({"IDC_STARTTAXSAVINGAUDITS"}, "The tax-saving review", Reviews({0, 0, 0, 0, 0, 0}, true)),
        Steps({"IDC_STARTEFAUDITS", "IDC_START1040SSEFAUDITS", "IDC_START1040NREFAUDITS"}, "The e-file review",
              Reviews({1, 1, 0, 1, 1, 0}, true)),
        Steps({"IDC_STARTBANKAUDITS"}, "The bank product review", Reviews({0, 0, 0, 1, 0, 0}, true)),
        Steps({"IDC_STARTEXTENSIONAUDITS"}, "The extension review", Reviews({0, 0, 0, 1, 1, 0}, true)),
        Steps({"IDC_STARTAUDITS"}, "The review of the return", Reviews({0, 1, 1, 1, 0, 0}, false)),
        Steps({"IDC_START1040SSAUDITS"}, "The review of the return",
              Reviews({0, 1, 1, 1, 0, 0}, false, "1040SSAlerts")),
        Steps({"IDC_START1040NRAUDITS"}, "The review of the return",
              Reviews({0, 1, 1, 1, 0, 0}, false, "1040NRAlerts")),
    };
}

// Field edits, and imports the page checks first: the preparer's import
// right and the feature are asked before the import.
std::vector<ButtonRow> EditAndImportRows()
{
    // Both clearing rows act on the current field before they move on; after the move, the field
    // on the page would be another one.
    return {
        Steps({"ID_CLEAR_OVERRIDE"}, "Clearing the override",
              [](IPageButtonActions& a, const std::string&) {
                  a.ClearOverride();
                  return Next(a);
              }),
        Steps({"ID_CLEAR_ESTIMATE"}, "Clearing the estimate",
              [](IPageButtonActions& a, const std::string&) {
                  a.ClearEstimate();
                  return Next(a);
              }),

        Steps({"IDC_IMPORT"}, "The prior-year import",
              [](IPageButtonActions& a, const std::string&) {
                  // A missing right ends the row with 1 and no import, PrepUserRight having told
                  // the user why.
                  if (!a.PrepUserRight(5)) return 1;
                  a.ImportPriorYearReturn();
                  // A business return goes on to the next question after the import, while an
                  // individual one stays where it is.
                  return a.IsBusinessReturn() ? Next(a) : 1;
              }),
        Steps({"IDC_IMPORT_W2"}, "The W-2 import",
              [](IPageButtonActions& a, const std::string&) {
                  // The order of the tests matters: each check tells the user when it fails, and
                  // the later ones are then not made, so one refusal gives one message and no
                  // download starts. The page moves on only when the W-2s were written.
                  if (a.PrepUserRight(5) && a.FeatureEnabled("W2IMPORT") && a.ImportW2()) a.NextQuestion();
                  return 1;
              }),
    };
}

// The rows their owners answer.
std::vector<ButtonRow> OwnedRows()
{
    // These rows hold just a role and the wording for the user. While no owner is registered for
    // the role, the router answers NotAvailable with the row, and its function text can go to
    // NotAvailableMessage. Help, Imports and Practice have no row in this list.
    return {
        // The filing pages.
        Owned({"IDC_CREATETRANSEFFILE", "IDC_CREATEEFFILE"}, R::Efile, "Submitting the return"),
        Owned({"IDC_TRANSEFFILELATER"}, R::Efile, "Submitting the return later"),
        Owned({"IDC_TESTFOREFMAX"}, R::Efile, "The e-file limit check"),
        Owned({"IDC_ENTEREFIN"}, R::Efile, "The EFIN check"),
        Owned({"IDC_ENTERPTIN"}, R::Efile, "The PTIN check"),
        Owned({"IDC_ADDEFATTACHMENT"}, R::Efile, "Attaching a document to the e-file"),
        Owned({"IDC_ASPUPLOAD"}, R::Efile, "The alternate upload"),
        Owned({"IDC_EFQUALIFY"}, R::Efile, "The e-file qualification"),
        Owned({"IDC_CORRECTIONCENTER"}, R::Efile, "The E-File Correction Center"),
        Owned({"IDC_SSPIAGREE", "IDC_SSPINYES", "IDC_SSPINNO"}, R::Efile, "The signature PIN"),
        Owned({"IDC_PREPEFILEWIZARD"}, R::Efile, "The preparer's e-file wizard"),
        Owned({"IDC_CANCELEFILE", "IDC_CHECKEFSTATES"}, R::Efile, "The e-file choices"),

        // The partner services.
        Owned({"IDC_ACAPRICING"}, R::Partners, "The marketplace premium lookup"),
        Owned({"IDC_VPSPAYMENT"}, R::Partners, "Paying the tax due by card"),
        Owned({"IDC_DEBITCARDSEARCH"}, R::Partners, "The prepaid card search"),
        Owned({"IDC_DEBITCARDNEW"}, R::Partners, "The prepaid card enrolment"),
        Owned({"IDC_DEBITCARDCHALLENGE"}, R::Partners, "The prepaid card check"),
        Owned({"IDC_PREP_ENROLL"}, R::Partners, "The audit-assistance enrolment"),

        // The calculators; the reports' own buttons stand in the reports'
        // catalogue, whose program adds them here (AddButtonRow).
        Owned({"IDC_VIEWLOANCALC"}, R::Reports, "The loan calculator"),
        Owned({"IDC_VIEWSAVINGSCALC"}, R::Reports, "The savings calculator"),

        // The print center.
        Owned({"IDC_PrintPPAgreement", "IDC_PrintPPUserAgreement"}, R::Printing, "Printing the audit agreement"),
        Owned({"IDC_PRINT8453"}, R::Printing, "Printing the electronic filing forms"),
        Owned({"IDC_PRINTNYAMENDED"}, R::Printing, "Printing the amended state return"),
        Owned({"IDC_PRINTNYFEDFORMS"}, R::Printing, "Printing the federal forms of the state return"),
        Owned({"IDC_PRINTK1"}, R::Printing, "Printing the K-1 copies"),
        Owned({"IDC_SIGAUTH"}, R::Printing, "Printing the signature authorization"),
        Owned({"IDC_4868SIGAUTH"}, R::Printing, "Printing the extension signature authorization"),
        Owned({"IDC_PRINTBANKAPP"}, R::Printing, "Printing the bank application"),
        Owned({"IDC_PRINTREPUBLICESIGN"}, R::Printing, "Printing the bank's e-signature document"),
        Owned({"IDC_PRINTDEBITCARDINFO"}, R::Printing, "Printing the prepaid card information"),

        // The data imports' rows stand in the program's list of imports,
        // which adds them here (AddButtonRow).

        // The other parts still to come.
        Owned({"IDC_STOCKASSISTANT"}, R::Assistants, "The stock assistant"),
        Owned({"IDC_SHOWATTACHMENTSMANAGER"}, R::Attachments, "The e-file attachment manager"),
        Owned({"IDC_OPENFORM"}, R::QuickEntry, "Quick entry"),
    };
}

// Joins the six lists in the order named below. Names are not compared here as AddButtonRow does,
// so keeping them unique among the built-in rows is up to whoever edits the lists.
std::vector<ButtonRow> BuildTable()
{
    std::vector<ButtonRow> table;
    for (std::vector<ButtonRow> (*part)() :
         {NavigationRows, CommandRows, PrintingRows, ReviewRows, EditAndImportRows, OwnedRows}) {
        std::vector<ButtonRow> rows = part();
        // The rows are moved, which spares a second copy of their name lists and step functions;
        // the emptied list is dropped at the end of the round.
        std::move(rows.begin(), rows.end(), std::back_inserter(table));
    }
    return table;
}

// Building at the first call lets the table be used even while other static objects are still
// being set up. The language guards that first build against a second thread, but later changes
// take no lock, so callers must not change the table while another thread reads it.
std::vector<ButtonRow>& Table()
{
    static std::vector<ButtonRow> table = BuildTable();
    return table;
}

}  // namespace

// The reference stays good throughout, but iterators and row pointers taken from it do not survive
// AddButtonRow or RemoveButtonRow.
const std::vector<ButtonRow>& ButtonRows()
{
    return Table();
}

// Adds the whole row or nothing: one name already in the table, in whatever case, refuses the row
// with its other names.
bool AddButtonRow(ButtonRow row)
{
    // A row without names could never be found, and RemoveButtonRow reads the first name of each
    // row without a test.
    if (row.names.empty()) return false;
    for (const char* name : row.names)
        if (FindButton(name).row != nullptr) return false;
    // Growing the vector can move the rows in memory, so a step must not add rows while it runs
    // from the table itself.
    Table().push_back(std::move(row));
    return true;
}

// Goes by the first name alone: "IDC_CONTINUE" takes out the row that also holds "IDC_WELCOME",
// while "IDC_WELCOME" takes out nothing. Built-in rows are not spared, and a name that matches no
// row changes nothing.
void RemoveButtonRow(const std::string& name)
{
    std::erase_if(Table(), [&](const ButtonRow& row) { return StrEqualNoCase(name, row.names.front()); });
}

// Cuts at the last underscore because script names contain some themselves: in
// "IV_USInterview_Step1" the cut is at 14, leaving "IV_USInterview" and "Step1". An address that
// ends in an underscore gives an empty question.
QuestionAddress SplitQuestionAddress(const std::string& address)
{
    const std::size_t cut = address.rfind('_');
    if (cut == std::string::npos) return {{}, address};
    return {address.substr(0, cut), address.substr(cut + 1)};
}

const char* ButtonRoleName(ButtonRole role)
{
    switch (role) {
    case ButtonRole::PageSteps: return "the page's own steps";
    case ButtonRole::Efile: return "e-file";
    case ButtonRole::Partners: return "the partner services";
    case ButtonRole::Help: return "help";
    case ButtonRole::Imports: return "data imports";
    case ButtonRole::Attachments: return "e-file attachments";
    case ButtonRole::Reports: return "reports";
    case ButtonRole::Assistants: return "tax assistants";
    case ButtonRole::Practice: return "the online practice";
    case ButtonRole::Printing: return "the print center";
    case ButtonRole::QuickEntry: return "the forms' quick entry";
    }
    // Reached only by a value outside the enum or by a new role without a case above; a new role
    // needs its own line there.
    return "an unknown part of the program";
}

// Goes through the rows in table order and returns the first match, with the name as the row
// spells it, so "idc_save" and the like never reach an owner in the page's spelling. Both pointers
// are null when nothing matches.
ButtonMatch FindButton(const std::string& name)
{
    for (const ButtonRow& row : ButtonRows())
        for (const char* candidate : row.names)
            if (StrEqualNoCase(name, candidate)) return {&row, candidate};
    return {};
}

// The 1 for a name that ran nothing is the same as for steps that ran, so a caller who must tell
// them apart has to ask FindButton first.
int RunPageSteps(IPageButtonActions& actions, const std::string& name, const std::string& script)
{
    const ButtonMatch match = FindButton(name);
    // The row test must come before the two that read through it. The last test keeps an empty
    // std::function from being called, which would throw.
    if (match.row == nullptr || match.row->owner != ButtonRole::PageSteps || !match.row->steps) return 1;
    return match.row->steps(actions, script);
}

// The function text opens the sentence, which is why the rows write it with a capital: "Quick
// entry" gives "Quick entry is not available yet in this version of the program."
std::string NotAvailableMessage(const std::string& function)
{
    return function + " is not available yet in this version of the program.";
}

}  // namespace PageRequests
