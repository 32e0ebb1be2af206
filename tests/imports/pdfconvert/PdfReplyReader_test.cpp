// The conversion reply's pages read into the forms of an import data set:
// each form reader against its fixture reply, and the rules that decide
// which pages are read and where their values land.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imports/pdfconvert/ImportDocumentReader.h"
#include "imports/pdfconvert/PdfReplyReader.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/importmodel/ImportForm.h"
#include "tests/support/FakeConversionServices.h"

namespace {

using ImportModel::IForm;
using ImportModel::ImportDocumentReader;
using ImportModel::PdfImportDataSet;
using ImportModel::PdfReplyReader;
using Page = TestSupport::FakeConversionServices::ReplyPage;
namespace FormType = ImportModel::FormType;
namespace RowKind = ImportModel::RowKind;
namespace Part = ImportModel::FieldId;

// Field ids of the import model's catalogue the tests look at.
enum Id : int {
    TaxpayerSSN = 1,
    SpouseSSN = 2,
    TaxpayerFName = 7,
    SpouseFName = 8,
    TaxpayerMName = 9,
    SpouseMName = 10,
    TaxpayerLName = 11,
    SpouseLName = 12,
    TaxpayerOccupation = 15,
    ClientStreet = 19,
    ClientApt = 20,
    ClientCity = 21,
    ClientState = 22,
    ClientZipCode = 23,
    ClientCountry = 24,
    ClientProvince = 25,
    ClientForeignZip = 26,
    FilingStatusSingle = 89,
    FilingStatusMFS = 91,
    FilingStatusHH = 92,
    MFSFName = 94,
    MFSMName = 95,
    MFSLName = 96,
    HOHFName = 97,
    HOHLName = 99,
    ClientPhone = 100,
    PriorYearAGI = 102,
    BankRoute = 103,
    BankAcct = 104,
    BankChecking = 105,
    BankSavings = 106,
    DesigneeName = 107,
    DesigneePhone = 108,
    DesigneePIN = 109,
    PrincipalBusiness = 147,
    BusinessName = 148,
    BusinessAddr = 149,
    BusinessCity = 150,
    BusinessState = 151,
    BusinessZip = 152,
    BusAccrualAcct = 155,
    BusOtherAcctDesc = 157,
    OtherExpenseA = 163,
    OtherExpenseB = 164,
    OtherExpenseC = 165,
    BusinessEIN = 175,
    CapLoss = 176,
    AgCode = 199,
    FarmOtherExpenseA = 202,
    PriorYearTax = 212,
};

std::string Fixture(const std::string& name)
{
    return std::string(TAX_TEST_SOURCE_DIR) + "/data/" + name;
}

// The property's value, or "(none)" when the form does not have it.
std::string Value(const IForm* form, int id)
{
    // A missing form comes back as text, so a comparison fails with a readable message instead of
    // following a null pointer. The results differ in meaning: "(none)" says the field was never
    // set, while "" says it was set and holds nothing, as with a number that was thrown out.
    if (!form)
        return "(no form)";
    const ImportModel::IFormProperty* property = form->FindProperty(id, 0);
    return property ? property->GetValue() : "(none)";
}

std::string RowValue(const IForm* form, int kind, int index, int part)
{
    if (!form)
        return "(no form)";
    // An index past the last row gives "(no row)", which the test of the dependents' limit relies
    // on.
    ImportModel::IFormComplexProperty* row = form->GetRow(kind, index);
    return row ? row->GetValue(part) : "(no row)";
}

Page Head(const std::string& company, const std::string& form, const std::string& pageNum)
{
    // These three values decide whether and how a page is read: the software, the form and the
    // page number. An empty page number is used for statements.
    return {{"companyName", company}, {"formName", form}, {"formPageNum", pageNum}};
}

Page With(Page page, const Page& more)
{
    // The page is taken by value, so the caller's copy stays as it was, and the added values
    // follow those already there.
    page.insert(page.end(), more.begin(), more.end());
    return page;
}

Page Form1040Page1(const Page& more = {})
{
    // The year is filled in because an empty one on page 1 counts as another year and makes the
    // whole read fail. Tests that are not about years start from this page.
    return With(Head("TurboTax", "1040", "1"), With({{"FormYear_Found", "2015"}}, more));
}

class PdfReplyReaderTest : public ::testing::Test {
protected:
    bool ReadFile(const std::string& name)
    {
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns bool. A file that fails to load is therefore reported, and the
        // reading still goes on. The document is gone when this returns, so tests look only at
        // what the reader wrote into dataSet.
        ImportDocumentReader document;
        EXPECT_TRUE(document.Load(Fixture(name))) << name;
        return reader.ReadPages(document.Pages());
    }

    bool ReadPages(const std::vector<Page>& pages)
    {
        // Pages built in a test pass through the document parser too, so they reach the reader the
        // same way as those of a fixture file.
        ImportDocumentReader document;
        EXPECT_TRUE(document.Parse(TestSupport::FakeConversionServices::ImportDocument(pages)));
        return reader.ReadPages(document.Pages());
    }

    IForm* Form1040() const { return dataSet.GetForm(FormType::Form1040, 0); }

