#include "bench/support/StandInReturn.h"

#include "modules/host/CTaxModule.h"
#include "platform/core/Folders.h"

namespace Bench {

StandIn1040Return::StandIn1040Return(const std::filesystem::path& moduleFolder)
{
    error = UseStandIn1040Modules(moduleFolder, folder);
    if (!error.empty())
        return;
    host.SetAppObject(&app);
    if (host.LoadFederal(1, "") == 0) {
        error = "the 1040 federal module did not load";
        return;
    }
    forms = host.GetFederalModule()->GetFormManager();
    app.federal = forms;
    host.GetFederalModule()->ResetForReturn();
}

StandIn1040Return::~StandIn1040Return()
{
    host.UnloadAll();
    platform::SetProgramDirectory("");
    if (!folder.empty())
        std::filesystem::remove_all(folder);
}

}  // namespace Bench
