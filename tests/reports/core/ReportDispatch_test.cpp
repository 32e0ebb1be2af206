// The dispatcher over the stand-in modules and the help books the build
// writes: the data-file pages by id, the filing instructions of a module,
// the state depreciation page of a business return without states, and the
// addresses of data-file pages, hostile ones refused.

#include "reports/core/ReportDispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test gets its own program folder with copies of the module files, and its own module
// manager, which starts with nothing loaded. A test therefore calls Load before it asks for a
// report, and the return type it passes decides which modules are there.
class ReportDispatch : public testing::Test {
protected:
    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        // Both federal modules are asked for because the tests load an individual return as well
        // as a partnership. A skip in SetUp leaves out the test body, but TearDown still runs, so
        // it has to cope with nothing having been loaded.
        if (!fs::exists(source / "1040_FEDRULE.so") || !fs::exists(source / "1065_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        folder = TestSupport::MakeTempDir("program");
        // This setting lives outside the fixture and would outlast the test, which is why TearDown
        // sets it back. It has to be made before Load looks for modules.
        platform::SetProgramDirectory(folder.string());
        for (const auto& entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: "1040_FEDRULE.so" gives 0, while a name with 1040 further in gives
            // npos. The state modules and other files of the two return types come along with the
            // federal ones.
            if (name.rfind("1040", 0) == 0 || name.rfind("1065", 0) == 0)
                fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
        }
    }
    void TearDown() override
    {
        // The modules go first, while the folder they were loaded from is still the program
        // directory.
        host.UnloadAll();
        platform::SetProgramDirectory("");
    }
    void Load(int returnType)
    {
        // A failed assertion leaves Load at once, so GetFederalModule is not dereferenced when no
        // module was loaded. The ASSERT macros also need a function returning void.
        ASSERT_EQ(host.LoadFederal(returnType, ""), 1);
        ASSERT_EQ(host.GetFederalModule()->ResetForReturn(), 1);
    }

    fs::path source;
    fs::path folder;
    CTaxModuleManager host;
};

TEST_F(ReportDispatch, DataFilePagesByIdCutToTheirBody)
{
    Load(1);
    struct Case {
        int id;
        const char* text;
    };
    // Each text is a phrase from the page that belongs to the id, so a mix-up of two pages fails
    // even though both would give a body.
    const Case cases[] = {
        {22, "What changes for 2017"},
        {25, "The Accuracy Guarantee"},
        {26, "prior year comparison worksheet"},
        {27, "joint versus separate worksheet"},
        {28, "Average deductions claimed"},
        {39, "premium tax credit"},
    };
    for (const Case& c : cases) {
        const std::string body = Reports::BuildReportHtml(host, c.id, 1, 2, false);
        EXPECT_TRUE(Contains(body, c.text)) << c.id << ": " << body;
        EXPECT_FALSE(Contains(body, "<TITLE>")) << c.id << ": the head is cut off";
        EXPECT_FALSE(Contains(body, "</BODY>")) << c.id;
    }
    // These ids lie below, between and beyond the ones above, and none has a page. The answer is
    // an empty string, not an error page.
    for (int id : {-1, 0, 3, 19, 33, 41})
        EXPECT_EQ(Reports::BuildReportHtml(host, id, 1, 2, false), "") << id;
}

TEST_F(ReportDispatch, FilingInstructionsOfEachModule)
{
    Load(1);
    const int ny = host.GetModuleIndex("NY");
    const int ca = host.GetModuleIndex("CA");
    // Index 1 is the federal module, as the first two cases below use it, so a state that was
    // found must lie above it. Anything at 1 or lower counts as missing.
    if (ny <= 1 || ca <= 1) GTEST_SKIP() << "the 1040 stand-ins come without CA and NY";
    struct Case {
        int id;
        int module;
        const char* path;
        const char* text;
    };
    // Id 31 leads to the plain filing page and id 30 to the EF one. The paths are compared letter
    // for letter, so the small "i" in "NY instructions" and "CA instructions" is part of the
    // expected result.
    const Case cases[] = {
        {31, 1, "Federal Instructions/USWFilingInst.htm", "attach every Form W-2"},
        {30, 1, "Federal Instructions/USWEFFilingInst.htm", "sign Form 8879"},
        {31, ny, "NY Instructions/NYFilingInst.htm", "Form IT-201"},
        {30, ny, "NY instructions/NYWEFFilingInst.htm", "TR-579-IT"},
        {31, ca, "CA Instructions/CAFilingInst.htm", "Form 540"},
        {30, ca, "CA instructions/CAWEFFilingInst.htm", "FTB 8879"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reports::FilingInstructionsPath(host, c.id, c.module), c.path);
        const std::string body = Reports::BuildReportHtml(host, c.id, c.module, 2, false);
        EXPECT_TRUE(Contains(body, c.text)) << c.path << ": " << body;
    }
    // No module at the index: nothing, before any file is looked at.
    EXPECT_EQ(Reports::FilingInstructionsPath(host, 31, 0), "");
    EXPECT_EQ(Reports::BuildReportHtml(host, 31, 99, 2, false), "");
}

TEST_F(ReportDispatch, StateDepreciationWithoutStates)
{
    Load(4);
    const std::string page = Reports::BuildReportHtml(host, 18, 1, 2, false);
    // The heading and the notice are matched as one unbroken stretch, blanks included. A change to
    // the spacing of the markup between them fails here even if both texts survive.
    EXPECT_TRUE(Contains(page, ">2016 State Depreciation Summary</font></h3></center>    <br><p align=\"center\">"
                               "This report is only available for attached states</p>"))
        << page;
    EXPECT_EQ(Reports::ReturnKindOf(host), Reports::ReturnKind::Partnership);
}

TEST_F(ReportDispatch, StateDepreciationOfAnIndividualIsTheDepreciationBuilders)
{
    Load(1);
    // Same id and arguments as for the partnership, yet the notice must not appear. The phrase is
    // a piece of the one expected in the test before; if that wording changes, change it here too,
    // or this check would pass without testing anything.
    EXPECT_FALSE(Contains(Reports::BuildReportHtml(host, 18, 1, 2, false), "only available for attached states"));
    EXPECT_EQ(Reports::ReturnKindOf(host), Reports::ReturnKind::Individual);
}

// The copies counted for the capital gains reports' printing: those with a
// value in one of the fields named, fields the form lacks left out.
TEST_F(ReportDispatch, CopiesWithAValueAreCounted)
{
    Load(1);
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    ASSERT_NE(w2, 0);
    // Three copies are added but only the first and third get a value below, so counting copies
    // and counting filled copies give different results.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(forms->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr), nullptr);
    const std::uint16_t wages = forms->GetFieldId(w2, "Wages", 0);
    const std::uint16_t withheld = forms->GetFieldId(w2, "FedWH", 0);
    ASSERT_NE(wages, 0);
    ASSERT_NE(withheld, 0);
    forms->GetFormCopyAt(w2, 1)->GetField(wages)->SetAmount(100000);
    forms->GetFormCopyAt(w2, 3)->GetField(withheld)->SetAmount(5000);
    EXPECT_EQ(Reports::CountCopiesWithValue(host, "USDW2", {"Wages"}), 1);
    // A copy counts once if any of the named fields has a value: copy 1 through its wages and copy
    // 3 through its withholding make 2. Copy 2 stays empty and is left out.
    EXPECT_EQ(Reports::CountCopiesWithValue(host, "USDW2", {"Wages", "FedWH"}), 2);
    EXPECT_EQ(Reports::CountCopiesWithValue(host, "USDW2", {"NoSuchField", "FedWH"}), 1);
    EXPECT_EQ(Reports::CountCopiesWithValue(host, "NOSUCHFORM", {"Wages"}), 0);
    EXPECT_EQ(Reports::CountCapitalGainCopies(host, 1), 0);
}

TEST_F(ReportDispatch, LoadDatPageReadsTheBooksOnly)
{
    Load(1);
    const std::string accuracy = Reports::LoadDatPage(host, "Program Help/accuracy.htm");
    // This page is the yardstick for the next two comparisons, so the test stops here if it did
    // not load; otherwise two empty strings could pass as equal.
    ASSERT_TRUE(Contains(accuracy, "The Accuracy Guarantee")) << accuracy;
    EXPECT_EQ(Reports::LoadDatPage(host, "Program Help/accuracy.htm#claim"), accuracy);
    // Neither the case of the letters nor a backslash as separator changes which page is found.
    EXPECT_EQ(Reports::LoadDatPage(host, "program help\\ACCURACY.HTM"), accuracy);
    EXPECT_EQ(Reports::LoadDatPage(host, "Program Help/missing.htm"), "");
    EXPECT_EQ(Reports::LoadDatPage(host, "No Such Book/accuracy.htm"), "");
    EXPECT_EQ(Reports::LoadDatPage(host, "../Program Help/accuracy.htm"), "");
}

TEST(DatPageAddress, NamesAndRefusals)
{
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because one case holds a NUL in the middle. Its
        // length of 26 is given by hand: 13 for "Program Help/", 3 for "acc", 1 for the NUL and 9
        // for "uracy.htm".
        std::string path;
        std::optional<std::string> address;
    };
    // An accepted address is upper case, has exactly a folder and a page, and ends before the
    // first dot or the anchor: "Program Help/page.v2.htm" becomes "PROGRAM HELP/PAGE". A refusal
    // is nullopt, not an empty string, so the two cannot be confused.
    const Case cases[] = {
        {"plain", "Federal Instructions/USWEFFilingInst.htm", "FEDERAL INSTRUCTIONS/USWEFFILINGINST"},
        {"anchor", "Program Help/accuracy.htm#claim", "PROGRAM HELP/ACCURACY"},
        {"first dot", "Program Help/page.v2.htm", "PROGRAM HELP/PAGE"},
        {"backslash for the slash", "Federal Instructions\\average.htm", "FEDERAL INSTRUCTIONS/AVERAGE"},
        {"blanks in the page name", "Program Help/my%20page.htm", "PROGRAM HELP/MY PAGE"},
        {"third part dropped", "Program Help/page.htm/more", "PROGRAM HELP/PAGE"},
        {"no separator", "accuracy.htm", std::nullopt},
        {"no folder", "/accuracy.htm", std::nullopt},
        {"no page", "Program Help/", std::nullopt},
        {"extension only", "Program Help/.htm", std::nullopt},
        {"folder climbs", "../Program Help/accuracy.htm", std::nullopt},
        {"folder climbs by backslash", "..\\accuracy.htm", std::nullopt},
        {"page climbs", "Program Help\\..\\secret.htm", std::nullopt},
        {"backslash in the page", "Program Help/sub\\page.htm", std::nullopt},
        {"backslash in the folder", "Program\\Help/page.htm", std::nullopt},
        {"NUL", std::string("Program Help/acc\0uracy.htm", 26), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Reports::DatPageAddress(c.path), c.address) << c.name;
}

// An added report's page is built by its own builders: the body cut out of
// its page on a first showing, and its sorted body as the builder gives it;
// without a sorted builder a followed sort rebuilds the depreciation view.
TEST(ReportDispatchOfAnAddedReport, ItsBuildersMakeItsPages)
{
    // No module is loaded: the entry's own builders ignore the host, so the registration is all
    // this test needs.
    CTaxModuleManager host;
    Reports::ReportEntry entry{.id = 90, .name = "An added report"};
    // The page mixes upper and lower case tags and gives BODY an attribute, so the cut has to find
    // the end of the whole tag. The text repeats the arguments, which would show two of them
    // swapped.
    entry.body = [](CTaxModuleManager&, int id, int moduleIndex, int sortKey, bool printing) {
        return "<html><BODY onload=\"x()\"><p>Report " + std::to_string(id) + " of module " +
               std::to_string(moduleIndex) + ", order " + std::to_string(sortKey) + (printing ? ", printed" : "") +
               "</p></body></html>";
    };
    entry.sorted = [](CTaxModuleManager&, int id, int sortKey) {
        return "<p>Report " + std::to_string(id) + " sorted by " + std::to_string(sortKey) + "</p>";
    };
    {
        // The registration lasts as long as this object. The inner block ends it, and the check
        // after the block then finds id 90 unknown again.
        Reports::ReportRegistration added(entry);
        ASSERT_TRUE(added.added());
        EXPECT_EQ(Reports::BuildReportHtml(host, 90, 1, 2, true), "<p>Report 90 of module 1, order 2, printed</p>");
        EXPECT_EQ(Reports::RebuildSortedReport(host, 90, 3), "<p>Report 90 sorted by 3</p>");
    }
    EXPECT_EQ(Reports::BuildReportHtml(host, 90, 1, 2, true), "") << "gone with its registration";
}

}  // namespace
