// Checks around opening a return: password, damaged files and their
// automatic backup copy, returns of types not installed, batch mode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/passwords/ReturnPassword.h"
#include "document/taxdoc/ReturnFiles.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/EncryptedFileHeader.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/keyedfile/DynamicDataMap.h"
#include "tests/document/taxdoc/DocumentFixture.h"
#include "tests/support/PromptScript.h"

namespace {

using DocumentTest::DocumentFixture;
using TestSupport::PromptScript;

// Reads in binary, so a comparison of two results covers each byte. The temporary stream lives
// until the end of the full expression, long enough for the iterators to drain its buffer. A file
// that cannot be opened gives an empty string, the same as an empty file.
std::string Bytes(const std::string& path)
{
    return std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {});
}

// Two kinds of dialog are played here: the password dialog, answered from typedAnswers, and
// message boxes, answered by the PromptScript of each test. A wrong password uses both, since the
// refusal is a message box and the next attempt a new password question.
class OpeningReturns : public DocumentFixture {
protected:
    // A password dialog that types the given answers in turn; running out
    // of them is a Cancel.
    void ScriptPasswords(std::vector<std::string> answers)
    {
        // Replaces answers left from an earlier call, while shownMessages is not cleared and goes
        // on counting over the whole test.
        typedAnswers = std::move(answers);
        // The callback holds this, so it must not be called once the test object is gone.
        ReturnFiles::SetPasswordPrompt([this](const std::string& message, std::string& typed) {
            // Recorded before the answers are looked at, so a question that ends in Cancel is
            // counted too.
            shownMessages.push_back(message);
            if (typedAnswers.empty()) return false;
            typed = typedAnswers.front();
            typedAnswers.erase(typedAnswers.begin());
            return true;
        });
    }

    // Answers still to be typed, the next one at the front.
    std::vector<std::string> typedAnswers;
    // The text of each password question, in the order asked.
    std::vector<std::string> shownMessages;
};

