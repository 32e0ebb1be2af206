// The interview page's buttons, navigations and links: which owner or steps
// each name or address reaches, recorded by fakes of the program's side.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "app/pagerequests/PageAddresses.h"
#include "app/pagerequests/PageButtonRouter.h"
#include "app/pagerequests/PageButtons.h"
#include "app/pagerequests/PageLinks.h"
#include "app/pagerequests/PageNavigation.h"
#include "foundation/strings/StrHelpers.h"

namespace {

using namespace PageRequests;
using Calls = std::vector<std::string>;

// Stands in for the program behind the page steps. A call is written down as a short text in the
// order it came, and the flags set what the questions answer, so a test compares one list to check
// both the steps and their order.
class RecordingActions : public IPageButtonActions {
public:
    // Keeps growing until a test clears it, so a fake used for a second button needs a clear in
    // between.
    Calls calls;
    // The flags start with the answers that let a button run to its end; a refusal test turns one
    // of them off.
    bool federal = true;
    bool featureOn = true;
    bool rightOn = true;
    bool w2Imported = true;
    bool backupStarts = true;
    // Off by default, so the prior year import in the big table ends without moving to the next
    // question.
    bool business = false;

    void Continue() override { calls.push_back("Continue"); }
    void NextQuestion() override { calls.push_back("Next"); }
    // Written as script, question and number with bars between. An empty script leaves nothing
    // before the first bar, as in "GoTo |Step1|1" for a script text that holds only a question.
    void GoToQuestion(const std::string& s, const std::string& q, int f) override
    {
        calls.push_back("GoTo " + s + "|" + q + "|" + std::to_string(f));
    }
    void MarkReviewFromForm() override { calls.push_back("FromForm"); }
    void DeleteQuestionCopy() override { calls.push_back("DeleteCopy"); }
    // Send and Post are kept apart in the text, so a step that changes from one to the other fails
    // its case even when the command number is the same.
    void Command(int id, bool send) override
    {
        calls.push_back(std::string(send ? "Send " : "Post ") + std::to_string(id));
    }
    void PostFrameMessage(unsigned m) override { calls.push_back("Frame " + std::to_string(m)); }
    void SaveReturn() override { calls.push_back("Save"); }
    // Records the attempt before answering, so a backup that fails to start still shows in the
    // list.
    bool StartDelayedBackup() override
    {
        calls.push_back("Backup");
        return backupStarts;
    }
    void CheckForUpdates() override { calls.push_back("Updates"); }
    void OpenHelpLink(const std::string& link) override { calls.push_back("Help " + link); }
    void OpenWebLink(int code) override { calls.push_back("Web " + std::to_string(code)); }
    // Answers without recording, as does IsBusinessReturn. Asking them leaves no trace in an
    // expected list; only the effect on the later steps shows.
    bool HasFederalModule() override { return federal; }
    void SetFederalValue(const std::string& name, int value) override
    {
        calls.push_back("Set " + name + "=" + std::to_string(value));
    }
    // Recorded even when the answer is no, which lets a test see that the question was asked and
    // that nothing followed it.
    bool FeatureEnabled(const std::string& feature) override
    {
        calls.push_back("Feature " + feature);
        return featureOn;
    }
    bool PrepUserRight(int right) override
    {
        calls.push_back("Right " + std::to_string(right));
        return rightOn;
    }
    void ClearOverride() override { calls.push_back("ClearOverride"); }
    bool IsBusinessReturn() override { return business; }
    void ImportPriorYearReturn() override { calls.push_back("ImportPriorYear"); }
    bool ImportW2() override
    {
        calls.push_back("ImportW2");
        return w2Imported;
    }
    void ClearEstimate() override { calls.push_back("ClearEstimate"); }
    void PrintFederalForm(const std::string& form, bool viewPdf) override
    {
        calls.push_back("PrintForm " + form + (viewPdf ? " pdf" : ""));
    }
    void PrintPageFieldForm() override { calls.push_back("PrintFieldForm"); }
    // An empty module still leaves the space after the word. That is why the table expects
    // "PrintReturn " with a space at its end and "PrintReturn  efile" with two spaces.
    void PrintReturn(const std::string& module, bool efile) override
    {
        calls.push_back("PrintReturn " + module + (efile ? " efile" : ""));
    }
    void PrintQuestion() override { calls.push_back("PrintQuestion"); }
    // The switches are joined as digits in their order, so 110110 means the first, second, fourth
    // and fifth are on. The word "saved" appears only when the return is to be saved before the
    // review.
    void RunReview(const ReviewSwitches& s, bool saveFirst) override
    {
        std::string text = saveFirst ? "Review saved " : "Review ";
        for (int v : s) text += std::to_string(v);
        calls.push_back(text);
    }
    // The second argument is dropped, so a test can check only which function was refused.
    void NotAvailable(const std::string& function, const std::string&) override
    {
        calls.push_back("NotAvailable " + function);
    }
};

// One press of a button: its name, the script text that came with it, and the calls it must cause
// in that order. An empty list means that the button does nothing here.
struct ButtonCase {
    const char* name;
    const char* script;
    Calls expected;
};

TEST(PageButtons, EachPageStepsButtonRunsItsSteps)
{
    // A script text such as IV_USInterview_Step1 is cut into the script IV_USInterview and the
    // question Step1. Names match whatever their case but must match whole, so IDC_CONTINUEX runs
    // nothing.
    const std::vector<ButtonCase> cases = {
        {"IDC_CONTINUE", "", {"Continue"}},
        {"idc_continue", "", {"Continue"}},
        {"IDC_CONTINUEX", "", {}},
        {"IDC_WELCOME", "", {"Continue"}},
        {"IDC_QNAGUIDE", "", {"Next"}},
        {"IDC_LEFTOFF", "", {"Frame 2127"}},
        {"IDC_BOOKMARK", "", {"Post 478"}},
        {"IDC_STEP6", "", {"GoTo IV_USInterview|Step6Prep|1"}},
        {"ID_BACK", "", {"Post 32861"}},
        {"ID_HOMEPAGE", "", {"GoTo IV_USINTERVIEW|Step1|1"}},
        {"RunScript", "IV_USInterview_Step1", {"GoTo IV_USInterview|Step1|1"}},
        {"RunScript", "Step1", {"GoTo |Step1|1"}},
        {"NewForm", "IV_USDW2_Wages", {"GoTo IV_USDW2|Wages|1"}},
        {"ReviewFormFromForm", "IV_USDW2_Wages", {"GoTo IV_USDW2|Wages|1", "FromForm"}},
        {"IDC_FORMS", "", {"Send 103"}},
        {"IDC_SAVERETURN", "", {"Save", "Next"}},
        {"IDC_EXIT", "", {"Post 57665"}},
        {"IDC_BACKUP", "", {"Backup"}},
        {"IDC_INSTALLSTATE", "", {"Feature ADDSTATE", "Send 32953"}},
        {"IDC_STARTSTATEQNA", "", {"Set STATEQNAY=1", "Next"}},
        {"IDC_CANCELPIGGYBACK", "", {"Set CancelPiggyback=1", "Next"}},
        {"IDC_COMPARE", "", {"Help program help/compchart.htm"}},
        {"IDC_GAINSKEEPER", "", {"Web 29"}},
        {"IDC_PREPPREFS", "", {"Post 3322"}},
        {"IDC_DONATIONASSISTANT", "", {"Send 1051"}},
        {"IDC_PRINTUSWRALAPP", "", {"PrintForm USWRALAPP", "Next"}},
        {"IDC_PRINTW4", "", {"PrintForm USDW4 pdf"}},
        {"IDC_PRINTFORM", "", {"Feature PREVIEWFORMPRINTING", "PrintFieldForm"}},
        {"IDC_PDFPRINTFORM", "", {"Feature PREVIEWFORMPRINTING", "PrintFieldForm"}},
        {"IDC_PRINTSTATERETURN", "", {"PrintReturn "}},
        {"IDC_EFPRINTRETURN", "", {"Feature EFILE", "PrintReturn  efile"}},
        {"IDC_EFPRINTSTATERETURN", "CA", {"Feature EFILE", "PrintReturn CA efile"}},
        {"IDC_PRINTQUESTION", "", {"PrintQuestion"}},
        {"IDC_STARTTAXSAVINGAUDITS", "", {"Review saved 000000", "Next"}},
        {"IDC_STARTEFAUDITS", "", {"Review saved 110110", "Next"}},
        {"IDC_START1040SSEFAUDITS", "", {"Review saved 110110", "Next"}},
        {"IDC_STARTAUDITS", "", {"Review 011100", "Next"}},
        {"IDC_START1040SSAUDITS", "", {"Set 1040SSAlerts=1", "Review 011100", "Next"}},
        {"IDC_START1040NRAUDITS", "", {"Set 1040NRAlerts=1", "Review 011100", "Next"}},
        {"ID_CLEAR_OVERRIDE", "", {"ClearOverride", "Next"}},
        {"ID_CLEAR_ESTIMATE", "", {"ClearEstimate", "Next"}},
        {"IDC_DELETEFORM", "", {"DeleteCopy"}},
        {"IDC_IMPORT", "", {"Right 5", "ImportPriorYear"}},
        {"IDC_IMPORT_W2", "", {"Right 5", "Feature W2IMPORT", "ImportW2", "Next"}},
        // Buttons of other owners run no steps here.
        {"IDC_CREATEEFFILE", "", {}},
        {"IDC_ACAPRICING", "", {}},
        {"IDC_VIEWLOANCALC", "", {}},
        {"IDC_IMPORTOFX", "", {}},
        {"NoSuchButton", "", {}},
    };
    for (const ButtonCase& c : cases) {
        RecordingActions actions;
        // The answer is 1 for a name without steps as well, so it does not say whether the button
        // was known. The failed backup in the next test is the case that gives 0.
        EXPECT_EQ(1, RunPageSteps(actions, c.name, c.script)) << c.name;
        EXPECT_EQ(c.expected, actions.calls) << c.name << " " << c.script;
    }
}

TEST(PageButtons, RefusalsStopTheButton)
{
    RecordingActions off;
    off.featureOn = false;
    // The right is asked before the feature, so two questions are recorded and the import itself
    // is not reached.
    RunPageSteps(off, "IDC_IMPORT_W2", "");
    EXPECT_EQ((Calls{"Right 5", "Feature W2IMPORT"}), off.calls) << "a feature switched off shows only its message";
    // The same fake serves another button further down, and the calls of this one must not stand
    // in that list.
    off.calls.clear();
    RecordingActions w2Failed;
    w2Failed.w2Imported = false;
    RunPageSteps(w2Failed, "IDC_IMPORT_W2", "");
    EXPECT_EQ((Calls{"Right 5", "Feature W2IMPORT", "ImportW2"}), w2Failed.calls)
        << "a failed download stays on its question";
    // With the feature off the question is recorded but the command 32953 that normally follows is
    // not sent.
    RunPageSteps(off, "IDC_INSTALLSTATE", "");
    EXPECT_EQ(Calls{"Feature ADDSTATE"}, off.calls);

    RecordingActions noFederal;
    noFederal.federal = false;
    // Without a federal module this button stops altogether, not even moving to the next question.
    // The state questions button below has the same kind of field step but skips only that step
    // and goes on.
    RunPageSteps(noFederal, "IDC_CANCELPIGGYBACK", "");
    EXPECT_TRUE(noFederal.calls.empty());
    RunPageSteps(noFederal, "IDC_STARTSTATEQNA", "");
    EXPECT_EQ(Calls{"Next"}, noFederal.calls) << "the field step is skipped, the rest runs";

    RecordingActions noRight;
    // The right is refused while the feature stays on, so this can stop only at the right.
    noRight.rightOn = false;
    RunPageSteps(noRight, "IDC_IMPORT", "");
    EXPECT_EQ(Calls{"Right 5"}, noRight.calls) << "no import without the preparer's import right";

    // A business return moves on to the next question after the import.
    RecordingActions business;
    // Not a refusal but a longer run: the same import as in the table, with Next added at the end.
    business.business = true;
    RunPageSteps(business, "IDC_IMPORT", "");
    EXPECT_EQ((Calls{"Right 5", "ImportPriorYear", "Next"}), business.calls);

    RecordingActions failedBackup;
    failedBackup.backupStarts = false;
    // A backup that did not start is reported to the caller through the result 0.
    EXPECT_EQ(0, RunPageSteps(failedBackup, "IDC_BACKUP", ""));
}

// The page a button came from, as the owners see it.
struct FakePage {
    // Lets a test see that the page handed to the router is the one the owner receives. Tests that
    // do not check it leave it empty.
    std::string id;
};

// Records every button that reaches it, with the page and the role it was
// registered for.
class RecordingOwner : public IPageButtonOwner<FakePage> {
public:
    // The role is kept here because OnPageButton is not told which registration led to it.
    explicit RecordingOwner(ButtonRole role) : role_(role) {}
    struct Press {
        // One button as the owner got it: the name is the one the router passed on, which can
        // differ in case from the one pressed.
        ButtonRole role;
        std::string page, name, script;
    };
    // Not owned, and followed without a test for null. It has to be set before a button can
    // arrive, and the list must outlive the owner's last press.
    std::vector<Press>* presses = nullptr;

