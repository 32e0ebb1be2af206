// The items of the open return's submission record as the filing road reads
// them: what is sent, of which kind, and whether it is selected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Efile {

struct SubmissionItem {
    // "FED", a state code, or an add-on's name.
    std::string name;
    // 1 federal, 2 state, other kinds for add-ons, the return and bank items.
    int kind = 0;
    std::int32_t returnType = 0;
    // Bit 0: selected for e-filing.
    std::uint32_t flags = 0;

    bool IsSelected() const { return (flags & 1u) != 0; }
};

// The extension return types.
inline bool InReturnTypeSetA(std::int32_t returnType)
{
    return returnType == 1 || returnType == 5 || returnType == 7 || returnType == 11 || returnType == 18;
}
// The main return types, listed with special index "0".
inline bool InReturnTypeSetB(std::int32_t returnType)
{
    return returnType == 2 || returnType == 12;
}

using SubmissionItems = std::vector<SubmissionItem>;

bool HasSelectedFederalModule(const SubmissionItems& items);
bool HasSelectedStateModule(const SubmissionItems& items);
bool IsSelectedStateModule(const SubmissionItems& items, const std::string& code);
bool HasSelectedFederalInSetA(const SubmissionItems& items);
bool HasSelectedStateInSetA(const SubmissionItems& items);
bool HasSelectedInSetA(const SubmissionItems& items);

}  // namespace Efile
