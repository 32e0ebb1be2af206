// The prior-year PDF import against the built stand-in 1040 modules: the
// names its maps and importer use resolve to fields of the kinds the review
// page needs, and the data set reads the open return.

#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/StrHelpers.h"
#include "imports/pdfmodel/ImportFieldMaps.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/imports/ofxrecords/FederalReturn.h"

namespace {

using namespace ImportModel;

// Adds helpers that name forms and fields by text and make missing copies on demand, so a test can
// write a value without first preparing its form.
class PdfImportReturn : public ImportTests::FederalReturnTest {
protected:
    // Copy n of the form, added with the copies before it when missing.
    ICalcForm* EnsureCopy(const std::string& form, int n)
    {
        // An id of 0 means that the modules have no form of this name; null then lets the caller's
        // assertion report the name.
        const std::uint16_t formId = forms->GetFormId(form.c_str());
        if (formId == 0)
            return nullptr;
        // Copies are numbered from 1 and added one at a time: asking for copy 2 of a form with
        // none adds two. The null check inside also ends the loop, which would otherwise run on
        // forever when a copy can't be added.
        while (forms->GetCopyCount(formId) < n) {
            if (forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr) == nullptr)
                return nullptr;
        }
        return forms->GetFormCopyAt(formId, n);
    }

    std::string FormOf(ICalcField* field)
    {
        // The buffer starts zeroed, so the result is an empty string if no name is written into
        // it.
        char name[64] = {};
        field->GetForm()->GetFormName(name, sizeof name);
        return name;
    }

    void Set(const char* form, int copy, const char* field, const char* text)
    {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the value unset.
        ASSERT_NE(nullptr, EnsureCopy(form, copy)) << form;
        FormLocator(&host, form, static_cast<std::uint16_t>(copy), true).SetText(field, 0, text);
    }
};

