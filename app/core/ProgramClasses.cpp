#include "app/core/ProgramClasses.h"

#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/document/CTaxDoc.h"

namespace ProgramClasses {

namespace {

CMainFrame* MakeFrame(CTaxApp& app)
{
    auto* frame = new CMainFrame;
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
    // showClientManager keeps the frame's own switch until the application's
    // client manager step (the save question, its menu, the history entry)
    // exists. serverMode (the online service's test and pre-production
    // servers) comes with the online practice; until then the service is
    // production.
    return frame;
}

}  // namespace

void Install(CTaxApp& app)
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
            document->SetHooks(std::move(hooks));
            return std::unique_ptr<platform::ui::Document>(std::move(document));
        },
        [&app]() -> platform::ui::FrameWindow* { return MakeFrame(app); },
        [](QWidget* parent) -> platform::ui::View* { return new CClientManager(parent); });
    // The forced shutdown closes the frame without its questions.
    app.GetStartupHooks().closeMainWindow = [] { CMainFrame::ShutDownApplication(); };
    app.SetAppActiveTest([] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsAppActive();
    });
}

}  // namespace ProgramClasses
