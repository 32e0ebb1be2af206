#include "foundation/constants/RejectedEfin.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/constants/GlobalConstants.h"

namespace {

using Tax::IsRejectedEfin;
using Tax::RejectedEfins;

TEST(RejectedEfins, HoldsSeventySixDigitNumbersInTextOrder)
{
    EXPECT_EQ(70u, RejectedEfins.size());
    for (const std::string& efin : RejectedEfins) {
        SCOPED_TRACE(efin);
        EXPECT_EQ(6u, efin.size());
        EXPECT_TRUE(std::all_of(efin.begin(), efin.end(), [](char c) { return c >= '0' && c <= '9'; }));
    }
    EXPECT_TRUE(std::is_sorted(RejectedEfins.begin(), RejectedEfins.end()));
}

TEST(RejectedEfins, CheckRefusesOnlyListedEfins)
{
    struct Case {
        const char* efin;
        bool rejected;
    };
    const Case cases[] = {
        {"100001", true},  {"210428", true},   {"530163", true},   {"", false},
        {"100002", false}, {"10000", false},   {"1000011", false}, {"100001 ", false},
        {"000000", false}, {"123456", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.efin);
        EXPECT_EQ(c.rejected, IsRejectedEfin(c.efin));
    }
}

TEST(RejectedEfins, EveryMemberIsRefused)
{
    for (const std::string& efin : RejectedEfins) EXPECT_TRUE(IsRejectedEfin(efin)) << efin;
}

}  // namespace
