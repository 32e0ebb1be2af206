/*
 * Tests deleting form copies from a return together with the copies that hang under them. They run
 * against real federal modules while a fake forms view records whether it was sent back to the
 * main form. A test adds copies, names them by form and copy number in a list, scripts the answers
 * to the expected prompts and dialogs, and then calls DeleteFormsWithDependents. The result is
 * checked through its return value, the remaining copy counts and, in some tests, the Modified
 * field, the history or the view. Copy pointers are read before the deletion, because the copies
 * they point to may be gone after it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/supporting/FormDeletion.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using namespace Forms;
using EndToEnd::RealModuleHost;

// The forms view as the deletion sees it: what it shows, and whether it was
// asked to fall back to the main form.
class FakeFormsView : public IFormOpener {
public:
    // Opening is declined; the tests here need just the answer to what is shown and the count
    // below.
    bool OpenFormCopy(const FormRec&, int, const FormRec&) override { return false; }
    bool ShownFormCopy(FormRec& out) override
    {
        // As long as a test has not set shown, the view reports that it shows no copy and leaves
        // out untouched.
        if (!shown.DesignatesCopy())
            return false;
        out = shown;
        return true;
    }
    void ShowMainForm() override { ++mainFormShown; }

    // Set by a test to put a copy on view; empty by default, in which case a deletion has no
    // reason to move the view.
    FormRec shown;
    int mainFormShown = 0;
};

// The real 1040 modules: W-2 copies (a W-2c may hang under each), the
// required Form 1040, Schedule B that a 1099-INT brings back.
class FormDeletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(r.Loaded());
        ASSERT_EQ(1, r.host.InitModuleForms());
        federal = r.host.GetFederalModule()->GetFormManager();
        // The fake view takes the place of the program-wide opener, and the former one is kept for
        // TearDown. It has to be put back because the view is a member and goes away with the
        // fixture.
        previous = SetFormOpener(&view);
    }
    void TearDown() override { SetFormOpener(previous); }

    // The employer name is what prompts and lists show after the dash, so copies that must be told
    // apart by the user are given one. A copy added without a parent stands alone; the result can
    // be null, which is passed on.
    ICalcForm* AddCopy(const char* form, const char* employer = nullptr, ICalcForm* parent = nullptr)
    {
        ICalcForm* copy = federal->AddFormCopy(federal->GetFormId(form), CalcModule::AddCopyMode::New, parent);
        if (copy != nullptr && employer != nullptr)
            Set(copy, "EmpName", employer);
        return copy;
    }
    void Set(ICalcForm* copy, const char* field, const char* text)
    {
        ICalcField* f = copy->GetField(federal->GetFieldId(copy->GetFormId(), field, 0));
        ASSERT_NE(f, nullptr) << field;
        // Text, mark and commit in this order make it a user's entry. The commit comes last so
        // that the module works from the finished field.
        f->SetText(text);
        f->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        f->Commit();
    }
    // Describes a copy by numbers instead of by pointer, always in module 1, the federal module
    // here. The record can therefore outlive the copy it names.
    FormRec Rec(ICalcForm* copy) const
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = copy->GetFormId();
        rec.copyNumber = copy->GetCopyNumber();
        return rec;
    }
    FormRecList List(std::initializer_list<ICalcForm*> copies) const
    {
        // Keeps the order given, which is the order the deletion dialog lists them in.
        FormRecList list;
        for (ICalcForm* copy : copies)
            list.Add(Rec(copy));
        return list;
    }
    int Copies(const char* form) { return federal->GetCopyCount(federal->GetFormId(form)); }
    // Zero until a deletion goes through; adding copies and typing into them in these tests
    // doesn't change that.
    std::int64_t Modified() { return r.FederalAmount("Modified"); }

    RealModuleHost r{1, EndToEnd::Files1040(false)};
    IFormManager* federal = nullptr;
    FakeFormsView view;
    IFormOpener* previous = nullptr;
};

TEST_F(FormDeletion, OneCopyAsksOnceRecordsTheCopyAndMarksTheReturnModified)
{
    ICalcForm* acme = AddCopy("USDW2", "Acme Tools");
    ICalcForm* other = AddCopy("USDW2", "Bolt Works");
    // Two different amounts, so that the 1040's wages show which W-2 went: 50,000 together, 20,000
    // once the first is deleted.
    Set(acme, "Wages", "30000");
    Set(other, "Wages", "20000");
    ASSERT_NE(r.host.GetRefundSnapshot(), nullptr);
    // An edit is recorded first, so the deletion has to add its own entry behind an existing one.
    // The size is taken after this and before any question is asked.
    r.host.GetRefundSnapshot()->RecordChange(RefundSnapshot::MakeChange(RefundChangeEditForm, "Edit Form - W-2"));
    const std::size_t before = r.host.GetRefundSnapshot()->GetHistory().size();

    {
        // Answering No has to leave both the copies and the Modified mark as they were. The block
        // ends this script before the one that answers Yes.
        TestSupport::PromptScript prompts;
        prompts.Expect("Do you wish to delete Federal Form W-2 - Acme Tools?", platform::IDNO);
        EXPECT_FALSE(DeleteFormsWithDependents(r.host, List({acme})));
    }
    EXPECT_EQ(Copies("USDW2"), 2);
    EXPECT_EQ(Modified(), 0);

    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to delete Federal Form W-2 - Acme Tools?", platform::IDYES);
    // Taken now, because acme must not be used after its copy is deleted; the history entry is
    // compared with it below.
    const std::uint16_t number = acme->GetCopyNumber();
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({acme})));
    EXPECT_EQ(Copies("USDW2"), 1);
    ICalcForm* main = federal->GetFormCopyAt(federal->GetFormId("USF1040"), 1);
    // In cents: the 20,000.00 of the remaining W-2, so the 1040 was recalculated as part of the
    // deletion.
    EXPECT_EQ(main->GetField(federal->GetFieldId(main->GetFormId(), "Wages", 0))->GetAmount(), 2000000);
    EXPECT_NE(Modified(), 0);
    // The view shows no copy in this test, so it isn't told to fall back to the main form.
    EXPECT_EQ(view.mainFormShown, 0);
    const auto& history = r.host.GetRefundSnapshot()->GetHistory();
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(std::string(history.back().description.c_str()), "Delete Form - Federal Form W-2 - Acme Tools");
    EXPECT_EQ(std::string(history.back().formName.c_str()), "USDW2");
    EXPECT_EQ(history.back().formCopyID, number);
    EXPECT_EQ(history.back().type, RefundChangeAddRemoveForm);
}

TEST_F(FormDeletion, ARequiredFirstCopyRefusesTheWholeDeletion)
{
    ICalcForm* main = federal->GetFormCopyAt(federal->GetFormId("USF1040"), 1);
    ASSERT_NE(main, nullptr);
    ICalcForm* w2 = AddCopy("USDW2", "Acme Tools");
    // The required 1040 is listed with a W-2 that could be deleted alone. The W-2 must survive
    // too, which shows that the refusal comes before anything is removed.
    FormRecList list = List({main});
    list.Add(Rec(w2));
    TestSupport::PromptScript prompts;
    prompts.Expect("Federal Form 1040 is a required form and may not be deleted.", platform::IDOK);
    EXPECT_FALSE(DeleteFormsWithDependents(r.host, list));
    EXPECT_EQ(Copies("USF1040"), 1);
    EXPECT_EQ(Copies("USDW2"), 1);
    EXPECT_EQ(Modified(), 0);
}

// A caller that asked the user already: nothing more is asked, the
// required-form refusal still holds, the deletion is recorded as usual.
TEST_F(FormDeletion, AnAlreadyConfirmedDeletionAsksNothingMoreButStillRefusesARequiredForm)
{
    ICalcForm* acme = AddCopy("USDW2", "Acme Tools");
    ICalcForm* bolt = AddCopy("USDW2", "Bolt Works");
    // A third copy that isn't listed, so the final count of 1 shows that the two listed went and
    // nothing else.
    AddCopy("USDW2", "Kept Inc");
    ICalcForm* main = federal->GetFormCopyAt(federal->GetFormId("USF1040"), 1);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Federal Form 1040 is a required form and may not be deleted.", platform::IDOK);
        // The last argument says that the user has confirmed already. It drops the questions but
        // not the refusal, which the script still expects.
        EXPECT_FALSE(DeleteFormsWithDependents(r.host, List({main}), true));
    }
    // Both scripts are left without expectations; they are here to record, so the checks after the
    // deletion can show that no prompt and no dialog appeared.
    TestSupport::PromptScript prompts;
    TestSupport::DialogScript dialogs;
    FormRecList list = List({acme});
    list.Add(Rec(bolt));
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, list, true));
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(Copies("USDW2"), 1);
    EXPECT_NE(Modified(), 0);
}

TEST_F(FormDeletion, LinkedCopiesAreListedUnderTheirParentAndGoWithIt)
{
    ICalcForm* acme = AddCopy("USDW2", "Acme Tools");
    // This linked copy is what brings up the dialog with the list in place of the plain question,
    // even though a single W-2 is being deleted.
    ASSERT_NE(AddCopy("USDW2C", nullptr, acme), nullptr);
    // Cancel keeps everything.
    {
        TestSupport::DialogScript dialogs;
        // The callback inspects the dialog while it is open, and the scripted result then closes
        // it.
        dialogs.ExpectType<CDeleteDlg>(platform::IDCANCEL, [](CDeleteDlg& dialog) {
            EXPECT_EQ(dialog.NoteText(), "You have elected to delete your Federal Form W-2 - Acme Tools. \n\n"
                                         "By doing so you will also delete all of the forms related to it. Please "
                                         "review the forms in the list below before deleting.");
            // Two spaces of indent mark a copy under its parent. The W-2c was added without a
            // name, so its line has no dash.
            EXPECT_EQ(dialog.TreeLines(),
                      (std::vector<std::string>{"Federal Form W-2 - Acme Tools", "  Federal Form W-2c"}));
            EXPECT_EQ(dialog.TopLevelImages(), std::vector<int>{CDeleteDlg::kImageExpanded});
        });
        EXPECT_FALSE(DeleteFormsWithDependents(r.host, List({acme})));
    }
    EXPECT_EQ(Copies("USDW2C"), 1);

    // Delete Forms asks once more; No keeps the dialog, Yes deletes.
    TestSupport::DialogScript dialogs;
    // The first call uses up the No and leaves the result at -1, meaning that the dialog is not
    // finished. The second gets the Yes and sets IDOK. The prompts are scripted inside the
    // callback because they appear while the dialog is open.
    dialogs.ExpectType<CDeleteDlg>(platform::IDOK, [](CDeleteDlg& dialog) {
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to delete the forms listed?", platform::IDNO);
        prompts.Expect("Are you sure you want to delete the forms listed?", platform::IDYES);
        dialog.OnDeleteForms();
        EXPECT_EQ(dialog.Result(), -1);
        dialog.OnDeleteForms();
        EXPECT_EQ(dialog.Result(), platform::IDOK);
    });
    // The list names the W-2 alone; the W-2c goes because it hangs under it.
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({acme})));
    EXPECT_EQ(Copies("USDW2"), 0);
    EXPECT_EQ(Copies("USDW2C"), 0);
}

TEST_F(FormDeletion, SeveralCopiesWithoutLinkedCopiesAreListedFlat)
{
    ICalcForm* a = AddCopy("USDW2", "Acme Tools");
    ICalcForm* b = AddCopy("USDW2", "Bolt Works");
    // Not listed, so it has to remain. Reading its name at the end shows that the right two copies
    // were deleted, which a count could not.
    ASSERT_NE(AddCopy("USDW2", "Kept"), nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDeleteDlg>(platform::IDOK, [](CDeleteDlg& dialog) {
        EXPECT_EQ(dialog.NoteText(), "You have elected to delete the following forms of type Federal Form W-2.  "
                                     "Please review the forms in the list below before deleting.");
        // Without linked copies no line is indented, and the images are those of plain list
        // entries instead of an expanded parent.
        EXPECT_EQ(dialog.TreeLines(),
                  (std::vector<std::string>{"Federal Form W-2 - Acme Tools", "Federal Form W-2 - Bolt Works"}));
        EXPECT_EQ(dialog.TopLevelImages(), (std::vector<int>{CDeleteDlg::kImageListed, CDeleteDlg::kImageListed}));
    });
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({a, b})));
    EXPECT_EQ(Copies("USDW2"), 1);
    EXPECT_EQ(r.Read("USDW2", 1, "EmpName"), "Kept");
}

TEST_F(FormDeletion, TheFormsViewLeavesACopyUnderADeletedParent)
{
    ICalcForm* acme = AddCopy("USDW2", "Acme Tools");
    ICalcForm* correction = AddCopy("USDW2C", nullptr, acme);
    ASSERT_NE(correction, nullptr);
    // The view shows the W-2c while its parent is the one listed. The view has to leave because
    // the copy it shows goes along with that parent.
    view.shown = Rec(correction);
    EXPECT_TRUE(IsShownFormUnderDeleted(r.host, List({acme})));
    // The copy itself is not its own parent.
    EXPECT_FALSE(IsShownFormUnderDeleted(r.host, List({correction})));

    TestSupport::DialogScript dialogs;
    // The list dialog appears because of the linked W-2c. Its contents are tested elsewhere, so it
    // is simply accepted.
    dialogs.ExpectType<CDeleteDlg>(platform::IDOK);
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({acme})));
    EXPECT_EQ(view.mainFormShown, 1);
}

TEST_F(FormDeletion, AFormTheModuleBringsBackIsExplained)
{
    ICalcForm* interest = AddCopy("USD1099INT");
    ASSERT_NE(interest, nullptr);
    // The 1099-INT's interest already put Schedule B in the return.
    ICalcForm* scheduleB = federal->GetFormCopyAt(federal->GetFormId("USSCHB"), 1);
    ASSERT_NE(scheduleB, nullptr);
    // Two steps are scripted: the usual question, then a dialog that explains which form will
    // bring the schedule back. Answering Yes therefore still ends with one Schedule B.
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to delete Federal Schedule B?", platform::IDYES);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CParentDialog>(platform::IDOK, [](CParentDialog& dialog) {
        // The whole text is compared, including the two spaces after "Federal", so a change of
        // spacing in the message shows up here.
        EXPECT_EQ(dialog.m_text, "Due to previous entries on forms listed below Federal  Interest and Ordinary "
                                 "Dividends will be automatically recreated.");
        EXPECT_EQ(dialog.m_mode, kFormRecreated);
        EXPECT_EQ(dialog.TreeLines(), (std::vector<std::string>{"Federal", "  Form 1099-INT - Interest Income"}));
    });
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({scheduleB})));
    // The count is 1 again although the deletion returned true: the copy was deleted and a new one
    // took its place.
    EXPECT_EQ(Copies("USSCHB"), 1);

    // Without the 1099-INT it stays deleted.
    {
        // With the form that caused it gone, nothing is left to recreate the schedule. This prompt
        // has no dash because the copy was given no name.
        TestSupport::PromptScript more;
        more.Expect("Do you wish to delete Federal Form 1099-INT?", platform::IDYES);
        EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({interest})));
    }
    // Fetched anew, since scheduleB pointed to the copy that was deleted and not to the one that
    // replaced it.
    ICalcForm* again = federal->GetFormCopyAt(federal->GetFormId("USSCHB"), 1);
    TestSupport::PromptScript last;
    last.Expect("Do you wish to delete Federal Schedule B?", platform::IDYES);
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, List({again})));
    // This time no explaining dialog was scripted and the copy stays away, in contrast to the
    // count of 1 above.
    EXPECT_EQ(Copies("USSCHB"), 0);
}

// A partnership asset's state worksheet is the module's: deleted, it comes
// back with the asset, and the user is told so and by which form; the
// worksheet, which has no subtitle, is named by its title.
TEST(FormDeletionOfModuleForms, AnAssetsStateWorksheetComesBackWithTheAsset)
{
    TestSupport::EnsureQtApplication();
    RealModuleHost r{4, EndToEnd::FederalFiles("1065")};
    ASSERT_TRUE(r.Loaded());
    ASSERT_EQ(1, r.host.InitModuleForms());
    IFormManager* federal = r.host.GetFederalModule()->GetFormManager();
    FakeFormsView view;
    // Done by hand, as this test has no fixture; the matching call at the end puts the former
    // opener back before the local view goes away.
    IFormOpener* previous = SetFormOpener(&view);
    const auto add = [&](const char* form, ICalcForm* parent) {
        return federal->AddFormCopy(federal->GetFormId(form), CalcModule::AddCopyMode::New, parent);
    };
    // The copies form a chain: the 1065 holds the 4562, the 4562 holds the asset, and the asset
    // holds the state worksheet. Each parent has to exist before its child is added.
    ICalcForm* form4562 = add("USF4562", federal->GetFormCopyAt(federal->GetFormId("USF1065"), 1));
    ASSERT_NE(form4562, nullptr);
    ICalcForm* asset = add("USWDEPR", form4562);
    ASSERT_NE(asset, nullptr);
    ICalcField* name = asset->GetField(federal->GetFieldId(asset->GetFormId(), "ASSETNAME", 0));
    ASSERT_NE(name, nullptr);
    // The name is what the question below shows after the dash, on the worksheet and not on the
    // asset where it was typed.
    name->SetText("Press");
    name->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    name->Commit();
    const std::uint16_t stateSheet = federal->GetFormId("USWDEPRSTATE");
    // The test didn't add this worksheet; the module made it for the asset. Finding it is the
    // starting point of the test.
    ICalcForm* sheet = federal->GetChildCopyOfForm(asset, stateSheet, 1);
    ASSERT_NE(sheet, nullptr);

    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to delete Federal State Depreciation Worksheet - Press?", platform::IDYES);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CParentDialog>(platform::IDOK, [](CParentDialog& dialog) {
        EXPECT_EQ(dialog.m_text, "Due to previous entries on forms listed below Federal  State Depreciation "
                                 "Worksheet will be automatically recreated.");
        EXPECT_EQ(dialog.TreeLines(), (std::vector<std::string>{"Federal", "  Depreciation Worksheet"}));
    });
    FormRec rec;
    rec.moduleIndex = 1;
    // Names the worksheet by the number its copy has now. The asset itself is not listed, so it
    // stays and can bring the worksheet back.
    rec.formId = stateSheet;
    rec.copyNumber = sheet->GetCopyNumber();
    FormRecList list;
    list.Add(rec);
    EXPECT_TRUE(DeleteFormsWithDependents(r.host, list));
    // Shows that the explaining dialog did appear; an expectation that was not used would still be
    // pending.
    EXPECT_EQ(dialogs.Pending(), 0u);
    // Two counts are compared: one worksheet under the asset and one in the whole return. If a
    // second had come back without a parent, the total would be 2.
    EXPECT_EQ(federal->GetChildCopiesOf(asset, stateSheet), 1);
    EXPECT_EQ(federal->GetCopyCount(stateSheet), 1) << "none comes back standing alone";
    SetFormOpener(previous);
}

TEST_F(FormDeletion, NothingToDeleteAsksNothing)
{
    // An empty list returns false at once, with no script needed.
    EXPECT_FALSE(DeleteFormsWithDependents(r.host, FormRecList{}));
    // A well-formed record for a copy that isn't there, as no W-2 was added in this test. It is
    // treated like an empty list: no question and false.
    FormRec gone;
    gone.moduleIndex = 1;
    gone.formId = federal->GetFormId("USDW2");
    gone.copyNumber = 7;
    FormRecList list;
    list.Add(gone);
    EXPECT_FALSE(DeleteFormsWithDependents(r.host, list));
}

}  // namespace
