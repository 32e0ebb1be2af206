#include "modules/helpbooks/HelpBooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::string_literals;
using HelpBooks::TopicPair;
using Entries = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::string;

constexpr std::string_view kTitle = "QuoRIN Data File, QuoRIN,Inc.";

void AppendInt32(Bytes& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// A module file's header: title padded to 100 bytes, version 10, count.
Bytes Header(std::int32_t count)
{
    Bytes out(kTitle);
    out.resize(100, '\0');
    AppendInt32(out, 10);
    AppendInt32(out, count);
    return out;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A keyed data file laid out by hand: header, key list, records, blobs.
void WriteBook(const std::filesystem::path& path, const Entries& entries)
{
    Bytes keys;
    for (const auto& [key, blob] : entries)
        keys += key + '\0';
    keys += '\0';
    Bytes out = Header(static_cast<std::int32_t>(entries.size()));
    std::size_t offset = out.size() + keys.size() + 8 * entries.size();
    out += keys;
    for (const auto& [key, blob] : entries) {
        AppendInt32(out, static_cast<std::int32_t>(offset));
        AppendInt32(out, static_cast<std::int32_t>(blob.size()));
        offset += blob.size();
    }
    for (const auto& [key, blob] : entries)
        out += blob;
    WriteFile(path, out);
}

void Touch(const std::filesystem::path& path)
{
    std::ofstream(path) << "x";
}

class HelpBooksTest : public testing::Test {
protected:
    std::filesystem::path dir = TestSupport::MakeTempDir("books");
    std::string folder = dir.string() + "/";
};

TEST_F(HelpBooksTest, BookFilesAreFoundWhateverTheirCase)
{
    Touch(dir / "1040_program help.dat");
    Touch(dir / "federal instructions.dat");
    EXPECT_EQ(folder + "1040_program help.dat", HelpBooks::HelpBookFile("1040_", "PROGRAM HELP", folder));
    EXPECT_EQ(folder + "1040_program help.dat", HelpBooks::HelpBookFile("1040_", "Program Help", folder));
    EXPECT_EQ(folder + "federal instructions.dat", HelpBooks::HelpBookFile("", "FEDERAL INSTRUCTIONS", folder));
    // The folder may be named without its trailing slash.
    EXPECT_EQ(folder + "federal instructions.dat", HelpBooks::HelpBookFile("", "federal instructions", dir.string()));
    EXPECT_EQ("", HelpBooks::HelpBookFile("1120_", "PROGRAM HELP", folder));
    EXPECT_EQ("", HelpBooks::HelpBookFile("1040_", "PROGRAM HELP", folder + "missing/"));
}

TEST_F(HelpBooksTest, TheExactSpellingWinsOverOthers)
{
    // A folder of the same name is no book.
    std::filesystem::create_directory(dir / "1040_GUIDANCE.dat");
    Touch(dir / "1040_guidance.dat");
    Touch(dir / "1040_GUIDANCE.DAT");
    Touch(dir / "1040_Guidance.DAT");
    EXPECT_EQ(folder + "1040_GUIDANCE.DAT", HelpBooks::HelpBookFile("1040_", "GUIDANCE", folder));
    // Without it, the choice does not depend on the folder's order.
    EXPECT_EQ(folder + "1040_GUIDANCE.DAT", HelpBooks::HelpBookFile("1040_", "guidance", folder));
    std::filesystem::remove(dir / "1040_GUIDANCE.DAT");
    EXPECT_EQ(folder + "1040_Guidance.DAT", HelpBooks::HelpBookFile("1040_", "GUIDANCE", folder));
}

TEST_F(HelpBooksTest, BookNamesThatCouldLeaveTheFolderAreRefused)
{
    // Each of these names a file that exists, outside the books' folder or
    // inside one of its subfolders.
    std::filesystem::create_directories(dir / "books" / "sub");
    Touch(dir / "1040_SECRET.DAT");
    Touch(dir / "books" / "sub" / "x.DAT");
    Touch(dir / "books" / "1040_a..b.DAT");
    const std::string books = folder + "books/";
    for (const std::string& book : {"../../1040_SECRET"s, "/../1040_SECRET"s, "sub/x"s, "sub\\x"s, "a..b"s,
                                    "PROGRAM\0HELP"s, "PROGRAM\nHELP"s}) {
        SCOPED_TRACE(book);
        EXPECT_EQ("", HelpBooks::HelpBookFile("1040_", book, books));
    }
}

TEST(HelpBookPairs, StoredPairsAreReadUpToTheirEndOrTheirSize)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TopicPair> expected;
    };
    const Case cases[] = {
        {"two pairs and the end marker", "a\0p1.htm\0B\0p2.htm#x\0\0"s, {{"a", "p1.htm"}, {"B", "p2.htm#x"}}},
        {"bytes after the end marker are not pairs", "a\0p\0\0junk\0q\0"s, {{"a", "p"}}},
        {"an empty first name matches nothing", "\0p\0a\0q\0\0"s, {}},
        {"no end marker: the stored size ends the table", "a\0p\0b\0q\0"s, {{"a", "p"}, {"b", "q"}}},
        {"a page reference cut off is dropped", "a\0p\0b\0q"s, {{"a", "p"}}},
        {"a name cut off is dropped", "a\0p\0bb"s, {{"a", "p"}}},
        {"an empty page reference is kept", "a\0\0b\0q\0\0"s, {{"a", ""}, {"b", "q"}}},
        {"nothing stored", ""s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, HelpBooks::ParsePairs(c.bytes));
    }
}

