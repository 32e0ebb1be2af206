#pragma once

#include <string>

#include "taxmodules/engine/Catalog.h"

namespace Json {
class Value;
}

namespace Engine {

// Reads a module catalogue from its JSON (the readable source, or the
// normalised text kept in a module data file) and writes the normalised text
// back. Reading checks every member (unknown members are refused, so a typo
// does not pass silently), fills in ids, print sequences and the named-values
// form; on failure error names the member at fault.
class CatalogJson {
public:
    // Deeper texts are refused; a catalogue nests less than ten levels.
    static constexpr int kMaxNesting = 64;

    // Reads JSON text strictly (no duplicate keys, nothing after the value,
    // at most kMaxNesting levels). Never throws: on failure `errors` holds
    // the reader's message without trailing blanks.
    static bool ReadJson(const std::string& text, Json::Value& root, std::string& errors, bool allowComments = false);
    // Never throws: text that is not JSON, or nests too deep, is an error.
    // Reads as strictly as ReadJson without comments; a member set to null
    // counts as absent.
    static bool Parse(const std::string& jsonText, Catalog& catalog, std::string& error);
    // Reads the catalogue kept under "CATALOG" in a module data file.
    static bool ReadDataFile(const std::string& path, Catalog& catalog, std::string& error);
    // Normalised JSON: parsing it again gives the same catalogue.
    static std::string Write(const Catalog& catalog);
    // Kind name ("amount") or number text to CalcModule::FieldKind; 0 unknown.
    static std::uint16_t KindFromName(const std::string& name);
    // Name of the named-values form of a module ("USNamedValues", "CANamedValues").
    static std::string NamedValuesFormName(const std::string& module);
};

}  // namespace Engine
