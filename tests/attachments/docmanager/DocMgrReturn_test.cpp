// A client's return opened for one Document Manager operation over a fake
// practice: the four operations, the password asked once, check-outs undone
// whatever stops the operation, the stored list following the return, the
// viewer's copies kept apart per client.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "attachments/docmanager/DocMgrReturn.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/misc/Misc.h"
#include "tests/attachments/docmanager/ClientReturnFixture.h"

namespace {

using namespace DocManagerTest;
using Attachments::ClientAction;
using Attachments::ClientReturnOutcome;
using Attachments::RunClientReturn;

// Each test builds client returns in the temporary folder, scripts the dialogs it expects and
// calls RunClientReturn. It then compares what the fake practice recorded with what is on disk.
// GoogleTest makes a new fixture per test, so check-out events, password prompts and unlocked
// returns carry over between calls inside one test but not to the next.
class DocMgrReturnTest : public ClientReturnFixture {
protected:
    // The path comes back with a trailing slash because callers append file names directly.
    // Calling again with the same name gives the same folder and leaves its contents in place,
    // which the later check for a removed copy relies on.
    std::string ViewerFolder(const std::string& name)
    {
        const fs::path path = folder / "viewer" / name;
        fs::create_directories(path);
        // Mode 0700, the same as the window test expects of its client folders.
        fs::permissions(path, fs::perms::owner_all);
        return path.string() + "/";
    }