TEST_F(OpeningReturns, APasswordIsAskedForUntilItIsRightOrTheUserCancels)
{
    const std::string secret = "Secret1";
    const std::string path = MakeReturn("Locked.qa6", "Gus", &secret);

    // The first answer differs only in the case of its S, so the test also shows that case
    // matters: "secret1" brings the refusal box and a second question, "Secret1" opens the return.
    ScriptPasswords({"secret1", "Secret1"});
    {
        PromptScript prompts;
        prompts.Expect("Invalid password, access to this file is denied.", platform::IDOK);
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    EXPECT_EQ("Gus", FirstName());
    // One question for each answer; the refusal between them is a message box and is not counted
    // here.
    ASSERT_EQ(2u, shownMessages.size());
    EXPECT_EQ("The return Locked.qa6 is password protected. Enter the correct password below and click the OK button.",
              shownMessages[0]);

    // Clears "Gus" from the document first. A refused open leaves the document as it was, so
    // without this step the name check below would find the old name.
    ASSERT_TRUE(ReturnFiles::NewReturn(*doc));
    // With no answers the first question is cancelled, and no "Invalid password" box is expected,
    // as nothing was typed.
    ScriptPasswords({});
    EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("", FirstName()) << "a refused return is not loaded";
}

TEST_F(OpeningReturns, APasswordSetByTheProgramIsStoredHashedAndOpensTheReturn)
{
    ASSERT_TRUE(Tax::ReturnPassword::Store(store, "Tiger7"));
    std::vector<unsigned char> entry;
    ASSERT_EQ(1, store.GetData("AppPassword", entry));
    // Searches the raw bytes of the entry, so the password would be found at any position if it
    // were stored as typed.
    EXPECT_EQ(std::string::npos, std::string(entry.begin(), entry.end()).find("Tiger7"));

    // "tiger7" must fail and "Tiger7" pass, which shows that the stored form still tells upper
    // from lower case.
    ScriptPasswords({"tiger7", "Tiger7"});
    PromptScript prompts;
    prompts.Expect("Invalid password, access to this file is denied.", platform::IDOK);
    EXPECT_TRUE(ReturnFiles::CheckReturnPassword(1, "", &store));
}

TEST_F(OpeningReturns, TheOpenReturnsStoreIsUsedWithItsStandardMessage)
{
    // Written straight into the store and not through ReturnPassword::Store, so the entry is the
    // three plain bytes "abc". Typing the same three characters is accepted, which means entries
    // that hold the password as it is must go on working.
    store.SetData("AppPassword", "abc", 3);
    ScriptPasswords({"abc"});
    // With no store given, the check must find the entry in the open return's store. The empty
    // name selects the wording "This return" where a named file gives "The return Locked.qa6".
    EXPECT_TRUE(ReturnFiles::CheckReturnPassword(1, "", nullptr));
    ASSERT_EQ(1u, shownMessages.size());
    EXPECT_EQ("This return is password protected. Enter the correct password below and click the OK button.",
              shownMessages[0]);
}

TEST_F(OpeningReturns, AnEmptyPasswordEntryIsRefusedWithoutAPrompt)
{
    // The key exists but holds no bytes. That counts as protected with no password that could
    // match, so the check refuses before asking and the prepared answer stays unused.
    store.SetData("AppPassword", "", 0);
    ScriptPasswords({"anything"});
    EXPECT_FALSE(ReturnFiles::CheckReturnPassword(1, "", &store));
    EXPECT_TRUE(shownMessages.empty());

    // Without the key the same call passes: it is the presence of the entry, not its length, that
    // makes a return protected.
    store.DeleteData("AppPassword");
    EXPECT_TRUE(ReturnFiles::CheckReturnPassword(1, "", &store));
}

// A protected return used to open without its password when no password
// dialog was installed.
TEST_F(OpeningReturns, WithoutAPasswordDialogAProtectedReturnIsRefusedWithAMessage)
{
    const std::string secret = "pw";
    const std::string path = MakeReturn("Plain.qa6", "Hal", &secret);
    // An empty function takes the dialog away, so there is no way to ask.
    ReturnFiles::SetPasswordPrompt({});
    {
        PromptScript prompts;
        prompts.Expect("The return Plain.qa6 is password protected, and its password cannot be asked for here.",
                       platform::IDOK);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    EXPECT_EQ("", FirstName()) << "a refused return is not loaded";

    // An unprotected return still opens without a dialog.
    const std::string plain = MakeReturn("Open.qa6", "Ivy");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, plain));
    EXPECT_EQ("Ivy", FirstName());
}

TEST_F(OpeningReturns, BatchModeFailsAProtectedReturnAndGoesOnWithTheNext)
{
    const std::string secret = "pw";
    const std::string locked = MakeReturn("BatchLocked.qa6", "Ida", &secret);
    const std::string open = MakeReturn("BatchOpen.qa6", "Jo");
    // The right password is ready, so a refusal can only come from batch mode and not from a wrong
    // answer.
    ScriptPasswords({"pw"});
    services.SetNoPromptMode(true);

    std::vector<std::string> opened;
    // The locked return comes first on purpose of the check: its failure must leave the document
    // able to open the next one. FirstName is read right after each open, while that return is
    // still loaded.
    for (const std::string& path : {locked, open})
        if (ReturnFiles::OpenDocumentFile(*doc, path)) opened.push_back(FirstName());
    EXPECT_EQ(std::vector<std::string>{"Jo"}, opened);
    EXPECT_TRUE(shownMessages.empty()) << "nobody is asked in batch mode";
}

