// Typing on the forms in the running program: the real main window with the
// program's own classes and the stand-in 1040 modules, driven by keys. A new
// 1040, the forms view, a W-2 with wages and withholding typed and tabbed
// over, the 1040's tax and refund following; saved, reopened, still there.
// Offscreen here; the same test runs under a real X display (Xvfb) as
// forms_entry_under_x.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "document/backupui/CAutoSaveDlg.h"
#include "modules/callback/CTaxAppObject.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/validation/FieldValidation.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "modules/access/FormLocator.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/StandardIds.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ManualTimerClock.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

using FormEntryInProgram = FormsProgramTest::FormsProgram;

TEST_F(FormEntryInProgram, WagesTypedOnTheW2ChangeTheTaxAndRefundAndSurviveSaveAndReopen)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_NE(FormsView(), nullptr);
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();

    // The forms view of a new 1040, then its W-2.
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Entry(), nullptr);
    ASSERT_NE(Window()->GetFormCopy(), nullptr);
    const std::int64_t taxBefore = Amount("USF1040", "Tax");
    const std::int64_t refundBefore = Amount("USF1040", "Refund");

    ASSERT_TRUE(TabTo("Wages"));
    Type("31000");
    ASSERT_TRUE(TabTo("FedWH"));
    EXPECT_TRUE(StatusShows("User entered field"));
    Type("3600");
    EXPECT_EQ(Amount("USDW2", "Wages"), 3100000);
    EXPECT_EQ(Amount("USDW2", "FedWH"), 360000);
    // 31,000 - 6,300 - 4,050 = 20,650 taxable; Tax Table row 20,650-20,700,
    // single: 927.50 + 15% x (20,675 - 9,275) = 2,637.50 -> 2,638. Refund
    // 3,600 - 2,638 = 962.
    EXPECT_EQ(Amount("USF1040", "Tax"), 263800);
    EXPECT_EQ(Amount("USF1040", "Refund"), 96200);
    EXPECT_NE(Amount("USF1040", "Tax"), taxBefore);
    EXPECT_NE(Amount("USF1040", "Refund"), refundBefore);
    EXPECT_TRUE(Doc()->IsModified());

    // The 1040 on screen shows the new figures.
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USF1040", 1, false}));
    Pump();
    ASSERT_NE(Window(), nullptr);
    char buffer[64] = {};
    Window()->GetFormCopy()->GetField(Federal()->GetFieldId(Window()->GetFormRec().formId, "Tax", 0))
        ->GetText(buffer, sizeof buffer);
    EXPECT_NE(std::string(buffer).find("2638"), std::string::npos) << buffer;

    // Line 21's supporting form: its one entry opens at once, a new Other
    // Income Statement under this 1040. The status bar says what the field is.
    ASSERT_TRUE(TabTo("OtherInc"));
    EXPECT_TRUE(StatusShows("Calculated field"));
    Entry()->PassCommand(CMaskedEdit::kOpenSupportingForm);
    Pump();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetLayoutName(), "USWOTHINC");
    const std::uint16_t statementForm = Federal()->GetFormId("USWOTHINC");
    EXPECT_EQ(Federal()->GetChildCopiesOf(Federal()->GetFormCopyAt(Federal()->GetFormId("USF1040"), 1),
                                          statementForm),
              1);

    // Saved, a new return, reopened: the figures are back.
    const fs::path saved = fs::path(ClientData()) / "Typed.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(saved));
    app->OnFileNew();
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), -1) << "a new return has no W-2";
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), 3100000);
    EXPECT_EQ(Amount("USDW2", "FedWH"), 360000);
    EXPECT_EQ(Amount("USF1040", "Tax"), 263800);
    EXPECT_EQ(Amount("USF1040", "Refund"), 96200);
}