TEST(HelpBookPairs, EncodedPairsReadBackAndEndWithTheMarker)
{
    const std::vector<TopicPair> pairs = {{"default", "INDEX.HTM"}, {"", "skipped.htm"}, {"W-2", "w2.htm#box1"},
                                          {"bad\0name"s, "x"}};
    const std::string bytes = HelpBooks::EncodePairs(pairs);
    EXPECT_EQ("default\0INDEX.HTM\0W-2\0w2.htm#box1\0\0"s, bytes);
    EXPECT_EQ((std::vector<TopicPair>{{"default", "INDEX.HTM"}, {"W-2", "w2.htm#box1"}}),
              HelpBooks::ParsePairs(bytes));
}

TEST(HelpBookPairs, TopicsCompareIgnoringCaseAndTheFirstPairWins)
{
    const std::vector<TopicPair> pairs = {{"DEFAULT", "home.htm"}, {"Wages", "w2.htm"}, {"wages", "other.htm"}};
    EXPECT_EQ("home.htm", HelpBooks::FindTopic(pairs, "Default"));
    EXPECT_EQ("home.htm", HelpBooks::FindTopic(pairs, ""));
    EXPECT_EQ("w2.htm", HelpBooks::FindTopic(pairs, "WAGES"));
    EXPECT_EQ("", HelpBooks::FindTopic(pairs, "Wage"));
    EXPECT_EQ("", HelpBooks::FindTopic({}, "default"));
}

TEST(HelpBookPairs, PageKeysDropTheFolderAndTheExtension)
{
    EXPECT_EQ("FILE_INDEX", HelpBooks::PageKey("INDEX.HTM"));
    EXPECT_EQ("FILE_MY PAGE", HelpBooks::PageKey("some/folder\\My Page.htm"));
    EXPECT_EQ("FILE_PREPTIP1.OLD", HelpBooks::PageKey("PrepTip1.old.htm"));
    EXPECT_EQ("FILE_README", HelpBooks::PageKey("readme"));
}

TEST_F(HelpBooksTest, TopicsResolveToTheBookAsPassedAndItsPage)
{
    WriteBook(dir / "1040_GUIDANCE.DAT", {{"TITLE", "Guidance\0"s},
                                          {"TOPICS", "default\0INDEX.HTM\0GUIDE_W2\0w2.htm#box1\0\0"s},
                                          {"COMBOTOPICS", "Wages\0w2.htm\0"s},
                                          {"FILE_INDEX", "<P>home</P>"},
                                          {"FILE_W2", "<P>w2</P>"}});
    WriteBook(dir / "1040_TAX GUIDE.DAT", {{"TITLE", "Tax Guide\0"s}, {"FILE_DEFAULT", "x"}});
    std::ofstream(dir / "1040_BROKEN.DAT") << "not a keyed data file";

    EXPECT_EQ("guidance/INDEX.HTM", HelpBooks::ResolveHelpTopic("1040_", "guidance", "", folder));
    EXPECT_EQ("GUIDANCE/w2.htm#box1", HelpBooks::ResolveHelpTopic("1040_", "GUIDANCE", "guide_w2", folder));
    EXPECT_EQ("", HelpBooks::ResolveHelpTopic("1040_", "GUIDANCE", "GUIDE_W", folder));
    EXPECT_EQ("", HelpBooks::ResolveHelpTopic("1040_", "TAX GUIDE", "default", folder));
    EXPECT_EQ("", HelpBooks::ResolveHelpTopic("1040_", "BROKEN", "default", folder));
    EXPECT_EQ("", HelpBooks::ResolveHelpTopic("1040_", "MISSING", "default", folder));

    const std::string file = HelpBooks::HelpBookFile("1040_", "GUIDANCE", folder);
    // The labels have no end marker: their stored size ends them.
    EXPECT_EQ((std::vector<TopicPair>{{"Wages", "w2.htm"}}), HelpBooks::ReadComboTopics(file));
    EXPECT_EQ((std::vector<std::string>{"FILE_INDEX", "FILE_W2"}), HelpBooks::PageKeys(file));
    EXPECT_EQ("Guidance", HelpBooks::ReadText(file, "title").value_or("?"));
    EXPECT_TRUE(HelpBooks::ReadComboTopics(HelpBooks::HelpBookFile("1040_", "TAX GUIDE", folder)).empty());
}

