/*
 * Finds a page resource inside calculation modules that are already loaded. Find goes through the
 * host's modules, compares each library's file name with the one in the address, and asks the
 * match through its exported function.
 */
#include "html/browser/ModuleResources.h"

#include <dlfcn.h>
#include <link.h>

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ModuleExports.h"

namespace Html {

std::string ModuleResources::LibraryFileName(void* handle)
{
    if (handle == nullptr)
        return {};
    struct link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
        return {};
    // The link map belongs to the dynamic loader and is not freed here; its name is copied.
    const std::string path = map->l_name;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> ModuleResources::Find(const ResourceRef& ref)
{
    // Module positions count from 1.
    for (int index = 1; index <= host_.GetModuleCount(); ++index) {
        const CTaxModule* module = host_.GetModuleAt(index);
        if (module == nullptr)
            continue;
        for (void* handle : {module->GetLibraryHandle(), module->GetPrintLibraryHandle()}) {
            if (handle == nullptr || !StrEqualNoCase(LibraryFileName(handle), ref.module))
                continue;
            auto find = reinterpret_cast<CalcModule::GetNamedResourceFn>(
                ::dlsym(handle, CalcModule::GetNamedResourceSymbol));
            // The first library with the right name decides: without the function or the resource
            // the search ends, and no later module is tried.
            if (find == nullptr)
                return std::nullopt;
            std::size_t length = 0;
            const char* bytes = find(ref.type.c_str(), ref.name.c_str(), &length);
            if (bytes == nullptr)
                return std::nullopt;
            // Copied by length, so zero bytes survive, and a non-null result of length 0 counts as
            // found but empty.
            return std::string(bytes, length);
        }
    }
    return std::nullopt;
}

}  // namespace Html
