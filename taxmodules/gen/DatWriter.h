#pragma once

#include <map>
#include <string>
#include <vector>

#include "taxmodules/engine/Catalog.h"

namespace TaxModulesGen {

// Builds a module data file (keyed data file, version 10) from a catalogue:
// keys "CATALOG" (normalised JSON), "MODULE" and "VERSION". Every key is
// stored upper-cased, as the program's keyed files store theirs; readers look
// keys up without regard to case. The program's own
// keyed-file writer lays the keys and blobs out; its version-20 header is
// then narrowed to the version-10 header that module data files carry (no
// description; every offset moves down by the description's bytes).
class DatWriter {
public:
    // `extra`: further keys and their blobs (the compiled interview scripts,
    // the form layouts under their form names).
    using Blobs = std::map<std::string, std::vector<unsigned char>>;
    using Layouts = Blobs;
    // Empty when two keys are the same once upper-cased (CheckKeys says which).
    static std::vector<unsigned char> Build(const Engine::Catalog& catalog, const Blobs& extra = {});
    static bool Write(const Engine::Catalog& catalog, const std::string& path, std::string& error,
                      const Blobs& extra = {});
    // The key a name is stored under.
    static std::string Key(const std::string& name);
    // False, naming the key, when two of `extra` or one of them and a key of
    // the catalogue's own are the same once upper-cased.
    static bool CheckKeys(const Blobs& extra, std::string& error);
    // A version-20 layout narrowed to version 10; empty when it is not one.
    static std::vector<unsigned char> ToModuleLayout(const std::vector<unsigned char>& layout20);
};

}  // namespace TaxModulesGen
