// The document manager's side of the page calls: posted review rows, the
// edits of the document pane, opening and deleting from it, the import
// review's thumbnails and its data frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageProtocol.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/attachments/pages/PagesFixture.h"
#include "tests/modules/access/MockModuleHost.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Attachments::AnswerPaneCall;
using Attachments::ReviewRow;
using PagesTest::MemoryAttachments;

// What the pages asked of the program.
class RecordingHost : public Attachments::NoAttachmentHost {
public:
    // Setting a host returns the one it replaces. That one is kept so the destructor can put it
    // back, and so hosts that overlap must be destroyed in the reverse order of their creation.
    RecordingHost() : previous(Attachments::SetAttachmentHost(this)) {}
    ~RecordingHost() override { Attachments::SetAttachmentHost(previous); }
    void SetModified() override { ++modified; }
    void RefreshHelpPane() override { ++refreshed; }
    void ShowDocumentPane(const std::string& key) override { panes.push_back(key); }
    // Stores the record by value, so a test can read it after the call that passed it has ended.
    void OpenFormCopy(const FormRec& copy) override { opened.push_back(copy); }
    void GoToQuestion(const std::string& question, const FormRec&) override { questions.push_back(question); }

    // The host in force before this one. It is only borrowed and is never deleted here.
    Attachments::IAttachmentHost* previous;
    int modified = 0;
    int refreshed = 0;
    std::vector<std::string> panes;
    std::vector<FormRec> opened;
    std::vector<std::string> questions;
};

// One posted text and the rows expected from it. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct RowCase {
    const char* name;
    std::string formData;
    std::vector<ReviewRow> rows;
};

class ReviewPost : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReviewPost, ReadsRowsOfSevenFieldsUpToAnEmptyOne)
{
    EXPECT_EQ(GetParam().rows, Attachments::ReadReviewPost(GetParam().formData));
}

// A row is seven tab-separated fields: the two halves of the key, the tick, title, notes, tags and
// a date, which the result leaves out. "DOCATTACH" and "SCAN" are joined with '_' to
// DOCATTACH_SCAN. Tags are separated by line breaks within their field. An empty first field ends
// the reading, so in the stopping case the valid row for C is never reached. A row with an
// impossible key is skipped instead, and the reading goes on with the next seven fields.
INSTANTIATE_TEST_SUITE_P(
    Pages, ReviewPost,
    ::testing::Values(
        RowCase{"Empty", "", {}},
        RowCase{"TwoRows",
                "DOCATTACH\tSCAN\ttrue\tScan\tnotes\t2016 Taxes\nReceipts\t1456833600\t"
                "DOCATTACH\tW2\tfalse\tw2\t\t\t1456833600",
                {{"DOCATTACH_SCAN", "true", "Scan", "notes", "2016 Taxes\nReceipts"},
                 {"DOCATTACH_W2", "false", "w2", "", ""}}},
        // The page splits at the first '_' only: a numbered key stays whole.
        RowCase{"NumberedKey",
                "DOCATTACH\tNAME_0\tfalse\tname\t\t\t0",
                {{"DOCATTACH_NAME_0", "false", "name", "", ""}}},
        RowCase{"StopsAtAnEmptyFirstField",
                "DOCATTACH\tA\ttrue\ta\t\t\t0\t\tB\ttrue\tb\t\t\t0\tDOCATTACH\tC\ttrue\tc\t\t\t0",
                {{"DOCATTACH_A", "true", "a", "", ""}}},
        // A first half holding '_' (so a key starting with one) or an empty
        // second half is no key the page split; such a row is passed over.
        RowCase{"SkipsKeysThePageCouldNotHaveSplit",
                "_\t0\tfalse\tx\t\t\t0\t\"\"_\t0\tfalse\tx\t\t\t0\tDOC_ATTACH\tA\tfalse\tx\t\t\t0\t"
                "DOCATTACH\t\tfalse\tx\t\t\t0\tDOCATTACH\tA\ttrue\ta\t\t\t0",
                {{"DOCATTACH_A", "true", "a", "", ""}}},
        RowCase{"QuotesGroupAndAreDropped",
                "DOCATTACH\tA\ttrue\t\"say\" hi\t\"tab\there\"\tx\t0",
                {{"DOCATTACH_A", "true", "say hi", "tab\there", "x"}}}),
    [](const auto& param) { return std::string(param.param.name); });

