#include "platform/core/PrivateProfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/DiskSync.h"
#include "tests/support/TestEnvironment.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(TAX_TEST_SOURCE_DIR) / "data";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PrivateProfileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetWindowsDirectory(windows_.string()); }
    void TearDown() override { platform::SetWindowsDirectory({}); }

    // A copy of the fixture (edited on Windows: BOM, CRLF, comments, quotes).
    std::string FixtureCopy()
    {
        const auto path = windows_ / "program.ini";
        std::filesystem::copy_file(kData / "program.ini", path);
        return path.string();
    }

    std::filesystem::path windows_ = TestSupport::MakeTempDir("windows");
};

TEST_F(PrivateProfileTest, BareNameLivesInTheWindowsFolderAndPathsAreUsedAsGiven)
{
    EXPECT_EQ(platform::WindowsDirectory(), windows_.string() + "/");
    ASSERT_TRUE(platform::WritePrivateProfileString("Modules", "Dir", "/opt/quorin/", "quorin.ini"));
    EXPECT_TRUE(std::filesystem::exists(windows_ / "quorin.ini"));
    EXPECT_EQ(platform::GetPrivateProfileString("Modules", "Dir", "", "quorin.ini"), "/opt/quorin/");

    const auto elsewhere = TestSupport::MakeTempDir("elsewhere") / "other.ini";
    ASSERT_TRUE(platform::WritePrivateProfileString("A", "b", "c", elsewhere.string()));
    EXPECT_EQ(ReadText(elsewhere), "[A]\nb=c\n");
    EXPECT_FALSE(std::filesystem::exists(windows_ / "other.ini"));
}

TEST_F(PrivateProfileTest, DefaultWindowsFolderIsUnderTheConfigFolder)
{
    platform::SetWindowsDirectory({});
    EXPECT_EQ(platform::WindowsDirectory(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quorin/windows/");
    ASSERT_TRUE(platform::WritePrivateProfileString("S", "k", "v", "made.ini"));
    EXPECT_TRUE(std::filesystem::exists(platform::WindowsDirectory() + "made.ini"));
}

struct ReadCase {
    const char* label;
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(PrivateProfileTest, ReadsTheWindowsRules)
{
    const std::string file = FixtureCopy();
    const ReadCase cases[] = {
        {"first section after the byte-order mark", "General", "Name", "Quorin 2016"},
        {"case of section and key ignored", "GENERAL", "name", "Quorin 2016"},
        {"blanks around key and value trimmed", "General", "Spaced", "value with inner  blanks"},
        {"double quotes removed", "General", "Quoted", "  keep blanks  "},
        {"single quotes removed", "General", "Single", "x"},
        {"unmatched quote kept", "General", "Half", "\"open"},
        {"blank value", "General", "Empty", ""},
        {"first of a duplicate key", "General", "Twice", "first"},
        {"section name trimmed", "Paths", "Data", "C:\\Quorin\\Data"},
        {"commented key is not a key", "Paths", "Hidden", "<default>"},
        {"key of another section", "Paths", "Name", "<default>"},
        {"missing section", "Nowhere", "Name", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::GetPrivateProfileString(c.section, c.key, "<default>", file), c.expected) << c.label;
    EXPECT_EQ(platform::GetPrivateProfileString("General", "Name", "<default>", "missing.ini"), "<default>");
}

// A section read at once gives what reading its keys one by one gives, in
// file order, from one read of the file.
TEST_F(PrivateProfileTest, ASectionReadsAsItsKeysDoInOneRead)
{
    const std::string file = FixtureCopy();
    const std::uint64_t before = platform::PrivateProfileReadCount();
    const auto general = platform::GetPrivateProfileSection("general", file);
    EXPECT_EQ(platform::PrivateProfileReadCount() - before, 1u);

    std::vector<std::string> keys;
    for (const auto& [key, value] : general) {
        keys.push_back(key);
        EXPECT_EQ(value, platform::GetPrivateProfileString("General", key, "<default>", file)) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Name", "Count", "Negative", "Trailing", "Words", "Spaced", "Quoted",
                                              "Single", "Half", "Empty", "Twice"}))
        << "a key named twice keeps its first value";

    const auto paths = platform::GetPrivateProfileSection("Paths", file);
    ASSERT_EQ(paths.size(), 1u) << "comments are no keys";
    EXPECT_EQ(paths[0], (std::pair<std::string, std::string>{"Data", "C:\\Quorin\\Data"}));
    EXPECT_TRUE(platform::GetPrivateProfileSection("Nowhere", file).empty());
    EXPECT_TRUE(platform::GetPrivateProfileSection("General", "missing.ini").empty());
}

TEST_F(PrivateProfileTest, IntegersParseTheLeadingNumber)
{
    const std::string file = FixtureCopy();
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"Count", 42}, {"Negative", -7}, {"Trailing", 12}, {"Words", 0}, {"Empty", 99}, {"Absent", 99},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::GetPrivateProfileInt("General", c.key, 99, file), c.expected) << c.key;
}

