#include "app/core/RoleContext.h"

#include <string>

#include "foundation/log/ILogger.h"
#include "modules/access/ModuleDesktop.h"

namespace TaxApp {

bool SwitchProductKeepingModules(IAppReturn& openReturn, int returnType)
{
    if (returnType == openReturn.CurrentReturnType()) return true;
    // A switch unloads every module first: a type that is not installed
    // would leave the program with none.
    if (!ModuleDesktop::IsCalcModuleInstalled("FED", returnType)) {
        Tax::Log(2, ("SwitchProductKeepingModules return type " + std::to_string(returnType) + " is not installed").c_str());
        return false;
    }
    const int previous = openReturn.CurrentReturnType();
    if (openReturn.SwitchProduct(returnType)) return true;
    if (previous != IAppReturn::kNone && !openReturn.SwitchProduct(previous))
        Tax::Log(2, "SwitchProductKeepingModules the previous return type could not be loaded again");
    return false;
}

}  // namespace TaxApp
