// The program's start-up objects, all in this one file so that they are built
// in the order they are defined here (and destroyed in reverse order).
// Each constructor only stores what it is given; nothing here may use another
// start-up object from inside a constructor.

#include "app/core/StartupObjects.h"

#include "app/core/CTaxApp.h"
#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "foundation/log/ILogger.h"
#include "imports/w2/W2ExpressOfxTransport.h"
#include "imports/w2/W2ServiceTransport.h"
#include "modules/w2/CW2Form.h"
#include "interview/online/OnlineMarkupServices.h"
#include "interview/qrml/ProcessorFactory.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

// The application callback object handed to every calculation module.
CTaxAppObject theAppObject;

// The application object; it installs itself as the lower layers' services.
// The program hands it its own classes (Install) once main has made the
// QApplication.
CTaxApp theApp;

// The desktop data manager that holds the open return.
Tax::DesktopDataManager theDataManager;

// The program-wide logger: created on the heap, released by the application's shutdown.
namespace {
[[maybe_unused]] Tax::ILogger<int>* const programLogger = [] {
    auto* logger = new Tax::DesktopLogger<int>;
    Tax::SetDesktopLogger(logger);
    return logger;
}();
}  // namespace

// The mark-up's web services over the request layer.
Quorin::OnlineMarkupServices theMarkupServices;

// The W-2 import service's requests over the request layer.
W2ServiceTransport theW2Transport;
// The W-2 download over OFX to the outside W-2 service.
W2ExpressOfxTransport theW2ExpressTransport;
// The imported-form factory's W-2 form (type 500).
CW2FormMaker theW2FormMaker;

// The interview manager over the module host below (only its address is
// kept here); the mark-up processors reach it through its role.
DesktopInterviewManager theInterviewManager(&theModuleManager);

// The documents kept in the open return, over its store and the module host
// below (only their addresses are kept here). Made on the heap and never
// destroyed: the viewers' copies it lists go at the application's exit,
// while the settings that name their folder are still there.
Attachments::DocumentManager& theDocumentManager = *new Attachments::DocumentManager(
    &theDataManager, &theModuleManager, Attachments::kOpenReturnManifest, true);

// The e-file transaction manager comes with the electronic filing work.

// The module host. Its wiring to the callback object and the return store
// is done right after it is built (the libraries below app/ cannot reach
// these globals themselves).
CTaxModuleManager theModuleManager;

namespace {
[[maybe_unused]] const bool hostWired = [] {
    theModuleManager.SetAppObject(&theAppObject);
    theModuleManager.SetDataManager(&theDataManager);
    theAppObject.SetModuleManager(&theModuleManager);
    Quorin::SetProgramInterviewManager(&theInterviewManager);
    Quorin::SetMarkupServices(&theMarkupServices);
    W2Import::SetW2Transport(&theW2Transport);
    W2Import::SetW2ExpressTransport(&theW2ExpressTransport);
    ImportModel::SetW2FormMaker(&theW2FormMaker);
    Attachments::SetOpenReturnManager(&theDocumentManager);
    return true;
}();
}  // namespace

