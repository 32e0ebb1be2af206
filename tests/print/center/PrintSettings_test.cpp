// Print settings: the list texts and maps they are stored in, the settings
// store program-wide and per taxpayer, and the settings of the print center
// pages over the stand-in 1040 modules.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/constants/GlobalConstants.h"
#include "modules/host/CTaxModule.h"
#include "modules/product/QuorinProductInfo.h"
#include "print/center/PracticeLists.h"
#include "print/center/PrintCenterLists.h"
#include "print/center/PrintSettings.h"
#include "print/center/PrintSettingsSerializer.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"

namespace {

using namespace PrintCenter;
using Texts = std::vector<std::string>;

// One stored text and the items expected from it.
struct ListCase {
    const char* name;
    std::string text;
    Texts items;
};

class ListTextReading : public testing::TestWithParam<ListCase> {};

TEST_P(ListTextReading, GivesTheItems)
{
    EXPECT_EQ(ParseListText(GetParam().text), GetParam().items);
}

// The text up to the first blank names the separator, and items follow it: "|| A||B||" gives A and
// B. Blanks after the first belong to the items, so New York stays whole. A text without a blank
// is split at the double bars from its start. The separator that closes the list adds no empty
// item, but two in a row inside it do.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListTextReading,
    testing::Values(ListCase{"Written", "|| A||B||", {"A", "B"}},
                    ListCase{"SeparatorAndBlankOnly", "|| ", {}},
                    ListCase{"Empty", "", {}},
                    ListCase{"NoBlankSplitsAtBarsWithNoPrefixRemoved", "A||B", {"A", "B"}},
                    ListCase{"TwoSeparatorsInARowGiveAnEmptyItem", "|| A||||B||", {"A", "", "B"}},
                    ListCase{"LastPieceWithoutSeparatorIsAnItem", "|| A||B", {"A", "B"}},
                    ListCase{"ItemsKeepTheirBlanks", "|| New York||North Dakota||", {"New York", "North Dakota"}},
                    ListCase{"OwnSeparator", "#SEPARATOR# a\nb#SEPARATOR#c#SEPARATOR#", {"a\nb", "c"}}),
    [](const testing::TestParamInfo<ListCase>& c) { return c.param.name; });

TEST(ListText, EmptyItemsAreLeftOutWhenWrittenAndTheListReadsBack)
{
    // The writer drops empty items although the reader would accept them, so a list with gaps does
    // not keep its positions: three items go in and two come back.
    EXPECT_EQ(MakeListText({"A", "", "B"}, "||"), "|| A||B||");
    EXPECT_EQ(MakeListText({}, "||"), "|| ");
    EXPECT_EQ(ParseListText(MakeListText({"A", "", "B"}, "||")), (Texts{"A", "B"}));
    // An address contains a line break and may contain other punctuation, so it is written with a
    // longer separator. The reader needs no hint, since the text itself starts with the separator.
    EXPECT_EQ(ParseListText(MakeListText({"1 Main St\nSpringfield"}, "#SEPARATOR#")), Texts{"1 Main St\nSpringfield"});
}

TEST(MapSerializer, ReadsLeadingNumbersAndKeepsDefaultsOfAbsentKeysButNotOfLists)
{
    // The values cover a number with text behind it, no number, leading blanks, a number too large
    // for int and a negative one.
    std::map<std::string, std::string> posted = {
        {"A", "12abc"}, {"B", "abc"}, {"C", "  7"}, {"D", "99999999999"}, {"E", "-3"}, {"L", "|| x||"}};
    MapPrintSettingsSerializer map(posted);
    const std::map<std::string, int> expected = {{"A", 12}, {"B", 0}, {"C", 7}, {"D", 0}, {"E", -3}, {"Absent", 42}};
    for (const auto& [key, value] : expected) {
        // Reset to 42 for every key, so that a value left alone by getInt can be told from one
        // read as 0: "abc" and the oversized number give 0, while the absent key leaves 42.
        int read = 42;
        map.getInt(key, read);
        EXPECT_EQ(read, value) << key;
    }
    // Flags follow the same rule as numbers: an absent key leaves true in place, while "abc" reads
    // as 0 and so as false.
    bool flag = true;
    map.getBool("Absent", flag);
    EXPECT_TRUE(flag);
    map.getBool("B", flag);
    EXPECT_FALSE(flag);
    // Lists differ from numbers and flags: an absent list key empties the target, so nothing old
    // survives a load.
    Texts list = {"stale"};
    map.getList("NoSuchList", list);
    EXPECT_TRUE(list.empty());
    map.getList("L", list);
    EXPECT_EQ(list, Texts{"x"});
    // The serializer works on the caller's map and not on a copy, which is why the values written
    // here show up in posted.
    map.setInt("N", 5);
    map.setList("M", {"p", "q"});
    EXPECT_EQ(posted["N"], "5");
    EXPECT_EQ(posted["M"], "|| p||q||");
}

