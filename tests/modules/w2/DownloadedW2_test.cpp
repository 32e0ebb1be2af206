// The downloaded W-2: its aggregates read out of a download's answer and
// written into USDW2 copies of the real stand-in 1040 module.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/w2/DownloadedW2.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/FakeW2Services.h"

namespace {

using TestSupport::FakeW2Services;

TEST(DownloadedW2Reader, ReadsTheAggregatesWhateverTheirSpellingAndSpacing)
{
    // Most values here have no closing tag and end where the next tag begins. The same tag name
    // occurs inside and outside its section, as with city, code and locality, so the reader has to
    // keep track of the section it is in.
    const std::string answer =
        "<ofx><taxw2_v200><w2verificationcode> V-1 <employer><fedidnumber>123456789<name1>Acme Corp"
        "<name2><addr1>1 Main St</employer><employee><ssn>400-00-1234<firstname>Pat<city>Elsewhere</employee>"
        "<wages>52000.00<FedTaxWH>4100.00<statutory>y<retirementplan>N<thirdpartysickpay>"
        "<city>not the employer's</city>"
        "<code>X<codes><code>D<codeamount>100.00</codes><other><otherdesc>Union dues<otheramount>12.50</other>"
        "<stateinfo><statecode>IL<employerstid>IL-1<statewages>52000<statetaxwh>1500</stateinfo>"
        "<stateinfo><statecode>WI<statewages>10</stateinfo>"
        "<locality>ignored<localinfo><locality>Chicago<localwages>100<localtaxwh>5</localinfo>"
        "</taxw2_v200><TAXW2_V200><EMPLOYER><FEDIDNUMBER>12-345678</EMPLOYER><WAGES>1</TAXW2_V200>"
        "<TAXW2_V200><WAGES>2";
    const std::vector<DownloadedW2> list = ReadW2Aggregates(answer);
    ASSERT_EQ(2u, list.size()) << "the third aggregate is not closed";
    const DownloadedW2& w2 = list[0];
    EXPECT_EQ("V-1", w2.verificationCode);
    EXPECT_EQ("123456789", w2.ein);
    EXPECT_EQ("Acme Corp", w2.name1);
    EXPECT_EQ("", w2.name2);
    EXPECT_EQ("1 Main St", w2.address1);
    EXPECT_EQ("", w2.city) << "a city outside the employer is not the employer's";
    EXPECT_EQ("Elsewhere", w2.employeeCity);
    // The hyphens of the SSN are removed while reading, 400-00-1234 to 400001234. An EIN keeps its
    // hyphen, as the second record below shows.
    EXPECT_EQ("400001234", w2.ssn);
    EXPECT_EQ("52000.00", w2.wages);
    EXPECT_EQ("4100.00", w2.federalTax);
    // The yes or no boxes become 1 or 0: a small y gives 1, and both N and an empty element give
    // 0.
    EXPECT_EQ("1", w2.statutory);
    EXPECT_EQ("0", w2.retirementPlan);
    EXPECT_EQ("0", w2.thirdPartySickPay);
    ASSERT_EQ(1u, w2.codes.size()) << "a code outside its aggregate is skipped";
    EXPECT_EQ("D", w2.codes[0].code);
    EXPECT_EQ("100.00", w2.codes[0].amount);
    ASSERT_EQ(1u, w2.others.size());
    EXPECT_EQ("Union dues", w2.others[0].description);
    ASSERT_EQ(2u, w2.states.size());
    EXPECT_EQ("IL-1", w2.states[0].stateId);
    EXPECT_EQ("1500", w2.states[0].tax);
    EXPECT_EQ("WI", w2.states[1].stateCode);
    // Each STATEINFO starts a blank row. A value left out must stay empty and not repeat the 1500
    // of the row before.
    EXPECT_EQ("", w2.states[1].tax) << "the second state's tax was not sent";
    ASSERT_EQ(1u, w2.locals.size());
    EXPECT_EQ("Chicago", w2.locals[0].locality);
    EXPECT_EQ("12-345678", list[1].ein);
    EXPECT_EQ("1", list[1].wages);
    EXPECT_TRUE(list[1].codes.empty()) << "the record starts empty";
}

TEST(DownloadedW2Reader, NothingOrAnOpenAggregateGivesNoW2)
{
    EXPECT_TRUE(ReadW2Aggregates("").empty());
    // A status code alone is no W-2. Only a TAXW2_V200 aggregate that is opened and closed gives a
    // record.
    EXPECT_TRUE(ReadW2Aggregates("<OFX><CODE>0</OFX>").empty());
    EXPECT_TRUE(ReadW2Aggregates("<TAXW2_V200><WAGES>5").empty());
    EXPECT_TRUE(ReadW2Aggregates("<TAXW2_V200><WAGES>5</TAXW2_V200").empty()) << "a tag without its end";
}

TEST(DownloadedW2Reader, ValuesAreCutToTheirLengths)
{
    const std::string longText(60, 'x');
    // Every value is longer than its field and is cut at the end without an error, so the wages
    // 12345678901234 become 1234567890. The call to at throws when no record was read, which fails
    // the test instead of reading past an empty list.
    const DownloadedW2 w2 = ReadW2Aggregates("<TAXW2_V200><EMPLOYER><NAME1>" + longText + "<CITY>" + longText +
                                             "</EMPLOYER><WAGES>12345678901234<CODES><CODE>" + longText +
                                             "</CODES></TAXW2_V200>")
                                .at(0);
    EXPECT_EQ(35u, w2.name1.size());
    EXPECT_EQ(22u, w2.city.size());
    EXPECT_EQ("1234567890", w2.wages);
    EXPECT_EQ(15u, w2.codes[0].code.size());
}

TEST(DownloadedW2, CopiesNeededFollowTheRowsOfEachCopy)
{
    // A copy has room for eight codes, four box 14 rows, eight states and eight localities. Each
    // list is rounded up to whole copies and the largest count wins: nine codes need 2 and nine
    // box 14 rows need 3, so the last case gives 3. Without any rows one copy is still needed.
    const struct {
        const char* name;
        std::size_t codes, others, states, locals;
        int copies;
    } cases[] = {
        {"no rows", 0, 0, 0, 0, 1},       {"eight codes", 8, 0, 0, 0, 1},  {"nine codes", 9, 0, 0, 0, 2},
        {"four box 14 rows", 0, 4, 0, 0, 1}, {"five box 14 rows", 0, 5, 0, 0, 2}, {"nine states", 0, 0, 9, 0, 2},
        {"seventeen locals", 0, 0, 0, 17, 3}, {"the largest decides", 9, 9, 1, 1, 3},
    };
    for (const auto& c : cases) {
        DownloadedW2 w2;
        w2.codes.resize(c.codes);
        w2.others.resize(c.others);
        w2.states.resize(c.states);
        w2.locals.resize(c.locals);
        EXPECT_EQ(c.copies, w2.CopiesNeeded()) << c.name;
    }
}

TEST(DownloadedW2, TheEinIsWrittenWithItsHyphenOnlyWithNineDigits)
{
    // Only the digits count: a hyphen already there is dropped and set again after the second
    // digit. With eight or ten digits the result is empty and not a partly formatted number.
    EXPECT_EQ("12-3456789", FormatW2Ein("123456789"));
    EXPECT_EQ("12-3456789", FormatW2Ein("12-3456789"));
    EXPECT_EQ("", FormatW2Ein("12345678"));
    EXPECT_EQ("", FormatW2Ein("1234567890"));
}

// Gives each test a loaded module with one new, empty W-2 copy to write into. The helpers read a
// field of a given copy, so a test can compare the first copy with the ones a write adds.
class DownloadedW2Writer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Loaded());
        forms = host.host.GetFederalModule()->GetFormManager();
        w2Form = forms->GetFormId("USDW2");
        start = forms->AddFormCopy(w2Form, CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(nullptr, start);
    }

    // The row matters only for fields that repeat under one name, such as St or STWages, and
    // counts from 0. Fields such as Code1 or Box14A carry their row in the name and use row 0.
    ICalcField* Field(ICalcForm* copy, const char* name, int row = 0)
    {
        return copy->GetField(forms->GetFieldId(w2Form, name, static_cast<std::uint16_t>(row)));
    }
    std::string Text(ICalcForm* copy, const char* name, int row = 0)
    {
        char text[128] = {};
        ICalcField* field = Field(copy, name, row);
        // A missing field gives a text of its own, so a misspelt name cannot pass a check that
        // expects an empty field.
        if (field == nullptr)
            return "<no field>";
        field->GetText(text, sizeof text);
        return text;
    }
    // The amount is in whole cents. The field must exist, since it is used without a check.
    std::int64_t Amount(ICalcForm* copy, const char* name, int row = 0) { return Field(copy, name, row)->GetAmount(); }

    FormTest::FormTestHost host;
    IFormManager* forms = nullptr;
    std::uint16_t w2Form = 0;
    ICalcForm* start = nullptr;
};