TEST_F(OpeningReturns, AReturnOfATypeNotInstalledIsRefusedWithTheInstallMessage)
{
    const std::string path = Client("Corp.qs6");
    // The content is no return at all, yet the expected message is about the product and not about
    // damage. The type is therefore judged by the .qs6 ending before the content matters.
    std::ofstream(path) << "whatever";
    {
        PromptScript prompts;
        prompts.Expect("Unable to open file Corp.qs6.\n\nPlease verify your Quorin 1120S product has been "
                       "successfully installed.",
                       platform::IDOK);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    // The same file again, now through CheckReturnFile alone and with no message box scripted.
    services.SetNoPromptMode(true);
    EXPECT_FALSE(ReturnFiles::CheckReturnFile(path)) << "refused silently in batch mode";
}

// An interview whose history can be made to fail loading: the document's
// open then fails after the store has read the file.
class FailingHistory : public DocumentTest::NullDocumentRoles {
public:
    using NullDocumentRoles::NullDocumentRoles;
    // Returning false makes the document's open fail at a point where the store already holds the
    // new file's data, so the earlier return has to be brought back and not merely left alone.
    bool LoadHistory() override { return historyLoads; }
    // Starts as true so that documents open normally; a test clears it just before the open that
    // is to fail.
    bool historyLoads = true;
};

// A failed open used to replace the open return with a new untitled one,
// dropping what the user had on screen.
TEST_F(OpeningReturns, AFailedOpenLeavesTheOpenReturnAsItWasAndBothFilesUntouched)
{
    // The reference reaches the object the document is using, so the failure can be switched on
    // and off between opens.
    FailingHistory& interview = MakeDocumentWith<FailingHistory>();
    const std::string previous = MakeReturn("Previous.qa6", "Pat");
    const std::string broken = MakeReturn("Broken.qa6", "Quin");
    // A file the store reads whole (a damaged one offers its backup first)
    // whose open fails in the document.
    const std::string bytes = Bytes(broken);
    // Both files are read before any failed open, as the reference for the byte comparisons in
    // each round.
    const std::string previousBytes = Bytes(previous);

    struct Case {
        const char* name;
        bool modified;  // unsaved changes the user chose to keep on screen
    };
    // The unmodified case runs first and leaves the document unmodified, so the second round can
    // reopen the previous return without a question about changes.
    for (const Case& c : {Case{"saved", false}, Case{"changed, not saved", true}}) {
        SCOPED_TRACE(c.name);
        interview.historyLoads = true;
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, previous));
        if (c.modified) {
            // "Patricia" exists only in memory while the file still says "Pat". This lets the
            // checks tell a return that was kept from one that was read again from disk.
            EnterFirstName("Patricia");
            doc->SetModifiedFlag(true);
        }
        interview.historyLoads = false;
        PromptScript prompts;
        // The question about unsaved changes comes before the open is tried, and No means go on
        // without saving. When the open then fails, those changes must still be there.
        if (c.modified)
            prompts.Expect("The currently opened return has been modified.", platform::IDNO);
        prompts.Expect("Unable to open " + broken + " file.", platform::IDOK);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, broken));
        // Title, path and store path are checked apart because they are separate pieces of state;
        // if only the store kept the broken file's path, the next save would go to the wrong file.
        EXPECT_EQ("Previous.qa6", doc->GetTitle());
        EXPECT_EQ(previous, doc->GetPathName());
        EXPECT_EQ(std::string(store.GetPath()), previous) << "the next save writes the open return's own file";
        EXPECT_EQ(c.modified, doc->IsModified());
        EXPECT_EQ(c.modified ? "Patricia" : "Pat", FirstName());
        // Equal bytes also show that answering No wrote nothing to the previous file.
        EXPECT_EQ(previousBytes, Bytes(previous));
        EXPECT_EQ(bytes, Bytes(broken));
    }

    // Saving after the failed open writes the kept return to its own file.
    interview.historyLoads = true;
    // After the last round the document still holds the unsaved "Patricia", so this save must put
    // that name into the previous file.
    ASSERT_TRUE(doc->DoSave(previous, false));
    // Empties the document, so the name checked at the end can only come from the file.
    ASSERT_TRUE(ReturnFiles::NewReturn(*doc));
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, previous));
    EXPECT_EQ("Patricia", FirstName());
}

TEST_F(OpeningReturns, AFailedOpenOfANewReturnKeepsItUntitledWithItsEntries)
{
    FailingHistory& interview = MakeDocumentWith<FailingHistory>();
    const std::string broken = MakeReturn("Broken.qa6", "Quin");
    EnterFirstName("Una");
    interview.historyLoads = false;
    PromptScript prompts;
    // The sole message expected is the failed open; no question about the entered name is
    // scripted.
    prompts.Expect("Unable to open " + broken + " file.", platform::IDOK);
    EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, broken));
    EXPECT_EQ("Untitled", doc->GetTitle());
    EXPECT_EQ("Una", FirstName());
}

