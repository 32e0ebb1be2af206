#include "app/core/ProgramClasses.h"

#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CClientManager.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CReportView.h"
#include "app/frame/CTaxView.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/document/CTaxDoc.h"

namespace ProgramClasses {

namespace {

CMainFrame* MakeFrame(CTaxApp& app, CMainFrame* frame)
{
    CMainFrame::Hooks& hooks = frame->GetHooks();
    hooks.getWindowTitle = [&app] {
        std::string title;
        return app.GetWindowTitle(title);
    };
    hooks.getAutoSave = [&app] { return app.autoSave != 0; };
    hooks.setAutoSave = [&app](bool on) { app.autoSave = on ? 1 : 0; };
    hooks.isFederalLoaded = [] { return theModuleManager.GetFederalModule() != nullptr; };
    hooks.readFederalText = [](const std::string& name) -> std::string {
        CTaxModule* federal = theModuleManager.GetFederalModule();
        return federal ? std::string(federal->GetNamedTextString(name.c_str()).c_str()) : std::string();
    };
    // The e-file markers are the program's bookkeeping, not the user's
    // change: the return is not marked modified for them.
    hooks.setFederalField = [](const std::string& field, int value) {
        if (CTaxModule* federal = theModuleManager.GetFederalModule())
            SetModuleFieldValue(federal, field.c_str(), value, 1, false);
    };
    // The frame goes at shutdown: the return store closes with it.
    hooks.closeDataManager = [] { theDataManager.Close(true); };
    // Tab 0 is the clients tab, any other the reports tab.
    hooks.showClientManager = [&app](int tab) { return app.ShowClientManager(false, tab == 0, tab != 0); };
    hooks.autoSaveNewReturn = [&app] { app.AutoSaveNewReturn(); };
    // prepCloseReturn (check-in of a client return) and serverMode (the
    // online service's test and pre-production servers) come with the
    // online practice; until then nothing is checked out and the service is
    // production.
    return frame;
}

template <class T>
CTaxApp::ViewClass ViewClassOf()
{
    return {[](QWidget* parent) -> platform::ui::View* { return new T(parent); },
            [](const platform::ui::View* view) { return dynamic_cast<const T*>(view) != nullptr; }};
}

// The views of the main window and what the application asks of them and of
// the main frame.
void InstallViews(CTaxApp& app)
{
    app.RegisterViewClass(CTaxApp::ViewKind::ClientManager, ViewClassOf<CClientManager>());
    app.RegisterViewClass(CTaxApp::ViewKind::Interview, ViewClassOf<CTaxView>());
    app.RegisterViewClass(CTaxApp::ViewKind::Forms, ViewClassOf<CFormsSplitterView>());
    app.RegisterViewClass(CTaxApp::ViewKind::Report, ViewClassOf<CReportView>());

    CTaxApp::ViewHooks& hooks = app.GetViewHooks();
    hooks.startupCompleted = [] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsStartupDone();
    };
    hooks.autoSaveAsked = [] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsAutoSaveAsked();
    };
    hooks.interfaceIdle = [] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsAutoSaveAllowed();
    };
    hooks.sendToActiveView = [](platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) {
        CMainFrame* frame = CMainFrame::GetMainFrame();
        return !frame || frame->SendToActiveView(wParam, lParam);
    };
    hooks.startQuestion = [](platform::ui::View* view, const std::string& script, const std::string& question,
                             int flags) {
        if (!dynamic_cast<CTaxView*>(view)) return;
        const CTaxView::StartRequest request{script, question};
        view->SendMessage(CTaxView::kStartQuestionMessage, static_cast<platform::ui::WPARAM>(flags),
                          reinterpret_cast<platform::ui::LPARAM>(&request));
    };
    hooks.currentQuestion = [](const platform::ui::View* view) {
        const auto* interview = dynamic_cast<const CTaxView*>(view);
        return interview ? interview->GetStartQuestion() : std::string();
    };
    hooks.showForm = [](platform::ui::View* view, const CTaxApp::FormRequest& request) {
        if (auto* forms = dynamic_cast<CFormsSplitterView*>(view))
            forms->ShowForm({request.moduleName, request.formName, request.copy, request.addHistory});
    };
    hooks.refreshFormsTree = [](platform::ui::View* view) {
        if (auto* forms = dynamic_cast<CFormsSplitterView*>(view)) forms->RefreshTree();
    };
    hooks.selectedClients = [](const platform::ui::View* view) {
        const auto* manager = dynamic_cast<const CClientManager*>(view);
        return manager ? manager->GetSelectedClients() : std::vector<Tax::PracticeClient>();
    };
    // Fields set for the calculation modules mark the return modified
    // through the application object alive at the time (the handler is
    // process-wide and outlives this one).
    Misc::SetReturnModifiedHandler([](CTaxModuleManager* host, bool on) {
        auto* live = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
        return live ? live->SetModified(on) : Misc::MarkFederalModified(host, on);
    });
}

}  // namespace

void Install(CTaxApp& app, std::function<CMainFrame*()> makeFrame)
{
    app.SetDocumentClasses(
        [&app] {
            auto document = std::make_unique<CTaxDoc>(&theModuleManager, &theDataManager);
            CTaxDoc::Hooks hooks;
            hooks.switchProduct = [&app](int returnType) { return app.SwitchProduct(returnType); };
            hooks.updateTitle = [&app] {
                if (platform::ui::FrameWindow* frame = app.GetMainWnd()) frame->OnUpdateFrameTitle(true);
            };
            // The return records the computer it was made or opened on.
            hooks.returnReady = [&app](bool) {
                app.SetCreateReturnDeviceID();
                app.SetReturnDeviceInfo();
                app.ClearCreateReturnDeviceType();
            };
            document->SetHooks(std::move(hooks));
            return std::unique_ptr<platform::ui::Document>(std::move(document));
        },
        [&app, makeFrame]() -> platform::ui::FrameWindow* {
            return MakeFrame(app, makeFrame ? makeFrame() : new CMainFrame);
        },
        [](QWidget* parent) -> platform::ui::View* { return new CClientManager(parent); });
    InstallViews(app);
    app.InstallTaxTemplate();
    app.SetAppActiveTest([] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsAppActive();
    });
}

}  // namespace ProgramClasses