// The names the importer stages and writes, with the kind of field each
// must reach: a box (6) for every box of a choice, a choice list (12) where
// the review page offers items.
TEST_F(PdfImportReturn, EveryImportedNameReachesAFieldOfItsKind)
{
    // The expected kind is compared with GetKind as a plain number, so a change to the kind
    // numbers has to be carried into this table too.
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {
        {"TaxpayerSSN", 8},         {"SpouseSSN", 8},           {"TaxpayerFName", 7},     {"SpouseFName", 7},
        {"TaxpayerMName", 7},       {"SpouseMName", 7},         {"TaxpayerLName", 7},     {"SpouseLName", 7},
        {"TaxpayerOccupation", 7},  {"SpouseOccupation", 7},    {"TaxpayerDOB", 3},       {"SpouseDOB", 3},
        {"ClientStreet", 7},        {"ClientApt", 7},           {"ClientCity", 7},        {"ClientState", 12},
        {"ClientZipCode", 7},       {"ClientCountry", 12},       {"ClientProvince", 7},    {"ClientForeignZip", 7},
        {"Applied", 1},             {"FilingStatusSingle", 6},  {"FilingStatusMFJ", 6},   {"FilingStatusMFS", 6},
        {"FilingStatusHH", 6},      {"FilingStatusQW", 6},      {"MFSFName", 7},          {"MFSMName", 7},
        {"MFSLName", 7},            {"HOHFName", 7},            {"HOHLName", 7},          {"ClientPhone", 10},
        {"PDFPriorYearAGI", 1},     {"BankRoute", 7},           {"BankAcct", 7},          {"BankChecking", 6},
        {"BankSavings", 6},         {"DesigneeName", 7},        {"DesigneePhone", 10},    {"DesigneePINPDF", 7},
        {"FilerBlind", 6},          {"SpouseBlind", 6},         {"1040Line41", 1},        {"ProviderFName", 7},
        {"ProviderLName", 7},       {"ProviderSSN", 8},         {"CPBusinessName", 7},    {"ProviderEIN", 7},
        {"ProviderTaxExempt", 6},   {"ProviderAddress", 7},     {"ProviderCity", 7},      {"ProviderState", 12},
        {"ProviderZipCode", 7},     {"PrincipalBusiness", 7},   {"BusinessName", 7},      {"BusinessAddr", 7},
        {"BusinessCity", 7},        {"BusinessState", 12},      {"BusinessZip", 7},       {"BusinessCode", 7},
        {"BusCashAcct", 6},         {"BusAccrualAcct", 6},      {"BusOtherAcct", 6},      {"BusOtherAcctDesc", 7},
        {"BusCostInv", 6},          {"BusLCMInv", 6},           {"BusOtherInv", 6},       {"SchCInvMethodOther", 7},
        {"BeginInv", 1},            {"OtherExpenseA", 7},       {"OtherExpenseI", 7},     {"AllAtRisk", 6},
        {"SomeAtRisk", 6},          {"BusinessEIN", 9},         {"IsFiler", 6},           {"IsSpouse", 6},
        {"IsJoint", 6},             {"CapLoss", 1},             {"NetSTCapGain", 1},      {"NetSTCapLoss", 1},
        {"NetLTCapGain", 1},        {"NetLTCapLoss", 1},        {"PropTypeOther", 7},     {"PropertyAddr", 7},
        {"PropertyCity", 7},        {"PropertyState", 12},      {"PropertyZip", 7},       {"PropertyType", 12},
        {"IsFilerProperty", 6},     {"IsSpouseProperty", 6},    {"IsJointProperty", 6},   {"PrincipalProduct", 7},
        {"AgCode", 7},              {"FarmCashAcct", 6},        {"FarmAccrualAcct", 6},   {"FarmOtherExpenseA", 7},
        {"FarmOtherExpenseF", 7},   {"FarmAllAtRisk", 6},       {"FarmSomeAtRisk", 6},    {"FarmEIN", 9},
        {"IsFarmFiler", 6},         {"IsFarmSpouse", 6},        {"IsFarmJoint", 6},       {"PDFPriorYearTax", 1},
        {"PYAGI", 1},               {"DependentFName", 7},      {"DependentLName", 7},    {"DependentSSN", 7},
        {"DependentRelationship", 11}, {"DepDOB", 3},           {"PriorYearPDFImport", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same map that tells the importer which form to create is asked here. The copy is
        // made before the lookup, since a lookup does not create one.
        const std::string form = FormForFieldName(c.name);
        // Copies stay for the rest of the loop, so names on the same form share its copy 1. A
        // missing form or field ends the whole test, whereas a wrong kind is noted and the loop
        // carries on.
        ASSERT_NE(nullptr, EnsureCopy(form, 1)) << form;
        ICalcField* field = forms->FindFieldByName(c.name, 1);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(c.kind, field->GetKind());
        // The copy the importer makes for a value is the one that holds it;
        // the 1040's own names live on its worksheets.
        if (form != "USF1040") {
            // Letter case is ignored, so a form name spelt differently in the map and in the
            // module still counts as the same form.
            EXPECT_TRUE(StrEqualNoCase(form, FormOf(field))) << FormOf(field);
        }
    }
}

TEST_F(PdfImportReturn, AnOccurrenceInTheNameChoosesTheCopy)
{
    Set("USWDEPENDENTS", 1, "DepFName", "Ann");
    Set("USWDEPENDENTS", 2, "DepFName", "Bo");
    char text[32] = {};
    // The number after the comma wins over the copy argument: copy 1 is passed, yet the field
    // found is on copy 2 and reads "Bo". The value was written as DepFName and is read back as
    // DependentFName, so both names reach one field.
    ICalcField* second = forms->FindFieldByName("DependentFName,2", 1);
    ASSERT_NE(nullptr, second);
    second->GetText(text, sizeof text);
    EXPECT_STREQ("Bo", text);
    // Two copies exist, so occurrence 3 gives null and is not added. A suffix that is no number
    // gives null as well, with no falling back to copy 1.
    EXPECT_EQ(nullptr, forms->FindFieldByName("DependentFName,3", 1));
    EXPECT_EQ(nullptr, forms->FindFieldByName("DependentFName,x", 1));
    EXPECT_EQ(nullptr, forms->FindFieldByName("NoSuchItem,1", 1));
}

TEST_F(PdfImportReturn, TheChoicesOfTheReviewPageHaveTheirItems)
{
    ASSERT_NE(nullptr, EnsureCopy("USSchEP1", 1));
    ICalcField* type = forms->FindFieldByName("PropertyType", 1);
    ASSERT_NE(nullptr, type);
    ASSERT_EQ(8, type->GetListItemCount());
    char value[150] = {};
    char label[150] = {};
    // List items are indexed from 0, so index 3 is the fourth item, whose value is "4". Value and
    // label are separate texts and are fetched by separate calls.
    type->GetListItemValue(3, value, sizeof value);
    type->GetListItemLabel(3, label, sizeof label);
    EXPECT_STREQ("4", value);
    EXPECT_STREQ("Commercial", label);

    ASSERT_NE(nullptr, EnsureCopy("USWDEPENDENTS", 1));
    ICalcField* birth = forms->FindFieldByName("DepDOB", 1);
    ASSERT_NE(nullptr, birth);
    // A usable date range needs a lower limit that is set and lies before the upper one.
    EXPECT_LT(birth->GetMinDate(), birth->GetMaxDate());
    EXPECT_NE(0, birth->GetMinDate());
}

TEST_F(PdfImportReturn, LoadFromReturnReadsTheNamesDependentsAndAmounts)
{
    Set("USWTPINFO", 1, "TaxpayerFName", "Pat");
    Set("USWTPINFO", 1, "Apt", "4B");
    // The filing status is a tick and not a text, so it goes through SetCheck; further down it is
    // expected back as the text "1".
    FormLocator(&host, "USWTPINFO", 1, true).SetCheck("FSHH", 0, true);
    Set("USWDEPENDENTS", 1, "DepFName", "Ann");
    Set("USWDEPENDENTS", 1, "DepSSN", "123456789");
    Set("USWDEPENDENTS", 1, "DepRelation", "DAUGHTER");
    Set("USWDEPENDENTS", 2, "DepFName", "Bo");
    Set("USWDEPENDENTS", 2, "DepLName", "Lee");
    // The same text is written to two amount fields to show both formats: this one comes back as
    // "1,234", the one on the next line as "1,234.00".
    Set("USF2210", 1, "PDFPriorYearAGI", "1234");  // rounds its pennies (flag 0x40)
    Set("USWCapLCO", 1, "1040Line41", "1234");

    PdfImportDataSet set;
    set.LoadFromReturn(&host, PdfImportDataSet::kOriginReturn);
    EXPECT_EQ(PdfImportDataSet::kOriginReturn, set.GetOrigin());
    ASSERT_EQ(1, set.GetFormCount(FormType::Form1040));
    // The form stays the property of the set, so this pointer is good while the set keeps the
    // form.
    IForm* form = set.GetForm(FormType::Form1040, 0);
    EXPECT_EQ(-1, form->GetSourceId());

    // The properties are looked up by catalogue id. Here 7 is the first name, 20 the apartment, 92
    // the head of household tick, and 102 and 112 the two amounts written above.
    EXPECT_EQ("Pat", form->GetPropertyText(7, 0));
    EXPECT_EQ("4B", form->GetPropertyText(20, 0));
    EXPECT_EQ("1", form->GetPropertyText(92, 0));
    EXPECT_EQ("1,234", form->GetPropertyText(102, 0));
    EXPECT_EQ("1,234.00", form->GetPropertyText(112, 0));
    // FindProperty tells a value that was not read from one that is blank: an empty field leaves
    // no property behind at all.
    EXPECT_EQ(nullptr, form->FindProperty(11, 0)) << "an empty last name is not read";

    // Copy n of the dependants' worksheet becomes row n - 1, so Ann on copy 1 is row 0 and Bo on
    // copy 2 is row 1. Asking for row 2, past the last, gives null.
    ASSERT_EQ(2, form->GetRowCount(RowKind::Dependent));
    IFormComplexProperty* first = form->GetRow(RowKind::Dependent, 0);
    IFormComplexProperty* second = form->GetRow(RowKind::Dependent, 1);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("Ann", first->GetValue(FieldId::DependentFirstName));
    EXPECT_EQ("123456789", first->GetValue(FieldId::DependentSsn1));
    EXPECT_EQ("DAUGHTER", first->GetValue(FieldId::DependentRelationship));
    EXPECT_EQ("Bo", second->GetValue(FieldId::DependentFirstName));
    EXPECT_EQ("Lee", second->GetValue(FieldId::DependentLastName));
    EXPECT_EQ(nullptr, form->GetRow(RowKind::Dependent, 2));
}

TEST_F(PdfImportReturn, LoadFromAnEmptyReturnKeepsOnlyTheOrigin)
{
    PdfImportDataSet set;
    set.LoadFromReturn(&host, PdfImportDataSet::kOriginReturn);
    IForm* form = set.GetForm(FormType::Form1040, 0);
    ASSERT_NE(nullptr, form) << "the worksheet's copy exists, so the 1040 form is made";
    // Nothing was typed into the return, so the form has neither dependant rows nor a first name.
    EXPECT_EQ(0, form->GetRowCount(RowKind::Dependent));
    EXPECT_EQ(nullptr, form->FindProperty(7, 0));
}

// The host's clearing of the return for an import that replaces it.
TEST_F(PdfImportReturn, ResetReturnDataEmptiesTheReturnAndKeepsTheStatesOn)
{
    CTaxModule* california = host.FindModule("CA");
    ASSERT_NE(nullptr, california);
    // The state is switched on before the reset, so that finding it on afterwards means the reset
    // put it back.
    california->SetActive(1);
    Set("USWTPINFO", 1, "TaxpayerFName", "Pat");
    // Asking for copy 2 also creates copy 1, so two copies have to disappear for the count to
    // reach 0.
    Set("USWDEPENDENTS", 2, "DepFName", "Bo");
    int told = 0;
    host.SetReturnResetHook([&told] { ++told; });

    EXPECT_EQ(1, host.ResetReturnData());
    // The hook runs once for a reset, not once for each module or form.
    EXPECT_EQ(1, told);
    EXPECT_EQ(1, california->IsActive()) << "the state that was on is on again";
    EXPECT_EQ(0, Copies("USWDEPENDENTS"));
    // The field is looked up after the reset, because the copy that held "Pat" belonged to the
    // return that was emptied. It must be found, but without a value.
    ICalcField* name = forms->FindFieldByName("TaxpayerFName", 1);
    ASSERT_NE(nullptr, name) << "the required worksheet is there again";
    EXPECT_EQ(0, name->HasValue());

    california->SetActive(0);
    // The second reset covers the other case: a reset that simply switched states on would pass
    // the first half and fail here.
    EXPECT_EQ(1, host.ResetReturnData());
    EXPECT_EQ(0, california->IsActive()) << "a state that was off stays off";
    // The hook refers to the local counter, so it is taken off before the counter goes out of
    // scope.
    host.SetReturnResetHook({});
}

}  // namespace
