#include "modules/host/ModuleReadAhead.h"

#include <dlfcn.h>

#include "modules/product/ProductInfo.h"
#include "modules/host/ModuleFiles.h"
#include "modules/interface/ModuleExports.h"

ModuleReadAhead::~ModuleReadAhead()
{
    Finish();
    if (printLibrary != nullptr)
        dlclose(printLibrary);
    if (calcLibrary != nullptr)
        dlclose(calcLibrary);
}

void ModuleReadAhead::Start(int returnType, const std::string& folder)
{
    if (started)
        return;
    started = true;
    const char* prefix = Tax::ModulePrefix(returnType);
    if (prefix == nullptr || folder.empty())
        return;
    // The paths are made here: the thread touches nothing of the program's.
    const std::string calcPath = ModuleFiles::CalcLibraryPath(folder, prefix, "FEDERAL");
    const std::string printPath = ModuleFiles::PrintLibraryPath(folder, prefix);
    worker = std::thread([this, calcPath, printPath] {
        // Loaded as the module's own load does, so that load finds them.
        calcLibrary = dlopen(ModuleFiles::ResolveNoCase(calcPath).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (calcLibrary == nullptr)
            return;
        printLibrary = dlopen(ModuleFiles::ResolveNoCase(printPath).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (auto readAhead = reinterpret_cast<CalcModule::ReadCatalogueAheadFn>(
                dlsym(calcLibrary, CalcModule::ReadCatalogueAheadSymbol)))
            readAhead();
    });
}

void ModuleReadAhead::Finish()
{
    if (worker.joinable())
        worker.join();
}
