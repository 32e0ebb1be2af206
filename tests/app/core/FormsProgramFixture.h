// The program's own main window over the stand-in 1040 modules, for tests
// that drive the forms view with keys: a new 1040 in a private program
// folder, the forms view's window, its entry and the return's amounts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "app/frame/CMainFrame.h"
#include "document/taxdoc/CTaxDoc.h"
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
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace FormsProgramTest {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

class FormsProgram : public testing::Test {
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
        // The practice's storage was chosen before: no storage choice page.
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        // The forms start in the forms view; no calendar pops up over dates.
        ProgramClasses::Install(*app, std::make_unique<ProgramAppServices>(*app));
        AppTest::StageType(source, program, "1040");
        // No preparer is made here: each start-up task closes the master
        // information the program opens for one.
        noPreparer.emplace("MasterPrefsBrowserDlg", platform::IDCANCEL);
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    void TearDown() override
    {
        EndProgram();
        noPreparer.reset();
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    // Ends the program as its exit does; the folders and settings stay.
    void EndProgram()
    {
        if (app)
            app->ExitInstance();
        app.reset();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        for (int id : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906})
            platform::ui::MenuResources::Unregister(id);
    }

    static void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    CTaxDoc* Doc() const { return dynamic_cast<CTaxDoc*>(app->GetActiveDocument()); }
    CFormsSplitterView* FormsView() const { return dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView()); }
    // The forms view's form pane (toolbar and form window).
    CFormsView* FormPane() const
    {
        CFormsSplitterView* view = FormsView();
        return view != nullptr ? view->GetFormsView() : nullptr;
    }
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
    std::optional<TestSupport::StandingAnswer> noPreparer;
};

// A picture "scan.png" and a PDF "w2.pdf" to attach, in a folder of their
// own: their paths in that order.
inline std::vector<std::string> WriteScans()
{
    const fs::path sources = TestSupport::MakeTempDir("scans");
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_TRUE(picture.save(QString::fromStdString((sources / "scan.png").string()), "PNG"));
    std::ofstream((sources / "w2.pdf").string(), std::ios::binary) << "%PDF-1.4 w2";
    return {(sources / "scan.png").string(), (sources / "w2.pdf").string()};
}

}  // namespace FormsProgramTest