class StoredAttachments : public ::testing::Test {
protected:
    // The store needs a file on disk before anything is imported. A failed ASSERT in SetUp makes
    // the framework skip the test body, so no test runs against a half-made return.
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("pages");
        ASSERT_EQ(1, store.Create((folder / "Return.qa6").string()));
        ASSERT_EQ(1, store.Save());
    }

    // Brings files in through the same dialog call the program uses and returns the keys they were
    // given, in the order of the names. Each file's content is simply its own name.
    std::vector<std::string> Import(std::vector<std::string> names)
    {
        std::vector<std::string> paths;
        for (const std::string& name : names) {
            // The stream is a temporary that closes at the end of this statement, so the content
            // is on disk before the dialog hands out the path.
            std::ofstream((folder / name).string(), std::ios::binary) << name;
            paths.push_back((folder / name).string());
        }
        // Lives only until the function returns, which leaves a test free to install a script of
        // its own afterwards.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", paths);
        std::vector<std::string> added;
        EXPECT_TRUE(manager.AddFromDialog(&added));
        return added;
    }

    fs::path folder;
    Tax::DesktopDataManager store;
    // Holds a pointer to the store and so must stay declared after it: members are built in order
    // and destroyed in reverse, which keeps the store alive for as long as the manager.
    Attachments::DocumentManager manager{&store, nullptr, "pages-stored.mf", true};
};

TEST_F(StoredAttachments, AnUntickedRowDeletesOnlyItsOwnAttachment)
{
    // name.png and name.pdf would give the same key, so the second gets the suffix _0. That makes
    // one key the beginning of another, and a deletion that matched loosely would remove the wrong
    // attachment.
    const auto keys = Import({"name.png", "name.pdf", "w2.pdf"});
    ASSERT_EQ((std::vector<std::string>{"DOCATTACH_NAME", "DOCATTACH_NAME_0", "DOCATTACH_W2"}), keys);
    // The three rows take three paths: false deletes the attachment, true writes title, notes and
    // tags, and a key that names no attachment is ignored without creating one.
    for (const ReviewRow& row : Attachments::ReadReviewPost(
             "DOCATTACH\tNAME_0\tfalse\tname\t\t\t0\t"
             "DOCATTACH\tW2\ttrue\tW-2 Acme\tfrom work\t2016 Taxes\nReceipts\t0\t"
             "DOCATTACH\tNONE\ttrue\tx\t\t\t0"))
        Attachments::UpdateFromReview(manager, row);

    EXPECT_EQ(nullptr, manager.FindAttachment("DOCATTACH_NAME_0"));
    EXPECT_FALSE(store.KeyExists("DOCATTACH_NAME_0"));
    ASSERT_NE(nullptr, manager.FindAttachment("DOCATTACH_NAME"));
    EXPECT_TRUE(store.KeyExists("DOCATTACH_NAME"));
    const Attachments::ImageAttachment* w2 = manager.FindAttachment("DOCATTACH_W2");
    ASSERT_NE(nullptr, w2);
    EXPECT_EQ("W-2 Acme", w2->title);
    EXPECT_EQ("from work", w2->description);
    // Asserted, not just expected, because the next lines index into the tags.
    ASSERT_EQ(2u, w2->tagCount());
    EXPECT_EQ("2016 Taxes", w2->Tags()[0].name);
    EXPECT_EQ("Receipts", w2->Tags()[1].name);
    EXPECT_EQ(nullptr, manager.FindAttachment("DOCATTACH_NONE"));
}

