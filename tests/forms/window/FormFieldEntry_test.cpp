// Typing on a form window over the built 1040 module, offscreen: the edit
// follows the tab order, a Tab stores what was typed through the module
// (and the 1040 recalculates), a refused entry keeps the old value and shows
// the reason, clicks change check boxes, and every stored change reaches the
// host window and the refund snapshot.

#include "forms/window/FormFieldEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

#include "forms/edit/CFormCombo.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/edit/EntryServices.h"
#include "forms/edit/IEditOwner.h"
#include "forms/edit/PreparerSignature.h"
#include "forms/overrides/CInterviewOverrideDlg.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/details/FieldDetails.h"
#include "forms/window/CDetailsWnd.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/CTaxDetailsWnd.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/Window.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/forms/support/FakeCalcField.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/DialogControls.h"
#include "view/controls/TipWindows.h"

namespace {

using FormLayout::Record;
using FormLayout::RecordType;
namespace FieldFlag = CalcModule::FieldFlag;

// A host window that keeps the messages the form window sends it.
class RecordingHost : public QWidget, public platform::ui::Window {
public:
    RecordingHost() : Window(this) {}
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        messages.push_back(message);
        return Window::WindowProc(message, wParam, lParam);
    }
    int Count(unsigned int message) const
    {
        int n = 0;
        for (unsigned int m : messages)
            n += m == message ? 1 : 0;
        return n;
    }
    std::vector<unsigned int> messages;
};

class FieldEntryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(modules.Loaded());
        ASSERT_EQ(1, modules.host.InitModuleForms());
        federal = modules.host.GetFederalModule()->GetFormManager();
        window = new CFormWnd(&host);
        window->resize(900, 700);
        window->SetModuleHost(&modules.host);
        window->SetHostWindow(&host);
        auto made = std::make_unique<FormFieldEntry>(*window);
        entry = made.get();
        window->SetEntry(std::move(made));
        CFormWnd::SetApplicationZoomLevel(0);
        host.resize(900, 700);
        host.show();
        window->show();
    }

    // Shows copy `position` of a federal form (added when missing), on the
    // field.
    void Show(const char* form, const char* field = nullptr, int position = 1)
    {
        const std::uint16_t formId = federal->GetFormId(form);
        ICalcForm* copy = federal->GetFormCopyAt(formId, position);
        if (copy == nullptr)
            copy = federal->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(copy, nullptr) << form;
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = formId;
        rec.copyNumber = copy->GetCopyNumber();
        rec.fieldId = field != nullptr ? federal->GetFieldId(formId, field, 0) : 0;
        window->SetFormRec(rec);
        ASSERT_TRUE(window->LoadFormLayout()) << form;
        QCoreApplication::processEvents();
    }
    const Record* RecordOf(const char* fieldName) const
    {
        for (const Record& r : window->GetLayout().records)
            if (r.IsItem() && strcasecmp(r.fieldName.c_str(), fieldName) == 0)
                return &r;
        return nullptr;
    }
    ICalcField* Field(const char* form, const char* name)
    {
        const std::uint16_t formId = federal->GetFormId(form);
        return federal->GetFormCopyAt(formId, 1)->GetField(federal->GetFieldId(formId, name, 0));
    }
    std::int64_t Amount(const char* form, const char* name) { return Field(form, name)->GetAmount(); }
    void Type(const char* text)
    {
        QTest::keyClicks(&entry->Edit(), text);
    }
    void Tab() { QTest::keyClick(&entry->Edit(), Qt::Key_Tab); }

    EndToEnd::RealModuleHost modules{1, EndToEnd::Files1040(false)};
    IFormManager* federal = nullptr;
    RecordingHost host;
    CFormWnd* window = nullptr;
    FormFieldEntry* entry = nullptr;
};

TEST_F(FieldEntryTest, TypedWagesAreStoredOnTabAndTheReturnRecalculates)
{
    Show("USDW2", "Wages");
    const Record* wages = RecordOf("Wages");
    ASSERT_NE(wages, nullptr);
    EXPECT_EQ(window->GetCurrentItem(), wages->item);
    ASSERT_TRUE(entry->Edit().isVisible());
    // Room for the largest amount a W-2 takes, with its separators.
    EXPECT_GE(entry->Edit().maxLength(), static_cast<int>(std::string("99,999,999,999.99").size()));
    const std::int64_t taxBefore = Amount("USF1040", "Tax");

    Type("52000");
    Tab();
    EXPECT_EQ(Amount("USDW2", "Wages"), 5200000);
    EXPECT_EQ(Amount("USF1040", "Wages"), 5200000);
    EXPECT_NE(Amount("USF1040", "Tax"), taxBefore);
    EXPECT_NE(Field("USDW2", "Wages")->HasFlag(FieldFlag::UserEntry), 0);
    EXPECT_NE(federal->GetFormCopyAt(federal->GetFormId("USDW2"), 1)->HasFlag(CalcModule::CopyFlag::Changed), 0);
    EXPECT_EQ(window->GetCurrentItem(), wages->item + 1);
    EXPECT_GE(host.Count(WindowMessage::ValuesChanged), 1);
    EXPECT_GE(host.Count(WindowMessage::CopyTitleChanged), 1);
    // The refund moved: the snapshot keeps one edit of the W-2.
    RefundSnapshot* snapshot = modules.host.GetRefundSnapshot();
    ASSERT_NE(snapshot, nullptr);
    ASSERT_FALSE(snapshot->GetHistory().empty());
    const RefundChangeRecord& last = snapshot->GetHistory().back();
    EXPECT_EQ(last.type, 2);
    EXPECT_EQ(std::string(last.description), "Edit Form - Federal Form W-2 - Untitled copy");
    EXPECT_NE(last.changeAmounts.count("FEDERAL"), 0u);
}

