// The two forms of a script: the text reader and the compiled records the
// generator writes, and where they differ by design.
#include "interview/scripts/ScriptFormat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "modules/formats/ScriptGrammar.h"
#include "taxmodules/gen/ScriptCompiler.h"

namespace {

using namespace InterviewScript;

// CR-LF line ends, as scripts written on other systems have them.
const char* const kScript =
    "// A sample of every section\r\n"
    "<GLOBAL>\r\n"
    "  <SubNav>\r\n"
    "Income\r\n"
    "<FAQLINKS>\r\n"
    "faq/one\r\n"
    "faq/two\r\n"
    "faq/three\r\n"
    "faq/four\r\n"
    "faq/five\r\n"
    "\r\n"
    "</GLOBAL>\r\n"
    "<QUESTION>\r\n"
    "<NAME>\r\n"
    "  Wages \r\n"
    "<ALERT TYPE>\r\n"
    "IDB_REDALERT\r\n"
    "<NAV>\r\n"
    "  IDB_STEP3  \r\n"
    "<TEXT>\r\n"
    "First\\nSecond \r\n"
    "Third\r\n"
    "</TEXT>\r\n"
    "<FAQLINKS>\r\n"
    "faq/own1\r\n"
    "faq/own2\r\n"
    "\r\n"
    "<CONDITIONS>\r\n"
    "// left out everywhere\r\n"
    "if haveCopy(USDW2) GOTO W2Review // kept by the text reader\r\n"
    "GOTO Interest\r\n"
    "\r\n"
    "<NEXT QUESTION>\r\n"
    "// a next-question comment\r\n"
    "GOTO Done\r\n"
    "\r\n"
    "<SETFIELD>\r\n"
    "usdw2.wages(0),currentcopy,1\r\n"
    "\r\n"
    "<DYNAMIC>\r\n"
    "one\r\n"
    "\r\n"
    "<EXPERTHELP>\r\n"
    "topic-w2\r\n"
    "\r\n"
    "<FORM>\r\n"
    "USDW2,FIRSTCOPY\r\n"
    "<SEARCHTERMS>\r\n"
    "wages salary\r\n"
    "</QUESTION>\r\n"
    "<QUESTION>\r\n"
    "<NAME>\r\n"
    "Interest\r\n"
    "<SUBNAV>\r\n"
    "Own\r\n"
    "<FAQLINKS>\r\n"
    "faq/a\r\n"
    "faq/b\r\n"
    "faq/c\r\n"
    "faq/d\r\n"
    "\r\n"
    "</QUESTION>\r\n"
    "</SCRIPT>\r\n"
    "<NAME>\r\n"
    "AfterTheEnd\r\n";

// Reads in two steps that share the buffer and the globals: FindScriptQuestion stops the buffer at
// the wanted question and collects the script-wide values, then ParseQuestion reads on from there.
// The order matters, since the parser does no searching of its own here. The name is copied
// because the search takes it by reference and may write to it.
std::unique_ptr<stQuestion> ReadText(const std::string& name)
{
    ScriptBuffer buffer;
    buffer.SetBytes(kScript);
    ScriptGlobals globals;
    std::string wanted = name;
    if (!FindScriptQuestion(buffer, wanted, 0, globals))
        return nullptr;
    return ParseQuestion(buffer, wanted, globals);
}

// Uses EXPECT_TRUE because a fatal gtest assertion cannot stand in a function that returns a
// value. After a failed compile the test is marked failed but the caller still gets the block and
// goes on.
std::vector<unsigned char> Compiled(const std::string& source)
{
    std::vector<unsigned char> block;
    std::string error;
    EXPECT_TRUE(TaxModulesGen::ScriptCompiler::Compile(source, block, error)) << error;
    return block;
}

// Looks the record up by name, with place 0, and hands the result straight to the parser. A lookup
// that finds nothing passes on a record with null data, and the parser turns that into a null
// question, so callers need only one check.
std::unique_ptr<stQuestion> ReadCompiled(const std::vector<unsigned char>& block, const std::string& name,
                                         const DynamicFilter& filter = {})
{
    return ParseCompiledQuestion(FindCompiledQuestion(block.data(), block.size(), name, 0), filter);
}

TEST(ScriptText, AQuestionIsReadSectionBySection)
{
    // The script writes the name as "  Wages " and the request is in lower case. The match ignores
    // both the blanks and the case, and the question comes back with the upper-cased name.
    auto question = ReadText("wages");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->m_strName, "WAGES");
    EXPECT_EQ(question->m_bLoaded, 1);
    EXPECT_EQ(question->m_bDone, 0);
    EXPECT_EQ(question->m_bCompiled, 0);
    EXPECT_EQ(question->m_strNav, "IDB_STEP3") << "the later of <ALERT TYPE> and <NAV> wins, trimmed";
    // Only the line feed ends a line, so "Second " keeps its carriage return and is joined
    // directly to "Third". The backslash-n written inside the first line becomes a full carriage
    // return and line feed.
    EXPECT_EQ(question->m_strText, "First\r\nSecond \rThird\r")
        << "lines joined as read, carriage returns kept, backslash-n a line break";
    // A line that starts with "//" is dropped from the conditions, but one that follows an entry
    // stays part of it. Next-question lists differ: there even a line that starts with "//" is
    // kept as an entry, as the next check shows. Entries are upper-cased and lose the carriage
    // return that the body text keeps.
    EXPECT_EQ(*question->m_conditions, (QuestionList{"IF HAVECOPY(USDW2) GOTO W2REVIEW // KEPT BY THE TEXT READER",
                                                      "GOTO INTEREST"}));
    EXPECT_EQ(*question->m_nextConditions, (QuestionList{"// A NEXT-QUESTION COMMENT", "GOTO DONE"}));
    EXPECT_EQ(*question->m_setFields, QuestionList{"USDW2.WAGES(0),CURRENTCOPY,1"});
    EXPECT_EQ(*question->m_dynamic, QuestionList{"ONE"});
    EXPECT_TRUE(question->m_expertHelpTopics->empty()) << "the text form has no expert-help topics";
    EXPECT_EQ(question->m_strForm, "USDW2,FIRSTCOPY");
    EXPECT_EQ(question->m_strSearchTerms, "wages salary");
    EXPECT_EQ(question->m_strSubNav, "INCOME") << "the script's sub-navigation, upper-cased";
    EXPECT_EQ(*question->m_faqLinks, (QuestionList{"FAQ/OWN1", "FAQ/OWN2", "faq/one"}))
        << "own links first, topped up to three from the script's";
}

