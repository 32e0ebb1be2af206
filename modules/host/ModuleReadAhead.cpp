#include "modules/host/ModuleReadAhead.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>

#include "foundation/strings/StrHelpers.h"
#include "modules/product/ProductInfo.h"
#include "modules/host/ModuleFiles.h"
#include "modules/interface/ModuleExports.h"

namespace {

// The state modules' calculation libraries in `folder`, in the table's order,
// their names matched without regard to case as the module load matches them.
std::vector<std::string> StateLibraries(const std::string& folder, const std::string& prefix)
{
    std::map<std::string, std::string> present;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        present.emplace(AsciiUpper(entry.path().filename().string()), entry.path().string());
    std::vector<std::string> found;
    for (const char* code : ModuleFiles::StateCodeTable())
        if (auto at = present.find(AsciiUpper(ModuleFiles::CalcLibraryPath("", prefix, code))); at != present.end())
            found.push_back(at->second);
    return found;
}

void ReadCatalogueAhead(void* library)
{
    if (auto readAhead =
            reinterpret_cast<CalcModule::ReadCatalogueAheadFn>(dlsym(library, CalcModule::ReadCatalogueAheadSymbol)))
        readAhead();
}

}  // namespace

ModuleReadAhead::~ModuleReadAhead()
{
    Finish();
    for (void* library : stateLibraries)
        dlclose(library);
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
    worker = std::thread([this, calcPath, printPath, folder, prefix = std::string(prefix)] {
        // Loaded as the module's own load does, so that load finds them.
        calcLibrary = dlopen(ModuleFiles::ResolveNoCase(calcPath).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (calcLibrary == nullptr)
            return;
        printLibrary = dlopen(ModuleFiles::ResolveNoCase(printPath).c_str(), RTLD_NOW | RTLD_LOCAL);
        ReadCatalogueAhead(calcLibrary);
        // The states start-up loads with it: those present (a state not
        // marked installed is read for nothing, off the interface thread).
        for (const std::string& path : StateLibraries(folder, prefix))
            if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                stateLibraries.push_back(library);
                ReadCatalogueAhead(library);
            }
    });
}

void ModuleReadAhead::Finish()
{
    if (worker.joinable())
        worker.join();
}
