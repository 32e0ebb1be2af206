// The 1099 records read from JSON and written onto new form copies of the
// stand-in 1040 federal module, field by field.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "imports/ofxrecords/OfxRecords.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/features/FeatureSwitchTables.h"
#include "modules/interface/ICalcField.h"
#include "tests/imports/ofxrecords/FederalReturn.h"
#include "tests/support/LogCapture.h"

namespace {

using ImportTests::FederalReturnTest;
using Fields = std::vector<std::pair<const char*, const char*>>;

// JSON texts are read into 1099 and bank records with the >> operator, each record is written by
// WriteToReturn onto a new form copy, and the copy is read back field by field. Parse supplies the
// JSON value and ExpectFields does the comparison, usually on the copy that Last finds, so Last
// has to be called after the write it checks. Amounts are whole dollars in a record, show with two
// decimals on the form and come back from GetAmount in hundredths. The reading test needs no
// return; the others use the fixture's freshly reset one. The last test also changes a
// program-wide switch table and has to put it back.
Json::Value Parse(const char* text)
{
    Tax::JsonDocument document{std::string(text)};
    // A fatal assertion is allowed only in a function returning void, so a bad text is reported
    // here and the root is still returned to the test.
    EXPECT_FALSE(document.HasError()) << document.GetErrorText();
    // The value is returned by value because the document it comes from ends with this function.
    return document.Root();
}

// Every listed field at row 0 of the copy shows the text, and the values the
// writer stored are user entries on a copy marked changed.
void ExpectFields(const FormLocator& copy, const Fields& expected)
{
    // A fatal failure leaves only this helper; the calling test goes on with its next statement.
    ASSERT_NE(nullptr, copy.GetForm());
    EXPECT_TRUE(copy.GetForm()->HasFlag(CalcModule::CopyFlag::Changed));
    for (const auto& [field, text] : expected) {
        SCOPED_TRACE(field);
        ICalcField* f = copy.GetField(field, 0);
        ASSERT_NE(nullptr, f) << "the form has no field " << field;
        EXPECT_EQ(text, copy.GetText(field, 0));
        // A field left blank may hold no value, and then there is no entry to check for the flag;
        // its text has already been compared.
        if (f->HasValue()) {
            EXPECT_TRUE(f->HasFlag(CalcModule::FieldFlag::UserEntry));
        }
    }
}

TEST(OfxRecordsRead, MembersConvertAsTheirKindsAndWrongTypesReadAsDefaults)
{
    // The capture has to exist before the first read, since the checks below look for messages
    // logged while the members are converted.
    TestSupport::LogCapture log;
    Tax::Ofx1099B sale;
    Parse(R"({
        "DescriptionOfProperty": "100 sh XYZ", "Proceeds": 1250.75, "CostOrOtherBasis": -3.9,
        "AccruedMarketDiscount": true, "FederalIncomeTaxWithheld": "12",
        "WashSaleLossDisallowed": 1e30, "OrdinaryGain": true, "DateSold": {"d": 1},
        "StateName": "IA", "StateIdentificationNumber": ["1", 2, null, [3]],
        "StateTaxWithheld": ["7"], "PayerName": ["not", "a text"], "Unknown": 5 })") >>
        sale;
    EXPECT_EQ("100 sh XYZ", sale.DescriptionOfProperty);
    // Fractions are cut off toward zero rather than rounded: 1250.75 reads as 1250, and -3.9 below
    // as -3.
    EXPECT_EQ(1250, sale.Proceeds);
    EXPECT_EQ(-3, sale.CostOrOtherBasis);
    // The same JSON true becomes 1 in a number member and the text "true" in a text member.
    EXPECT_EQ(1, sale.AccruedMarketDiscount);
    EXPECT_EQ("true", sale.OrdinaryGain);
    // StateName was given as a bare text, which is not wrapped into a list of one.
    EXPECT_TRUE(sale.StateName.empty());
    // The null and the nested list each become an empty text in their own place, so the list keeps
    // its four entries and later ones would not shift up.
    EXPECT_EQ((Tax::TextList{"1", "2", "", ""}), sale.StateIdentificationNumber);
    EXPECT_EQ((Tax::TextList{"7"}), sale.StateTaxWithheld);
    // Wrong types: defaults, each logged, and the members after them read.
    EXPECT_EQ(0, sale.FederalIncomeTaxWithheld);
    // 1e30 is far beyond a 64-bit integer, so it reads as the default instead of a clipped amount.
    EXPECT_EQ(0, sale.WashSaleLossDisallowed);
    EXPECT_EQ("", sale.DateSold);
    EXPECT_EQ("", sale.PayerName);
    // StateIdentificationNumber is among the logged members although its good elements were kept;
    // one bad element is enough for a message.
    for (const char* member : {"FederalIncomeTaxWithheld", "WashSaleLossDisallowed", "DateSold", "StateName",
                               "StateIdentificationNumber", "PayerName"})
        EXPECT_TRUE(log.Contains(2, std::string("\"") + member + "\"")) << member << "\n" << log.Dump();
    // A member the record does not know is passed over without a message.
    EXPECT_FALSE(log.Contains("Unknown"));

