// Checks around opening a return: password, damaged files and their
// automatic backup copy, returns of types not installed, batch mode.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/document/ReturnFiles.h"
#include "store/passwords/ReturnPassword.h"
#include "tests/store/document/DocumentFixture.h"
#include "tests/support/PromptScript.h"

namespace {

using DocumentTest::DocumentFixture;
using TestSupport::PromptScript;

class OpeningReturns : public DocumentFixture {
protected:
    // A password dialog that types the given answers in turn; running out
    // of them is a Cancel.
    void ScriptPasswords(std::vector<std::string> answers)
    {
        typedAnswers = std::move(answers);
        ReturnFiles::SetPasswordPrompt([this](const std::string& message, std::string& typed) {
            shownMessages.push_back(message);
            if (typedAnswers.empty()) return false;
            typed = typedAnswers.front();
            typedAnswers.erase(typedAnswers.begin());
            return true;
        });
    }

    std::vector<std::string> typedAnswers;
    std::vector<std::string> shownMessages;
};

TEST_F(OpeningReturns, APasswordIsAskedForUntilItIsRightOrTheUserCancels)
{
    const std::string secret = "Secret1";
    const std::string path = MakeReturn("Locked.qa6", "Gus", &secret);

    ScriptPasswords({"secret1", "Secret1"});
    {
        PromptScript prompts;
        prompts.Expect("Invalid password, access to this file is denied.", platform::IDOK);
        ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    EXPECT_EQ("Gus", FirstName());
    ASSERT_EQ(2u, shownMessages.size());
    EXPECT_EQ("The return Locked.qa6 is password protected. Enter the correct password below and click the OK button.",
              shownMessages[0]);

    ASSERT_TRUE(ReturnFiles::NewReturn(*doc));
    ScriptPasswords({});
    EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("", FirstName()) << "a refused return is not loaded";
}

TEST_F(OpeningReturns, APasswordSetByTheProgramIsStoredHashedAndOpensTheReturn)
{
    ASSERT_TRUE(Tax::ReturnPassword::Store(store, "Tiger7"));
    std::vector<unsigned char> entry;
    ASSERT_EQ(1, store.GetData("AppPassword", entry));
    EXPECT_EQ(std::string::npos, std::string(entry.begin(), entry.end()).find("Tiger7"));

    ScriptPasswords({"tiger7", "Tiger7"});
    PromptScript prompts;
    prompts.Expect("Invalid password, access to this file is denied.", platform::IDOK);
    EXPECT_TRUE(ReturnFiles::CheckReturnPassword(1, "", &store));
}

TEST_F(OpeningReturns, TheOpenReturnsStoreIsUsedWithItsStandardMessage)
{
    store.SetData("AppPassword", "abc", 3);
    ScriptPasswords({"abc"});
    EXPECT_TRUE(ReturnFiles::CheckReturnPassword(1, "", nullptr));
    ASSERT_EQ(1u, shownMessages.size());
    EXPECT_EQ("This return is password protected. Enter the correct password below and click the OK button.",
              shownMessages[0]);
}

TEST_F(OpeningReturns, AnEmptyPasswordEntryIsRefusedWithoutAPrompt)
{
    store.SetData("AppPassword", "", 0);
    ScriptPasswords({"anything"});
    EXPECT_FALSE(ReturnFiles::CheckReturnPassword(1, "", &store));
    EXPECT_TRUE(shownMessages.empty());

    store.DeleteData("AppPassword");
    EXPECT_TRUE(ReturnFiles::CheckReturnPassword(1, "", &store));
}

TEST_F(OpeningReturns, WithoutAPasswordDialogAProtectedReturnStillOpens)
{
    const std::string secret = "pw";
    const std::string path = MakeReturn("Plain.qa6", "Hal", &secret);
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("Hal", FirstName());
}

TEST_F(OpeningReturns, BatchModeFailsAProtectedReturnAndGoesOnWithTheNext)
{
    const std::string secret = "pw";
    const std::string locked = MakeReturn("BatchLocked.qa6", "Ida", &secret);
    const std::string open = MakeReturn("BatchOpen.qa6", "Jo");
    ScriptPasswords({"pw"});
    services.SetNoPromptMode(true);

    std::vector<std::string> opened;
    for (const std::string& path : {locked, open})
        if (ReturnFiles::OpenDocumentFile(*doc, path)) opened.push_back(FirstName());
    EXPECT_EQ(std::vector<std::string>{"Jo"}, opened);
    EXPECT_TRUE(shownMessages.empty()) << "nobody is asked in batch mode";
}

TEST_F(OpeningReturns, AReturnOfATypeNotInstalledIsRefusedWithTheInstallMessage)
{
    const std::string path = Client("Corp.qs6");
    std::ofstream(path) << "whatever";
    {
        PromptScript prompts;
        prompts.Expect("Unable to open file Corp.qs6.\n\nPlease verify your Quorin 1120S product has been "
                       "successfully installed.",
                       platform::IDOK);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    services.SetNoPromptMode(true);
    EXPECT_FALSE(ReturnFiles::CheckReturnFile(path)) << "refused silently in batch mode";
}

TEST_F(OpeningReturns, AFailedOpenLeavesANewUntitledReturnAndBothFilesAsTheyWere)
{
    const std::string previous = MakeReturn("Previous.qa6", "Pat");
    const std::string broken = MakeReturn("Broken.qa6", "Quin");
    // A good header over a damaged body.
    std::string bytes(std::istreambuf_iterator<char>(std::ifstream(broken, std::ios::binary).rdbuf()), {});
    bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x5A);
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << bytes;
    const std::string previousBytes(
        std::istreambuf_iterator<char>(std::ifstream(previous, std::ios::binary).rdbuf()), {});

    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, previous));
    PromptScript prompts;
    prompts.Expect("Unable to open " + broken + " file.", platform::IDOK);
    EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, broken));
    EXPECT_EQ("Untitled", doc->GetTitle());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ("", FirstName());
    EXPECT_EQ(previousBytes,
              std::string(std::istreambuf_iterator<char>(std::ifstream(previous, std::ios::binary).rdbuf()), {}));
    EXPECT_EQ(bytes, std::string(std::istreambuf_iterator<char>(std::ifstream(broken, std::ios::binary).rdbuf()), {}));
}

