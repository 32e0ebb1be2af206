// The three filters of the client list: preparer, EFIN and return type. The
// choices live in the client-manager preferences; these rules give the boxes'
// entries and settle which entry each box shows. Choosing a preparer clears
// the EFIN filter and choosing an EFIN clears the preparer filter, as a
// preparer and an EFIN together would only narrow to one preparer anyway.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"

namespace ClientMgr {

inline constexpr const char* kAllPreparers = "All Preparers";
inline constexpr const char* kAllEfins = "All EFINs";

struct FilterEntries {
    // (text, preparer id): "All Preparers" with -1 first, then each
    // preparer's full name; empty when the preparers could not be read.
    std::vector<std::pair<std::string, int>> preparers;
    // "All EFINs" first, then each preparer's EFIN once, in preparer order.
    std::vector<std::string> efins;
    // "All Return Types" first, then the names of the types given.
    std::vector<std::string> returnTypes;
};

// The entries for the practice's preparers (nullptr: the list could not be
// read) and the return types that have a module (1 to 6).
FilterEntries MakeFilterEntries(const std::vector<Tax::PreparerRec>* preparers, const std::vector<int>& returnTypes);

// The entry index each box shows and what the controller is handed.
struct FilterState {
    // -1: no entry (the boxes are empty).
    int preparerIndex = -1;
    int efinIndex = -1;
    int typeIndex = -1;

    // The preparer id (-1 all), the EFIN (empty all) and the type name
    // (empty or "All Return Types": all) the list is filtered by.
    int preparerId = -1;
    std::string efin;
    std::string returnType;

    bool operator==(const FilterState&) const = default;
};

// The boxes brought into line with the stored choices: a stored preparer who
// is gone falls back to the current user's preparer, then to all; a stored
// EFIN or type no longer listed falls back to all.
FilterState SettleFilters(const FilterEntries& entries, const Tax::ClientMgrPrefsRec& prefs, int currentPrepKey);

// A box's new choice: the new state, and the preferences changed to match.
FilterState ChoosePreparer(const FilterEntries& entries, FilterState state, int index, Tax::ClientMgrPrefsRec& prefs);
FilterState ChooseEfin(const FilterEntries& entries, FilterState state, int index, Tax::ClientMgrPrefsRec& prefs);
FilterState ChooseReturnType(const FilterEntries& entries, FilterState state, int index, Tax::ClientMgrPrefsRec& prefs);

// The stored choices of `state`.
void StoreFilters(const FilterState& state, Tax::ClientMgrPrefsRec& prefs);

// The name of a return type (1 "1040" ... 6 "990"); empty outside 1..6.
const char* ReturnTypeName(int returnType);

}  // namespace ClientMgr
