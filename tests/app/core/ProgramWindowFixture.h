// The running program for tests that drive its real main window: the
// program's own classes over a program folder with the stand-in 1040
// modules, offscreen, and the steps a user takes on the forms (tab to a
// field, type into it).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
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
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace AppTest {

// Builds a complete application in temporary folders for each test and takes it down again, so
// that a test can drive the real window and read the results back from the tax modules. The
// folders and profile values come first, then the program's classes and the staged module, and
// only then InitInstance. The window, its entry and its current field are looked up afresh from
// the active view on each call, so they follow a change of view. The module and data managers are
// globals that outlive a fixture, which is why TearDown empties them by hand.
class ProgramWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        const std::filesystem::path source = QUORIN_MODULE_DIR;
        // A skip here leaves SetUp before the application is made. TearDown still runs after a
        // skip, so it has to cope with a null app.
        if (!std::filesystem::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        // The three folders are redirected before the application object exists, so whatever it
        // looks up through them from its constructor on finds the temporary ones.
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        std::filesystem::create_directories(program / "menus");
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MENU_DIR) / "MainMenus.json",
                                   program / "menus" / "MainMenus.json");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        // The forms start in the forms view; no calendar pops up over dates.
        ProgramClasses::Install(*app, std::make_unique<ProgramAppServices>(*app));
        StageType(source, program, "1040");
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        // The modules go after the application object, so its destructor still runs with their
        // libraries loaded.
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
        // Handling one event can post another, so a single pass may leave work behind; a longer
        // chain may still be pending on return.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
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
    // Gives -1 when the copy or the field is not found, which a test cannot tell from a real
    // amount of -1.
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
        // The zeroed buffer stays a valid empty string if the lookup writes nothing.
        char name[64] = {};
        Federal()->GetFieldName(name, sizeof name, window->GetFormRec().formId, field->GetFieldId());
        return name;
    }
    // Tabs from the current item to the named field, as a user would.
    bool TabTo(const char* fieldName)
    {
        // Sends no key when the field is already current. The bound ends the walk when tabbing
        // never reaches the name, and the comparison after the loop then gives false.
        for (int i = 0; i < 200 && CurrentFieldName() != fieldName; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Pump();
        }
        return CurrentFieldName() == fieldName;
    }
    void Type(const char* text)
    {
        // Needs the forms view active with an entry in its window, since Entry is null otherwise.
        // The closing Tab leaves the field, so a caller must tab back to type there again.
        QTest::keyClicks(&Entry()->Edit(), text);
        QTest::keyClick(&Entry()->Edit(), Qt::Key_Tab);
        Pump();
    }

    std::filesystem::path program;
    std::unique_ptr<CTaxApp> app;
};

}  // namespace AppTest
