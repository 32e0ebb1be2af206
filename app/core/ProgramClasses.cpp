#include "app/core/ProgramClasses.h"

#include <memory>
#include <optional>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramAppServices.h"
#include "app/core/ProgramDocumentServices.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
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
            SetModuleFieldValue(federal, field.c_str(), value, 1, false);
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

// The program as the application object sees it: the return document and
// the main frame of its template, and the program's answers for the frame,
// the views and the later subsystems.
class Program final : public TaxApp::IProgram, public TaxApp::ITemplateClasses {
public:
    Program(CTaxApp& app, std::unique_ptr<ProgramAppServices> appServices,
            platform::ui::SingleDocTemplate::FrameFactory frameFactory)
        : documentServices(app), services(std::move(appServices)), makeFrame(std::move(frameFactory))
    {
    }

    std::unique_ptr<platform::ui::Document> MakeDocument() override
    {
        return std::make_unique<CTaxDoc>(&theModuleManager, &theDataManager, documentServices.Roles());
    }
    platform::ui::FrameWindow* MakeMainFrame() override { return makeFrame(); }

    TaxApp::ITemplateClasses& TemplateClasses() override { return *this; }
    TaxApp::IMainWindow& MainWindow() override { return *services; }
    TaxApp::IViews& Views() override { return *services; }
    TaxApp::IReturnPages& ReturnPages() override { return *services; }
    TaxApp::IDeviceRecord& DeviceRecord() override { return *services; }
    TaxApp::IStartupServices& StartupServices() override { return *services; }

private:
    ProgramDocumentServices documentServices;
    std::unique_ptr<ProgramAppServices> services;
    platform::ui::SingleDocTemplate::FrameFactory makeFrame;
};

// Fields set for the calculation modules mark the return modified through
// the application object alive at the time (the handler is process-wide and
// outlives this one).
void InstallModifiedHandler()
{
    Misc::SetReturnModifiedHandler([](CTaxModuleManager* host, bool on) {
        auto* live = dynamic_cast<CTaxApp*>(platform::ui::Application::Instance());
        return live ? live->SetModified(on) : Misc::MarkFederalModified(host, on);
    });
}

}  // namespace

void Install(CTaxApp& app, std::unique_ptr<ProgramAppServices> services, std::function<CMainFrame*()> makeFrame)
{
    // The attached documents, the e-file transaction manager, the preparer
    // data and Send Mail come with their own work; until then the
    // document's services answer for them (ProgramDocumentServices).
    app.Install(std::make_unique<Program>(
        app, std::move(services),
        [&app, makeFrame]() -> platform::ui::FrameWindow* {
            return MakeFrame(app, makeFrame ? makeFrame() : new CMainFrame);
        }));
    InstallModifiedHandler();
    app.InstallTaxTemplate();
}

void Install(CTaxApp& app, std::function<CMainFrame*()> makeFrame)
{
    Install(app, std::make_unique<ProgramAppServices>(app), std::move(makeFrame));
}

}  // namespace ProgramClasses