// A donee typed on a new noncash donation worksheet that another copy names
// already (in other letters' case) takes that copy's address; a copy with an
// address of its own, or a donee no copy names, keeps what it has.
TEST_F(FieldEntryTest, ADoneeNamedOnAnotherCopyBringsItsAddress)
{
    const std::uint16_t formId = federal->GetFormId("USW8283Wks");
    ICalcForm* first = federal->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(first, nullptr);
    const auto text = [&](ICalcForm* copy, const char* name) {
        char buffer[65] = {};
        copy->GetField(federal->GetFieldId(formId, name, 0))->GetText(buffer, sizeof buffer);
        return std::string(buffer);
    };
    const auto set = [&](ICalcForm* copy, const char* name, const char* value) {
        ICalcField* field = copy->GetField(federal->GetFieldId(formId, name, 0));
        field->SetText(value);
        field->Commit();
    };
    set(first, "Name", "Food Bank of Springfield");
    set(first, "Address", "12 Elm Street");
    set(first, "City", "Springfield");
    set(first, "Zip", "62704");
    const struct {
        const char* what;
        const char* typed;
        const char* ownAddress;  // already on the copy, or null
        const char* addressAfter;
    } cases[] = {{"the same donee", "food bank of springfield", nullptr, "12 Elm Street"},
                 {"an address of its own", "Food Bank of Springfield", "9 Oak Lane", "9 Oak Lane"},
                 {"another donee", "Goodwill", nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ICalcForm* copy = federal->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(copy, nullptr);
        if (c.ownAddress != nullptr)
            set(copy, "Address", c.ownAddress);
        Show("USW8283Wks", "Name", federal->GetCopyCount(formId));
        ASSERT_EQ(window->GetFormCopy(), copy);
        Type(c.typed);
        Tab();
        EXPECT_EQ(text(copy, "Address"), c.addressAfter);
        if (std::string(c.addressAfter) == "12 Elm Street") {
            EXPECT_EQ(text(copy, "City"), "Springfield");
            EXPECT_EQ(text(copy, "Zip"), "62704");
            EXPECT_NE(copy->GetField(federal->GetFieldId(formId, "City", 0))->HasFlag(FieldFlag::UserEntry), 0);
        }
        EXPECT_EQ(text(first, "Address"), "12 Elm Street") << "the other copy keeps its own";
    }
}

// The preparer who signs is chosen among the practice's preparers on the
// preparer information worksheet: the name is kept, the preparer's data is
// asked for; "None" (a practice without preparers) keeps no name and says no
// preparer signs; without the practice's list the choice is not offered.
TEST_F(FieldEntryTest, ThePreparerWhoSignsIsChosenAmongThePractices)
{
    std::vector<std::string> transferred;
    std::optional<std::vector<std::string>> practice = std::vector<std::string>{"Pat Lee", "Sam Roe"};
    const Forms::PreparerSignatureServices before = Forms::SetPreparerSignatureServices(
        {[&] { return practice; }, [&](const std::string& name) { transferred.push_back(name); }});
    const std::uint16_t formId = federal->GetFormId("USWPREPINFO");
    const auto noPrep = [&] { return modules.host.GetFederalModule()->GetNamedInt("NoPrep"); };
    const auto signer = [&] {
        char text[64] = {};
        Field("USWPREPINFO", "cmbPrepSign")->GetText(text, sizeof text);
        return std::string(text);
    };
    const auto choose = [&](const char* shown) {
        Show("USWPREPINFO", "cmbPrepSign");
        ASSERT_TRUE(entry->Combo().isVisible()) << shown;
        const int index = entry->Combo().findText(shown);
        ASSERT_GE(index, 0) << shown;
        emit entry->Combo().activated(index);
        window->SendMessage(WindowMessage::CommitEntry, 0, 0);
    };
    ASSERT_NE(federal->GetFieldId(formId, "cmbPrepSign", 0), 0);

    choose("Sam Roe");
    EXPECT_EQ(signer(), "Sam Roe");
    EXPECT_EQ(noPrep(), 0);
    EXPECT_EQ(transferred, std::vector<std::string>{"Sam Roe"});
    Show("USWPREPINFO", "cmbPrepSign");
    EXPECT_EQ(entry->Combo().count(), 2);
    EXPECT_EQ(entry->Combo().currentText().toStdString(), "Sam Roe") << "the name kept is the one chosen";

    practice = std::vector<std::string>{};
    choose("None");
    EXPECT_EQ(signer(), "");
    EXPECT_EQ(noPrep(), 1);
    EXPECT_EQ(transferred.size(), 1u) << "no preparer's data for nobody";

    practice.reset();
    window->SendMessage(WindowMessage::CloseCopy, 1, 0);
    Show("USWPREPINFO", "cmbPrepSign");
    EXPECT_FALSE(entry->Combo().isVisible()) << "no list, no choice";
    Forms::SetPreparerSignatureServices(before);
}

TEST_F(FieldEntryTest, ARefusedEntryKeepsTheValueAndTheItemAndSaysWhy)
{
    Show("USDW2", "EIN");
    const Record* ein = RecordOf("EIN");
    ASSERT_NE(ein, nullptr);
    Type("12");  // the mask puts in the dash: "12-"
    Type("345");
    Tab();
    EXPECT_EQ(window->GetCurrentItem(), ein->item);
    EXPECT_TRUE(entry->IsHintVisible());
    EXPECT_EQ(entry->HintText().toStdString(), "Please enter an EIN as ##-#######");
    // The reason stands in the window's hint window, centred under the edit.
    const CTipWnd& hint = entry->HintWindow();
    EXPECT_EQ(Controls::FindControl(window->viewport(), FormFieldEntry::kHintWindowId), &hint);
    EXPECT_EQ(hint.GetTipText(), "Please enter an EIN as ##-#######");
    const QRect edit = entry->Edit().geometry();
    EXPECT_EQ(hint.y(), edit.bottom() + 1);
    EXPECT_LE(std::abs(hint.geometry().center().x() - edit.center().x()), 1);
    char text[32] = {};
    Field("USDW2", "EIN")->GetText(text, sizeof text);
    EXPECT_STREQ(text, "");
    // Finished properly, the entry goes in and the hint goes away.
    Type("6789");
    Tab();
    Field("USDW2", "EIN")->GetText(text, sizeof text);
    EXPECT_STREQ(text, "12-3456789");
    EXPECT_FALSE(entry->IsHintVisible());
}

// The entry hint keeps to the page area: centred under the edit, pushed in
// from either side, above the edit when there is no room below.
TEST_F(FieldEntryTest, TheEntryHintStaysInsideThePageArea)
{
    Show("USDW2", "EIN");
    CMaskedEdit& edit = entry->Edit();
    ASSERT_TRUE(edit.isVisible());
    const CTipWnd& hint = entry->HintWindow();
    const QRect client = window->viewport()->rect();
    enum class Where { Centred, AgainstLeft, AgainstRight, Above };
    struct Case {
        const char* name;
        QPoint editAt;
        Where where;
    };
    const Case cases[] = {
        {"middle", {client.width() / 2 - 40, 100}, Where::Centred},
        {"left edge", {0, 100}, Where::AgainstLeft},
        {"right edge", {client.width() - 80, 100}, Where::AgainstRight},
        {"bottom", {client.width() / 2 - 40, client.height() - 20}, Where::Above},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry->HideEntryHint();
        // Where the edit is when the hint is placed (the window puts it back
        // on its field when it next paints).
        const QRect e(c.editAt, QSize(80, 18));
        edit.setGeometry(e);
        entry->ShowEntryHint(0, Field("USDW2", "EIN"));
        ASSERT_TRUE(hint.isVisible());
        EXPECT_EQ(hint.GetTipText(), "Please enter an EIN as ##-#######");
        const QRect box = hint.geometry();
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), client.right());
        switch (c.where) {
        case Where::Centred:
            EXPECT_LE(std::abs(box.center().x() - e.center().x()), 1);
            break;
        case Where::AgainstLeft:
            EXPECT_EQ(box.left(), 0);
            break;
        case Where::AgainstRight:
            EXPECT_GE(box.right(), client.right() - 1);
            break;
        case Where::Above:
            EXPECT_EQ(box.bottom(), e.top() - 1);
            break;
        }
        if (c.where != Where::Above) {
            EXPECT_EQ(box.top(), e.bottom() + 1);
        }
    }
    // A field of no kind hides the hint.
    FormsTest::FakeCalcField none(CalcModule::FieldKind::None);
    entry->ShowEntryHint(0, &none);
    EXPECT_FALSE(hint.isVisible());
}