// The counterpart of the test above, for a question that needs nothing from the globals. Its
// sub-navigation stays "Own" as written, whereas the inherited one is upper-cased. Its four links
// already exceed the three that topping up aims for, so none is added and none is cut.
TEST(ScriptText, OwnValuesKeepTheGlobalOnesOut)
{
    auto question = ReadText("Interest");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->m_strSubNav, "Own");
    EXPECT_EQ(question->m_faqLinks->size(), 4u);
}

TEST(ScriptText, TheSearchEndsAtTheScriptsEnd)
{
    // This question stands after </SCRIPT>, so the search has to treat it exactly like a name that
    // does not occur at all.
    EXPECT_EQ(ReadText("AfterTheEnd"), nullptr);
    EXPECT_EQ(ReadText("Missing"), nullptr);
    ScriptBuffer buffer;
    buffer.SetBytes(kScript);
    ScriptGlobals globals;
    std::string found;
    // Places count from one, so 2 is the question after Wages. The search also writes the name it
    // found, upper-cased, back into the string, which a caller asking by place needs for
    // ParseQuestion.
    ASSERT_TRUE(FindScriptQuestion(buffer, found, 2, globals));
    EXPECT_EQ(found, "INTEREST") << "the second question by its place";
}

TEST(ScriptText, ReadLineStopsAtLineFeedAndNul)
{
    ScriptBuffer buffer;
    // The length 6 is given because the text holds a NUL; built from the pointer alone, the string
    // would end after "b" and the last line would never be tested.
    buffer.SetBytes(std::string("a\r\nb\0c", 6));
    std::string line;
    ASSERT_TRUE(buffer.ReadLine(line));
    EXPECT_EQ(line, "a\r");
    line.clear();
    ASSERT_TRUE(buffer.ReadLine(line));
    EXPECT_EQ(line, "b");
    line.clear();
    ASSERT_TRUE(buffer.ReadLine(line));
    // The last line has no terminator and still counts as a line. Only the read after it reports
    // the end.
    EXPECT_EQ(line, "c");
    EXPECT_FALSE(buffer.ReadLine(line));
}

