/*
 * Drives the quick entry dialog over real 1040 modules: opening and closing copies, the W-2
 * question about missing state wages, zooming, moving to supporting forms and back, child forms
 * and attachments. A test fills the dialog's m_form and then calls Create; with a copy number it
 * opens that copy, without one it makes a new copy. Commands then go to the dialog as calls,
 * messages or button clicks, and the results are read both from the window and from the form
 * manager. Scripts answer the prompts and dialogs, so they have to be set up before the action
 * that raises them.
 */
#include <QToolButton>
#include <string>

#include <gtest/gtest.h>

#include "attachments/ui/CAttachments.h"
#include "forms/quickentry/CQuickEntry.h"
#include "forms/quickentry/W2StateWageCheck.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/window/CDetailsWnd.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "foundation/constants/WindowMessages.h"
#include "tests/attachments/ui/AttachmentsFixture.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/DialogScript.h"
#include "platform/ui/StandardIds.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using EndToEnd::RealModuleHost;

// The members give each test its own return, so copies made in one test are not seen by the next.
// Widgets need the Qt application, which is therefore made before the first fixture object.
class QuickEntryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        // The modules' forms are set up before the form manager is fetched, since the tests look
        // up forms and fields through it from the start.
        ASSERT_EQ(1, r.host.InitModuleForms());
        forms = r.host.GetFederalModule()->GetFormManager();
    }
    // Adds a copy without a parent. The result can be null, which callers check where they depend
    // on it.
    ICalcForm* Add(const char* form)
    {
        return forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
    }
    void Write(ICalcForm* copy, const char* field, std::uint16_t row, std::int64_t cents)
    {
        // Amounts are whole cents, so 2500000 is 25,000.00. The row picks one line of a repeated
        // field and is 0 for a single one. A field that is not found ends just this helper, not
        // the calling test.
        ICalcField* f = copy->GetField(forms->GetFieldId(copy->GetFormId(), field, row));
        ASSERT_NE(f, nullptr) << field;
        // As a user's entry is stored: the value with its marks.
        f->SetAmount(cents);
        // Both the field and its copy are marked before the commit, so the copy counts as holding
        // entries by the time the commit is handled.
        f->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        copy->SetFlags(CalcModule::CopyFlag::HoldsEntries, 1);
        f->Commit();
    }

    // Quick entry made over the 1040; its wages field.
    ICalcField* OpenOn1040Wages(CQuickEntry& dialog)
    {
        // Copy 1 of the 1040 is already in the return, so this opens it instead of adding one.
        // Failure is reported as null because ASSERT macros can't be used in a function that
        // returns a value; the caller asserts on the result.
        dialog.m_form.moduleIndex = 1;
        dialog.m_form.formId = forms->GetFormId("USF1040");
        dialog.m_form.copyNumber = 1;
        if (!dialog.Create() || dialog.GetFormWindow()->GetFormCopy() == nullptr) return nullptr;
        return dialog.GetFormWindow()->GetFormCopy()->GetField(forms->GetFieldId(dialog.m_form.formId, "Wages", 0));
    }

    RealModuleHost r{1, EndToEnd::Files1040(false)};
    // Owned by the host r, so it is valid as long as the fixture is.
    IFormManager* forms = nullptr;
};

