#pragma once

#include <map>
#include <string>
#include <vector>

#include "taxmodules/engine/Catalog.h"

namespace TaxModulesGen {

// Builds a module data file (keyed data file, version 10) from a catalogue:
// keys "CATALOG" (normalised JSON), "MODULE" and "VERSION". The program's own
// keyed-file writer lays the keys and blobs out; its version-20 header is
// then narrowed to the version-10 header that module data files carry (no
// description; every offset moves down by the description's bytes).
class DatWriter {
public:
    // Form layouts, when given, are kept under their form names.
    using Layouts = std::map<std::string, std::vector<unsigned char>>;
    static std::vector<unsigned char> Build(const Engine::Catalog& catalog, const Layouts& layouts = {});
    static bool Write(const Engine::Catalog& catalog, const std::string& path, std::string& error,
                      const Layouts& layouts = {});
    // A version-20 layout narrowed to version 10; empty when it is not one.
    static std::vector<unsigned char> ToModuleLayout(const std::vector<unsigned char>& layout20);
};

}  // namespace TaxModulesGen
