// New, save, save-as and reopen of a return through the document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

#include "document/taxdoc/ReturnFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "platform/core/Temporaries.h"
#include "tests/document/taxdoc/DocumentFixture.h"
#include "tests/support/PromptScript.h"

namespace {

using DocumentTest::DocumentFixture;
using TestSupport::PromptScript;

// Reads in binary so that no byte is changed on the way. A file that is missing or cannot be
// opened gives an empty string, which the comparisons below treat as a content like any other.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReturnDocument : public DocumentFixture {};

// The application's services as the fixture answers them, looking at a file
// at every call the code under test makes into them: each content the file
// showed meanwhile is kept.
class FileWatcher final : public Tax::IAppServices {
public:
    // Takes the place of the current application services for as long as it lives and passes the
    // calls on to the object it was given, which must outlive it.
    FileWatcher(Tax::IAppServices& fixtureServices, std::string file)
        : inner(fixtureServices), watched(std::move(file)), previous(Tax::SetAppServices(this))
    {
    }
    // Puts back whatever was installed before, so nested replacements have to end in the reverse
    // order of their making.
    ~FileWatcher() override { Tax::SetAppServices(previous); }
    // A copy would put the earlier services back a second time when it is destroyed.
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool machine) override
    {
        // The comma operator takes the look first, so the file is read as the calling code left
        // it, before the real service does anything. The overrides below work the same way.
        return Look(), inner.GetProfileInt(section, key, defaultValue, machine);
    }
    std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                 bool machine) override
    {
        return Look(), inner.GetProfileString(section, key, defaultValue, machine);
    }
    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine) override
    {
        return Look(), inner.WriteProfileInt(section, key, value, machine);
    }
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool machine) override
    {
        return Look(), inner.WriteProfileString(section, key, value, machine);
    }
    bool DeleteProfileValue(const std::string& section, const std::string& key) override
    {
        return Look(), inner.DeleteProfileValue(section, key);
    }
    bool IsNoPromptMode() override { return Look(), inner.IsNoPromptMode(); }
    bool IsPrepOnline() override { return Look(), inner.IsPrepOnline(); }
    std::string GetPrepUserName() override { return Look(), inner.GetPrepUserName(); }
    // Log lines are passed on without a look, so they do not count in looks either.
    void WriteLog(int level, const char* text) override { inner.WriteLog(level, text); }
    bool IsPrepInitialized() override { return Look(), inner.IsPrepInitialized(); }
    void* ExchangeHeldPointer(void* pointer) override { return Look(), inner.ExchangeHeldPointer(pointer); }
    int GetReturnType() override { return Look(), inner.GetReturnType(); }
    int ShowBackupReminder() override { return Look(), inner.ShowBackupReminder(); }
    void PostCommand(int commandId) override { Look(), inner.PostCommand(commandId); }

    // A set, since the same content is usually seen at many calls; only distinct ones matter to
    // the check.
    std::set<std::string> seen;
    // Lets a test prove that the save was watched at all; with no looks, the check over seen would
    // pass without having compared anything.
    int looks = 0;

private:
    // Reads the whole file each time, so a half-written or missing file shows up as a content of
    // its own.
    void Look()
    {
        ++looks;
        seen.insert(FileBytes(watched));
    }

    Tax::IAppServices& inner;
    std::string watched;
    // Initialised after inner and watched because SetAppServices makes this object reachable, and
    // a call arriving through it uses both. Members are initialised in the order of their
    // declaration, so keep this one last.
    Tax::IAppServices* previous;
};

TEST_F(ReturnDocument, NewReturnStartsAsTheUntitledFileOfTheClientFolder)
{
    ASSERT_TRUE(doc->OnNewDocument());
    std::string untitled;
    Misc::GetUntitledReturnPath(untitled);
    // The document holds its path in normal form, so the expected path is brought to the same form
    // before the two are compared.
    EXPECT_EQ(std::filesystem::path(untitled).lexically_normal().string(), doc->GetPathName());
    EXPECT_EQ("Untitled", doc->GetTitle());
    EXPECT_TRUE(std::filesystem::exists(untitled));
    EXPECT_EQ(1, host.GetProductInfo()->getReturnType());
    EXPECT_NE(nullptr, host.GetFederalModule());
    EXPECT_EQ("Interview", services.Get("SETTINGS", "LAST VIEW OPENED").value_or(""));
}