// Edits of the pane and of the review are the user's typing: a save of the
// return file, with no other attachment work, keeps them.
TEST_F(StoredAttachments, EditsReachTheReturnFileWithItsNextSave)
{
    Import({"scan.png", "w2.pdf"});
    RecordingHost host;
    EXPECT_EQ("", AnswerPaneCall(manager, "saveTitle", "DOCATTACH_SCAN\tScan of W-2"));
    EXPECT_EQ("", AnswerPaneCall(manager, "saveNotes", "DOCATTACH_SCAN\tfront"));
    EXPECT_EQ("", AnswerPaneCall(manager, "saveTag", "DOCATTACH_SCAN\tReceipts"));
    Attachments::UpdateFromReview(manager, {"DOCATTACH_W2", "true", "W-2 Acme", "from work", "Wages"});
    // Only the store is saved and the manager is not called again. The edits must therefore have
    // reached the store when they were made, or the reopened file would lack them.
    ASSERT_EQ(1, store.Save());

    Tax::DesktopDataManager reopened;
    ASSERT_EQ(1, reopened.Open((folder / "Return.qa6").string(), Tax::OpenFlags::OpenReadWrite));
    // A second manager over a second store, so what it finds can come only from the file and not
    // from records still in memory. Its list is filled by LoadAttachments, which has to run before
    // the lookups.
    Attachments::DocumentManager read(&reopened, nullptr, "pages-reopened.mf", false);
    read.LoadAttachments();
    const Attachments::ImageAttachment* scan = read.FindAttachment("DOCATTACH_SCAN");
    ASSERT_NE(nullptr, scan);
    EXPECT_EQ("Scan of W-2", scan->title);
    EXPECT_EQ("front", scan->description);
    EXPECT_TRUE(read.HasTag("DOCATTACH_SCAN", "Receipts"));
    const Attachments::ImageAttachment* w2 = read.FindAttachment("DOCATTACH_W2");
    ASSERT_NE(nullptr, w2);
    EXPECT_EQ("W-2 Acme", w2->title);
    EXPECT_EQ("from work", w2->description);
    EXPECT_TRUE(read.HasTag("DOCATTACH_W2", "Wages"));
    reopened.Close(true);
}

TEST_F(StoredAttachments, DeletingFromThePaneAsksAndRebuildsThePane)
{
    Import({"scan.png"});
    RecordingHost host;
    {
        // The inner block ends this script before the next one starts, so each answer belongs to
        // exactly one deletion.
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to delete this image?", platform::IDNO);
        EXPECT_EQ("", AnswerPaneCall(manager, "deleteAttachment", "DOCATTACH_SCAN"));
    }
    EXPECT_NE(nullptr, manager.FindAttachment("DOCATTACH_SCAN"));
    // After a refusal the attachment stays and no pane is asked for, so the user's view is left as
    // it was.
    EXPECT_TRUE(host.panes.empty());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to delete this image?", platform::IDYES);
        EXPECT_EQ("", AnswerPaneCall(manager, "deleteAttachment", "DOCATTACH_SCAN"));
    }
    EXPECT_EQ(nullptr, manager.FindAttachment("DOCATTACH_SCAN"));
    EXPECT_FALSE(store.KeyExists("DOCATTACH_SCAN"));
    // Exactly one pane is asked for over both attempts, and with an empty key, since the
    // attachment it showed no longer exists.
    EXPECT_EQ((std::vector<std::string>{""}), host.panes);
}

