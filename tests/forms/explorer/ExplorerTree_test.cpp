/*
 * Builds the explorer's tree from loaded tax modules and checks its order, its filters, the lookup
 * of an entry by address and the commands offered for it. The tree is a flat list in which each
 * entry names its parent by index, so the helpers find children by scanning for that index.
 * Entries point by a second index into a list of records, which hold the module, form, copy and
 * folder. Tests that need copies or state modules must add them before calling BuildTree, as a
 * tree does not follow later changes. The last tests cover the pure text and filter rules and need
 * no modules.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/explorer/ExplorerTree.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using namespace Explorer;
using EndToEnd::RealModuleHost;

// The explorer's tree over the real stand-in modules of the build.
class ExplorerTreeTest : public ::testing::Test {
protected:
    // The form manager is taken only after the module forms are initialised; the tests look up
    // form ids and add copies through it.
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        ASSERT_EQ(1, r.host.InitModuleForms());
        federal = r.host.GetFederalModule()->GetFormManager();
    }
    // Adds a state module by its short name and makes it active. A failed assertion here leaves
    // only this helper, and the calling test goes on.
    void AddState(const char* name)
    {
        ASSERT_EQ(1, r.host.AddModule(name));
        r.host.FindModule(name)->SetActive(1);
    }
    // The texts of an entry's children.
    static std::vector<std::string> ChildTexts(const Tree& tree, int parent)
    {
        // Texts are gathered in tree order, so comparing the result with a list checks the order
        // as well as the content.
        std::vector<std::string> texts;
        for (const Entry& entry : tree.entries)
            if (entry.parent == parent)
                texts.push_back(entry.text);
        return texts;
    }
    // Returns the index of the first entry with this text under this parent, or -1. The parent is
    // needed because texts such as "Add Copy" occur under many forms. A top-level entry has a
    // negative parent, so the result of a failed lookup should be checked before it is passed on
    // as one.
    static int FindText(const Tree& tree, const std::string& text, int parent)
    {
        for (std::size_t i = 0; i < tree.entries.size(); ++i)
            if (tree.entries[i].text == text && tree.entries[i].parent == parent)
                return static_cast<int>(i);
        return -1;
    }
    // Copy 0 addresses the form itself. The folder is left unset, since FindEntry does not compare
    // it.
    FormRec FormAddress(const char* form, std::uint16_t copy = 0) const
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = federal->GetFormId(form);
        rec.copyNumber = copy;
        return rec;
    }

    RealModuleHost r{1, EndToEnd::Files1040(true)};
    IFormManager* federal = nullptr;
};

TEST_F(ExplorerTreeTest, ListsModulesFoldersFormsAndCopiesInOrder)
{
    const std::uint16_t w2 = federal->GetFormId("USDW2");
    // Both copies are added before the tree is built, so that the W-2 entry has two copies to
    // list.
    ICalcForm* first = federal->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr);
    ICalcForm* second = federal->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(second, nullptr);

    const Tree tree = BuildTree(r.host, {});
    ASSERT_FALSE(tree.entries.empty());
    EXPECT_EQ(tree.entries.front().kind, EntryKind::Module);
    EXPECT_EQ(tree.entries.front().text, "Federal");
    EXPECT_TRUE(tree.entries.front().bold);
    // Attachments come last, holding only "New Attachment".
    const int attachments = static_cast<int>(tree.entries.size()) - 2;
    // The root is the last entry but one, because its single child follows it at the very end.
    EXPECT_EQ(tree.entries[static_cast<std::size_t>(attachments)].kind, EntryKind::AttachmentsRoot);
    EXPECT_EQ(ChildTexts(tree, attachments), std::vector<std::string>{"New Attachment"});
    // The stand-in federal module has no state planners: no folder for them.
    EXPECT_EQ(ChildTexts(tree, 0),
              (std::vector<std::string>{"Forms and Schedules", "Documents Received", "Worksheets"}));

    const int received = FindText(tree, "Documents Received", 0);
    // A form's entry text joins its name and title with " -  ", two spaces after the dash, and the
    // lookup must match it exactly.
    const int w2Entry = FindText(tree, "Form W-2 -  Wage and Tax Statement", received);
    ASSERT_GE(w2Entry, 0);
    EXPECT_EQ(tree.entries[static_cast<std::size_t>(w2Entry)].image, Image::FormWithCopies);
    const std::vector<std::string> copies = ChildTexts(tree, w2Entry);
    ASSERT_EQ(copies.size(), 3u) << "two copies and Add Copy";
    EXPECT_EQ(copies[2], "Add Copy");
    // A copy's record names its folder; Add Copy's names the form only.
    const int copyEntry = FindEntry(tree, FormAddress("USDW2", second->GetCopyNumber()));
    ASSERT_GE(copyEntry, 0);
    EXPECT_EQ(tree.entries[static_cast<std::size_t>(copyEntry)].kind, EntryKind::Copy);
    // Two steps lead to the folder: the entry holds an index into tree.records, and the category
    // is read from the record found there.
    EXPECT_EQ(tree.records[static_cast<std::size_t>(tree.entries[static_cast<std::size_t>(copyEntry)].record)].category,
              CalcModule::FolderKind::DocumentsReceived);
    EXPECT_NE(first, second);

    // A form at its one allowed copy shows no Add Copy; one with none shows
    // only Add Copy.
    const int schedules = FindText(tree, "Forms and Schedules", 0);
    const int form1040 = FindText(tree, "Form 1040 -  U.S. Individual Income Tax Return", schedules);
    ASSERT_GE(form1040, 0);
    EXPECT_EQ(ChildTexts(tree, form1040).size(), 1u);
    // Children directly follow their parent in the list, so the entry after Form 1040 must be its
    // only copy.
    EXPECT_EQ(tree.entries[static_cast<std::size_t>(form1040) + 1].kind, EntryKind::Copy);
    const int scheduleA = FindText(tree, "Schedule A -  Itemized Deductions", schedules);
    ASSERT_GE(scheduleA, 0);
    EXPECT_EQ(ChildTexts(tree, scheduleA), std::vector<std::string>{"Add Copy"});
    // A form without copies has the folder image; the W-2 above, with two, has FormWithCopies.
    EXPECT_EQ(tree.entries[static_cast<std::size_t>(scheduleA)].image, Image::Folder);
}

TEST_F(ExplorerTreeTest, FederalSortsFirstAndTheModuleFilterKeepsOne)
{
    // New York is added before California, so the expected order can only come from sorting.
    // Federal stays ahead of the states, although "California" would come before it by name, and
    // Attachments closes the list.
    AddState("NY");
    AddState("CA");
    std::vector<std::string> modules;
    const Tree all = BuildTree(r.host, {});
    for (const Entry& entry : all.entries)
        if (entry.parent < 0)
            modules.push_back(entry.text);
    EXPECT_EQ(modules, (std::vector<std::string>{"Federal", "California", "New York", "Attachments"}));

    Filters filters;
    // The filter takes the module's title as the tree shows it, not the short name "NY" used to
    // add it. Attachments belong to no module and remain under the filter.
    filters.module = "New York";
    modules.clear();
    // The loop holds the temporary tree until it ends, so reading its entries in place is valid.
    for (const Entry& entry : BuildTree(r.host, filters).entries)
        if (entry.parent < 0)
            modules.push_back(entry.text);
    EXPECT_EQ(modules, (std::vector<std::string>{"New York", "Attachments"}));
}

TEST_F(ExplorerTreeTest, FolderFiltersChooseFoldersAndMyFormsDropsEmptyForms)
{
    Filters worksheets;
    worksheets.folder = Filter::Worksheets;
    const Tree onlyWorksheets = BuildTree(r.host, worksheets);
    // Entry 0 is still the Federal module; the filter removes its other folders, not the module
    // above them.
    EXPECT_EQ(ChildTexts(onlyWorksheets, 0), std::vector<std::string>{"Worksheets"});

    Filters mine;
    mine.folder = Filter::MyForms;
    const Tree myForms = BuildTree(r.host, mine);
    // Every folder stays, but only forms with copies are listed: the new
    // return holds the 1040 and its required worksheets, no W-2.
    EXPECT_EQ(ChildTexts(myForms, 0),
              (std::vector<std::string>{"Forms and Schedules", "Documents Received", "Worksheets"}));
    // The W-2 has no copy in the new return, so even its form entry is missing, and its folder
    // stays with no children.
    EXPECT_EQ(FindEntry(myForms, FormAddress("USDW2")), -1);
    EXPECT_GE(FindEntry(myForms, FormAddress("USF1040")), 0);
    EXPECT_EQ(ChildTexts(myForms, FindText(myForms, "Documents Received", 0)), std::vector<std::string>{});
}

TEST_F(ExplorerTreeTest, FindEntryMatchesModuleFormAndCopy)
{
    const Tree tree = BuildTree(r.host, {});
    // The form and its Add Copy entry carry the same module, form and copy 0. The first match
    // wins, so this holds only as long as a form is listed ahead of its children.
    const int form = FindEntry(tree, FormAddress("USDW2"));
    ASSERT_GE(form, 0);
    EXPECT_EQ(tree.entries[static_cast<std::size_t>(form)].kind, EntryKind::Form) << "the form before its Add Copy";
    // With only the module index set, the address means the module's own entry, which is the first
    // in the tree.
    FormRec module;
    module.moduleIndex = 1;
    EXPECT_EQ(FindEntry(tree, module), 0);
    FormRec otherFolder = FormAddress("USDW2");
    otherFolder.category = CalcModule::FolderKind::Worksheets;
    EXPECT_EQ(FindEntry(tree, otherFolder), form) << "the folder byte is not compared";
    // Copy 7 does not exist. The search must return -1 here and not fall back to the form entry.
    EXPECT_EQ(FindEntry(tree, FormAddress("USDW2", 7)), -1);
}

TEST_F(ExplorerTreeTest, CommandStateFollowsTheCaretEntry)
{
    const Tree tree = BuildTree(r.host, {});
    const std::uint16_t w2 = federal->GetFormId("USDW2");
    ICalcForm* copy = federal->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(copy, nullptr);
    // The address is made from the copy number the manager assigned, so the state is worked out
    // for a copy that exists.
    const FormRec w2Copy = FormAddress("USDW2", copy->GetCopyNumber());
    const FormRec main = FormAddress("USF1040", 1);
    // The copy of a required form carries the required mark.
    federal->GetFormCopy(main.formId, main.copyNumber)->SetFlags(CalcModule::CopyFlag::Required, 1);
    const FormRec otherIncome = FormAddress("USWOTHINC");
    // One row for each kind of caret entry. The record is a pointer, null for the attachment
    // entries that have none; the records it points to are locals that outlive the loop.
    struct Case {
        const char* name;
        EntryKind kind;
        const FormRec* record;
        bool children;
        bool qna;
        bool del;
    };
    const FormRec w2Form = FormAddress("USDW2");
    const Case cases[] = {
        {"an entry with children offers nothing", EntryKind::Form, &w2Form, true, false, false},
        {"Add Copy of a form with a Q&A entry", EntryKind::AddCopy, &w2Form, false, true, false},
        {"a worksheet without a Q&A entry", EntryKind::AddCopy, &otherIncome, false, false, false},
        // The W-2's copies qualify for Q&A: the interview asks about them.
        {"a copy that may go", EntryKind::Copy, &w2Copy, false, true, true},
        {"the required 1040", EntryKind::Copy, &main, false, false, false},
        {"the attachments root", EntryKind::AttachmentsRoot, nullptr, false, false, false},
        {"New Attachment (refused later, with its message)", EntryKind::NewAttachment, nullptr, false, false, true},
    };
    for (const Case& c : cases) {
        // The state is worked out from the host, the kind, the record and whether the entry has
        // children. An entry with children offers neither command, while the same W-2 form under
        // Add Copy offers Q&A but no deletion. The Required mark set above is what keeps the 1040
        // from being deleted.
        const CommandState state = ComputeCommandState(r.host, c.kind, c.record, c.children);
        EXPECT_EQ(state.qna, c.qna) << c.name;
        EXPECT_EQ(state.del, c.del) << c.name;
    }
    // A copy marked for the Q&A review offers its review questions.
    copy->SetFlags(CalcModule::CopyFlag::QnaA, 1);
    // The W-2 copy already offered Q&A through its form, and adding the mark must not take that
    // away.
    EXPECT_TRUE(ComputeCommandState(r.host, EntryKind::Copy, &w2Copy, false).qna);
    // A copy of a form without a Q&A entry does not, whatever its marks.
    ICalcForm* other = federal->AddFormCopy(otherIncome.formId, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(other, nullptr);
    const FormRec otherCopy = FormAddress("USWOTHINC", other->GetCopyNumber());
    // This form has no Q&A entry, the same reason its Add Copy row offers none above.
    EXPECT_FALSE(ComputeCommandState(r.host, EntryKind::Copy, &otherCopy, false).qna);
    EXPECT_FALSE(tree.entries.empty());
}

TEST(ExplorerTreeText, QnaEntriesSplitAtTheFirstUnderscore)
{
    struct Case {
        const char* entry;
        const char* question;
        const char* script;
        bool usable;
    };
    // Only the first underscore splits, so "IV_USInterview_W2Entry" gives "IV" and
    // "USInterview_W2Entry", the second underscore staying in the script. Anything from '|' on is
    // dropped. Without an underscore the whole text becomes the script. An entry is usable only
    // when both parts are non-empty, which rules out "_Script" and "Question_".
    const Case cases[] = {
        {"IV_USInterview_W2Entry", "IV", "USInterview_W2Entry", true},
        {"Q1_Script|ignored_part", "Q1", "Script", true},
        {"NoUnderscore", "", "NoUnderscore", false},
        {"_Script", "", "Script", false},
        {"Question_", "Question", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        const QnaEntry entry = SplitQnaEntry(c.entry);
        EXPECT_EQ(entry.question, c.question) << c.entry;
        EXPECT_EQ(entry.script, c.script) << c.entry;
        EXPECT_EQ(entry.Usable(), c.usable) << c.entry;
    }
}

TEST(ExplorerTreeText, FolderFiltersByNameAndPrintSet)
{
    struct Case {
        const char* name;
        int filter;
    };
    // Names match whatever their case, as "forms and schedules" and "WORKSHEETS" show. A name not
    // in the list gives Unknown and does not fall back to All Documents.
    const Case names[] = {{"All Documents", Filter::AllDocuments},     {"forms and schedules", Filter::FormsAndSchedules},
                          {"Documents Received", Filter::DocumentsReceived}, {"WORKSHEETS", Filter::Worksheets},
                          {"State Planners", Filter::StatePlanners},   {"Hidden Forms", Filter::HiddenForms},
                          {"My Forms", Filter::MyForms},               {"Something else", Filter::Unknown}};
    for (const Case& c : names)
        EXPECT_EQ(FolderFilterFromName(c.name), c.filter) << c.name;

    using namespace CalcModule;
    // All Documents and My Forms both let the folder through, since My Forms drops forms without
    // copies and not folders. The single-folder filters pass only their own print set.
    EXPECT_TRUE(FolderPassesFilter(PrintSet::Worksheets, Filter::AllDocuments));
    EXPECT_TRUE(FolderPassesFilter(PrintSet::Worksheets, Filter::MyForms));
    EXPECT_TRUE(FolderPassesFilter(PrintSet::Worksheets, Filter::Worksheets));
    EXPECT_FALSE(FolderPassesFilter(PrintSet::DocumentsReceived, Filter::Worksheets));
    EXPECT_TRUE(FolderPassesFilter(PrintSet::Hidden, Filter::HiddenForms));
    EXPECT_FALSE(FolderPassesFilter(PrintSet::StatePlanners, Filter::HiddenForms));

    // An individual return swaps the fourth and fifth folders.
    EXPECT_EQ(FolderTitle(FolderKind::StatePlanners, true), "State Planners");
    // The same folder kind has two meanings. With true it is State Planners, with false Hidden
    // Forms, and its print set must change along with its title, or a filter would pick the wrong
    // folder.
    EXPECT_EQ(FolderTitle(FolderKind::StatePlanners, false), "Hidden Forms");
    EXPECT_EQ(FolderPrintSet(FolderKind::StatePlanners, true), PrintSet::StatePlanners);
    EXPECT_EQ(FolderPrintSet(FolderKind::StatePlanners, false), PrintSet::Hidden);
    EXPECT_EQ(FolderPrintSet(FolderKind::HiddenForms, true), PrintSet::Hidden);
    // Four folders are counted with true and three with false. Given the swap, the hidden folder
    // is fifth in the one case and fourth in the other, so it lies just past the count both times.
    EXPECT_EQ(FolderCount(true), 4);
    EXPECT_EQ(FolderCount(false), 3);
}

}  // namespace
