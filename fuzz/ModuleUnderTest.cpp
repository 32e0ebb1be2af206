/*
 * Turns the catalogue JSON from the source tree into a DAT file and starts an engine module on it.
 * Both accessors reach one shared load, so whichever is called first does the work, and a failure
 * there throws out of that call.
 */
#include "fuzz/ModuleUnderTest.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "modules/interface/IFormManager.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/Rules.h"
#include "taxmodules/gen/DatWriter.h"

namespace FuzzModule {

namespace {

struct Loaded {
    Engine::Catalog catalog;
    IFormManager* module = nullptr;

    Loaded()
    {
        std::ifstream in(std::string(QUORIN_SOURCE_DIR) + "/taxmodules/catalog/1040_FEDERAL.json", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        const std::string path = (FuzzSupport::PrivateFolder() / "1040_FEDERAL.DAT").string();
        // An empty form list is refused here because FormName divides by the number of forms.
        if (!Engine::CatalogJson::Parse(text, catalog, error) || catalog.forms.empty() ||
            !TaxModulesGen::DatWriter::Write(catalog, path, error))
            throw std::runtime_error("FuzzModule: no federal module: " + error);
        module = Engine::MakeModule(path, nullptr);
        if (module->Initialize() != 1)
            throw std::runtime_error("FuzzModule: the federal module did not initialise");
    }
};

const Loaded& Instance()
{
    // If the constructor throws, the next call tries the load again.
    static const Loaded loaded;
    return loaded;
}

}  // namespace

IFormManager& Federal()
{
    return *Instance().module;
}

std::string FormName(std::uint8_t selector)
{
    const auto& forms = Instance().catalog.forms;
    // With 3 forms, selector 7 gives index 1.
    return forms[selector % forms.size()].name;
}

}  // namespace FuzzModule
