// Path texts, checked copies and the returns folder.
#include "foundation/misc/DesktopFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DesktopFilesTest, TrailingSeparatorAddedOrStripped)
{
    std::string path = "C:\\data\\\\\\";
    MiscDesktop::SetTrailingBackslash(path, true);
    EXPECT_EQ(path, "C:\\data");
    MiscDesktop::SetTrailingBackslash(path, false);
    EXPECT_EQ(path, "C:\\data/");
    MiscDesktop::SetTrailingBackslash(path, false);
    EXPECT_EQ(path, "C:\\data/");
}

TEST(DesktopFilesTest, PdfNamesAreMatchedWithCase)
{
    EXPECT_TRUE(MiscDesktop::IsPdfFile("return.pdf"));
    EXPECT_FALSE(MiscDesktop::IsPdfFile("RETURN.PDF"));
    EXPECT_FALSE(MiscDesktop::IsPdfFile("pdf"));
}

TEST(DesktopFilesTest, CopyFileCheckedKeepsAnExistingDestinationUnlessToldToOverwrite)
{
    const auto dir = TestSupport::MakeTempDir("copy");
    Write(dir / "from", "new");
    Write(dir / "to", "old");
    EXPECT_FALSE(MiscDesktop::CopyFileChecked((dir / "missing").string(), (dir / "to").string(), false, true));
    EXPECT_TRUE(MiscDesktop::CopyFileChecked((dir / "from").string(), (dir / "to").string(), false, false));
    EXPECT_EQ(Read(dir / "to"), "old");
    EXPECT_FALSE(MiscDesktop::CopyFileChecked((dir / "from").string(), (dir / "to").string(), true, false));
    EXPECT_EQ(Read(dir / "to"), "old");
    EXPECT_TRUE(MiscDesktop::CopyFileChecked((dir / "from").string(), (dir / "to").string(), true, true));
    EXPECT_EQ(Read(dir / "to"), "new");
    EXPECT_TRUE(MiscDesktop::CopyFileChecked((dir / "from").string(), (dir / "fresh").string(), true, false));
    EXPECT_EQ(Read(dir / "fresh"), "new");

    // A copy of tax data is private whatever the source's permissions.
    namespace fs = std::filesystem;
    fs::permissions(dir / "from", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
    EXPECT_TRUE(MiscDesktop::CopyFileChecked((dir / "from").string(), (dir / "kept").string(), true, false, 0600u));
    EXPECT_EQ(fs::status(dir / "kept").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(MiscDesktop::CopyFileChecked((dir / "from").string(), (dir / "same").string(), true, false));
    EXPECT_EQ(fs::status(dir / "same").permissions() & fs::perms::all,
              fs::status(dir / "from").permissions() & fs::perms::all);
}

TEST(DesktopFilesTest, LongPathNameNeedsEveryComponent)
{
    const auto dir = TestSupport::MakeTempDir("long");
    std::filesystem::create_directories(dir / "Sub Folder");
    Write(dir / "Sub Folder" / "file.txt", "x");
    std::string out = "untouched";
    ASSERT_TRUE(MiscDesktop::GetLongPathName((dir / "Sub Folder" / "file.txt").string(), out));
    EXPECT_EQ(out, (dir / "Sub Folder" / "file.txt").string());
    out = "untouched";
    EXPECT_FALSE(MiscDesktop::GetLongPathName((dir / "Nope" / "file.txt").string(), out));
    EXPECT_EQ(out, "untouched");
}

// Names from outside joined to a folder: only a plain file name stays in it.
TEST(DesktopFilesTest, OnlyAPlainFileNameIsAPlainFileName)
{
    struct Case {
        const char* label;
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"Return", "smith.qa6", true},
        {"Blanks", "Ann Lee 2016.qa6", true},
        {"Dots", "a..b.qa6", true},
        {"Longest", std::string(255, 'a'), true},
        {"Empty", "", false},
        {"Dot", ".", false},
        {"DotDot", "..", false},
        {"Parent", "../x.qa6", false},
        {"SubFolder", "a/b.qa6", false},
        {"Absolute", "/etc/x", false},
        {"Backslash", "a\\b.qa6", false},
        {"Nul", std::string("x\0.qa6", 6), false},
        {"LineBreak", "x\n.qa6", false},
        {"Delete", "x\x7f.qa6", false},
        {"TooLong", std::string(256, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiscDesktop::IsPlainFileName(c.name), c.plain) << c.label;
}

TEST(DesktopFilesTest, DataFolderIsTheClientDataFolder)
{
    TestSupport::FakeAppServices app;
    app.Set("MASTERFORM", "PREPDATAPATH", "/tmp/returns/");
    EXPECT_EQ(MiscDesktop::GetDataFolder(true), MiscDesktop::GetDataFolder(false));
    EXPECT_EQ(MiscDesktop::GetDataFolder(false).rfind("/tmp/returns", 0), 0u) << MiscDesktop::GetDataFolder(false);
}

// Submit Later and the batch meet in this one folder, whether or not the
// client data folder was set with its separator.
TEST(DesktopFilesTest, TheSendFolderIsUnderTheClientDataFolder)
{
    TestSupport::FakeAppServices app;
    for (const char* clients : {"/tmp/returns/", "/tmp/returns"}) {
        app.Set("MASTERFORM", "PREPDATAPATH", clients);
        EXPECT_EQ(MiscDesktop::GetSendFolder(true), "/tmp/returns/SEND/") << clients;
    }
    EXPECT_EQ(MiscDesktop::GetSendFolder(false), "SEND/");
}

}  // namespace
