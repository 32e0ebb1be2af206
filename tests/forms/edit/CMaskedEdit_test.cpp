/*
 * Drives the in-place edit control and combo box with real key events against a fake field, and
 * checks the text, the field's flags and what the controls ask of the form window. The window is
 * replaced by a recorder, which also tells the controls whether they stand beside the interview.
 * Each test first places the control on a field kind, then sets the flags that decide whether
 * typing is accepted, asked about or refused. Dialogs and prompts are answered by scripts, which
 * must be in place before the keystroke that raises them.
 */
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/edit/CFormCombo.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/CInterviewOverrideDlg.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/validation/FieldValidation.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"
#include "tests/support/DialogScript.h"
#include "tests/support/MenuLetters.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using FormsTest::FakeCalcField;
using FormsTest::FakeCalcForm;
namespace FieldFlag = CalcModule::FieldFlag;

// Records what the controls ask of the form window.
class RecordingOwner : public Forms::IEditOwner {
public:
    // Holds the codes passed to MoveItem in order. The tests below meet 0 for Tab, Enter and Down,
    // 1 for Shift+Tab and Up, and 2 after Backspace clears an override.
    std::vector<int> moves;
    std::vector<int> hints;
    int placed = 0;
    int hiddenHints = 0;
    std::vector<int> commands;
    void MoveItem(int how) override { moves.push_back(how); }
    void PlaceCurrentItem() override { ++placed; }
    void ShowEntryHint(int subCode, ICalcField*) override { hints.push_back(subCode); }
    void HideEntryHint() override { ++hiddenHints; }
    // A fixed address is enough here, because the field is handed to the control directly.
    FormRec GetFormRec() override
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = 7;
        rec.copyNumber = 1;
        return rec;
    }
    void ScrollPage(bool) override {}
    void PassCommand(int command) override { commands.push_back(command); }
    bool IsBesideInterview() override { return besideInterview; }
    bool IsCalendarOpen() override { return calendarOpen; }
    // Set by a test to choose the answers the control gets; besideInterview decides which override
    // dialog is raised.
    bool besideInterview = false;
    bool calendarOpen = false;
};

class InPlaceControls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // The field joins its form copy before any test uses it, and the control is shown because key
    // and focus handling depend on a visible widget.
    void SetUp() override
    {
        copy.Add(field);
        edit.show();
    }
    // Puts the control on the field as if the user had just entered it: empty, unmodified and
    // focused. The field's own kind is set along with the one given to SetField, so the two cannot
    // disagree. Flags are left alone; tests set them afterwards.
    void Place(std::uint16_t kind, const char* mask, int limit)
    {
        field.kind = kind;
        edit.SetField(&field, kind, mask, limit);
        edit.setText(QString());
        edit.setModified(false);
        edit.setFocus();
    }

    // The edit control takes references to owner and services, so both must stay declared above
    // it: members are built in this order and destroyed in reverse.
    RecordingOwner owner;
    Forms::ProgramEntryServices services{nullptr};
    FakeCalcForm copy;
    FakeCalcField field;
    CMaskedEdit edit{owner, services};
};

TEST_F(InPlaceControls, TypingAnSsnInsertsTheDashes)
{
    // The length of 11 counts the dashes: nine typed digits plus two inserted ones fill it
    // exactly.
    Place(CalcModule::FieldKind::Ssn, "###-##-####", 11);
    QTest::keyClicks(&edit, "123456789");
    EXPECT_EQ(edit.text().toStdString(), "123-45-6789");
    EXPECT_TRUE(edit.isModified());
}

TEST_F(InPlaceControls, ARefusedKeystrokeIsRemovedAndHinted)
{
    Place(CalcModule::FieldKind::Date, "##/##/####", 10);
    // The digits "13" are accepted as they come; only the slash closes the month and shows it to
    // be out of range. The slash is taken back out, one BadMonth hint is given, and the digits
    // stay for the user to correct.
    QTest::keyClicks(&edit, "13/");
    EXPECT_EQ(edit.text().toStdString(), "13");
    EXPECT_EQ(owner.hints, std::vector<int>{Forms::FormatResult::BadMonth});
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text().toStdString(), "13");
}