TEST(PrintFormRef, ReadsThreeFieldsAndLeavesZeroForThoseThatDoNotParse)
{
    const PrintFormRef ref = PrintFormRef::Parse("FEDERAL 12 2");
    EXPECT_EQ(ref.moduleName, "FEDERAL");
    EXPECT_EQ(ref.formId, 12);
    EXPECT_EQ(ref.copyNumber, 2);
    EXPECT_EQ(ref.ToText(), "FEDERAL 12 2");
    // Missing fields leave zeros and do not make the parse fail, so a caller gets a module name
    // with form 0 and copy 0.
    const PrintFormRef alone = PrintFormRef::Parse("FEDERAL");
    EXPECT_EQ(alone.moduleName, "FEDERAL");
    EXPECT_EQ(alone.formId, 0);
    EXPECT_EQ(alone.copyNumber, 0);
    // Neither field is accepted here, and both stay 0.
    const PrintFormRef bad = PrintFormRef::Parse("CA x 70000");
    EXPECT_EQ(bad.formId, 0);
    EXPECT_EQ(bad.copyNumber, 0);
}

TEST(LabelSettings, StartWithTheirFontDescriptionAndTheStockTable)
{
    PrintPrepLabelsSettings labels(nullptr);
    // The font description is itself a list text, so it reads back through ParseListText with the
    // font name, blanks included, as one item.
    EXPECT_EQ(labels.fontDescription(), "|| Times New Roman||10||0||0||");
    EXPECT_EQ(ParseListText(labels.fontDescription()), (Texts{"Times New Roman", "10", "0", "0"}));
    std::map<std::string, std::string> page;
    MapPrintSettingsSerializer out(page);
    labels.writePageData(out);
    // The position in the list is the stock number: stocks 0 and 1 have ten rows, stocks 2 to 4
    // have one.
    EXPECT_EQ(ParseListText(page["labels_rows"]), (Texts{"10", "10", "1", "1", "1"}));
    // The program's one stock table, its names with their double blanks.
    const Texts names = ParseListText(page["labels_name"]);
    // Asserted before names[1] is read, since an index past the end of a vector is undefined.
    ASSERT_EQ(names.size(), Tax::LabelStocks.size());
    EXPECT_EQ(names[1], "Laser / Inkjet  4 x 1  (Avery 5161)");
    // No practice lists are installed in this test, so there are no preparers, and an empty list
    // is written as its separator and one blank.
    EXPECT_EQ(page["preps_addr"], "#SEPARATOR# ");
}

TEST(CreateSettings, MakesTheClassOfEachPageAndNothingElse)
{
    // The kind number is the page number, and the object made must report the same number back;
    // callers cast on the strength of it.
    for (int kind = 1; kind <= 10; ++kind) {
        auto settings = CreateSettings(nullptr, kind);
        ASSERT_NE(settings, nullptr) << kind;
        EXPECT_EQ(settings->getKind(), kind);
    }
    EXPECT_EQ(CreateSettings(nullptr, 0), nullptr);
    EXPECT_EQ(CreateSettings(nullptr, 11), nullptr);
}

// Practice lists held in memory. A test fills the public fields, the object hands them out, and it
// notes the caller name passed with each read of clients or preparers.
class FakePractice final : public IPracticeLists {
public:
    // Installs itself on construction and remembers what was there before. The destructor puts
    // that back, so the fake must live as long as the calls that use it, and nested fakes must end
    // in reverse order.
    FakePractice() { previous_ = SetPracticeLists(this); }
    ~FakePractice() override { SetPracticeLists(previous_); }
    std::vector<PracticeClientRecord> ReadClients(const std::string& caller) override
    {
        callers.push_back(caller);
        return clients;
    }
    TextList SelectedClients() override { return selected; }
    std::vector<PracticePreparerRecord> ReadPreparers(const std::string& caller, int& current) override
    {
        callers.push_back(caller);
        // The current preparer comes back through the reference parameter, beside the returned
        // list.
        current = currentPreparer;
        return preparers;
    }

