// The Preparer menu's master forms and preferences in the running program of
// the preparer edition, over a practice of one preparer kept on this
// computer: a line typed in the 1040's master instruction letter reaches the
// next new return's client letter and a later edit cancelled is not kept;
// the sheet's keys keep to the form's fields; Review Master Forms comes
// before a client is added while a master form needs a look, opens the sheet
// on a form and is not shown again once ticked; the preferences page puts
// "Refund" first and attaches New York, kept when the dialog opens again and
// after the program starts again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "clientmgr/master/CMasterFormPropSheet.h"
#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/master/PrepPreferencesBrowserDlg.h"
#include "clientmgr/master/ReviewMasterFormsBrowserDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "modules/access/FormLocator.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "practice/records/PreferenceRecords.h"
#include "print/view/CTaxPrinterDlg.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/masterforms/MasterFormsMan.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;
using InterviewProgramTest::InterviewProgram;

class PreparerMasterDataInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        // A practice of the test's own: the master forms one test stores
        // would otherwise be the next one's.
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), "");
    }

    // The program ends and starts again on the same settings and practice.
    void Restart()
    {
        RestartProgram([&] {
            startTip.reset();
            startTip = SeededPracticeTest::CancelStartTip();
        });
    }

    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }

    // An item of the main menu by its path of captions, '&' left out.
    QAction* MenuItem(const std::vector<std::string>& path)
    {
        const auto plain = [](const QString& text) { return QString(text).remove('&').toStdString(); };
        QList<QAction*> actions = Frame()->menuBar()->actions();
        QAction* found = nullptr;
        for (const std::string& caption : path) {
            found = nullptr;
            for (QAction* item : actions)
                if (plain(item->text()) == caption) found = item;
            if (found == nullptr) return nullptr;
            if (QMenu* menu = found->menu()) {
                emit menu->aboutToShow();
                actions = menu->actions();
            }
        }
        return found;
    }

    // Preparer > Master Form Data > 1040 - Individual: the sheet, answered
    // with `answer` once `prepare` has run on it.
    void OpenSheet(int answer, const std::function<void(MasterPrefs::CMasterFormPropSheet&)>& prepare)
    {
        ASSERT_NE(Manager(), nullptr);
        QAction* item = MenuItem({"Preparer", "Master Form Data", "1040 - Individual"});
        ASSERT_NE(item, nullptr);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MasterPrefs::CMasterFormPropSheet>(answer, prepare);
        item->trigger();
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    // Types a line into the sheet's instruction letter and tabs on.
    static void TypeLetter(MasterPrefs::CMasterFormPropSheet& sheet, const char* text)
    {
        sheet.show();
        Pump();
        ASSERT_EQ(sheet.PageCaption(2), "Instruction Letter");
        ASSERT_TRUE(sheet.SetActivePage(2));
        // The tab's load puts the caret on the form's first field once the
        // events run, as before the user can type.
        Pump();
        CFormWnd* window = sheet.FormWindow(2);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetFormCopy(), nullptr);
        auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
        ASSERT_NE(entry, nullptr);
        IFormManager* forms = window->GetFormManager();
        const std::uint16_t formId = window->GetFormRec().formId;
        entry->GoToField(forms->GetFieldId(formId, "Body", 0), formId);
        Pump();
        entry->Edit().selectAll();
        QTest::keyClicks(&entry->Edit(), text);
        QTest::keyClick(&entry->Edit(), Qt::Key_Tab);
        Pump();
        EXPECT_EQ(std::string(FormLocator(&theModuleManager, "USWPREPMASTERLET", 1, true).GetText("Body", 0).c_str()), text)
            << "typed into " << entry->Edit().text().toStdString() << " visible " << entry->Edit().isVisible();
    }

    // The open return's client letter, opened as the forms view would.
    static std::string ClientLetter()
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId("USWPREPCLTR");
        ICalcForm* letter = forms->GetFormCopyAt(formId, 1);
        if (letter == nullptr) letter = AddNewFormCopy(&theModuleManager, forms, formId);
        if (letter == nullptr) return "<no letter>";
        letter->Recalculate();
        return FormLocator(&theModuleManager, "USWPREPCLTR", 1, true).GetText("Body", 0).c_str();
    }

    // The preferences dialog's page, once its columns are shown.
    static bool PageReady(MasterPrefs::PrepPreferencesBrowserDlg& dialog)
    {
        return WaitFor([&] {
            return RunScript(*dialog.GetBrowser(),
                             "document.readyState === 'complete' && typeof PrepPreferences !== 'undefined' && "
                             "document.getElementById('displayingColumns').options.length > 0")
                .toBool();
        });
    }
    static std::string Script(MasterPrefs::PrepPreferencesBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    std::string FirstHeader(CClientManager& manager)
    {
        return manager.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    }

    // What the dialog shows when it opens: the first column and whether New
    // York is attached; closed with Cancel.
    std::pair<std::string, bool> ShownPreferences()
    {
        TestSupport::DialogScript dialogs;
        std::pair<std::string, bool> shown{"", false};
        dialogs.ExpectType<MasterPrefs::PrepPreferencesBrowserDlg>(
            platform::IDCANCEL, [&](MasterPrefs::PrepPreferencesBrowserDlg& dialog) {
                dialog.show();
                if (!PageReady(dialog)) return;
                shown.first = Script(dialog, "document.getElementById('displayingColumns').options[0].value");
                shown.second = Script(dialog, "String(document.getElementById('autoAttachStates').checked)") == "true" &&
                               dialog.DataFrameText().find("name=\"attachedStates\" value=\"[&quot;New_York&quot;]\"") !=
                                   std::string::npos;
            });
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PreparerPreferences);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        return shown;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(PreparerMasterDataInProgram, TheMasterLetterReachesANewReturnAndACancelledEditIsNotKept)
{
    OpenSheet(platform::IDOK, [](MasterPrefs::CMasterFormPropSheet& sheet) {
        EXPECT_TRUE(sheet.HoldsClaim());
        TypeLetter(sheet, "Thank you for letting us prepare your return.");
    });
    EXPECT_EQ(FormLocator(&theModuleManager, "USWPREPMASTERLET", 1, true).GetField("Body", 0), nullptr)
        << "the master letter left the open return";
    {
        const auto store = Tax::CreateMasterFormsMan(1, "PreparerMasterDataInProgram", false);
        EXPECT_TRUE(store->MasterFormDataExists(1, "USWPREPMASTERLET"));
    }

    NewReturn();
    EXPECT_EQ(ClientLetter(), "Thank you for letting us prepare your return.");

    // A later edit, tabbed over and then cancelled, is not stored.
    std::string shownBefore;
    OpenSheet(platform::IDCANCEL, [&](MasterPrefs::CMasterFormPropSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        shownBefore = FormLocator(&theModuleManager, "USWPREPMASTERLET", 1, true).GetText("Body", 0).c_str();
        TypeLetter(sheet, "Changed my mind.");
    });
    EXPECT_EQ(shownBefore, "Thank you for letting us prepare your return.") << "the sheet shows the stored letter";
    NewReturn();
    EXPECT_EQ(ClientLetter(), "Thank you for letting us prepare your return.");
}

// Print on the sheet's letter prints the letter shown without taking it from
// the sheet: the copy stays the one on screen, typing goes on into it and the
// letter typed after the print is the one kept.
TEST_F(PreparerMasterDataInProgram, PrintingTheMasterLetterLeavesTheShownCopyToTyping)
{
    const std::string pdf = (TestSupport::MakeTempDir("masterprint") / "Letter.pdf").string();
    OpenSheet(platform::IDOK, [&](MasterPrefs::CMasterFormPropSheet& sheet) {
        TypeLetter(sheet, "Before the print.");
        CFormWnd* window = sheet.FormWindow(2);
        ASSERT_NE(window, nullptr);
        IFormManager* forms = window->GetFormManager();
        const std::uint16_t formId = window->GetFormRec().formId;
        ICalcForm* shown = window->GetFormCopy();
        ASSERT_EQ(forms->GetCopyCount(formId), 1);
        QPushButton* print = nullptr;
        for (QPushButton* button : window->parentWidget()->findChildren<QPushButton*>()) {
            if (button->text() == "&Print") print = button;
        }
        ASSERT_NE(print, nullptr);
        const auto answer = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            dialog.findChild<QRadioButton*>("toPdf")->click();
            dialog.findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(pdf));
            dialog.accept();
        });
        QTest::mouseClick(print, Qt::LeftButton);
        Pump();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(forms->GetCopyCount(formId), 1) << "the print left the letter in the return";
        EXPECT_EQ(forms->GetFormCopyAt(formId, 1), shown) << "the letter shown is the same copy";
        EXPECT_EQ(window->GetFormCopy(), shown);
        if (TestSupport::HavePopplerTools()) {
            EXPECT_NE(TestSupport::PdfText(pdf).find("Before the print."), std::string::npos);
        }
        TypeLetter(sheet, "After the print.");
    });
    NewReturn();
    EXPECT_EQ(ClientLetter(), "After the print.");
}