TEST_F(ReturnDocument, NewSaveAsCloseAndReopenKeepsTheEnteredValue)
{
    ASSERT_TRUE(doc->OnNewDocument());
    EnterFirstName("Ann");
    doc->SetModifiedFlag(true);
    for (int i = 0; i < 3; ++i) doc->AddQuestionAnswered();
    // The 75 seconds come back below as SecondsWorked, and the three answers as QuestionsAnswered.
    clock.calendarNow += 75;

    const std::string smith = Client("Smith.qa6");
    {
        PromptScript prompts;
        prompts.ExpectFiles("Save As", {smith});
        // An empty path makes DoSave ask for a name; the script answers with smith. The count
        // after it shows that no other prompt came up.
        ASSERT_TRUE(doc->DoSave({}, true));
        ASSERT_EQ(1u, prompts.Prompts().size());
    }
    // The filer's name in the return names the default file.
    EXPECT_EQ("Ann's 2016 1040 Tax Return.qa6", doc->DefaultFileName());
    EXPECT_EQ(smith, doc->GetPathName());
    EXPECT_EQ("Smith.qa6", doc->GetTitle());
    EXPECT_FALSE(doc->IsModified());
    // SaveContext is static and so outlives any one document; it has to be back at 0 once a save
    // is over.
    EXPECT_EQ(0, CTaxDoc::SaveContext);
    std::string untitled;
    Misc::GetUntitledReturnPath(untitled);
    EXPECT_FALSE(std::filesystem::exists(untitled)) << "a first save renames the untitled file";

    // The usage record travels with the return.
    InterfaceStats stats = StoredStats();
    EXPECT_EQ(3, stats.Get(InterfaceStats::QuestionsAnswered));
    EXPECT_EQ(75, stats.Get(InterfaceStats::SecondsWorked));

    // Closing: a new return replaces it.
    ASSERT_TRUE(ReturnFiles::NewReturn(*doc));
    // The name must be gone here, or finding "Ann" after the reopen would not show that it came
    // from the file.
    EXPECT_EQ("", FirstName());

    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, smith));
    EXPECT_EQ("Ann", FirstName());
    EXPECT_EQ(smith, doc->GetPathName());
    EXPECT_FALSE(doc->IsModified());
    // The session's count starts at 0 although the record stored in the file says 3: the total is
    // not loaded back into the session.
    EXPECT_EQ(0u, doc->GetSessionStats().questionsAnswered);
}

// A save killed in an earlier run left its temporary beside the return:
// opening the return removes it, and nothing else.
TEST_F(ReturnDocument, OpeningAReturnRemovesTemporariesOfEndedSavesBesideIt)
{
    ASSERT_TRUE(doc->OnNewDocument());
    const std::string smith = Client("Smith.qa6");
    {
        PromptScript prompts;
        prompts.ExpectFiles("Save As", {smith});
        ASSERT_TRUE(doc->DoSave({}, true));
    }
    ASSERT_TRUE(ReturnFiles::NewReturn(*doc));

    // A child that ends at once and has been waited for supplies the number of a process that did
    // exist and no longer runs. It uses _exit so that it does not run the test program's exit
    // handlers or flush its buffers.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string own = platform::TemporaryOwnerTag();
    // The tag starts with "quorin-", 7 characters, so the search from 7 finds the dash behind the
    // process number, and rfind finds the last dash; the part between them is taken. In
    // "quorin-412-b7f-1" the dashes are at 10 and 14, so the 3 characters from 11, "b7f", are
    // copied. Dashes inside that part would be kept.
    const std::string boot = own.substr(own.find('-', 7) + 1, own.rfind('-') - own.find('-', 7) - 1);
    // Shares the middle part of the tag with the running process but names the ended one, so its
    // owner can be told to be gone.
    const std::string stale = ".Smith.qa6.quorin-" + std::to_string(ended) + "-" + boot + "-1.Ab3dE6gH9k.tmp";
    // Carries this process's own tag, as a save still running would; it must survive.
    const std::string live = ".Smith.qa6." + own + ".Kk12Ll34Mm.tmp";
    // The same as the stale name but without the leading dot, so it is an ordinary file that
    // merely resembles a temporary.
    const std::string lookAlike = "Smith.qa6.quorin-" + std::to_string(ended) + "-" + boot + "-1.Ab3dE6gH9k.tmp";
    for (const std::string& name : {stale, live, lookAlike}) std::ofstream(Client(name)) << "half a return";

    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, smith));
    EXPECT_FALSE(std::filesystem::exists(Client(stale)));
    EXPECT_TRUE(std::filesystem::exists(Client(live)));
    EXPECT_TRUE(std::filesystem::exists(Client(lookAlike)));
    EXPECT_TRUE(std::filesystem::exists(smith));
}