    // Declared before reader, which holds its address: members are built in this order and
    // destroyed in reverse, so the data set outlives the reader.
    PdfImportDataSet dataSet;
    PdfReplyReader reader{&dataSet};
};

// --- each reader against its fixture --------------------------------------------

TEST_F(PdfReplyReaderTest, FullReplyOfAHeadOfHousehold)
{
    ASSERT_TRUE(ReadFile("full_reply.xml"));
    EXPECT_FALSE(reader.IsWrongYear());
    // The reader's software number is also stamped on the form it makes, which is why GetSourceId
    // below must give the same 4.
    EXPECT_EQ(reader.SourceSoftware(), 4);
    const IForm* form = Form1040();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetSourceId(), 4);

    // The name block's three lines: name, street with its apartment, city line.
    EXPECT_EQ(Value(form, TaxpayerSSN), "123-45-6780");
    EXPECT_EQ(Value(form, TaxpayerFName), "JOHN");
    EXPECT_EQ(Value(form, TaxpayerMName), "Q");
    EXPECT_EQ(Value(form, TaxpayerLName), "PUBLIC");
    EXPECT_EQ(Value(form, ClientStreet), "123 MAIN ST");
    EXPECT_EQ(Value(form, ClientApt), "4");
    EXPECT_EQ(Value(form, ClientCity), "SPRINGFIELD");
    EXPECT_EQ(Value(form, ClientState), "IL");
    EXPECT_EQ(Value(form, ClientZipCode), "62704");
    EXPECT_EQ(Value(form, TaxpayerOccupation), "TEACHER");
    EXPECT_EQ(Value(form, FilingStatusHH), "X");
    EXPECT_EQ(Value(form, FilingStatusSingle), "(none)") << "a lower-case x is no check mark";
    EXPECT_EQ(Value(form, ClientPhone), "-217555-0100");

    // The two dependents became rows, their single values gone.
    ASSERT_EQ(form->GetRowCount(RowKind::Dependent), 2);
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 0, Part::DependentFirstName), "AMY");
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 0, Part::DependentLastName), "PUBLIC");
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 0, Part::DependentRelationship), "DAUGHTER");
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 0, Part::DependentSsn1), "123-45-6781");
    // A dependent has no middle name field in these checks, so the initial stays with the first
    // name. The taxpayer's initial Q, above, goes into a field of its own.
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 1, Part::DependentFirstName), "BEN R");
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 1, Part::DependentRelationship), "SON");
    // Only the digits matter to the check of the number; its separators are stored as they come,
    // here blanks and in the row above hyphens.
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 1, Part::DependentSsn1), "123 45 6782");
    for (int id : {28, 29, 46, 47, 64, 65})
        EXPECT_EQ(Value(form, id), "(none)") << id;

    // Page 2: bank, designee, prior-year AGI.
    EXPECT_EQ(Value(form, PriorYearAGI), "48,250.");
    // Bank numbers are cleaned as amounts but stay text, so leading zeros survive here and in the
    // account below. The five zeros among these nine digits do no harm, while five ones in the
    // Form 1040A reply make the number a misread one.
    EXPECT_EQ(Value(form, BankRoute), "021000021");
    EXPECT_EQ(Value(form, BankAcct), "000123456789");
    EXPECT_EQ(Value(form, BankChecking), "X");
    // A box that is not ticked leaves no property at all, rather than an empty one.
    EXPECT_EQ(Value(form, BankSavings), "(none)");
    EXPECT_EQ(Value(form, DesigneeName), "PAT PREPARER");
    EXPECT_EQ(Value(form, DesigneePhone), "-217555-0199");
    EXPECT_EQ(Value(form, DesigneePIN), "12345");

    const IForm* business = dataSet.GetForm(FormType::ScheduleC, 0);
    EXPECT_EQ(Value(business, PrincipalBusiness), "TUTORING");
    EXPECT_EQ(Value(business, BusinessName), "A+ Tutoring");
    EXPECT_EQ(Value(business, BusinessAddr), "45 OAK AVE");
    EXPECT_EQ(Value(business, BusinessCity), "SPRINGFIELD");
    EXPECT_EQ(Value(business, BusinessState), "IL");
    EXPECT_EQ(Value(business, BusinessZip), "62704");
    EXPECT_EQ(Value(business, BusAccrualAcct), "X") << "the reply's cash box sets the crossed field";
    EXPECT_EQ(Value(business, BusinessEIN), "12-3456789");
    EXPECT_EQ(Value(business, OtherExpenseA), "SUPPLIES");
    // The field is there but empty, which is not the same as "(none)": the reader stored it and
    // kept no text.
    EXPECT_EQ(Value(business, OtherExpenseB), "");

    const IForm* care = dataSet.GetForm(FormType::Form2441, 0);
    ASSERT_NE(care, nullptr);
    // A business keeps its whole name in the first name field and leaves the last name empty; it
    // is not split at its blanks as a person's name would be.
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderFirstName), "LITTLE STARS DAYCARE");
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderLastName), "");
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderTin), "12-3456780");
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderStreet), "9 PINE RD");
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderCity), "SPRINGFIELD");
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderState), "IL");
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderZip), "62704");
}

