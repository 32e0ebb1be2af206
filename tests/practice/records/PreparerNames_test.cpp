// Which preparer a return names: his names read last name first, found by
// the name he signs before his own names, letter case counting, and never
// a preparer without a name or an id.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "practice/records/PreparerNames.h"
#include "tests/support/NamedPreparer.h"

namespace {

using Tax::PreparerRec;
constexpr auto NamedPreparer = TestSupport::NamedPreparer<Tax::PreparerRec>;

TEST(PreparerNames, TheNamesLastNameFirstTrimmed)
{
    struct Case {
        const char* first;
        const char* middle;
        const char* last;
        const char* name;
    };
    const Case cases[] = {
        {"Pat", "", "Lee", "Lee, Pat"},
        {"Jo", "Q", "Kim", "Kim, Jo Q"},
        {"", "", "Lee", "Lee,"},
        {"", "", "", ","},
    };
    for (const Case& row : cases) EXPECT_EQ(Tax::NameLastFirst(row.first, row.middle, row.last), row.name) << row.name;
}

TEST(PreparerNames, TheNameHeSignsThenHisOwnNames)
{
    const std::vector<PreparerRec> preparers = {
        NamedPreparer(4, "", "", "", ""),
        NamedPreparer(0, "Old", "", "Row", "Row, Old"),
        NamedPreparer(5, "Ann", "B", "Preparer", "Ann B. Preparer"),
        NamedPreparer(7, "", "", "", "Preparer, Ann B"),
        NamedPreparer(9, "", "", "", "Preparer, Ann B"),
        NamedPreparer(11, "Jo", "", "Kim", "Jo Kim, EA"),
    };
    const std::pair<const char*, int> cases[] = {
        {"Preparer, Ann B", 7},  // the first who signs so, before one of those names
        {"Kim, Jo", 11},
        {"Jo Kim, EA", 11},
        {"PREPARER, ANN B", -1},  // letter case counts
        {"Row, Old", -1},         // no id
        {"Nobody", -1},
        {"", -1},  // an empty name matches no nameless preparer
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(Tax::FindPreparerNamed(preparers, name), id) << '"' << name << '"';
    EXPECT_EQ(Tax::FindPreparerNamed({}, "Preparer, Ann B"), -1);
}

}  // namespace
