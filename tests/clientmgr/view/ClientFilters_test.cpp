/*
 * Checks how the preparer, EFIN and return type filters of the client list are filled, restored
 * and changed. The entries are made first, and the stored preferences are then settled against
 * them into a state that holds both box indexes and values. Each later choice takes that state and
 * a new index, returns the next state and writes the choice into the preferences. The indexes
 * point into the entries, so one set of entries has to serve for the whole sequence.
 */
#include "clientmgr/view/ClientFilters.h"

#include <gtest/gtest.h>

namespace {

using namespace ClientMgr;

Tax::PreparerRec Preparer(int id, const char* name, const char* efin)
{
    Tax::PreparerRec preparer;
    preparer.PreparerID = id;
    preparer.FullName = name;
    preparer.Efin = efin;
    return preparer;
}

// Ann (1) and Bob (2) share an EFIN, Cy (3) has none, Di (4) another.
FilterEntries Practice()
{
    const std::vector<Tax::PreparerRec> preparers = {Preparer(1, "Ann", "111111"), Preparer(2, "Bob", "111111"),
                                                     Preparer(3, "Cy", ""), Preparer(4, "Di", "222222")};
    // The codes 1, 2 and 6 come out as 1040, 1120S and 990, in that order.
    return MakeFilterEntries(&preparers, {1, 2, 6});
}

TEST(ClientFilters, EntriesListEachEfinOnceAndOnlyTheTypesGiven)
{
    const FilterEntries entries = Practice();
    // Four preparers and the entry for all of them make five. In the EFIN list, Bob's repeated
    // number and Cy's empty one add nothing.
    ASSERT_EQ(entries.preparers.size(), 5u);
    EXPECT_EQ(entries.preparers[0], (std::pair<std::string, int>{"All Preparers", -1}));
    EXPECT_EQ(entries.preparers[4], (std::pair<std::string, int>{"Di", 4}));
    EXPECT_EQ(entries.efins, (std::vector<std::string>{"All EFINs", "111111", "222222"}));
    EXPECT_EQ(entries.returnTypes, (std::vector<std::string>{"All Return Types", "1040", "1120S", "990"}));

    const FilterEntries unread = MakeFilterEntries(nullptr, {1});
    EXPECT_TRUE(unread.preparers.empty()) << "a preparer list that cannot be read leaves both boxes empty";
    EXPECT_TRUE(unread.efins.empty());
    const FilterState state = SettleFilters(unread, Tax::ClientMgrPrefsRec{}, 1);
    EXPECT_EQ(state.preparerIndex, -1);
    EXPECT_EQ(state.preparerId, -1) << "no entry filters by no preparer";
}

// The stored choices as the boxes show them at start, with the fallbacks.
TEST(ClientFilters, SettlingTheStoredChoicesFallsBackToWhatIsListed)
{
    struct Case {
        const char* name;
        int storedPreparer;
        const char* storedEfin;
        const char* storedType;
        int currentPrepKey;
        // Written in the order preparer index, EFIN index, type index, preparer id, EFIN, type.
        FilterState expected;
    };
    // Stored preparer 9 is not listed, so the current key decides: 3 finds Cy at index 3, while 8
    // finds nobody and falls back to index 0 with id -1. Likewise 1065 is not among the types, so
    // the box returns to the entry for all types.
    const Case cases[] = {
        {"all", -1, "", "All Return Types", 1, {0, 0, 0, -1, "", "All Return Types"}},
        {"a listed preparer", 2, "", "1040", 1, {2, 0, 1, 2, "", "1040"}},
        {"a preparer who is gone: the current user's", 9, "", "1040", 3, {3, 0, 1, 3, "", "1040"}},
        {"gone, and no current preparer either: all", 9, "", "1040", 8, {0, 0, 1, -1, "", "1040"}},
        {"an EFIN, any case", -1, "222222", "990", 1, {0, 2, 3, -1, "222222", "990"}},
        {"an EFIN no longer listed", -1, "999999", "990", 1, {0, 0, 3, -1, "", "990"}},
        {"a type without its module", -1, "", "1065", 1, {0, 0, 0, -1, "", "All Return Types"}},
    };
    const FilterEntries entries = Practice();
    for (const Case& c : cases) {
        Tax::ClientMgrPrefsRec prefs;
        prefs.NonEFSelectedPreparerID = c.storedPreparer;
        prefs.SelectedEfin = c.storedEfin;
        prefs.SelectedType = c.storedType;
        EXPECT_EQ(SettleFilters(entries, prefs, c.currentPrepKey), c.expected) << c.name;
    }
}

// A preparer and an EFIN exclude each other; "all" of one leaves the other.
TEST(ClientFilters, ChoosingAPreparerClearsTheEfinAndChoosingAnEfinClearsThePreparer)
{
    const FilterEntries entries = Practice();
    Tax::ClientMgrPrefsRec prefs;
    FilterState state = SettleFilters(entries, prefs, 1);

    state = ChooseEfin(entries, state, 1, prefs);
    EXPECT_EQ(state.efin, "111111");
    EXPECT_EQ(prefs.SelectedEfin, "111111");
    EXPECT_EQ(prefs.NonEFSelectedPreparerID, -1);

    state = ChoosePreparer(entries, state, 0, prefs);
    EXPECT_EQ(state.efin, "111111") << "All Preparers leaves the EFIN filter alone";

    // Index 4 is Di. Her own EFIN is 222222, but the EFIN filter goes back to all and does not
    // take up her number.
    state = ChoosePreparer(entries, state, 4, prefs);
    EXPECT_EQ(state.preparerId, 4);
    EXPECT_EQ(state.efinIndex, 0);
    EXPECT_EQ(state.efin, "");
    EXPECT_EQ(prefs.NonEFSelectedPreparerID, 4);
    EXPECT_EQ(prefs.SelectedEfin, "") << "a preparer clears the stored EFIN";

    state = ChooseEfin(entries, state, 0, prefs);
    EXPECT_EQ(state.preparerId, 4) << "All EFINs leaves the preparer filter alone";
    EXPECT_EQ(prefs.SelectedEfin, "");

    // Index 2 is 222222. Di was still chosen until now, so this shows the preparer box being put
    // back to index 0.
    state = ChooseEfin(entries, state, 2, prefs);
    EXPECT_EQ(state.preparerIndex, 0);
    EXPECT_EQ(prefs.NonEFSelectedPreparerID, -1) << "an EFIN stores all preparers";

    state = ChooseReturnType(entries, state, 2, prefs);
    EXPECT_EQ(prefs.SelectedType, "1120S");
    EXPECT_EQ(state.efin, "222222") << "the type is independent of both";

    const FilterState before = state;
    // The box has five entries, 0 to 4, so 17 is refused and the same state comes back.
    EXPECT_EQ(ChoosePreparer(entries, state, 17, prefs), before) << "an index outside the box changes nothing";
}

}  // namespace