// On the sheet's form the keys move between the letter's fields (salutation,
// body, closing) and never on to the sheet's buttons.
TEST_F(PreparerMasterDataInProgram, TheSheetsKeysKeepToTheFormsFields)
{
    OpenSheet(platform::IDCANCEL, [](MasterPrefs::CMasterFormPropSheet& sheet) {
            sheet.show();
            Pump();
            ASSERT_TRUE(sheet.SetActivePage(2));
            Pump();
            CFormWnd* window = sheet.FormWindow(2);
            ASSERT_NE(window, nullptr);
            auto* entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
            ASSERT_NE(entry, nullptr);
            IFormManager* forms = window->GetFormManager();
            const std::uint16_t formId = window->GetFormRec().formId;
            entry->GoToField(forms->GetFieldId(formId, "Body", 0), formId);
            Pump();
            const int body = window->GetCurrentItem();
            const auto inForm = [&] {
                QWidget* focus = QApplication::focusWidget();
                return focus != nullptr && (focus == window || window->isAncestorOf(focus));
            };
            // Each key pressed on the form window itself, then in the edit.
            const struct {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                int move;  // 1 on to the closing, -1 back to the salutation
            } keys[] = {{Qt::Key_Down, Qt::NoModifier, 1},   {Qt::Key_Up, Qt::NoModifier, -1},
                        {Qt::Key_Tab, Qt::NoModifier, 1},    {Qt::Key_Tab, Qt::ShiftModifier, -1},
                        {Qt::Key_Return, Qt::NoModifier, 1}, {Qt::Key_Return, Qt::ShiftModifier, -1},
                        {Qt::Key_Backtab, Qt::ShiftModifier, -1}};
            for (const bool onEdit : {false, true}) {
                for (const auto& key : keys) {
                    entry->GoToField(forms->GetFieldId(formId, "Body", 0), formId);
                    Pump();
                    ASSERT_EQ(window->GetCurrentItem(), body);
                    QWidget* target = onEdit ? static_cast<QWidget*>(&entry->Edit()) : window;
                    target->setFocus();
                    QTest::keyClick(target, key.key, key.modifiers);
                    Pump();
                    EXPECT_EQ(window->GetCurrentItem() > body, key.move > 0) << key.key << " on the edit " << onEdit;
                    EXPECT_NE(window->GetCurrentItem(), body) << key.key << " on the edit " << onEdit;
                    EXPECT_TRUE(inForm()) << key.key << " took the focus off the form";
                    EXPECT_TRUE(sheet.isVisible()) << key.key << " ended the sheet";
                }
            }
        });
}