TEST_F(PdfReplyReaderTest, Form1040AWithFullNamesSeparateSpouseAndMisreadNumbers)
{
    ASSERT_TRUE(ReadFile("reply_1040a.xml"));
    const IForm* form = dataSet.GetForm(FormType::Form1040A, 0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetSourceId(), 9);
    EXPECT_EQ(Value(form, TaxpayerSSN), "") << "eight digits are no SSN";
    EXPECT_EQ(Value(form, TaxpayerFName), "JOHN");
    EXPECT_EQ(Value(form, TaxpayerMName), "Q");
    EXPECT_EQ(Value(form, TaxpayerLName), "PUBLIC");
    EXPECT_EQ(Value(form, SpouseFName), "MARY");
    EXPECT_EQ(Value(form, SpouseMName), "");
    // Only a single letter is taken as a middle name. ANN is longer, so it goes to the last name
    // and the middle name stays empty, whereas the taxpayer's Q is split off.
    EXPECT_EQ(Value(form, SpouseLName), "ANN SMITH");
    EXPECT_EQ(Value(form, ClientStreet), "77 ELM ST");
    EXPECT_EQ(Value(form, ClientApt), "12B");
    EXPECT_EQ(Value(form, ClientCity), "SPRINGFIELD");
    EXPECT_EQ(Value(form, ClientState), "IL");
    EXPECT_EQ(Value(form, ClientZipCode), "62704-1234");
    // The separately filing spouse's name and number come apart.
    EXPECT_EQ(Value(form, SpouseSSN), "123-45-6789");
    EXPECT_EQ(Value(form, FilingStatusMFS), "X");
    EXPECT_EQ(Value(form, MFSFName), "JANE");
    EXPECT_EQ(Value(form, MFSMName), "");
    EXPECT_EQ(Value(form, MFSLName), "DOE");
    EXPECT_EQ(Value(form, HOHFName), "CHRIS");
    EXPECT_EQ(Value(form, HOHLName), "TAYLOR");
    // Five ones in nine digits is a misread number; the account's letter
    // went with the amount cleaning before the check.
    EXPECT_EQ(Value(form, BankRoute), "");
    EXPECT_EQ(Value(form, BankAcct), "12456");
    EXPECT_EQ(Value(form, BankChecking), "X");
    EXPECT_EQ(Value(form, BankSavings), "(none)");
}

TEST_F(PdfReplyReaderTest, Form1040EZReadsItsNamesFromTheEnd)
{
    ASSERT_TRUE(ReadFile("reply_1040ez.xml"));
    const IForm* form = dataSet.GetForm(FormType::Form1040EZ, 0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetSourceId(), 7);
    // The same text on page 1 of a Form 1040 does count as another year; the page rules below have
    // that case.
    EXPECT_FALSE(reader.IsWrongYear()) << "2016 FORM is not all digits on a Form 1040EZ";
    EXPECT_EQ(Value(form, TaxpayerFName), "JOHN");
    EXPECT_EQ(Value(form, TaxpayerMName), "");
    // An initial with its period is not taken as a middle name here, so "Q." stays in the last
    // name, while the spouse's bare A is split off. The separate first name field of a Form 1040
    // is more lenient: there "JOHN Q." gives the middle name Q.
    EXPECT_EQ(Value(form, TaxpayerLName), "Q. PUBLIC");
    EXPECT_EQ(Value(form, SpouseFName), "MARY");
    EXPECT_EQ(Value(form, SpouseMName), "A");
    EXPECT_EQ(Value(form, SpouseLName), "SMITH");
    EXPECT_EQ(Value(form, ClientStreet), "5 ELM RD");
    EXPECT_EQ(Value(form, ClientApt), "7");
    EXPECT_EQ(Value(form, ClientCity), "ANYTOWN");
    EXPECT_EQ(Value(form, ClientState), "OH");
    EXPECT_EQ(Value(form, ClientZipCode), "43004-1234");
    EXPECT_EQ(Value(form, PriorYearAGI), "31,000");
    EXPECT_EQ(Value(form, BankRoute), "021000021");
    EXPECT_EQ(Value(form, DesigneePhone), "-614555-0123");
}