TEST_F(QuickEntryTest, TheW2CheckAsksOnlyForWagesWithoutStateOrLocalAmounts)
{
    // A single state or local amount, on whatever row, is enough to silence the question, and
    // without wages there is nothing to ask. Rows 7 and 3 show that the check looks beyond the
    // first row.
    struct Case {
        const char* name;
        const char* field;  // a state or local amount, or none
        std::uint16_t row;
        bool wages;
        int result;
    };
    const Case cases[] = {
        {"wages alone", nullptr, 0, true, 1},
        {"state wages on the last row", "STWages", 7, true, 0},
        {"state withholding", "STWH", 0, true, 0},
        {"local wages", "LocWages", 3, true, 0},
        {"local withholding", "LocWH", 0, true, 0},
        {"no wages", nullptr, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Copies of earlier cases stay in the return. "local wages" thus runs beside a W-2 that
        // has wages alone, which shows that the check judges the copy it was given and not the
        // whole form.
        ICalcForm* w2 = Add("USDW2");
        ASSERT_NE(w2, nullptr) << c.name;
        if (c.wages)
            Write(w2, "Wages", 0, 2500000);
        if (c.field != nullptr)
            Write(w2, c.field, c.row, 10000);
        const W2StateWageCheck check(forms, w2);
        EXPECT_EQ(check.GetResult(), c.result) << c.name;
        EXPECT_EQ(check.GetMessage(), c.result == 1 ? W2StateWageCheck::kMessage : "") << c.name;
        // The second way to build the check names the form and copy number instead of passing the
        // copy, and has to reach the same answer.
        const W2StateWageCheck byName(forms, "USDW2", w2->GetCopyNumber());
        EXPECT_EQ(byName.GetResult(), c.result) << c.name;
    }
    // Another form is never asked about.
    EXPECT_EQ(W2StateWageCheck(forms, Add("USD1099INT")).GetResult(), 0);
    // A null copy is accepted and counts as nothing to ask.
    EXPECT_EQ(W2StateWageCheck(forms, nullptr).GetResult(), 0);
}

TEST_F(QuickEntryTest, ClosingAW2WithWagesAsksAndNoKeepsTheWindow)
{
    CQuickEntry dialog(r.host);
    // The copy number is left unset, which is what makes Create add a W-2 here.
    dialog.m_form.moduleIndex = 1;
    dialog.m_form.formId = forms->GetFormId("USDW2");
    ASSERT_TRUE(dialog.Create()) << "a new copy is made";
    ICalcForm* copy = dialog.GetFormWindow()->GetFormCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(forms->GetCopyCount(dialog.m_form.formId), 1);
    // Wages of 40,000.00 and no state or local amount: the case in which closing asks.
    Write(copy, "Wages", 0, 4000000);
    {
        // Each script sits in its own block so that its answer is used up before the next one is
        // set. No has to leave the dialog usable, since the same object is cancelled again below.
        TestSupport::PromptScript prompts;
        prompts.Expect("You have not entered state wages/witholding data. Continue?", platform::IDNO);
        dialog.OnCancel();
    }
    EXPECT_FALSE(dialog.IsClosed());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Continue?", platform::IDYES);
        dialog.OnCancel();
    }
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_EQ(forms->GetCopyCount(dialog.m_form.formId), 1) << "a copy with entries stays";
}

TEST_F(QuickEntryTest, AnEmptyCopyGoesAndZoomStopsAtItsEnds)
{
    CQuickEntry dialog(r.host);
    dialog.m_form.moduleIndex = 1;
    dialog.m_form.formId = forms->GetFormId("USD1099INT");
    ASSERT_TRUE(dialog.Create());
    // The zoom level belongs to the application and not to this dialog, so the test sets it before
    // each check instead of counting on what an earlier test left. Level 7 is the top and 0 the
    // bottom; a step beyond either leaves it as it is.
    CFormWnd::SetApplicationZoomLevel(7);
    dialog.OnZoomIn();
    EXPECT_EQ(CFormWnd::GetApplicationZoomLevel(), 7);
    CFormWnd::SetApplicationZoomLevel(0);
    dialog.OnZoomOut();
    EXPECT_EQ(CFormWnd::GetApplicationZoomLevel(), 0);
    dialog.OnZoomIn();
    EXPECT_EQ(CFormWnd::GetApplicationZoomLevel(), 1);
    dialog.OnCancel();
    EXPECT_TRUE(dialog.IsClosed());
    EXPECT_EQ(forms->GetCopyCount(dialog.m_form.formId), 0) << "the empty copy was closed away";
}

TEST_F(QuickEntryTest, AChildFormWithoutItsParentDoesNotOpen)
{
    // The W-2c belongs under a W-2 and none is in the return. Create has to refuse without leaving
    // a stray copy behind, hence the count of 0.
    CQuickEntry dialog(r.host);
    dialog.m_form.moduleIndex = 1;
    dialog.m_form.formId = forms->GetFormId("USDW2C");
    EXPECT_FALSE(dialog.Create());
    EXPECT_EQ(forms->GetCopyCount(dialog.m_form.formId), 0);
}

