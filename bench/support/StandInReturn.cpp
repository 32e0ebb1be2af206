/*
 * Ties a loaded federal module to the life of one object, from the private module copy to its
 * removal.
 */
#include "bench/support/StandInReturn.h"

#include "modules/host/CTaxModule.h"
#include "platform/core/Folders.h"

namespace Bench {

StandInReturn::StandInReturn(const std::filesystem::path& moduleFolder, const std::string& type, int returnType)
{
    error = UseStandInModules(moduleFolder, type, folder);
    if (!error.empty())
        return;
    host.SetAppObject(&app);
    if (host.LoadFederal(returnType, "") == 0) {
        error = "the " + type + " federal module did not load";
        return;
    }
    forms = host.GetFederalModule()->GetFormManager();
    app.federal = forms;
    host.GetFederalModule()->ResetForReturn();
}

StandInReturn::~StandInReturn()
{
    // The modules are unloaded before their files go. An empty `folder` means the constructor
    // stopped before making one.
    host.UnloadAll();
    platform::SetProgramDirectory("");
    if (!folder.empty())
        std::filesystem::remove_all(folder);
}

}  // namespace Bench