TEST_F(OpeningReturns, AReturnOfAnotherYearIsNotReadAndAnEmptyReturnTakesItsPlace)
{
    const std::string path = MakeReturn("LastYear.qa6", "Ray");
    {
        // A second manager edits the file directly, apart from the document's own store, and is
        // gone at the end of the block before the document opens the file.
        Tax::DesktopDataManager other;
        ASSERT_EQ(1, other.Open(path, Tax::OpenFlags::OpenReadWrite));
        Tax::xstring appData;
        ASSERT_EQ(1, other.GetString("APPDATA", appData));
        std::string text(appData);
        const std::size_t year = text.find("2016");
        ASSERT_NE(std::string::npos, year) << text;
        // Both years have four characters, so the rest of APPDATA keeps its length and positions
        // and the year is the one difference.
        text.replace(year, 4, "2015");
        other.SetData("APPDATA", Tax::xstring(text));
        ASSERT_EQ(1, other.Save());
        other.Close(true);
    }
    // Taken after the year was changed, so the later comparison tells whether the refused open
    // wrote to the file, not whether this test did.
    const std::string before(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {});

    PromptScript prompts;
    prompts.Expect("The file was not created by Quorin 2016.", platform::IDOK);
    // The result is left unchecked; the outcome is judged by the untitled, empty document below.
    ReturnFiles::OpenDocumentFile(*doc, path);
    EXPECT_EQ("Untitled", doc->GetTitle());
    EXPECT_EQ("", FirstName());
    EXPECT_EQ(before, std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {}));
}

// Starts each test with a damaged Smith.qa6, its former content in good and the place of its
// automatic copy in backup. SetUp writes no copy there itself: tests that need one create it from
// good.
class DamagedReturns : public OpeningReturns {
protected:
    void SetUp() override
    {
        // Must run first, since MakeReturn and the store come from the base fixture.
        OpeningReturns::SetUp();
        path = MakeReturn("Smith.qa6", "Kit");
        // Has to be read before the next line overwrites the file, as it is the only whole copy
        // the tests have.
        good = std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {});
        // 300 bytes are more than the 92 of a header, so the file is not just too short: its
        // content is wrong.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(300, 'x');
        Tax::xstring folder;
        store.GetBackupDirectory(folder, false, false);
        // The copy keeps the full file name and adds .ba6 to it. Folder and name are joined
        // without a separator, so the folder must end with one.
        backup = std::string(folder) + "Smith.qa6.ba6";
    }

    std::string path;
    std::string good;
    std::string backup;
};

TEST_F(DamagedReturns, YesOpensTheAutoBackupCopyInPlaceOfTheDamagedFile)
{
    // The stream below creates a file but no folders, so the backup folder has to exist first.
    std::filesystem::create_directories(std::filesystem::path(backup).parent_path());
    std::ofstream(backup, std::ios::binary) << good;
    PromptScript prompts;
    // Expected texts are parts of the message: this one is the end of the longer text that
    // NoOrAMissingBackupOpensNothing spells out.
    prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDYES);
    prompts.Expect("successfully opened the auto-backup file", platform::IDOK);
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("Kit", FirstName());
}

// The offer says the file is damaged; Yes without a backup says there is
// none (it used to end without a word).
TEST_F(DamagedReturns, NoOrAMissingBackupOpensNothing)
{
    {
        PromptScript prompts;
        prompts.Expect("The file is damaged or is not a return file.\n\nWould you like to attempt to open the auto-backup file?",
                       platform::IDNO);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    // Makes sure there is no copy for the second half; removing a file that is not there is no
    // error.
    std::filesystem::remove(backup);
    {
        PromptScript prompts;
        prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDYES);
        prompts.Expect("There is no auto-backup file of \"" + path + "\"", platform::IDOK);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
        // Exactly the offer and the notice, so no further box follows the missing copy.
        EXPECT_EQ(prompts.Prompts().size(), 2u);
    }
    // Neither No nor a Yes without a copy may change the damaged file.
    EXPECT_EQ(std::string(300, 'x'),
              std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {}));
}

