// The program's start-up objects, all in this one file so that they are built
// in the order they are defined here (and destroyed in reverse order).
// Each constructor only stores what it is given; nothing here may use another
// start-up object from inside a constructor.

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/log/ILogger.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

// 1. The application callback object handed to every calculation module.
CTaxAppObject theAppObject;

// 2. The application object; it installs itself as the lower layers' services.
CTaxApp theApp;

// 3. The desktop data manager that holds the open return.
Tax::DesktopDataManager theDataManager;

// 4. The program-wide logger: created on the heap, released by the application's shutdown.
namespace {
[[maybe_unused]] Tax::ILogger<int>* const programLogger = [] {
    auto* logger = new Tax::DesktopLogger<int>;
    Tax::SetDesktopLogger(logger);
    return logger;
}();
}  // namespace

// 5. The interview manager (DesktopInterviewManager) goes here with the interview engine.
// 6. The attachments document manager goes here with the attachments work.
// 7. The e-file transaction manager goes here with the electronic filing work.
// 8. The module host. Its wiring to the callback object and the return store
// is done right after it is built (the libraries below app/ cannot reach
// these globals themselves).
CTaxModuleManager theModuleManager;

namespace {
[[maybe_unused]] const bool hostWired = [] {
    theModuleManager.SetAppObject(&theAppObject);
    theModuleManager.SetDataManager(&theDataManager);
    theAppObject.SetModuleManager(&theModuleManager);
    return true;
}();
}  // namespace

