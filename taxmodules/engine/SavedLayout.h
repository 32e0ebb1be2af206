#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "taxmodules/engine/Catalog.h"

// The engine's saved layouts (CatalogFormat.md, "Saved data"): the blob of
// one form copy, the form map and the module map. Readers check every length
// against the bytes given and answer false for anything damaged; they never
// read outside the span.
namespace Engine {

// One saved field value. tag: 0 none, 1 number, 2 real, 3 text.
struct SavedField {
    std::uint16_t id = 0;
    std::uint32_t flags = 0;
    std::uint8_t tag = 0;
    std::int64_t number = 0;
    double real = 0.0;
    std::string text;
};

struct SavedCopy {
    std::uint16_t copyNumber = 0;
    std::uint32_t flags = 0;
    std::string parentModule;
    std::string parentForm;
    std::uint16_t parentNumber = 0;
    std::uint32_t signature = 0;
    std::uint16_t fieldIdCount = 0;
    std::vector<SavedField> fields;
};

struct SavedFormField {
    std::string name;
    std::uint16_t id = 0;
    std::uint16_t rows = 0;
    std::uint16_t kind = 0;
};

struct SavedFormMap {
    std::string name;
    std::uint16_t id = 0;
    std::vector<SavedFormField> fields;
};

struct SavedModuleForm {
    std::string name;
    std::uint16_t id = 0;
    std::uint32_t signature = 0;
};

struct SavedModuleMap {
    std::string module;
    std::string version;
    std::vector<SavedModuleForm> forms;
};

class SavedLayout {
public:
    static constexpr std::uint16_t kLayoutVersion = 1;

    static std::vector<unsigned char> WriteCopy(const SavedCopy& copy);
    static bool ReadCopy(std::span<const unsigned char> bytes, SavedCopy& copy);
    static std::vector<unsigned char> WriteFormMap(const CatalogForm& form);
    static bool ReadFormMap(std::span<const unsigned char> bytes, SavedFormMap& map);
    static std::vector<unsigned char> WriteModuleMap(const Catalog& catalog);
    static bool ReadModuleMap(std::span<const unsigned char> bytes, SavedModuleMap& map);
    // Identifies a form's field layout: FNV-1a of its form map.
    static std::uint32_t Signature(const CatalogForm& form);
    static std::uint32_t Fnv1a(std::span<const unsigned char> bytes);
};

}  // namespace Engine
