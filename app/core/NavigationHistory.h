// The navigation history a return keeps ("AppP16PtrArray"): the interview
// requests the user walked through, restored when the return is opened.
#pragma once

#include <string>
#include <vector>

#include "interview/scripts/Question.h"

namespace Tax {
class DynamicDataManager;
}

// The record keeps of each question its 1st to 5th, 7th and 8th integers,
// its back-link, script, name and form text (the 1st, 2nd, 3rd and 12th
// texts) and its set-field, continue-set-field, next-question and condition
// lists (the 5th to 8th); the other members come back at their defaults. A
// question whose four stored lists are all empty comes back without lists,
// as a history copy is kept.

namespace NavigationHistory {

// The record of this program year.
constexpr const char* kHistoryKey = "AppP16PtrArray";

// Reads the entries of a stored record. The entries end at a 0 byte where an
// entry would start, or at the end of the blob. False (and `entries` empty)
// when an entry is cut short: a damaged record restores nothing.
bool Parse(const std::vector<unsigned char>& blob, std::vector<stQuestion>& entries);

// The record of one entry list, as Parse reads it (the history is written
// with the return; tests build records with it too).
std::vector<unsigned char> Serialize(const std::vector<stQuestion>& entries);

// Removes the history keys of earlier program years ("AppHistory" ...
// "AppPreview16History").
void DeleteEarlierYearHistoryKeys(Tax::DynamicDataManager& store);
// Removes the request-array keys of earlier program years ("AppPtrArray" ...
// "AppF15PtrArray").
void DeleteEarlierYearArrays(Tax::DynamicDataManager& store);

}  // namespace NavigationHistory
