// The print center's exchange with its page: the pages offered, the page
// data and its JSON element, the posted answer read back (with counts
// brought into range) and the print dialog set up for each kind of job.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "print/center/PrintCenterLists.h"
#include "print/center/PrintCenterPages.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"

namespace {

using namespace PrintCenter;
using Texts = std::vector<std::string>;

// The page data is a JSON element the page parses, never runs: no key or
// value ends it or opens an element.
TEST(PrintCenterPageText, IsOneJsonElementNoValueCanLeaveWithLineBreaksAsLineFeeds)
{
    // The entries cover markup in a value, markup in a key, both kinds of line break, and a
    // backslash directly before a tag. They are listed b before a, while the text is expected in
    // key order.
    const PageMap data = {{"b", "x' onmouseover='alert(1)"}, {"a", "<b>\"Smith & Sons\"</b>"},
                          {"c", "line 1\r\nline 2\nline 3"}, {"d'></script><script>", "1\\</script>"}};
    const std::string text = FormatPageData(data);
    // The opening part ends with the object's left brace and the closing part starts with the
    // right one. That leaves just the entries in body, and makes open + close the whole text for
    // an empty map.
    const std::string open = "<script type=\"application/json\" id=\"pageData\">{";
    ASSERT_EQ(text.rfind(open, 0), 0u) << text;
    const std::string close = "}</script>\r\n";
    ASSERT_EQ(text.substr(text.size() - close.size()), close) << text;
    const std::string body = text.substr(open.size(), text.size() - open.size() - close.size());
    for (const char* never : {"<", ">", "&", "'"})
        EXPECT_EQ(body.find(never), std::string::npos) << never << " in " << body;
    // One entry per key, in key order, each a JSON string pair.
    const std::size_t a = body.find("\"a\":"), b = body.find("\"b\":"), c = body.find("\"c\":");
    // A missing key gives npos, the largest position. A missing b therefore fails the comparison
    // with c, while a missing c passes both comparisons and is caught by the check of its text
    // below.
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The value mixes a carriage return with line feed and a bare line feed; both must come out as
    // the same two characters, backslash and n.
    EXPECT_NE(body.find("\"c\":\"line 1\\nline 2\\nline 3\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"\\u003cb\\u003e\\\"Smith \\u0026 Sons\\\"\\u003c/b\\u003e\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"1\\\\\\u003c/script\\u003e\""), std::string::npos) << body;
    EXPECT_EQ(FormatPageData({}), open + close);
}

TEST(PrintCenterAnswer, WithoutAPageOrWithAPageThatHasNoSettingsNothingPrints)
{
    // Settings exist for kinds 1 to 10, so 0, numbers from 11 up, empty text and text that is no
    // number name no page. The count posted beside them must not bring a default page into play.
    for (const char* page : {"", "0", "11", "12", "13", "99", "x"}) {
        PageMap posted = {{"currentPage", page}, {"PrintReturn_Federal", "1"}};
        EXPECT_EQ(ParseAnswer(posted, nullptr), nullptr) << page;
    }
    // Here currentPage is missing altogether, and the posted homeSelection does not take its
    // place.
    PageMap closed = {{"close", "1"}, {"homeSelection", "print_form"}};
    EXPECT_EQ(ParseAnswer(closed, nullptr), nullptr);
}

TEST(PrintCenterAnswer, ReadsThePostedPageWithItsContextAndKeepsDefaultsOfWhatIsNotPosted)
{
    PageMap posted = {{"currentPage", "1"},
                      {"returnType", "1"},
                      {"stateModule", "XX"},
                      {"PrintPrepReturn_ClientFedCopies", "2"},
                      {"PrintPrepReturn_PrepFedCopies", "1"},
                      {"PrintPrepReturn_ClientMask", "1"},
                      {"PrepReportsNoPrint", "|| Federal Carryover Report||"}};
    std::shared_ptr<PrintSettingsObject> settings = ParseAnswer(posted, nullptr);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->getKind(), SettingsKind::PrepReturn);
    // The cast is unchecked, so the kind has to be asserted first; a wrong class here would read
    // other fields' memory.
    auto& prep = static_cast<PrintPrepReturnSettings&>(*settings);
    EXPECT_EQ(prep.getReturnType(), 1);
    EXPECT_EQ(prep.getStateModule(), nullptr) << "a state that names no loaded module counts as none";
    EXPECT_EQ(prep.clientFedCopies, 2);
    EXPECT_EQ(prep.prepFedCopies, 1);
    // One mask is posted and the other is not, which shows that the two flags are read from
    // separate keys.
    EXPECT_TRUE(prep.clientMask);
    EXPECT_FALSE(prep.prepMask);
    EXPECT_EQ(prep.invoice, 1) << "not posted: the class default";
    EXPECT_EQ(prep.reportsNoPrint, Texts{"Federal Carryover Report"});