TEST_F(FieldEntryTest, CommitRequestStoresWithoutMoving)
{
    Show("USDW2", "FedWH");
    const int item = window->GetCurrentItem();
    Type("4100.50");
    EXPECT_EQ(window->SendMessage(WindowMessage::CommitEntry, 0, 1), 1);
    EXPECT_EQ(Amount("USDW2", "FedWH"), 410050);
    EXPECT_EQ(window->GetCurrentItem(), item);
}

TEST_F(FieldEntryTest, AChangeMadeElsewhereShowsInTheEditOfItsFieldOnly)
{
    Show("USDW2", "Wages");
    FormFieldEntry::ChangeRecord change;
    change.field = Field("USDW2", "Wages");
    change.text = "777.00";
    change.formId = static_cast<std::uint16_t>(window->GetFormRec().formId + 1);
    window->SendMessage(WindowMessage::FieldChanged, 0, reinterpret_cast<platform::ui::LPARAM>(&change));
    EXPECT_EQ(entry->Edit().text().toStdString(), "");
    change.formId = window->GetFormRec().formId;
    window->SendMessage(WindowMessage::FieldChanged, 0, reinterpret_cast<platform::ui::LPARAM>(&change));
    EXPECT_EQ(entry->Edit().text().toStdString(), "777.00");
    EXPECT_TRUE(entry->Edit().isModified());
    // Stored on the next commit like anything typed.
    EXPECT_EQ(window->SendMessage(WindowMessage::CommitEntry, 0, 0), 1);
    EXPECT_EQ(Amount("USDW2", "Wages"), 77700);
}

