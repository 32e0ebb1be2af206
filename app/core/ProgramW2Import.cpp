#include "app/core/ProgramW2Import.h"

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/w2/W2ImportService.h"
#include "platform/core/Prompt.h"
#include "view/controls/WaitCursor.h"

namespace ProgramW2Import {

void Import(CTaxApp& app, CTaxView& view)
{
    W2ImportService& service = theModuleManager.GetW2ImportService();
    if (!service.IsReady()) {
        // No employer was checked for this return: nothing to download from.
        platform::MessageBox(kCheckEmployerFirst, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    {
        Controls::WaitCursor wait;
        service.Import();
    }
    // The check fields changed whatever the outcome.
    app.SetModified(true);
    view.PageHost().RefreshValues();
    view.Continue();
}

}  // namespace ProgramW2Import