    std::vector<PracticeClientRecord> clients;
    TextList selected;
    std::vector<PracticePreparerRecord> preparers;
    // With -1 neither preparer used below would be marked as the current user.
    int currentPreparer = -1;
    TextList callers;

private:
    IPracticeLists* previous_ = nullptr;
};

TEST(PracticeLists, ClientsSortWithoutCaseLeaveOutNamelessOnesAndFlagOnlyIndividualsWithEstimates)
{
    FakePractice practice;
    // Sets just the fields the lists depend on. Index 2 of the quarters is the third quarter, so
    // an amount there shows that later quarters count as estimates too.
    const auto client = [](int id, int type, const char* name, std::int64_t applied, std::int64_t third) {
        PracticeClientRecord record;
        record.clientId = id;
        record.returnType = type;
        record.displayName = name;
        record.estimatedTaxApplied = applied;
        record.estimatedTaxQuarter[2] = third;
        return record;
    };
    const PracticeClientRecord smith = client(7, 1, "Smith", 0, 1);
    const PracticeClientRecord adams = client(3, 1, "adams", 0, 0);
    const PracticeClientRecord company = client(9, 2, "Acme Corp", 50000, 0);
    const PracticeClientRecord nameless = client(5, 1, "", 100, 0);
    // Deliberately out of order. The nameless client has an amount applied and is still left out,
    // so a missing name outweighs an estimate.
    practice.clients = {smith, nameless, company, adams};
    practice.selected = {"9", "7"};
    TextList names, values, is1040, estimates, selected;
    GetClients(names, values, is1040, estimates, selected);
    // Sorting by character codes would put adams last, as lower case letters come after capitals.
    EXPECT_EQ(names, (Texts{"Acme Corp", "adams", "Smith"}));
    // The lists run in parallel, position by position: Acme Corp is 9, adams 3 and Smith 7.
    EXPECT_EQ(values, (Texts{"9", "3", "7"}));
    EXPECT_EQ(is1040, (Texts{"0", "1", "1"}));
    // Acme Corp has 50000 applied but is return type 2, so its flag is 0. Smith has just 1 in the
    // third quarter and gets the flag; adams has nothing.
    EXPECT_EQ(estimates, (Texts{"0", "0", "1"}));
    // The selection keeps the order it was given in, 9 before 7, and is not sorted by name.
    EXPECT_EQ(selected, (Texts{"9", "7"}));
    EXPECT_EQ(practice.callers, Texts{"PrintCenter::GetClients"});

    std::map<std::string, std::string> page;
    MapPrintSettingsSerializer out(page);
    WriteClientLists(out);
    EXPECT_EQ(ParseListText(page["clients_name"]), names);
    EXPECT_EQ(ParseListText(page["PrintClients"]), selected);
}

TEST(PracticeLists, PreparersMarkTheCurrentUserAndGiveTheirAddressBlocksToTheLabelsPage)
{
    FakePractice practice;
    // Ann has a domestic address with an empty second line; Bob has a second line, no state or ZIP
    // code, and a foreign country, province and postal code instead.
    const PracticePreparerRecord ann{1, "Ann", "Lee", "Ann Lee CPA", "1 Main St", "", "Austin", "TX", "78701",
                                     "", "", ""};
    const PracticePreparerRecord bob{4, "Bob", "Ray", "Bob Ray", "2 High St", "Suite 5", "Toronto", "", "",
                                     "Canada", "ON", "M5V 2T6"};
    practice.preparers = {ann, bob};
    practice.currentPreparer = 4;
    TextList names, values, addresses;
    GetPreps(names, values, addresses);
    // The current user is preparer 4, so the mark goes before Bob's display name; his value stays
    // a plain 4.
    EXPECT_EQ(names, (Texts{"Ann Lee CPA", "** Bob Ray"}));
    EXPECT_EQ(values, (Texts{"1", "4"}));
    // The block starts with first and last name, not the display name, so CPA is missing from
    // Ann's. Her empty second line leaves no blank line, and Bob's foreign parts follow the city
    // as province, postal code and country.
    EXPECT_EQ(addresses, (Texts{"Ann Lee\n1 Main St\nAustin, TX 78701",
                                "Bob Ray\n2 High St\nSuite 5\nToronto, ON, M5V 2T6, Canada"}));

    std::map<std::string, std::string> page;
    MapPrintSettingsSerializer out(page);
    PrintPrepLabelsSettings labels(nullptr);
    labels.writePageData(out);
    // The blocks contain line breaks and commas, so this list has its own separator, while the
    // names beside it are read back as an ordinary list.
    EXPECT_EQ(page["preps_addr"], "#SEPARATOR# " + addresses[0] + "#SEPARATOR#" + addresses[1] + "#SEPARATOR#");
    EXPECT_EQ(ParseListText(page["preps_name"]), names);
}