    Tax::Ofx1099DIV div;
    Parse(R"({"PayerZip": 52402, "FATCAFilingRequirement": "y", "TotalOrdinaryDividends": -7})") >> div;
    EXPECT_EQ("52402", div.PayerZip);
    EXPECT_EQ("y", div.FATCAFilingRequirement);
    EXPECT_EQ(-7, div.TotalOrdinaryDividends);

    // An element that is not an object reads as a record of defaults.
    Tax::OfxBankInfo bank;
    // The old name shows that reading clears the record first; otherwise a reused record could
    // carry one element's values into the next.
    bank.InstitutionName = "stale";
    Parse(R"([1, 2])") >> bank;
    EXPECT_EQ("", bank.InstitutionName);
    EXPECT_TRUE(log.Contains(2, "\"DirectDepositInfo\""));
}

TEST_F(FederalReturnTest, OneSaleFillsANewCapitalGainCopyAndReachesTheReturn)
{
    Tax::Ofx1099B sale;
    // "Yes" and "y" stand beside the exact "Y" here because a check box takes its X only from the
    // latter; BasisWasNotReportedToIRS and ProceedsFromCollectible therefore end up blank below.
    Parse(R"({
        "ApplicableCheckBoxOnForm8949": "A", "DateAcquired": "20150102", "DateAcquiredVarious": "N",
        "DateSold": "20160704", "DescriptionOfProperty": "100 sh XYZ", "CostOrOtherBasis": 1000,
        "Proceeds": 1600, "AccruedMarketDiscount": 5, "LongShortTerm": "LONG", "OrdinaryGain": "Y",
        "FederalIncomeTaxWithheld": 12, "WashSaleLossDisallowed": 125, "NonCoveredSecurity": "Y",
        "LossIsNotAllowed": "N", "BasisWasNotReportedToIRS": "Yes", "Form1099BWasNotIssued": "Y",
        "ProceedsFromCollectible": "y", "StateName": ["IA", "NE"], "StateIdentificationNumber": ["I-1"],
        "StateTaxWithheld": ["20", "30"], "PayerName": "Broker One", "PayerFederalIdentificationNumber": "12-3456789" })") >>
        sale;
    ASSERT_TRUE(sale.WriteToReturn(&host));

    ASSERT_EQ(1, Copies("USDCapGain"));
    const FormLocator copy = Last("USDCapGain");
    // Not each flag becomes a check: OFXDTVar keeps its "N" as text, while the "N" of
    // LossIsNotAllowed leaves OFXLossNotAllowed blank. WashSale has no member of its own and is
    // set because the disallowed loss is 125.
    ExpectFields(copy, {{"OFXImport", "X"},
                        {"OFXForm8949Code", "A"},
                        {"OFXDTAqd", "20150102"},
                        {"OFXDTVar", "N"},
                        {"OFXDTSale", "20160704"},
                        {"PROPERTY", "100 sh XYZ"},
                        {"BASIS", "1000.00"},
                        {"SALES", "1600.00"},
                        {"AccMktDisc", "5.00"},
                        {"OFXLongShort", "LONG"},
                        {"Ordinary", "X"},
                        {"WashSale", "X"},
                        {"WH", "12.00"},
                        {"OFXWashSaleLossDisallowed", "125.00"},
                        {"OFXNonCoveredSecurity", "X"},
                        {"OFXLossNotAllowed", ""},
                        {"OFXBasisNotShown", ""},
                        {"OFXForm1099BNotReceived", "X"},
                        {"COLLECTIBLE", ""},
                        {"PayerName", "Broker One"},
                        {"PayerEIN", "12-3456789"}});
    // Each state list down its own column, as long as the list.
    EXPECT_EQ("IA", copy.GetText("St", 0));
    EXPECT_EQ("NE", copy.GetText("St", 1));
    EXPECT_EQ("I-1", copy.GetText("StID", 0));
    // The lists are not padded to match each other: two states but one identification number leave
    // row 1 of StID blank beside "NE".
    EXPECT_EQ("", copy.GetText("StID", 1));
    EXPECT_EQ("30.00", copy.GetText("STWh", 1));
    // The sale's proceeds and basis reach the gain and the 1040's line 13,
    // with the disallowed wash-sale loss of box 1g as its adjustment (code
    // W): 600 + 125.
    EXPECT_EQ(72500, copy.GetField("HTMLGAIN", 0)->GetAmount());
    // 725 dollars in hundredths; this is the only sale on the return, so the 1040 shows the same
    // figure as the copy.
    EXPECT_EQ(72500, FormLocator(&host, "USF1040", 1, true).GetField("CapitalGain", 0)->GetAmount());
}