// Nine box-12 codes and five box-14 rows need two copies: the first gets
// eight codes, four rows and every amount, the second the rest and the
// employer only.
TEST_F(DownloadedW2Writer, RowsBeyondOneCopySpillIntoANewCopy)
{
    TestSupport::FakeW2Elements elements = FakeW2Services::SampleW2("52,000.00", 9);
    // Row i has the amount i.00, so the fourth reads back as 400 cents and shows which row reached
    // the field.
    for (int i = 1; i <= 5; ++i)
        elements.insert(elements.end(), {{"OTHER", ""}, {"OTHERDESC", "Row " + std::to_string(i)},
                                         {"OTHERAMOUNT", std::to_string(i) + ".00"}, {"/OTHER", ""}});
    elements.insert(elements.end(), {{"STATEINFO", ""}, {"STATECODE", "IL"}, {"EMPLOYERSTID", "IL-77"},
                                     {"STATEWAGES", "52000.00"}, {"STATETAXWH", "1500.25"}, {"/STATEINFO", ""},
                                     {"STATUTORY", "y"}});
    const std::vector<DownloadedW2> list = ReadW2Aggregates(FakeW2Services::Download({FakeW2Services::W2(elements)}));
    ASSERT_EQ(1u, list.size());
    ASSERT_EQ(2, list[0].CopiesNeeded());

    // The result is the number of the copy that took the first part, here the one named by the
    // caller, and not that of the added copy.
    EXPECT_EQ(start->GetCopyNumber(), WriteDownloadedW2(list[0], *forms, start->GetCopyNumber()));
    ASSERT_EQ(2, forms->GetCopyCount(w2Form));
    ICalcForm* second = forms->GetFormCopyAt(w2Form, 2);
    ASSERT_NE(nullptr, second);

    EXPECT_EQ("12-3456789", Text(start, "EIN"));
    EXPECT_EQ("123456789", Text(start, "ImportEIN"));
    EXPECT_EQ("400001234", Text(start, "ImportSSN"));
    EXPECT_EQ("Acme Corp ", Text(start, "EmpName")) << "an empty second line still leaves its blank";
    EXPECT_EQ(5200000, Amount(start, "ImpWages"));
    EXPECT_EQ(410000, Amount(start, "ImpWH"));
    EXPECT_EQ(1, Field(start, "Stat")->GetInt());
    EXPECT_EQ("D", Text(start, "Code1"));
    EXPECT_EQ("G", Text(start, "Code8"));
    // Other8 is the amount beside the eighth code, 800.00 in cents. The ninth, 900.00, starts
    // again at Other1 on the second copy.
    EXPECT_EQ(80000, Amount(start, "Other8"));
    // The four box 14 rows of a copy use the letters A to D. Row 4 fills D here, and row 5 goes to
    // A of the next copy.
    EXPECT_EQ("Row 4", Text(start, "Box14D"));
    EXPECT_EQ(400, Amount(start, "Box14AmtD"));
    EXPECT_EQ("IL", Text(start, "St", 0));
    EXPECT_EQ("IL-77", Text(start, "STID", 0));
    EXPECT_EQ(150025, Amount(start, "STWH", 0));
    EXPECT_TRUE(Field(start, "ImpWages")->HasFlag(0x24000000)) << "written as a user entry";
    EXPECT_TRUE(start->HasFlag(0x140000));

    // The employer is repeated on the spill copy, so its rows can still be told to belong to the
    // same W-2.
    EXPECT_EQ("12-3456789", Text(second, "EIN"));
    EXPECT_EQ("P", Text(second, "Code1"));
    EXPECT_EQ(90000, Amount(second, "Other1"));
    EXPECT_EQ("", Text(second, "Code2"));
    EXPECT_EQ("Row 5", Text(second, "Box14A"));
    EXPECT_EQ(0, Amount(second, "ImpWages")) << "the amounts go on the first copy only";
    EXPECT_EQ("", Text(second, "St", 0));
}