// Q1 has no </TEXT> and Q2 no </QUESTION>. The text of Q1 must end at its own </QUESTION>, giving
// "abc"; a reader that ran on would take in Q2's name and its GOTO X as well.
TEST(ScriptText, AQuestionLeftOpenEndsItsText)
{
    ScriptBuffer buffer;
    buffer.SetBytes("<NAME>\nQ1\n<TEXT>\nabc\n</QUESTION>\n<NAME>\nQ2\n<CONDITIONS>\nGOTO X\n");
    ScriptGlobals globals;
    std::string name = "Q1";
    ASSERT_TRUE(FindScriptQuestion(buffer, name, 0, globals));
    auto question = ParseQuestion(buffer, name, globals);
    EXPECT_EQ(question->m_strText, "abc");
    EXPECT_TRUE(question->m_conditions->empty()) << "the next question's sections stay with it";
}

TEST(ScriptText, TheLazyListReaderDropsCommentsAnywhereAndFiltersDynamicEntries)
{
    ScriptBuffer buffer;
    buffer.SetBytes(kScript);
    ScriptGlobals globals;
    std::string name = "WAGES";
    ASSERT_TRUE(FindScriptQuestion(buffer, name, 0, globals));
    stQuestion question;
    // The question is passed without CreateLists having been called, so the reader makes the lists
    // itself. The filter empties whatever it is given, which is why the one dynamic entry
    // disappears. Unlike ParseQuestion, this reader drops the first condition for its trailing
    // "//", leaving one of two.
    ASSERT_TRUE(ReadQuestionLists(buffer, question, [](const std::string&) { return std::string(); }));
    EXPECT_EQ(*question.m_conditions, QuestionList{"GOTO INTEREST"});
    EXPECT_EQ(*question.m_nextConditions, QuestionList{"GOTO DONE"});
    EXPECT_TRUE(question.m_dynamic->empty()) << "an entry the mark-up filter empties is dropped";
    EXPECT_TRUE(question.m_strText.empty()) << "only the lists are read";
}

// The compiled form of the same script, read back. The differences are
// those of the two readers (and of what the generator settles at build time).
// The grammar numbers a question's texts and lists as the question record
// does; both readers and the compiler rely on it.
TEST(ScriptCompiled, TheGrammarNumbersMembersAsTheQuestionRecord)
{
    stQuestion question;
    // Without this call every list pointer would be null, and the list comparisons below would
    // hold for any numbering.
    question.CreateLists();
    const std::pair<int, const std::string*> texts[] = {
        {ScriptGrammar::Name, &question.m_strName},
        {ScriptGrammar::NextAudit, &question.m_strNextAudit},
        {ScriptGrammar::Instructions, &question.m_strInstructions},
        {ScriptGrammar::SearchTerms, &question.m_strSearchTerms},
        {ScriptGrammar::Body, &question.m_strText},
        {ScriptGrammar::Nav, &question.m_strNav},
        {ScriptGrammar::SubNav, &question.m_strSubNav},
        {ScriptGrammar::Windows, &question.m_strWindows},
        {ScriptGrammar::Controls, &question.m_strControls},
        {ScriptGrammar::Form, &question.m_strForm},
    };
    // Addresses are compared, not contents: all these strings are empty, so a number that led to
    // the wrong member would pass a comparison by value.
    for (const auto& [member, text] : texts)
        EXPECT_EQ(&question.Text(member), text) << member;
    const std::pair<int, const QuestionList*> lists[] = {
        {ScriptGrammar::ExpertHelp, question.m_expertHelpTopics.get()},
        {ScriptGrammar::Guidance, question.m_guidanceTopics.get()},
        {ScriptGrammar::FaqLinks, question.m_faqLinks.get()},
        {ScriptGrammar::Dynamic, question.m_dynamic.get()},
        {ScriptGrammar::SetFields, question.m_setFields.get()},
        {ScriptGrammar::ContinueSetFields, question.m_continueSetFields.get()},
        {ScriptGrammar::NextQuestion, question.m_nextConditions.get()},
        {ScriptGrammar::Conditions, question.m_conditions.get()},
    };
    for (const auto& [member, list] : lists)
        EXPECT_EQ(question.List(member).get(), list) << member;
    // The tables above are written by hand and would not notice a member they lack. Comparing the
    // counts catches one that was added to the grammar or to the record alone.
    EXPECT_EQ(ScriptGrammar::kTextMembers, stQuestion::kTextCount);
    EXPECT_EQ(ScriptGrammar::kListMembers, stQuestion::kListCount);
}