TEST_F(FieldEntryTest, TabOrderFollowsItemNumbersAndStopsAtTheEnds)
{
    Show("USDW2");
    EXPECT_EQ(window->GetCurrentItem(), 1);
    QTest::keyClick(&entry->Edit(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->GetCurrentItem(), 1);
    int last = 0;
    for (const Record& r : window->GetLayout().records)
        last = std::max<int>(last, r.item);
    window->SendMessage(WindowMessage::GoToField, 0, window->GetFormRec().formId);
    for (int i = 1; i < last + 3; ++i)
        window->SendMessage(WindowMessage::GoToItem, 0, 0);
    EXPECT_LE(window->GetCurrentItem(), last);
    EXPECT_GT(window->GetCurrentItem(), 1);
    // A field that is not on the form goes to item 1.
    window->SendMessage(WindowMessage::GoToField, 60000, window->GetFormRec().formId);
    EXPECT_EQ(window->GetCurrentItem(), 1);
    // A request for another form is ignored.
    window->SendMessage(WindowMessage::GoToItem, 0, 0);
    window->SendMessage(WindowMessage::GoToField, 0, window->GetFormRec().formId + 1);
    EXPECT_EQ(window->GetCurrentItem(), 2);
}

// The W-2 keeps a place for the back button: it stands there, tipped "Click
// to go back", unless the host is a dialog or shows no overlays; a form
// without such a place has none. Tab from the last field reaches it, Shift+Tab
// goes back to that field.
TEST_F(FieldEntryTest, TheBackButtonStandsOnItsPlaceAndTakesItsTurnInTabOrder)
{
    const struct {
        const char* form;
        int hostFlags;
        bool overlays;
        bool shown;
    } cases[] = {
        {"USDW2", 1, true, true},
        {"USDW2", 9, true, false},
        {"USDW2", 1, false, false},
        {"USF1040", 1, true, false},
    };
    for (const auto& c : cases) {
        window->SendMessage(WindowMessage::CloseCopy, 0, 0);
        window->Settings().hostFlags = c.hostFlags;
        window->Settings().showOverlays = c.overlays;
        Show(c.form);
        const std::string what = std::string(c.form) + " flags " + std::to_string(c.hostFlags);
        EXPECT_EQ(!entry->BackButton().isHidden(), c.shown) << what;
    }
    window->SendMessage(WindowMessage::CloseCopy, 0, 0);
    window->Settings().hostFlags = 1;
    window->Settings().showOverlays = true;
    Show("USDW2");
    QToolButton& back = entry->BackButton();
    const Record* exit = nullptr;
    for (const Record& r : window->GetLayout().records)
        if (r.IsExit())
            exit = &r;
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(back.geometry().topLeft(), window->DeviceBox(*exit).topLeft());
    EXPECT_EQ(back.toolTip(), "Click to go back");

    window->SendMessage(WindowMessage::GoToItem, 0, 0);
    for (int i = 0; i < 200 && window->GetCurrentItem() != exit->item - 1; ++i)
        window->SendMessage(WindowMessage::GoToItem, 0, 0);
    ASSERT_EQ(window->GetCurrentItem(), exit->item - 1);
    Tab();
    EXPECT_EQ(window->GetCurrentItem(), exit->item);
    EXPECT_TRUE(back.hasFocus());
    EXPECT_FALSE(entry->Edit().isVisible()) << "no edit over the button";
    EXPECT_EQ(window->GetCurrentField(), nullptr);
    QTest::keyClick(&back, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->GetCurrentItem(), exit->item - 1);
    EXPECT_TRUE(entry->Edit().hasFocus());
}

// The edit over the current field casts a black shadow five layout units
// right and down; it goes with the edit to the next field.
TEST_F(FieldEntryTest, TheEditCastsAShadowThatGoesWithIt)
{
    Show("USDW2", "EmpName");
    CMaskedEdit& edit = entry->Edit();
    ASSERT_TRUE(edit.isVisible());
    QCoreApplication::processEvents();
    // The share of black in the strip just under a box.
    const auto blackUnder = [&](const QRect& box) {
        const QImage shot = window->viewport()->grab().toImage();
        int black = 0, all = 0;
        for (int x = box.left() + 8; x < box.right() - 8; ++x)
            for (int y = box.bottom() + 2; y <= box.bottom() + 4; ++y, ++all)
                black += QColor(shot.pixel(x, y)) == QColor(Qt::black) ? 1 : 0;
        return all > 0 ? static_cast<double>(black) / all : 0.0;
    };
    const QRect first = edit.geometry();
    EXPECT_EQ(blackUnder(first), 1.0);
    Tab();
    QCoreApplication::processEvents();
    ASSERT_NE(edit.geometry(), first);
    EXPECT_LT(blackUnder(first), 0.5) << "no shadow is left where the edit was";
    EXPECT_EQ(blackUnder(edit.geometry()), 1.0);
}

TEST_F(FieldEntryTest, ClickingACheckBoxTogglesIt)
{
    Show("USDW2");
    const Record* box = RecordOf("Stat");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->type, RecordType::CheckBoxField);
    QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, window->DeviceBox(*box).center());
    EXPECT_EQ(Field("USDW2", "Stat")->HasValue(), 1);
    EXPECT_EQ(window->GetCurrentItem(), box->item);
    QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, window->DeviceBox(*box).center());
    EXPECT_EQ(Field("USDW2", "Stat")->HasValue(), 0);
}