TEST_F(PdfReplyReaderTest, SchedulesAndTheirContinuedPages)
{
    ASSERT_TRUE(ReadFile("reply_schedules.xml"));
    // Schedule C and Schedule C-EZ are counted together, so the two copies here are one of each,
    // numbered in the order they were read.
    EXPECT_EQ(dataSet.GetFormCount(FormType::ScheduleC), 2);
    const IForm* c = dataSet.GetForm(FormType::ScheduleC, 0);
    EXPECT_EQ(Value(c, BusinessName), "CONSULTING") << "an empty business name takes the principal business";
    EXPECT_EQ(Value(c, BusinessCity), "ANYTOWN");
    EXPECT_EQ(Value(c, BusinessState), "OH");
    EXPECT_EQ(Value(c, BusinessZip), "43004");
    EXPECT_EQ(Value(c, BusOtherAcctDesc), "");
    // Page 2 of the same Schedule C: only a line of four dashes or more is a rule line.
    EXPECT_EQ(Value(c, OtherExpenseA), "");
    EXPECT_EQ(Value(c, OtherExpenseB), "---");
    EXPECT_EQ(Value(c, OtherExpenseC), "-A");
    // A Schedule C-EZ after it is copy 2 of the shared numbering.
    const IForm* ez = dataSet.GetForm(FormType::ScheduleC, 1);
    EXPECT_EQ(Value(ez, PrincipalBusiness), "CRAFTS");
    EXPECT_EQ(Value(ez, BusinessName), "(none)") << "a Schedule C-EZ takes no name from its business";
    EXPECT_EQ(Value(ez, BusinessCity), "ANYTOWN");
    // A city line that yields no state or ZIP code still sets both fields, to empty text.
    EXPECT_EQ(Value(ez, BusinessState), "");
    EXPECT_EQ(Value(ez, BusinessZip), "");

    const IForm* d = dataSet.GetForm(FormType::ScheduleD, 0);
    // Amounts stay text: the thousands comma is kept, and a loss carries a leading minus sign.
    EXPECT_EQ(Value(d, CapLoss), "-3,000");
    EXPECT_EQ(Value(d, PriorYearTax), "1,200") << "the Form 2210 page is kept on the Schedule D form";

    const IForm* e = dataSet.GetForm(FormType::ScheduleE, 0);
    ASSERT_NE(e, nullptr);
    // An address arrives as one line, so the reader has to find where the street ends. The three
    // properties end theirs differently: after the street word ST, after ELM with no street word
    // and a city of two words behind it, and after the direction NW that follows AVE.
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 0, Part::PropertyStreet), "123 N MAIN ST");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 0, Part::PropertyCity), "SPRINGFIELD");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 0, Part::PropertyState), "IL");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 0, Part::PropertyZip), "62704");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 0, Part::PropertyOwnerSsn), "123-45-6780");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 1, Part::PropertyStreet), "5 ELM");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 1, Part::PropertyCity), "HILL VALLEY");
    // The statement's property follows the page's two (a 9-character line made none).
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 2, Part::PropertyStreet), "9 OAK AVE NW");
    EXPECT_EQ(RowValue(e, RowKind::RentalProperty, 2, Part::PropertyCity), "GRAND RAPIDS");

    // The farm without a six-digit activity code was dropped.
    ASSERT_EQ(dataSet.GetFormCount(FormType::ScheduleF), 1);
    const IForm* f = dataSet.GetForm(FormType::ScheduleF, 0);
    EXPECT_EQ(Value(f, AgCode), "111900");
    EXPECT_EQ(Value(f, FarmOtherExpenseA), "");
}

TEST_F(PdfReplyReaderTest, CareProvidersOfTheFormAndTheStatement)
{
    ASSERT_TRUE(ReadFile("reply_2441.xml"));
    const IForm* care = dataSet.GetForm(FormType::Form2441, 0);
    ASSERT_NE(care, nullptr);
    // The statement adds its rows to the form already read; a second Form 2441 would mean that it
    // had made one of its own.
    EXPECT_EQ(dataSet.GetFormCount(FormType::Form2441), 1);
    ASSERT_EQ(care->GetRowCount(RowKind::CareProvider), 4);
    struct Expected {
        const char* first;
        const char* last;
        const char* tin;
        const char* street;
        const char* city;
        const char* state;
        const char* zip;
    };
    // The shape of the number decides how a name is stored. 123-45-6789 is a person's, so JANE DOE
    // is split into first and last name. 12-3456789 is a business's, so ABC DAY CARE INC stays
    // whole in the first name with an empty last name. Nine digits without hyphens fit neither
    // shape, and then the provider's type has to decide.
    const Expected rows[] = {
        {"JANE", "DOE", "123-45-6789", "9 PINE RD", "SPRINGFIELD", "IL", "62704"},
        {"ABC DAY CARE INC", "", "12-3456789", "12 OAK AVE", "SPRINGFIELD", "IL", "62704"},
        // The statement: JANE DOE again is passed over, "S" makes 123456789 a
        // person, the same number without a type is neither, a four-digit ZIP code goes.
        {"MARY", "SMITH", "123456789", "3 BIRCH LN", "ANYTOWN", "OH", "43004"},
        {"KIDS CLUB", "", "98-7654321", "8 CEDAR CT", "ANYTOWN", "OH", ""},
    };
    for (int i = 0; i < 4; ++i) {
        const Expected& row = rows[i];
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderFirstName), row.first) << i;
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderLastName), row.last) << i;
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderTin), row.tin) << i;
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderStreet), row.street) << i;
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderCity), row.city) << i;
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderState), row.state) << i;
        EXPECT_EQ(RowValue(care, RowKind::CareProvider, i, Part::ProviderZip), row.zip) << i;
    }
}