// Gives each test its own fake settings and freshly loaded 1040 modules, so nothing one test
// stores reaches the next.
class PrintSettingsStore : public testing::Test {
protected:
    void SetUp() override
    {
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
    }
    void SetSsn(const char* ssn) { real.Enter("USWTPINFO", 1, "TaxpayerSSN", ssn); }

    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
};

TEST_F(PrintSettingsStore, ProgramWideSettingsComeBackInAnotherObjectAndAbsentListsReadEmpty)
{
    PrintReturnSettings first(&real.host);
    first.federal = 3;
    first.state = 0;
    first.statesNoPrint = {"NY"};
    // With false the serializer works on the program-wide section, Print; with true it works on a
    // section of the taxpayer's own.
    RegistryPrintSettingsSerializer store(&real.host, false);
    first.save(store);
    EXPECT_EQ(services.GetProfileInt("Print", "PrintReturn_Federal", -1), 3);
    // The key of this list ends in the product, 1040, unlike the key of the count above.
    EXPECT_EQ(services.GetProfileString("Print", "StatesNoPrint1040"), "|| NY||");

    PrintReturnSettings second(&real.host);
    second.load(store);
    EXPECT_EQ(second.federal, 3);
    EXPECT_EQ(second.state, 0);
    EXPECT_EQ(second.statesNoPrint, Texts{"NY"});

    // The client-return page shares the states not printed.
    PrintPrepReturnSettings prep(&real.host);
    prep.load(store);
    EXPECT_EQ(prep.statesNoPrint, Texts{"NY"});
    // This list was never stored, and an absent list reads as empty.
    EXPECT_TRUE(prep.reportsNoPrint.empty());
}

TEST_F(PrintSettingsStore, PerReturnSettingsLiveInTheTaxpayersOwnSectionWithoutTheNumberInIt)
{
    SetSsn("123-45-6789");
    const std::string ssn = real.host.GetFederalModule()->GetNamedTextString("TaxpayerSSN");
    // An empty text is found at position 0 of any string, so without this check the search for the
    // number below would fail for the wrong reason.
    ASSERT_FALSE(ssn.empty());
    PrintCustomReportSettings custom(&real.host);
    custom.forms = {PrintFormRef{"FEDERAL", 12, 2}, PrintFormRef{"CA", 3, 1}};
    RegistryPrintSettingsSerializer perReturn(&real.host, true);
    // Lists that belong to one return go through saveReturn and loadReturn, not through the save
    // and load used for program-wide settings.
    custom.saveReturn(perReturn);
    // The section is a subsection of Print with a name of its own after the backslash. Neither the
    // whole number nor its last four digits may appear in it.
    EXPECT_EQ(perReturn.section().rfind("Print\\", 0), 0u);
    EXPECT_GT(perReturn.section().size(), std::string("Print\\").size());
    EXPECT_EQ(perReturn.section().find("6789"), std::string::npos);
    EXPECT_EQ(perReturn.section().find(ssn), std::string::npos);

    // Another return of the same taxpayer reads them; another taxpayer not.
    PrintCustomReportSettings again(&real.host);
    // A new serializer over the same return must arrive at the same section, or the saved forms
    // would not be found again.
    RegistryPrintSettingsSerializer sameTaxpayer(&real.host, true);
    again.loadReturn(sameTaxpayer);
    ASSERT_EQ(again.forms.size(), 2u);
    EXPECT_EQ(again.forms[1].ToText(), "CA 3 1");
    EXPECT_TRUE(again.docs.empty());

    // The number is changed before the new serializer is built. The earlier one still gives the
    // section of the first number, which is why the two can be compared.
    SetSsn("987-65-4321");
    PrintCustomReportSettings other(&real.host);
    RegistryPrintSettingsSerializer otherTaxpayer(&real.host, true);
    EXPECT_NE(otherTaxpayer.section(), perReturn.section());
    other.loadReturn(otherTaxpayer);
    EXPECT_TRUE(other.forms.empty());
    // The program-wide section is untouched by per-return lists.
    EXPECT_EQ(services.GetProfileString("Print", "PrintCustom_Forms", "absent"), "absent");
}