TEST_F(StoredAttachments, OpenHandsTheDesktopOnlyTheImportedTypes)
{
    Import({"w2.pdf", "notes.txt"});
    {
        TestSupport::PromptScript prompts;
        // The desktop is expected to be handed a file of this name. It is the copy in the
        // temporary folder, which must still exist after the call because another program reads
        // it.
        prompts.ExpectOpen("w2.pdf");
        EXPECT_EQ("", AnswerPaneCall(manager, "openDoc", "DOCATTACH_W2"));
    }
    EXPECT_TRUE(fs::exists(manager.GetTempPath("DOCATTACH_W2")));
    // Another type is offered for saving instead; cancelled, nothing is written.
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Save Attachment As", {});
    EXPECT_EQ("", AnswerPaneCall(manager, "openDoc", "DOCATTACH_NOTES"));
}

TEST_F(StoredAttachments, TheReviewsThumbnailIsTheServedFileEscaped)
{
    Import({"scan.png", "w2.pdf"});
    // The address in the answer is only a file name, so the call must also have put the picture
    // into the temporary folder. The check of the temporary path below proves that.
    const std::string thumbnail = Attachments::AnswerReviewCall(manager, "showimage", "DOCATTACH_SCAN");
    EXPECT_EQ("<img src=\"scan.png\" alt=\"\" style=\"width:60px;height:60px;max-height:60px;overflow:hidden;"
              "margin:0;padding:0;vertical-align:middle;\" />",
              thumbnail);
    EXPECT_TRUE(fs::exists(manager.GetTempPath("DOCATTACH_SCAN")));
    // Review calls ignore the case of their name, unlike the pane calls, where "SaveTitle" does
    // nothing. A document has no picture of its own and gets the icon, and a name the review does
    // not know gets an empty answer.
    EXPECT_NE(std::string::npos,
              Attachments::AnswerReviewCall(manager, "SHOWIMAGE", "DOCATTACH_W2").find("IDP_IMAGE-PDF"));
    EXPECT_EQ("", Attachments::AnswerReviewCall(manager, "loadDetails", "DOCATTACH_SCAN"));
}

// One pane call with its argument, the answer expected, and the state of the edited record
// afterwards. The last field is how often the help pane must have been refreshed.
struct ActionCase {
    const char* name;
    std::string argument;
    std::string answer;
    std::string title;
    std::vector<std::string> tags;
    std::string notes;
    int refreshes;
};

class PaneActions : public ::testing::TestWithParam<ActionCase> {};

// The two records have keys that begin alike and tags that differ only in case. A call that picks
// the wrong record, by a shortened key or by its tag, shows up in the checks on the other one.
TEST_P(PaneActions, EditOneAttachment)
{
    const ActionCase& c = GetParam();
    MemoryAttachments memory;
    memory.Add("DOCATTACH_NAME", "other", "other.png").addTag("receipts");
    Attachments::ImageAttachment& scan = memory.Add("DOCATTACH_NAME_0", "scan", "scan.png");
    scan.addTag("Receipts");
    scan.addTag("2016 Taxes");
    // Installed after the records are set up, so the refresh count covers the call under test
    // alone.
    RecordingHost host;

    EXPECT_EQ(c.answer, AnswerPaneCall(memory.manager, c.name, c.argument));
    EXPECT_EQ(c.title, scan.title);
    EXPECT_EQ(c.notes, scan.description);
    std::vector<std::string> tags;
    for (const auto& tag : scan.Tags())
        tags.push_back(tag.name);
    EXPECT_EQ(c.tags, tags);
    EXPECT_EQ(c.refreshes, host.refreshed);
    // The other attachment is never touched.
    EXPECT_EQ("other", memory.manager.FindAttachment("DOCATTACH_NAME")->title);
    EXPECT_EQ(1u, memory.manager.FindAttachment("DOCATTACH_NAME")->tagCount());
}

// The tags the edited record starts with, in the order they were added. A case that expects this
// value says the call left the tags alone.
const std::vector<std::string> kBothTags{"Receipts", "2016 Taxes"};