TEST_F(ReturnDocument, EverySaveAddsTheWholeContinueCountAndTheSecondsSinceTheLastSave)
{
    const std::string path = MakeReturn("Count.qa6", "Bo");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    for (int i = 0; i < 3; ++i) doc->AddQuestionAnswered();
    clock.calendarNow += 100;
    ASSERT_TRUE(doc->DoSave(path, true));
    clock.calendarNow += 20;
    ASSERT_TRUE(doc->DoSave(path, true));
    const InterfaceStats stats = StoredStats();
    // Each save adds the session's whole count, which is not reset between saves: 3 + 3 = 6. The
    // seconds are only those since the save before: 100 + 20 = 120.
    EXPECT_EQ(6, stats.Get(InterfaceStats::QuestionsAnswered));
    EXPECT_EQ(120, stats.Get(InterfaceStats::SecondsWorked));

    // Reopened, the count starts again from nothing.
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    // The reopened session has counted no answers, so this save adds 0 and the total stays at 6.
    ASSERT_TRUE(doc->DoSave(path, true));
    EXPECT_EQ(6, StoredStats().Get(InterfaceStats::QuestionsAnswered));
}

TEST_F(ReturnDocument, SaveAsWritesTheNewFileAndLeavesTheOldOne)
{
    const std::string first = MakeReturn("First.qa6", "Cy");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, first));
    // Taken before the name is changed, so that the comparison below catches the change reaching
    // the old file.
    const std::string before = FileBytes(first);
    EnterFirstName("Dee");
    const std::string second = Client("Second.qa6");
    ASSERT_TRUE(doc->DoSave(second, true));
    EXPECT_EQ(second, doc->GetPathName());
    EXPECT_EQ(before, FileBytes(first));

    // The document still holds "Dee" at this point, so "Cy" can only come from the first file.
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, first));
    EXPECT_EQ("Cy", FirstName());
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, second));
    EXPECT_EQ("Dee", FirstName());
}

TEST_F(ReturnDocument, SaveAsOverAnExistingReturnReplacesItWhole)
{
    const std::string target = MakeReturn("Target.qa6", "Old");
    const std::string source = MakeReturn("Source.qa6", "New");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, source));
    ASSERT_TRUE(doc->DoSave(target, true));
    // No file with this suffix may stay behind beside the finished return.
    EXPECT_FALSE(std::filesystem::exists(target + ".saving"));
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, target));
    EXPECT_EQ("New", FirstName());
}

// A save-as over an existing return used to put an empty store in its place
// before writing the new return: a save interrupted then left neither.
TEST_F(ReturnDocument, WhileASaveRunsTheFileIsOnlyEverTheOldOrTheNewReturn)
{
    // The flag chooses which return is open when the save starts, the target itself or another
    // one. The file written, and watched, is the target in both cases.
    struct Case {
        const char* name;
        bool saveAs;
    };
    for (const Case c : {Case{"save in place", false}, Case{"save as over an existing return", true}}) {
        SCOPED_TRACE(c.name);
        const std::string target = MakeReturn(std::string(c.name) + ".qa6", "Old");
        const std::string source = MakeReturn(std::string(c.name) + " source.qa6", "Source");
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, c.saveAs ? source : target));
        EnterFirstName("New");
        doc->SetModifiedFlag(true);
        // Read after the edit but before the save: entering a value must reach the open return
        // only, so the target still has its old bytes here.
        const std::string before = FileBytes(target);

        // Installed only now, so that the calls made while opening the return are not counted as
        // part of the save. It forwards to the fixture's services.
        FileWatcher watcher(services, target);
        ASSERT_TRUE(doc->DoSave(target, true));
        const std::string after = FileBytes(target);
        // If old and new were the same bytes, the check over the contents seen would prove
        // nothing.
        EXPECT_NE(before, after);
        EXPECT_GT(watcher.looks, 2);
        // A moment without the file counts as a failure too: it would be seen as an empty string,
        // which is neither the old nor the new return.
        for (const std::string& shown : watcher.seen)
            EXPECT_TRUE(shown == before || shown == after) << shown.size() << " bytes, neither old nor new";
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, target));
        EXPECT_EQ("New", FirstName());
    }
}

