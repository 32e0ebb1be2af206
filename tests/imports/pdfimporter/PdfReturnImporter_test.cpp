// The return importer on the built stand-in 1040 modules: what Prepare
// stages for the review page and what Commit writes into the return.

#include "imports/pdfimporter/PdfReturnImporter.h"

#include <gtest/gtest.h>

#include "imports/pdfmodel/ImportForms.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/imports/ofxrecords/FederalReturn.h"

namespace {

using namespace ImportModel;
using PdfImport::PdfReturnImporter;

// Gives each test a return to write into and an import data set to read from, with helpers that
// look at the staged entries and at the written fields.
class PdfReturnImport : public ImportTests::FederalReturnTest {
protected:
    // Both forms carry flags that the tests read through Int, which gives -1 when a form has no
    // copy, so a missing copy is added here.
    void SetUp() override
    {
        FederalReturnTest::SetUp();
        for (const char* form : {"USFInterviewA", "USWSpouse"}) {
            if (Copies(form) == 0)
                forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
        }
    }

    // The 1040 form of a converted PDF (data set origin 1).
    IForm& Form1040()
    {
        // The form is made on the first call and found again afterwards, so values and dependents
        // set by separate calls gather on one form.
        if (set.GetForm(FormType::Form1040, 0) == nullptr)
            set.AddForm(CreateImportForm(FormType::Form1040, 0, 3), FormType::Form1040);
        return *set.GetForm(FormType::Form1040, 0);
    }

    // The index counts from zero, while staged keys count from one: index 0 ends up as
    // DependentFName_1. The whole number goes into the first of the three SSN parts.
    void AddDependent(int index, const char* first, const char* ssn)
    {
        auto row = CreateComplexProperty(RowKind::Dependent);
        row->SetValue(FieldId::DependentFirstName, first);
        row->SetValue(FieldId::DependentSsn1, ssn);
        ASSERT_TRUE(Form1040().SetRow(std::move(row), RowKind::Dependent, index));
    }

    std::string Entry(const PdfReturnImporter& importer, const std::string& key)
    {
        const auto& entries = importer.GetEntries();
        const auto found = entries.find(key);
        return found != entries.end() ? found->second : "<none>";
    }

    std::string Text(const char* name, int copy = 1)
    {
        ICalcField* field = forms->FindFieldByName(name, static_cast<std::uint16_t>(copy));
        if (field == nullptr)
            return "<none>";
        char text[128] = {};
        field->GetText(text, sizeof text);
        return text;
    }

    // A missing copy or field gives -1, so an expected 0 also proves that the field exists.
    int Int(const char* form, const char* field)
    {
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopy(formId, 1);
        ICalcField* value = copy != nullptr ? copy->GetField(forms->GetFieldId(formId, field, 0)) : nullptr;
        return value != nullptr ? value->GetInt() : -1;
    }

