// The interview script grammar: the section table as every reader meets it
// and the compiled records through a write and a read.

#include "modules/formats/ScriptGrammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace ScriptGrammar;

TEST(ScriptGrammarSections, EachTagOnceAndTheFirstTagALineHoldsWins)
{
    std::set<std::string> tags;
    std::set<int> lists;
    for (const Section& section : QuestionSections()) {
        EXPECT_TRUE(tags.insert(section.tag).second) << section.tag;
        if (section.kind == SectionKind::List) {
            EXPECT_TRUE(lists.insert(section.member).second) << section.tag;
            EXPECT_EQ(ListTag(static_cast<ListMember>(section.member)), std::string(section.tag));
        }
    }
    EXPECT_EQ(lists.size(), static_cast<std::size_t>(kListMembers)) << "every list has a section";

    const struct {
        const char* line;
        const char* tag;  // null: no section
        bool withCompiledOnly;
    } cases[] = {
        {"<CONTINUESETFIELD>", "<CONTINUESETFIELD>", false},
        {"  <SETFIELD> trailing", "<SETFIELD>", false},
        {"<SUBNAV>", "<SUBNAV>", false},
        {"<ALERT TYPE>", "<ALERT TYPE>", false},
        {"<CONDITIONS><NEXT QUESTION>", "<CONDITIONS>", false},
        {"<EXPERTHELP>", nullptr, false},
        {"<EXPERTHELP>", "<EXPERTHELP>", true},
        {"<NAME>", nullptr, true},
        {"GOTO DONE", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Section* found = FindSection(c.line, c.withCompiledOnly);
        if (c.tag == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(std::string(found->tag), c.tag);
        }
    }
    for (const char* line : {"<NAME>", "</QUESTION>", "<QUESTION>", "<EXPERTHELP>", "<FORM>"})
        EXPECT_TRUE(HoldsSectionTag(line)) << line;
    EXPECT_FALSE(HoldsSectionTag("IF HAVECOPY(USDW2) GOTO W2REVIEW"));
    EXPECT_TRUE(DropsLeadingComments(Conditions));
    EXPECT_FALSE(DropsLeadingComments(NextQuestion));
}

TEST(ScriptGrammarLines, LinesEndAtLineFeedsAndNuls)
{
    const std::string bytes("one\r\ntwo\0three\nlast", 19);
    std::size_t at = 0;
    std::vector<std::string> lines;
    for (std::string line; ReadLine(bytes, at, line); line.clear())
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\r", "two", "three", "last"}));
}

CompiledQuestion Sample()
{
    CompiledQuestion question;
    const char* texts[] = {"", "", "WAGES", "NEXT", "Do this", "wages salary", "Body text", "IDB_STEP3",
                           "INCOME", "WIN", "CTRL", "USDW2,FIRSTCOPY"};
    for (int i = 0; i < kTextMembers; ++i)
        question.texts[i] = texts[i];
    for (int i = 0; i < kListMembers; ++i)
        for (int k = 0; k < i; ++k)  // list i holds i entries; the first none
            question.lists[i].push_back("L" + std::to_string(i) + "E" + std::to_string(k));
    return question;
}

TEST(ScriptGrammarCompiled, ARecordReadsBackWhatWasWritten)
{
    std::vector<unsigned char> block;
    std::string error;
    const CompiledQuestion written = Sample();
    ASSERT_TRUE(EncodeCompiled(written, block, error)) << error;
    ASSERT_GE(block.size(), kCompiledHeaderSize);
    EXPECT_EQ(CompiledRecordSize(block.data()), block.size());
    EXPECT_EQ(CompiledNameLength(block.data()), 5u);
    EXPECT_EQ(std::string(block.begin() + kCompiledHeaderSize, block.begin() + kCompiledHeaderSize + 5), "WAGES");

    CompiledQuestion read;
    ASSERT_TRUE(DecodeCompiled(block.data(), block.size(), read));
    for (int member : kBodyTextOrder)
        EXPECT_EQ(read.texts[member], written.texts[member]) << member;
    EXPECT_TRUE(read.texts[From].empty());
    for (int i = 0; i < kListMembers; ++i)
        EXPECT_EQ(read.lists[i], written.lists[i]) << i;

    // Every shorter cut is refused rather than read past its end.
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        CompiledQuestion partial;
        EXPECT_FALSE(DecodeCompiled(block.data(), cut, partial)) << cut;
    }
}

TEST(ScriptGrammarCompiled, TextsThatDoNotFitAreRefused)
{
    for (const std::string& text : {std::string(0x10000, 'x'), std::string("a\0b", 3)}) {
        CompiledQuestion question = Sample();
        question.texts[Body] = text;
        std::vector<unsigned char> block;
        std::string error;
        EXPECT_FALSE(EncodeCompiled(question, block, error));
        EXPECT_NE(error.find("WAGES"), std::string::npos) << error;
        EXPECT_TRUE(block.empty());
    }
}

}  // namespace