TEST_F(PdfReplyReaderTest, StatementDependentsFollowThePagesOwn)
{
    ASSERT_TRUE(ReadFile("reply_dependents.xml"));
    // The pointer is used without a check, so this fixture must hold a Form 1040 page.
    const IForm* form = Form1040();
    // Two rows come from the page and three from the statement. The entries passed over leave no
    // gaps, so the last one kept, GIA, stands at index 4.
    ASSERT_EQ(form->GetRowCount(RowKind::Dependent), 5);
    struct Expected {
        const char* first;
        const char* last;
        const char* ssn;
        const char* relationship;
    };
    // A single letter between two names stays with the first name, as in BEN R and PUBLIC, but is
    // the last name when nothing follows it, as in GIA and Q. Longer words after the first name
    // all go to the last name, as in LEE JONES.
    const Expected rows[] = {
        {"AMY", "PUBLIC", "123-45-6781", "DAUGHTER"},
        {"BEN R", "PUBLIC", "123 45 6782", "SON"},
        // Two digits of the SSN had run into the last name.
        {"CARL", "SMITH", "123456789", "NEPHEW"},
        // AMY PUBLIC again, EVE without an SSN and FRED's short one take no place.
        {"DANA", "LEE JONES", "987-65-4321", "NIECE"},
        {"GIA", "Q", "111-22-3333", "FOSTER CHILD"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RowValue(form, RowKind::Dependent, i, Part::DependentFirstName), rows[i].first) << i;
        EXPECT_EQ(RowValue(form, RowKind::Dependent, i, Part::DependentLastName), rows[i].last) << i;
        EXPECT_EQ(RowValue(form, RowKind::Dependent, i, Part::DependentSsn1), rows[i].ssn) << i;
        EXPECT_EQ(RowValue(form, RowKind::Dependent, i, Part::DependentRelationship), rows[i].relationship) << i;
    }
}

// --- which pages are read -----------------------------------------------------

struct PagesCase {
    // It becomes part of the test's own name through the lambda at the end of the list, so it must
    // be unique and use only letters, digits and underscores.
    const char* name;
    std::vector<Page> pages;
    // What ReadPages returns: true only if a return form was read and its year fits. It says
    // nothing about whether the data set is empty.
    bool read;
    bool wrongYear;
    // The taxpayer's first name in the end ("(none)" without it).
    const char* firstName;
};

class ReplyPageRules : public ::testing::TestWithParam<PagesCase> {};

TEST_P(ReplyPageRules, ReadPages)
{
    // Each case is a test of its own with a fresh data set and reader, so no page of one case can
    // count as already read in another.
    PdfImportDataSet dataSet;
    PdfReplyReader reader(&dataSet);
    ImportDocumentReader document;
    ASSERT_TRUE(document.Parse(TestSupport::FakeConversionServices::ImportDocument(GetParam().pages)));
    // The result, the year flag and the stored values are checked apart because they can disagree.
    // With the year 2016 the read fails and the flag is set, yet ANN is in the data set, so a
    // caller has to go by the result and not by what it finds stored.
    EXPECT_EQ(reader.ReadPages(document.Pages()), GetParam().read);
    EXPECT_EQ(reader.IsWrongYear(), GetParam().wrongYear);
    IForm* form = dataSet.GetForm(FormType::Form1040, 0);
    // A missing form and a form without the name both give "(none)" here, so a case need not say
    // which of the two it expects.
    EXPECT_EQ(form ? Value(form, TaxpayerFName) : "(none)", GetParam().firstName);
}

Page NamedPage1(const std::string& firstName, const std::string& year = "2015")
{
    // The first name tells which of several first pages was read.
    return With(Head("TurboTax", "1040", "1"), {{"FormYear_Found", year}, {"FName_1", firstName}});
}

Page DesigneePage2(const std::string& name)
{
    // This page carries no year, and read alone it still passes, so a second page is not held to
    // be from another year for lacking one.
    return With(Head("TurboTax", "1040", "2"), {{"ThirdParty_Name", name}});
}

// Names are matched with their case, so "turbotax" is unknown software and its page is skipped
// without an error. A schedule can be read and still give false, since the result asks for a
// return form. Words around the year do no harm when it is 2015, as in "Tax Year 2015", but "2016
// FORM", "2014" and an empty year all fail on a Form 1040.
INSTANTIATE_TEST_SUITE_P(
    Pages, ReplyPageRules,
    ::testing::Values(
        PagesCase{"FirstPageOneWins", {NamedPage1("ANN"), NamedPage1("BOB")}, true, false, "ANN"},
        PagesCase{"PageTwoFirstInTheReplyIsRead", {DesigneePage2("PAT"), NamedPage1("ANN")}, true, false, "ANN"},
        PagesCase{"PageTwoAlone", {DesigneePage2("PAT")}, true, false, "(none)"},
        PagesCase{"UnknownFormAndSoftwarePassedOver",
                  {With(Head("TurboTax", "W2", "1"), {{"FName_1", "X"}}),
                   With(Head("turbotax", "1040", "1"), {{"FName_1", "Y"}})},
                  false,
                  false,
                  "(none)"},
        PagesCase{"SchedulesAloneAreNoReturn",
                  {With(Head("Drake", "SchD", "1"), {{"Line21", "5"}})},
                  false,
                  false,
                  "(none)"},
        PagesCase{"YearWithFifteenPasses", {NamedPage1("ANN", "Tax Year 2015")}, true, false, "ANN"},
        PagesCase{"Year2016IsAnotherYear", {NamedPage1("ANN", "2016")}, false, true, "ANN"},
        PagesCase{"EmptyYearIsAnotherYear", {NamedPage1("ANN", "")}, false, true, "ANN"},
        PagesCase{"YearWordsOnA1040AreAnotherYear", {NamedPage1("ANN", "2016 FORM")}, false, true, "ANN"},
        PagesCase{"AnotherYearStopsTheReply",
                  {NamedPage1("ANN", "2014"), With(Head("TurboTax", "1040EZ", "1"), {{"FName_1", "EZ"}})},
                  false,
                  true,
                  "ANN"}),
    [](const ::testing::TestParamInfo<PagesCase>& row) { return std::string(row.param.name); });