// The 1040's master forms need a look (none typed yet, their warnings on):
// Add Client shows Review Master Forms first; its instruction letter opens
// the sheet on that tab, and once typed it shows as done; ticked and closed,
// the review stays away.
TEST_F(PreparerMasterDataInProgram, ReviewMasterFormsComesBeforeAClientIsAdded)
{
    ASSERT_TRUE(Tax::CreateMasterFormsMan(2, "PreparerMasterDataInProgram", false)
                    ->SaveMasterFormsFlags(1, Tax::MasterFormsFlags{}));
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    const auto chooseIndividual = [](ClientEdit::CAddClientDlg& add) {
        add.Choose(ClientEdit::kOptionNewClient);
        add.ChooseType("1040 Client");
    };
    const auto itemClass = [](CTaxBrowser& page, const std::string& type, const std::string& form) {
        return RunScript(page, QString::fromStdString("document.querySelector('#Forms" + type + " .FormsItem_" + form +
                                                      "').className"))
            .toString()
            .toStdString();
    };
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, chooseIndividual);
        dialogs.ExpectType<MasterPrefs::CReviewMasterFormsBrowserDlg>(
            0, [&](MasterPrefs::CReviewMasterFormsBrowserDlg& review) {
                review.show();
                CTaxBrowser& page = *review.GetBrowser();
                ASSERT_TRUE(WaitFor([&] {
                    return RunScript(page, "document.readyState === 'complete' && typeof ReviewMasterForms !== "
                                           "'undefined' && document.getElementById('needsAttention').style.display "
                                           "=== ''")
                        .toBool();
                })) << "the notice is shown";
                EXPECT_EQ(RunScript(page, "document.getElementById('Expand1040').style.display").toString(), "");
                // The boxes of a row stand level and alike, however their
                // captions run (the 1041's two-word caption once wrapped
                // and raised its box): all six shown, as with every type
                // installed.
                const QVariant level = RunScript(
                    page, "(() => { const all = [...document.querySelectorAll('.rmf-box')];"
                          " const was = all.map(e => e.style.display); all.forEach(e => e.style.display = '');"
                          " const row = all.filter(e => e.offsetTop === all[0].offsetTop);"
                          " const ok = row.length > 2 && row.every(e => e.offsetHeight === row[0].offsetHeight &&"
                          " e.getBoundingClientRect().top === row[0].getBoundingClientRect().top)"
                          " && row.some(e => e.id === 'Expand1041');"
                          " all.forEach((e, i) => e.style.display = was[i]); return ok; })()");
                EXPECT_TRUE(level.toBool());
                EXPECT_NE(itemClass(page, "1040", "InstructionLetter").find("needsReview"), std::string::npos);
                EXPECT_EQ(RunScript(page, "document.getElementById('Forms1040').classList.contains('shown')").toBool(),
                          false)
                    << "the groups start collapsed";
                RunScript(page, "ReviewMasterForms.expandFormsGroup('1040'); document.querySelector('#Forms1040 "
                                ".FormsItem_InstructionLetter').click(); ''");
                // The click's post opened the sheet (scripted below); the
                // page reads the forms again after it.
                ASSERT_TRUE(WaitFor([&] {
                    return itemClass(page, "1040", "InstructionLetter").find("complete") != std::string::npos;
                }, 10000)) << itemClass(page, "1040", "InstructionLetter");
                EXPECT_NE(itemClass(page, "1040", "ChargeByForm").find("needsReview"), std::string::npos);
                RunScript(page, "document.getElementById('doNotShowAgain').click();"
                                "document.getElementById('closeButton').click(); ''");
                EXPECT_TRUE(WaitFor([&] { return review.Result() != -1; }, 5000));
            });
        dialogs.ExpectType<MasterPrefs::CMasterFormPropSheet>(
            platform::IDOK, [](MasterPrefs::CMasterFormPropSheet& sheet) {
                EXPECT_EQ(sheet.ReturnType(), 1);
                EXPECT_EQ(sheet.ActivePage(), 2) << "the sheet opens on the instruction letter";
                TypeLetter(sheet, "Reviewed.");
            });
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(0);
        QTest::mouseClick(manager->findChild<QPushButton*>("AddClientButton"), Qt::LeftButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    Tax::MasterFormsFlags flags;
    ASSERT_TRUE(Tax::CreateMasterFormsMan(1, "PreparerMasterDataInProgram", false)->GetMasterFormsFlags(1, flags));
    EXPECT_FALSE(flags.MasterChargeByFormWarning) << "ticked: what needed a look is not warned of again";
    EXPECT_FALSE(flags.MasterBillingInvoiceWarning);
    EXPECT_TRUE(flags.MasterInstructionLetterWarning) << "the letter exists: its warning stays for a later deletion";

    // Nothing left to review: Add Client goes straight to its choice.
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, chooseIndividual);
    dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(0);
    QTest::mouseClick(manager->findChild<QPushButton*>("AddClientButton"), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST_F(PreparerMasterDataInProgram, RefundFirstAndNewYorkAttachedAreKeptOverARestart)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MasterPrefs::PrepPreferencesBrowserDlg>(
            platform::IDOK, [&](MasterPrefs::PrepPreferencesBrowserDlg& dialog) {
                dialog.show();
                ASSERT_TRUE(PageReady(dialog));
                Script(dialog, "var shown = document.getElementById('displayingColumns');"
                               "shown.value = 'Refund'; shown.dispatchEvent(new Event('change'));"
                               "while (shown.selectedIndex > 0) document.getElementById('moveUp').click();"
                               "document.getElementById('autoAttachStates').click();"
                               "document.getElementById('selectStates').click(); ''");
                ASSERT_TRUE(WaitFor([&] { return Script(dialog, "document.getElementById('New_York') ? 'y' : ''") == "y"; }));
                Script(dialog, "document.getElementById('New_York').click(); document.getElementById('btnOk').click();"
                               "document.getElementById('ppOk').click(); ''");
                EXPECT_TRUE(WaitFor([&] { return dialog.Result() != -1; }, 5000));
            });
        // Preparer > Preferences...
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::PreparerPreferences);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(FirstHeader(*manager), "Refund") << "the client list takes the new columns";
    EXPECT_EQ(ShownPreferences(), std::make_pair(std::string("Refund"), true)) << "opened again";

    Restart();
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(FirstHeader(*manager), "Refund");
    EXPECT_EQ(ShownPreferences(), std::make_pair(std::string("Refund"), true)) << "after a restart";
}

}  // namespace