// Reads one question through both readers. Fields that must agree are compared directly; those
// that differ on purpose go into a table with the value expected from each form, so a change in
// either reader shows up under the name of the difference.
TEST(ScriptCompiled, ReadsBackWhatTheTextFormSaysWithItsDocumentedDifferences)
{
    const std::vector<unsigned char> block = Compiled(kScript);
    auto compiled = ReadCompiled(block, "wages");
    auto text = ReadText("wages");
    ASSERT_NE(compiled, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(compiled->m_strName, "Wages") << "the name as written";
    EXPECT_EQ(compiled->m_strNav, text->m_strNav);
    EXPECT_EQ(compiled->m_strForm, text->m_strForm);
    EXPECT_EQ(compiled->m_strSearchTerms, text->m_strSearchTerms);
    EXPECT_EQ(compiled->m_strSubNav, text->m_strSubNav) << "the generator gives the global value";
    EXPECT_EQ(*compiled->m_faqLinks, *text->m_faqLinks);
    EXPECT_EQ(*compiled->m_setFields, *text->m_setFields);

    struct Difference {
        const char* what;
        std::string textForm;
        std::string compiledForm;
    };
    // Rows are matched by position with the expected pairs below, and the loop takes its length
    // from this table. A row added here needs its pair at the same place there.
    const Difference differences[] = {
        {"compiled flag", std::to_string(text->m_bCompiled), std::to_string(compiled->m_bCompiled)},
        {"done flag", std::to_string(text->m_bDone), std::to_string(compiled->m_bDone)},
        {"backslash-n", text->m_strText, compiled->m_strText},
        {"conditions", std::to_string(text->m_conditions->size()), std::to_string(compiled->m_conditions->size())},
        {"next-question conditions", std::to_string(text->m_nextConditions->size()),
         std::to_string(compiled->m_nextConditions->size())},
        {"expert-help topics", std::to_string(text->m_expertHelpTopics->size()),
         std::to_string(compiled->m_expertHelpTopics->size())},
    };
    // Each pair gives the text form first, then the compiled one. In the compiled text the two
    // characters of backslash-n become two spaces, so "First\nSecond" reads "First  Second" and
    // keeps its length.
    const std::pair<std::string, std::string> want[] = {
        {"0", "1"},
        {"0", "1"},
        {"First\r\nSecond \rThird\r", "First  Second \rThird\r"},
        {"2", "1"},  // "//" anywhere drops a compiled condition
        {"2", "1"},
        {"0", "1"},
    };
    for (std::size_t i = 0; i < std::size(differences); ++i) {
        EXPECT_EQ(differences[i].textForm, want[i].first) << differences[i].what;
        EXPECT_EQ(differences[i].compiledForm, want[i].second) << differences[i].what;
    }
    EXPECT_EQ(*compiled->m_expertHelpTopics, QuestionList{"TOPIC-W2"});
}

TEST(ScriptCompiled, ListsAreNulTerminatedRunsClosedByOneMoreNul)
{
    const std::vector<unsigned char> block =
        Compiled("<NAME>\nQ\n<CONDITIONS>\nA\nB\n\n<NEXT QUESTION>\n\n</QUESTION>\n");
    // Header 24 bytes, the name "Q", no other texts, then eight lists.
    ASSERT_EQ(block.size(), 24u + 1u + 7u + 5u);
    // The only record fills the block, so its size is the block's: 24 + 1 + 7 + 5 = 37, which fits
    // in the first byte.
    EXPECT_EQ(block[0], block.size());
    // The lists begin at 25, after the header and the one-byte name, which has no terminator.
    // Seven empty lists take one NUL each. The conditions come last with five bytes: A, NUL, B,
    // NUL and the closing NUL. The explicit length 12 keeps the literal from ending at its first
    // NUL.
    const std::string lists(block.begin() + 25, block.end());
    EXPECT_EQ(lists, std::string("\0\0\0\0\0\0\0A\0B\0\0", 12));
}

TEST(ScriptCompiled, RecordsAreFoundByNameOrPlaceAndDynamicEntriesFiltered)
{
    const std::vector<unsigned char> block = Compiled(
        "<NAME>\nFirst\n<DYNAMIC>\nkeep\ndrop\n\n</QUESTION>\n<NAME>\nSecond\n<TEXT>\na\\nb\n</TEXT>\n</QUESTION>\n");
    // The filter compares with "DROP" although the script says "drop", because entries reach it
    // already upper-cased. What it returns is what gets stored, hence "KEEP!", and an empty result
    // removes the entry.
    const auto filter = [](const std::string& entry) { return entry == "DROP" ? std::string() : entry + "!"; };
    auto first = ReadCompiled(block, "FIRST", filter);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first->m_dynamic, QuestionList{"KEEP!"});
    // A place other than zero selects by position, counted from one as in the text search.
    const CompiledRecord second = FindCompiledQuestion(block.data(), block.size(), "", 2);
    auto byPlace = ParseCompiledQuestion(second, {});
    ASSERT_NE(byPlace, nullptr);
    EXPECT_EQ(byPlace->m_strName, "Second");
    EXPECT_EQ(byPlace->m_strText, "a  b");
    EXPECT_EQ(FindCompiledQuestion(block.data(), block.size(), "Third", 0).data, nullptr);
}