    // Handed to successive calls of a test: a return whose password was given is remembered here,
    // so the next call on the same key does not ask again.
    Attachments::UnlockedReturns unlocked;
};

// Each operation on a return the preparer had not checked out: checked out,
// done, checked in; add and delete rewrite the stored list from the return.
TEST_F(DocMgrReturnTest, EachOperationChecksTheReturnOutAndInAroundItsAction)
{
    // keysAfter is in title order, as KeysIn reads it, so the added "notes" comes before "scan"
    // and "w2" although it was attached last. listWrites counts the rewrites of the stored list.
    struct Case {
        const char* name;
        ClientAction action;
        std::vector<std::string> keysAfter;
        int listWrites;
    };
    const Case cases[] = {
        {"show", ClientAction::Show, {"DOCATTACH_SCAN", "DOCATTACH_W2"}, 0},
        {"add", ClientAction::Add, {"DOCATTACH_NOTES", "DOCATTACH_SCAN", "DOCATTACH_W2"}, 1},
        {"delete", ClientAction::Delete, {"DOCATTACH_W2"}, 1},
        {"save as", ClientAction::SaveAs, {"DOCATTACH_SCAN", "DOCATTACH_W2"}, 0},
    };
    const std::string scan = Source("scan.png", "PNG bytes");
    const std::string w2 = Source("w2.pdf", "%PDF-1.4 w2");
    const std::string notes = Source("notes.csv", "a,b\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // practice is a reference, so this resets the shared object in place. Without it the
        // counts would add up over the passes: the delete case would see 2 list writes instead of
        // 1. It must come before AddClient, which registers the client in the practice.
        practice = FakePractice();
        unlocked = Attachments::UnlockedReturns();
        const std::string key = AddClient(std::string("Client ") + c.name, {scan, w2});
        const std::string copy = (folder / (std::string(c.name) + "-copy.png")).string();
        // Made after AddClient, whose own script for the import dialog has ended by then, and
        // before the operation that opens the dialog.
        TestSupport::PromptScript prompts;
        if (c.action == ClientAction::Add)
            prompts.ExpectFiles("Add Attachment", {notes});
        if (c.action == ClientAction::SaveAs)
            prompts.ExpectFiles("Save Attachment As", {copy});
        const std::string viewer = ViewerFolder(c.name);

        const auto result = RunClientReturn(practice, unlocked, key, c.action, "DOCATTACH_SCAN", viewer);

        EXPECT_EQ(ClientReturnOutcome::Done, result.outcome);
        EXPECT_TRUE(result.succeeded);
        EXPECT_EQ((std::vector<std::string>{"out " + key, "in " + key}), practice.events);
        // KeysIn opens the return file anew, so this shows the change was saved to disk and the
        // file released, not merely made in memory.
        EXPECT_EQ(c.keysAfter, KeysIn(key));
        EXPECT_EQ(c.listWrites, practice.listWrites);
        if (c.listWrites > 0) {
            EXPECT_EQ(c.keysAfter.size(), practice.clients[key].list.size());
        }
        if (c.action == ClientAction::Show) {
            // The copy is named from the key's lower-cased tail and the extension: DOCATTACH_SCAN
            // with png gives scan.png.
            EXPECT_EQ(viewer + "scan.png", result.tempPath);
            EXPECT_EQ("PNG bytes", ReadAll(result.tempPath));
        }
        if (c.action == ClientAction::Add) {
            ASSERT_EQ(1u, result.added.size());
            // Key, title and extension all follow from the picked file: notes.csv gives
            // DOCATTACH_NOTES, "notes" and "csv".
            EXPECT_EQ((Tax::ClientAttachmentRec{"DOCATTACH_NOTES", "notes", "csv"}), result.added[0]);
        }
        if (c.action == ClientAction::SaveAs) {
            EXPECT_EQ("PNG bytes", ReadAll(copy));
        }
    }
}

// Both calls share the fixture's unlocked object; with a new one for the second call there would
// be two prompts.
TEST_F(DocMgrReturnTest, ThePasswordIsAskedOnceForTwoOperationsOnOneReturn)
{
    const std::string key = AddClient("Smith", {Source("scan.png", "PNG bytes")});
    const std::string viewer = ViewerFolder("smith");
    const std::string copy = (folder / "copy.png").string();

    EXPECT_EQ(ClientReturnOutcome::Done,
              RunClientReturn(practice, unlocked, key, ClientAction::Show, "DOCATTACH_SCAN", viewer).outcome);
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Save Attachment As", {copy});
    EXPECT_EQ(ClientReturnOutcome::Done,
              RunClientReturn(practice, unlocked, key, ClientAction::SaveAs, "DOCATTACH_SCAN").outcome);

    // An assertion that stops the test, since the next check reads prompts[0].
    ASSERT_EQ(1u, practice.prompts.size());
    // The prompt names the return by its file name, not by the full path that serves as its key.
    EXPECT_EQ("The return Smith.qa6 is password protected. Enter the correct password below and click the OK button.",
              practice.prompts[0]);
    EXPECT_EQ("PNG bytes", ReadAll(copy));
}

TEST_F(DocMgrReturnTest, ACancelledPasswordChecksTheReturnInAndTouchesNothing)
{
    const std::string key = AddClient("Jones", {Source("scan.png", "PNG bytes")});
    // A copy, not a reference, so it keeps the list as it was before the operation.
    const auto listBefore = practice.clients[key].list;
    practice.passwordGiven = false;

    const auto result = RunClientReturn(practice, unlocked, key, ClientAction::Delete, "DOCATTACH_SCAN");

    EXPECT_EQ(ClientReturnOutcome::PasswordRefused, result.outcome);
    // The check-out comes before the password question, so a refusal has a check-out to undo.
    EXPECT_EQ((std::vector<std::string>{"out " + key, "in " + key}), practice.events);
    EXPECT_EQ((std::vector<std::string>{"DOCATTACH_SCAN"}), KeysIn(key));
    EXPECT_EQ(0, practice.listWrites);
    EXPECT_EQ(listBefore, practice.clients[key].list);
    // Refused, the return stays locked for the next operation.
    practice.passwordGiven = true;
    RunClientReturn(practice, unlocked, key, ClientAction::Show, "DOCATTACH_SCAN", ViewerFolder("jones"));
    // One prompt for the refused delete and one for this show: a refusal is not remembered as
    // unlocked.
    EXPECT_EQ(2u, practice.prompts.size());
}

TEST_F(DocMgrReturnTest, AReturnAlreadyCheckedOutToThePreparerStaysCheckedOut)
{
    const std::string key = AddClient("Brown", {Source("scan.png", "PNG bytes")});
    practice.clients[key].checkedOutToMe = true;

    const auto result = RunClientReturn(practice, unlocked, key, ClientAction::Delete, "DOCATTACH_SCAN");

    EXPECT_EQ(ClientReturnOutcome::Done, result.outcome);
    // Neither "out" nor "in": the operation checks in what it checked out itself, and here it made
    // no check-out.
    EXPECT_TRUE(practice.events.empty());
}

// The operation stops at an unreadable return file; a check-out made for it
// is undone there, not left standing.
TEST_F(DocMgrReturnTest, AReturnThatFailsToOpenIsCheckedInAgain)
{
    // Not made with AddClient, which would write a real return; the file and the practice's entry
    // are set up separately.
    const std::string key = (folder / "Damaged.qa6").string();
    WriteAll(key, "not a return file");
    practice.Add(key, "Damaged");

    for (const ClientAction action : {ClientAction::Add, ClientAction::Delete, ClientAction::SaveAs}) {
        // Otherwise the second pass would find four events instead of its own pair.
        practice.events.clear();
        EXPECT_EQ(ClientReturnOutcome::OpenFailed,
                  RunClientReturn(practice, unlocked, key, action, "DOCATTACH_SCAN").outcome);
        EXPECT_EQ((std::vector<std::string>{"out " + key, "in " + key}), practice.events);
    }
    EXPECT_EQ(0, practice.listWrites);
    // Opening fails before the password question is reached.
    EXPECT_TRUE(practice.prompts.empty());
    EXPECT_EQ("not a return file", ReadAll(key));
}

// Show alone tells the user; a refused check-out opens nothing.
TEST_F(DocMgrReturnTest, AClientNotListedOrNotCheckedOutIsAnErrorOnlyShowReports)
{
    const std::string listed = AddClient("Green", {Source("scan.png", "PNG bytes")});
    practice.refuseCheckOut = true;
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Error opening file " + listed, platform::IDOK);
        EXPECT_EQ(ClientReturnOutcome::OpenFailed,
                  RunClientReturn(practice, unlocked, listed, ClientAction::Show, "DOCATTACH_SCAN", ViewerFolder("g"))
                      .outcome);
    }
    EXPECT_EQ(ClientReturnOutcome::OpenFailed,
              RunClientReturn(practice, unlocked, "/nowhere/Gone.qa6", ClientAction::Delete, "DOCATTACH_SCAN").outcome);
    // The refused check-out was tried once and has no "in" to match, as there was nothing to undo.
    // The unlisted key did not get as far as a check-out.
    EXPECT_EQ((std::vector<std::string>{"out " + listed}), practice.events);
    EXPECT_EQ((std::vector<std::string>{"DOCATTACH_SCAN"}), KeysIn(listed));
}

