#pragma once

#include <string>
#include <vector>

#include "taxmodules/engine/Catalog.h"

namespace TaxModulesGen {

// The module information file of one return type ("1040PrepModuleInfo16.ini"):
// section VersionInfo with <part><type>PREP_VERSION and <part><type>PREP_DATE
// (part empty for the federal module, else the state code; the version is
// word 2 and the date word 1 of the module's version text) and, when an
// edition is given, <type>PREP_EDITION, the edition code text the
// installation is of; and section PrepModules with "<code>=1" for every
// state module built.
class ModuleInfoWriter {
public:
    // False (error set) when two catalogues name the same module or the
    // edition is not one word of letters.
    static bool Build(const std::string& type, const std::vector<Engine::Catalog>& modules, std::string& text,
                      std::string& error, const std::string& edition = {});
};

}  // namespace TaxModulesGen