TEST_F(FederalReturnTest, WashSaleIsCheckedOnlyForALossAboveZero)
{
    // Zero and a negative amount sit on the unchecked side of the limit, 125 on the checked side.
    const std::pair<std::int64_t, const char*> cases[] = {{0, ""}, {-5, ""}, {125, "X"}};
    for (const auto& [amount, check] : cases) {
        Tax::Ofx1099B sale;
        sale.WashSaleLossDisallowed = amount;
        ASSERT_TRUE(sale.WriteToReturn(&host));
        // Each round adds another sale copy, so the locator is made anew after the write to reach
        // this round's copy.
        const FormLocator copy = Last("USDCapGain");
        EXPECT_EQ(check, copy.GetText("WashSale", 0)) << amount;
        // The amount is stored even when the box stays unchecked: -5 leaves WashSale blank but
        // still reads back as -500.
        EXPECT_EQ(amount * 100, copy.GetField("OFXWashSaleLossDisallowed", 0)->GetAmount());
    }
}

TEST_F(FederalReturnTest, DividendInterestAndOidStatementsFillTheirForms)
{
    // These members have no braces of their own. Each statement below ends its own members with a
    // comma, then appends this text and the closing brace to form one object.
    const char* payer = R"("PayerName": "Fund Co", "PayerAddress": "1 Main St", "PayerCity": "Cedar Rapids",
        "PayerState": "IA", "PayerZip": 52402, "PayerFederalIdentificationNumber": "98-7654321",
        "RecipientIdentificationNumber": "***-**-1234", "AccountNumber": "ACC-9", "FATCAFilingRequirement": "Y")";
    // The fields the three forms have under the same names. OFXImport is listed too, although no
    // JSON member supplies it: the writer sets it. The numeric zip shows as plain digits, and the
    // FATCA "Y" as an X.
    const Fields payerFields = {{"PayerName", "Fund Co"}, {"payerAdd", "1 Main St"},       {"PayCity", "Cedar Rapids"},
                                {"PayerState", "IA"},     {"PayerZip", "52402"},           {"PayerEIN", "98-7654321"},
                                {"OFXRecID", "***-**-1234"}, {"Acct", "ACC-9"},            {"FATCACk", "X"},
                                {"OFXImport", "X"}};

    Tax::Ofx1099DIV div;
    // No two amounts in this statement are equal, so a value written to a neighbouring field fails
    // the comparison. The joined string is a temporary, but it lives until the end of the
    // statement, after Parse has copied it.
    Parse((std::string(R"({"TotalOrdinaryDividends": 900, "QualifiedDividends": 800, "TotalCapitalGainDistributions": 70,
        "CollectiblesGain": 6, "UnrecapturedSection1250Gain": 5, "NondividendDistributions": 4,
        "FederalIncomeTaxWithheld": 3, "InvestmentExpenses": 2, "ForeignTaxPaid": 1, "ForeignCountry": "CA",
        "CashLiquidationDistributions": 11, "NoncashLiquidationDistributions": 12, "ExemptInterestDividends": 13,
        "SpecifiedPrivateActivityBondInterestDividends": 14, "StateName": ["IA", "IL"],
        "StateIdentificationNumber": ["S1", "S2"], "StateTaxWithheld": ["8", "9"], )") +
           payer + "}")
              .c_str()) >>
        div;
    ASSERT_TRUE(div.WriteToReturn(&host));
    Fields divFields = {{"OrdDiv", "900.00"},  {"QualDivs", "800.00"},   {"CapGain", "70.00"},   {"Gain28", "6.00"},
                        {"Sec1250", "5.00"},   {"NonTax", "4.00"},       {"WH", "3.00"},         {"InvExp", "2.00"},
                        {"ForTax", "1.00"},    {"ForCountry", "CA"},     {"CashLiq", "11.00"},   {"NoncashLiq", "12.00"},
                        {"ExIntDiv", "13.00"}, {"PrivActBondIntDiv", "14.00"}};
    divFields.insert(divFields.end(), payerFields.begin(), payerFields.end());
    const FormLocator divCopy = Last("USD1099DIV");
    ExpectFields(divCopy, divFields);
    // Row 1 is the second state; its name, number and withholding line up because the three lists
    // have the same length.
    EXPECT_EQ("IL", divCopy.GetText("St", 1));
    EXPECT_EQ("S2", divCopy.GetText("StID", 1));
    EXPECT_EQ("9.00", divCopy.GetText("STWh", 1));

    Tax::Ofx1099INT interest;
    // Of these amounts the taxable interest checked below takes only 250, 2, 9 and 10. The others
    // stay out of its 233, among them the tax-exempt 6 and the premium of 11 on tax-exempt bonds.
    Parse((std::string(R"({"PayerRTN": "071000013", "InterestIncome": 250, "EarlyWithdrawalPenalty": 1,
        "InterestOnUSBonds": 2, "FederalIncomeTaxWithheld": 3, "InvestmentExpenses": 4, "ForeignTaxPaid": 5,
        "ForeignCountry": "MX", "TaxExemptInterest": 6, "SpecifiedPrivateActivityBondInterest": 7,
        "MarketDiscount": 8, "BondPremium": 9, "BondPremiumOnTreasuryObligations": 10,
        "BondPremiumOnTaxExemptBonds": 11, "TaxExemptBondCUSIPNumber": "123456AB7", )") +
           payer + "}")
              .c_str()) >>
        interest;
    ASSERT_TRUE(interest.WriteToReturn(&host));
    // The foreign country goes to ForName1 on this form, where the dividend form has ForCountry,
    // so the two lists cannot share that entry.
    Fields intFields = {{"PayerRTN", "071000013"}, {"Interest", "250.00"},  {"EarlyPen", "1.00"},  {"UsInt", "2.00"},
                        {"WH", "3.00"},            {"InvExp", "4.00"},      {"ForTax", "5.00"},    {"ForName1", "MX"},
                        {"TotExempt", "6.00"},     {"PrivActBonds", "7.00"}, {"MktDiscount", "8.00"}, {"ABP", "9.00"},
                        {"BPTreasury", "10.00"},   {"BPTaxExem", "11.00"},  {"TaxExemptCUSIP", "123456AB7"}};
    intFields.insert(intFields.end(), payerFields.begin(), payerFields.end());
    ExpectFields(Last("USD1099INT"), intFields);
    // Boxes 1 and 3 reach the 1040's taxable interest, less the bond
    // premiums of boxes 11 and 12: 250 + 2 - 9 - 10.
    EXPECT_EQ(23300, FormLocator(&host, "USF1040", 1, true).GetField("TaxInt", 0)->GetAmount());

    Tax::Ofx1099OID oid;
    // This statement is written after the taxable interest was compared, so its own interest
    // cannot disturb that figure.
    Parse((std::string(R"({"OriginalIssueDiscount": 40, "OtherPeriodicInterest": 41, "EarlyWithdrawalPenalty": 42,
        "FederalIncomeTaxWithheld": 43, "MarketDiscount": 44, "AcquisitionPremium": 45, "Description": "Zero 2030",
        "OriginalIssueDiscountOnUSTreasuryObligations": 46, "InvestmentExpenses": 47, "BondPremium": 48, )") +
           payer + "}")
              .c_str()) >>
        oid;
    ASSERT_TRUE(oid.WriteToReturn(&host));
    Fields oidFields = {{"OIDInc", "40.00"}, {"Interest", "41.00"}, {"EarlyPen", "42.00"},     {"WH", "43.00"},
                        {"MktDisc", "44.00"}, {"AcqPrem", "45.00"}, {"OIDDesc", "Zero 2030"}, {"USInt", "46.00"},
                        {"InvExp", "47.00"}, {"BondPrem", "48.00"}};
    oidFields.insert(oidFields.end(), payerFields.begin(), payerFields.end());
    ExpectFields(Last("USD1099OID"), oidFields);
}

