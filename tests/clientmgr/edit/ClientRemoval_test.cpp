// Deleting and restoring clients: the checks before a delete, which return
// files may go with a client, and the deleted clients a local practice
// brings back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "clientmgr/edit/ClientRemoval.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A client store in memory, keyed by the return's file name. Deleting only flags a record, so it
// stays in the map and can still be read, listed and restored.
class FakeStore : public ClientEdit::IClientStore {
public:
    std::map<std::string, Tax::ClientRec> records;
    std::vector<std::string> log;
    // Keys whose restore is to fail; their records are left as they were.
    std::vector<std::string> refuseRestore;

    std::optional<Tax::ClientRec> ReadClient(const std::string& key) override
    {
        const auto found = records.find(key);
        return found == records.end() ? std::nullopt : std::optional<Tax::ClientRec>(found->second);
    }
    // False for an unknown key and also for a record already flagged, so deleting the same client
    // twice succeeds once.
    bool DeleteRecord(const std::string& key) override
    {
        const auto found = records.find(key);
        if (found == records.end() || found->second.getDeleteFlag()) return false;
        found->second.setDeleteFlag(true);
        return true;
    }
    // Stores the record exactly as handed over and does not touch its flag. The caller must clear
    // the delete flag first, or the client would remain deleted after a restore that reported
    // success.
    bool RestoreRecord(const Tax::ClientRec& record) override
    {
        if (std::find(refuseRestore.begin(), refuseRestore.end(), record.getFileName()) != refuseRestore.end())
            return false;
        records[record.getFileName()] = record;
        return true;
    }
    void LogActivity(const std::string& entry) override { log.push_back(entry); }

    // Adds a type 1 client under its own file name, replacing a record with the same key. In the
    // tests, check-out status 1 gives the checked-out refusal and 2 the opened one; 0 leaves the
    // client free.
    void Add(const std::string& key, const std::string& last, int checkOut = 0, const std::string& owner = "")
    {
        Tax::ClientRec record;
        record.setFileName(key);
        record.setFirstName("Pat");
        record.setLastName(last);
        record.setReturnType(1);
        record.setCheckOutStatus(checkOut);
        record.setCheckOutOwner(owner);
        records[key] = record;
    }
};

// The temporary stream closes at the end of the statement, so the file is complete when this
// returns. The parent folder must exist already: a failed open is silent and leaves no file.
void Touch(const fs::path& path)
{
    std::ofstream(path) << "return";
}

TEST(ClientDelete, EveryClientMustPassBeforeAnyIsDeleted)
{
    FakeStore store;
    store.Add("/c/Adams.qa6", "Adams");
    store.Add("/c/Brown.qa6", "Brown", 1, "Bob");
    store.Add("/c/Cole.qa6", "Cole", 2, "Cal");
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string text;
        bool warning;
    };
    // An empty text stands for no refusal. Adams is free, yet a list that also names Brown is
    // refused as a whole, with the message for Brown. Of these refusals only the unreadable record
    // is marked as a warning.
    const std::vector<Case> cases = {
        {"free client", {"/c/Adams.qa6"}, "", false},
        {"second checked out",
         {"/c/Adams.qa6", "/c/Brown.qa6"},
         "The file /c/Brown.qa6 is currently checked-out by Bob and cannot be deleted.",
         false},
        {"opened elsewhere",
         {"/c/Cole.qa6"},
         "The file /c/Cole.qa6 is currently opened by Cal and cannot be deleted while open.",
         false},
        {"unreadable", {"/c/Adams.qa6", "/c/Gone.qa6"}, ClientEdit::kClientUnreadableText, true},
    };
    for (const Case& c : cases) {
        const auto refusal = ClientEdit::CheckDeletable(store, c.keys);
        EXPECT_EQ(refusal ? refusal->text : "", c.text) << c.name;
        // The flag can be compared only when there is a refusal; the free client has none.
        if (refusal) {
            EXPECT_EQ(refusal->warning, c.warning) << c.name;
        }
    }
}

