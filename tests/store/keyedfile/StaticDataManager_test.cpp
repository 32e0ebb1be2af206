#include "store/keyedfile/StaticDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/store/keyedfile/LayoutBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::string_view_literals;
using KeyedTest::Append;
using KeyedTest::AppendInt32;
using KeyedTest::Bytes;

const std::filesystem::path kData = KEYEDFILE_TEST_DATA;

std::string ReadBlob(Tax::StaticDataManager& file, const char* key)
{
    std::string blob(static_cast<std::size_t>(file.GetDataSize(key)), '?');
    EXPECT_EQ(1, file.GetData(key, blob.data())) << key;
    return blob;
}

// A module file with keys laid out as given and records (offset, size);
// blobs follow verbatim.
Bytes ModuleFile(std::int32_t count, std::string_view keyList, const std::vector<std::pair<int, int>>& records,
                 std::string_view blobs, std::string_view title = KeyedTest::kTitle, std::int32_t version = 10)
{
    Bytes out = KeyedTest::Header(title, version, count);
    Append(out, keyList);
    for (const auto& [offset, size] : records) {
        AppendInt32(out, offset);
        AppendInt32(out, size);
    }
    Append(out, blobs);
    return out;
}

std::filesystem::path WriteTemp(const Bytes& bytes)
{
    const std::filesystem::path path = TestSupport::MakeTempDir("static") / "module.dat";
    KeyedTest::WriteFile(path, bytes);
    return path;
}

TEST(StaticDataManagerTest, OpensTheHandBuiltModuleFile)
{
    Tax::StaticDataManager file;
    const std::string path = (kData / "module10.dat").string();
    ASSERT_EQ(1, file.Open(path));
    EXPECT_EQ(path, file.GetFileName());
    EXPECT_EQ(3u, file.GetCount());
    EXPECT_EQ("one", ReadBlob(file, "alpha"));
    EXPECT_EQ(0, file.GetDataSize("beta"));
    EXPECT_TRUE(file.KeyExists("beta"));
    EXPECT_EQ(std::string("three\0", 6), ReadBlob(file, "Gamma"));
    // Blobs are read from the file each time, in any order.
    EXPECT_EQ("one", ReadBlob(file, "ALPHA"));
    EXPECT_EQ(0, file.GetDataSize("delta"));
    EXPECT_FALSE(file.KeyExists("delta"));

    file.Close();
    EXPECT_FALSE(file.KeyExists("alpha"));
    EXPECT_EQ("", file.GetFileName());
}

TEST(StaticDataManagerTest, KeysAreUpperCasedInEverySpelling)
{
    Tax::StaticDataManager file;
    ASSERT_EQ(1, file.Open((kData / "module10.dat").string()));
    for (const char* spelling : {"alpha", "ALPHA", "Alpha", "aLpHa"}) {
        SCOPED_TRACE(spelling);
        EXPECT_TRUE(file.KeyExists(spelling));
        EXPECT_EQ(3, file.GetDataSize(spelling));
        EXPECT_EQ("one", ReadBlob(file, spelling));
    }
}

struct OpenCase {
    const char* name;
    std::function<Bytes()> make;
    int expected;
};

TEST(StaticDataManagerTest, OpenResultCodes)
{
    const OpenCase cases[] = {
        {"sound file", [] { return ModuleFile(1, "K\0\0"sv, {{119, 2}}, "hi"); }, 1},
        {"older title", [] { return ModuleFile(1, "K\0\0"sv, {{119, 2}}, "hi", KeyedTest::kOldTitle); }, 1},
        {"title with text after it", [] { return ModuleFile(0, "\0"sv, {}, "", "QuoRIN Data File, QuoRIN,Inc. v2"); },
         1},
        {"no keys", [] { return ModuleFile(0, "\0"sv, {}, ""); }, 1},
        {"empty file", [] { return Bytes{}; }, -2},
        {"shorter than the header", [] { return Bytes(107, 'Q'); }, -2},
        {"unknown title", [] { return ModuleFile(0, "\0"sv, {}, "", "QuoRIN Data File"); }, -2},
        {"version 20", [] { return ModuleFile(0, "\0"sv, {}, "", KeyedTest::kTitle, 20); }, -2},
        {"header only", [] { return KeyedTest::Header(KeyedTest::kTitle, 10, 0); }, -3},
        {"key list without terminator", [] { return ModuleFile(0, "ABC\0DEF"sv, {}, ""); }, -3},
        {"record missing", [] { return ModuleFile(2, "A\0B\0\0"sv, {{0, 0}}, ""); }, -3},
        {"record cut short",
         [] {
             Bytes bytes = ModuleFile(1, "A\0\0"sv, {{0, 0}}, "");
             bytes.resize(bytes.size() - 3);
             return bytes;
         },
         -3},
        {"count larger than the keys", [] { return ModuleFile(2, "A\0\0"sv, {{0, 0}, {0, 0}}, ""); }, -3},
        {"count smaller than the keys", [] { return ModuleFile(1, "A\0B\0\0"sv, {{0, 0}, {0, 0}}, ""); }, -3},
        {"huge count",
         [] { return ModuleFile(std::numeric_limits<std::int32_t>::max(), "A\0\0"sv, {{0, 0}}, ""); }, -3},
        {"negative count", [] { return ModuleFile(-1, "A\0\0"sv, {{0, 0}}, ""); }, -3},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        const std::filesystem::path path = WriteTemp(c.make());
        Tax::StaticDataManager file;
        EXPECT_EQ(c.expected, file.Open(path.string()));
        if (c.expected == -3) {
            EXPECT_TRUE(log.Contains(2, "StaticDataManager::LoadMap - Static data file " + path.string() +
                                            " appears corrupted"))
                << log.Dump();
        }
        if (c.expected != 1) {
            EXPECT_EQ(0u, file.GetCount());
        }
    }

    TestSupport::LogCapture log;
    Tax::StaticDataManager missing;
    EXPECT_EQ(-1, missing.Open((TestSupport::MakeTempDir("static") / "absent.dat").string()));
}