TEST_F(FieldEntryTest, TypingOverACalculatedLineAsksAndCancelChangesNothing)
{
    Show("USF1040", "Wages");
    ASSERT_TRUE(entry->Edit().isVisible());
    const std::int64_t before = Amount("USF1040", "Wages");
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COverrideDlg>(platform::IDCANCEL);
        Type("9");
    }
    Tab();
    EXPECT_EQ(Amount("USF1040", "Wages"), before);
    EXPECT_EQ(Field("USF1040", "Wages")->HasFlag(FieldFlag::Overridden), 0);
}

// Beside the interview the plain Yes/No warning asks instead of the forms'
// override dialog; only Yes overrides, for typed keys and for check boxes.
TEST_F(FieldEntryTest, BesideTheInterviewTheWarningAsksBeforeAnOverride)
{
    struct Case {
        int answer;
        bool overridden;
    };
    const Case cases[] = {{platform::IDYES, true}, {platform::IDNO, false}, {platform::IDCANCEL, false}};
    window->Settings().besideInterview = true;
    for (const Case& c : cases) {
        EXPECT_TRUE(entry->IsBesideInterview());
        Show("USF1040", "Wages");
        Field("USF1040", "Wages")->SetFlags(FieldFlag::Overridden, 0);
        {
            TestSupport::DialogScript dialogs;
            dialogs.ExpectType<CInterviewOverrideDlg>(c.answer);
            Type("9");
        }
        Tab();
        EXPECT_EQ(Field("USF1040", "Wages")->HasFlag(FieldFlag::Overridden) != 0, c.overridden) << c.answer;
    }
    // The forms view keeps its own dialog.
    window->Settings().besideInterview = false;
    EXPECT_FALSE(entry->IsBesideInterview());
    Show("USF1040", "Wages");
    Field("USF1040", "Wages")->SetFlags(FieldFlag::Overridden, 0);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COverrideDlg>(platform::IDCANCEL);
        Type("9");
    }
    Tab();
    EXPECT_EQ(Field("USF1040", "Wages")->HasFlag(FieldFlag::Overridden), 0);
}

TEST_F(FieldEntryTest, AmountsOfAMillionAndMoreKeepEveryDigit)
{
    Show("USDW2", "Wages");
    Type("1234567.89");
    Tab();
    EXPECT_EQ(Amount("USDW2", "Wages"), 123456789);
    // Back on the field, the edit shows the whole amount, and leaving it
    // unchanged stores nothing else.
    window->SendMessage(WindowMessage::GoToItem, 1, 0);
    EXPECT_EQ(entry->Edit().text().toStdString(), "1,234,567.89");
    Type("0");
    entry->Edit().setText(QStringLiteral("1,234,567.89"));
    Tab();
    EXPECT_EQ(Amount("USDW2", "Wages"), 123456789);
}