TEST_F(ReturnDocument, AFailedSaveKeepsTheFileTheNameAndTheModifiedMark)
{
    const std::string path = MakeReturn("Keep.qa6", "Eve");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EnterFirstName("Changed");
    doc->SetModifiedFlag(true);

    struct Case {
        std::string target;
        const char* message;
    };
    const std::string dataFile = (program / "1040_FEDERAL.DAT").string();
    // The same name in another case is refused as well, even where the file system would take it
    // for a different file.
    std::string upperCased = (program / "1040_federal.dat").string();
    const Case cases[] = {
        {dataFile, "Unable to Save. Invalid Filename Specified."},
        {upperCased, "Unable to Save. Invalid Filename Specified."},
        {Client("missing/Other.qa6"), "Unable to save "},
    };
    // The data file is a copy in the test's own program folder, and its bytes must be the same
    // after the refused saves.
    const std::string dataBefore = FileBytes(dataFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        PromptScript prompts;
        prompts.Expect(c.message, platform::IDOK);
        EXPECT_FALSE(doc->DoSave(c.target, true));
        // The mark and the path must stay as they were, also because the next case starts from the
        // state this one leaves.
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(path, doc->GetPathName());
    }
    EXPECT_EQ(dataBefore, FileBytes(dataFile));
    EXPECT_FALSE(std::filesystem::exists(Client("missing/Other.qa6")));

    // The open return is still whole and can be saved where it was.
    ASSERT_TRUE(doc->DoSave(path, true));
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("Changed", FirstName());
}

TEST_F(ReturnDocument, SavingToTheUntitledPathWritesNothingAndUntitledIsNoName)
{
    ASSERT_TRUE(doc->OnNewDocument());
    std::string untitled;
    Misc::GetUntitledReturnPath(untitled);
    const std::string before = FileBytes(untitled);
    EnterFirstName("Zed");
    // Reports success although nothing is written: the name just entered stays out of the file,
    // whose bytes are compared next.
    EXPECT_TRUE(doc->OnSaveDocument(untitled));
    EXPECT_EQ(before, FileBytes(untitled));

    PromptScript prompts;
    // Lower case and without an extension, and still refused as a name.
    prompts.ExpectFiles("Save As", {Client("untitled")});
    prompts.Expect("Untitled is an invalid file name", platform::IDOK);
    EXPECT_FALSE(doc->DoSave({}, true));
    // A refused name has to bring SaveContext back to 0 just as a finished save does.
    EXPECT_EQ(0, CTaxDoc::SaveContext);
}

TEST_F(ReturnDocument, CancellingTheNamePromptFailsSilently)
{
    ASSERT_TRUE(doc->OnNewDocument());
    PromptScript prompts;
    // An empty list stands for a file prompt that was cancelled. No message is scripted to follow
    // it, as cancelling is not an error.
    prompts.ExpectFiles("Save As", {});
    EXPECT_FALSE(doc->DoSave({}, true));
}

TEST_F(ReturnDocument, TheClosingPromptSavesDropsOrCancels)
{
    const std::string path = MakeReturn("Close.qa6", "Fay");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_TRUE(doc->SaveModified()) << "an unmodified return closes without asking";

    struct Case {
        int answer;
        bool goesOn;
        bool stillModified;
    };
    // Cancel stops the closing. No lets it go on but leaves the mark set, so a true result does
    // not mean that the changes were saved. Yes saves, which clears the mark.
    for (const Case c : {Case{platform::IDCANCEL, false, true}, Case{platform::IDNO, true, true},
                         Case{platform::IDYES, true, false}}) {
        SCOPED_TRACE(c.answer);
        // Set again for every answer, so no case depends on the mark the one before it left.
        doc->SetModifiedFlag(true);
        PromptScript prompts;
        prompts.Expect("The currently opened return has been modified.", c.answer);
        EXPECT_EQ(c.goesOn, doc->SaveModified());
        EXPECT_EQ(c.stillModified, doc->IsModified());
    }
}