// The 1040's wages in quick entry: Open Supporting Form (passed from the
// form window to the dialog) shows a new W-2 in the same window; Previous
// Copy leads back to the 1040 and is then disabled.
TEST_F(QuickEntryTest, ASupportingFormOpensInTheWindowAndPreviousCopyLeadsBack)
{
    CQuickEntry dialog(r.host);
    dialog.m_form.moduleIndex = 1;
    dialog.m_form.formId = forms->GetFormId("USF1040");
    dialog.m_form.copyNumber = 1;
    ASSERT_TRUE(dialog.Create());
    // The same window pointer is used to the end, because moving between forms changes what the
    // window shows and does not replace it.
    CFormWnd* window = dialog.GetFormWindow();
    ICalcForm* main = window->GetFormCopy();
    ASSERT_NE(main, nullptr);
    ICalcField* wages = main->GetField(forms->GetFieldId(dialog.m_form.formId, "Wages", 0));
    ASSERT_NE(wages, nullptr);
    // A precondition of the test: the command has something to open because the module links this
    // field to supporting forms.
    ASSERT_NE(wages->HasFlag(CalcModule::FieldFlag::HasSupportingForms), 0);
    // The command carries no field, so the current field has to be set first; it decides which
    // supporting form opens.
    window->SetCurrentField(wages);
    QToolButton* previous = dialog.GetFormBar()->Button(CFormBar::kPreviousCopy);
    EXPECT_FALSE(previous->isEnabled());

    // The form window's command as it reaches its dialog host.
    dialog.SendMessage(platform::ui::WM_COMMAND, ProgramCommand::OpenSupportingForm, 0);
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    ASSERT_EQ(window->GetFormRec().formId, w2);
    EXPECT_EQ(forms->GetCopyCount(w2), 1);
    // One step away from the 1040 leaves one entry to go back to, and Previous Copy is enabled as
    // long as there is one.
    EXPECT_EQ(dialog.GetHistory().size(), 1u);
    EXPECT_TRUE(previous->isEnabled());

    previous->click();
    // The comparison is of pointers: the 1040 copy itself is shown again, not a new one with the
    // same number.
    EXPECT_EQ(window->GetFormCopy(), main);
    EXPECT_TRUE(dialog.GetHistory().empty());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(forms->GetCopyCount(w2), 0) << "the W-2 left empty was closed away";
    dialog.OnCancel();
    EXPECT_TRUE(dialog.IsClosed());
}

// Beside the 1040's wages in quick entry the supporting-form button stays
// off until the copy allows supporting forms there, and then follows what
// the linked W-2 allows; the forms view offers it either way.
TEST_F(QuickEntryTest, TheSupportingFormButtonFollowsWhatQuickEntryAllows)
{
    CQuickEntry dialog(r.host);
    ICalcField* wages = OpenOn1040Wages(dialog);
    ASSERT_NE(wages, nullptr);
    CFormWnd* window = dialog.GetFormWindow();
    ICalcForm* main = window->GetFormCopy();
    // The window hands out its entry under a more general type; the supporting-form button is
    // reached through the concrete class.
    auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
    ASSERT_NE(entry, nullptr);
    CDetailsWnd& buttons = entry->DetailsButtons();
    EXPECT_TRUE(buttons.IsInQuickEntry());
    // The window's record names the copy; adding the field id makes it the address of the wages
    // field, which is what UpdateState judges.
    FormRec address = window->GetFormRec();
    address.fieldId = wages->GetFieldId();

    // The button's state is worked out in UpdateState, so each change of the flag is followed by a
    // call to it before the button is checked.
    main->SetFlags(CalcModule::CopyFlag::QuickEntrySupport, 0);
    buttons.UpdateState(&r.host, address);
    EXPECT_FALSE(buttons.IsSupportingEnabled()) << "the copy does not allow supporting forms in quick entry";
    main->SetFlags(CalcModule::CopyFlag::QuickEntrySupport, 1);
    buttons.UpdateState(&r.host, address);
    // The expected value is read from the module, so the test holds whether or not the W-2 has
    // this property. What matters is that the button agrees with it.
    EXPECT_EQ(buttons.IsSupportingEnabled(),
              forms->HasFormProperty(forms->GetFormId("USDW2"), CalcModule::FormProperty::FillableOnline) != 0)
        << "the W-2's own allowance decides";

    // A second button window on the same entry, built without a quick entry behind it. The copy's
    // flag is turned off again to show that it has no say here.
    CDetailsWnd outside(*entry, nullptr);
    main->SetFlags(CalcModule::CopyFlag::QuickEntrySupport, 0);
    outside.UpdateState(&r.host, address);
    EXPECT_FALSE(outside.IsInQuickEntry());
    EXPECT_TRUE(outside.IsSupportingEnabled()) << "outside quick entry the link alone counts";
    dialog.OnCancel();
}