TEST_F(PdfReplyReaderTest, PageTwoThatDoesNotFollowPageOneIsPassedOver)
{
    // Page 2 is read when it comes right after its page 1 or when no page 1 came before it. The
    // Schedule D in between breaks that link, so the designee LATE is left out while the read as a
    // whole still succeeds.
    ASSERT_TRUE(ReadPages({NamedPage1("ANN"), With(Head("TurboTax", "SchD", "1"), {{"Line21", "1"}}),
                           DesigneePage2("LATE")}));
    EXPECT_EQ(Value(Form1040(), DesigneeName), "(none)");
    // The same two pages side by side show that the Schedule D made the difference. They need a
    // data set and reader of their own, since the first ones already hold a Form 1040.
    PdfImportDataSet other;
    PdfReplyReader next(&other);
    ImportDocumentReader document;
    ASSERT_TRUE(document.Parse(
        TestSupport::FakeConversionServices::ImportDocument({NamedPage1("ANN"), DesigneePage2("ON TIME")})));
    ASSERT_TRUE(next.ReadPages(document.Pages()));
    EXPECT_EQ(Value(other.GetForm(FormType::Form1040, 0), DesigneeName), "ON TIME");
}

TEST_F(PdfReplyReaderTest, PageWithoutANumberIsReadAsTheSecondPage)
{
    Page page = Head("TurboTax", "1040", "");
    page.push_back({"ThirdParty_PhoneNumber", "(555) 123-4567"});
    // On page 1 these three lines would be a complete name block and set the first name to NOT.
    // That the name stays unset shows that the page was not read as the first.
    page.push_back({"MainBlock_1", "NOT READ"});
    page.push_back({"MainBlock_2", "1 MAIN ST"});
    page.push_back({"MainBlock_3", "ANYTOWN OH 43004"});
    ASSERT_TRUE(ReadPages({page}));
    // The opening parenthesis turns into a minus sign, and the closing one and the blank are
    // dropped, so "(555) 123-4567" ends as "-555123-4567". The hyphen between the last two groups
    // stays.
    EXPECT_EQ(Value(Form1040(), DesigneePhone), "-555123-4567");
    EXPECT_EQ(Value(Form1040(), TaxpayerFName), "(none)");
}

TEST_F(PdfReplyReaderTest, CheckMarksAndLineBreaksInValues)
{
    ASSERT_TRUE(ReadPages({Form1040Page1({{"Check_FilingStatus_Single", " 1 "},
                                          {"Check_FilingStatus_HoH", ""},
                                          {"Check_FilingStatus_Widower", "x"},
                                          {"FName_1", "\tJO\tHN\t"}}),
                           With(Head("TurboTax", "1040", "2"),
                                {{"Check_76c_Checking", "1"}, {"Check_76c_Savings", "5"}})}));
    const IForm* form = Form1040();
    // Blanks around the 1 do not matter.
    EXPECT_EQ(Value(form, FilingStatusSingle), "X");
    // The entry is there with an empty value, and that counts as a check mark. A lower-case x, as
    // in the next check, does not.
    EXPECT_EQ(Value(form, FilingStatusHH), "X");
    // 93 is the widower box, which the Id list above does not name.
    EXPECT_EQ(Value(form, 93), "(none)");
    EXPECT_EQ(Value(form, TaxpayerFName), "JOHN");
    EXPECT_EQ(Value(form, BankChecking), "X");
    EXPECT_EQ(Value(form, BankSavings), "(none)") << "a bank box holding a digit other than 1 is left alone";
}

TEST(PdfReplyReader, CleanPageValuesDropsLineBreaksAndTabsAnywhere)
{
    // The values are cleaned in place. Nothing is put where a line break or tab was, so the halves
    // of a broken word close up: "DO\r\nE" becomes "DOE". An ordinary blank inside a value stays.
    ImportModel::ImportPage page = {{"a", "\r\nJO\tHN\t"}, {"b", "DO\r\nE"}, {"c", "X Y"}};
    PdfReplyReader::CleanPageValues(page);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(page, (ImportModel::ImportPage{{"a", "JOHN"}, {"b", "DOE"}, {"c", "X Y"}}));
}

