#include "modules/returndata/RefundChangeMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace RefundChangeMessages;

TEST(RefundChangeMessages, AmountsKeepTheirSign)
{
    struct Case {
        std::int64_t cents;
        const char* text;
    };
    const Case cases[] = {
        {0, "$0.00"},
        {5, "$0.05"},
        {100, "$1.00"},
        {123456, "$1234.56"},
        // The dollars of these are 0: the sign must not go with them.
        {-1, "$-0.01"},
        {-50, "$-0.50"},
        {-99, "$-0.99"},
        {-100, "$-1.00"},
        {-150, "$-1.50"},
        {-123456, "$-1234.56"},
        {std::numeric_limits<std::int64_t>::max(), "$92233720368547758.07"},
        {std::numeric_limits<std::int64_t>::min(), "$-92233720368547758.08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FormatAmount(c.cents)) << c.cents;
}

TEST(RefundChangeMessages, MainAmountIsScheduleKIncomeOnlyFor1120SAnd1065)
{
    const Tax::xstring refund =
        "The refund amount for this FEDERAL return has changed:\n\nRefund before $100.00\nRefund after $-0.50\n\n"
        "This is likely due to installing a Quorin update, but it could also be caused by opening the return in "
        "differing versions of Quorin.";
    const Tax::xstring scheduleK =
        "The Schedule K income for this FEDERAL return has changed:\n\nSchedule K income before $100.00\n"
        "Schedule K income after $-0.50\n\nThis is likely due to installing a Quorin update, but it could also be "
        "caused by opening the return in differing versions of Quorin.";
    for (int type : {1, 3, 5, 6})
        EXPECT_EQ(refund, MainAmountChanged(type, "FEDERAL", 10000, -50)) << type;
    for (int type : {2, 4})
        EXPECT_EQ(scheduleK, MainAmountChanged(type, "FEDERAL", 10000, -50)) << type;
}

TEST(RefundChangeMessages, SubReturnTexts)
{
    EXPECT_EQ("The State Property Tax refund amount for this MN return has changed:\n\nRefund before $1.00\n"
              "Refund after $2.00\n\nThis is likely due to installing a Quorin update, but it could also be caused "
              "by opening the return in differing versions of Quorin.",
              PropAmountChanged("State Property Tax", "MN", 100, 200));
    EXPECT_EQ(0u, Prop2AmountChanged("NY", "City", 1, 2)
                      .find("The NYC-202 (Spouse) refund amount for this NY City return has changed:\n\n"
                            "Refund before $0.01\nRefund after $0.02\n\n"));
    EXPECT_EQ(0u, Prop2AmountChanged("MI", "City", 1, 2)
                      .find("The Detroit refund amount for this MI City return has changed:"));
}

}  // namespace