TEST_F(FederalReturnTest, RetirementDistributionNumbersItsStateAndLocalBoxes)
{
    Tax::Ofx1099R r;
    // The state and local lists differ in length on purpose of the numbered boxes: three states,
    // two identification numbers, one withholding, and an empty local withholding list.
    Parse(R"({"Corrected": "Y", "GrossDistribution": 5000, "TaxableAmount": 4000, "TaxableAmountNotDetermined": "N",
        "TotalDistribution": "Y", "CapitalGainIncludedInGrossDistribution": 10, "FederalIncomeTaxWithheld": 500,
        "EmployeeContributionsOrInsurancePremiums": 11, "NetUnrealizedAppreciationInEmployerSecurities": 12,
        "DistributionCodes": "7", "IRASEPSIMPLE": "Y", "YourPercentOfTotalDistribution": "100",
        "TotalEmployeeContributions": 13, "AmountAllocableToIRR": 14, "FirstYearOfDesignatedRothContribution": "2010",
        "StateName": ["IA", "NE", "KS"], "StateIdentificationNumber": ["A1", "B2"], "StateTaxWithheld": ["150"],
        "StateDistribution": ["5000", "4000"], "LocalTaxWithheld": [], "LocalDistribution": ["25"],
        "PayerName": "Pension Co", "PayerAddress": "2 Elm", "PayerCity": "Omaha", "PayerState": "NE",
        "PayerZip": "68102", "PayerFederalIdentificationNumber": "11-2223333", "RecipientName": "Pat Doe",
        "RecipientAddress": "3 Oak", "RecipientCity": "Ames", "RecipientState": "IA", "RecipientZip": "50010",
        "RecipientForeignCountry": "", "RecipientIdentificationNumber": "***-**-9999", "AccountNumber": "R-1",
        "FATCAFilingRequirement": "Y"})") >>
        r;
    ASSERT_TRUE(r.WriteToReturn(&host));
    const FormLocator copy = Last("USD1099R");
    // List entries go to boxes by position, so the single withholding of 150 fills StWh1 and
    // leaves StWh2 blank, and the empty local list leaves LocWh1 blank. FATCACk keeps the text "Y"
    // on this form, where the dividend, interest and discount forms show an X. Percent is a text
    // too and gets no decimals.
    ExpectFields(copy, {{"OFXImport", "X"},       {"Corrected", "X"},     {"Gross", "5000.00"},
                        {"Taxable", "4000.00"},   {"TaxNot", ""},         {"TotDist", "X"},
                        {"CapGain", "10.00"},     {"WH", "500.00"},       {"InsPrem", "11.00"},
                        {"UnRealApp", "12.00"},   {"OFXDistCode", "7"},   {"IRA", "X"},
                        {"Percent", "100"},       {"Contributions", "13.00"}, {"AllocIRR", "14.00"},
                        {"DesRothYr", "2010"},    {"St1", "IA"},          {"St2", "NE"},
                        {"StID1", "A1"},          {"StID2", "B2"},        {"StWh1", "150.00"},
                        {"StWh2", ""},            {"StDist1", "5000.00"}, {"StDist2", "4000.00"},
                        {"LocWh1", ""},           {"LocDist1", "25.00"},  {"PayerName", "Pension Co"},
                        {"PayerAdd1", "2 Elm"},   {"PayerCity", "Omaha"}, {"PayerState", "NE"},
                        {"PayerZip", "68102"},    {"IDNum", "11-2223333"}, {"RecName", "Pat Doe"},
                        {"RecAdd1", "3 Oak"},     {"RecCity", "Ames"},    {"RecState", "IA"},
                        {"RecZip", "50010"},      {"ForeignCtry", ""},    {"OFXRecID", "***-**-9999"},
                        {"Acct", "R-1"},          {"FATCACk", "Y"}});
    // A third state has no box on the form and is dropped; rows are not used.
    EXPECT_EQ(nullptr, copy.GetField("St3", 0));
    // A null field means the form has no such name at all, which is different from a box that is
    // merely blank.
    EXPECT_EQ(nullptr, copy.GetField("St", 0));
}