TEST_F(FieldEntryTest, EditsOfTwoCopiesAreRecordedApart)
{
    ASSERT_NE(federal->AddFormCopy(federal->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    ASSERT_NE(federal->AddFormCopy(federal->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    RefundSnapshot* snapshot = modules.host.GetRefundSnapshot();
    ASSERT_NE(snapshot, nullptr);
    const std::size_t before = snapshot->GetHistory().size();
    Show("USDW2", "Wages", 1);
    Type("30000");
    Tab();
    Show("USDW2", "Wages", 2);
    Type("20000");
    Tab();
    const auto& history = snapshot->GetHistory();
    ASSERT_EQ(history.size(), before + 2);
    EXPECT_EQ(std::string(history[before].formName.c_str()), "USDW2");
    EXPECT_EQ(history[before].formCopyID, 1);
    EXPECT_EQ(std::string(history[before + 1].formName.c_str()), "USDW2");
    EXPECT_EQ(history[before + 1].formCopyID, 2);
}

// A protected list is passed over in the direction of the move, and at the
// end of the form the user stays where they were; nothing keeps moving.
TEST_F(FieldEntryTest, TabbingOntoAProtectedListPassesOverIt)
{
    Show("USWDEPENDENTS");
    const Record* list = RecordOf("DepRelation");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->type, RecordType::ComboField);
    Field("USWDEPENDENTS", "DepRelation")->SetFlags(FieldFlag::Protected, 1);
    ASSERT_TRUE(entry->TabTo(*window, list->item - 1, false));
    window->SendMessage(WindowMessage::GoToItem, 0, 0);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window->GetCurrentItem(), list->item + 1);
    EXPECT_FALSE(entry->Combo().isVisible());
    EXPECT_TRUE(entry->Edit().isVisible());
    window->SendMessage(WindowMessage::GoToItem, 1, 0);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window->GetCurrentItem(), list->item - 1);

    Show("USWTPINFO");
    const Record* last = RecordOf("FilingStatus");
    ASSERT_NE(last, nullptr);
    Field("USWTPINFO", "FilingStatus")->SetFlags(FieldFlag::Protected, 1);
    ASSERT_TRUE(entry->TabTo(*window, last->item - 1, false));
    window->SendMessage(WindowMessage::GoToItem, 0, 0);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(window->GetCurrentItem(), last->item - 1);
}

// Beside an amount: the details button (its picture says whether the field
// has any record) and the supporting-form button, sized by the window.
TEST_F(FieldEntryTest, TheDetailsButtonsFollowTheFieldsRecords)
{
    Show("USDW2", "Wages");
    CDetailsWnd& buttons = entry->DetailsButtons();
    ASSERT_TRUE(buttons.isVisible());
    EXPECT_FALSE(buttons.ShowsHasDetails());
    EXPECT_FALSE(buttons.IsSupportingEnabled());
    EXPECT_EQ(buttons.ToolTipAt(QPoint(2, 2)), "Add line item details to this field");
    EXPECT_EQ(buttons.ToolTipAt(QPoint(buttons.width() - 2, 2)), "Open a supporting form");

    FormRec address = window->GetFormRec();
    Forms::FieldDetails details(modules.host, address);
    ASSERT_NE(details.Field(), nullptr);
    // A note alone, or a values record alone, counts as details.
    ASSERT_TRUE(details.StoreNote("see stubs"));
    buttons.UpdateState(&modules.host, address);
    EXPECT_TRUE(buttons.ShowsHasDetails());
    details.DeleteDetails();
    buttons.UpdateState(&modules.host, address);
    EXPECT_FALSE(buttons.ShowsHasDetails());
    ASSERT_EQ(modules.store.SetData(details.ValuesKey().c_str(), std::vector<unsigned char>{1}), 1);
    buttons.UpdateState(&modules.host, address);
    EXPECT_TRUE(buttons.ShowsHasDetails());

    // A field the address does not find leaves the pictures alone.
    FormRec gone = address;
    gone.copyNumber = 77;
    buttons.UpdateState(&modules.host, gone);
    EXPECT_TRUE(buttons.ShowsHasDetails());

    struct Size {
        int height;
        int picture;
    };
    for (const Size size : {Size{17, 17}, Size{24, 17}, Size{25, 25}, Size{30, 25}, Size{34, 34}, Size{40, 34}}) {
        buttons.SetButtonSize(2 * size.height, size.height);
        EXPECT_EQ(buttons.PictureSize(), size.picture) << size.height;
        EXPECT_EQ(buttons.SupportingButton()->x(), size.height);
    }

    // The pointer over a button shows its tip in the form window just under
    // it; off the buttons the tip goes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    buttons.SetButtonSize(34, 17);
    CTipWnd* tip = buttons.TipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentWidget(), window->viewport()) << "room for its text outside the strip";
    EXPECT_EQ(Controls::FindControl(window->viewport(), CDetailsWnd::kTipWindowId), tip);
    QWidget* away = window->viewport();
    const QPoint awayPoint = buttons.geometry().bottomRight() + QPoint(60, 60);
    QTest::mouseMove(away, awayPoint);
    EXPECT_FALSE(tip->isVisible());
    struct Hover {
        QWidget* button;
        const char* text;
    };
    for (const Hover hover : {Hover{buttons.DetailsButton(), "Add line item details to this field"},
                              Hover{buttons.SupportingButton(), "Open a supporting form"}}) {
        SCOPED_TRACE(hover.text);
        QTest::mouseMove(hover.button, hover.button->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }));
        EXPECT_EQ(tip->GetTipText(), hover.text);
        const QRect button(hover.button->mapTo(window->viewport(), QPoint(0, 0)), hover.button->size());
        EXPECT_EQ(tip->y(), button.bottom() + 1);
        EXPECT_EQ(tip->x(), button.left());
    }
    QTest::mouseMove(away, awayPoint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }));
    // Hiding the buttons takes the tip with them.
    QTest::mouseMove(buttons.DetailsButton(), QPoint(2, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }));
    buttons.hide();
    EXPECT_FALSE(tip->isVisible());
    buttons.show();

    // Line 7 of the 1040 has its W-2s as supporting forms; a text field has
    // no buttons.
    Show("USF1040", "Wages");
    EXPECT_TRUE(entry->DetailsButtons().IsSupportingEnabled());
    Show("USDW2", "EmpName");
    EXPECT_FALSE(entry->DetailsButtons().isVisible());
}

