#include "tests/support/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestEnvironment.h"

namespace {

using TestSupport::LocalFields;
using TestSupport::LocalTime;

// The test main pins US Eastern time whatever zone the machine keeps: five
// hours behind UTC in winter, four in summer.
TEST(TestTimeZone, LocalTimesAreUsEasternTime)
{
    EXPECT_STREQ(TestSupport::kTestTimeZone, std::getenv("TZ"));
    EXPECT_EQ(1452877200, LocalTime(2016, 1, 15, 12));  // 2016-01-15 17:00 UTC
    EXPECT_EQ(1467648000, LocalTime(2016, 7, 4, 12));   // 2016-07-04 16:00 UTC
    // Clocks went forward at 2:00 on 13 March 2016: 3:00 is 07:00 UTC.
    EXPECT_EQ(1457852400, LocalTime(2016, 3, 13, 3));
    EXPECT_EQ(0, LocalFields(1452877200).tm_isdst);
    EXPECT_EQ(1, LocalFields(1467648000).tm_isdst);
}

TEST(TestTimeZone, FieldsOutOfRangeCarryOver)
{
    EXPECT_EQ(LocalTime(2016, 2, 29), LocalTime(2016, 3, 0));
    const std::tm next = LocalFields(LocalTime(2016, 12, 31, 23, 59, 60));
    EXPECT_EQ(2017, next.tm_year + 1900);
    EXPECT_EQ(1, next.tm_mon + 1);
    EXPECT_EQ(1, next.tm_mday);
    EXPECT_EQ(0, next.tm_hour + next.tm_min + next.tm_sec);
}

}  // namespace
