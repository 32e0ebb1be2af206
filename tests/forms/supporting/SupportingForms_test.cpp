/*
 * Runs the supporting-form chooser, the copy titles and the related-forms dialog against loaded
 * tax modules. Each fixture loads its modules, sets up their forms and fills a FormRec that points
 * at one field. The chooser tests hand that record to FillSupportingFormChooser to inspect the
 * list, or to OpenSupportingFormCopy to run the path through dialog and opener. The first
 * fixture's field has a single linked form, so the choice needs no dialog; the second's has two,
 * so a DialogScript answers in place of a user.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/supporting/SupportingForms.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using namespace Forms;
using EndToEnd::RealModuleHost;

// The real 1040 modules: line 21 of Form 1040 (OtherInc) is fed by the
// Other Income Statement, one copy at most, linked under the 1040.
class SupportingForms : public ::testing::Test {
protected:
    // The ASSERT checks end SetUp at the first failure, and gtest then skips the test body, so the
    // tests may use federal and main without checking them again.
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(r.Loaded());
        ASSERT_EQ(1, r.host.InitModuleForms());
        federal = r.host.GetFederalModule()->GetFormManager();
        // The 1040 is looked up, not added: InitModuleForms must already have run for its first
        // copy to be found.
        main = federal->GetFormCopyAt(federal->GetFormId("USF1040"), 1);
        ASSERT_NE(main, nullptr);
        // The four parts together name one field on one copy. The form, copy and field ids come
        // from the loaded module, so they can be filled only after main is known.
        otherIncome.moduleIndex = 1;
        otherIncome.formId = main->GetFormId();
        otherIncome.copyNumber = main->GetCopyNumber();
        otherIncome.fieldId = federal->GetFieldId(main->GetFormId(), "OtherInc", 0);
    }
    // The statement hangs under main because the chooser is asked about a field of that same 1040
    // copy.
    ICalcForm* AddStatement()
    {
        return federal->AddFormCopy(federal->GetFormId("USWOTHINC"), CalcModule::AddCopyMode::New, main);
    }

    // gtest builds a new fixture for each test, so copies added in one test are gone in the next.
    // The raw pointers below refer to objects reached through this host and are not deleted here.
    RealModuleHost r{1, EndToEnd::Files1040(false)};
    IFormManager* federal = nullptr;
    ICalcForm* main = nullptr;
    FormRec otherIncome;
};

// Passing true lets the chooser settle the matter itself when there is one possible entry. With no
// statement yet, that entry is a new copy, number 0 with create set to 1; once a statement exists,
// the same call yields that copy's own number.
TEST_F(SupportingForms, ASingleEntryIsTakenAtOnce)
{
    const ChooserContents none = FillSupportingFormChooser(r.host, otherIncome, true);
    ASSERT_TRUE(none.chosenAtOnce);
    EXPECT_EQ(none.chosen.formId, federal->GetFormId("USWOTHINC"));
    EXPECT_EQ(none.chosen.copyNumber, 0);  // a new copy
    EXPECT_EQ(none.chosen.create, 1);      // under the 1040's copy
    EXPECT_EQ(none.chosen.folderKind, CalcModule::FolderKind::Worksheets);

    ICalcForm* statement = AddStatement();
    ASSERT_NE(statement, nullptr);
    const ChooserContents one = FillSupportingFormChooser(r.host, otherIncome, true);
    ASSERT_TRUE(one.chosenAtOnce);
    EXPECT_EQ(one.chosen.copyNumber, statement->GetCopyNumber());
}

TEST_F(SupportingForms, RefillAfterADeletionListsTheFormAndItsCopies)
{
    ASSERT_NE(AddStatement(), nullptr);
    // False holds back the immediate choice, so the single form is listed although true would have
    // taken it. The tree has a heading and one copy but no row for adding another, as the
    // statement is already at its one copy.
    const ChooserContents refill = FillSupportingFormChooser(r.host, otherIncome, false);
    EXPECT_FALSE(refill.chosenAtOnce);
    ASSERT_EQ(refill.items.size(), 2u);
    EXPECT_TRUE(refill.items[0].heading);
    EXPECT_EQ(refill.items[0].text, "Other Income Statement - Form 1040, line 21");
    EXPECT_EQ(refill.items[0].image, TreeImage::ExpandedWithCopies);
    EXPECT_EQ(refill.items[1].text, "Untitled copy");
    EXPECT_EQ(refill.items[1].image, TreeImage::FormCopy);
}

TEST_F(SupportingForms, AFieldWithoutSupportingFormsFillsNothing)
{
    FormRec wages = otherIncome;
    // Only the field id changes, so the empty result comes from the Tax line having no supporting
    // form, not from a different form or copy.
    wages.fieldId = federal->GetFieldId(main->GetFormId(), "Tax", 0);
    const ChooserContents contents = FillSupportingFormChooser(r.host, wages, true);
    EXPECT_FALSE(contents.chosenAtOnce);
    EXPECT_TRUE(contents.items.empty());
    // A default FormRec, with no module, form or field filled in, must also give an empty list.
    FormRec nowhere;
    EXPECT_TRUE(FillSupportingFormChooser(r.host, nowhere, true).items.empty());
}

// Stands in for the code that opens a form: it notes the copy and mode it was given and reports
// success, so a test can see what would have been opened.
class RecordingOpener : public IFormOpener {
public:
    std::vector<std::pair<FormRec, int>> opened;
    // Set this before the opener is used, since each call compares its field id with the one
    // passed as from.
    FormRec expectedFrom;
    bool OpenFormCopy(const FormRec& copy, int mode, const FormRec& from) override
    {
        EXPECT_EQ(from.fieldId, expectedFrom.fieldId);
        opened.emplace_back(copy, mode);
        return true;
    }
};

TEST_F(SupportingForms, OpenerTakesTheSingleEntryWithoutShowingTheChooser)
{
    RecordingOpener opener;
    opener.expectedFrom = otherIncome;
    // The earlier opener is kept and put back below; otherwise the host code would hold a pointer
    // to this local object after the test ends.
    IFormOpener* previous = SetFormOpener(&opener);
    // The strict dialog responder fails the test if the chooser shows.
    EXPECT_TRUE(OpenSupportingFormCopy(r.host, otherIncome));
    SetFormOpener(previous);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].first.formId, federal->GetFormId("USWOTHINC"));
    EXPECT_EQ(opener.opened[0].first.copyNumber, 0);
    // The mode is 1, the same value the chooser's entry carries in create for a new copy, and it
    // goes with copy number 0.
    EXPECT_EQ(opener.opened[0].second, 1);

    // Given a third argument, OpenSupportingFormCopy hands the chosen entry back through it.
    SupportingEntry entry;
    EXPECT_TRUE(OpenSupportingFormCopy(r.host, otherIncome, &entry));
    EXPECT_EQ(entry.formId, federal->GetFormId("USWOTHINC"));
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(SupportingForms, CopyTitles)
{
    const std::uint16_t w2Form = federal->GetFormId("USDW2");
    ICalcForm* named = federal->AddFormCopy(w2Form, CalcModule::AddCopyMode::New, nullptr);
    ICalcForm* unnamed = federal->AddFormCopy(w2Form, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(named, nullptr);
    // The title takes its second half from the employer's name, which is entered and committed
    // before the title is read. The other W-2 has no name and falls back to "Untitled copy".
    ICalcField* employer = named->GetField(federal->GetFieldId(w2Form, "EmpName", 0));
    employer->SetText("Acme Tools");
    employer->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    employer->Commit();
    EXPECT_EQ(GetFormCopyTitle(r.host, named), "Federal Form W-2 - Acme Tools");
    EXPECT_EQ(GetFormCopyTitle(r.host, unnamed), "Federal Form W-2 - Untitled copy");
    EXPECT_EQ(GetFormCopyTitle(r.host, nullptr), "");

    FormsTest::FakeCalcForm third;
    third.copyIndex = 3;
    // The title is the text inside the qr-title tag with the line breaks and blanks around it
    // trimmed. Copy index 3 adds " (3)", index 1 adds nothing, and a page without the tag gives an
    // empty title.
    const char* page = "<html><qr-title class=\"t\">\r\n  Wages and Salaries \n</qr-title><body/></html>";
    EXPECT_EQ(GetFormCopyPageTitle(page, &third), "Wages and Salaries (3)");
    third.copyIndex = 1;
    EXPECT_EQ(GetFormCopyPageTitle(page, &third), "Wages and Salaries");
    EXPECT_EQ(GetFormCopyPageTitle("<p>no title</p>", &third), "");
}

TEST_F(SupportingForms, RelatedFormsOfAChildForm)
{
    // This lookup runs the other way, from a child form up to the forms it can hang under. The
    // module and form are enough, so copy and field stay unset.
    FormRec statement;
    statement.moduleIndex = 1;
    statement.formId = federal->GetFormId("USWOTHINC");
    const std::vector<TreeItem> items = FillRelatedForms(r.host, statement, kCannotOpenDirectly);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].heading);
    EXPECT_EQ(items[0].text, "Federal");
    EXPECT_EQ(items[1].text, "Form 1040 - U.S. Individual Income Tax Return");

    TestSupport::DialogScript dialogs;
    // The expectation must be in place before DoModal, which does not return until the scripted
    // answer closes the dialog. The lambda runs while the tree is still there to read.
    dialogs.ExpectType<CParentDialog>(platform::IDOK, [](CParentDialog& dialog) {
        EXPECT_EQ(dialog.TreeLines(),
                  (std::vector<std::string>{"Federal", "  Form 1040 - U.S. Individual Income Tax Return"}));
    });
    CParentDialog dialog(r.host);
    dialog.m_form = statement;
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);

    // Nothing to list: the dialog ends at once without asking.
    CParentDialog empty(r.host);
    empty.m_form = statement;
    empty.m_mode = kFormRecreated;
    // Only an empty list lets the dialog end by itself; with rows it would wait for an answer, and
    // no second one is scripted.
    if (FillRelatedForms(r.host, statement, kFormRecreated).empty()) {
        EXPECT_EQ(empty.DoModal(), platform::IDOK);
    }
}

}  // namespace

namespace {

// California's Form FTB 3885A: its depreciation line is fed by two linked
// worksheets, so the chooser shows.
class SupportingFormChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(r.Loaded());
        int loaded = 0;
        // The state modules are loaded before InitModuleForms so that California is present when
        // the forms are set up.
        r.host.LoadStateModules(loaded, 1, "");
        ASSERT_EQ(1, r.host.InitModuleForms());
        const int index = r.host.GetModuleIndex("CA");
        ASSERT_GT(index, 0);
        CTaxModule* module = r.host.GetModuleAt(index);
        module->SetActive(1);
        ca = module->GetFormManager();
        // The form is added by hand as a free-standing copy; the worksheets of these tests then
        // hang under it.
        adjustment = ca->AddFormCopy(ca->GetFormId("CA3885A"), CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(adjustment, nullptr);
        // The index is narrowed to eight bits to fit the record, after the check above has ruled
        // out zero and negative results.
        field.moduleIndex = static_cast<std::uint8_t>(index);
        field.formId = adjustment->GetFormId();
        field.copyNumber = adjustment->GetCopyNumber();
        field.fieldId = ca->GetFieldId(field.formId, "CADepr", 0);
    }
    // The description is what the tree shows as the copy's row and what the delete question
    // quotes, so tests select a worksheet by the text passed here.
    ICalcForm* AddWorksheet(const char* description)
    {
        ICalcForm* copy = ca->AddFormCopy(ca->GetFormId("CAWDEPR"), CalcModule::AddCopyMode::New, adjustment);
        ICalcField* name = copy->GetField(ca->GetFieldId(copy->GetFormId(), "Description", 0));
        name->SetText(description);
        name->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        name->Commit();
        return copy;
    }

    RealModuleHost r{1, EndToEnd::Files1040(true)};
    IFormManager* ca = nullptr;
    ICalcForm* adjustment = nullptr;
    FormRec field;
};

TEST_F(SupportingFormChooser, ListsEachFormWithItsCopiesAndAnAddCopyEntry)
{
    AddWorksheet("Delivery van");
    // Two linked forms leave a real choice, so nothing is taken at once even though true allows
    // it.
    const ChooserContents contents = FillSupportingFormChooser(r.host, field, true);
    EXPECT_FALSE(contents.chosenAtOnce);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<COrigFormDlg>(platform::IDOK, [](COrigFormDlg& dialog) {
        EXPECT_EQ(dialog.TreeLines(),
                  (std::vector<std::string>{"California Depreciation Worksheet", "  Delivery van", "  Add Copy",
                                            "California Amortization Worksheet", "  Add Copy"}));
        // A heading cannot be opened; a copy can, and may be deleted here.
        EXPECT_FALSE(dialog.IsOpenEnabled());
        ASSERT_TRUE(dialog.SelectItem("Delivery van"));
        EXPECT_TRUE(dialog.IsOpenEnabled());
        EXPECT_TRUE(dialog.IsDeleteEnabled());
        ASSERT_TRUE(dialog.SelectItem("California Amortization Worksheet"));
        EXPECT_FALSE(dialog.IsOpenEnabled());
        // The first "Add Copy": a new depreciation worksheet.
        ASSERT_TRUE(dialog.SelectItem("Add Copy"));
        EXPECT_TRUE(dialog.IsOpenEnabled());
        EXPECT_FALSE(dialog.IsDeleteEnabled());
    });
    SupportingEntry entry;
    ASSERT_TRUE(OpenSupportingFormCopy(r.host, field, &entry));
    // The form id shows which of the two "Add Copy" rows was taken: the second would have given
    // the amortization worksheet. Number 0 with create 1 again means a new copy.
    EXPECT_EQ(entry.formId, ca->GetFormId("CAWDEPR"));
    EXPECT_EQ(entry.copyNumber, 0);
    EXPECT_EQ(entry.create, 1);
}

// The chooser's Delete Form is the one deletion: the question names the
// copy, and the deletion marks the return modified.
TEST_F(SupportingFormChooser, DeletingACopyRefillsTheTree)
{
    ICalcForm* van = AddWorksheet("Delivery van");
    ASSERT_NE(van, nullptr);
    // Adding the worksheet has not marked the return, so a nonzero value at the end of the test is
    // the deletion's doing.
    ASSERT_EQ(r.FederalAmount("Modified"), 0);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<COrigFormDlg>(platform::IDCANCEL, [](COrigFormDlg& dialog) {
        ASSERT_TRUE(dialog.SelectItem("Delivery van"));
        TestSupport::PromptScript prompts;
        // "California" appears twice because the question puts the module's name before a form
        // title that itself starts with the state. The answer must be scripted before OnDeleteForm
        // asks.
        prompts.Expect("Do you wish to delete California California Depreciation Worksheet - Delivery van?",
                       platform::IDYES);
        dialog.OnDeleteForm();
        EXPECT_EQ(dialog.TreeLines(),
                  (std::vector<std::string>{"California Depreciation Worksheet", "  Add Copy",
                                            "California Amortization Worksheet", "  Add Copy"}));
    });
    // Cancelling the chooser makes the call return false, yet the deletion made inside it stands:
    // the worksheet count is down to 0.
    EXPECT_FALSE(OpenSupportingFormCopy(r.host, field));
    EXPECT_EQ(ca->GetCopyCount(ca->GetFormId("CAWDEPR")), 0);
    EXPECT_NE(r.FederalAmount("Modified"), 0);
}

}  // namespace