// The window a details button stands in: the commands it was sent.
class CommandRecorder : public QWidget, public platform::ui::Window {
public:
    CommandRecorder() : Window(this) {}
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        if (message == platform::ui::WM_COMMAND) commands.push_back(static_cast<int>(platform::ui::LowWord(wParam)));
        return Window::WindowProc(message, wParam, lParam);
    }
    std::vector<int> commands;
};

// The one-button details window: hidden until it is shown for a field, its
// picture says whether the field has details, and a click asks the window it
// stands in for the focused field's details (115) and gives the focus back.
TEST_F(FieldEntryTest, TheOneButtonDetailsWindowShowsTheFieldsDetailsAndAsksForThem)
{
    Show("USDW2", "Wages");
    const FormRec address = window->GetFormRec();
    CommandRecorder view;
    view.resize(300, 200);
    auto* field = new QLineEdit(&view);
    auto* details = new CTaxDetailsWnd(&view);
    view.show();
    EXPECT_TRUE(details->isHidden()) << "made hidden";

    details->UpdateState(&modules.host, address, field);
    details->show();
    EXPECT_TRUE(details->DetailsButton()->isVisible());
    EXPECT_FALSE(details->ShowsHasDetails());
    EXPECT_EQ(details->Picture(), "158");
    EXPECT_EQ(details->ToolTipAt(QPoint(2, 2)), "Add line item details to this field");
    EXPECT_EQ(details->ToolTipAt(QPoint(details->width() + 5, 2)), "");

    Forms::FieldDetails records(modules.host, address);
    ASSERT_TRUE(records.StoreNote("see stubs"));
    details->UpdateState(&modules.host, address, field);
    EXPECT_TRUE(details->ShowsHasDetails()) << "a note alone counts";
    EXPECT_EQ(details->Picture(), "160");
    FormRec gone = address;
    gone.copyNumber = 77;
    details->UpdateState(&modules.host, gone, field);
    EXPECT_EQ(details->Picture(), "160") << "a copy that is not there changes nothing";

    // The pointer over the button shows its tip under it, in the window the
    // strip stands in; leaving the button hides it.
    details->move(20, 50);
    // Only the view under the pointer.
    host.hide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CTipWnd* tip = details->TipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentWidget(), &view);
    QTest::mouseMove(&view, QPoint(250, 150));
    EXPECT_FALSE(tip->isVisible());
    QTest::mouseMove(details->DetailsButton(), QPoint(3, 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }));
    EXPECT_EQ(tip->GetTipText(), "Add line item details to this field");
    EXPECT_EQ(tip->pos(), QPoint(20, 50 + details->DetailsButton()->height()));
    QTest::mouseMove(&view, QPoint(250, 150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }));

    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    details->DetailsButton()->setFocus();
    QTest::mouseClick(details->DetailsButton(), Qt::LeftButton);
    EXPECT_EQ(view.commands, std::vector<int>{115});
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus goes back to the field";

    // A field that went while the details were open takes no focus.
    details->UpdateState(&modules.host, address, field);
    delete field;
    QTest::mouseClick(details->DetailsButton(), Qt::LeftButton);
    EXPECT_EQ(view.commands, (std::vector<int>{115, 115}));
}