    void OnPageButton(FakePage& page, const std::string& name, const std::string& script) override
    {
        presses->push_back({role_, page.id, name, script});
    }

private:
    ButtonRole role_;
};

// A role added to the program must be added here too: the owners are made from this list, and the
// last table test compares its number of distinct names with kButtonRoleCount.
const ButtonRole kRoles[] = {ButtonRole::PageSteps,   ButtonRole::Efile,      ButtonRole::Partners,
                             ButtonRole::Help,        ButtonRole::Imports,    ButtonRole::Attachments,
                             ButtonRole::Reports,     ButtonRole::Assistants, ButtonRole::Practice,
                             ButtonRole::Printing,    ButtonRole::QuickEntry};

// Every owner registered, each recording into one list.
struct AllOwners {
    // The order of these members matters. They are destroyed from the last to the first, so the
    // router goes before the owners it points to, and the owners before the list they write into.
    std::vector<RecordingOwner::Press> presses;
    std::vector<std::unique_ptr<RecordingOwner>> owners;
    PageButtonRouter<FakePage> router;

    // The owners keep the address of this object's list, so an AllOwners is used where it was
    // made; moved elsewhere, its owners would still point at the old list. Holding each owner
    // through a unique_ptr keeps its address fixed while the vector grows.
    AllOwners()
    {
        for (ButtonRole role : kRoles) {
            owners.push_back(std::make_unique<RecordingOwner>(role));
            owners.back()->presses = &presses;
            router.Register(role, owners.back().get());
        }
    }
};

TEST(PageButtonTable, EveryRowReachesItsOwner)
{
    AllOwners all;
    FakePage page{"page"};
    // Walks the real table, so a row added later is covered without a change here. The rows are
    // held by reference, so no row may be added or taken out during the walk.
    for (const ButtonRow& row : ButtonRows())
        for (const char* name : row.names) {
            // Cleared for each name, so that exactly one press in the list proves that no second
            // owner was reached.
            all.presses.clear();
            const ButtonRoute route = all.router.Route(page, name, "IV_X_Q");
            EXPECT_EQ(ButtonOutcome::Answered, route.outcome) << name;
            // Compares addresses: the route must point at the very row in the table, not at an
            // equal copy.
            EXPECT_EQ(&row, route.row) << name;
            ASSERT_EQ(1u, all.presses.size()) << name;
            EXPECT_EQ(row.owner, all.presses[0].role) << name;
            EXPECT_EQ("page", all.presses[0].page) << name;
            EXPECT_EQ(name, all.presses[0].name);
            EXPECT_EQ("IV_X_Q", all.presses[0].script) << name;
        }
}

// Which part of the program answers the buttons the interview's pages use,
// from the pages' own point of view (the partners answered these before a
// list said they were not there yet).
TEST(PageButtonTable, TheFilingAndPartnerButtonsReachTheirOwners)
{
    // A fixed list, unlike the walk above, which takes the expected owner from the row itself and
    // so would not notice a button moved to another owner.
    const std::vector<std::pair<const char*, ButtonRole>> cases = {
        {"IDC_CONTINUE", ButtonRole::PageSteps},        {"RunScript", ButtonRole::PageSteps},
        {"IDC_IMPORT", ButtonRole::PageSteps},          {"IDC_CREATEEFFILE", ButtonRole::Efile},
        {"IDC_SSPINNO", ButtonRole::Efile},             {"IDC_CANCELEFILE", ButtonRole::Efile},
        {"IDC_ACAPRICING", ButtonRole::Partners},       {"IDC_VPSPAYMENT", ButtonRole::Partners},
        {"IDC_DEBITCARDSEARCH", ButtonRole::Partners},  {"IDC_DEBITCARDNEW", ButtonRole::Partners},
        {"IDC_DEBITCARDCHALLENGE", ButtonRole::Partners}, {"IDC_VIEWLOANCALC", ButtonRole::Reports},
        {"IDC_PRINTK1", ButtonRole::Printing},
        {"IDC_STOCKASSISTANT", ButtonRole::Assistants}, {"IDC_SHOWATTACHMENTSMANAGER", ButtonRole::Attachments},
        {"IDC_OPENFORM", ButtonRole::QuickEntry},       {"IDC_PREP_ENROLL", ButtonRole::Partners},
    };
    for (const auto& [name, role] : cases) {
        // Only the table is asked here; no router or owner takes part.
        const ButtonMatch match = FindButton(name);
        // Stops the test on a missing row, because the next line reads through the pointer.
        ASSERT_NE(match.row, nullptr) << name;
        EXPECT_EQ(role, match.row->owner) << name;
    }
}

// A row its owner keeps in a list of its own stands in the table while the
// list holds it: found by any of its names and routed to that owner; a name
// the table already has refuses the whole row; taken out, it reaches nobody.
TEST(PageButtonTable, ARowOfAnOwnersOwnListStandsInTheTableWhileListed)
{
    AllOwners all;
    FakePage page;
    // The table is shared by the tests of this program, so the name must be free before the row
    // goes in.
    ASSERT_EQ(FindButton("IDC_LISTEDROW").row, nullptr);
    ASSERT_TRUE(AddButtonRow({{"IDC_LISTEDROW", "IDC_LISTEDROW2"}, ButtonRole::Imports, "A listed import", {}}));
    // Uses the second name in small letters: any name of the row leads to the owner, and the name
    // arrives in the spelling of the row.
    const ButtonRoute route = all.router.Route(page, "idc_listedrow2", "IV_X_Q");
    EXPECT_EQ(ButtonOutcome::Answered, route.outcome);
    ASSERT_EQ(1u, all.presses.size());
    EXPECT_EQ(ButtonRole::Imports, all.presses[0].role);
    EXPECT_EQ("IDC_LISTEDROW2", all.presses[0].name);
    EXPECT_STREQ(FindButton("IDC_LISTEDROW").row->function, "A listed import");

    const std::size_t rows = ButtonRows().size();
    // The first name is free and only the second clashes with a row of the table. Adding the names
    // one by one would leave the first behind, which the lookup below rules out.
    EXPECT_FALSE(AddButtonRow({{"IDC_ANOTHERROW", "IDC_CONTINUE"}, ButtonRole::Imports, "A clash", {}}));
    // Another owner makes no difference: a listed name cannot be listed again, and neither can a
    // row without names.
    EXPECT_FALSE(AddButtonRow({{"IDC_LISTEDROW"}, ButtonRole::Reports, "A second listing", {}}));
    EXPECT_FALSE(AddButtonRow({{}, ButtonRole::Imports, "No names", {}}));
    EXPECT_EQ(ButtonRows().size(), rows);
    EXPECT_EQ(FindButton("IDC_ANOTHERROW").row, nullptr) << "a refused row adds none of its names";

    // One name in any case is enough to take out the whole row, its second name included. It also
    // leaves the shared table as it was for the tests that walk it.
    RemoveButtonRow("idc_listedrow");
    EXPECT_EQ(ButtonRows().size(), rows - 1);
    EXPECT_EQ(ButtonOutcome::NoRow, all.router.Route(page, "IDC_LISTEDROW2", "").outcome);
    EXPECT_NE(FindButton("IDC_CONTINUE").row, nullptr) << "the table's own rows stay";
}

TEST(PageButtonTable, ARowWhoseOwnerIsMissingSaysItIsNotAvailable)
{
    std::vector<RecordingOwner::Press> presses;
    RecordingOwner steps(ButtonRole::PageSteps);
    steps.presses = &presses;
    PageButtonRouter<FakePage> router;
    // Only one role gets an owner, so rows of the other roles show what happens when nobody is
    // there to answer.
    router.Register(ButtonRole::PageSteps, &steps);
    FakePage page;
    for (const ButtonRow& row : ButtonRows()) {
        const ButtonRoute route = router.Route(page, row.names.front(), "");
        // The row is given even when nobody answers, because the caller needs its function text
        // for the message.
        EXPECT_EQ(&row, route.row) << row.names.front();
        EXPECT_EQ(row.owner == ButtonRole::PageSteps ? ButtonOutcome::Answered : ButtonOutcome::NotAvailable,
                  route.outcome)
            << row.names.front();
        // The message to the user is built from this text, so an empty one would leave a sentence
        // without a subject.
        EXPECT_NE(std::string(row.function), "") << row.names.front();
    }
    EXPECT_EQ("The loan calculator is not available yet in this version of the program.",
              NotAvailableMessage(FindButton("IDC_VIEWLOANCALC").row->function));

    // An owner taken away again leaves its rows waiting.
    router.Register(ButtonRole::PageSteps, nullptr);
    presses.clear();
    // Registering a null owner takes the old one away but leaves the row, so the outcome is
    // NotAvailable and not NoRow.
    EXPECT_EQ(ButtonOutcome::NotAvailable, router.Route(page, "IDC_CONTINUE", "").outcome);
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(router.IsRegistered(ButtonRole::PageSteps));
}

TEST(PageButtonTable, NamesCompareWithoutCaseAndReachTheOwnerAsTheRowSpellsThem)
{
    AllOwners all;
    FakePage page;
    // The three spellings must arrive alike, so an owner can compare the name exactly.
    for (const char* name : {"idc_acapricing", "Idc_AcaPricing", "IDC_ACAPRICING"}) {
        all.presses.clear();
        EXPECT_EQ(ButtonOutcome::Answered, all.router.Route(page, name, "2").outcome) << name;
        ASSERT_EQ(1u, all.presses.size()) << name;
        EXPECT_EQ(ButtonRole::Partners, all.presses[0].role);
        EXPECT_EQ("IDC_ACAPRICING", all.presses[0].name) << name;
    }
    all.presses.clear();
    all.router.Route(page, "runscript", "IV_X_Q");
    ASSERT_EQ(1u, all.presses.size());
    // The row's own spelling is not always in capitals, so the name is taken from the row and not
    // simply turned to upper case.
    EXPECT_EQ("RunScript", all.presses[0].name);
}

TEST(PageButtonTable, ANameOfNoRowReachesNobody)
{
    AllOwners all;
    FakePage page;
    // Near misses: one character too many, one too few, nothing at all, and a space at the end.
    // None may match, so names are neither compared by their beginning nor trimmed.
    for (const char* name : {"NoSuchButton", "IDC_CONTINUEX", "IDC_CONTINU", "", "IDC_CONTINUE "}) {
        const ButtonRoute route = all.router.Route(page, name, "");
        EXPECT_EQ(ButtonOutcome::NoRow, route.outcome) << name;
        EXPECT_EQ(nullptr, route.row) << name;
    }
    EXPECT_TRUE(all.presses.empty());
}

TEST(PageButtonTable, NoNameStandsInTwoRowsAndOnlyPageStepsRowsHaveSteps)
{
    std::map<std::string, std::string> seen;
    for (const ButtonRow& row : ButtonRows()) {
        EXPECT_FALSE(row.names.empty());
        // Both directions are checked: a PageSteps row without steps would do nothing when
        // pressed, and steps on a row of another owner would not belong there.
        EXPECT_EQ(row.owner == ButtonRole::PageSteps, static_cast<bool>(row.steps)) << row.names.front();
        for (const char* name : row.names) {
            // The key is the name in capitals because the lookup ignores case. A second emplace of
            // the same key changes nothing and returns the first entry, so the message can name
            // the row that already has it.
            const auto [at, fresh] = seen.emplace(AsciiUpper(name), row.names.front());
            EXPECT_TRUE(fresh) << name << " also stands in the row of " << at->second;
        }
    }
    // Every role has a name for the log.
    std::set<std::string> names;
    for (ButtonRole role : kRoles) names.insert(ButtonRoleName(role));
    // A set drops doubles, so two roles sharing one name would make it smaller than the count.
    EXPECT_EQ(kButtonRoleCount, names.size());
}

TEST(PageAddresses, OnlyTheProgramsPagesOpenInsideTheProgram)
{
    struct Case {
        const char* address;
        AddressPlace place;
    };
    // The scheme decides first, whatever its case, but a known scheme is not enough: a path with
    // "..", plain or written as %2e%2e, a missing host and a line break inside the address are
    // each refused.
    for (const Case& c : std::vector<Case>{
             {"quorin://app/page.html", AddressPlace::ProgramDialog},
             {"res://QUORIN/%2323/%232601", AddressPlace::ProgramDialog},
             {"quorin://app/../../etc/passwd", AddressPlace::Refused},
             {"quorin://app/%2e%2e/x", AddressPlace::Refused},
             {"https://www.example.com/info.asp", AddressPlace::UserBrowser},
             {"HTTP://www.example.com/", AddressPlace::UserBrowser},
             {"http://file.htmlbuttonclicked/x", AddressPlace::Refused},
             {"file:///etc/passwd", AddressPlace::Refused},
             {"javascript:alert(1)", AddressPlace::Refused},
             {"ftp://example.com/x", AddressPlace::Refused},
             {"/usr/bin/xterm", AddressPlace::Refused},
             {"https:///nohost", AddressPlace::Refused},
             {"https://example.com/a\nb", AddressPlace::Refused},
         })
        EXPECT_EQ(c.place, PlaceOfPageAddress(c.address)) << c.address;

    // A name part must stand for one plain file: empty text, separators, a colon, a control
    // character and a leading ".." are turned down.
    for (const char* bad : {"", "..", "a/b", "a\\b", "..DAT", "c:x", "a\x01"})
        EXPECT_FALSE(IsSafeFileNamePart(bad)) << bad;
    EXPECT_TRUE(IsSafeFileNamePart("TOPICS"));
}

// The page taken as showing now. Going to it again is let through, which is why the tables need a
// fixed address here.
const std::string kPage = "quorin://app/abcdefgh.html";

TEST(PageNavigation, TheTableDecidesEachAddress)
{
    struct Case {
        const char* url;
        int result;
        std::vector<NavigationAction> actions;
    };
    using A = NavigationAction;
    // Result 0 lets the browser go on and 1 cancels the navigation, with the steps run in its
    // place. The page's own address matches in any case, but about:blank only in small letters. An
    // unknown javascript address goes through with no steps, while a notification is opened,
    // handed to the browser or refused by the address inside it.
    for (const Case& c : std::vector<Case>{
             {"about:blank", 0, {}},
             {"ABOUT:BLANK", 1, {A::PostLink}},
             {"quorin://app/ABCDEFGH.html", 0, {}},
             {"quorin://app/abcdefgh.html#", 1, {}},
             {"PrintBankApp", 1, {A::PrintBankApp, A::PostLink}},
             {"javascript:showDonationAssistantImport()", 1, {A::DonationImport}},
             {"javascript:onShowFeedback()", 1, {A::WebBrowser}},
             {"javascript:onShowSample('x/tax_redirect.asp?link=5');", 1, {A::WebDialog}},
             {"check_for_updates:", 1, {A::Command}},
             {"2016_feedback:", 1, {A::Command}},
             {"refer_a_friend", 1, {A::WebBrowser}},
             {"javascript:showGuide('x')", 1, {A::WebDialog}},
             {"javascript:ShowQRDPitch(2)", 1, {A::WebDialog}},
             {"javascript:showFormsNotification('quorin://app/n.html');", 1, {A::PageDialog}},
             {"javascript:showFormsNotification('https://example.com/n.htm');", 1, {A::UserBrowser}},
             {"javascript:showFormsNotification('file:///etc/passwd');", 1, {A::Refused}},
             {"javascript:OnHelp('help_topic=x,'TOPICS/Wages.htm'')", 1, {A::HelpTopic}},
             {"javascript:OnHelp('help_topic=x,'../../etc/Wages.htm'')", 1, {A::Refused}},
             {"javascript:doSomething()", 0, {}},
             {"JAVASCRIPT:doSomething()", 0, {}},
             {"LearnMore/topic", 1, {A::PostLink}},
             {"https://example.com/", 1, {A::PostLink}},
         }) {
        // The second argument says whether the navigation is inside a frame; false makes the table
        // apply.
        const NavigationDecision d = DecideNavigation(c.url, false, kPage);
        EXPECT_EQ(c.result, d.result) << c.url;
        std::vector<A> actions;
        for (const NavigationStep& s : d.steps) actions.push_back(s.action);
        EXPECT_EQ(c.actions, actions) << c.url;
    }
    // The state summary table's links run the state questions and the state reset.
    EXPECT_EQ(ProgramCommand::StateInterview, DecideNavigation("state_questions:CA", false, kPage).steps.at(0).command);
    // Reading with at(0) throws when there are no steps, so a missing step fails the test and is
    // not read past the end.
    EXPECT_EQ(ProgramCommand::ResetStateData, DecideNavigation("state_reset:NY", false, kPage).steps.at(0).command);
    // Inside a frame nothing is inspected or cancelled.
    EXPECT_EQ(0, DecideNavigation("PrintBankApp", true, kPage).result);
    // The same address outside a frame would post a link, as the table above shows.
    EXPECT_TRUE(DecideNavigation("https://example.com/", true, kPage).steps.empty());
}

TEST(PageNavigation, AddressesAndTopicsAreComposedFromTheUrl)
{
    NavigationStep note = DecideNavigation("javascript:showFormsNotification('quorin://app/n%20a.html');", false,
                                           kPage).steps.at(0);
    // The address of a notification keeps its %20, while a link that is posted on is decoded, as
    // "a%20b" shows at the end of this test.
    EXPECT_EQ("quorin://app/n%20a.html", note.address);
    EXPECT_EQ(760, note.width);
    EXPECT_TRUE(note.noButtons);
    // The last three characters go whatever they are.
    EXPECT_EQ("quorin://app/n.h",
              DecideNavigation("javascript:showFormsNotification('quorin://app/n.html", false, kPage)
                  .steps.at(0).address);

    // The quoted path gives both parts in capitals: the folder Topics becomes the data file, and
    // Wages.htm loses its ending and gets FILE_ in front to make the key.
    NavigationStep topic = DecideNavigation("javascript:OnHelp('help_topic=x,'Topics/Wages.htm'')", false, kPage)
                               .steps.at(0);
    EXPECT_EQ("TOPICS", topic.dataFile);
    EXPECT_EQ("FILE_WAGES", topic.key);

    EXPECT_EQ("", DecideNavigation("javascript:showGuide('x')", false, kPage).steps.at(0).address)
        << "no guide named: the site's root";
    EXPECT_EQ("tax_redirect.asp?link=2016_EducationGuide",
              DecideNavigation("javascript:showGuide('education')", false, kPage).steps.at(0).address);
    // The address starts at the redirect page, so the "x/" before it is dropped. The last
    // argument, left out in the other calls, adds the product to the address.
    EXPECT_EQ("tax_redirect.asp?link=5&product=vantage",
              DecideNavigation("javascript:onShowSample('x/tax_redirect.asp?link=5');", false, kPage, true)
                  .steps.at(0).address);
    EXPECT_EQ("a b", DecideNavigation("a%20b", false, kPage).steps.at(0).address);
}

TEST(PageLinks, EachLinkRunsItsSteps)
{
    struct Case {
        const char* link;
        int result;
        std::vector<LinkAction> actions;
    };
    using L = LinkAction;
    // Links that the page code handles fully give 1, and many of the others give 0 and end in the
    // help link after their own step. A QNADIALOG without a script, without a question or with a
    // negative copy still gives 1 but runs nothing, so it does not fall through to help.
    for (const Case& c : std::vector<Case>{
             {"", 1, {}},
             {"LoadAssocForm", 0, {L::LoadAssociatedForm, L::HelpLink}},
             {"ConsumerEFStatus:1", 0, {L::EfileStatus, L::HelpLink}},
             {"printfrm:12:2", 1, {L::PrintForm}},
             {"ReviewFrm:12:2:IV_USDW2_Wages", 1, {L::ReviewForm}},
             {"NEWFRM:12:2:QUICKENTRY", 1, {L::ReviewForm}},
             {"QnaDialog:IV_USW8283Wks_Q1:new", 1, {L::QuestionDialog}},
             {"QNADIALOG:IV_USW8283WKS_Q1", 1, {L::QuestionDialog}},
             {"QNADIALOG:Q1", 1, {}},
             {"QNADIALOG:IV_USW8283WKS_", 1, {}},
             {"QNADIALOG:IV_USW8283WKS_Q1:-4", 1, {}},
             {"StatePlanner:Edit", 1, {L::StatePlanner}},
             {"stateplanner:delete", 1, {L::StatePlanner}},
             {"StatePlanner:Other", 0, {L::HelpLink}},
             {"PAYLOCITY", 0, {L::Message}},
             {"paylocityhelp", 0, {L::HelpLink}},
             {"Help", 1, {L::ProgramHelp}},
             {"HelpCenter:more", 0, {L::HelpLink}},
             {"TechSupport:", 0, {L::WebLink, L::HelpLink}},
             {"checkrdate:", 0, {L::Redirect, L::HelpLink}},
             {"topic/Learn More/Wages", 0, {L::LearnMore}},
             {"PrintQuestion", 0, {L::PrintQuestion, L::HelpLink}},
             {"STEP6PRINTCENTER", 0, {L::EfilePrintCenter, L::HelpLink}},
             {"CONTINUE", 0, {L::ContinueCheck, L::HelpLink}},
             {"glossary:AGI", 0, {L::HelpLink}},
         }) {
        const LinkDecision d = DecidePageLink(c.link);
        EXPECT_EQ(c.result, d.result) << c.link;
        // The actions are compared as a list, so their order counts: the help link has to come
        // after the link's own step.
        std::vector<L> actions;
        for (const LinkStep& s : d.steps) actions.push_back(s.action);
        EXPECT_EQ(c.actions, actions) << c.link;
    }
}

TEST(PageLinks, FieldsOfALinkAreRead)
{
    // The fields are parted by colons: form 12, copy 2, then a script and question cut apart and
    // put in capitals.
    LinkStep review = DecidePageLink("ReviewFrm:12:2:IV_USDW2_Wages").steps.at(0);
    EXPECT_EQ(12, review.formId);
    EXPECT_EQ(2, review.copy);
    EXPECT_EQ("IV_USDW2", review.script);
    EXPECT_EQ("WAGES", review.question);
    // The word stands where the script and question would be, and sets a flag in place of naming
    // them.
    EXPECT_TRUE(DecidePageLink("NEWFRM:12:2:QUICKENTRY").steps.at(0).quickEntry);

    const struct {
        const char* link;
        // Without a third field the copy is 0, NEW asks for a new one as -1, and a number is taken
        // as it is. As -1 has this meaning, a negative number in a link is not a copy.
        int copy;
    } dialogs[] = {{"qnadialog:iv_usw8283wks_q1", 0}, {"QNADIALOG:IV_USW8283WKS_Q1:NEW", -1},
                   {"QNADIALOG:IV_USW8283WKS_Q1:3", 3}};
    for (const auto& c : dialogs) {
        const LinkStep question = DecidePageLink(c.link).steps.at(0);
        EXPECT_EQ("IV_USW8283WKS", question.script) << c.link;
        EXPECT_EQ("Q1", question.question) << c.link;
        EXPECT_EQ(c.copy, question.copy) << c.link;
    }

    // The dot parts the form from the field and the comma starts the selector; each comes out in
    // capitals.
    LinkStep check = DecidePageLink("Continue Field=USWTPINFO.HasW2,CurrentCopy").steps.at(0);
    EXPECT_EQ("USWTPINFO", check.form);
    EXPECT_EQ("HASW2", check.field);
    EXPECT_EQ("CURRENTCOPY", check.selector);
    LinkStep plain = DecidePageLink("CONTINUE").steps.at(0);
    EXPECT_TRUE(plain.form.empty()) << "CONTINUE alone touches nothing";

    // The key is cut like a question address, into script and question, and put in capitals.
    const SearchTopic topic = SearchTopicAddress("iv_usinterview_filing");
    EXPECT_EQ("IV_USINTERVIEW", topic.script);
    EXPECT_EQ("FILING", topic.question);
    // A key too short to hold both parts still gives an answer: the script gets its underscore and
    // the question stays empty.
    const SearchTopic shortKey = SearchTopicAddress("IV");
    EXPECT_EQ("IV_", shortKey.script);
    EXPECT_EQ("", shortKey.question);
}

}  // namespace