TEST_F(PrivateProfileTest, EditsKeepEveryOtherLineAndTheLineEnds)
{
    const std::string file = FixtureCopy();
    const std::string before = ReadText(file);

    ASSERT_TRUE(platform::WritePrivateProfileString("general", "COUNT", "43", file));
    std::string expected = before;
    expected.replace(expected.find("Count = 42"), 10, "Count=43");
    EXPECT_EQ(ReadText(file), expected) << "key keeps its spelling, nothing else moves";

    // A new key goes after the section's last line, before the blank line.
    ASSERT_TRUE(platform::WritePrivateProfileString("Paths", "Logs", "/var/log", file));
    EXPECT_NE(ReadText(file).find("Data=C:\\Quorin\\Data\r\nLogs=/var/log\r\n\r\n[Last]"), std::string::npos);

    // A new section goes at the end, with the file's own line ends.
    ASSERT_TRUE(platform::WritePrivateProfileString("New", "k", "v", file));
    const std::string after = ReadText(file);
    EXPECT_EQ(after.substr(after.size() - 12), "[New]\r\nk=v\r\n");
    EXPECT_EQ(platform::GetPrivateProfileString("new", "K", "", file), "v");
}

TEST_F(PrivateProfileTest, UntouchedLinesKeepTheirBytesWhateverEndsThem)
{
    // line-endings.ini: an LF file with a CRLF line, a lone '\r' inside a
    // value, a blank CRLF line and a last line "[\r" without a line feed.
    const std::string fixture = ReadText(kData / "line-endings.ini");
    ASSERT_EQ("[\r", fixture.substr(fixture.size() - 2));
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"value replaced, its line keeps its LF", fixture, "General", "Name", "new",
         "; written by hand\n[General]\r\nName=new\nNote=a\rb\n\r\n[Other]\nKey=1\n[\r"},
        {"key added before a last line of a lone carriage return", fixture, "Other", "Added", "2",
         "; written by hand\n[General]\r\nName=old\nNote=a\rb\n\r\n[Other]\nKey=1\nAdded=2\n[\r"},
        {"section added after a last line of a lone carriage return", fixture, "New", "k", "v",
         "; written by hand\n[General]\r\nName=old\nNote=a\rb\n\r\n[Other]\nKey=1\n[\r\n[New]\nk=v\n"},
        {"last line without a line ending stays so", "[A]\r\nx=1\r\n[B]\r\ny=2", "A", "x", "3",
         "[A]\r\nx=3\r\n[B]\r\ny=2"},
        {"last line without a line ending gets one when a line follows", "[A]\r\nx=1", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n"},
        {"last key without a line ending keeps none when replaced", "[A]\nx=1", "A", "x", "2", "[A]\nx=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (windows_ / "endings.ini").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
        ASSERT_TRUE(platform::WritePrivateProfileString(c.section, c.key, c.value, file));
        EXPECT_EQ(c.after, ReadText(file));
        EXPECT_EQ(c.value, platform::GetPrivateProfileString(c.section, c.key, "<default>", file));
    }
}

