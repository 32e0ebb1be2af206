#include "foundation/misc/ClientDataLocation.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/ProductContact.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Folders.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

unsigned Mode(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Each test gets its own settings, program folder and home (so its own
// documents folder), and puts the environment back afterwards.
class MiscPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestSupport::MakeTempDir("misc");
        program = root / "program";
        home = root / "home";
        fs::create_directories(program);
        fs::create_directories(home);
        fs::create_directories(root / "config");
        savedHome = std::getenv("HOME");
        savedConfig = std::getenv("XDG_CONFIG_HOME");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        platform::SetSettingsRoot(root / "settings");
        platform::SetProgramDirectory(program.string());
        documents = home.string() + "/Documents";
    }
    void TearDown() override
    {
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        setenv("HOME", savedHome.c_str(), 1);
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        CurrentLocalUserName.clear();
    }
    void SetSetting(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(Tax::AppServices().WriteProfileString(section, key, value));
    }
    std::string ProgramFolder() const { return program.string() + "/"; }

    fs::path root, program, home;
    std::string documents;
    std::string savedHome, savedConfig;
};

TEST(MiscSplitFileName, NameWithOrWithoutExtension)
{
    struct Case {
        const char* path;
        bool withExtension;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\a\\b.c.qa6", false, "b.c"},
        {"C:\\a\\b.c.qa6", true, "b.c.qa6"},
        {"/home/ann/Smith.qa6", false, "Smith"},
        {"/home/ann/Smith.qa6", true, "Smith.qa6"},
        {"/srv/mixed\\folder/Jones.qs6", false, "Jones"},
        {"C:Smith.qa6", false, "Smith"},
        {"README", true, "README"},
        {"/home/ann/", true, ""},
        {"/home/ann/.hidden", false, ""},
        {"/home/a.b/name", false, "name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out = "untouched";
        Misc::SplitFileName(c.path, out, c.withExtension);
        EXPECT_EQ(c.expected, out);
        std::string fromText = "untouched";
        Misc::SplitFileName(std::string(c.path), fromText, c.withExtension);
        EXPECT_EQ(c.expected, fromText);
    }
}

TEST(MiscSplitFileName, EmptyOrNullPathLeavesTheOutputAlone)
{
    std::string out = "untouched";
    Misc::SplitFileName("", out, true);
    Misc::SplitFileName(static_cast<const char*>(nullptr), out, true);
    Misc::SplitFileName(std::string(), out, false);
    EXPECT_EQ("untouched", out);
}

TEST(MiscIsUntitledFileName, ComparesTheBareNameWithoutCase)
{
    struct Case {
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {"C:\\x\\untitled.qa6", true}, {"Untitled", true},        {"/home/ann/Client Data/UNTITLED.qs6", true},
        {"Untitled2.qa6", false},      {"", false},               {"/srv/untitled/Smith.qa6", false},
        {"untitled.", true},           {"My Untitled.qa6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expected, IsUntitledFileName(c.path));
    }
}

// The client returns are the user's: by default under the documents folder
// even when the program's own folder may be written in (a build tree); a
// folder named in the settings is kept.
TEST_F(MiscPaths, ProgramAndClientDataFolders)
{
    ASSERT_EQ(0, ::access(program.c_str(), W_OK));
    const std::string byDefault = documents + "/Quorin 2016/Client Data/";
    std::string out;
    EXPECT_EQ(ProgramFolder(), Misc::GetProgramDirectory(out));
    EXPECT_EQ(byDefault, Misc::GetClientDataPath(out));
    EXPECT_TRUE(fs::is_directory(documents + "/Quorin 2016")) << "the folder that holds it is made";
    EXPECT_EQ(0700u, Mode(documents + "/Quorin 2016"));
    EXPECT_EQ(byDefault + "Untitled", Misc::GetUntitledReturnPath(out, 0));
    EXPECT_TRUE(IsUntitledFileName(out));

    SetSetting("MASTERFORM", "PREPDATAPATH", "/srv/practice/Clients/");
    EXPECT_EQ("/srv/practice/Clients/", Misc::GetClientDataPath(out));
    EXPECT_EQ(byDefault, Misc::GetClientDataPath(out, 0, true));
    // Every return type gets the same untitled path, without an extension.
    for (int type : {0, 1, 6}) EXPECT_EQ("/srv/practice/Clients/Untitled", Misc::GetUntitledReturnPath(out, type));

    // An emptied setting is no folder at all: the default stands.
    SetSetting("MASTERFORM", "PREPDATAPATH", "");
    EXPECT_EQ(byDefault, Misc::GetClientDataPath(out));
}

// An installed program's folder is not the user's to write: the returns go
// to the user's data folder, which a fresh account lacks. Its missing levels
// are made, private, so that start-up can make "Client Data" in it.
TEST_F(MiscPaths, AnInstalledProgramsClientDataFolderCanBeMadeOnAFreshAccount)
{
    // A fresh account: no documents folder yet, the program installed where
    // the user may not write.
    platform::SetProgramDirectory((root / "installed-elsewhere").string());
    ASSERT_FALSE(fs::exists(documents));
    std::string out;
    EXPECT_EQ(documents + "/Quorin 2016/Client Data/", Misc::GetClientDataPath(out));
    EXPECT_TRUE(fs::is_directory(documents));
    EXPECT_TRUE(fs::is_directory(documents + "/Quorin 2016"));
    EXPECT_EQ(0700, static_cast<int>(fs::status(documents + "/Quorin 2016").permissions() & fs::perms::all));
    EXPECT_EQ(1, Misc::CreateDirectoryWithMessage(out, "Client Data", false, false));
    EXPECT_TRUE(fs::is_directory(out));
}

// The folder is made once per run, but one removed since, or the documents
// folder moved elsewhere, is made again where it now belongs.
TEST_F(MiscPaths, ClientDataFolderIsMadeAgainWhenGoneOrMoved)
{
    std::string out;
    const std::string held = documents + "/Quorin 2016";
    EXPECT_EQ(held + "/Client Data/", Misc::GetClientDataPath(out));
    ASSERT_TRUE(fs::is_directory(held));

    fs::remove_all(documents);
    EXPECT_EQ(held + "/Client Data/", Misc::GetClientDataPath(out));
    EXPECT_TRUE(fs::is_directory(held)) << "a removed folder is made again";
    EXPECT_EQ(0700u, Mode(held));

    const fs::path moved = root / "moved";
    std::ofstream(root / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << moved.string() << "\"\n";
    EXPECT_EQ(moved.string() + "/Quorin 2016/Client Data/", Misc::GetClientDataPath(out));
    EXPECT_TRUE(fs::is_directory(moved / "Quorin 2016"));
}

TEST_F(MiscPaths, ExpandDocumentsPath)
{
    setenv("QUORIN_TEST_FOLDER", "/srv/shared", 1);
    unsetenv("QUORIN_NO_SUCH_VARIABLE");
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"placeholder in lower case", "%my documents%/x", documents + "/x"},
        {"placeholder in upper case", "%MY DOCUMENTS%/Quorin 2016/", documents + "/Quorin 2016/"},
        {"two placeholders", "%My Documents%|%MY DOCUMENTS%", documents + "|" + documents},
        {"environment variable", "%QUORIN_TEST_FOLDER%/Returns", "/srv/shared/Returns"},
        {"variable named in lower case", "%quorin_test_folder%/Returns", "/srv/shared/Returns"},
        {"unknown variable stays", "%QUORIN_NO_SUCH_VARIABLE%/a", "%QUORIN_NO_SUCH_VARIABLE%/a"},
        {"lone percent sign", "/srv/100%/a", "/srv/100%/a"},
        {"plain path", "/srv/Practice/Returns", "/srv/Practice/Returns"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "untouched";
        EXPECT_EQ(c.expected, Misc::ExpandDocumentsPath(out, c.path));
    }
    EXPECT_TRUE(fs::is_directory(documents));
    unsetenv("QUORIN_TEST_FOLDER");
}

// Upper-casing the whole path, as the program did where file names ignore
// case, would point at a different folder here.
TEST_F(MiscPaths, ExpandKeepsTheCaseOfTheRestOfThePath)
{
    std::string out;
    Misc::ExpandDocumentsPath(out, "%my documents%/Quorin 2016/tmp/Page.html");
    EXPECT_EQ(documents + "/Quorin 2016/tmp/Page.html", out);
}

TEST_F(MiscPaths, ExpandWithoutADocumentsFolderKeepsThePlaceholder)
{
    // A file where the documents folder would be: it cannot be created.
    std::ofstream(home / "Documents") << "not a folder";
    std::string out;
    Misc::ExpandDocumentsPath(out, "%my documents%/Data");
    EXPECT_EQ("%MY DOCUMENTS%/Data", out);
}

TEST_F(MiscPaths, CreateDirectoryWithMessage)
{
    struct Case {
        const char* name;
        std::string path;
        int expected;
        bool exists;
    };
    fs::create_directory(root / "present");
    std::ofstream(root / "a file") << "x";
    const Case cases[] = {
        {"new folder", (root / "fresh").string(), 1, true},
        {"new folder with separator", (root / "fresh2/").string(), 1, true},
        {"existing folder", (root / "present").string(), 1, true},
        {"missing parent", (root / "no/such/Backups/").string(), 0, false},
        {"a file is in the way", (root / "a file").string(), 0, false},
        {"empty path", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        EXPECT_EQ(c.expected, Misc::CreateDirectoryWithMessage(path, "temp", false, false));
        EXPECT_EQ(c.path, path);
        EXPECT_EQ(c.exists, !path.empty() && fs::is_directory(path));
    }
}

// The client-data, logs and backup folders and the program's temporary folder
// hold tax data: private to the user whatever the umask.
TEST_F(MiscPaths, NewFoldersArePrivateWhateverTheUmask)
{
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        const fs::path base = TestSupport::MakeTempDir("folders");
        const std::string folderNames[] = {"Client Data", "Logs", "Auto Backup"};
        {
            const mode_t old = ::umask(mask);
            for (const std::string& name : folderNames) {
                std::string path = (base / name).string() + "/";
                Misc::CreateDirectoryWithMessage(path, name, false, false);
            }
            ::umask(old);
        }
        for (const std::string& name : folderNames) EXPECT_EQ(0700u, Mode(base / name)) << name;
    }
    // The documents data folder and its temporary folder, made together.
    const mode_t old = ::umask(0);
    std::string expanded;
    Misc::GetTempDirectory(expanded);
    ::umask(old);
    EXPECT_EQ(0700u, Mode(documents + "/Quorin 2016")) << "the data folder";
    EXPECT_EQ(0700u, Mode(expanded)) << "the temporary folder";
}

TEST_F(MiscPaths, CreateDirectoryFailureShowsTheRoomMessage)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to create temp directory.\nPlease verify you have room on your drive.", platform::IDOK);
    std::string path = (root / "no/such/tmp/").string();
    EXPECT_EQ(0, Misc::CreateDirectoryWithMessage(path, "temp", true, false));
    ASSERT_EQ(1u, prompts.Prompts().size());
    EXPECT_EQ("Unable to create temp directory.\nPlease verify you have room on your drive.", prompts.Prompts()[0].text);
    EXPECT_EQ(platform::MB_OK, prompts.Prompts()[0].style & platform::MB_TYPEMASK);
}

// Start-up's check of the client return folder: what is asked, what the
// answer leaves stored, and which folder is in use afterwards.
TEST_F(MiscPaths, ClientDataLocationIsResetToTheDefaultOnlyWhenTheUserAgrees)
{
    const std::string byDefault = documents + "/Quorin 2016/Client Data/";
    const std::string unreachable = (root / "no/such/Clients/").string();
    const std::string question = "Unable to locate Client Data directory " + unreachable +
                                 ".\n\nWould you like to reset it to " + byDefault + "?";
    struct Case {
        const char* name;
        std::string stored;        // empty: no setting
        bool defaultBlocked;       // a file stands where the default folder goes
        int answer;                // to the reset question; 0: not asked
        bool usable;
        std::string inUse;         // the path handed back
        std::string storedAfter;   // the setting afterwards; empty: none
        bool roomMessage;
    };
    const Case cases[] = {
        {"a stored folder that can be made", (root / "Clients/").string(), false, 0, true, (root / "Clients/").string(),
         (root / "Clients/").string(), false},
        {"the default, made", "", false, 0, true, byDefault, "", false},
        {"reset agreed", unreachable, false, platform::IDYES, true, byDefault, byDefault, false},
        {"reset refused", unreachable, false, platform::IDNO, false, unreachable, unreachable, false},
        {"reset agreed but the default cannot be made", unreachable, true, platform::IDYES, false, unreachable,
         unreachable, true},
        // Nothing to reset to: the room message instead of the question.
        {"the default cannot be made", "", true, 0, false, byDefault, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tax::AppServices().DeleteProfileValue("MASTERFORM", "PREPDATAPATH");
        if (!c.stored.empty()) SetSetting("MASTERFORM", "PREPDATAPATH", c.stored);
        const fs::path defaultFolder = fs::path(documents) / "Quorin 2016" / "Client Data";
        fs::remove_all(defaultFolder);
        fs::remove_all(root / "Clients");
        fs::create_directories(documents + "/Quorin 2016");
        if (c.defaultBlocked) std::ofstream(defaultFolder) << "not a folder";

        TestSupport::PromptScript prompts;
        if (c.answer != 0) prompts.Expect(question, c.answer);
        if (c.roomMessage) prompts.Expect(Misc::kClientDataRoomMessage, platform::IDOK);
        std::string path;
        EXPECT_EQ(c.usable, Misc::CheckClientDataLocation(path));
        EXPECT_EQ(c.inUse, path);
        EXPECT_EQ(c.storedAfter, Tax::AppServices().GetProfileString("MASTERFORM", "PREPDATAPATH", ""));
        if (c.usable) {
            EXPECT_TRUE(fs::is_directory(path)) << path;
        }
        if (c.answer != 0) {
            EXPECT_EQ(platform::MB_YESNO, prompts.Prompts().at(0).style & platform::MB_TYPEMASK);
        }
        fs::remove_all(defaultFolder);
    }
}

TEST_F(MiscPaths, CreateDirectoryFallsBackBesideTheProgram)
{
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"slashes and a trailing separator", (root / "no/such/Backups/").string()},
        {"backslashes", (root / "no").string() + "/such\\Backups\\"},
        {"no trailing separator", (root / "no/such/Backups").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        EXPECT_EQ(1, Misc::CreateDirectoryWithMessage(path, "Backups", false, true));
        EXPECT_EQ(ProgramFolder() + "Backups/", path);
        EXPECT_TRUE(fs::is_directory(path));
    }
}

TEST_F(MiscPaths, CreateDirectoryFallbackThatAlsoFailsKeepsTheNewPath)
{
    std::ofstream(program / "Backups") << "in the way";
    std::string path = (root / "no/such/Backups/").string();
    EXPECT_EQ(0, Misc::CreateDirectoryWithMessage(path, "Backups", false, true));
    EXPECT_EQ(ProgramFolder() + "Backups/", path);
}

TEST_F(MiscPaths, TempDirectoryDefaultsToThePrivateDataFolderTmp)
{
    std::string stored, expanded;
    EXPECT_EQ("%MY DOCUMENTS%/Quorin 2016/tmp/", Misc::GetTempDirectorySetting(stored, 0));
    EXPECT_EQ(documents + "/Quorin 2016/tmp/", Misc::GetTempDirectory(expanded));
    EXPECT_TRUE(fs::is_directory(expanded));
    EXPECT_EQ(0700u, Mode(expanded));
}

TEST_F(MiscPaths, TempDirectoryLeftOpenIsMadePrivateAgain)
{
    const fs::path tmp = documents + "/Quorin 2016/tmp";
    fs::create_directories(tmp);
    ASSERT_EQ(0, ::chmod(tmp.c_str(), 0777));
    std::string expanded;
    Misc::GetTempDirectory(expanded);
    EXPECT_EQ(0700u, Mode(tmp));
}

TEST_F(MiscPaths, TempDirectorySetting)
{
    struct Case {
        const char* name;
        std::string setting;
        std::string stored;
        std::string expanded;
    };
    const std::string base = root.string();
    const Case cases[] = {
        {"no trailing separator", base + "/PracticeTemp", base + "/PracticeTemp/", base + "/PracticeTemp/"},
        {"backslashes", base + "\\WinTemp\\", base + "/WinTemp/", base + "/WinTemp/"},
        {"documents placeholder", "%MY DOCUMENTS%/QTemp", "%MY DOCUMENTS%/QTemp/", documents + "/QTemp/"},
        {"unusable folder", base + "/no/such/Temp", "%MY DOCUMENTS%/Quorin 2016/tmp/",
         documents + "/Quorin 2016/tmp/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSetting("MASTERFORM", "PrepTempPath", c.setting);
        std::string stored, expanded;
        EXPECT_EQ(c.stored, Misc::GetTempDirectorySetting(stored));
        EXPECT_EQ(c.expanded, Misc::GetTempDirectory(expanded));
        EXPECT_TRUE(fs::is_directory(expanded));
    }
    EXPECT_EQ(0700u, Mode(base + "/PracticeTemp"));
}

// The folder made beside the program is the one handed out, not the one
// that could not be made.
TEST_F(MiscPaths, TempDirectoryThatCannotBeMadeMovesBesideTheProgram)
{
    fs::create_directories(documents);
    std::ofstream(documents + "/Quorin 2016") << "in the way";
    std::string stored, expanded;
    EXPECT_EQ(ProgramFolder() + "tmp/", Misc::GetTempDirectorySetting(stored));
    EXPECT_EQ(ProgramFolder() + "tmp/", Misc::GetTempDirectory(expanded));
    EXPECT_TRUE(fs::is_directory(expanded));
    EXPECT_EQ(0700u, Mode(expanded));
}

TEST_F(MiscPaths, TempDirectoryWithoutDocumentsFolderMovesBesideTheProgram)
{
    std::ofstream(home / "Documents") << "not a folder";
    std::string expanded;
    EXPECT_EQ(ProgramFolder() + "tmp/", Misc::GetTempDirectory(expanded));
    EXPECT_TRUE(fs::is_directory(expanded));
    EXPECT_FALSE(fs::exists("%MY DOCUMENTS%"));
}

TEST_F(MiscPaths, UserIdentity)
{
    std::string computer = platform::ComputerName();
    while (!computer.empty() && std::isspace(static_cast<unsigned char>(computer.back()))) computer.pop_back();
    const std::string systemIdentity =
        AsciiLower((computer.empty() ? std::string() : computer + "\\") + platform::UserName());

    std::string out;
    EXPECT_EQ(systemIdentity, Misc::GetUserIdentity(out));
    EXPECT_NE(std::string::npos, out.find('\\'));

    CurrentLocalUserName = "Ann SMITH \t";
    EXPECT_EQ("ann smith", Misc::GetUserIdentity(out));

    // Online, the session's name is used exactly as signed in.
    TestSupport::FakeAppServices online;
    online.SetPrepOnline(true);
    online.SetPrepUserName("Ann.Preparer ");
    EXPECT_EQ("Ann.Preparer ", Misc::GetUserIdentity(out));
}

}  // namespace

namespace {

// Each return type's source code on a link; the individual return's code
// serves every type outside the business ones and no return at all.
TEST(MiscSourceCode, TheLinkCarriesTheCodeOfTheOpenReturnsType)
{
    TestSupport::FakeAppServices app;
    struct Case {
        int returnType;
        const char* code;
    };
    const Case cases[] = {
        {Tax::ReturnType::Form1040, "1608334360030"}, {Tax::ReturnType::Form1120S, "1608334360034"},
        {Tax::ReturnType::Form1120, "1608334360033"}, {Tax::ReturnType::Form1065, "1608334360032"},
        {Tax::ReturnType::Form1041, "1608334360031"}, {Tax::ReturnType::Form990, "1608334360036"},
        {Tax::ReturnType::None, "1608334360030"},     {7, "1608334360030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnType);
        app.SetReturnType(c.returnType);
        EXPECT_EQ(Misc::GetDefaultSourceCode(), c.code);
        EXPECT_EQ(Misc::AppendSourceCode("https://web.test/tax_redirect.asp?link=5"),
                  std::string("https://web.test/tax_redirect.asp?link=5&sc=") + c.code);
    }
    const std::string phone = Misc::GetSupportPhone();
    ASSERT_EQ(phone.size(), 14u);
    EXPECT_EQ(phone.front(), '(');
    EXPECT_EQ(phone.substr(4, 2), ") ");
    EXPECT_EQ(phone[9], '-');
}

}  // namespace