    // A return type that is no number reads as 0 and does not reject the answer.
    PageMap noType = {{"currentPage", "2"}, {"returnType", "abc"}};
    settings = ParseAnswer(noType, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getKind(), SettingsKind::Return);
    EXPECT_EQ(settings->getReturnType(), 0);
}

// One row of the range table. The reader takes the base class, so rows about different settings
// classes fit in one table.
struct ClampCase {
    const char* name;
    int page;
    PageMap posted;
    std::function<int(PrintSettingsObject&)> read;
    int expected;
};

class PostedCounts : public testing::TestWithParam<ClampCase> {};

TEST_P(PostedCounts, AreBroughtIntoTheirPagesRange)
{
    PageMap posted = GetParam().posted;
    // The page number is added here, so a row lists just the fields whose range it is about.
    posted["currentPage"] = std::to_string(GetParam().page);
    std::shared_ptr<PrintSettingsObject> settings = ParseAnswer(posted, nullptr);
    ASSERT_NE(settings, nullptr);
    // The range is already applied in what ParseAnswer returns; no further call stands between the
    // posted text and the value checked.
    EXPECT_EQ(GetParam().read(*settings), GetParam().expected);
}

// Turns a pointer to an int member into a reader for the table. T is deduced from the member, and
// the downcast is unchecked, so the member's class must be the one that the row's page number
// creates.
template <class T>
std::function<int(PrintSettingsObject&)> Field(int T::*member)
{
    return [member](PrintSettingsObject& settings) { return static_cast<T&>(settings).*member; };
}

// Counts stop at 16, but the minimum depends on the field: -3 client copies become 0, while custom
// copies of "x" and blank form copies of 0 become 1. Label limits follow the chosen stock: 45
// copies become 30 on stock 0, three across and ten rows, but 20 on stock 1, two across. Row 12
// becomes 10 and column 5 on stock 3 becomes 3. Stocks run from 0 to 4, so 9 becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Pages, PostedCounts,
    testing::Values(
        ClampCase{"FederalFortyIsSixteen", 1, {{"PrintPrepReturn_Federal", "40"}}, Field(&PrintPrepReturnSettings::federal), 16},
        ClampCase{"NegativeCountIsZero", 1, {{"PrintPrepReturn_ClientFedCopies", "-3"}},
                  Field(&PrintPrepReturnSettings::clientFedCopies), 0},
        ClampCase{"ReturnStateFortyIsSixteen", 2, {{"PrintReturn_State", "40"}}, Field(&PrintReturnSettings::state), 16},
        ClampCase{"CustomCopiesXIsTheMinimum", 4, {{"PrintCustom_Copies", "x"}}, Field(&PrintCustomReportSettings::copies), 1},
        ClampCase{"BlankCopiesZeroIsOne", 8, {{"PrintBlank_Copies", "0"}}, Field(&PrintBlankFormsSettings::copies), 1},
        ClampCase{"K1CopiesHundredIsSixteen", 10, {{"PrintK1Copies_Copies", "100"}}, Field(&PrintK1Settings::copies), 16},
        ClampCase{"ConsentCopiesSeventeenIsSixteen", 9, {{"PrintPrepConsent_Copies", "17"}},
                  Field(&PrintPrepConsentSettings::copies), 16},
        ClampCase{"OrganizerCopiesSeventeenIsSixteen", 6, {{"PrintPrepOrg_Copies", "17"}},
                  Field(&PrintPrepOrganizersSettings::copies), 16},
        ClampCase{"LabelsOnThreeAcrossSheetStopAtThirty", 7, {{"PrintLabel_Label", "0"}, {"PrintLabel_Copies", "45"}},
                  Field(&PrintPrepLabelsSettings::copies), 30},
        ClampCase{"LabelsOnTwoAcrossSheetStopAtTwenty", 7, {{"PrintLabel_Label", "1"}, {"PrintLabel_Copies", "45"}},
                  Field(&PrintPrepLabelsSettings::copies), 20},
        ClampCase{"LabelsOnContinuousStockStopAtThirty", 7, {{"PrintLabel_Label", "2"}, {"PrintLabel_Copies", "45"}},
                  Field(&PrintPrepLabelsSettings::copies), 30},
        ClampCase{"StartingRowBeyondTheSheetIsItsLastRow", 7, {{"PrintLabel_Label", "0"}, {"PrintLabel_Row", "12"}},
                  Field(&PrintPrepLabelsSettings::row), 10},
        ClampCase{"StartingColumnOnContinuousThreeAcross", 7, {{"PrintLabel_Label", "3"}, {"PrintLabel_Column", "5"}},
                  Field(&PrintPrepLabelsSettings::column), 3},
        ClampCase{"UnknownStockIsTheLastOne", 7, {{"PrintLabel_Label", "9"}}, Field(&PrintPrepLabelsSettings::labelStock), 4}),
    [](const testing::TestParamInfo<ClampCase>& c) { return c.param.name; });

