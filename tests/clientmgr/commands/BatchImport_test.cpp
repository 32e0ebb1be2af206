// The batch import's steps over a scripted program: target names, the
// replace question, failures named in the summary and never a completion
// after one, statuses and the preparer found by name; last year's online
// returns fetched to private copies that go once imported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clientmgr/commands/BatchImport.h"
#include "clientmgr/commands/OnlineReturnFetch.h"
#include "platform/core/FileOps.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/online/PrepReturnData.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/NamedPreparer.h"

namespace {

using ClientMgr::BatchImportRun;
using ClientMgr::IBatchImportReturns;
// The arguments are the id, the first, middle and last names, and then the name he signs, which
// may differ from the other three, as with "Jo Q. Kim, EA" below.
constexpr auto NamedPreparer = TestSupport::NamedPreparer<Tax::PreparerRec>;

// The last row gives a relative source and a type on its own folder, since the folder part alone
// decides where the target goes and the source's own folder is dropped.
TEST(ImportTargetPath, NamesComeFromTheSourceCutAtItsFirstDotWithTheYearMoved)
{
    struct Case {
        const char* source;
        int type;
        const char* target;
    };
    // "Smith 2015.v2.qa5" is cut to "Smith 2015", its year becomes 2016 and type 1 adds ".qa6".
    // Each 2015 in a name moves, as the Backup row shows. A name that starts with a dot has
    // nothing left after the cut, and type 0 has no extension to add, so both give an empty path
    // instead of a target.
    const Case cases[] = {
        {"/old/Smith 2015.v2.qa5", 1, "/clients/Smith 2016.qa6"},
        {"/old/Backup 2015 2015.ba5", 1, "/clients/Backup 2016 2016.qa6"},
        {"/old/Acme.qs5", 2, "/clients/Acme.qs6"},
        {"/old/..", 1, ""},
        {"/old/.hidden.qa5", 1, ""},
        {"/old/Smith.qa5", 0, ""},
    };
    for (const Case& row : cases)
        EXPECT_EQ(ClientMgr::ImportTargetPath("/clients/", row.source, row.type), row.target) << row.source;
    // The first character of the whole path is upper-cased.
    EXPECT_EQ(ClientMgr::ImportTargetPath("c:/clients/", "Smith.qa5", 1), "C:/clients/Smith.qa6");
}

TEST(PdfImportTargetPath, TheTaxpayersNamesStayInsideTheFolder)
{
    struct Case {
        const char* first;
        const char* middle;
        const char* last;
        const char* target;
    };
    // An empty middle name takes its space with it, while empty first and last names still leave
    // the one between them. In the fourth row "../.. /etc/x" first turns its slashes into
    // underscores, giving ".._.. _etc_x", and then loses its leading dots, leaving "_.. _etc_x". A
    // line break becomes an underscore too.
    const Case cases[] = {
        {"Pat", "", "Quill", "/c/Pat Quill's 2016 Individual Tax Return.qa6"},
        {"Pat", "J", "Quill", "/c/Pat J Quill's 2016 Individual Tax Return.qa6"},
        {"", "", "", "/c/ 's 2016 Individual Tax Return.qa6"},
        {"../..", "", "/etc/x", "/c/_.. _etc_x's 2016 Individual Tax Return.qa6"},
        {"..", "", "..", "/c/ ..'s 2016 Individual Tax Return.qa6"},
        {"a\nb", "", "c", "/c/a_b c's 2016 Individual Tax Return.qa6"},
    };
    for (const Case& row : cases) {
        const std::string target = ClientMgr::PdfImportTargetPath("/c/", row.first, row.middle, row.last);
        EXPECT_EQ(target, row.target) << row.first << "|" << row.last;
        // The search starts at index 3, just past "/c/", so a slash found there could only come
        // from a name.
        EXPECT_EQ(target.find('/', 3), std::string::npos) << "no folder below the client folder";
    }
}

// Stands in for the program behind the run. What it answers is set by the public fields or by
// marks in the file names: "bad" in a source fails the import, "Full" in a target fails the save,
// and type 6 is not installed. Calls that change something are written to events in the order they
// come, so a test can check the sequence as well as the outcome; questions go to asked and
// messages to told.
class ScriptedReturns final : public IBatchImportReturns {
public:
    // This and the next status are the same numbers the tests hand to the run's constructor as {3,
    // 5}, so the event "status 3 5" shows the imported status passed first and the pay status
    // second.
    int ImportedStatus() override { return 3; }
    int NotPaidStatus() override { return 5; }
    // Empty, because the tests give the preparers to the run's constructor; an id found in the
    // events was therefore looked up in that list.
    std::vector<Tax::PreparerRec> Preparers() override { return {}; }
    bool IsTypeInstalled(int returnType) override { return returnType != 6; }
    bool IsOnline() override { return false; }
    // Knows only the paths a test puts in existing. It is the target that is looked up here, so a
    // source need not exist for a run to go through.
    bool FileExists(const std::string& path) override { return existing.count(path) != 0; }
    Replace AskReplace(const std::string& target) override
    {
        asked.push_back(target);
        return answer;
    }
    bool NewReturn(int returnType) override
    {
        // Written before the answer, so an attempt that fails leaves its event as well.
        events.push_back("new " + std::to_string(returnType));
        return !newFails;
    }
    bool ImportPriorYear(const std::string& source) override
    {
        events.push_back("import " + source);
        // The mark is looked for in the whole path, so a fetched copy such as "/copies/bad.qa5"
        // fails just as a local source does.
        return source.find("bad") == std::string::npos;
    }
    std::string PreparerNameInReturn() override { return preparerName; }
    void TransferPrepData(int preparerId) override { events.push_back("preparer " + std::to_string(preparerId)); }
    void SetStatuses(int returnStatus, int payStatus) override
    {
        events.push_back("status " + std::to_string(returnStatus) + " " + std::to_string(payStatus));
    }
    bool SaveNewClient(const std::string& target) override
    {
        events.push_back("save " + target);
        // Fails at the last step that can fail: by then the return has been made, imported and
        // given its preparer and statuses.
        return target.find("Full") == std::string::npos;
    }
    void LogActivity(const std::string& entry) override { events.push_back("log " + entry); }
    void LeaveReturn() override { events.push_back("leave"); }
    void Tell(const std::string& text) override { told.push_back(text); }