// The main frame reads the title of 0x81A as a const char*.
class TitleRecorder : public QWidget, public platform::ui::Window {
public:
    TitleRecorder() : Window(this) {}
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        if (message == WindowMessage::FormTitle && lParam != 0)
            titles.emplace_back(reinterpret_cast<const char*>(lParam));
        return Window::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> titles;
};

TEST_F(FieldEntryTest, TheFormTitleReachesTheMainWindowAsText)
{
    TitleRecorder main;
    window->SetMainWindow(&main);
    Show("USDW2");
    ASSERT_FALSE(main.titles.empty());
    EXPECT_EQ(main.titles.back(), window->GetTitle());
    EXPECT_EQ(main.titles.back(), "Federal Form W-2");
    window->SetMainWindow(nullptr);
}

// The EIN book on the form window: a book of one payer in a private folder.
class EinBookEntryTest : public FieldEntryTest {
protected:
    void SetUp() override
    {
        app.Set("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("book").string() + "/");
        FieldEntryTest::SetUp();
        EinInfo payer;
        payer.Ein = "12-3456789";
        payer.AddrType1.Name = "Acme Tools";
        payer.AddrType1.City = "Springfield";
        EINDataLocal book(EINDataLocal::kReadWrite, "test");
        ASSERT_TRUE(book.SaveEinInfo(payer));
    }
    static std::string Learned(const std::string& ein)
    {
        EinInfo out;
        EINDataLocal book(EINDataLocal::kReadOnly, "test");
        book.GetEinInfo(ein, out);
        return out.AddrType1.Name;
    }
    std::string Text(const char* form, const char* name)
    {
        char text[256] = {};
        Field(form, name)->GetText(text, sizeof text);
        return text;
    }

    TestSupport::FakeAppServices app;
};

TEST_F(EinBookEntryTest, TabOutOfTheEinFillsItsPayerInIndividualAndFiduciaryReturnsOnly)
{
    struct Case {
        const char* name;
        int returnType;
        bool fills;
    };
    const Case cases[] = {
        {"1040", Tax::ReturnType::Form1040, true},   {"1041", Tax::ReturnType::Form1041, true},
        {"1065", Tax::ReturnType::Form1065, false},  {"1120S", Tax::ReturnType::Form1120S, false},
        {"990", Tax::ReturnType::Form990, false},    {"no return", Tax::ReturnType::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.SetReturnType(c.returnType);
        Show("USDW2", "EIN");
        Field("USDW2", "EmpName")->SetText("");
        Field("USDW2", "EmpCity")->SetText("");
        Field("USDW2", "EIN")->SetText("");
        Show("USDW2", "EIN");
        const int before = host.Count(WindowMessage::ValuesChanged);
        Type("12-3456789");
        Tab();
        EXPECT_EQ(Text("USDW2", "EIN"), "12-3456789");
        EXPECT_EQ(Text("USDW2", "EmpName"), c.fills ? "Acme Tools" : "");
        EXPECT_EQ(Text("USDW2", "EmpCity"), c.fills ? "Springfield" : "");
        EXPECT_GE(host.Count(WindowMessage::ValuesChanged), before + 1);
    }
}

TEST_F(EinBookEntryTest, LettingTheCopyGoLearnsItsPayersButNotInADialogHost)
{
    app.SetReturnType(Tax::ReturnType::Form1040);
    Show("USDW2", "EIN");
    Field("USDW2", "EIN")->SetText("55-5555555");
    Field("USDW2", "EmpName")->SetText("Dialog Co");
    window->Settings().hostFlags |= 8;
    window->SendMessage(WindowMessage::CloseCopy, 0, 0);
    EXPECT_EQ(Learned("55-5555555"), "") << "a window in a window of its own";

    // A copy that held nothing went with its window: each is a new one.
    window->Settings().hostFlags &= ~8;
    Show("USDW2", "EIN");
    Field("USDW2", "EIN")->SetText("55-5555555");
    Field("USDW2", "EmpName")->SetText("Closed Co");
    window->SendMessage(WindowMessage::CloseCopy, 0, 0);
    EXPECT_EQ(Learned("55-5555555"), "Closed Co");

    Show("USDW2", "EIN");
    Field("USDW2", "EIN")->SetText("55-5555555");
    Field("USDW2", "EmpName")->SetText("Destroyed Co");
    delete window;
    window = nullptr;
    EXPECT_EQ(Learned("55-5555555"), "Destroyed Co");
}

}  // namespace