TEST_F(PrivateProfileTest, DeletesKeysAndSections)
{
    const std::string file = FixtureCopy();
    EXPECT_TRUE(platform::DeletePrivateProfileKey("General", "name", file));
    EXPECT_EQ(platform::GetPrivateProfileString("General", "Name", "gone", file), "gone");
    EXPECT_EQ(platform::GetPrivateProfileInt("General", "Count", 0, file), 42);

    EXPECT_TRUE(platform::DeletePrivateProfileSection("PATHS", file));
    EXPECT_EQ(platform::GetPrivateProfileString("Paths", "Data", "gone", file), "gone");
    EXPECT_EQ(platform::GetPrivateProfileString("Last", "Final", "", file), "yes");
    EXPECT_EQ(ReadText(file).find("; paths of the data"), std::string::npos) << "the section's lines go with it";

    const std::string unchanged = ReadText(file);
    EXPECT_TRUE(platform::DeletePrivateProfileKey("General", "never", file));
    EXPECT_TRUE(platform::DeletePrivateProfileSection("Never", file));
    EXPECT_TRUE(platform::DeletePrivateProfileKey("S", "k", "absent.ini"));
    EXPECT_EQ(ReadText(file), unchanged);
    EXPECT_FALSE(std::filesystem::exists(windows_ / "absent.ini"));
}

TEST_F(PrivateProfileTest, RefusesWhatAnIniLineCannotHold)
{
    const std::string file = FixtureCopy();
    const std::string before = ReadText(file);
    const struct {
        const char* label;
        std::string section, key, value;
    } cases[] = {
        {"line break in value", "General", "k", "a\nb"},
        {"carriage return in key", "General", "k\r", "v"},
        {"equals sign in key", "General", "a=b", "v"},
        {"closing bracket in section", "Gen]eral", "k", "v"},
        {"empty key", "General", "  ", "v"},
        {"comment key", "General", ";k", "v"},
    };
    for (const auto& c : cases) EXPECT_FALSE(platform::WritePrivateProfileString(c.section, c.key, c.value, file)) << c.label;
    EXPECT_EQ(ReadText(file), before);
}

TEST_F(PrivateProfileTest, SeveralKeysGoInOneWrite)
{
    const std::string file = FixtureCopy();
    const std::string before = ReadText(file);
    const std::uint64_t syncs = platform::DiskSyncCount();
    ASSERT_TRUE(platform::WritePrivateProfileStrings(
        "general", {{"COUNT", "43"}, {"Added", "yes"}, {"Name", "Quorin 2016"}}, file, false));
    std::string expected = before;
    expected.replace(expected.find("Count = 42"), 10, "Count=43");
    expected.insert(expected.find("Twice=second\r\n") + 14, "Added=yes\r\n");
    EXPECT_EQ(ReadText(file), expected) << "each key as a single write would leave it";
    EXPECT_EQ(platform::DiskSyncCount(), syncs) << "made again on every start: not flushed";

    // Values already there: the file is not written at all.
    const auto stamp = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, stamp - std::chrono::hours(1));
    ASSERT_TRUE(platform::WritePrivateProfileStrings("General", {{"Count", "43"}, {"added", "yes"}}, file));
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp - std::chrono::hours(1));

    // Durable by default: the file and its folder are flushed once.
    ASSERT_TRUE(platform::WritePrivateProfileStrings("New", {{"a", "1"}, {"b", "2"}}, file));
    EXPECT_EQ(platform::DiskSyncCount() - syncs, 2u);
    EXPECT_EQ(platform::GetPrivateProfileString("New", "b", "", file), "2");

    // One entry an INI line cannot hold refuses them all.
    const std::string whole = ReadText(file);
    EXPECT_FALSE(platform::WritePrivateProfileStrings("General", {{"Count", "44"}, {"a=b", "v"}}, file));
    EXPECT_EQ(ReadText(file), whole);
}

TEST_F(PrivateProfileTest, WriteIntoAMissingFolderFails)
{
    const auto path = windows_ / "no" / "such" / "folder.ini";
    EXPECT_FALSE(platform::WritePrivateProfileString("S", "k", "v", path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
