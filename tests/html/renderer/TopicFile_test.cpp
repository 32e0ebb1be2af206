/*
 * Checks how help books are made: manifest text is parsed into pairs, pages and pairs are packed
 * into bytes, and the bytes are read back through HelpBooks, so writer and reader are held to one
 * format. Refusals are compared by their full error text, because it has to name the line, topic,
 * label or page at fault. The last test works on real files and writes the same book several times
 * over.
 */
#include "html/renderer/topicfile/TopicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modules/helpbooks/HelpBooks.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::string_literals;
using HelpBooks::TopicPair;
namespace TopicFile = Render::TopicFile;

TEST(TopicFileManifest, LinesAreNameTabPage)
{
    std::vector<TopicPair> pairs;
    std::string error;
    // Comment and blank lines give no pair, the carriage return is dropped and the last line needs
    // no line end. Only the tab separates, so the page "w2.htm#box 1" keeps its space.
    ASSERT_TRUE(TopicFile::ParseManifest("# comment\n\ndefault\tINDEX.HTM\r\nWages\tw2.htm#box 1\n"
                                         "i1040/wages-w2\ti1040.htm#wages-w2",
                                         pairs, error))
        << error;
    EXPECT_EQ((std::vector<TopicPair>{{"default", "INDEX.HTM"}, {"Wages", "w2.htm#box 1"},
                                      {"i1040/wages-w2", "i1040.htm#wages-w2"}}),
              pairs);
}

TEST(TopicFileManifest, BrokenLinesAreNamed)
{
    struct Case {
        const char* name;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"no tab", "default\tINDEX.HTM\ndefault INDEX.HTM\n", "line 2 is not a name, a tab and a page"},
        {"empty name", "\tINDEX.HTM\n", "line 1 is not a name, a tab and a page"},
        {"empty page", "# x\ndefault\t\r\n", "line 2 is not a name, a tab and a page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TopicPair> pairs;
        std::string error;
        EXPECT_FALSE(TopicFile::ParseManifest(c.text, pairs, error));
        EXPECT_EQ(c.error, error);
    }
}

class TopicFileBook : public testing::Test {
protected:
    // Writes the bytes as a book and reads the entry back.
    std::string Entry(const std::vector<unsigned char>& bytes, const char* key)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before ReadEntry opens the file. Binary mode keeps line-end translation away from the
        // bytes.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return HelpBooks::ReadEntry(file.string(), key).value_or("<missing>");
    }

    std::filesystem::path dir = TestSupport::MakeTempDir("topicfile");
    // Built from dir, so it has to be declared after it. The name joins the "1040_" and "GUIDANCE"
    // that the last test hands to ResolveHelpTopic.
    std::filesystem::path file = dir / "1040_GUIDANCE.DAT";
};

TEST_F(TopicFileBook, TitleTopicsLabelsAndPagesAreStored)
{
    const TopicFile::Book book{"Guidance",
                               {{"pages/INDEX.HTM", "<P>home</P>"}, {"w2.htm", "<A NAME=\"box1\">1</A>"}},
                               {{"default", "INDEX.HTM"}, {"GUIDE_W2", "w2.htm#box1"}},
                               {{"Wages", "w2.htm"}}};
    std::string error;
    const std::vector<unsigned char> bytes = TopicFile::Build(book, error);
    ASSERT_FALSE(bytes.empty()) << error;
    // The s suffix keeps the zeros inside the literal; a plain literal would end at the first one.
    // In the tables each name and page ends with a zero, and one more zero closes the table.
    EXPECT_EQ("Guidance\0"s, Entry(bytes, "TITLE"));
    EXPECT_EQ("default\0INDEX.HTM\0GUIDE_W2\0w2.htm#box1\0\0"s, Entry(bytes, "TOPICS"));
    EXPECT_EQ("Wages\0w2.htm\0\0"s, Entry(bytes, "COMBOTOPICS"));
    // The key is made from the bare file name, without directory and extension and in capitals:
    // "pages/INDEX.HTM" becomes FILE_INDEX.
    EXPECT_EQ("<P>home</P>", Entry(bytes, "FILE_INDEX"));
    EXPECT_EQ((std::vector<std::string>{"FILE_INDEX", "FILE_W2"}), HelpBooks::PageKeys(file.string()));
}