TEST(ScriptCompiled, ADamagedBlockGivesNoQuestion)
{
    std::vector<unsigned char> block = Compiled("<NAME>\nQ\n<TEXT>\nabc\n</TEXT>\n</QUESTION>\n");
    // Every cut of the record leaves no question behind.
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        const std::vector<unsigned char> part(block.begin(), block.begin() + static_cast<long>(cut));
        EXPECT_EQ(ReadCompiled(part, "Q"), nullptr) << cut;
    }
    // A record whose text length runs past its end.
    block[22] = 0xFF;
    EXPECT_EQ(ReadCompiled(block, "Q"), nullptr);
    // A record size below the header stops the walk.
    block[0] = 3;
    EXPECT_EQ(FindCompiledQuestion(block.data(), block.size(), "Q", 0).data, nullptr);
}

// A rejected return's correction names questions such as "USDW2_Wages":
// the compiled question is found by its whole name.
TEST(ScriptCompiler, AQuestionNameMayHoldUnderscores)
{
    const std::vector<unsigned char> block =
        Compiled("<NAME>\nUSDW2_Wages\n<TEXT>\nRetype box 1\n</TEXT>\n</QUESTION>\n<NAME>\nUSDW2\n</QUESTION>\n");
    const auto question = ReadCompiled(block, "USDW2_WAGES");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->m_strText, "Retype box 1");
    // This name is also the beginning of the other one. Both may stand in the same block, and each
    // can be asked for by its own name.
    EXPECT_NE(ReadCompiled(block, "USDW2"), nullptr);
}