// With the file dialog cancelled the stored list is still made again from
// the return, mending one that had gone out of step.
TEST_F(DocMgrReturnTest, ACancelledAddStillRewritesTheStoredListFromTheReturn)
{
    const std::string key = AddClient("White", {Source("scan.png", "PNG bytes")});
    const auto fromReturn = practice.clients[key].list;
    practice.clients[key].list.push_back({"DOCATTACH_STALE", "stale", "pdf"});
    TestSupport::PromptScript prompts;
    // An empty file list plays the cancelled dialog.
    prompts.ExpectFiles("Add Attachment", {});

    const auto result = RunClientReturn(practice, unlocked, key, ClientAction::Add);

    EXPECT_EQ(ClientReturnOutcome::Done, result.outcome);
    EXPECT_TRUE(result.added.empty());
    EXPECT_EQ(1, practice.listWrites);
    EXPECT_EQ(fromReturn, practice.clients[key].list);
}

TEST_F(DocMgrReturnTest, DeletingTheLastAttachmentLeavesAnEmptyStoredList)
{
    const std::string key = AddClient("Black", {Source("scan.png", "PNG bytes")});
    // Makes sure the list starts with an entry, so that finding it empty afterwards means
    // something.
    ASSERT_EQ(1u, practice.clients[key].list.size());

    RunClientReturn(practice, unlocked, key, ClientAction::Delete, "DOCATTACH_SCAN");

    EXPECT_TRUE(practice.clients[key].list.empty());
    EXPECT_TRUE(KeysIn(key).empty());
}