TEST_F(PrintSettingsStore, AnIndividualReturnReadsItsBasisCountAsZeroWhateverIsStored)
{
    // Invoice is stored beside Basis to show that just the basis count is forced to 0.
    services.Set("Print", "PrintPrepReturn_Basis", 4);
    services.Set("Print", "PrintPrepReturn_Invoice", 2);
    PrintPrepReturnSettings prep(&real.host);
    RegistryPrintSettingsSerializer store(&real.host, false);
    prep.load(store);
    EXPECT_EQ(prep.basis, 0);
    EXPECT_EQ(prep.invoice, 2);
    prep.save(store);
    // Saving writes the 0 over the stored 4, so the old count does not come back later.
    EXPECT_EQ(services.GetProfileInt("Print", "PrintPrepReturn_Basis", -1), 0);
}

TEST_F(PrintSettingsStore, TheContextOfAStatePrintLeavesTheOtherStatesOut)
{
    CTaxModule* ca = real.host.FindModule("CA");
    CTaxModule* ny = real.host.FindModule("NY");
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(ny, nullptr);
    ca->SetActive(1);
    ny->SetActive(1);
    PrintReturnSettings settings(&real.host);
    // setContext names the job and applyContext then turns it into counts. Return type 3 with CA
    // prints that state alone: federal 0, state 1, and the other active state goes on the list of
    // those not printed.
    settings.setContext(3, ca);
    settings.applyContext();
    EXPECT_EQ(settings.federal, 0);
    EXPECT_EQ(settings.state, 1);
    EXPECT_EQ(settings.statesNoPrint, Texts{"NY"});

    // Return type 2 without a state prints the federal part alone, so both active states are left
    // out. CA must appear now although the first context had it printed.
    settings.setContext(2, nullptr);
    settings.applyContext();
    EXPECT_EQ(settings.federal, 1);
    EXPECT_EQ(settings.state, 0);
    EXPECT_EQ(settings.statesNoPrint, (Texts{"CA", "NY"}));

    std::map<std::string, std::string> page;
    MapPrintSettingsSerializer out(page);
    settings.writePageData(out);
    // The page is offered both active states even though both are marked as not printed; the two
    // lists are independent.
    EXPECT_EQ(ParseListText(page["states_value1040"]), (Texts{"CA", "NY"}));
    EXPECT_EQ(ParseListText(page["states_name1040"]), (Texts{"California", "New York"}));
}