TEST(ScriptCompiler, RefusesWhatNoReaderCouldFind)
{
    std::vector<unsigned char> block;
    std::string error;
    // Lookups ignore case, so "Q1" and "q1" are the same name and the second question could not be
    // reached by it.
    EXPECT_FALSE(TaxModulesGen::ScriptCompiler::Compile("<NAME>\nQ1\n</QUESTION>\n<NAME>\nq1\n", block, error));
    EXPECT_NE(error.find("named twice"), std::string::npos) << error;
    EXPECT_FALSE(TaxModulesGen::ScriptCompiler::Compile("<NAME>\n\n</QUESTION>\n", block, error));
    EXPECT_NE(error.find("a question needs a name"), std::string::npos) << error;
    // A source with no question in it is refused too, even though a comment is valid script.
    EXPECT_FALSE(TaxModulesGen::ScriptCompiler::Compile("// nothing\n", block, error));
    // A list ends at an empty line only: a section tag after it would be read
    // as an entry, and the rest of the question with it.
    EXPECT_FALSE(TaxModulesGen::ScriptCompiler::Compile("<NAME>\nQ\n<CONDITIONS>\nGOTO A\n<NEXT AUDIT>\nB\n</QUESTION>\n",
                                                        block, error));
    EXPECT_NE(error.find("line 5: <NEXT AUDIT> is read as a list entry"), std::string::npos) << error;
    // The two letters after the "IV_" or "AD_" prefix decide the module, in either case: US gives
    // FEDERAL and ca gives CA.
    EXPECT_EQ(TaxModulesGen::ScriptCompiler::ModuleOfScript("IV_USInterview"), "FEDERAL");
    EXPECT_EQ(TaxModulesGen::ScriptCompiler::ModuleOfScript("ad_caEFAlerts"), "CA");
}

}  // namespace

namespace {

// The generator's step: every script of the type's folder that belongs to the
// module, and the dependency file that rebuilds the data file when a script
// changes or is added.
TEST(ScriptCompiler, AFolderCompilesTheScriptsOfOneModule)
{
    // The process id in the folder's name keeps test processes that run at the same time out of
    // each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("quorin-scripts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is closed at the end of the statement and the file is
    // complete before CompileFolder reads it.
    const auto write = [&](const char* name, const char* text) { std::ofstream(folder / name) << text; };
    write("IV_USA.ivs", "<NAME>\nQ1\n</QUESTION>\n");
    write("AD_USAlerts.ivs", "<NAME>\nA1\n</QUESTION>\n");
    write("IV_CAB.ivs", "<NAME>\nQ1\n</QUESTION>\n");
    write("notes.txt", "not a script");
    std::map<std::string, std::vector<unsigned char>> blocks;
    std::vector<std::string> read;
    std::string error;
    ASSERT_TRUE(TaxModulesGen::ScriptCompiler::CompileFolder(folder.string(), "FEDERAL", blocks, read, error)) << error;
    // Of the four files, IV_CAB belongs to CA and notes.txt is no script. The blocks are keyed by
    // the file name, upper-cased and without its extension.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks.count("IV_USA"), 1u);
    EXPECT_EQ(blocks.count("AD_USALERTS"), 1u);
    EXPECT_EQ(read.size(), 2u);
    const std::string depfile = (folder / "out.d").string();
    ASSERT_TRUE(TaxModulesGen::ScriptCompiler::WriteDepfile(depfile, "/b/1040 FEDERAL.DAT", folder.string(), read,
                                                            error));
    std::ifstream in(depfile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The space in the target is escaped, since make would otherwise read two targets. The folder
    // itself comes first among the prerequisites: adding a file changes the folder's time, so a
    // new script triggers a rebuild although no earlier dependency file could name it.
    EXPECT_EQ(text.rfind("/b/1040\\ FEDERAL.DAT: " + folder.string() + " ", 0), 0u) << text;
    EXPECT_NE(text.find("IV_USA.ivs"), std::string::npos);

    // The condition list has no empty line to close it before </QUESTION>. The error has to name
    // the file, because one call compiles many scripts.
    write("IV_CABroken.ivs", "<NAME>\nQ1\n<CONDITIONS>\nGOTO X\n</QUESTION>\n");
    EXPECT_FALSE(TaxModulesGen::ScriptCompiler::CompileFolder(folder.string(), "CA", blocks, read, error));
    EXPECT_NE(error.find("IV_CABroken.ivs"), std::string::npos) << error;
    // A folder that does not exist counts as one without scripts, not as an error.
    EXPECT_TRUE(TaxModulesGen::ScriptCompiler::CompileFolder((folder / "none").string(), "CA", blocks, read, error));
    std::filesystem::remove_all(folder);
}

}  // namespace