// A good header over a body that cannot be read used to pass the header
// check and fail in the document's open, with no offer of the backup.
TEST_F(DamagedReturns, ABodyThatCannotBeReadOffersTheBackupAsADamagedHeaderDoes)
{
    std::filesystem::create_directories(std::filesystem::path(backup).parent_path());
    // Written once but used by all three rounds, so opening the backup must not use it up.
    std::ofstream(backup, std::ios::binary) << good;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    // XOR with a value other than zero changes any byte, for example 0x00 to 0x5A. The third byte
    // from the end lies in the body, so the header stays intact.
    flipped[flipped.size() - 3] = static_cast<char>(flipped[flipped.size() - 3] ^ 0x5A);
    // Each case keeps the first 92 bytes, the whole header, and spoils only what follows. With a
    // file of 292 bytes the second case keeps 92 + 200 / 2 = 192.
    const Case cases[] = {
        {"header only", good.substr(0, 92)},
        {"body cut in half", good.substr(0, 92 + (good.size() - 92) / 2)},
        {"one body byte changed", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage is written anew each round, so no round depends on what the Yes of the round
        // before left in the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        {
            PromptScript prompts;
            // No is tried before Yes because it must leave the damaged file in place, and the
            // second open needs that file to be still damaged.
            prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDNO);
            EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
        }
        EXPECT_EQ(c.bytes, Bytes(path)) << "refused, the damaged file stays as it was";
        {
            PromptScript prompts;
            prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDYES);
            prompts.Expect("successfully opened the auto-backup file", platform::IDOK);
            ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
        }
        EXPECT_EQ("Kit", FirstName());
        // Clears "Kit" from the document, otherwise the name check of the next round could pass on
        // the return loaded in this one.
        ASSERT_TRUE(ReturnFiles::NewReturn(*doc));
    }
}

// A return the program may not open for update was called damaged and
// offered its automatic backup, which would have been copied over it.
TEST_F(DamagedReturns, AFileThatCannotBeOpenedForUpdateGetsTheRightsMessageAndNoBackupOffer)
{
    std::filesystem::create_directories(std::filesystem::path(backup).parent_path());
    // A usable backup is present, so the missing offer is a decision and not the lack of a copy.
    std::ofstream(backup, std::ios::binary) << good;
    // A folder cannot be opened for writing by any user, root included, so this case runs
    // everywhere.
    const std::string folderPath = (std::filesystem::path(path).parent_path() / "Jones.qa6").string();
    std::filesystem::create_directory(folderPath);
    struct Case {
        const char* name;
        std::string path;
    };
    std::vector<Case> cases = {{"a folder named as a return", folderPath}};
    // Permissions bind every user but root.
    if (::geteuid() != 0) {
        // Whole content first, then the permission is taken away: in the other order the write
        // would fail. The file is then good, and only the rights stand in the way.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        cases.push_back({"a return without write permission", path});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder has no bytes to compare; the empty string marks it, and the comparison below is
        // skipped for it.
        const std::string before = std::filesystem::is_directory(c.path) ? std::string() : Bytes(c.path);
        PromptScript prompts;
        prompts.Expect("Quorin could not successfully open " + c.path +
                           ", please verify that you have sufficient rights to access it, or that it is located on a "
                           "writeable drive.",
                       platform::IDOK);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, c.path));
        EXPECT_EQ(1u, prompts.Prompts().size()) << "no backup is offered";
        if (!before.empty()) {
            EXPECT_EQ(before, Bytes(c.path)) << "the file stays as it was";
        }
    }
    EXPECT_EQ(good, Bytes(backup)) << "the backup is not used up";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The empty store a save-as used to put in place of the file it replaced:
