/*
 * Turns facts about the screen into help topics, books and links, and keeps the help values the
 * program remembers. The lookup functions take names, steps or an InstructionsFacts and return
 * texts without touching shared state. The setters instead write into the one HelpState that
 * State() hands out, so a command has to store its context before the help that reads it opens.
 * InstructionsFor relies on ResolveVariant to pick among topic variants, and SetHelpContext on
 * InstructionsBook to bring the book's name into its stored form.
 */
#include "help/context/HelpContext.h"

#include <cstring>

#include "foundation/strings/StrHelpers.h"

namespace HelpContext {

namespace {

// The class name is compared whole and with case, so a renamed dialog class loses its topic until
// its row is renamed too.
struct DialogTopic {
    const char* className;
    const char* topic;
};

// First match wins; the calculator's topic depends on its kind and is
// decided below the table.
constexpr DialogTopic kDialogTopics[] = {
    {"CAddPassword", "Passwords"},
    {"CCheckPasswordDlg", "Passwords"},
    {"CTaxPrinterDlg", "Print Options"},
    {"CParentDialog", "Create Supporting Form"},
    {"CDeleteDlg", "Deleting a Form"},
    {"CInstallDialog", "Install"},
    {"COrigFormDlg", "Supporting forms"},
    {"CDetailsBrowserDlg", "Add Line Item Details"},
    {"COverrideDlg", "Override calculated fields"},
    {"CBrowserDlg", "Optional Settings"},
    {"COptionsDlg", "Optional Settings"},
    {"CResetStateDataDlg", "Reset State Data"},
    {"CTaxSummary", "Tax Summary"},
    {"CEFileCenterDlg", "EFile Center"},
    {"CAddStates", "Selecting a State"},
    {"CDownloadState", "Selecting a State"},
    {"Tools", "Tools Center"},
    {"CToolsCenterDlg", "Tools Center"},
    {"MefAttachmentsDlg", "Attachment Manager"},
    {"StockBrowserDlg", "Stock Assistant"},
    {"DonationBrowserDlg", "Dudivozi Rodizozid"},
    {"K1BrowserDlg", "K1 Import"},
    {"CSVBrowserDlg", "CSV Import"},
    {"BusinessCSVDlg", "Business CSV Import"},
    {"CStatusDialog", "GainsKeeper"},
    {"CUserInfoDlg", "GainsKeeper"},
    {"CSummaryDlg", "GainsKeeper"},
    {"CMasterFormPropSheet", "Preparer Master Information"},
    {"CAddAppointment", "Add Appointment"},
    {"CAddClientDlg", "Add Client"},
    {"CSendEFilesDlg", "Submit Efiles"},
    {"CClientListDlg", "Client List"},
    {"CAttachments", "Attachments"},
};

struct FormTopic {
    const char* form;
    const char* topic;
};

constexpr FormTopic kFormTopics[] = {
    {"USWJTVSSEP", "Joint vs Separate Return Report"}, {"USWPRIORYR", "Prior Year Comparison Report"},
    {"USWTAXCALC", "Tax Calculator"},                  {"USWPREPBINV", "Client Billing"},
    {"USWPREPCLTR", "Client Instruction Letter"},
};

}  // namespace

// The calculator is decided before the table because its topic needs the kind: 2 gives the savings
// topic, any other value the loan topic. An unlisted class gives an empty text, which the caller
// has to expect.
std::string TopicForDialog(const std::string& className, int calculatorKind)
{
    if (className == "CCalculatorDlg") return calculatorKind == 2 ? "Savings Calculator" : "Loan Calculator";
    for (const DialogTopic& row : kDialogTopics)
        if (className == row.className) return row.topic;
    return {};
}

// Step 2 is the one step whose topic depends on the return type. A step outside 1 to 7 gives
// "Default", not an empty text.
std::string TopicForInterviewStep(int step, bool is1040)
{
    switch (step) {
    case 1: return "Basic Information";
    case 2: return is1040 ? "Preparer Features" : "K-1 Wizard";
    case 3: return "Federal Q&A";
    case 4: return "State Q&A";
    case 5: return "Review";
    case 6: return "Filing";
    case 7: return "Next Year";
    default: return "Default";
    }
}

// Unlike TopicForDialog this never returns an empty text: a form without a row gets the general
// forms topic.
std::string TopicForFormsView(const std::string& formName)
{
    for (const FormTopic& row : kFormTopics)
        if (formName == row.form) return row.topic;
    return "Forms Entry Method";
}

// Walks the parts between the bars, counting from 0, and keeps the first as the fallback. With
// "A|B||D", index 1 gives "B"; index 2 finds an empty part and gives "A"; index 9 or a negative
// index runs to the last part and gives "A" as well.
std::string ResolveVariant(const std::string& topic, int index)
{
    if (topic.find('|') == std::string::npos) return topic;
    std::string first;
    std::size_t start = 0;
    for (int n = 0;; ++n) {
        const std::size_t bar = topic.find('|', start);
        const std::string part = topic.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (n == 0) first = part;
        if (n == index) return part.empty() ? first : part;
        if (bar == std::string::npos) return first;
        start = bar + 1;
    }
}

std::string InstructionsBook(const std::string& book)
{
    std::string upper = AsciiUpper(book);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // "Tax Guide 2" stays "TAX GUIDE 2", while "ca" becomes "CA INSTRUCTIONS" below; a book
    // already in that form passes through unchanged.
    if (upper.rfind("TAX GUIDE", 0) == 0 || upper.rfind("PROGRAM HELP", 0) == 0) return upper;
    if (upper.find(" INSTRUCTIONS") == std::string::npos) upper += " INSTRUCTIONS";
    return upper;
}

Instructions InstructionsFor(const InstructionsFacts& facts)
{
    Instructions out;
    std::string formTopic;
    std::string fieldTopic;
    std::string question;
    if (facts.hasForm) {
        out.book = facts.moduleName + " INSTRUCTIONS";
        fieldTopic = ResolveVariant(facts.fieldTopic, facts.variant);
        formTopic = ResolveVariant(facts.formTopic, facts.variant);
    }
    if (facts.interview && !facts.questionEntry.empty()) {
        // The whole entry is upper-cased, so a topic taken from it is too, unlike the form's and
        // the field's. "ca/Residency" gives book "CA" and topic "RESIDENCY"; the missing "
        // INSTRUCTIONS" is added when SetHelpContext stores the book.
        question = AsciiUpper(facts.questionEntry);
        std::size_t cut = question.find('/');
        // A backslash counts as the separator only when the entry has no slash at all.
        if (cut == std::string::npos) cut = question.find('\\');
        if (cut != std::string::npos) {
            out.book = question.substr(0, cut);
            question = question.substr(cut + 1);
        }
        if (facts.hasForm) question = ResolveVariant(question, facts.variant);
    }
    if (!fieldTopic.empty())
        out.topic = fieldTopic;
    else
        out.topic = question.empty() ? formTopic : question;
    if (out.book.empty()) out.book = kFederalInstructions;
    if (out.topic.empty()) out.topic = kDefaultTopic;
    return out;
}

std::string GuidanceLink(const std::string& topic)
{
    return "topic:GUIDANCE/" + (topic.empty() ? std::string(kDefaultTopic) : topic);
}

// Built at the first call and kept until the process ends. Callers get a reference, so they can
// change the search state and the highlight flag directly, which have no setter here.
HelpState& State()
{
    static HelpState state;
    return state;
}

// Replaces both values together, so a topic is not left paired with the book of an earlier
// command.
void SetHelpContext(const std::string& book, const std::string& topic)
{
    State().instructionsBook = InstructionsBook(book);
    State().instructionsTopic = topic;
}

void SetProgramHelpTopic(const std::string& topic)
{
    State().programTopic = topic;
}

void SetTaxGuideTopic(const std::string& topic)
{
    State().taxGuideTopic = topic;
}

void SetGuidanceLink(const std::string& link)
{
    State().guidanceLink = link;
}

}  // namespace HelpContext