// What is typed and not yet tabbed out of goes into the saved file: the
// frame's commit reaches the forms view's window.
// The bank account's "Verified" box clicked on the form: the numbers typed
// on that copy are kept as the return's first bank input.
TEST_F(FormEntryInProgram, VerifyingTheBankAccountOnTheFormKeepsTheFirstBankInput)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWBANKACCT", 0, false}));
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_TRUE(TabTo("RTN"));
    Type("011000015");
    ASSERT_TRUE(TabTo("AcctNum"));
    Type("55501234");  // and tabbed out of
    const auto named = [](const char* name) {
        return std::string(theModuleManager.GetFederalModule()->GetNamedTextString(name).c_str());
    };
    EXPECT_EQ(named("FirstInputTimeStamp"), "") << "typing alone keeps nothing";

    const FormLayout::Record* verified = nullptr;
    for (const FormLayout::Record& record : Window()->GetLayout().records)
        if (record.type == FormLayout::RecordType::CheckBoxField && record.fieldName == "Verified") verified = &record;
    ASSERT_NE(verified, nullptr) << "the form shows its Verified box";
    Window()->verticalScrollBar()->setValue(std::min(Window()->verticalScrollBar()->maximum(), verified->top));
    Pump();
    const QRect box = Window()->DeviceBox(*verified);
    ASSERT_TRUE(Window()->viewport()->rect().contains(box.center()));
    QTest::mouseClick(Window()->viewport(), Qt::LeftButton, {}, box.center());
    Pump();
    EXPECT_FALSE(named("FirstInputTimeStamp").empty());
    EXPECT_EQ(named("FirstInputRTN"), "011000015");
    EXPECT_EQ(named("FirstInputAcctNum"), "55501234");
}

// The residency worksheet's Form 1040NR box, clicked, has the forms
// explorer built again (the return files other forms); its other boxes
// leave the explorer as it is.
TEST_F(FormEntryInProgram, TheForm1040NRBoxRebuildsTheFormsExplorer)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWRESIDENCY", 0, false}));
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(FormsView(), nullptr);
    const auto click = [&](const char* name) {
        const FormLayout::Record* found = nullptr;
        for (const FormLayout::Record& record : Window()->GetLayout().records)
            if (record.type == FormLayout::RecordType::CheckBoxField && record.fieldName == name) found = &record;
        ASSERT_NE(found, nullptr) << "the worksheet shows its box " << name;
        // Scrolled until the box is on screen, as the user scrolls to it.
        for (QScrollBar* bar : {Window()->verticalScrollBar(), Window()->horizontalScrollBar()}) {
            const QRect at = Window()->DeviceBox(*found);
            const int offset = bar == Window()->verticalScrollBar() ? at.top() : at.left();
            bar->setValue(std::clamp(bar->value() + offset - 20, bar->minimum(), bar->maximum()));
            Pump();
        }
        const QRect box = Window()->DeviceBox(*found);
        ASSERT_TRUE(Window()->viewport()->rect().contains(box.center()))
            << box.x() << "," << box.y() << " in " << Window()->viewport()->width() << "x"
            << Window()->viewport()->height();
        QTest::mouseClick(Window()->viewport(), Qt::LeftButton, {}, box.center());
        Pump();
    };
    const int before = FormsView()->GetTreeRefreshCount();
    ASSERT_NO_FATAL_FAILURE(click("F1040NREZ"));
    EXPECT_EQ(FormsView()->GetTreeRefreshCount(), before) << "another box";
    ASSERT_NO_FATAL_FAILURE(click("F1040NR"));
    EXPECT_EQ(FormLocator(&theModuleManager, "USWRESIDENCY", 1, true).GetText("F1040NR", 0), "X");
    EXPECT_EQ(FormsView()->GetTreeRefreshCount(), before + 1);
    ASSERT_NO_FATAL_FAILURE(click("F1040NR"));
    EXPECT_EQ(FormsView()->GetTreeRefreshCount(), before + 2) << "unticked too";
}

// Values changed outside the form (a preparer's data transferred, hint 16)
// show in the entry box at once, unless the user is typing in it: what is
// typed is kept and stored on Tab.
TEST_F(FormEntryInProgram, AValueChangedOutsideShowsInTheEntryBoxUnlessTyping)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(TabTo("Wages"));
    ASSERT_EQ(Entry()->Edit().text().toStdString(), "");
    const auto changeOutside = [&](const char* wages) {
        FormLocator(&theModuleManager, "USDW2", Window()->GetFormRec().copyNumber, true).SetText("Wages", 0, wages);
        app->GetActiveDocument()->UpdateAllViews(nullptr, 16);
        Pump();
    };
    changeOutside("5000");
    EXPECT_NE(Entry()->Edit().text().toStdString().find("5"), std::string::npos)
        << "the stored value: " << Entry()->Edit().text().toStdString();
    EXPECT_FALSE(Entry()->Edit().isModified());

    QTest::keyClicks(&Entry()->Edit(), "777");
    Pump();
    const QString typed = Entry()->Edit().text();
    changeOutside("6000");
    EXPECT_EQ(Entry()->Edit().text(), typed) << "the typing is kept";
    ASSERT_TRUE(TabTo("FedWH"));
    EXPECT_NE(Amount("USDW2", "Wages"), 600000) << "and stored on Tab";
}