// A child form goes under the copy the forms view shows, once: the W-2c
// of a W-2 (at most one each).
TEST_F(QuickEntryTest, AChildFormGoesUnderTheShownCopyAsFarAsItMayHoldMore)
{
    // Plays the forms view: it reports the W-2 as the copy shown, which is where the dialog finds
    // the parent for a child form, and declines to open anything.
    struct ShownW2 : Forms::IFormOpener {
        FormRec shown;
        bool OpenFormCopy(const FormRec&, int, const FormRec&) override { return false; }
        bool ShownFormCopy(FormRec& out) override
        {
            out = shown;
            return true;
        }
    } opener;
    ICalcForm* w2 = Add("USDW2");
    ASSERT_NE(w2, nullptr);
    opener.shown.moduleIndex = 1;
    opener.shown.formId = w2->GetFormId();
    opener.shown.copyNumber = w2->GetCopyNumber();
    // The opener is shared by the whole program and the call returns the former one. It is put
    // back at the end because this one is a local object.
    Forms::IFormOpener* previous = Forms::SetFormOpener(&opener);
    const std::uint16_t w2c = forms->GetFormId("USDW2C");
    // The first pass adds the W-2c under the shown W-2. The second finds that W-2 already holding
    // the one it may have, so Create refuses and the count below stays at 1.
    for (bool opens : {true, false}) {
        CQuickEntry dialog(r.host);
        dialog.m_form.moduleIndex = 1;
        dialog.m_form.formId = w2c;
        EXPECT_EQ(dialog.Create(), opens);
        if (opens) {
            ICalcForm* copy = dialog.GetFormWindow()->GetFormCopy();
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetParentForm(), w2);
            Write(copy, "CorrWages", 0, 100000);  // kept: it holds an entry
        }
    }
    EXPECT_EQ(forms->GetChildCopiesOf(w2, w2c), 1);
    Forms::SetFormOpener(previous);
}

// Attach on quick entry's bar: the Attachments dialog of the copy shown,
// and the bar's picture follows the copy's attachments, also when they
// change elsewhere (0x83D).
TEST(QuickEntryAttachments, AttachListsTheCopysDocumentsAndThePictureFollows)
{
    // No fixture is used here, so the application is made in the body, ahead of the return and the
    // dialog that need it.
    TestSupport::EnsureQtApplication();
    AttachmentsTest::OpenReturn open;
    CQuickEntry dialog(open.r.host);
    dialog.m_form = open.form1040;
    ASSERT_TRUE(dialog.Create());
    CFormBar* bar = dialog.GetFormBar();
    EXPECT_EQ(CFormBar::kAttachPicture, bar->AttachPicture());
    {
        // The scripts are nested as the windows are: clicking Attach opens the Attachments dialog,
        // the callback runs inside it and clicks Add, and that asks for files. Each answer is
        // queued before the click that needs it. Leaving with Cancel afterwards does not undo the
        // attachment.
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CAttachments>(platform::IDCANCEL, [&](CAttachments& attachments) {
            EXPECT_EQ("Attachments - Form 1040", attachments.windowTitle().toStdString());
            TestSupport::PromptScript prompts;
            prompts.ExpectFiles("Add Attachment", {open.Picture("scan.png")});
            attachments.Button(CAttachments::kAddButton)->click();
        });
        bar->Button(CFormBar::kAttachFile)->click();
    }
    EXPECT_EQ(CFormBar::kAttachedPicture, bar->AttachPicture());
    EXPECT_EQ(1, open.host.changes);
    // The name is derived from the file's: scan.png is found as DOCATTACH_SCAN.
    ASSERT_NE(nullptr, open.manager.FindAttachment("DOCATTACH_SCAN"));

    // Deleting through the manager goes past the dialog, so the bar's picture is checked after the
    // refresh message that tells it to look again.
    open.manager.DeleteAttachment("DOCATTACH_SCAN");
    dialog.SendMessage(WindowMessage::RefreshAttachments, 0, 0);
    EXPECT_EQ(CFormBar::kAttachPicture, bar->AttachPicture());
    dialog.OnCancel();
}

}  // namespace
