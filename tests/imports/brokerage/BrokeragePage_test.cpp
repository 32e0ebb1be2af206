// The hosted import page's address: what the program tells the page.

#include <gtest/gtest.h>

#include <string>

#include "imports/brokerage/BrokeragePage.h"

namespace {

// Builds the import page's address for three returns and compares the whole text, so the order of
// the parameters counts as much as their values.
TEST(BrokeragePage, TheAddressCarriesTheCountsTheReturnTypeAndThePreparer)
{
    const std::string base = "https://ofx.example/ofxweb/StockTransaction";
    // The counts are filled by position, and the second case gives each a different number to
    // expose a swap: the third, 4, belongs to form1099oidCount and the fourth, 5, to
    // form1099intCount, though the address names int before oid. The firm and preparer numbers are
    // added at the end only when a preparer is given.
    const struct Case {
        const char* name;
        Misc::ImportFormCounts counts;
        const char* type;
        std::optional<Tax::BrokeragePreparer> preparer;
        const char* query;
    } cases[] = {
        {"a new 1040", {}, "1040", std::nullopt,
         "?isDesktop=true&form1099bCount=0&form1099divCount=0&form1099intCount=0&form1099oidCount=0"
         "&form1099rCount=0&bankInfoCount=0&ReturnType=1040&target=desktop"},
        {"each count in its place", {2, 3, 4, 5, 6, 7}, "1040", std::nullopt,
         "?isDesktop=true&form1099bCount=2&form1099divCount=3&form1099intCount=5&form1099oidCount=4"
         "&form1099rCount=6&bankInfoCount=7&ReturnType=1040&target=desktop"},
        {"a signed-in preparer's S corporation", {}, "1120S", Tax::BrokeragePreparer{41, 7},
         "?isDesktop=true&form1099bCount=0&form1099divCount=0&form1099intCount=0&form1099oidCount=0"
         "&form1099rCount=0&bankInfoCount=0&ReturnType=1120S&target=desktop&firmId=41&prepId=7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tax::BrokeragePageAddress(base, c.counts, c.type, c.preparer), base + c.query) << c.name;
}

}  // namespace
