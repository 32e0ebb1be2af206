// The page resources of the loaded calculation modules, for res: addresses
// that name a module library ("res://1040_FEDRULE.SO/PNG/IDP_MODULE-SEAL").
#pragma once

#include <optional>
#include <string>

#include "html/browser/PageResources.h"

class CTaxModuleManager;

namespace Html {

// Answers from the libraries the host has loaded (never loads one itself): the
// library whose file name equals the address's module (any case) is asked
// through its GetNamedResource. User-interface thread, as the host.
class ModuleResources : public IResourceModules {
public:
    explicit ModuleResources(CTaxModuleManager& host) : host_(host) {}
    std::optional<std::string> Find(const ResourceRef& ref) override;

    // The file name of a loaded library (dlopen handle), without its folder;
    // empty when unknown.
    static std::string LibraryFileName(void* handle);

private:
    CTaxModuleManager& host_;
};

}  // namespace Html
