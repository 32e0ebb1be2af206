// The program's start-up objects, all in this one file so that they are built
// in the order they are defined here (and destroyed in reverse order).
// Each constructor only stores what it is given; nothing here may use another
// start-up object from inside a constructor.

#include "app/core/CTaxApp.h"
#include "foundation/log/ILogger.h"

// 1. The application callback object (CTaxAppObject) goes here with the module host's callback work.

// 2. The application object; it installs itself as the lower layers' services.
CTaxApp theApp;

// 3. The desktop data manager of the open return goes here with the return store's encrypted data file.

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
// 8. The module host (CTaxModuleManager) goes here with the module host work; 5 to 7 get its address first.