TEST_F(DownloadedW2Writer, NameAndAddressLinesAreJoinedAndCut)
{
    DownloadedW2 w2;
    w2.name1 = "Acme";
    w2.address1 = "1234 Very Long Industrial Parkway";
    w2.address2 = "Building 7, Suite 100";
    w2.ein = "12345678";
    ASSERT_NE(0, WriteDownloadedW2(w2, *forms, start->GetCopyNumber()));
    // The first line has 33 characters. With the joining blank that makes 34, so only the B of the
    // second line still fits into 35.
    EXPECT_EQ("1234 Very Long Industrial Parkway B", Text(start, "EmpAdd"));
    EXPECT_EQ("Acme", Text(start, "EmpName").substr(0, 4));
    EXPECT_EQ("", Text(start, "EIN")) << "eight digits are no EIN";
    EXPECT_EQ("12345678", Text(start, "ImportEIN"));
}

TEST_F(DownloadedW2Writer, ImportedFieldsFollowTheirKindAndMissingOnesAreSkipped)
{
    // The kind of the target field decides how the text is read: an amount loses its dollar sign
    // and comma and becomes 123456 cents, while a text field such as VerCode takes it unchanged.
    SetImportedField(*forms, *start, "Wages", "$1,234.56");
    // The number in brackets is the row, counted from 0 as in the helpers. Row 2 is checked as
    // well, to show that the value did not land one row too early.
    SetImportedField(*forms, *start, "STWages(3)", "10.50");
    SetImportedField(*forms, *start, "Pension", "");
    SetImportedField(*forms, *start, "SickPay", "1");
    SetImportedField(*forms, *start, "VerCode", "ABC");
    // An unknown name and a row the field does not have are both skipped. The calls must simply
    // return, and the fields set around them keep their values.
    SetImportedField(*forms, *start, "NoSuchField", "1");
    SetImportedField(*forms, *start, "St(99)", "IL");
    EXPECT_EQ(123456, Amount(start, "Wages"));
    EXPECT_EQ(1050, Amount(start, "STWages", 3));
    EXPECT_EQ(0, Amount(start, "STWages", 2));
    EXPECT_EQ(0, Field(start, "Pension")->GetInt());
    EXPECT_TRUE(Field(start, "Pension")->HasFlag(0x24000000)) << "an empty flag is still marked entered";
    EXPECT_EQ(1, Field(start, "SickPay")->GetInt());
    EXPECT_EQ("ABC", Text(start, "VerCode"));
}

// A new copy for the first part when the caller names none.
TEST_F(DownloadedW2Writer, CopyNumberZeroWritesIntoANewCopy)
{
    DownloadedW2 w2;
    w2.wages = "10.00";
    const std::uint16_t written = WriteDownloadedW2(w2, *forms, 0);
    ASSERT_NE(0, written);
    EXPECT_NE(start->GetCopyNumber(), written);
    EXPECT_EQ(2, forms->GetCopyCount(w2Form));
    // The copy from SetUp must stay untouched: 0 asks for a new copy and does not mean the first
    // one that is free.
    EXPECT_EQ(0, Amount(start, "ImpWages"));
    EXPECT_EQ(1000, Amount(forms->GetFormCopy(w2Form, written), "ImpWages"));
}

}  // namespace