TEST_F(OpeningReturns, AReturnOfAnotherYearIsNotReadAndAnEmptyReturnTakesItsPlace)
{
    const std::string path = MakeReturn("LastYear.qa6", "Ray");
    {
        Tax::DesktopDataManager other;
        ASSERT_EQ(1, other.Open(path, Tax::OpenFlags::OpenReadWrite));
        Tax::xstring appData;
        ASSERT_EQ(1, other.GetString("APPDATA", appData));
        std::string text(appData);
        const std::size_t year = text.find("2016");
        ASSERT_NE(std::string::npos, year) << text;
        text.replace(year, 4, "2015");
        other.SetData("APPDATA", Tax::xstring(text));
        ASSERT_EQ(1, other.Save());
        other.Close(true);
    }
    const std::string before(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {});

    PromptScript prompts;
    prompts.Expect("The file was not created by Quorin 2016.", platform::IDOK);
    ReturnFiles::OpenDocumentFile(*doc, path);
    EXPECT_EQ("Untitled", doc->GetTitle());
    EXPECT_EQ("", FirstName());
    EXPECT_EQ(before, std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {}));
}

class DamagedReturns : public OpeningReturns {
protected:
    void SetUp() override
    {
        OpeningReturns::SetUp();
        path = MakeReturn("Smith.qa6", "Kit");
        good = std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {});
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(300, 'x');
        Tax::xstring folder;
        store.GetBackupDirectory(folder, false, false);
        backup = std::string(folder) + "Smith.qa6.ba6";
    }

    std::string path;
    std::string good;
    std::string backup;
};

TEST_F(DamagedReturns, YesOpensTheAutoBackupCopyInPlaceOfTheDamagedFile)
{
    std::filesystem::create_directories(std::filesystem::path(backup).parent_path());
    std::ofstream(backup, std::ios::binary) << good;
    PromptScript prompts;
    prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDYES);
    prompts.Expect("successfully opened the auto-backup file", platform::IDOK);
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    EXPECT_EQ("Kit", FirstName());
}

TEST_F(DamagedReturns, NoOrAMissingBackupOpensNothing)
{
    {
        PromptScript prompts;
        prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDNO);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    std::filesystem::remove(backup);
    {
        PromptScript prompts;
        prompts.Expect("Would you like to attempt to open the auto-backup file?", platform::IDYES);
        EXPECT_FALSE(ReturnFiles::OpenDocumentFile(*doc, path));
    }
    EXPECT_EQ(std::string(300, 'x'),
              std::string(std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {}));
}

}  // namespace