TEST_F(HelpBooksTest, DatPagesAreReadByFolderAndPage)
{
    WriteBook(dir / "1040_PROGRAM HELP.DAT",
              {{"TITLE", "Program Help\0"s}, {"FILE_PREPTIP61", "<div>tip 61</div>"}, {"FILE_EMPTY", ""}});
    WriteBook(dir / "990_LEARN MORE.DAT", {{"FILE_DEFAULT", "learn"}});

    const auto tip = HelpBooks::LoadDatPage("1040_", "Program Help/PrepTip61.htm", folder);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ("<div>tip 61</div>", tip->text);
    EXPECT_EQ("Program Help", tip->title);
    const auto empty = HelpBooks::LoadDatPage("1040_", "PROGRAM HELP/empty.htm", folder);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ("", empty->text);
    const auto untitled = HelpBooks::LoadDatPage("990_", "learn more/default.htm", folder);
    ASSERT_TRUE(untitled.has_value());
    EXPECT_EQ("", untitled->title);

    for (const std::string& address :
         {"Program Help/PrepTip62.htm"s, "Program Help"s, "/PrepTip61.htm"s, "Program Help/"s,
          "Program Help/sub/PrepTip61.htm"s, "Program Help\\PrepTip61.htm"s, "../Program Help/PrepTip61.htm"s,
          "Program Help/..PrepTip61.htm"s, "Program Help/PrepTip61\0.htm"s}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(HelpBooks::LoadDatPage("1040_", address, folder).has_value());
    }
}

TEST_F(HelpBooksTest, EntriesOutsideTheFileOrTooLargeAreNotRead)
{
    // Records as a damaged file may hold them: one ends past the file, one
    // is larger than any book entry may be (the file is sparse).
    const std::int32_t big = static_cast<std::int32_t>(HelpBooks::kMaxEntrySize) + 1;
    Bytes out = Header(2) + "COMBOTOPICS\0TOPICS\0\0"s;
    const auto blobs = static_cast<std::int32_t>(out.size() + 16);
    AppendInt32(out, blobs);
    AppendInt32(out, 1 << 30);
    AppendInt32(out, blobs);
    AppendInt32(out, big);
    out += "a\0p\0\0"s;
    const std::filesystem::path path = dir / "damaged.dat";
    WriteFile(path, out);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(blobs) + static_cast<std::uintmax_t>(big));

    for (const char* key : {"COMBOTOPICS", "TOPICS", "TITLE"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(HelpBooks::ReadEntry(path.string(), key).has_value());
    }
    EXPECT_TRUE(HelpBooks::ReadTopicTable(path.string()).empty());
    EXPECT_TRUE(HelpBooks::ReadComboTopics(path.string()).empty());
    EXPECT_FALSE(HelpBooks::ReadEntry("", "TOPICS").has_value());
}

TEST_F(HelpBooksTest, TheRunningProductReadsItsBooksBesideTheProgram)
{
    WriteBook(dir / "1120S_PROGRAM HELP.DAT", {{"TITLE", "Program Help\0"s}, {"FILE_PREPTIP1", "first tip"}});
    platform::SetProgramDirectory(dir.string());
    Tax::ProductInfo product;
    product.setReturnType(2);
    const auto tip = HelpBooks::LoadDatPage(product, "program help/PrepTip1.htm");
    product.setReturnType(1);
    const auto other = HelpBooks::LoadDatPage(product, "program help/PrepTip1.htm");
    platform::SetProgramDirectory({});
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ("first tip", tip->text);
    EXPECT_FALSE(other.has_value());
}

}  // namespace