TEST_F(FederalReturnTest, BankAccountIsMarkedOnItsOwnMarkField)
{
    Tax::OfxBankInfo bank;
    // The routing and account numbers are texts, which is what keeps the leading zero of
    // 071000013.
    Parse(R"({"InstitutionName": "First Bank", "RoutingNumber": "071000013", "AccountNumber": "123456789",
        "AccountNickname": "Checking"})") >>
        bank;
    ASSERT_TRUE(bank.WriteToReturn(&host));
    ExpectFields(Last("USWBankAcct"), {{"Text1", "X"},
                                       {"BankName", "First Bank"},
                                       {"RTN", "071000013"},
                                       {"AcctNum", "123456789"},
                                       {"BankNickName", "Checking"}});
}

TEST_F(FederalReturnTest, ADefaultRecordStillMakesAMarkedCopyWithZeroAmounts)
{
    // Nothing is parsed: an untouched record is written, so each expected value other than the
    // import mark comes from a default.
    ASSERT_TRUE(Tax::Ofx1099DIV().WriteToReturn(&host));
    // A zero amount shows as an empty box.
    ExpectFields(Last("USD1099DIV"),
                 {{"OFXImport", "X"}, {"OrdDiv", ""}, {"ForCountry", ""}, {"PayerName", ""}, {"FATCACk", ""}});
    EXPECT_EQ(1, Copies("USD1099DIV"));
}