TEST_F(FormEntryInProgram, SaveAsKeepsTheFieldBeingTyped)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(TabTo("Wages"));
    QTest::keyClicks(&Entry()->Edit(), "45000");
    Pump();
    const fs::path saved = fs::path(ClientData()) / "Untabbed.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    EXPECT_EQ(Amount("USDW2", "Wages"), 4500000);
    ASSERT_TRUE(fs::exists(saved));
    app->OnFileNew();
    Pump();
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), 4500000);
}

// A refused entry keeps the user in the field with its message, whatever
// was asked for next; once mended, the next form shows.
TEST_F(FormEntryInProgram, ARefusedEntryKeepsTheCopyAndItsMessage)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(TabTo("EIN"));
    QTest::keyClicks(&Entry()->Edit(), "12345");
    Pump();
    app->Views().OpenForm({"FEDERAL", "USF1040", 1, false});
    Pump();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetLayoutName(), "USDW2");
    EXPECT_EQ(CurrentFieldName(), "EIN");
    EXPECT_TRUE(Entry()->IsHintVisible());
    EXPECT_EQ(Entry()->HintText().toStdString(), "Please enter an EIN as ##-#######");
    EXPECT_EQ(Federal()->GetCopyCount(Federal()->GetFormId("USDW2")), 1);

    QTest::keyClicks(&Entry()->Edit(), "6789");
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USF1040", 1, false}));
    Pump();
    EXPECT_EQ(Window()->GetLayoutName(), "USF1040");
}

// Text in an amount box that is not an amount (a letter O for a zero,
// pasted over the wages) is refused with its message and stays there to be
// corrected; the field keeps its amount until it is.
TEST_F(FormEntryInProgram, TextInAnAmountBoxIsRefusedAndKeptUntilCorrected)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(TabTo("Wages"));
    Type("1000");
    QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab, Qt::ShiftModifier);
    Pump();
    ASSERT_EQ(CurrentFieldName(), "Wages");

    QGuiApplication::clipboard()->setText(QStringLiteral("1O00"));
    Entry()->Edit().selectAll();
    QTest::keyClick(&Entry()->Edit(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
    Pump();
    EXPECT_EQ(CurrentFieldName(), "Wages");
    EXPECT_TRUE(Entry()->IsHintVisible());
    EXPECT_EQ(Entry()->HintText().toStdString(), Forms::InvalidCharactersMessage("O"));
    EXPECT_EQ(Entry()->Edit().text().toStdString(), "1O00");
    EXPECT_EQ(Amount("USDW2", "Wages"), 100000);

    // Corrected, it goes in.
    Entry()->Edit().selectAll();
    Type("1500");
    EXPECT_EQ(Amount("USDW2", "Wages"), 150000);
    EXPECT_NE(CurrentFieldName(), "Wages");
}

// What is typed or pasted into a W-2 box and what the form does with it: a
// character the box cannot take stays there and the box refuses it with the
// message that names it (typed, "12a50" once went in as 1,250.00); a box that
// cannot be negative refuses a negative; a pasted text of two lines, or
// longer than its box, stays as pasted and is refused until corrected.
TEST_F(FormEntryInProgram, WhatABoxCannotTakeIsKeptAndRefusedWithItsMessage)
{
    struct Case {
        const char* name;
        const char* field;
        const char* typed;   // typed key by key
        const char* pasted;  // or pasted
        std::string message;
        bool amount;
    };
    const std::string cannot =
        "You have entered one or more invalid characters into this field. Please re-enter manually. It cannot take ";
    const Case cases[] = {
        // In the order Tab reaches them.
        {"a long name pasted", "EmpName", nullptr, "Springfield Nuclear Power Plant and Sector Seven Company",
         "Enter at most 35 characters (56 were entered).", false},
        {"two lines pasted into the address", "EmpAdd", nullptr, "1 Elm St\nSuite 4", cannot + "a line break.",
         false},
        {"a letter in box 1", "Wages", "4x00", nullptr, cannot + "\"x\".", true},
        {"a letter in box 3", "sswages", "12a50", nullptr, cannot + "\"a\".", true},
        {"a negative in box 5", "medwages", "-50", nullptr,
         "Please enter a dollar amount between $0.00 and $" + std::to_string(99999999999) + ".99", true},
        {"a negative in box 12a", "Other1", "-50", nullptr,
         "Please enter a dollar amount between $0.00 and $" + std::to_string(99999999999) + ".99", true},
    };
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TabTo(c.field));
        const std::int64_t before = c.amount ? Amount("USDW2", c.field) : 0;
        Entry()->Edit().selectAll();
        if (c.typed != nullptr) {
            QTest::keyClicks(&Entry()->Edit(), c.typed);
        } else {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(&Entry()->Edit(), Qt::Key_V, Qt::ControlModifier);
        }
        const std::string shown = Entry()->Edit().text().toStdString();
        QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
        Pump();
        EXPECT_EQ(CurrentFieldName(), c.field) << "the box keeps the user";
        EXPECT_TRUE(Entry()->IsHintVisible());
        EXPECT_EQ(Entry()->HintText().toStdString(), c.message);
        EXPECT_EQ(Entry()->Edit().text().toStdString(), shown);
        EXPECT_EQ(shown, c.typed != nullptr ? c.typed : c.pasted) << "nothing dropped or joined";
        if (c.amount) {
            EXPECT_EQ(Amount("USDW2", c.field), before);
        }
        // Corrected, the box takes it and the user moves on.
        Entry()->Edit().selectAll();
        Type(c.amount ? "1250" : "Acme");
        EXPECT_NE(CurrentFieldName(), c.field);
        if (c.amount) {
            EXPECT_EQ(Amount("USDW2", c.field), 125000);
        }
    }
}

