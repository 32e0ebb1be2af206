#include "taxmodules/engine/LibraryLocation.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/EngineText.h"

namespace Engine::LibraryLocation {

std::string FolderOf(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    if (error)
        path = info.dli_fname;
    std::string folder = path.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string FindFile(const std::string& folder, const std::string& name)
{
    const std::string exact = folder + name;
    std::error_code error;
    if (std::filesystem::exists(exact, error))
        return exact;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error))
        if (StrEqualNoCase(it->path().filename().string(), name))
            return folder + it->path().filename().string();
    return exact;
}

}  // namespace Engine::LibraryLocation