TEST_F(InPlaceControls, TabEnterAndArrowsMove)
{
    Place(CalcModule::FieldKind::Amount, "###########", 11);
    QTest::keyClick(&edit, Qt::Key_Tab);
    QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(owner.moves, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(InPlaceControls, EscapeTwiceTogglesBetweenTheStartingAndTheTypedText)
{
    Place(CalcModule::FieldKind::Text, "", 25);
    edit.setText("Acme");
    edit.setModified(false);
    // End drops any selection and puts the caret after "Acme", so the typing adds to the text
    // instead of replacing it.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClicks(&edit, " Tools");
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text().toStdString(), "Acme");
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text().toStdString(), "Acme Tools");
}

TEST_F(InPlaceControls, TypingIntoACalculatedFieldAsksFirst)
{
    Place(CalcModule::FieldKind::Amount, "###########", 11);
    // The flags are set after Place, so the control must look at the field when the key arrives.
    // Cancelling leaves both text and flags as they were. Choosing to override lets the pending
    // "5" through and adds Overridden to Calculated.
    field.flags = FieldFlag::Calculated;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COverrideDlg>(platform::IDCANCEL, [](COverrideDlg& dialog) {
            EXPECT_FALSE(dialog.IsOpenSupportingFormEnabled());
        });
        QTest::keyClicks(&edit, "5");
    }
    EXPECT_EQ(edit.text().toStdString(), "");
    EXPECT_EQ(field.flags, FieldFlag::Calculated);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COverrideDlg>(COverrideDlg::kOverrideValue);
        QTest::keyClicks(&edit, "5");
    }
    EXPECT_EQ(edit.text().toStdString(), "5");
    EXPECT_EQ(field.flags, FieldFlag::Calculated | FieldFlag::Overridden);
    // Overridden now: further typing asks nothing.
    QTest::keyClicks(&edit, "0");
    EXPECT_EQ(edit.text().toStdString(), "50");
}

TEST_F(InPlaceControls, BesideTheInterviewOnlyYesOverridesACalculatedField)
{
    Place(CalcModule::FieldKind::Amount, "###########", 11);
    owner.besideInterview = true;
    field.flags = FieldFlag::Calculated;
    // No and Cancel must behave alike. The loop reuses the same field, so the second refusal also
    // shows that the first left nothing behind.
    for (int refusal : {platform::IDNO, platform::IDCANCEL}) {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CInterviewOverrideDlg>(refusal);
        QTest::keyClicks(&edit, "5");
        EXPECT_EQ(edit.text().toStdString(), "") << refusal;
        EXPECT_EQ(field.flags, FieldFlag::Calculated) << refusal;
    }
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CInterviewOverrideDlg>(platform::IDYES);
        QTest::keyClicks(&edit, "5");
    }
    EXPECT_EQ(edit.text().toStdString(), "5");
    EXPECT_EQ(field.flags, FieldFlag::Calculated | FieldFlag::Overridden);
}

TEST_F(InPlaceControls, ADefaultFieldIsTypedOverWithoutAQuestion)
{
    Place(CalcModule::FieldKind::Amount, "###########", 11);
    // DefaultCalc takes away the question that Calculated alone would raise, and no Overridden
    // flag is set by the typing. No dialog is scripted, as none is expected.
    field.flags = FieldFlag::Calculated | FieldFlag::DefaultCalc;
    QTest::keyClicks(&edit, "42");
    EXPECT_EQ(edit.text().toStdString(), "42");
    EXPECT_EQ(field.flags & FieldFlag::Overridden, 0u);
}

TEST_F(InPlaceControls, ProtectedFieldRefusesTheCharacter)
{
    Place(CalcModule::FieldKind::Text, "", 25);
    field.flags = FieldFlag::Protected;
    TestSupport::PromptScript prompts;
    prompts.Expect("You may not modify a protected field", platform::IDOK);
    QTest::keyClicks(&edit, "a");
    EXPECT_EQ(edit.text().toStdString(), "");
}