TEST_F(FederalReturnTest, StateRowsFollowEachListsOwnLength)
{
    Tax::Ofx1099INT interest;
    // The lists have lengths three, one and zero, the last because StateTaxWithheld is left
    // untouched.
    interest.StateName = {"IA", "NE", "KS"};
    interest.StateIdentificationNumber = {"ID-1"};
    interest.FATCAFilingRequirement = "y";
    ASSERT_TRUE(interest.WriteToReturn(&host));
    const FormLocator copy = Last("USD1099INT");
    EXPECT_EQ("KS", copy.GetText("St", 2));
    EXPECT_EQ("ID-1", copy.GetText("StID", 0));
    // HasValue is stricter than comparing the text: it shows that nothing was stored past the end
    // of the list, where a stored zero would also look blank.
    EXPECT_FALSE(copy.HasValue("StID", 1));
    for (std::uint16_t row = 0; row < 3; ++row)
        EXPECT_FALSE(copy.HasValue("STWh", row));
    // Only an exact "Y" sets the FATCA check.
    EXPECT_FALSE(copy.HasValue("FATCACk", 0));
}

TEST_F(FederalReturnTest, AFullFormTakesNoMoreCopies)
{
    const int most = forms->GetMaxCopies(forms->GetFormId("USWBankAcct"));
    // With a limit of zero the loop below would not run, and the refusal after it would say
    // nothing about a form that has filled up.
    ASSERT_GT(most, 0);
    Tax::OfxBankInfo bank;
    for (int i = 0; i < most; ++i)
        ASSERT_TRUE(bank.WriteToReturn(&host));
    // The refused write reports false and leaves the count at the limit, so a caller can tell a
    // skipped record from a written one.
    EXPECT_FALSE(bank.WriteToReturn(&host));
    EXPECT_EQ(most, Copies("USWBankAcct"));
}

TEST_F(FederalReturnTest, CountsOfImportSourceForms)
{
    // The results are not checked here, as the counts below would show a write that failed: two
    // sales, one retirement statement and one bank account.
    Tax::Ofx1099B().WriteToReturn(&host);
    Tax::Ofx1099B().WriteToReturn(&host);
    Tax::Ofx1099R().WriteToReturn(&host);
    Tax::OfxBankInfo().WriteToReturn(&host);
    const Misc::ImportFormCounts counts = Misc::GetImportFormCounts(&host);
    EXPECT_EQ(2, counts.capitalGains);
    EXPECT_EQ(0, counts.dividends);
    EXPECT_EQ(0, counts.oid);
    EXPECT_EQ(0, counts.interest);
    EXPECT_EQ(1, counts.retirement);
    EXPECT_EQ(1, counts.bankAccounts);

    // With the "OFX" switch off the caller's values stay.
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    // The table is a reference to program-wide state that outlives this test, so a copy is kept.
    // It is put back before the next expectations; left changed, the stopped feature would reach
    // whatever runs later in the same program.
    const FeatureSwitchTable saved = table;
    table.features[Tax::xstring("OFX")].stopFeature = true;
    host.GetDisabledFeatures()->setReturnType(1);
    // No count of copies can be -1, so a value written by the call, even a zero, would be noticed.
    int c[6] = {-1, -1, -1, -1, -1, -1};
    Misc::CountImportSourceForms(&host, c[0], c[1], c[2], c[3], c[4], c[5]);
    table = saved;
    for (int value : c)
        EXPECT_EQ(-1, value);
    // The saved table is already back, so this call counts again and finds the same two sales as
    // before the switch was changed.
    const Misc::ImportFormCounts off = Misc::GetImportFormCounts(&host);
    EXPECT_EQ(2, off.capitalGains);
}

}  // namespace
