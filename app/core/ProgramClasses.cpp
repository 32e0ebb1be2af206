#include "app/core/ProgramClasses.h"

#include <memory>
#include <optional>
#include <string>

#include "app/core/CTaxApp.h"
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
            ModuleAccess::SetModuleFieldValue(federal, field.c_str(), value, 1, false);
    };
    // The frame goes at shutdown: the return store closes with it.
    hooks.closeDataManager = [] { theDataManager.Close(true); };
    // The client return closing with the frame is checked back in; leaving
    // warns about returns still checked out.
    hooks.prepCloseReturn = [&app](const std::string& path) { app.OnPrepCloseReturn(path); };
    hooks.warnCheckedOutClients = [&app] { return app.PrepWarnCheckedOutClients(); };
    // Tab 0 is the clients tab, any other the reports tab.
    hooks.showClientManager = [&app](int tab) { return app.ShowClientManager(false, tab == 0, tab != 0); };
    hooks.autoSaveNewReturn = [&app] { app.AutoSaveNewReturn(); };
    // The per-state items of the menus act on the k-th active state.
    hooks.getActiveModule = [](int position) -> std::optional<CMainFrame::ActiveModule> {
        CTaxModule* module = theModuleManager.GetActiveModuleAt(position);
        if (!module) return std::nullopt;
        CMainFrame::ActiveModule active;
        active.name = module->GetName().c_str();
        active.loadIndex = theModuleManager.GetModuleIndex(active.name.c_str());
        return active;
    };
    hooks.openStateClientLetter = [&app](int position) { app.OpenStateClientLetter(position); };
    hooks.stateExtension = [&app](int position) { app.StateExtension(position); };
    hooks.openStateChargeByForm = [&app](int position) { app.OpenStateChargeByForm(position); };
    hooks.isFormsExplorerActive = [&app] { return app.IsFormsViewActive(); };
    hooks.resumeLastPlace = [&app] { app.ResumeLastPlace(); };
    hooks.getLoadedModuleCount = [] { return theModuleManager.GetModuleCount(); };
    // The remembered form address names its module and form by number.
    hooks.openForm = [&app](const FormRec& form, bool addToHistory, int, bool) {
        CTaxModule* module = theModuleManager.GetModuleAt(form.moduleIndex);
        IFormManager* forms = module ? module->GetFormManager() : nullptr;
        char name[256] = {};
        if (!forms || forms->GetFormName(name, sizeof name, form.formId) <= 0) name[0] = '\0';
        app.OpenForm({module ? std::string(module->GetName().c_str()) : std::string(), name,
                      form.copyNumber ? form.copyNumber : 1, addToHistory});
    };
    hooks.checkDisplay = [&app] { app.CheckDisplay(); };
    hooks.getPopupCalendar = [&app] { return &app.GetCalendar(); };
    hooks.prepOpenDocument = [&app](const Tax::PracticeClient& client) {
        return app.PrepOpenDocument(client.returnPath);
    };
    hooks.setReturnMenu = [&app] { app.SetReturnMenu(); };
    hooks.prepEnterReturn = [&app] { app.PrepEnterReturn(); };
    hooks.isFirmwideEdition = [] {
        const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
        return product && product->isEdition(6);
    };
    hooks.loadNewStateModules = [&app] {
        int loaded = 0;
        theModuleManager.LoadStateModules(loaded, app.CurrentReturnType(), Tax::xstring(""));
        return loaded;
    };
    // The state paper-filing interview, the e-file instructions report, the
    // forms view's toolbar title and explorer bar, the update check, the
    // preparer tip, the reminder and add-states dialogs come with their own
    // windows; until then the frame's defaults log the request. Select State
    // goes through the frame's own command routing. serverMode (the online
    // service's test and pre-production servers) comes with the online
    // practice; until then the service is production.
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
    ModuleAccess::SetReturnModifiedHandler([](CTaxModuleManager* host, bool on) {
        auto* live = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
        return live ? live->SetModified(on) : ModuleAccess::MarkFederalModified(host, on);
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
        [&app, makeFrame]() -> platform::ui::FrameWindow* {
            return MakeFrame(app, makeFrame ? makeFrame() : new CMainFrame);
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