TEST(StaticDataManagerTest, DuplicateKeyKeepsTheFirstRecordAndIsLogged)
{
    TestSupport::LogCapture log;
    // Three records read, the second dropped: count 3 still matches.
    const Bytes bytes = ModuleFile(3, "dup\0DUP\0X\0\0"sv, {{143, 1}, {144, 1}, {145, 1}}, "123");
    ASSERT_EQ(146u, bytes.size());
    Tax::StaticDataManager file;
    ASSERT_EQ(1, file.Open(WriteTemp(bytes).string()));
    EXPECT_EQ(2u, file.GetCount());
    EXPECT_EQ("1", ReadBlob(file, "dup"));
    EXPECT_EQ("3", ReadBlob(file, "x"));
    EXPECT_EQ(1, log.Count("StaticDataManager::LoadMap - duplicate key - DUP")) << log.Dump();
}

TEST(StaticDataManagerTest, RecordsOutsideTheFileAreNotRead)
{
    // Keys A..E followed by five records; the blob "ok" is at 159.
    const std::vector<std::pair<int, int>> records = {
        {159, 2},                                         // A: sound
        {-1, 1},                                          // B: negative offset
        {159, -2},                                        // C: negative size
        {5000, 1},                                        // D: offset past the end
        {160, std::numeric_limits<std::int32_t>::max()},  // E: size past the end
    };
    const Bytes bytes = ModuleFile(5, "A\0B\0C\0D\0E\0\0"sv, records, "ok");
    ASSERT_EQ(161u, bytes.size());
    const std::filesystem::path path = WriteTemp(bytes);
    Tax::StaticDataManager file;
    ASSERT_EQ(1, file.Open(path.string()));
    EXPECT_EQ("ok", ReadBlob(file, "a"));
    for (const char* key : {"B", "C", "D", "E"}) {
        SCOPED_TRACE(key);
        TestSupport::LogCapture log;
        char buffer[4] = {};
        EXPECT_EQ(0, file.GetDataSize(key));
        EXPECT_EQ(0, file.GetData(key, buffer));
        EXPECT_TRUE(log.Contains(2, "StaticDataManager::GetData - error retrieving data, file: " + path.string()))
            << log.Dump();
    }
    // A failed read does not spoil the next one.
    EXPECT_EQ("ok", ReadBlob(file, "A"));
}

TEST(StaticDataManagerTest, GetDataFailsWithoutBufferKeyOrFile)
{
    TestSupport::LogCapture log;
    Tax::StaticDataManager file;
    char buffer[8];
    EXPECT_EQ(0, file.GetData("alpha", buffer));
    ASSERT_EQ(1, file.Open((kData / "module10.dat").string()));
    EXPECT_EQ(0, file.GetData("alpha", nullptr));
    EXPECT_EQ(0, file.GetData("absent", buffer));
    EXPECT_EQ(3, log.Count("StaticDataManager::GetData - error retrieving data, file: "));
}

TEST(StaticDataManagerTest, ReopeningReplacesTheIndex)
{
    Tax::StaticDataManager file;
    ASSERT_EQ(1, file.Open((kData / "module10.dat").string()));
    ASSERT_EQ(1, file.Open(WriteTemp(ModuleFile(1, "K\0\0"sv, {{119, 2}}, "hi")).string()));
    EXPECT_FALSE(file.KeyExists("alpha"));
    EXPECT_EQ("hi", ReadBlob(file, "k"));
}

TEST(StaticDataManagerTest, KeyWalkVisitsEveryKeyInAscendingOrder)
{
    // Stored out of order, copy numbers compared as numbers, one key in
    // lower case (the index upper-cases it).
    Tax::StaticDataManager file;
    ASSERT_EQ(1, file.Open(WriteTemp(ModuleFile(4, "b\0FORMDATA_A_B_10\0FORMDATA_A_B_9\0FILE_X\0\0"sv,
                                                {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, ""))
                               .string()));
    std::vector<std::string> walked;
    Tax::xstring key;
    for (bool more = file.FirstKey(key); more; more = file.NextKey(key))
        walked.push_back(key);
    EXPECT_EQ((std::vector<std::string>{"B", "FILE_X", "FORMDATA_A_B_9", "FORMDATA_A_B_10"}), walked);

    // A key that is not held continues after the place it would have.
    key = "file_";
    ASSERT_TRUE(file.NextKey(key));
    EXPECT_EQ("FILE_X", key);
    key = "ZZZ";
    EXPECT_FALSE(file.NextKey(key));
    EXPECT_EQ("ZZZ", key);

    file.Close();
    EXPECT_FALSE(file.FirstKey(key));
}

TEST(StaticDataManagerTest, KeyWalkOfAnEmptyFileEndsAtOnce)
{
    Tax::StaticDataManager file;
    ASSERT_EQ(1, file.Open(WriteTemp(ModuleFile(0, "\0"sv, {}, "")).string()));
    Tax::xstring key = "kept";
    EXPECT_FALSE(file.FirstKey(key));
    EXPECT_EQ("kept", key);
}

}  // namespace
