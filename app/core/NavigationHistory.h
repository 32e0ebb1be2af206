// The navigation history a return keeps ("AppP16PtrArray"): the interview
// requests the user walked through, restored when the return is opened.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"

namespace Tax {
class DynamicDataManager;
}

// One stored interview request. Members are numbered as the interview engine
// numbers them (integers[0] is the 1st integer member); the record keeps the
// 1st to 5th, 7th and 8th integers, the 1st, 2nd, 3rd and 12th texts and the
// 5th to 8th text lists — the others stay empty.
struct NavigationHistoryEntry {
    std::array<std::int32_t, 8> integers{};
    FormRec formCopy;
    std::array<std::string, 12> texts;
    std::array<std::vector<std::string>, 8> textLists;
};

namespace NavigationHistory {

// The record of this program year.
constexpr const char* kHistoryKey = "AppP16PtrArray";

// Reads the entries of a stored record. The entries end at a 0 byte where an
// entry would start, or at the end of the blob. False (and `entries` empty)
// when an entry is cut short: a damaged record restores nothing.
bool Parse(const std::vector<unsigned char>& blob, std::vector<NavigationHistoryEntry>& entries);

// The record of one entry list, as Parse reads it (the history is written
// with the return; tests build records with it too).
std::vector<unsigned char> Serialize(const std::vector<NavigationHistoryEntry>& entries);

// Removes the history keys of earlier program years ("AppHistory" ...
// "AppPreview16History").
void DeleteEarlierYearHistoryKeys(Tax::DynamicDataManager& store);
// Removes the request-array keys of earlier program years ("AppPtrArray" ...
// "AppF15PtrArray").
void DeleteEarlierYearArrays(Tax::DynamicDataManager& store);

}  // namespace NavigationHistory
