#include "platform/core/FileOps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const fs::path& path)
{
    return platform::ReadWholeFile(path.string()).value_or("<unreadable>");
}

std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr std::int64_t kPast = 1262304000;  // 2010-01-01 00:00:00 UTC

class FileOpsTest : public ::testing::Test {
protected:
    fs::path dir_ = TestSupport::MakeTempDir("fileops");
};

TEST_F(FileOpsTest, CopyKeepsContentTimeAndPermissions)
{
    const auto from = dir_ / "Smith.qa6";
    WriteText(from, std::string("return\0data", 11));
    ::chmod(from.c_str(), 0640);
    ASSERT_TRUE(platform::SetModificationTime(from.string(), kPast));

    const auto to = dir_ / "Smith.ba6";
    ASSERT_TRUE(platform::CopyFileKeepingTime(from.string(), to.string(), true));
    EXPECT_EQ(ReadText(to), std::string("return\0data", 11));
    EXPECT_EQ(platform::GetModificationTime(to.string()), kPast);
    EXPECT_EQ(fs::status(to).permissions(), fs::status(from).permissions());
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"Smith.ba6", "Smith.qa6"})) << "no temporary files left";
}

TEST_F(FileOpsTest, CopyOverAnExistingTarget)
{
    const auto from = dir_ / "new";
    const auto to = dir_ / "old";
    WriteText(from, "new");
    WriteText(to, "old");

    EXPECT_FALSE(platform::CopyFileKeepingTime(from.string(), to.string(), true));
    EXPECT_EQ(ReadText(to), "old");
    ASSERT_TRUE(platform::CopyFileKeepingTime(from.string(), to.string(), false));
    EXPECT_EQ(ReadText(to), "new");

    WriteText(from, "newer");
    ASSERT_TRUE(platform::SetReadOnly(to.string(), true));
    EXPECT_FALSE(platform::CopyFileKeepingTime(from.string(), to.string(), false)) << "read-only target";
    EXPECT_EQ(ReadText(to), "new");
    EXPECT_FALSE(platform::CopyFileKeepingTime(from.string(), from.string(), false)) << "onto itself";
    EXPECT_EQ(ReadText(from), "newer");
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"new", "old"}));
}

TEST_F(FileOpsTest, CopyFailuresCreateNothing)
{
    EXPECT_FALSE(platform::CopyFileKeepingTime((dir_ / "missing").string(), (dir_ / "t").string(), false));
    fs::create_directory(dir_ / "folder");
    EXPECT_FALSE(platform::CopyFileKeepingTime((dir_ / "folder").string(), (dir_ / "t").string(), false));
    WriteText(dir_ / "src", "x");
    EXPECT_FALSE(platform::CopyFileKeepingTime((dir_ / "src").string(), (dir_ / "no/such/t").string(), false));
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"folder", "src"}));
}

TEST(WildcardTest, MatchesLikeTheWindowsSearch)
{
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.qa6", "Smith.qa6", true},
        {"*.QA6", "smith.Qa6", true},
        {"*.qa6", "Smith.qa6.bak", false},
        {"*.qa6", "qa6", false},
        {"Smith*", "SMITHERS.txt", true},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a?c", "abc", true},
        {"*", "README", true},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"report.*", "report", true},
        {"report.*", "report.pdf", true},
        {"report.*", "reports", false},
        {"*a*b*", "xaybz", true},
        {"*a*b", "xaybz", false},
        {"exact", "EXACT", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

TEST_F(FileOpsTest, FindFilesSearchesTheLastComponent)
{
    for (const char* name : {"a.qa6", "B.Qa6", "c.qa6.bak", "README"}) WriteText(dir_ / name, name);
    fs::create_directory(dir_ / "Sub.qa6");
    ASSERT_TRUE(platform::SetModificationTime((dir_ / "a.qa6").string(), kPast));

    const auto found = platform::FindFiles((dir_ / "*.QA6").string());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, "B.Qa6");
    EXPECT_EQ(found[1].name, "Sub.qa6");
    EXPECT_TRUE(found[1].isDirectory);
    EXPECT_EQ(found[2].name, "a.qa6");
    EXPECT_EQ(found[2].path, (dir_ / "a.qa6").string());
    EXPECT_EQ(found[2].size, 5);
    EXPECT_EQ(found[2].modified, kPast);

    EXPECT_EQ(platform::FindFiles((dir_ / "*").string()).size(), 5u) << "no . or ..";
    EXPECT_EQ(platform::FindFiles((dir_ / "readme").string()).size(), 1u);
    EXPECT_TRUE(platform::FindFiles((dir_ / "none*").string()).empty());
    EXPECT_TRUE(platform::FindFiles(dir_.string() + "/").empty()) << "trailing separator";
    EXPECT_TRUE(platform::FindFiles((dir_ / "missing" / "*").string()).empty());
    EXPECT_TRUE(platform::FindFiles("").empty());
}

TEST_F(FileOpsTest, ReadOnlyAttributeKeepsTheFileTimes)
{
    const auto file = dir_ / "f";
    WriteText(file, "x");
    ::chmod(file.c_str(), 0664);
    ASSERT_TRUE(platform::SetModificationTime(file.string(), kPast));

    EXPECT_EQ(platform::IsReadOnly(file.string()), false);
    ASSERT_TRUE(platform::SetReadOnly(file.string(), true));
    EXPECT_EQ(platform::IsReadOnly(file.string()), true);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read |
                                                                   fs::perms::others_read);
    ASSERT_TRUE(platform::SetReadOnly(file.string(), false));
    EXPECT_EQ(platform::IsReadOnly(file.string()), false);
    EXPECT_EQ(platform::GetModificationTime(file.string()), kPast);

    EXPECT_EQ(platform::IsReadOnly((dir_ / "missing").string()), std::nullopt);
    EXPECT_FALSE(platform::SetReadOnly((dir_ / "missing").string(), false));
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(FileOpsTest, ModificationTimeRoundTrips)
{
    const auto file = dir_ / "f";
    WriteText(file, "x");
    for (std::int64_t t : {std::int64_t{0}, kPast, std::int64_t{4102444800}}) {  // 1970, 2010, 2100
        ASSERT_TRUE(platform::SetModificationTime(file.string(), t));
        EXPECT_EQ(platform::GetModificationTime(file.string()), t);
    }
    EXPECT_FALSE(platform::SetModificationTime((dir_ / "missing").string(), kPast));
    EXPECT_EQ(platform::GetModificationTime((dir_ / "missing").string()), std::nullopt);
}

TEST_F(FileOpsTest, AtomicWriteReplacesAndKeepsPermissions)
{
    const auto file = dir_ / "settings.ini";
    ASSERT_TRUE(platform::WriteFileAtomically(file.string(), "first", 0600));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(platform::WriteFileAtomically(file.string(), "second"));
    EXPECT_EQ(ReadText(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"settings.ini"});
}

TEST_F(FileOpsTest, FailedAtomicWriteLeavesNothingBehind)
{
    fs::create_directory(dir_ / "adir");
    EXPECT_FALSE(platform::WriteFileAtomically((dir_ / "adir").string(), "x")) << "a folder is not replaced";
    EXPECT_TRUE(fs::is_directory(dir_ / "adir"));
    EXPECT_FALSE(platform::WriteFileAtomically((dir_ / "missing" / "f").string(), "x"));
    EXPECT_FALSE(platform::WriteFileAtomically(dir_.string() + "/", "x"));
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"adir"});
    EXPECT_EQ(platform::ReadWholeFile((dir_ / "adir").string()), std::nullopt);
}

}  // namespace