TEST_F(TopicFileBook, ABookWithoutTopicsHasNoTables)
{
    std::string error;
    const std::vector<unsigned char> bytes = TopicFile::Build("Program Topics", {{"Topics.htm", "x"}}, error);
    ASSERT_FALSE(bytes.empty()) << error;
    EXPECT_EQ("<missing>", Entry(bytes, "TOPICS"));
    EXPECT_EQ("<missing>", Entry(bytes, "COMBOTOPICS"));
    EXPECT_EQ("x", Entry(bytes, "FILE_TOPICS"));
}

TEST_F(TopicFileBook, BooksThatWouldMisleadAReaderAreRefused)
{
    struct Case {
        const char* name;
        TopicFile::Book book;
        const char* error;
    };
    // The anchor is cut off before the page is looked up, so "b.htm#x" is reported as b.htm. The
    // last two pages differ in directory and case, neither of which reaches the key, so both would
    // be FILE_A.
    const Case cases[] = {
        {"topic without its page",
         {"T", {{"a.htm", "a"}}, {{"default", "a.htm"}, {"B", "b.htm#x"}}, {}},
         "the topic \"B\" names the missing page b.htm"},
        {"label without its page",
         {"T", {{"a.htm", "a"}}, {{"default", "a.htm"}}, {{"Home", "INDEX.HTM"}}},
         "the label \"Home\" names the missing page INDEX.HTM"},
        {"two pages under one key",
         {"T", {{"one/a.htm", "a"}, {"two/A.HTM", "b"}}, {}, {}},
         "two pages are stored as FILE_A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(TopicFile::Build(c.book, error).empty());
        EXPECT_EQ(c.error, error);
    }
}

TEST_F(TopicFileBook, WriteTakesPagesAndManifestsFromDisk)
{
    std::ofstream(dir / "INDEX.HTM") << "<P>home</P>";
    std::ofstream(dir / "topics.txt") << "# topics\ndefault\tINDEX.HTM\n";
    std::ofstream(dir / "combo.txt") << "Home\tINDEX.HTM\n";
    std::ofstream(dir / "own.txt") << "default\tother.htm\n";
    std::ofstream(dir / "other.htm") << "<P>other</P>";
    std::ofstream(dir / "bad.txt") << "default INDEX.HTM\n";
    std::string error;
    ASSERT_TRUE(TopicFile::Write(file.string(), "Guidance", {(dir / "INDEX.HTM").string()}, error,
                                 {(dir / "topics.txt").string()}, (dir / "combo.txt").string()))
        << error;
    // An empty topic resolves through the pair named "default".
    EXPECT_EQ("GUIDANCE/INDEX.HTM", HelpBooks::ResolveHelpTopic("1040_", "GUIDANCE", "", dir.string()));
    // A return type's own manifest comes first, and its pair wins.
    ASSERT_TRUE(TopicFile::Write(file.string(), "Guidance",
                                 {(dir / "INDEX.HTM").string(), (dir / "other.htm").string()}, error,
                                 {(dir / "own.txt").string(), (dir / "topics.txt").string()}))
        << error;
    EXPECT_EQ("GUIDANCE/other.htm", HelpBooks::ResolveHelpTopic("1040_", "GUIDANCE", "", dir.string()));
    // The second Write was given no label file, so the labels of the first must be gone: a book is
    // replaced as a whole, not merged.
    EXPECT_TRUE(HelpBooks::ReadComboTopics(file.string()).empty());
    ASSERT_TRUE(TopicFile::Write(file.string(), "Guidance", {(dir / "INDEX.HTM").string()}, error,
                                 {(dir / "topics.txt").string()}, (dir / "combo.txt").string()))
        << error;
    EXPECT_EQ((std::vector<TopicPair>{{"Home", "INDEX.HTM"}}), HelpBooks::ReadComboTopics(file.string()));

    EXPECT_FALSE(TopicFile::Write((dir / "other.DAT").string(), "Guidance", {(dir / "INDEX.HTM").string()}, error,
                                  {(dir / "bad.txt").string()}));
    EXPECT_EQ((dir / "bad.txt").string() + ": line 1 is not a name, a tab and a page", error);
    // The manifest is refused before a book is left on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "other.DAT"));
}

}  // namespace
