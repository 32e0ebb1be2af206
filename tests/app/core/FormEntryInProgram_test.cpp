// Typing on the forms in the running program: the real main window with the
// program's own classes and the stand-in 1040 modules, driven by keys. A new
// 1040, the forms view, a W-2 with wages and withholding typed and tabbed
// over, the 1040's tax and refund following; saved, reopened, still there.
// Offscreen here; the same test runs under a real X display (Xvfb) as
// forms_entry_under_x.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramAppServices.h"
#include "app/core/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/misc/Misc.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/document/CTaxDoc.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = CTaxApp::ViewKind;

class FormEntryInProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        const fs::path source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The forms start in the forms view; no calendar pops up over dates.
        ProgramClasses::Install(*app, std::make_unique<ProgramAppServices>(*app));
        AppTest::StageType(source, program, "1040");
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        for (int id : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906})
            platform::ui::MenuResources::Unregister(id);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    CTaxDoc* Doc() const { return dynamic_cast<CTaxDoc*>(app->GetActiveDocument()); }
    CFormsSplitterView* FormsView() const { return dynamic_cast<CFormsSplitterView*>(app->GetActiveView()); }
    CFormWnd* Window() const
    {
        CFormsSplitterView* view = FormsView();
        return view != nullptr ? view->findChild<CFormWnd*>() : nullptr;
    }
    FormFieldEntry* Entry() const
    {
        CFormWnd* window = Window();
        return window != nullptr ? dynamic_cast<FormFieldEntry*>(window->GetEntry()) : nullptr;
    }
    IFormManager* Federal() const { return theModuleManager.GetFederalModule()->GetFormManager(); }
    std::int64_t Amount(const char* form, const char* field, int copy = 1) const
    {
        IFormManager* forms = Federal();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* c = forms->GetFormCopyAt(formId, copy);
        ICalcField* f = c != nullptr ? c->GetField(forms->GetFieldId(formId, field, 0)) : nullptr;
        return f != nullptr ? f->GetAmount() : -1;
    }
    // The edit shows the field of the window's current item.
    std::string CurrentFieldName() const
    {
        CFormWnd* window = Window();
        ICalcField* field = window != nullptr ? window->GetCurrentField() : nullptr;
        if (field == nullptr)
            return {};
        char name[64] = {};
        Federal()->GetFieldName(name, sizeof name, window->GetFormRec().formId, field->GetFieldId());
        return name;
    }
    // Tabs from the current item to the named field, as a user would.
    bool TabTo(const char* fieldName)
    {
        for (int i = 0; i < 200 && CurrentFieldName() != fieldName; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Pump();
        }
        return CurrentFieldName() == fieldName;
    }
    void Type(const char* text)
    {
        QTest::keyClicks(&Entry()->Edit(), text);
        QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
        Pump();
    }
    bool StatusShows(const char* text) const
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        if (frame == nullptr)
            return false;
        for (QLabel* label : frame->statusBar()->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(text))
                return true;
        return false;
    }
    std::string ClientData() const
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }

    fs::path program;
    std::unique_ptr<CTaxApp> app;
};

TEST_F(FormEntryInProgram, WagesTypedOnTheW2ChangeTheTaxAndRefundAndSurviveSaveAndReopen)
{
    app->SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_NE(FormsView(), nullptr);
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();

    // The forms view of a new 1040, then its W-2.
    ASSERT_TRUE(app->OpenForm({"FEDERAL", "USDW2", 0, false}));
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
    ASSERT_TRUE(app->OpenForm({"FEDERAL", "USF1040", 1, false}));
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

}  // namespace

namespace {

// The forms explorer and the form toolbar on the program's forms view: a W-2
// added from the explorer and a second from the toolbar, both typed; the
// 1040 sums them, the explorer lists both, the toolbar walks between them
// and a module filter hides a state.
TEST_F(FormEntryInProgram, TheExplorerAndToolbarAddW2sThatTheReturnSums)
{
    app->SwitchView(ViewKind::Forms);
    Pump();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    CFormsSplitterView* view = FormsView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsTreeShown());
    CFormsTreeView* explorer = view->GetTreeView();
    CFormsTreeCtrl* tree = explorer->GetTreeCtrl();
    FormRec w2;
    w2.moduleIndex = 1;
    w2.formId = Federal()->GetFormId("USDW2");
    QTreeWidgetItem* w2Form = explorer->FindItem(w2);
    ASSERT_NE(w2Form, nullptr);
    ASSERT_EQ(w2Form->childCount(), 1) << "a new return: only Add Copy";

    // Add Copy, then Enter in the explorer.
    w2Form->setExpanded(true);
    tree->scrollToItem(w2Form->child(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(w2Form->child(0)).center());
    QTest::keyClick(tree, Qt::Key_Return);
    Pump();
    ASSERT_NE(Window()->GetFormCopy(), nullptr);
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    ICalcForm* first = Window()->GetFormCopy();
    ASSERT_TRUE(TabTo("Wages"));
    Type("31000");

    // The toolbar's New Copy: a second W-2.
    QToolButton* newCopy = view->GetFormBar()->Button(CFormBar::kNewCopy);
    ASSERT_TRUE(newCopy->isEnabled());
    QTest::mouseClick(newCopy, Qt::LeftButton);
    Pump();
    ASSERT_EQ(Window()->GetLayoutName(), "USDW2");
    ICalcForm* second = Window()->GetFormCopy();
    ASSERT_NE(second, first);
    ASSERT_TRUE(TabTo("Wages"));
    Type("12000");
    EXPECT_EQ(Amount("USDW2", "Wages", 1), 3100000);
    EXPECT_EQ(Amount("USDW2", "Wages", 2), 1200000);
    EXPECT_EQ(Amount("USF1040", "Wages"), 4300000);

    // The explorer lists both copies and marks the one shown.
    w2Form = explorer->FindItem(w2);
    ASSERT_EQ(w2Form->childCount(), 3);
    FormRec shown = w2;
    shown.copyNumber = second->GetCopyNumber();
    EXPECT_EQ(tree->GetCaret(), explorer->FindItem(shown));

    // Previous Copy walks back; Next is offered again there.
    EXPECT_FALSE(view->GetFormBar()->Button(CFormBar::kNextCopy)->isEnabled());
    QTest::mouseClick(view->GetFormBar()->Button(CFormBar::kPreviousCopy), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Window()->GetFormCopy(), first);
    EXPECT_TRUE(view->GetFormBar()->Button(CFormBar::kNextCopy)->isEnabled());
    EXPECT_FALSE(view->GetFormBar()->Button(CFormBar::kPreviousCopy)->isEnabled());

    // A state joins the return; the module filter hides it again.
    if (theModuleManager.FindModule("CA") == nullptr) {
        ASSERT_EQ(1, theModuleManager.AddModule("CA"));
    }
    theModuleManager.FindModule("CA")->SetActive(1);
    view->RefreshTree();
    auto topTexts = [tree] {
        std::vector<std::string> texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts.push_back(tree->topLevelItem(i)->text(0).toStdString());
        return texts;
    };
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Federal", "California", "Attachments"}));
    QComboBox* modules = explorer->GetExplorerBar()->ModuleCombo();
    modules->setCurrentIndex(modules->findText("Federal"));
    emit modules->activated(modules->currentIndex());
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Federal", "Attachments"}));
}

}  // namespace
