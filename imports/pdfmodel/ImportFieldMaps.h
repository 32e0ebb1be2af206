#pragma once

#include <cstdint>
#include <map>
#include <string>

// The fixed maps between the conversion reply's element names, the import
// model's field ids and the federal module's field and form names.
namespace ImportModel {

// For a page type of the conversion reply: field id -> the reply element
// that sets it. Empty for page types without single values.
std::map<int, std::string> ConverterFieldNames(int pageType);

// The module's field name of a row part (501-525), or "" (515 and any id
// outside the rows).
std::string ComplexFieldName(int fieldId);

// The module form that holds the named field; never empty ("USF1040" for
// any name no rule takes).
std::string FormForFieldName(const std::string& fieldName);

// A staged entry's key: name, "_", copy in decimal ("DepDOB", 3 -> "DepDOB_3").
std::string MakeImportKey(const std::string& name, int copy);

struct ImportKey {
    std::string name;
    std::uint16_t copy = 1;
};

// Cut at the last "_": the name before it, the copy read as an unsigned
// decimal up to the first non-digit (0 when none), kept in 16 bits. A key
// without "_" gives "" and copy 1.
ImportKey SplitImportKey(const std::string& key);

}  // namespace ImportModel