// One job and the dialog flags expected for it. The same kind appears with different return types
// or client counts where these change the result: kind 1 is PDF only with return type 1 and loses
// its preview with type 4, and kind 5 loses its preview with two clients but not with one.
struct DialogCase {
    const char* name;
    int kind;
    int returnType;
    int clients;
    bool noPreview, noDetails, noDateTime, printerOnly, pdfPreselected, pdfOnly, folderMode, portrait;
};

class PrintDialogSetUp : public testing::TestWithParam<DialogCase> {};

TEST_P(PrintDialogSetUp, FollowsTheKindTheReturnTypeAndTheClients)
{
    const DialogCase& c = GetParam();
    // No module host is given, so the settings have no return behind them and the file name below
    // has no filer's name in it.
    std::shared_ptr<PrintSettingsObject> settings = CreateSettings(nullptr, c.kind);
    ASSERT_NE(settings, nullptr);
    settings->setContext(c.returnType, nullptr);
    // The row gives a number of clients, not their ids, so the same id is repeated that many
    // times.
    std::vector<std::string> ids(static_cast<std::size_t>(c.clients), "7");
    // Kinds 5, 6 and 9 each declare their own client list, hence a separate cast for each; the
    // other kinds leave ids unused.
    if (c.kind == 5) static_cast<PrintPrepBatchReturnSettings&>(*settings).clients = ids;
    if (c.kind == 6) static_cast<PrintPrepOrganizersSettings&>(*settings).clients = ids;
    if (c.kind == 9) static_cast<PrintPrepConsentSettings&>(*settings).clients = ids;
    const PrintDialogSetup setup = GetPrintDialogSetup(*settings, "/pdf/");
    EXPECT_EQ(setup.title, "Print " + GetSettingsTitle(c.kind));
    EXPECT_EQ(setup.noPreview, c.noPreview);
    EXPECT_EQ(setup.noDetails, c.noDetails);
    EXPECT_EQ(setup.noDateTime, c.noDateTime);
    EXPECT_EQ(setup.printerOnly, c.printerOnly);
    EXPECT_EQ(setup.pdfPreselected, c.pdfPreselected);
    EXPECT_EQ(setup.pdfOnly, c.pdfOnly);
    EXPECT_EQ(setup.pdfFolderMode, c.folderMode);
    EXPECT_EQ(setup.checkPortrait, c.portrait);
    // Portrait and letter paper are expected to go together, so one column of the table serves
    // both flags.
    EXPECT_EQ(setup.checkLetterPaper, c.portrait);
    // In folder mode the path is the folder exactly as passed in. Otherwise a file name is
    // appended, and its leading blank is the one that would follow the filer's name: "/pdf/ 2016 "
    // and the title.
    if (c.folderMode)
        EXPECT_EQ(setup.pdfPath, "/pdf/");
    else
        EXPECT_EQ(setup.pdfPath, "/pdf/ 2016 " + GetSettingsTitle(c.kind) + ".pdf");
}