    // As the program reads the return's names: last name first.
    std::string preparerName = "Preparer, Bob C";
    std::set<std::string> existing;
    // Matters only when existing holds the target, since otherwise the question is not put.
    Replace answer = Replace::Yes;
    bool newFails = false;
    std::vector<std::string> asked;
    std::vector<std::string> events;
    std::vector<std::string> told;
};

// The practice names its preparers last name first.
const std::vector<Tax::PreparerRec> kPreparers = {
    NamedPreparer(1, "Ann", "B", "Preparer", "Preparer, Ann B"),
    NamedPreparer(2, "Bob", "C", "Preparer", "Preparer, Bob C")};

BatchImportRun RunAll(ScriptedReturns& returns, std::vector<std::string> sources,
                      std::vector<Tax::PreparerRec> preparers = kPreparers)
{
    // The folder is given without its closing slash here and with one in the cancel tests; the
    // targets come out as "/clients/..." from this form too.
    BatchImportRun run(std::move(sources), "/clients", {3, 5}, std::move(preparers), returns);
    while (!run.Done()) run.Step();
    return run;
}

TEST(BatchImportRun, TwoReturnsBecomeClientsImportedAndNotPaid)
{
    ScriptedReturns returns;
    // The return type follows from the source's extension: ".qa5" leads to "new 1" and a ".qa6"
    // target, while the backup ".bs5" leads to ".qs6", the same as ".qs5" would.
    const BatchImportRun run = RunAll(returns, {"/old/Adams 2015.qa5", "/old/Acme.bs5"});
    EXPECT_EQ(run.Imported(), 2);
    EXPECT_EQ(run.Targets(), (std::vector<std::string>{"/clients/Adams 2016.qa6", "/clients/Acme.qs6"}));
    EXPECT_EQ(run.SummaryText(), BatchImportRun::kCompleteText);
    // One return that goes in leaves seven events, so the first seven belong to Adams alone. Their
    // order matters: preparer and statuses are set before the save so that the saved client
    // carries them, and the log entry is written only once the save has succeeded. The preparer is
    // 2 because the script's return names "Preparer, Bob C".
    const std::vector<std::string> first(returns.events.begin(), returns.events.begin() + 7);
    EXPECT_EQ(first, (std::vector<std::string>{"new 1", "import /old/Adams 2015.qa5", "preparer 2", "status 3 5",
                                                "save /clients/Adams 2016.qa6",
                                                "log Imported prior year return - /old/Adams 2015.qa5 to Adams 2016.qa6",
                                                "leave"}));
    EXPECT_TRUE(returns.told.empty());
}

// The return's preparer names, read last name first, find him as the client
// record finds him on save: by the name he signs, else by his own names;
// none found, the current preparer (-1) is given.
TEST(BatchImportRun, TheReturnsOwnPreparerIsGivenAsTheClientRecordFindsHim)
{
    // The ids have gaps, so an id cannot be mistaken for a position in the list. The last entry
    // has no names at all: an empty name in the return would equal it in a plain comparison, and
    // the final case requires -1 instead of 8.
    const std::vector<Tax::PreparerRec> practice = {
        NamedPreparer(1, "Ann", "", "Current", "Current, Ann"),
        NamedPreparer(4, "Pat", "", "Lee", "Lee, Pat"),
        NamedPreparer(6, "Jo", "Q", "Kim", "Jo Q. Kim, EA"),
        NamedPreparer(8, "", "", "", "")};
    const std::pair<const char*, int> cases[] = {
        {"Lee, Pat", 4},   // the name he signs
        {"Kim, Jo Q", 6},  // his own names: he signs otherwise
        {"lee, pat", -1},  // letter case counts, as on save
        {"Pat Lee", -1},   // first name first names nobody
        {"", -1},          // no preparer in the return names no nameless one
    };
    for (const auto& [name, id] : cases) {
        ScriptedReturns returns;
        returns.preparerName = name;
        RunAll(returns, {"/old/Adams.qa5"}, practice);
        // Index 2 follows "new" and "import": the name can be read only once the import has filled
        // the return.
        EXPECT_EQ(returns.events.at(2), "preparer " + std::to_string(id)) << '"' << name << '"';
    }
}

TEST(BatchImportRun, EveryFailureIsNamedAndTheRestStillGoIn)
{
    ScriptedReturns returns;
    // Each source but the first fails at a different point: bad.qa5 in the import, Charity.qx5
    // because its type is not installed, notes.txt because its extension names no return, the .qa6
    // because it is already this year's, and Full.qa5 in the save. Good.qa5 stands first and
    // Full.qa5 last, so the run is seen to go on after each failure.
    const BatchImportRun run =
        RunAll(returns, {"/old/Good.qa5", "/old/bad.qa5", "/old/Charity.qx5", "/old/notes.txt", "/old/This year.qa6",
                      "/old/Full.qa5"});
    EXPECT_EQ(run.Imported(), 1);
    // The failed sources are kept with their full paths and in the order they were given.
    EXPECT_EQ(run.Failed(), (std::vector<std::string>{"/old/bad.qa5", "/old/Charity.qx5", "/old/notes.txt", "/old/This year.qa6",
                                                   "/old/Full.qa5"}));
    const std::string summary = run.SummaryText();
    // One failure is enough to keep the word out of the summary, even though a return did go in.
    EXPECT_EQ(summary.find("complete"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 of 6 returns were imported."), std::string::npos) << summary;
    for (const std::string& failed : run.Failed()) EXPECT_NE(summary.find(failed), std::string::npos) << failed;
    // The type the program lacks is said as it happens; the import's own
    // failure is the import's to tell.
    ASSERT_EQ(returns.told.size(), 3u) << "the type lacking, the text file and this year's return";
    // Charity is the first to be told although bad.qa5 failed before it, because the run says
    // nothing itself about a failed import. The message gives the file name without its folder,
    // unlike the list of failures.
    EXPECT_EQ(returns.told[0],
              "Import of \"Charity.qx5\" failed.\n\nPlease verify that you have installed the appropriate Quorin 2016 "
              "product to support this import.");
    // Nothing is saved for a failed import.
    for (const std::string& event : returns.events) EXPECT_NE(event, "save /clients/bad.qa6");
}

TEST(BatchImportRun, TheReplaceQuestionSkipsOrStopsTheRun)
{
    ScriptedReturns returns;
    returns.existing = {"/clients/Adams.qa6"};
    returns.answer = IBatchImportReturns::Replace::No;
    BatchImportRun skipped = RunAll(returns, {"/old/Adams.qa5"});
    // The question names the target that would be overwritten, not the source.
    EXPECT_EQ(returns.asked, (std::vector<std::string>{"/clients/Adams.qa6"}));
    EXPECT_EQ(skipped.Imported(), 0);
    EXPECT_EQ(skipped.SummaryText(), "") << "nothing imported: no completion";
    // The question comes before the new return is made, so an answer of No leaves no return open
    // and nothing to undo.
    EXPECT_TRUE(returns.events.empty());

    // The same script serves all three runs, and events is still empty from the first, so the
    // check below covers both.
    returns.answer = IBatchImportReturns::Replace::Cancel;
    BatchImportRun cancelled = RunAll(returns, {"/old/Adams.qa5", "/old/Baker.qa5"});
    EXPECT_TRUE(cancelled.Cancelled());
    // The position counts the file whose question was cancelled, yet that file was not imported,
    // so the summary names it along with the one after it.
    EXPECT_EQ(cancelled.Position(), 1) << "the second file is never reached";
    EXPECT_TRUE(returns.events.empty());
    EXPECT_EQ(cancelled.SummaryText(), std::string(BatchImportRun::kCancelledText) +
                                           "\r\n    /old/Adams.qa5\r\n    /old/Baker.qa5\r\n")
        << "the cancel names what it left";

    returns.answer = IBatchImportReturns::Replace::Yes;
    // The target is still in existing, so this run also meets the question, and Yes lets the
    // import go ahead over it.
    EXPECT_EQ(RunAll(returns, {"/old/Adams.qa5"}).Imported(), 1);
}

// The progress window's Cancel between two files: no completion, and the
// file it left is named, not dropped without a word.
TEST(BatchImportRun, CancelBetweenStepsEndsTheRunAndNamesWhatItLeft)
{
    ScriptedReturns returns;
    // The statuses and preparers are left empty, as this test looks only at how far the run gets.
    BatchImportRun run({"/old/A.qa5", "/old/B.qa5"}, "/clients/", {}, {}, returns);
    run.Step();
    run.Cancel();
    EXPECT_TRUE(run.Done());
    // One step carries one file the whole way, from its question to its save, so a cancel between
    // steps cannot leave a return half imported.
    EXPECT_EQ(run.Imported(), 1);
    EXPECT_EQ(run.SummaryText(), std::string(BatchImportRun::kCancelledText) + "\r\n    /old/B.qa5\r\n");
    BatchImportRun last({"/old/A.qa5"}, "/clients/", {}, {}, returns);
    last.Step();
    last.Cancel();
    EXPECT_EQ(last.SummaryText(), "") << "a cancel after the last file leaves nothing to name, and says no completion";
}

TEST(BatchImportRun, ANewReturnThatCannotBeMadeIsSaidAndNamed)
{
    ScriptedReturns returns;
    returns.newFails = true;
    const BatchImportRun run = RunAll(returns, {"/old/A.qa5"});
    // The run tells this itself, because no import has started that could report the failure.
    EXPECT_EQ(returns.told, (std::vector<std::string>{BatchImportRun::kNewReturnFailedText}));
    EXPECT_EQ(run.Failed(), (std::vector<std::string>{"/old/A.qa5"}));
}

}  // namespace

namespace {

// Online sources: each fetched under its name before its new return, the
// copy released after the import read it; a failed fetch makes nothing.
class ScriptedFetch final : public ClientMgr::IPriorYearFetch {
public:
    // An empty string stands for a failed fetch. Any other key gives a path built from the source
    // name, which lets the tests tell the copy from the original name.
    std::string Fetch(const std::string& key, const std::string& sourceName) override
    {
        events.push_back("fetch " + key);
        return key == "gone" ? std::string() : "/copies/" + sourceName;
    }
    void Release(const std::string& copy) override { events.push_back("release " + copy); }
    std::vector<std::string> events;
};

TEST(BatchImportRun, OnlineReturnsAreFetchedImportedFromTheCopyAndTheCopyReleased)
{
    ScriptedReturns returns;
    ScriptedFetch fetch;
    returns.existing = {"/clients/Ray Stone's Tax Return (1040).qa6"};
    returns.answer = IBatchImportReturns::Replace::No;
    // Names and keys are matched by position: "gone" is the key of Lou Gone's return. The names
    // decide the targets and the messages, while the keys are used only for fetching.
    BatchImportRun run({"Pat Quill's Tax Return (1040).qa5", "Lou Gone's Tax Return (1040).qa5",
                        "Ray Stone's Tax Return (1040).qa5"},
                       {"pat", "gone", "ray"}, fetch, "/clients", {3, 5}, {}, returns);
    while (!run.Done()) run.Step();

    // A copy is released before the next fetch begins, so there is at most one at a time. The
    // failed fetch has no release because there is no copy to remove.
    EXPECT_EQ(fetch.events, (std::vector<std::string>{"fetch pat", "release /copies/Pat Quill's Tax Return (1040).qa5",
                                                      "fetch gone"}))
        << "a return kept locally (replace answered No) is not fetched";
    EXPECT_EQ(returns.events.at(0), "new 1");
    // The import reads the copy, while the target is named after the source name and not after the
    // copy's path.
    EXPECT_EQ(returns.events.at(1), "import /copies/Pat Quill's Tax Return (1040).qa5");
    // Only the return that went in is listed; the failed and the skipped one add no target.
    EXPECT_EQ(run.Targets(), (std::vector<std::string>{"/clients/Pat Quill's Tax Return (1040).qa6"}));
    ASSERT_EQ(returns.told.size(), 1u);
    EXPECT_NE(returns.told[0].find("\"Lou Gone's Tax Return (1040).qa5\""), std::string::npos) << returns.told[0];
    // The user knows the return by its name, so that is listed, not its key.
    EXPECT_EQ(run.Failed(), (std::vector<std::string>{"Lou Gone's Tax Return (1040).qa5"}));
    EXPECT_EQ(run.Imported(), 1);
}

TEST(BatchImportRun, AFailedImportOfAnOnlineReturnStillReleasesItsCopy)
{
    ScriptedReturns returns;
    ScriptedFetch fetch;
    // The name carries the mark into the copy's path, so the fetch succeeds and the import fails.
    // Without a release on this path too, the copied return would stay on the disk.
    BatchImportRun run({"bad.qa5"}, {"k"}, fetch, "/clients", {3, 5}, {}, returns);
    run.Step();
    EXPECT_EQ(fetch.events, (std::vector<std::string>{"fetch k", "release /copies/bad.qa5"}));
    EXPECT_EQ(run.Failed(), (std::vector<std::string>{"bad.qa5"}));
}

TEST(OnlineSourceName, TheReturnTitleWithoutDotsOrSlashesAndTheTypesPriorYearExtension)
{
    struct Case {
        const char* title;
        int type;
        const char* name;
    };
    // Dots are dropped because the target path is cut at the first one: "J. R. Smith's..." would
    // otherwise become a client named "J". Slashes and line breaks turn into underscores, so
    // "../../etc/Acme" loses its dots and becomes "__etc_Acme". Type 0 has no extension and gives
    // no name.
    const Case cases[] = {
        {"Pat Quill's Tax Return (1040)", 1, "Pat Quill's Tax Return (1040).qa5"},
        {"J. R. Smith's Tax Return (1040)", 1, "J R Smith's Tax Return (1040).qa5"},
        {"../../etc/Acme's Tax Return (1120S)", 2, "__etc_Acme's Tax Return (1120S).qs5"},
        {"a\nb", 1, "a_b.qa5"},
        {"No type", 0, ""},
    };
    for (const Case& row : cases) {
        const std::string name = ClientMgr::OnlineSourceName(row.title, row.type);
        EXPECT_EQ(name, row.name) << row.title;
        if (!name.empty()) {
            // The last slash must be the one that ends "/c/", at index 2. This takes the name
            // through the next stage as well, as a run does.
            EXPECT_EQ(ClientMgr::ImportTargetPath("/c/", name, row.type).rfind('/'), 2u) << "inside the folder";
        }
    }
}

}  // namespace


namespace {

// Return bytes by key; nothing else is asked of the store.
class ReturnsByKey final : public Tax::PrepReturnData {
public:
    ReturnsByKey() : Tax::PrepReturnData(false) {}
    bool checkOut(Tax::ClientRec&, bool) override { return false; }
    bool checkIn(Tax::ClientRec&, bool) override { return false; }
    bool cancelCheckOut(Tax::ClientRec&) override { return false; }
    // A key with no bytes behind it still answers true, so the caller has to treat an empty return
    // as a failure itself; the "empty" key below relies on this.
    bool getReturnData(const std::string& key, std::string& bytes) override
    {
        const auto found = returns.find(key);
        if (found == returns.end()) return false;
        bytes = found->second;
        return true;
    }
    bool saveReturnData(const std::string&, const std::string&) override { return false; }
    bool setAttachmentCache(const std::string&, const std::vector<Tax::ClientAttachmentRec>&) override { return false; }
    bool getAttachmentCache(const std::string&, std::vector<Tax::ClientAttachmentRec>&) override { return false; }
    bool setClientCheckedOut(Tax::ClientRec&) override { return false; }
    bool setClientCheckedIn(Tax::ClientRec&) override { return false; }
    std::map<std::string, std::string> returns;
};

TEST(OnlineReturnFetch, TheReturnIsCopiedPrivatelyInsideTheFolderAndRemovedAfterwards)
{
    namespace fs = std::filesystem;
    // Only the parent directory is made here. The "copies" folder does not exist yet, so the fetch
    // must create it, with the mode checked below.
    const fs::path folder = TestSupport::MakeTempDir("fetch") / "copies";
    ReturnsByKey store;
    store.returns = {{"k1", "RETURN BYTES"}, {"empty", ""}};
    ClientMgr::OnlineReturnFetch fetch(store, folder.string());

    const std::string copy = fetch.Fetch("k1", "../../Pat Quill.qa5");
    // The "../../" is stripped from the name, which would otherwise place the copy outside the
    // temporary directory.
    ASSERT_EQ(copy, (folder / "Pat Quill.qa5").string()) << "only the name, inside the folder";
    EXPECT_EQ(platform::ReadWholeFile(copy).value_or(""), "RETURN BYTES");
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // The copy holds a taxpayer's return, so only its owner may read or write it. The mask leaves
    // out the file type bits that stat puts in the same field.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // With 0700, other users cannot even list the names of the copies.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A copy left by an earlier run is replaced, not appended to.
    EXPECT_EQ(fetch.Fetch("k1", "Pat Quill.qa5"), copy);
    EXPECT_EQ(platform::ReadWholeFile(copy).value_or(""), "RETURN BYTES");
    fetch.Release(copy);
    EXPECT_FALSE(fs::exists(copy));

    EXPECT_EQ(fetch.Fetch("missing", "x.qa5"), "") << "the store could not give it";
    EXPECT_EQ(fetch.Fetch("empty", "x.qa5"), "") << "an empty return is none";
    // The key is a good one, so the refusal comes from the name alone: ".." would be the parent
    // folder.
    EXPECT_EQ(fetch.Fetch("k1", ".."), "");
    // Neither failed fetch may leave an empty or partial file behind under its name.
    EXPECT_FALSE(fs::exists(folder / "x.qa5"));
}

}  // namespace