// Adding a tag ignores case: "receipts" is refused with "fail" because "Receipts" is there, and
// nothing is refreshed. Deleting is exact: "receipts" removes nothing, though the pane is still
// refreshed, while "Receipts" leaves only "2016 Taxes". Quotes are dropped from arguments but
// protect a tab inside them, so the notes become a, tab, b instead of ending at the tab. Saving
// notes causes no refresh. The index goes into the test name because several cases share a call,
// and names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Pages, PaneActions,
    ::testing::Values(
        ActionCase{"saveTitle", "DOCATTACH_NAME_0\tScan of \"W-2\"", "", "Scan of W-2", kBothTags, "", 1},
        ActionCase{"saveNotes", "DOCATTACH_NAME_0\t\"a\tb\"", "", "scan", kBothTags, "a\tb", 0},
        ActionCase{"saveTag", "DOCATTACH_NAME_0\tBank", "", "scan", {"Receipts", "2016 Taxes", "Bank"}, "", 1},
        ActionCase{"saveTag", "DOCATTACH_NAME_0\treceipts", "fail", "scan", kBothTags, "", 0},
        ActionCase{"deleteTag", "DOCATTACH_NAME_0\treceipts", "", "scan", kBothTags, "", 1},
        ActionCase{"deleteTag", "DOCATTACH_NAME_0\tReceipts", "", "scan", {"2016 Taxes"}, "", 1},
        ActionCase{"SaveTitle", "DOCATTACH_NAME_0\tnew", "", "scan", kBothTags, "", 0},
        ActionCase{"saveTitle", "DOCATTACH_GONE\tnew", "", "scan", kBothTags, "", 0},
        ActionCase{"loadDetails", "DOCATTACH_NAME_0", "", "scan", kBothTags, "", 0}),
    [](const auto& param) { return std::to_string(param.index) + "_" + param.param.name; });

TEST(PaneAssociations, JumpOpensTheCopyByItsLabelAndDropsStaleOnesOnce)
{
    using ::testing::_;
    using ::testing::Return;
    using ::testing::StrEq;
    AccessTest::MockModuleHost modules;
    ModuleMocks::MockCalcForm form1040;
    // The general defaults come first, as the mock library prefers the latest rule that matches.
    // Together the four rules give F1040 the id 5 and let only its copy 1 exist; any other form
    // has id 0 and any other copy is null.
    ON_CALL(modules.federal.forms, GetFormId(_)).WillByDefault(Return(0));
    ON_CALL(modules.federal.forms, GetFormId(StrEq("F1040"))).WillByDefault(Return(5));
    ON_CALL(modules.federal.forms, GetFormCopy(_, _)).WillByDefault(Return(nullptr));
    ON_CALL(modules.federal.forms, GetFormCopy(5, 1)).WillByDefault(Return(&form1040));

    Attachments::DocumentManager manager(nullptr, &modules.host, "assoc.mf", false);
    manager.AddAttachmentRecord("DOCATTACH_SCAN", "scan", "");
    manager.AddAssociation("DOCATTACH_SCAN", "Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    manager.AddAssociation("DOCATTACH_SCAN", "Wages & tips", "FEDERAL", "WagesQuestion", "", "F1040", 1, 0);
    // Refers to copy 2, for which the mock returns null. This is the stale association the test
    // follows.
    manager.AddAssociation("DOCATTACH_SCAN", "Form 1040 (2)", "FEDERAL", "", "", "F1040", 2, 0);
    // Copied now, because the association is dropped further down and its id is needed afterwards.
    const std::string staleId = manager.FindAttachment("DOCATTACH_SCAN")->Associations()[2].id;
    RecordingHost host;

    // The argument is the markup the page shows: the label followed by its link. The label is cut
    // at the link, whether written <A or <a, and then matched against the associations. The copy
    // is opened as form 5, copy 1.
    EXPECT_EQ("", AnswerPaneCall(manager, "goToAssoc", "DOCATTACH_SCAN\tForm 1040<A href=\"\" id=\"jumpto1\">Jump</A>"));
    ASSERT_EQ(1u, host.opened.size());
    EXPECT_EQ(5, host.opened[0].formId);
    EXPECT_EQ(1, host.opened[0].copyNumber);
    // The label returns from the page escaped, so "&amp;" has to be turned back into "&" before it
    // can match. This association names a question, so the jump goes to the question and opens no
    // form copy.
    EXPECT_EQ("", AnswerPaneCall(manager, "goToAssoc", "DOCATTACH_SCAN\tWages &amp; tips<a href=\"\">Jump</a>"));
    EXPECT_EQ((std::vector<std::string>{"WagesQuestion"}), host.questions);
    // Without a link the label is empty and matches nothing.
    EXPECT_EQ("", AnswerPaneCall(manager, "goToAssoc", "DOCATTACH_SCAN\tForm 1040"));
    EXPECT_EQ(1u, host.opened.size());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("The referenced form is no longer part of your return.", platform::IDOK);
        EXPECT_EQ("", AnswerPaneCall(manager, "goToAssoc", "DOCATTACH_SCAN\tForm 1040 (2)<a>"));
        EXPECT_EQ(1u, prompts.Prompts().size());
    }
    // The jump to the missing copy told the user once, removed that association and asked for the
    // attachment's pane again, so the dead link is gone from view.
    EXPECT_EQ(2u, manager.FindAttachment("DOCATTACH_SCAN")->associationCount());
    EXPECT_EQ((std::vector<std::string>{"DOCATTACH_SCAN"}), host.panes);

    const std::string firstId = manager.FindAttachment("DOCATTACH_SCAN")->Associations()[0].id;
    // This id was already removed with the stale association. Deleting it again must match nothing
    // and leave the two others in place.
    EXPECT_EQ("", AnswerPaneCall(manager, "deleteAssociation", "DOCATTACH_SCAN\t" + staleId));
    EXPECT_EQ(2u, manager.FindAttachment("DOCATTACH_SCAN")->associationCount());
    EXPECT_EQ("", AnswerPaneCall(manager, "deleteAssociation", "DOCATTACH_SCAN\t" + firstId));
    EXPECT_EQ(1u, manager.FindAttachment("DOCATTACH_SCAN")->associationCount());
}