//                                   kind rt n  noPrev noDet noDate prnOnly pdfPre pdfOnly folder portrait
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrintDialogSetUp,
    testing::Values(DialogCase{"ClientReturn", 1, 0, 0, false, false, false, false, false, false, true, true},
                    DialogCase{"SaveAsPdf", 1, 1, 0, false, false, false, false, true, true, true, true},
                    DialogCase{"FederalEfileCopy", 1, 4, 0, true, false, false, false, false, false, true, true},
                    DialogCase{"Reports", 3, 0, 0, false, true, true, false, false, false, false, false},
                    DialogCase{"Custom", 4, 0, 0, false, false, false, false, false, false, false, true},
                    DialogCase{"OneClientsReturn", 5, 0, 1, false, false, false, false, false, false, true, true},
                    DialogCase{"TwoClientsReturns", 5, 0, 2, true, false, false, false, false, false, true, true},
                    DialogCase{"TwoClientsOrganizers", 6, 0, 2, true, true, false, false, false, false, true, false},
                    DialogCase{"Labels", 7, 0, 0, true, true, true, true, false, false, false, false},
                    DialogCase{"BlankForms", 8, 0, 0, false, true, true, false, false, false, true, false},
                    DialogCase{"Consent", 9, 0, 1, true, true, true, false, false, false, true, true},
                    DialogCase{"K1Copies", 10, 0, 0, true, false, false, false, true, false, true, true}),
    [](const testing::TestParamInfo<DialogCase>& c) { return c.param.name; });

// Runs the page data functions against loaded 1040 modules, because the pages offered and the
// lists depend on the product and its states.
class PrintCenterPageData : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can use the federal and
        // state modules without checking that they loaded.
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
    }
    // Members are built in the order declared and destroyed in reverse, so the fake services exist
    // before the module host and outlive it.
    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
};

TEST_F(PrintCenterPageData, OffersTheClientReturnForEveryReturnPageAndTheK1PageAloneForEfiledK1s)
{
    // The parentheses are needed: the preprocessor would take the comma inside the braces as the
    // start of another macro argument.
    EXPECT_EQ(GetPageList(&real.host, PrintReturnType::Ordinary, false),
              (std::vector<int>{SettingsKind::PrepReturn, SettingsKind::CustomReport}));
    EXPECT_EQ(GetPageList(&real.host, PrintReturnType::SaveAsPdf, false), std::vector<int>{SettingsKind::PrepReturn});
    EXPECT_EQ(GetPageList(&real.host, PrintReturnType::StateOnly, false), std::vector<int>{SettingsKind::PrepReturn});
    // The K-1 return type decides alone; the last argument, which changes the ordinary list below,
    // makes no difference here.
    EXPECT_EQ(GetPageList(&real.host, PrintReturnType::EfileK1Copies, false), std::vector<int>{SettingsKind::K1Copies});
    EXPECT_EQ(GetPageList(&real.host, PrintReturnType::EfileK1Copies, true), std::vector<int>{SettingsKind::K1Copies});
    // With the last argument true, the ordinary list starts with the batch page and includes
    // labels, and the page for a single client return drops out.
    const std::vector<int> practice = GetPageList(&real.host, PrintReturnType::Ordinary, true);
    // Calling front() on an empty vector is undefined, so the test has to stop here if the list is
    // empty.
    ASSERT_FALSE(practice.empty());
    EXPECT_EQ(practice.front(), SettingsKind::PrepBatchReturn);
    EXPECT_NE(std::find(practice.begin(), practice.end(), SettingsKind::PrepLabels), practice.end());
    EXPECT_EQ(std::find(practice.begin(), practice.end(), SettingsKind::PrepReturn), practice.end());
}