TEST(ReturnDocumentNames, ReturnTypeComesFromTheExtensionWithoutRegardToCase)
{
    struct Case {
        const char* path;
        int type;
    };
    // The letter after q or b decides: s gives 2, c 3, p 4, e 5 and x 6. The letter a, an unknown
    // extension and no extension at all give 1.
    for (const Case c : {Case{"a.qs6", 2}, Case{"a.BS6", 2}, Case{"a.qc6", 3}, Case{"a.bc6", 3}, Case{"a.qp6", 4},
                         Case{"a.Bp6", 4}, Case{"a.qx6", 6}, Case{"a.bx6", 6}, Case{"a.qe6", 5}, Case{"a.be6", 5},
                         Case{"a.qa6", 1}, Case{"a.ba6", 1}, Case{"a.txt", 1}, Case{"noextension", 1}})
        EXPECT_EQ(c.type, CTaxDoc::ReturnTypeFromExtension(c.path)) << c.path;
}

TEST(ReturnDocumentNames, TheDefaultNameComesFromTheTypesNameField)
{
    struct Case {
        const char* name;
        int type;
        const char* expected;
    };
    // The slash becomes a space, which with its two neighbours makes three, and the trailing space
    // is dropped before "'s". An empty name, or one of blanks only, gives the general name ending
    // in "File". The type picks both form and extension, so 2 gives 1120S with .qs6 and 5 gives
    // 1041 with .qe6.
    for (const Case c : {Case{"Ann Lee / Bo Lee ", 1, "Ann Lee   Bo Lee's 2016 1040 Tax Return.qa6"},
                         Case{"", 1, "2016 1040 Tax Return File.qa6"}, Case{"  \t", 1, "2016 1040 Tax Return File.qa6"},
                         Case{"Acme Inc", 2, "Acme Inc's 2016 1120S Tax Return.qs6"},
                         Case{"Trust", 5, "Trust's 2016 1041 Tax Return.qe6"}})
        EXPECT_EQ(c.expected, CTaxDoc::DefaultFileNameFor(c.name, c.type)) << c.name;
}

TEST(ReturnDocumentTime, ActiveTimeCarriesTheOddSecondsToTheNextSave)
{
    // The times are counted in nanoseconds, so this is one second.
    constexpr std::int64_t second = 1000000000;
    std::int64_t start = 0;
    // Saved 90 seconds after opening, then 90 seconds later.
    EXPECT_EQ(1, CTaxDoc::TakeActiveMinutes(start, 90 * second, start));
    // The start moves by the whole minute counted, to 60, and not to the save at 90, so 30 seconds
    // stay uncounted. The next save then finds 180 - 60 = 120 seconds and counts 2 minutes; from
    // 90 it would have counted only 1, and a minute would be lost over the two saves.
    EXPECT_EQ(60 * second, start);
    EXPECT_EQ(2, CTaxDoc::TakeActiveMinutes(start, 180 * second, start));
    EXPECT_EQ(180 * second, start);
    // A clock that went backwards counts nothing.
    EXPECT_EQ(0, CTaxDoc::TakeActiveMinutes(start, 10 * second, start));
}

// A shell whose product switch always fails, and says which type it was
// asked for.
class FailingSwitch : public DocumentTest::NullDocumentRoles {
public:
    using NullDocumentRoles::NullDocumentRoles;
    // Failing here ends the open at the switch, so the test needs no modules of the other type.
    bool SwitchProduct(int type) override
    {
        switchedTo = type;
        return false;
    }
    // Stays 0 if no switch was asked for, which is none of the return types.
    int switchedTo = 0;
};

TEST_F(ReturnDocument, OpeningAnotherTypeSwitchesTheModulesFirst)
{
    // Makes the fixture's document anew around this shell, so doc below is the new one.
    FailingSwitch& shell = MakeDocumentWith<FailingSwitch>();
    // The file is not created: the type, 2, has to come from the extension alone, here in upper
    // case, before anything is read from the file.
    const std::string path = Client("Corp.QS6");
    PromptScript prompts;
    prompts.Expect("Unable to open", platform::IDOK);
    EXPECT_FALSE(doc->OnOpenDocument(path));
    EXPECT_EQ(2, shell.switchedTo);
}

}  // namespace