TEST(ReviewDataFrame, HandsThePageItsAttachmentsAsLiterals)
{
    MemoryAttachments desktop(100);
    desktop.Add("DOCATTACH_A", "a & <b>'", "a.png").lastUpdated = 1456833600;
    const std::string frame = Attachments::BuildReviewDataFrame(desktop.manager, {"DOCATTACH_A", "DOCATTACH_GONE"});
    EXPECT_NE(std::string::npos, frame.find("<title>Image Attachments Desktop</title>"));
    EXPECT_NE(std::string::npos, frame.find("<form id=\"AttachmentForm\" METHOD=\"POST\"></form>"));
    // The first argument tells desktop (1) from online (0), as the second frame below shows. The
    // second is 1 in both frames, with one attachment listed and with none, so it is not a count.
    EXPECT_NE(std::string::npos, frame.find("    parent.attMan.initialize(1, 1);\n"));
    EXPECT_NE(std::string::npos,
              frame.find("setTimeout(function () { parent.attMan.addResponse(\"DOCATTACH_A\",'',"
                         "\"a \\u0026amp; \\u0026lt;b\\u0026gt;\\u0026#39;\",'',1456833600, '2016 Taxes', true); }, 0);"))
        << frame;
    // A key without an attachment is passed over, so the page gets no entry for it.
    EXPECT_EQ(std::string::npos, frame.find("DOCATTACH_GONE"));

    MemoryAttachments online(200);
    const std::string other = Attachments::BuildReviewDataFrame(online.manager, {});
    EXPECT_NE(std::string::npos, other.find("    parent.attMan.initialize(0, 1);\n"));
    EXPECT_NE(std::string::npos, other.find("<title>Image Attachments Online</title>"));
}

}  // namespace