// its layout's header counts two keys and none follow.
std::string EmptiedReturn()
{
    // Two keys are set only to make the layout's header count them; their values are never written
    // out.
    Tax::DynamicDataMap held;
    held.SetData("APPDATA", "a", 1);
    held.SetData("MODDATA_FED", "b", 1);
    // Room for the header plus one more byte that stays zero, with no values behind it.
    std::string layout(held.GetHeaderSize() + 1, '\0');
    EXPECT_EQ(1, held.WriteHeader(layout.data()));
    const Tax::xstring text = "Quorin Encrypted Data 16D";
    Tax::EncryptedFileHeader header = Tax::EncryptedFileHeader::WithText(text);
    // Size and checksum are taken from the layout before encryption, so both are right for this
    // file. It has to fail because the counted keys are missing, not because its header disagrees
    // with its body.
    header.plainSize = static_cast<std::int32_t>(layout.size());
    header.checksum = static_cast<std::int32_t>(Tax::DesktopDataManager::CalcChecksum(layout.data(), layout.size()));
    unsigned char* body = nullptr;
    std::size_t bodyLength = 0;
    // EncryptData allocates the body and hands it over; it is copied into file below and then
    // released with std::free.
    EXPECT_EQ(1, Tax::DesktopDataManager::EncryptData(text, layout.data(), layout.size(), body, bodyLength));
    std::string file(Tax::EncryptedFileHeader::kSize, '\0');
    header.Write(file.data());
    file.append(reinterpret_cast<const char*>(body), bodyLength);
    std::free(body);
    Tax::DesktopDataManager reader;
    // Checks the helper itself: if this file could be loaded, the "emptied" cases would prove
    // nothing.
    EXPECT_NE(1, reader.LoadFromBuffer(file.data(), file.size())) << "unreadable, as it was";
    return file;
}

// A save-as over an existing return keeps the old file as "<name>.saving"
// until it is done; a save interrupted then leaves it behind, and nothing
// used to settle it.
TEST_F(OpeningReturns, ACopyLeftByAnInterruptedSaveIsSettledAtTheNextOpen)
{
    const std::string path = MakeReturn("Kept.qa6", "Old");
    const std::string oldBytes = Bytes(path);
    // Content made under another name but later written to Kept.qa6, so the first name "New" or
    // "Old" tells which of the two versions was opened.
    const std::string newBytes = Bytes(MakeReturn("Newer.qa6", "New"));
    const std::string kept = ReturnFiles::KeptCopyPath(path);
    EXPECT_EQ(path + ".saving", kept);
    const std::string emptiedBytes = EmptiedReturn();

    struct Case {
        const char* name;
        std::string file;
        std::string keptCopy;
        const char* openedName;  // nullptr: the open is refused
        bool keptCopyStays;
    };
    // The rows follow one rule: a whole file wins, and the copy is used only when the file cannot
    // be read and the copy can. A copy that is no return is neither used nor deleted, since it may
    // be someone's own file.
    const Case cases[] = {
        {"the file is whole: the stale copy goes", newBytes, oldBytes, "New", false},
        {"the file was emptied: the copy takes its place", emptiedBytes, oldBytes, "Old", false},
        {"the file is cut short: the copy takes its place", newBytes.substr(0, newBytes.size() / 2), oldBytes, "Old",
         false},
        {"a copy that is no return stays beside a whole file", newBytes, "notes of my own", "New", true},
        {"a copy that is no return is not put in place", emptiedBytes, "notes of my own", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew, because an open may move or delete either of them.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << c.keptCopy;
        {
            PromptScript prompts;
            // With neither file readable the open falls back to the usual offer for damaged files,
            // answered No here.
            if (!c.openedName)
                prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDNO);
            EXPECT_EQ(c.openedName != nullptr, ReturnFiles::OpenDocumentFile(*doc, path));
        }
        if (c.openedName) {
            EXPECT_EQ(c.openedName, FirstName());
        }
        EXPECT_EQ(c.keptCopyStays, std::filesystem::exists(kept));
        if (c.keptCopyStays) {
            EXPECT_EQ(c.keptCopy, Bytes(kept));
        }
        // Leaves the return and clears its name before the next round overwrites the file.
        ASSERT_TRUE(ReturnFiles::NewReturn(*doc));
        // Needed after the rows whose copy stays; for the others there is nothing left to remove.
        std::filesystem::remove(kept);
    }
}

}  // namespace