TEST_F(PdfReplyReaderTest, NameBlocksOfThreeToSixLines)
{
    struct Case {
        const char* name;
        Page block;
        const char* first;
        const char* spouse;
        const char* street;
        const char* city;
        const char* country;
        const char* province;
        const char* postal;
    };
    const Case cases[] = {
        {"LinesTwoToFour",
         {{"MainBlock_2", "ANN LEE"}, {"MainBlock_3", "1 MAIN ST"}, {"MainBlock_4", "ANYTOWN"}},
         "ANN", "(none)", "1 MAIN ST", "ANYTOWN", "(none)", "(none)", "(none)"},
        {"TwoLinesSetNothing",
         {{"MainBlock_1", "ANN LEE"}, {"MainBlock_2", "1 MAIN ST"}},
         "(none)", "(none)", "(none)", "(none)", "(none)", "(none)", "(none)"},
        {"FiveLinesForeign",
         {{"MainBlock_1", "ANN LEE"},
          {"MainBlock_2", "BO LEE"},
          {"MainBlock_3", "1 KING ST"},
          {"MainBlock_4", "TORONTO"},
          {"MainBlock_5", "ONTARIO CA M5V2T6"}},
         "ANN", "BO", "1 KING ST", "(none)", "Canada", "ONTARIO", "M5V2T6"},
        {"SixLinesTakeTheLastAsForeign",
         {{"MainBlock_1", "ANN LEE"},
          {"MainBlock_2", "BO LEE"},
          {"MainBlock_3", "1 KING ST"},
          {"MainBlock_4", "TORONTO"},
          {"MainBlock_5", "IGNORED LINE"},
          {"MainBlock_6", "BC CA V6B"}},
         "ANN", "BO", "1 KING ST", "(none)", "Canada", "BC", "V6B"},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty data set; otherwise a field set by an earlier block could
        // show up where "(none)" is expected.
        PdfImportDataSet set;
        PdfReplyReader one(&set);
        ImportDocumentReader document;
        ASSERT_TRUE(document.Parse(TestSupport::FakeConversionServices::ImportDocument({Form1040Page1(c.block)})));
        one.ReadPages(document.Pages());
        const IForm* form = set.GetForm(FormType::Form1040, 0);
        EXPECT_EQ(Value(form, TaxpayerFName), c.first) << c.name;
        EXPECT_EQ(Value(form, SpouseFName), c.spouse) << c.name;
        EXPECT_EQ(Value(form, ClientStreet), c.street) << c.name;
        EXPECT_EQ(Value(form, ClientCity), c.city) << c.name;
        EXPECT_EQ(Value(form, ClientCountry), c.country) << c.name;
        EXPECT_EQ(Value(form, ClientProvince), c.province) << c.name;
        EXPECT_EQ(Value(form, ClientForeignZip), c.postal) << c.name;
    }
}

TEST_F(PdfReplyReaderTest, ForeignInformationOnOneLineAndMiddleInitials)
{
    // The country code may stand last, as AS does here, or between province and postal code, as CA
    // does in the blocks above. With AS taken as Australia, 2000 is the postal code and the rest
    // is the province, its double blank closed up to one.
    ASSERT_TRUE(ReadPages({Form1040Page1({{"AllForeignInformation", "NEW  SOUTH WALES 2000 AS"},
                                          {"City", "SYDNEY"},
                                          {"FName_1", "JOHN Q."},
                                          {"FName_2", "MARY ANN"}})}));
    const IForm* form = Form1040();
    EXPECT_EQ(Value(form, ClientCountry), "Australia");
    EXPECT_EQ(Value(form, ClientProvince), "NEW SOUTH WALES");
    EXPECT_EQ(Value(form, ClientForeignZip), "2000");
    EXPECT_EQ(Value(form, ClientCity), "SYDNEY") << "a foreign city line is not split";
    EXPECT_EQ(Value(form, TaxpayerFName), "JOHN");
    EXPECT_EQ(Value(form, TaxpayerMName), "Q");
    // ANN is more than an initial, so it stays in the first name, while "Q." above moves to the
    // middle name without its period.
    EXPECT_EQ(Value(form, SpouseFName), "MARY ANN");
}

// --- copies, statements and the data set's limits ----------------------------------

TEST_F(PdfReplyReaderTest, StatementsBeforeTheirFormsAndSchedulesPastTheLimit)
{
    // The order of the pages is the point of this test: a statement is applied to what has been
    // read before it, not to a form that comes later.
    std::vector<Page> pages = {
        Form1040Page1(),
        // No Schedule E yet: the statement has nowhere to go.
        With(Head("ATX", "AdditionalSchE", ""), {{"Line1A_A", "1 LOST ST ANYTOWN OH 43004"}}),
        // No Form 2441 yet: the statement makes one.
        With(Head("ATX", "AdditionalCareProviders", ""),
             {{"ProviderName1_Line1", "ANN LEE"},
              {"ProviderNameAddress1_Line1", "2 ELM ST"},
              {"ProviderNameCity1_Line1", "ANYTOWN OH 43004"},
              {"SSN_EIN_1", "123-45-6789"}}),
    };
    // One Schedule E more than the data set holds; each names its own street.
    for (int i = 1; i <= PdfImportDataSet::kScheduleEPlaces + 1; ++i)
        pages.push_back(With(Head("ATX", "SchE", "1"),
                             {{"Line1A_A", std::to_string(i) + " OAK AVE ANYTOWN OH 43004"}}));
    // This statement belongs to the schedule just refused. If the reader fell back to the last one
    // it had stored, that schedule would get a second property, which the row count at the end
    // would show.
    pages.push_back(With(Head("ATX", "AdditionalSchE", ""), {{"Line1A_A", "99 LATE ST ANYTOWN OH 43004"}}));
    ASSERT_TRUE(ReadPages(pages));

    const IForm* care = dataSet.GetForm(FormType::Form2441, 0);
    EXPECT_EQ(RowValue(care, RowKind::CareProvider, 0, Part::ProviderFirstName), "ANN");
    ASSERT_EQ(dataSet.GetFormCount(FormType::ScheduleE), PdfImportDataSet::kScheduleEPlaces);
    // Streets are numbered from 1 and copies from 0, so the last place must hold the street
    // numbered kScheduleEPlaces. Had the early statement made a schedule of its own, every street
    // would have moved up by one place and this one would carry a lower number.
    const IForm* last = dataSet.GetForm(FormType::ScheduleE, PdfImportDataSet::kScheduleEPlaces - 1);
    ASSERT_NE(last, nullptr);
    // The refused schedule and the statement after it wrote into no other form.
    EXPECT_EQ(RowValue(last, RowKind::RentalProperty, 0, Part::PropertyStreet),
              std::to_string(PdfImportDataSet::kScheduleEPlaces) + " OAK AVE");
    EXPECT_EQ(last->GetRowCount(RowKind::RentalProperty), 1);
}