TEST(ClientDelete, OnlyRegularFilesInsideTheClientDataFolderMayGo)
{
    const fs::path root = TestSupport::MakeTempDir("cmdelete");
    const fs::path folder = root / "clients";
    fs::create_directories(folder / "sub");
    // Its name begins with the name of the client folder, so comparing paths as plain text would
    // count Twin.qa6 as inside.
    fs::create_directories(root / "clients2");
    Touch(folder / "Smith.qa6");
    Touch(folder / "sub" / "Deep.qa6");
    Touch(root / "Outside.qa6");
    Touch(root / "clients2" / "Twin.qa6");
    // The link's own path lies in the folder but its target does not, so the decision has to
    // follow the link.
    fs::create_symlink(root / "Outside.qa6", folder / "Link.qa6");
    struct Case {
        const char* name;
        fs::path path;
        bool allowed;
    };
    // Apart from Nobody.qa6 and the empty key, every refused path leads to something that exists,
    // so those refusals come from where it lies or what it is and not from a missing file. The
    // folder itself is refused because it is not a regular file.
    const std::vector<Case> cases = {
        {"in the folder", folder / "Smith.qa6", true},
        {"in a folder below", folder / "sub" / "Deep.qa6", true},
        {"dot-dot out of the folder", folder / ".." / "Outside.qa6", false},
        {"dot-dot through a sub-folder", folder / "sub" / ".." / ".." / "Outside.qa6", false},
        {"a folder sharing the name's start", root / "clients2" / "Twin.qa6", false},
        {"a link out of the folder", folder / "Link.qa6", false},
        {"the folder itself", folder, false},
        {"missing file", folder / "Nobody.qa6", false},
        {"empty key", fs::path(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientEdit::MayDeleteReturnFile(c.path.string(), folder.string()), c.allowed) << c.name;
}

TEST(ClientDelete, TheFileGoesOnlyWhenAskedAndAllowedAndEachStepIsLogged)
{
    const fs::path root = TestSupport::MakeTempDir("cmremove");
    const fs::path folder = root / "clients";
    fs::create_directories(folder);
    const std::string kept = (folder / "Kept.qa6").string();
    const std::string gone = (folder / "Gone.qa6").string();
    // The dot-dot stays in the text, and the record below is added under this same spelling, so
    // the record is found while the file lies outside the folder.
    const std::string outside = (folder / ".." / "Outside.qa6").string();
    Touch(kept);
    Touch(gone);
    Touch(root / "Outside.qa6");
    FakeStore store;
    store.Add(kept, "Kept");
    store.Add(gone, "Gone");
    store.Add(outside, "Outside");

    // The fourth argument is the answer about the file: false here removes the record and leaves
    // the file on disk.
    ClientEdit::RemoveOutcome no = ClientEdit::RemoveClientByFileName(store, kept, true, false, folder.string());
    EXPECT_TRUE(no.recordRemoved);
    EXPECT_TRUE(fs::exists(kept)) << "No to the file keeps it";

    ClientEdit::RemoveOutcome yes = ClientEdit::RemoveClientByFileName(store, gone, true, true, folder.string());
    EXPECT_TRUE(yes.fileRemoved);
    EXPECT_FALSE(fs::exists(gone));

    // The record and the file are decided separately: the record still goes, and fileRefused
    // reports that the file did not.
    ClientEdit::RemoveOutcome refused = ClientEdit::RemoveClientByFileName(store, outside, true, true, folder.string());
    EXPECT_TRUE(refused.recordRemoved);
    EXPECT_TRUE(refused.fileRefused);
    EXPECT_TRUE(fs::exists(root / "Outside.qa6")) << "a key out of the folder deletes nothing";

    // The second kind of entry is written only for the file that was really deleted. Kept.qa6 and
    // the refused outside file leave just their record entries, and the order is that of the
    // calls.
    const std::vector<std::string> expected = {"Deleting file from client manager - " + kept,
                                               "Deleting file from client manager - " + gone,
                                               "Permanently deleting file - " + gone,
                                               "Deleting file from client manager - " + outside};
    EXPECT_EQ(store.log, expected);
}

TEST(ClientUndelete, ADeletedLocalClientIsListedAndRestoredOnlyWhenTheListNamedIt)
{
    const fs::path folder = TestSupport::MakeTempDir("cmundelete");
    FakeStore store;
    // All three have both a file and a record, but only Bird and Adams are flagged below, so
    // Listed shows that a client still in use is passed over.
    for (const char* name : {"Bird", "Adams", "Listed"}) {
        Touch(folder / (std::string(name) + ".qa6"));
        store.Add((folder / (std::string(name) + ".qa6")).string(), name);
    }
    Touch(folder / "notes.txt");
    // Has a wanted extension but no record in the store, so nothing says it was ever a deleted
    // client. The text file beside it fails on its extension.
    Touch(folder / "Unknown.qa6");
    store.DeleteRecord((folder / "Bird.qa6").string());
    store.DeleteRecord((folder / "Adams.qa6").string());

    const std::vector<ClientEdit::DeletedClient> deleted =
        ClientEdit::LocalDeletedClients(store, folder.string(), {".qa6", ".qb6"});
    ASSERT_EQ(deleted.size(), 2u) << "listed, unknown and other files are not deleted clients";
    // Adams comes first although Bird was deleted first.
    EXPECT_EQ(deleted[0].name, "Pat Adams");
    EXPECT_EQ(deleted[1].name, "Pat Bird");

    // The page posts the keys it listed; any other key is dropped.
    const std::vector<std::string> keys = ClientEdit::PostedDeletedKeys(
        {{deleted[1].key, "on"}, {deleted[0].key, "on"}, {(folder / "Listed.qa6").string(), "on"}, {"/etc/passwd", "on"}},
        deleted);
    // The keys come back in the order of the deleted list. Listed.qa6 is dropped even though it
    // has a record, because it was not among the deleted clients offered.
    ASSERT_EQ(keys, (std::vector<std::string>{deleted[0].key, deleted[1].key}));

    // Lets one of the two restores fail, so the results, the flags and the log can be compared for
    // a success and a failure in the same run.
    store.refuseRestore = {deleted[1].key};
    const std::vector<std::string> failed = ClientEdit::RestoreClients(store, keys);
    EXPECT_EQ(failed, std::vector<std::string>{deleted[1].key});
    EXPECT_FALSE(store.records[deleted[0].key].getDeleteFlag());
    // Still flagged: a failed restore must leave the stored record deleted, so any change to the
    // flag has to be made on a copy.
    EXPECT_TRUE(store.records[deleted[1].key].getDeleteFlag());
    EXPECT_EQ(store.log, std::vector<std::string>{"Restored deleted client - " + deleted[0].key})
        << "only what was restored is logged";

    // The name carries markup, and it must reach the page as text: the tag and the ampersand both
    // appear escaped, and no bare tag is left.
    const std::string page = ClientEdit::UndeleteDataFrameDocument({{"/c/A&B.qa6", "<b>A & B</b>"}});
    EXPECT_NE(page.find("&lt;b&gt;A &amp; B&lt;/b&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

}  // namespace
