// A module catalogue as the stand-in modules read it: the JSON text kept
// under "CATALOG" in a module data file, and the same text inside a data
// file on disk. A catalogue that reads writes out a text that reads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/engine/CatalogJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Engine::Catalog catalog;
    std::string error;
    if (Engine::CatalogJson::Parse(text, catalog, error)) {
        Engine::Catalog again;
        if (!Engine::CatalogJson::Parse(Engine::CatalogJson::Write(catalog), again, error))
            __builtin_trap();
    }
    const auto path = FuzzSupport::WriteInput("1040_FEDERAL.DAT", data, size);
    Engine::Catalog fromFile;
    Engine::CatalogJson::ReadDataFile(path.string(), fromFile, error);
    return 0;
}
