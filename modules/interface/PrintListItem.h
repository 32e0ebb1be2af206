#pragma once

#include <cstdint>
#include <string>

// One entry of a calculation module's print list, as
// IFormManager::GetPrintListItem fills it.
struct PrintListItem {
    // CalcModule::PrintListKind (1 form, 2 HTML page, 3 print command, 4 whole
    // return); other values are carried but print nothing.
    std::int32_t kind = 0;
    // The submission it belongs to: 0 the return itself, else the return-type
    // code of a submission item.
    std::int32_t group = 0;
    // Display text; may be empty. UTF-8.
    std::string label;
    // Form name, page path or command name, by kind. UTF-8.
    std::string target;

    friend bool operator==(const PrintListItem&, const PrintListItem&) = default;
};