// Two clients' "scan.png" are different files: each is written into its
// client's own folder and shows its own bytes.
TEST_F(DocMgrReturnTest, TwoClientsFilesOfOneNameStayApart)
{
    // Both Source calls write the same sources/scan.png, the second over the first. This works
    // because the first AddClient has imported its bytes before the second file is written; keep
    // the two statements in this order.
    const std::string first = AddClient("First", {Source("scan.png", "first client's scan")});
    const std::string second = AddClient("Second", {Source("scan.png", "second client's scan")});

    const auto one = RunClientReturn(practice, unlocked, first, ClientAction::Show, "DOCATTACH_SCAN", ViewerFolder("1"));
    const auto two =
        RunClientReturn(practice, unlocked, second, ClientAction::Show, "DOCATTACH_SCAN", ViewerFolder("2"));

    EXPECT_NE(one.tempPath, two.tempPath);
    EXPECT_EQ("first client's scan", ReadAll(one.tempPath));
    EXPECT_EQ("second client's scan", ReadAll(two.tempPath));
    struct stat info {};
    ASSERT_EQ(0, ::stat(one.tempPath.c_str(), &info));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

// A client's attachment deleted, or shown, never touches the open return's
// viewer copy of the same name in the temporary folder, nor its list.
TEST_F(DocMgrReturnTest, AClientsFilesLeaveTheOpenReturnsCopiesAlone)
{
    std::string temp;
    Misc::GetTempDirectory(temp);
    WriteAll(temp + "scan.png", "the open return's scan");
    // Lists the copy in the open return's manifest, as a viewer copy of that return would be.
    ASSERT_TRUE(Misc::AppendTempListLine(Attachments::kOpenReturnManifest, "scan.png"));
    const std::string key = AddClient("Client", {Source("scan.png", "the client's scan")});

    RunClientReturn(practice, unlocked, key, ClientAction::Show, "DOCATTACH_SCAN", ViewerFolder("client"));
    // Takes the same viewer folder as the show before it, so the delete can find and remove the
    // copy written there.
    RunClientReturn(practice, unlocked, key, ClientAction::Delete, "DOCATTACH_SCAN", ViewerFolder("client"));

    EXPECT_TRUE(KeysIn(key).empty());
    EXPECT_EQ("the open return's scan", ReadAll(temp + "scan.png"));
    EXPECT_EQ("scan.png\n", ReadAll(temp + Attachments::kOpenReturnManifest));
    EXPECT_FALSE(fs::exists(temp + Attachments::kDocManagerManifest));
    EXPECT_FALSE(fs::exists(ViewerFolder("client") + "scan.png"));
}

// Online, a return checked out to the preparer whose working copy is gone:
// the revert question; declined, the add stops before opening anything,
// accepted, the last stored version is fetched and used.
TEST_F(DocMgrReturnTest, AMissingWorkingCopyIsOfferedForRevert)
{
    // Online the key is not a path; the working copy's location is held in client.path, which here
    // points to a file that was not created.
    const std::string key = "Online Storage - Client ID 7";
    FakePractice::Client& client = practice.Add(key, "Gray");
    client.checkedOutToMe = true;
    client.path = (folder / "missing.qa6").string();
    practice.online = true;
    const std::string question = "Gray's Tax Return is checked out to you, but Quorin could not find the return on "
                                 "your computer. Do you want to revert to the last available version of this return?";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(question, platform::IDCANCEL);
        EXPECT_EQ(ClientReturnOutcome::NotUsable, RunClientReturn(practice, unlocked, key, ClientAction::Add).outcome);
    }
    // Declining leaves no trace: no revert, and no check-out or check-in.
    EXPECT_TRUE(practice.events.empty());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(question, platform::IDOK);
        RunClientReturn(practice, unlocked, key, ClientAction::Delete, "DOCATTACH_SCAN");
    }
    // The revert stands alone, since the return was already checked out to the preparer. The
    // delete's own outcome is not examined here.
    EXPECT_EQ((std::vector<std::string>{"revert " + key}), practice.events);
}

}  // namespace