// An e-file copy printed in the preparer edition (the program's own) takes
// its parts from what the return's submission record sends; without a
// record, the federal copy alone.
TEST_F(PrintSettingsStore, AnEfileCopyOfAPreparersReturnPrintsWhatTheSubmissionRecordSends)
{
    real.host.FindModule("CA")->SetActive(1);
    real.host.FindModule("NY")->SetActive(1);
    Quorin::QuorinTransactionManager record(&real.host);
    // Builds a module entry that is marked as selected for sending.
    const auto item = [](const char* name) {
        return std::make_unique<Quorin::TransactionModule>(name, 1, 0, 0u, "", 0, 0, 0, Quorin::kFlagSelected, "");
    };
    // The record sends the federal return and NY. CA is active on the return but not in the
    // record, and so must not be printed.
    record.AddModule(item("FED"));
    record.AddModule(item("NY"));
    // The expectations below hold for the preparer edition, so the test stops here in any other.
    ASSERT_TRUE(real.host.GetProductInfo()->isPreparer());

    struct Case {
        const char* name;
        int returnType;
        bool withRecord;
        int federal, state;
        Texts notPrinted;
    };
    // Type 4 with the record prints federal and NY. Type 2 ignores the record's NY and prints
    // federal alone, and so does type 4 when there is no record.
    const Case cases[] = {
        {"EfileCopy", 4, true, 1, 1, {"CA"}},
        {"PaperCopy", 2, true, 1, 0, {"CA", "NY"}},
        {"NoRecord", 4, false, 1, 0, {"CA", "NY"}},
    };
    for (const Case& c : cases) {
        real.host.SetTransactionManager(c.withRecord ? &record : nullptr);
        PrintPrepReturnSettings prep(&real.host);
        prep.setContext(c.returnType, nullptr);
        prep.applyContext();
        EXPECT_EQ(prep.federal, c.federal) << c.name;
        // Each instruction letter has to follow the count of the part it belongs to.
        EXPECT_EQ(prep.instructionLetter, c.federal) << c.name;
        EXPECT_EQ(prep.state, c.state) << c.name;
        EXPECT_EQ(prep.stateInstructionLetter, c.state) << c.name;
        EXPECT_EQ(prep.statesNoPrint, c.notPrinted) << c.name;
    }

    // A state-only filing prints no federal filing copy.
    record.ClearModules();
    record.AddModule(item("CA"));
    real.host.SetTransactionManager(&record);
    PrintPrepReturnSettings stateOnly(&real.host);
    stateOnly.setContext(4, nullptr);
    stateOnly.applyContext();
    EXPECT_EQ(stateOnly.federal, 0);
    EXPECT_EQ(stateOnly.state, 1);
    EXPECT_EQ(stateOnly.statesNoPrint, Texts{"NY"});
    // The record is a local object, while the host belongs to the fixture and is destroyed later,
    // so the host must let go of the pointer before the test body ends.
    real.host.SetTransactionManager(nullptr);
}

TEST_F(PrintSettingsStore, AnAnswerThatDoesNotPostTheStoredReportListEmptiesItUntilTheSelectionRefillsIt)
{
    std::map<std::string, std::string> answer = {{"PrintPrepReturn_Federal", "2"},
                                                 {"PrepReportsNoPrint", "|| Federal Prior Year Comparison||"}};
    MapPrintSettingsSerializer posted(answer);
    PrintPrepReturnSettings prep(&real.host);
    // Filled beforehand so that the checks can tell a list that was emptied from one that was
    // never touched.
    prep.reportsNoPrint = {"stale"};
    // load reads the count, finds no stored report list in the answer and so empties
    // reportsNoPrint. loadSelection then fills it from PrepReportsNoPrint, so it has to run after
    // load.
    prep.load(posted);
    EXPECT_EQ(prep.federal, 2);
    EXPECT_TRUE(prep.reportsNoPrint.empty());
    prep.loadSelection(posted);
    EXPECT_EQ(prep.reportsNoPrint, Texts{"Federal Prior Year Comparison"});
}

TEST_F(PrintSettingsStore, DefaultPdfNamesKeepLettersDigitsAndBlanksOfTheFilersName)
{
    // Without a filer's name the file name starts with the blank that would follow it.
    EXPECT_EQ(GetDefaultPdfName(&real.host, "Tax Return"), " 2016 Tax Return.pdf");
    real.Enter("USWTPINFO", 1, "TaxpayerFName", "John");
    real.Enter("USWTPINFO", 1, "TaxpayerLName", "O'Brien-Smith");
    real.Enter("USWTPINFO", 1, "FilingStatus", "2");
    real.Enter("USWTPINFO", 1, "SpouseFName", "Mary");
    // The modules combine the names of both spouses from the entries above, and the file name
    // starts from that combined text.
    EXPECT_EQ(real.host.GetFederalModule()->GetNamedTextString("CombNames"), "John and Mary O'Brien-Smith");
    // Both the apostrophe and the hyphen are dropped, with no blank in their place, so
    // O'Brien-Smith becomes OBrienSmith.
    EXPECT_EQ(GetDefaultPdfName(&real.host, "Tax Return"), "John and Mary OBrienSmith 2016 Tax Return.pdf");
    // Here the full stop before the extension stays, unlike a full stop inside a filer's name.
    EXPECT_EQ(SanitizePdfFileName("A/B#C:D*E?F\"G<H>I|J%K+L\\M.pdf"), "ABCDEFGHIJKLM.pdf");
    EXPECT_EQ(GetSettingsTitle(10), "K-1 Copies");
    // A number beyond the last kind gives an empty title.
    EXPECT_EQ(GetSettingsTitle(11), "");
}

}  // namespace