TEST_F(PdfReplyReaderTest, AFarmAfterADroppedOneKeepsItsSecondPage)
{
    // The dropped farm's place is given to the next one, whose second page
    // must still find it.
    ASSERT_TRUE(ReadPages({Form1040Page1(), With(Head("ATX", "SchF", "1"), {{"LineB", "1119"}}),
                           With(Head("ATX", "SchF", "1"), {{"LineB", "111900"}, {"LineA", "CORN"}}),
                           With(Head("ATX", "SchF", "2"), {{"Line32a_Name", "SEED"}})}));
    // "1119" has four digits, so the first farm goes; "111900" has six and becomes copy 0. SEED
    // must then be found on that same copy.
    ASSERT_EQ(dataSet.GetFormCount(FormType::ScheduleF), 1);
    const IForm* farm = dataSet.GetForm(FormType::ScheduleF, 0);
    EXPECT_EQ(Value(farm, AgCode), "111900");
    EXPECT_EQ(Value(farm, FarmOtherExpenseA), "SEED");
}

TEST_F(PdfReplyReaderTest, DependentsPastTheFormsPlacesAreNotStored)
{
    Page first = Form1040Page1();
    for (int n = 1; n <= 6; ++n) {
        first.push_back({"Dependent_Name_" + std::to_string(n), "KID" + std::to_string(n) + " A"});
        // Adding 10 keeps the ending at two digits, so each number has its full nine, from
        // 100-00-0011 to 100-00-0016. All differ from each other and from the statement's, so no
        // entry is passed over as a repeat or for a short number.
        first.push_back({"Dependent_SSN_" + std::to_string(n), "100-00-00" + std::to_string(10 + n)});
        first.push_back({"Dependent_Relationship_" + std::to_string(n), "SON"});
    }
    Page statement = Head("TurboTax", "AdditionalDependents", "");
    for (int n = 1; n <= 30; ++n) {
        statement.push_back({"DepName_" + std::to_string(n), "MORE" + std::to_string(n) + " B"});
        statement.push_back({"DepSSN_" + std::to_string(n), "200-00-00" + std::to_string(10 + n)});
        statement.push_back({"DepRelationship_" + std::to_string(n), "DAUGHTER"});
    }
    ASSERT_TRUE(ReadPages({first, statement}));
    const IForm* form = Form1040();
    // The page's six dependents take indexes 0 to 5 and the statement's follow, so number n of the
    // statement lands at index 5 + n. With 31 places the last index is 30, which is MORE25, and
    // MORE26 to MORE30 find no room.
    EXPECT_EQ(form->GetRowCount(RowKind::Dependent), 31);
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 30, Part::DependentFirstName), "MORE25");
    EXPECT_EQ(RowValue(form, RowKind::Dependent, 31, Part::DependentFirstName), "(no row)");
}

TEST(PdfReplyReader, AmountFieldsAreTheDesignsList)
{
    // Trying every id from 0 to 340 catches an id added to the list as well as one that is
    // missing. Both vectors are in rising order, which matters because they are compared element
    // by element.
    std::vector<int> amounts;
    for (int id = 0; id <= 340; ++id)
        if (PdfReplyReader::IsAmountField(id))
            amounts.push_back(id);
    // The list is wider than sums of money: 23 and 152 are ZIP codes, 103 and 104 the bank numbers
    // and 175 the business's EIN, so these values go through the amount cleaning too.
    std::vector<int> expected = {23, 100, 101, 102, 103, 104, 105, 106, 109, 112, 133, 134, 152, 162, 175, 176,
                                 177, 178, 191, 192, 193, 197, 208, 211, 212, 213};
    // These 15 ids are consecutive and lie above 213, so adding them at the end keeps the order
    // and brings the list to 41.
    for (int id = 275; id <= 289; ++id)
        expected.push_back(id);
    EXPECT_EQ(amounts, expected);
}

}  // namespace
