#include "app/core/ProgramClasses.h"

#include <memory>
#include <optional>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramFrameServices.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CClientManager.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CReportView.h"
#include "app/frame/CTaxView.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/document/CTaxDoc.h"
#include "view/controls/CCalendarWnd.h"

namespace ProgramClasses {

namespace {

// The main frame over the program's answers to what it asks. The answers
// live as long as the frame factory, which outlives every frame it makes.
CMainFrame* MakeFrame(ProgramFrameServices& services, const FrameMaker& makeFrame)
{
    return makeFrame ? makeFrame(services.Services()) : new CMainFrame(services.Services());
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
    hooks.dismissCalendar = [&app] { app.GetCalendar().Dismiss(); };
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

void Install(CTaxApp& app, FrameMaker makeFrame)
{
    app.SetDocumentClasses(
        [&app] {
            auto document = std::make_unique<CTaxDoc>(&theModuleManager, &theDataManager);
            CTaxDoc::Hooks hooks;
            hooks.switchProduct = [&app](int returnType) { return app.SwitchProduct(returnType); };
            // The return given up is checked back in; a failed check-in keeps it.
            hooks.onPrepCloseReturn = [&app](const std::string& path) { return app.OnPrepCloseReturn(path) ? 1 : 0; };
            hooks.updateTitle = [&app] {
                if (platform::ui::FrameWindow* frame = app.GetMainWnd()) frame->OnUpdateFrameTitle(true);
            };
            // The return records the computer it was made or opened on.
            hooks.createReturnDeviceID = [&app] { app.SetCreateReturnDeviceID(); };
            hooks.createReturnDeviceType = [&app] { app.ClearCreateReturnDeviceType(); };
            hooks.updateReturnDeviceData = [&app] { app.SetReturnDeviceInfo(); };
            hooks.setAutoSaveAsked = [](int asked) {
                if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->SetAutoSaveAsked(asked != 0);
            };
            // The navigation history of the open return.
            hooks.freeInterviewHistory = [&app] { app.FreeNavigationHistory(); };
            hooks.loadHistory = [&app] { return app.LoadNavigationHistory(); };
            // The attached documents, the e-file transaction manager, the
            // preparer data and Send Mail come with their own work; until
            // then their hooks stay empty.
            document->SetHooks(std::move(hooks));
            return std::unique_ptr<platform::ui::Document>(std::move(document));
        },
        [services = std::make_shared<ProgramFrameServices>(app), makeFrame]() -> platform::ui::FrameWindow* {
            return MakeFrame(*services, makeFrame);
        },
        [](QWidget* parent) -> platform::ui::View* { return new CClientManager(parent); });
    // The forced shutdown closes the frame without its questions.
    app.GetStartupHooks().closeMainWindow = [] { CMainFrame::ShutDownApplication(); };
    InstallViews(app);
    app.InstallTaxTemplate();
    app.SetAppActiveTest([] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsAppActive();
    });
}

}  // namespace ProgramClasses