    // The importers get a pointer to this set. As a fixture member it outlives them, since they
    // are locals of the test bodies.
    PdfImportDataSet set;
};

TEST_F(PdfReturnImport, PrepareStagesTheValuesForReview)
{
    IForm& form = Form1040();
    form.SetPropertyText(7, "Pat", 0);
    form.SetPropertyText(1, "123456789", 0);
    form.SetPropertyText(100, "555 123 4567", 0);
    // Fields 89 and 92 are two filing-status boxes, both ticked. They are staged as one choice
    // number under FilingStatus_1, not under the name of a box.
    form.SetPropertyText(89, "1", 0);
    form.SetPropertyText(92, "1", 0);
    AddDependent(0, "Ann", "111223333");
    AddDependent(1, "Bo", "");
    set.SetFormVariant(1);

    PdfReturnImporter importer(&host, &set);
    importer.Prepare(PdfReturnImporter::kSuccess);

    struct Case {
        const char* key;
        const char* value;
    };
    // Keys end in a copy number. TYPE_ and MIN_ entries describe a field, and OPTION_ entries are
    // numbered from zero with value and label parted by a bar. The second dependent's empty number
    // leaves no DependentSSN_2 entry.
    const Case cases[] = {
        {"vg_type", "VGPDFSUCCESS"},
        {"ImportError", "0"},
        {"FormType", "1040A"},
        {"IsPdfImport", "1"},
        {"IsBatchImport", "0"},
        {"TaxpayerFName_1", "Pat"},
        {"TaxpayerSSN_1", "123-45-6789"},
        {"ClientPhone_1", "(555)123-4567"},
        {"FilingStatus_1", "4"},  // Single and Head of household: the last box wins
        {"FilingStatusHH_1", "<none>"},
        {"DependentFName_1", "Ann"},
        {"DependentFName_2", "Bo"},
        {"DependentSSN_1", "111-22-3333"},
        {"DependentSSN_2", "<none>"},
        {"DepSSNPart1_1", "<none>"},
        {"TYPE_FilingStatusHH_1", "6"},
        {"TYPE_TaxpayerFName_1", "7"},
        {"TYPE_DepDOB_1", "<none>"},  // not a catalogue or row name: only staged
        {"MIN_BeginInv_1", "0"},
        {"MIN_DepYr_1", "<none>"},
        {"OPTION_PropertyType_00003", "4|Commercial"},
        {"OPTION_ProviderState_00000", "AL|AL"},
        {"TYPE_PropertyType_1", "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Entry(importer, c.key)) << c.key;

    EXPECT_EQ(1, Int("USFInterviewA", "PYPDFImportComp"));
    EXPECT_EQ(1, Int("USFInterviewA", "Step1Comp"));
    EXPECT_EQ(0, Int("USWSpouse", "ImportPDFLYGeneralError"));
    for (const char* read : {"USSchEP1", "USSchF", "USW2441Prov", "USWCapLCO", "USF2210"})
        EXPECT_EQ(0, Copies(read)) << read << ": a copy added to read a field is deleted again";
}

// A wrong year stages the error number and the field descriptions but no values, and leaves both
// flags at 0. Result 2 still stages the values and raises the general error flag.
TEST_F(PdfReturnImport, AWrongYearStagesNoValues)
{
    Form1040().SetPropertyText(7, "Pat", 0);
    PdfReturnImporter importer(&host, &set);
    importer.Prepare(PdfReturnImporter::kWrongYear);
    EXPECT_EQ("6", Entry(importer, "ImportError"));
    EXPECT_EQ("<none>", Entry(importer, "TaxpayerFName_1"));
    EXPECT_EQ("7", Entry(importer, "TYPE_TaxpayerFName_1"));
    EXPECT_EQ(0, Int("USFInterviewA", "PYPDFImportComp"));
    EXPECT_EQ(0, Int("USWSpouse", "ImportPDFLYGeneralError"));

    // Works on the same return as the first importer, which left both flags at 0, so the 1
    // expected below comes from this run.
    PdfReturnImporter failed(&host, &set);
    failed.Prepare(2);
    EXPECT_EQ("Pat", Entry(failed, "TaxpayerFName_1"));
    EXPECT_EQ(1, Int("USWSpouse", "ImportPDFLYGeneralError"));
    EXPECT_EQ(0, Int("USFInterviewA", "PYPDFImportComp"));
}

TEST_F(PdfReturnImport, ValuesOutsideTheirFieldAreStagedEmpty)
{
    auto scheduleC = CreateImportForm(FormType::ScheduleC, 0, 3);
    scheduleC->SetPropertyText(162, "-5", 0);        // BeginInv may not be negative
    scheduleC->SetPropertyText(148, "A+ Tutoring", 0);
    scheduleC->SetPropertyText(155, "1", 0);         // the reply's cash box
    set.AddForm(std::move(scheduleC), FormType::ScheduleC);
    // Form index 1 is staged as copy 2, so BeginInv_1 and BeginInv_2 come from different forms.
    auto second = CreateImportForm(FormType::ScheduleC, 1, 3);
    second->SetPropertyText(162, "1,200", 0);
    set.AddForm(std::move(second), FormType::ScheduleC);

    PdfReturnImporter importer(&host, &set);
    importer.Prepare(PdfReturnImporter::kSuccess);
    EXPECT_EQ("", Entry(importer, "BeginInv_1"));
    EXPECT_EQ("1,200", Entry(importer, "BeginInv_2"));
    EXPECT_EQ("A+ Tutoring", Entry(importer, "BusinessName_1"));
    EXPECT_EQ("1", Entry(importer, "BusAcctMethod_1")) << "a cash box gives the first choice";
    EXPECT_EQ("<none>", Entry(importer, "BusAcctMethod_2")) << "no box on the second form";
    EXPECT_EQ(0, Copies("USSCHC"));
}

TEST_F(PdfReturnImport, CommitOfAPdfImportReplacesTheReturn)
{
    FormLocator(&host, "USWTPINFO", 1, true).SetText("TaxpayerLName", 0, "Typed");
    // Three copies are one more than the two dependents posted below, so the count of 2 expected
    // later shows that old copies do not survive.
    for (int n = 0; n < 3; ++n)
        forms->AddFormCopy(forms->GetFormId("USWDEPENDENTS"), CalcModule::AddCopyMode::New, nullptr);

    // Commit works from the posted map alone, so the data set may be null.
    PdfReturnImporter importer(&host, nullptr);
    // Staged descriptions such as TYPE_ and OPTION_ come back among the values. In the encoded
    // key, %2C is a comma: the name decodes to "DependentRelationship,1", and the value lands in
    // DependentRelationship of copy 1.
    importer.Commit({
        {"IsPdfImport", "1"},
        {"TaxpayerFName_1", "Pat"},
        {"FilingStatus_1", "4"},
        {"DependentFName_1", "Ann"},
        {"DependentFName_2", "Bo"},
        {"BankRoute_1", "021000021"},
        {"BankAcctType_1", "2"},
        {"BusinessName_1", "A+ Tutoring"},
        {"BusAcctMethod_1", "1"},
        {"PDFPriorYearAGI_1", "45000"},
        {"PDFPriorYearTax_1", ""},
        {"TYPE_TaxpayerFName_1", "7"},
        {"OPTION_PropertyType_00000", "1|Single Family Residence"},
        {"DependentRelationship%2C1_1", "SON"},
        {"ProviderTPID_1", "EXEMPT"},
        {"ProviderFName_1", "Little Steps"},
        {"ProviderLName_1", ""},
    });

    EXPECT_EQ("", Text("TaxpayerLName")) << "the return was cleared first";
    EXPECT_EQ("Pat", Text("TaxpayerFName"));
    EXPECT_EQ(2, Copies("USWDEPENDENTS"));
    EXPECT_EQ("Ann", Text("DependentFName", 1));
    EXPECT_EQ("Bo", Text("DependentFName", 2));
    EXPECT_EQ("SON", Text("DependentRelationship", 1)) << "a key's encoded name is decoded";
    // Choice 4 ticks the fourth filing-status box, and choice 2 of the account type further down
    // ticks savings.
    EXPECT_EQ("X", Text("FilingStatusHH"));
    EXPECT_EQ("", Text("FilingStatusSingle"));
    EXPECT_EQ("021000021", Text("BankRoute"));
    EXPECT_EQ("X", Text("BankSavings"));
    EXPECT_EQ("", Text("BankChecking"));
    EXPECT_EQ("A+ Tutoring", Text("BusinessName")) << "a value is written as posted";
    EXPECT_EQ("X", Text("BusCashAcct"));
    EXPECT_EQ("45000", Text("PYAGI")) << "the prior-year AGI without the tax";
    EXPECT_EQ("", Text("PDFPriorYearTax"));
    // The provider's last name was posted empty, so the first name is written as the business name
    // and ProviderFName stays empty.
    EXPECT_EQ("Little Steps", Text("CPBusinessName"));
    EXPECT_EQ("EXEMPT", Text("ProviderEIN"));
    EXPECT_EQ("X", Text("ProviderTaxExempt"));
    EXPECT_EQ("", Text("ProviderFName"));
    EXPECT_EQ(1, forms->GetNamedInt("PriorYearPDFImport"));
    EXPECT_EQ(1, Int("USWSpouse", "PYPDFImport"));
    EXPECT_EQ(0, Int("USWSpouse", "QuickStart"));
}

// With IsPdfImport at "0" the posted values are laid over the existing return, and QuickStart is
// set in place of PYPDFImport.
TEST_F(PdfReturnImport, CommitOfTheReturnsOwnDataKeepsTheReturn)
{
    FormLocator(&host, "USWTPINFO", 1, true).SetText("TaxpayerLName", 0, "Typed");
    PdfReturnImporter importer(&host, nullptr);
    importer.Commit({{"IsPdfImport", "0"}, {"TaxpayerFName_1", "Pat"}});
    EXPECT_EQ("Typed", Text("TaxpayerLName"));
    EXPECT_EQ("Pat", Text("TaxpayerFName"));
    EXPECT_EQ(1, Int("USWSpouse", "QuickStart"));
    EXPECT_EQ(0, Int("USWSpouse", "PYPDFImport"));
}

TEST_F(PdfReturnImport, AChoiceOutsideItsBoxesClearsThemAll)
{
    // The choices run from 1 to 5, one for each box. "0" and "6" lie just outside, "x" is no
    // number, and "65536" would become 0 if cut to 16 bits.
    for (const char* posted : {"0", "6", "x", "65536"}) {
        SCOPED_TRACE(posted);
        // The box is ticked anew in each round because the Commit before it cleared it. The checks
        // read the same mark under the name FilingStatusMFJ.
        FormLocator(&host, "USWTPINFO", 1, true).SetCheck("FSMFJ", 0, true);
        PdfReturnImporter importer(&host, nullptr);
        importer.Commit({{"FilingStatus_1", posted}});
        for (const char* box :
             {"FilingStatusSingle", "FilingStatusMFJ", "FilingStatusMFS", "FilingStatusHH", "FilingStatusQW"})
            EXPECT_EQ("", Text(box)) << box;
    }
    PdfReturnImporter empty(&host, nullptr);
    FormLocator(&host, "USWTPINFO", 1, true).SetCheck("FSMFJ", 0, true);
    empty.Commit({{"FilingStatus_1", ""}});
    EXPECT_EQ("X", Text("FilingStatusMFJ")) << "an empty choice leaves the boxes";
}

// Both marks are needed, "%PDF" at the start and "%%EOF" later on; a line break after the end mark
// is accepted.
TEST(PdfReturnImporterData, PdfDataIsTestedByItsMarks)
{
    EXPECT_TRUE(PdfReturnImporter::IsPdfData("%PDF-1.4\n...\n%%EOF\n"));
    EXPECT_FALSE(PdfReturnImporter::IsPdfData("%PDF-1.4 cut short"));
    EXPECT_FALSE(PdfReturnImporter::IsPdfData("<html>%%EOF"));
    EXPECT_FALSE(PdfReturnImporter::IsPdfData(""));
}

}  // namespace