TEST_F(PrintCenterPageData, CarriesTheStoredChoicesTheListsAndTheExchangeValuesOfTheReturn)
{
    services.Set("Print", "PrintPrepReturn_ClientFedCopies", 3);
    services.Set("Print", "PrintCustom_Copies", 2);
    // Has to be built before NY is made active below; the same host then reports hasState as 1.
    EXPECT_EQ(BuildPageData(&real.host, 1, 0, 0, false, nullptr, {})["hasState"], "0") << "no active state";
    real.host.FindModule("NY")->SetActive(1);
    const PageMap data = BuildPageData(&real.host, SettingsKind::PrepReturn, PrintReturnType::Ordinary, 0, false,
                                       real.host.FindModule("NY"), PageContext{false, true});
    // The map is const, so operator[] cannot be used. The marker also tells a key that is missing
    // from one whose value is empty.
    const auto at = [&](const char* key) {
        const auto found = data.find(key);
        return found != data.end() ? found->second : std::string("<absent>");
    };
    EXPECT_EQ(at("PrintPrepReturn_ClientFedCopies"), "3");
    EXPECT_EQ(at("PrintCustom_Copies"), "2");
    EXPECT_EQ(at("currentPage"), "1");
    EXPECT_EQ(at("returnType"), "0");
    EXPECT_EQ(at("productType"), "|| 1040||");
    EXPECT_EQ(at("isClientManager"), "0");
    EXPECT_EQ(at("isFormView"), "1");
    EXPECT_EQ(at("stateModule"), "NY");
    EXPECT_EQ(at("hasState"), "1");
    EXPECT_NE(at("customforms_name"), "<absent>");
    EXPECT_NE(at("reports_name"), "<absent>");
    EXPECT_EQ(at("PrintK1Copies_Copies"), "<absent>") << "a 1040 is offered no K-1 page";
    EXPECT_EQ(at("clients_name"), "<absent>") << "client lists only in the client manager";
    // Showing the page stores nothing.
    EXPECT_EQ(services.GetProfileInt("Print", "PrintPrepReturn_Federal", -1), -1);
}

TEST_F(PrintCenterPageData, ALabelsCommandSetsTheLabelTypeAndTheEstimateChoiceOnlyOnItsOwnPage)
{
    // The stored type 2 differs from the 1 passed in the calls below, so the result shows which of
    // the two won.
    services.Set("Print", "PrintLabel_Type", 2);
    PageMap data = BuildPageData(&real.host, SettingsKind::PrepLabels, 0, 1, true, nullptr, PageContext{true, false});
    EXPECT_EQ(data["PrintLabel_Type"], "1");
    EXPECT_EQ(data["PrintLabel_ShowEstimateClientsOnly"], "1");
    EXPECT_EQ(data["isClientManager"], "1");
    EXPECT_NE(data.find("clients_name"), data.end());
    // The same label arguments with another page number: the stored 2 stays, and the estimate
    // choice is written as 0 although true was passed.
    data = BuildPageData(&real.host, SettingsKind::PrepBatchReturn, 0, 1, true, nullptr, PageContext{true, false});
    EXPECT_EQ(data["PrintLabel_Type"], "2") << "another page keeps the stored label type";
    EXPECT_EQ(data["PrintLabel_ShowEstimateClientsOnly"], "0");
}

TEST_F(PrintCenterPageData, TheCustomPrintsDefaultPdfNameDropsWhatAFileNameCannotCarry)
{
    real.Enter("USWTPINFO", 1, "TaxpayerFName", "O'Brien &");
    real.Enter("USWTPINFO", 1, "TaxpayerLName", "Sons, Inc.");
    std::shared_ptr<PrintSettingsObject> custom = CreateSettings(&real.host, SettingsKind::CustomReport);
    const PrintDialogSetup setup = GetPrintDialogSetup(*custom, "/pdf/");
    // The apostrophe, ampersand, comma and full stop of the name are dropped, but the blanks on
    // both sides of the ampersand stay, which leaves two in a row after OBrien.
    EXPECT_EQ(setup.pdfPath, "/pdf/OBrien  Sons Inc 2016 Custom Forms.pdf");
}

}  // namespace
