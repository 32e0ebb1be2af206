/*
 * Works out what the three filter boxes offer and show, and writes the choices into a preferences
 * record. MakeFilterEntries() comes first; the other steps use indexes into its lists, so a state
 * belongs to the entries it was made from. SettleFilters() derives a state from the preferences
 * without changing them, while the Choose functions apply one new index and pass the result to
 * StoreFilters(). Nothing is kept here between calls.
 */
#include "clientmgr/view/ClientFilters.h"

#include <algorithm>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

namespace {

// Matches by id, as names need not be unique. Id -1 finds the "All Preparers" entry.
int PreparerEntry(const FilterEntries& entries, int id)
{
    for (std::size_t i = 0; i < entries.preparers.size(); ++i)
        if (entries.preparers[i].second == id) return static_cast<int>(i);
    return -1;
}

// The list box's exact-match search: whole text, letter case ignored.
int EfinEntry(const FilterEntries& entries, const std::string& text)
{
    // Empty, unknown and "All EFINs" texts all lead to entry 0; -1 is left for a list without
    // entries.
    if (text.empty() || text == kAllEfins) return entries.efins.empty() ? -1 : 0;
    for (std::size_t i = 0; i < entries.efins.size(); ++i)
        if (StrEqualNoCase(entries.efins[i], text)) return static_cast<int>(i);
    return entries.efins.empty() ? -1 : 0;
}

// Selects the preparer entry of `id`, else the current user's, else the
// first; a preparer above 0 sends the EFIN box back to all EFINs.
void SelectPreparer(const FilterEntries& entries, FilterState& state, int id, int currentPrepKey)
{
    // With entry ids -1, 4 and 9, a stored 7 and a current key of 9, the first search fails, the
    // second gives index 2, and preparerId becomes 9.
    int index = PreparerEntry(entries, id);
    if (index < 0) index = PreparerEntry(entries, currentPrepKey);
    if (index < 0 && !entries.preparers.empty()) index = 0;
    state.preparerIndex = index;
    state.preparerId = index < 0 ? -1 : entries.preparers[static_cast<std::size_t>(index)].second;
    if (state.preparerId > 0) {
        state.efinIndex = entries.efins.empty() ? -1 : 0;
        state.efin.clear();
    }
}

void SelectEfin(const FilterEntries& entries, FilterState& state, int index)
{
    // Index 0 and -1 both leave the EFIN empty, so the text "All EFINs" never becomes a filter
    // value. The caller keeps the index within the list.
    state.efinIndex = index;
    state.efin = index > 0 ? entries.efins[static_cast<std::size_t>(index)] : std::string();
}

}  // namespace

const char* ReturnTypeName(int returnType)
{
    const char* name = Tax::ReturnTypeName(returnType);
    return name != nullptr ? name : "";
}

FilterEntries MakeFilterEntries(const std::vector<Tax::PreparerRec>* preparers, const std::vector<int>& returnTypes)
{
    FilterEntries entries;
    // A null list leaves both boxes without entries; a list that was read but is empty still gives
    // the two "All" entries.
    if (preparers != nullptr) {
        entries.preparers.emplace_back(kAllPreparers, -1);
        entries.efins.emplace_back(kAllEfins);
        for (const Tax::PreparerRec& preparer : *preparers) {
            entries.preparers.emplace_back(preparer.FullName, preparer.PreparerID);
            // Preparers with EFINs A, B, A give "All EFINs", A, B: the first occurrence sets the
            // place.
            if (!preparer.Efin.empty() &&
                std::find(entries.efins.begin(), entries.efins.end(), preparer.Efin) == entries.efins.end())
                entries.efins.push_back(preparer.Efin);
        }
    }
    // Added even when the preparers could not be read, so this list is never empty and
    // SettleFilters() can fall back to entry 0.
    entries.returnTypes.emplace_back(Tax::kAllReturnTypes);
    // Types without a name are left out, so an index is not a type number: types 1 and 3 get
    // indexes 1 and 2.
    for (int type : returnTypes)
        if (*ReturnTypeName(type) != '\0') entries.returnTypes.emplace_back(ReturnTypeName(type));
    return entries;
}

FilterState SettleFilters(const FilterEntries& entries, const Tax::ClientMgrPrefsRec& prefs, int currentPrepKey)
{
    FilterState state;
    SelectPreparer(entries, state, prefs.NonEFSelectedPreparerID, currentPrepKey);
    // Compared exactly, letter case included, unlike the EFIN.
    const auto type = std::find(entries.returnTypes.begin(), entries.returnTypes.end(), prefs.SelectedType);
    state.typeIndex = type == entries.returnTypes.end() ? 0 : static_cast<int>(type - entries.returnTypes.begin());
    state.returnType = entries.returnTypes[static_cast<std::size_t>(state.typeIndex)];
    SelectEfin(entries, state, EfinEntry(entries, prefs.SelectedEfin));
    return state;
}

FilterState ChoosePreparer(const FilterEntries& entries, FilterState state, int index, Tax::ClientMgrPrefsRec& prefs)
{
    // An index outside the entries, such as -1, changes neither the state nor the preferences.
    if (index < 0 || index >= static_cast<int>(entries.preparers.size())) return state;
    state.preparerIndex = index;
    state.preparerId = entries.preparers[static_cast<std::size_t>(index)].second;
    // "All Preparers" has id -1 and so leaves a chosen EFIN in force.
    if (state.preparerId > 0) SelectEfin(entries, state, entries.efins.empty() ? -1 : 0);
    StoreFilters(state, prefs);
    return state;
}

FilterState ChooseEfin(const FilterEntries& entries, FilterState state, int index, Tax::ClientMgrPrefsRec& prefs)
{
    if (index < 0 || index >= static_cast<int>(entries.efins.size())) return state;
    SelectEfin(entries, state, index);
    // Likewise, "All EFINs" gives an empty text here and leaves the chosen preparer in force.
    if (!state.efin.empty()) {
        state.preparerIndex = PreparerEntry(entries, -1);
        state.preparerId = -1;
    }
    StoreFilters(state, prefs);
    return state;
}

FilterState ChooseReturnType(const FilterEntries& entries, FilterState state, int index, Tax::ClientMgrPrefsRec& prefs)
{
    if (index < 0 || index >= static_cast<int>(entries.returnTypes.size())) return state;
    state.typeIndex = index;
    state.returnType = entries.returnTypes[static_cast<std::size_t>(index)];
    StoreFilters(state, prefs);
    return state;
}

void StoreFilters(const FilterState& state, Tax::ClientMgrPrefsRec& prefs)
{
    prefs.NonEFSelectedPreparerID = state.preparerId;
    prefs.SelectedEfin = state.efin;
    // A state whose type was never set is stored under the name of the first entry, which
    // SettleFilters() finds again.
    prefs.SelectedType = state.returnType.empty() ? std::string(Tax::kAllReturnTypes) : state.returnType;
}

}  // namespace ClientMgr