TEST_F(InPlaceControls, BackspaceOverAnOverriddenFieldClearsTheOverride)
{
    Place(CalcModule::FieldKind::Amount, "###########", 11);
    // Emptying an overridden field hands it back to the calculation: Overridden and UserEntry both
    // go, Calculated stays, and the change is committed. The control then asks for move code 2.
    field.flags = FieldFlag::Calculated | FieldFlag::Overridden | FieldFlag::UserEntry;
    edit.setText("1,000.00");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(field.flags, FieldFlag::Calculated);
    EXPECT_GE(field.commits, 1);
    EXPECT_EQ(edit.text().toStdString(), "");
    EXPECT_EQ(owner.moves, std::vector<int>{2});
}

TEST_F(InPlaceControls, ContextMenuStatesFollowTheField)
{
    // Builds a fresh menu on each call, since the item states are worked out as it is built. The
    // caller owns the menu and deletes it. The text must match with its '&' included; an item that
    // is not found reads as disabled.
    const auto enabled = [this](const char* text) {
        QMenu* menu = edit.BuildContextMenu();
        bool on = false;
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8(text))
                on = action->isEnabled();
        delete menu;
        return on;
    };
    Place(CalcModule::FieldKind::Amount, "###########", 11);
    field.flags = FieldFlag::Calculated;
    EXPECT_TRUE(enabled("O&verride field"));
    EXPECT_FALSE(enabled("C&lear Override"));
    EXPECT_FALSE(enabled("&Mark as Estimate"));
    field.flags = FieldFlag::Calculated | FieldFlag::Overridden;
    EXPECT_FALSE(enabled("O&verride field"));
    EXPECT_TRUE(enabled("C&lear Override"));
    EXPECT_FALSE(enabled("&Mark as Estimate"));
    field.flags = FieldFlag::Calculated | FieldFlag::Protected;
    EXPECT_FALSE(enabled("O&verride field"));
    field.flags = FieldFlag::Calculated | FieldFlag::DefaultCalc;
    EXPECT_TRUE(enabled("&Mark as Estimate"));
    EXPECT_FALSE(enabled("O&verride field"));
    field.flags = 0;
    EXPECT_FALSE(enabled("O&verride field"));
    EXPECT_TRUE(enabled("&Mark as Estimate"));
    // The flags are still 0, under which marking as an estimate was just allowed, so it is mode 2
    // alone that turns it off.
    edit.SetMode(2);
    EXPECT_FALSE(enabled("&Mark as Estimate"));
}

// The keyboard chooses each item of the field menu by a letter of its own,
// the calendar's item whether it shows or hides the calendar (Add Line Item
// Details once had the letter of Clear Override).
TEST_F(InPlaceControls, EachItemOfTheContextMenuHasALetterOfItsOwn)
{
    // A date field is used so that the menu includes the calendar's item.
    Place(CalcModule::FieldKind::Date, "##/##/####", 10);
    for (const bool open : {false, true}) {
        owner.calendarOpen = open;
        const std::unique_ptr<QMenu> menu(edit.BuildContextMenu());
        std::string faults;
        // The faults are gathered into one string, so a failure names all the clashing letters at
        // once.
        for (const std::string& fault : TestSupport::MenuLetterFaults(*menu, "field menu")) faults += fault + "\n";
        EXPECT_EQ(faults, "") << (open ? "calendar open" : "calendar closed");
    }
}

TEST_F(InPlaceControls, ComboChoiceOnAProtectedFieldGoesBack)
{
    CFormCombo combo(owner, services);
    FakeCalcField list(13, 2);
    copy.Add(list);
    list.listItems = {"Single", "Married filing jointly"};
    list.listIndex = 0;
    combo.addItem("Single");
    combo.addItem("Married filing jointly");
    combo.setCurrentIndex(0);
    combo.SetField(&list);
    // The field becomes protected only after the combo was attached, so the flag has to be read at
    // the moment of choice. The refused choice returns to index 0 and does not count as a change;
    // with the flag cleared, the same call is accepted.
    list.flags = FieldFlag::Protected;
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("You cannot modify a protected field", platform::IDOK);
        combo.OnSelectionChange(1);
    }
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(combo.IsChanged());
    list.flags = 0;
    combo.OnSelectionChange(1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_TRUE(combo.IsChanged());
}

}  // namespace