// Alt and a menu's letter in a field of the form opens that menu and types
// nothing: Alt+R once put an "r" over the taxpayer's name.
TEST_F(FormEntryInProgram, AltAndAMenusLetterInAFieldOpensTheMenu)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(TabTo("Wages"));
    Type("1000");
    QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab, Qt::ShiftModifier);
    Pump();
    ASSERT_EQ(CurrentFieldName(), "Wages");
    const QString before = Entry()->Edit().text();
    // A letter no menu has types nothing either.
    QTest::keyClick(&Entry()->Edit(), Qt::Key_Q, Qt::AltModifier);
    Pump();
    EXPECT_EQ(Entry()->Edit().text(), before);
    QTest::keyClick(&Entry()->Edit(), Qt::Key_F, Qt::AltModifier);
    Pump();
    QWidget* popup = QApplication::activePopupWidget();
    auto* bar = dynamic_cast<QMainWindow*>(app->GetMainWnd())->menuBar();
    const std::string open = bar->activeAction() != nullptr ? bar->activeAction()->text().toStdString() : "";
    while (QWidget* shown = QApplication::activePopupWidget()) shown->close();
    Pump();
    EXPECT_NE(popup, nullptr) << "no menu opened";
    EXPECT_EQ(open, "&File");
    EXPECT_EQ(Entry()->Edit().text(), before);
}

// Typing over line 7 of a new 1040: the warning offers the W-2, and the
// button opens a first W-2 in the forms view.
TEST_F(FormEntryInProgram, TheWagesWarningOpensTheFirstW2)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USF1040", 1, false}));
    Pump();
    ASSERT_TRUE(TabTo("Wages"));
    ASSERT_EQ(Federal()->GetCopyCount(Federal()->GetFormId("USDW2")), 0);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COverrideDlg>(COverrideDlg::kOpenSupportingForm, [](COverrideDlg& dialog) {
            EXPECT_TRUE(dialog.IsOpenSupportingFormEnabled());
        });
        QTest::keyClicks(&Entry()->Edit(), "5");
        Pump();
    }
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetLayoutName(), "USDW2");
    EXPECT_EQ(Federal()->GetCopyCount(Federal()->GetFormId("USDW2")), 1);
}

