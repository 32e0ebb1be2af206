// The C entry points of one stand-in module library, compiled into each
// library with its type and module name (TAXMODULE_TYPE, TAXMODULE_NAME) and
// its role: calculation library (TAXMODULE_RULE, states also
// TAXMODULE_STATE_PRINT) or federal print library (TAXMODULE_PAGES).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "modules/interface/ModuleExports.h"
#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/CatalogReadAhead.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/LibraryLocation.h"
#include "taxmodules/engine/PageResources.h"
#include "taxmodules/engine/Rules.h"

#if defined(TAXMODULE_HAS_RESOURCE)
namespace Engine {
// The feature-switch document, generated from the type's features file.
extern const char kFeatureDocument[];
extern const std::size_t kFeatureDocumentSize;
}  // namespace Engine
#endif

namespace {

// An address inside this library, for finding its folder.
const char kAnchor = 0;

std::string DataFile()
{
    return Engine::LibraryLocation::FindFile(Engine::LibraryLocation::FolderOf(&kAnchor),
                                             std::string(TAXMODULE_TYPE) + "_" + TAXMODULE_NAME + ".DAT");
}

}  // namespace

extern "C" {

#if defined(TAXMODULE_RULE)
TAX_MODULE_EXPORT IFormManager* MakeFormManager()
{
    // Nothing may throw across the library boundary.
    try {
        return Engine::MakeModule(DataFile(), Engine::CreateRules());
    } catch (const std::exception&) {
        return nullptr;
    }
}

TAX_MODULE_EXPORT void ReadCatalogueAhead()
{
    try {
        Engine::CatalogReadAhead::Read(DataFile());
    } catch (const std::exception&) {
        // Nothing kept: the module reads its catalogue itself.
    }
}

TAX_MODULE_EXPORT const char* GetResourceText(std::int32_t id, const char* type, std::size_t* length)
{
    if (length != nullptr)
        *length = 0;
#if defined(TAXMODULE_HAS_RESOURCE)
    if (id == CalcModule::DisabledFeaturesResourceId && type != nullptr &&
        StrEqualNoCase(type, CalcModule::DisabledFeaturesResourceType)) {
        if (length != nullptr)
            *length = Engine::kFeatureDocumentSize;
        return Engine::kFeatureDocument;
    }
#else
    (void)id;
    (void)type;
#endif
    return nullptr;
}

TAX_MODULE_EXPORT const char* GetNamedResource(const char* type, const char* name, std::size_t* length)
{
    return Engine::FindPageResource(type, name, length);
}
#endif

#if defined(TAXMODULE_PAGES) || defined(TAXMODULE_STATE_PRINT)
TAX_MODULE_EXPORT IPrintManager* MakePrintManager()
{
    try {
        return Engine::MakePrintManager(DataFile());
    } catch (const std::exception&) {
        return nullptr;
    }
}
#endif
}
