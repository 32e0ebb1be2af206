// What the application tests share: a program folder with the stand-in
// modules of chosen return types, a return document over the program's
// return store, and the program's classes as a test without the program's
// own windows has them.
#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CTaxApp.h"
#include "app/core/AppStartupSteps.h"
#include "app/core/StartupObjects.h"
#include "app/core/TaxAppRoles.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/View.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace AppTest {

// Copies the modules of one return type ("1040", "1120S" ...) and its
// module information file from the build's program folder into `program`.
inline void StageType(const std::filesystem::path& source, const std::filesystem::path& program,
                      const std::string& typeText)
{
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(typeText + "_", 0) == 0 || name == typeText + "PrepModuleInfo16.ini")
            std::filesystem::copy_file(entry.path(), program / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// A return document over the program's return store, as the real one reads
// and writes it.
class StoreDocument : public platform::ui::Document {
public:
    bool OnOpenDocument(const std::string& path) override
    {
        theDataManager.Close(true);
        if (theDataManager.Open(Tax::xstring(path.c_str()), 0) != 1) return false;
        SetModifiedFlag(false);
        return true;
    }
    bool OnNewDocument() override
    {
        theDataManager.Close(true);
        return platform::ui::Document::OnNewDocument();
    }
};

// The program's classes with nothing of the program above the application:
// the return document above, a main frame from the test (the framework's
// plain one by default) and a plain view as the client manager, the only
// view there is. Every other answer is the one the application gives
// without the later subsystems. Tests derive and override what they need.
class NullProgram : public TaxApp::IProgram,
                    public TaxApp::ITemplateClasses,
                    public TaxApp::IMainWindow,
                    public TaxApp::IViews,
                    public TaxApp::IReturnPages,
                    public TaxApp::IDeviceRecord,
                    public TaxApp::IStartupServices {
public:
    using FrameFactory = std::function<platform::ui::FrameWindow*()>;
    using ViewKind = TaxApp::ViewKind;

    explicit NullProgram(CTaxApp& application, FrameFactory frameFactory = {})
        : app(application), makeFrame(std::move(frameFactory))
    {
    }

    TaxApp::ITemplateClasses& TemplateClasses() override { return *this; }
    TaxApp::IMainWindow& MainWindow() override { return *this; }
    TaxApp::IViews& Views() override { return *this; }
    TaxApp::IReturnPages& ReturnPages() override { return *this; }
    TaxApp::IDeviceRecord& DeviceRecord() override { return *this; }
    TaxApp::IStartupServices& StartupServices() override { return *this; }

    std::unique_ptr<platform::ui::Document> MakeDocument() override { return std::make_unique<StoreDocument>(); }
    platform::ui::FrameWindow* MakeMainFrame() override
    {
        return makeFrame ? makeFrame() : new platform::ui::FrameWindow;
    }

    // A frame that runs no start-up tasks and asks no question of its own.
    bool IsAutoSaveAsked() override { return app.GetProfileInt("SETTINGS", "AUTOSAVEDLG", 0) != 0; }
    bool IsInterfaceIdle() override { return true; }
    bool MayLeaveActiveView(platform::ui::WPARAM, platform::ui::LPARAM) override { return true; }
    void DismissCalendar() override {}
    bool IsAppActive() override { return QGuiApplication::applicationState() == Qt::ApplicationActive; }
    void CloseMainWindow() override { app.PostMainWindowClose(); }
    bool IsViewShowing(ViewKind kind) override { return app.Views().IsViewActive(kind); }

    platform::ui::View* MakeView(ViewKind kind, QWidget* parent) override
    {
        if (kind != ViewKind::ClientManager) return nullptr;
        auto* view = new platform::ui::View(parent);
        clientManagers.emplace_back(view);
        return view;
    }
    bool IsViewOf(ViewKind kind, const platform::ui::View& view) override
    {
        if (kind != ViewKind::ClientManager) return false;
        for (const QPointer<platform::ui::View>& made : clientManagers)
            if (made.data() == &view) return true;
        return false;
    }
    void StartQuestion(platform::ui::View&, const std::string&, const std::string&, int) override {}
    std::string CurrentQuestion(const platform::ui::View&) override { return {}; }
    void ShowForm(platform::ui::View&, const TaxApp::FormRequest&) override {}
    void RefreshFormsTree(platform::ui::View&) override {}
    void RefreshStepTabs(platform::ui::View&) override {}
    std::vector<Tax::PracticeClient> SelectedClients(const platform::ui::View&) override { return {}; }

    bool HasBackupRestoreWizard() override { return false; }
    int RunBackupRestoreWizard(bool) override { return 0; }
    void ShowRefundSnapshot() override {}
    void ShowTaxSummary(const std::string&) override {}
    int ShowDonationImport() override { return platform::IDCANCEL; }
    int RunStateInstall() override { return platform::IDCANCEL; }
    void ShowReport(int, bool) override {}
    void RunReportCommand(int) override {}
    void ShowPracticeReport(int) override {}

    std::string NetworkInfo() override { return {}; }
    void RecordDeviceInfo(const std::string&, const std::string&) override {}

    void LoadProductFeatures() override {}
    bool IsFeatureInEdition(const std::string&) override { return app.IsBusinessReturn(); }
    int PrimaryScreenWidth() override { return AppStartupSteps::DisplayPrimaryScreenWidth(); }
    void ShowSplash() override {}
    void CheckForUpdates(int) override {}
    bool IsConnected() override { return AppStartupSteps::HasNetworkInterfaceUp(); }

protected:
    CTaxApp& app;

private:
    FrameFactory makeFrame;
    std::vector<QPointer<platform::ui::View>> clientManagers;
};

// Installs a program of type P (a NullProgram made with the app and `args`)
// into the app, which owns it; the program stays the test's to adjust.
// Each install stands for a new run of the program: the run's preferences
// cache starts empty, as in a new process, so one test's list order, filter
// or indicator is not the next test's.
template <class P = NullProgram, class... Args>
P& InstallProgram(CTaxApp& app, Args&&... args)
{
    Tax::ResetLocalDataCache();
    auto made = std::make_unique<P>(app, std::forward<Args>(args)...);
    P& kept = *made;
    app.Install(std::move(made));
    return kept;
}

}  // namespace AppTest