// The depreciation lines lead to the worksheets, as the forms tree says they
// must: Schedule C's line 13 opens a Form 4562 under it at once, and Form
// 4562's worksheets line offers its three worksheets, the first "Add Copy" a
// new depreciation worksheet under the Form 4562.
TEST_F(FormEntryInProgram, TheDepreciationLinesOpenTheirWorksheets)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    IFormManager* forms = Federal();
    ICalcForm* business = forms->AddFormCopy(forms->GetFormId("USSCHC"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(business, nullptr);
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USSCHC", business->GetCopyNumber(), false}));
    Pump();
    ASSERT_TRUE(TabTo("Depreciation"));
    Entry()->PassCommand(CMaskedEdit::kOpenSupportingForm);
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Window()->GetLayoutName(), "USF4562");
    ICalcForm* form4562 = Window()->GetFormCopy();
    ASSERT_NE(form4562, nullptr);
    EXPECT_EQ(form4562->GetParentForm(), business);

    ASSERT_TRUE(TabTo("MACRS"));
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COrigFormDlg>(platform::IDOK, [](COrigFormDlg& dialog) {
            EXPECT_EQ(dialog.TreeLines(),
                      (std::vector<std::string>{"Depreciation Worksheet", "  Add Copy", "ACRS Depreciation Worksheet",
                                                "  Add Copy", "Amortization Worksheet", "  Add Copy"}));
            ASSERT_TRUE(dialog.SelectItem("Add Copy"));
        });
        Entry()->PassCommand(CMaskedEdit::kOpenSupportingForm);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetLayoutName(), "USWDEPR");
    EXPECT_EQ(forms->GetChildCopiesOf(form4562, forms->GetFormId("USWDEPR")), 1);
}

// A module that asks for the main window, the application or a copy shown
// in the forms tree is answered while the program's frame lives.
TEST_F(FormEntryInProgram, TheModulesReachTheMainWindowAndTheFormsTree)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_NE(FormsView(), nullptr);
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(theAppObject.GetMainWindow(), static_cast<void*>(frame));
    EXPECT_NE(theAppObject.GetAppInstance(), nullptr);
    ICalcForm* copy = Federal()->GetFormCopyAt(Federal()->GetFormId("USF1040"), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(theAppObject.ShowFormInTree(copy), 0) << "the forms view did not show the copy";
}

// The auto-save question comes once the keys have paused for a tick. A user
// typing from paper does not see it come: the keys of its first moment go on
// into the field (none answers the question or is lost), and after that
// moment the question takes its answer from the keyboard.
class AutoSaveQuestionOverTheForms : public FormsProgramTest::FormsProgram {
protected:
    // Made before the program: the frame's and the question's timers run on it.
    TestSupport::ManualTimerClock clock_;
};

TEST_F(AutoSaveQuestionOverTheForms, KeysTypedAsTheQuestionComesGoOnIntoTheField)
{
    app->Views().SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_NE(Entry(), nullptr);
    ASSERT_TRUE(TabTo("Wages"));
    Type("31000");
    ASSERT_TRUE(TabTo("FedWH"));
    ASSERT_TRUE(Doc()->IsModified());

    bool asked = false;
    QString inFieldWhileAsked;
    bool stillAskedAfterTheKeys = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* question = dynamic_cast<CAutoSaveDlg*>(QApplication::activeModalWidget());
        if (question == nullptr || asked) return;
        asked = true;
        // The keys reach the question, the window in front, as the display
        // delivers them.
        const auto inQuestion = [question] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && question->isAncestorOf(focus) ? focus : static_cast<QWidget*>(question);
        };
        for (const char c : std::string("3600")) QTest::keyClick(inQuestion(), c);
        QTest::keyClick(inQuestion(), Qt::Key_Space);
        QTest::keyClick(inQuestion(), Qt::Key_Backspace);
        inFieldWhileAsked = Entry()->Edit().text();
        stillAskedAfterTheKeys = QApplication::activeModalWidget() == question;
        // The moment passes; now the keyboard answers: Escape is No.
        clock_.Advance(CAutoSaveDlg::kTypingGraceMs);
        QTest::keyClick(inQuestion(), Qt::Key_Escape);
    });
    watch.start();
    TestSupport::RealModalDialogs real;
    // The first tick finds the keys just typed; the next, ten seconds on,
    // finds the pause and asks.
    clock_.Advance(CMainFrame::kAutoSavePeriodMs);
    EXPECT_FALSE(asked) << "asked while the user was typing";
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    Pump();
    watch.stop();
    ASSERT_TRUE(asked) << "the auto-save question never came";
    EXPECT_EQ(inFieldWhileAsked.toStdString(), "3600") << "the keys went to the question";
    EXPECT_TRUE(stillAskedAfterTheKeys) << "a typed key answered the question";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Escape after the moment did not answer it";
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "AUTOSAVE", 1), 0) << "Escape is No";
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "AUTOSAVEDLG", 0), 1);

    QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
    Pump();
    EXPECT_EQ(Amount("USDW2", "FedWH"), 360000);
}

}  // namespace
