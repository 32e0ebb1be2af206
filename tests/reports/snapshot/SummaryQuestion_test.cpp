/*
 * Checks how the tax summary chooses what to show and where it gets the question. The first tests
 * use plain values: module facts become drop-down entries, an entry is selected, and its name
 * leads back to a module and from there to a script and question name. The last test takes the
 * same steps over a real return, where a loader finds the question in a script file or in the
 * module's data file.
 */
#include "reports/snapshot/SummaryQuestion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "platform/core/Folders.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using Reports::ReturnKind;
using Reports::SummaryModule;
using Entries = std::vector<std::string>;

// Which states the drop-down lists, by return type: the individual's and
// the estate's every active state, the other business returns only those
// whose module asks for its refund to be shown.
TEST(TaxSummaryEntries, ListTheFederalReturnAndTheStatesTheReturnTypeShows)
{
    // The fields are name, federal, active and the module's wish to show its refund. NY is active
    // without the wish and FL has the wish but is inactive, so each condition is tested apart from
    // the other.
    const std::vector<SummaryModule> modules = {{"FEDERAL", true, true, 0},
                                                {"CA", false, true, 1},
                                                {"NY", false, true, 0},
                                                {"FL", false, false, 1}};
    // NY appears only for the first two kinds, which ignore the wish; the other four drop it and
    // keep CA, whose value is 1.
    const struct {
        ReturnKind kind;
        Entries expected;
    } cases[] = {
        {ReturnKind::Individual, {"Federal Return", "California Return", "New York Return"}},
        {ReturnKind::Fiduciary, {"Federal Return", "California Return", "New York Return"}},
        {ReturnKind::Partnership, {"Federal Return", "California Return"}},
        {ReturnKind::SCorporation, {"Federal Return", "California Return"}},
        {ReturnKind::Corporation, {"Federal Return", "California Return"}},
        {ReturnKind::Exempt, {"Federal Return", "California Return"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reports::TaxSummaryEntries(modules, c.kind), c.expected) << static_cast<int>(c.kind);
    // Uses a kind that lists states without asking for the wish, so being inactive is the only
    // thing that can keep CA out.
    EXPECT_EQ(Reports::TaxSummaryEntries({{"FEDERAL", true, true, 0}, {"CA", false, false, 1}}, ReturnKind::Fiduciary),
              Entries{"Federal Return"})
        << "an inactive state is never listed";
}

TEST(TaxSummaryEntries, SelectionFollowsTheStateAskedFor)
{
    // Selecting the first entry outranks a named state. Otherwise the name is matched in any case,
    // and a name that is empty or not listed falls back to index 1, the first state. With only the
    // federal entry the answer is 0, so the index stays within the list.
    const Entries three = {"Federal Return", "California Return", "New York Return"};
    const struct {
        const char* name;
        Entries entries;
        bool selectFirst;
        std::string state;
        int expected;
    } cases[] = {
        {"select first", three, true, "New York", 0},
        {"named state", three, false, "New York", 2},
        {"name in other case", three, false, "new york", 2},
        {"state not listed", three, false, "Texas", 1},
        {"no state named", three, false, "", 1},
        {"one entry", {"Federal Return"}, false, "New York", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reports::TaxSummarySelection(c.entries, c.selectFirst, c.state), c.expected) << c.name;
}

// The script of a module's summary and the module an entry names.
TEST(TaxSummaryEntries, ScriptsAndModulesByName)
{
    // A state's script name is IV_, its code and its name without spaces, as in IV_NYNewYork. An
    // unknown module gives an empty script.
    const struct {
        const char* module;
        const char* script;
    } scripts[] = {{"FEDERAL", "IV_USSTEP3"}, {"federal", "IV_USSTEP3"}, {"NY", "IV_NYNewYork"},
                   {"CA", "IV_CACalifornia"}, {"XX", ""}};
    for (const auto& c : scripts) {
        const Reports::SummaryScript found = Reports::SummaryScriptFor(c.module);
        EXPECT_EQ(found.script, c.script) << c.module;
        // The question name must be empty along with the script, so an unknown module never yields
        // half a pair.
        EXPECT_EQ(found.question, *c.script == '\0' ? "" : "TAXSUMMARY") << c.module;
    }
    EXPECT_EQ(Reports::TaxSummaryModuleName("Federal Return"), "FEDERAL");
    EXPECT_EQ(Reports::TaxSummaryModuleName("New York Return"), "NY");
    // A state name of two words has to be matched whole, with only the closing "Return" set aside.
    EXPECT_EQ(Reports::TaxSummaryModuleName("West Virginia Return"), "WV");
    EXPECT_EQ(Reports::TaxSummaryModuleName("Nowhere Return"), "");
}

TEST(TaxSummaryEntries, OnlyTheFirstBookmarkToggleIsHidden)
{
    // The style is added directly after the first onclick attribute and the second toggle keeps
    // its text.
    std::string page = R"(<b onclick="toggleBookmark();">1</b><b onclick="toggleBookmark();">2</b>)";
    Reports::HideFirstBookmark(page);
    EXPECT_EQ(page, R"(<b onclick="toggleBookmark();" style="display:none;">1</b><b onclick="toggleBookmark();">2</b>)");
    // A page without a toggle must come back unchanged.
    std::string none = "<p>no toggle</p>";
    Reports::HideFirstBookmark(none);
    EXPECT_EQ(none, "<p>no toggle</p>");
}

// An S corporation's return with California, from the built stand-in
// modules: the modules as the drop-down sees them, and each summary question
// loaded from the module's data file unless a script file beside the
// program holds it.
class SummaryQuestionTest : public testing::Test {
protected:
    // The 2 selects the S corporation return. The lambda is called on the spot because a member
    // initialiser needs one expression, and California's rule module and data file have to be
    // appended to the federal list first.
    EndToEnd::RealModuleHost ret{2, [] {
                                     std::vector<std::string> files = EndToEnd::Files1120S();
                                     files.insert(files.end(), {"1120S_CARULE.so", "1120S_CA.DAT"});
                                     return files;
                                 }()};
};

TEST_F(SummaryQuestionTest, TheSummaryComesFromAScriptFileFirstThenTheDataFile)
{
    ASSERT_TRUE(ret.Loaded());
    CTaxModule* federal = ret.host.GetFederalModule();
    CTaxModule* california = ret.host.FindModule("CA");
    ASSERT_NE(california, nullptr);
    // The drop-down leaves out inactive states, so California is switched on before the modules
    // are gathered.
    california->SetActive(1);
    const std::vector<SummaryModule> modules = Reports::SummaryModules(ret.host);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_TRUE(modules[0].federal);
    EXPECT_EQ(modules[1].name, "CA");
    // This is the value that lets California appear for an S corporation, whose list shows only
    // states that ask for it.
    EXPECT_EQ(modules[1].showStateRefund, 1);

    DesktopInterviewManager loader(&ret.host);
    // The last argument allows a script file to be used. None has been written yet, so the text
    // comes from the data file even with true.
    const auto federalSummary = Reports::LoadSummaryQuestion(loader, *federal, Reports::SummaryScriptFor("FEDERAL"), true);
    ASSERT_NE(federalSummary, nullptr);
    EXPECT_NE(federalSummary->m_strText.find("The federal figures of this return."), std::string::npos);
    const auto stateSummary = Reports::LoadSummaryQuestion(loader, *california, Reports::SummaryScriptFor("CA"), true);
    ASSERT_NE(stateSummary, nullptr);
    EXPECT_NE(stateSummary->m_strText.find("The California figures"), std::string::npos);
    // A known script without the question, and next an unknown script with a valid question name,
    // both give null rather than some other question.
    EXPECT_EQ(Reports::LoadSummaryQuestion(loader, *federal, {"IV_USSTEP3", "NOSUCHQUESTION"}, true), nullptr);
    EXPECT_EQ(Reports::LoadSummaryQuestion(loader, *federal, {"IV_USNOSCRIPT", "TAXSUMMARY"}, true), nullptr);

    // A script file of the staff's beside the program wins over the data
    // file, but only where the caller asks for it.
    std::ofstream(platform::ProgramDirectory() + "/IV_USSTEP3.IVS")
        << "<QUESTION>\n<NAME>\nTAXSUMMARY\n<TEXT>\n<qr-main-text>From the file.</qr-main-text>\n</TEXT>\n</QUESTION>\n";
    // The temporary stream above is destroyed at the end of its statement, so the file is complete
    // and closed before this loader looks for it. A new loader is used so that nothing the first
    // one loaded can answer.
    DesktopInterviewManager fresh(&ret.host);
    const auto fromFile = Reports::LoadSummaryQuestion(fresh, *federal, Reports::SummaryScriptFor("FEDERAL"), true);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_NE(fromFile->m_strText.find("From the file."), std::string::npos) << fromFile->m_strText;
    // The same loader has just read the file's version, yet with false it must give the data
    // file's text: the earlier result may not be reused across the two settings.
    const auto fromData = Reports::LoadSummaryQuestion(fresh, *federal, Reports::SummaryScriptFor("FEDERAL"), false);
    ASSERT_NE(fromData, nullptr);
    EXPECT_NE(fromData->m_strText.find("The federal figures of this return."), std::string::npos);
}

}  // namespace
