// The fraud-prevention rules: the addresses never recorded, routing numbers,
// the ISO stamps and the submission history.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "efile/fraud/FraudPrevention.h"

namespace {

// The rows pair addresses just inside a range with ones just outside. For 100.64 to 100.127 the
// second number decides: 63 and 128 are free, 64 and 127 are reserved. Blank text and a wrong
// number of parts count as reserved, so such text is not recorded as an address, while blanks and
// line ends around a good address are ignored.
TEST(ReservedAddresses, EachRangeAtItsEdges)
{
    const struct {
        const char* address;
        bool reserved;
    } cases[] = {
        {"8.8.8.8", false},         {" 8.8.4.4\r\n", false},     {"0.1.2.3", true},
        {"10.0.0.1", true},         {"11.0.0.1", false},         {"127.0.0.1", true},
        {"100.63.255.255", false},  {"100.64.0.0", true},        {"100.127.255.255", true},
        {"100.128.0.0", false},     {"169.254.1.1", true},       {"169.253.1.1", false},
        {"172.15.0.1", false},      {"172.16.0.1", true},        {"172.31.255.255", true},
        {"172.32.0.1", false},      {"192.0.0.8", true},         {"192.0.1.1", false},
        {"192.0.2.44", true},       {"192.31.196.1", true},      {"192.52.193.1", true},
        {"192.88.99.1", true},      {"192.88.98.1", false},      {"192.175.48.1", true},
        {"192.168.1.20", true},     {"192.169.1.20", false},     {"198.17.0.1", false},
        {"198.18.0.1", true},       {"198.19.255.1", true},      {"198.20.0.1", false},
        {"198.51.100.7", true},     {"198.51.101.7", false},     {"203.0.113.9", true},
        {"203.0.114.9", false},     {"224.0.0.1", false},        {"239.255.255.255", false},
        {"240.0.0.1", true},        {"255.255.255.255", true},   {"", true},
        {"   ", true},              {"1.2.3", true},             {"1.2.3.4.5", true},
        {"1..2.3.4", false},        {"a.b.c.d", true},           {"8.8.8.x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reserved, Misc::IsReservedIpAddress(c.address)) << "'" << c.address << "'";
}

// The accepted numbers fit the usual 3, 7, 1 weighting: 011000015 gives 7*1 + 1*1 + 7*1 + 1*5 =
// 20, a multiple of ten, and a last digit of 6 gives 21. Dashes and blanks are skipped before the
// nine digits are counted, and a tenth digit is refused, not cut off.
TEST(RoutingNumbers, CheckDigitPrefixAndLength)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"011000015", true},   {"121000358", true},   {"322271627", true},   {"0110-000 15", true},
        {"011000016", false},  {"0110000150", false}, {"01100001", false},   {"001000015", false},
        {"131000015", false},  {"331000015", false},  {"", false},           {"abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, Misc::IsValidRoutingNumber(c.text)) << c.text;
}

// The test processes run on US Eastern time: the offset is that of
// standard time in summer too.
TEST(IsoTime, LocalTimeWithTheStandardOffset)
{
    EXPECT_EQ("2017-01-15T07:30:05-05:00", Misc::FormatIsoTime(1484483405));  // 12:30:05 UTC
    EXPECT_EQ("2017-07-15T08:30:05-05:00", Misc::FormatIsoTime(1500121805));  // 12:30:05 UTC, daylight time
}

TEST(SubmissionHistory, OneEntryPerNameAndReturnType)
{
    // An entry is name, return type, qualifier and date, separated by semicolons and closed by a
    // bar. An empty qualifier still keeps its place between two semicolons.
    std::string history = Misc::UpdatedSubmissionHistory("", {{"FED", 0, ""}, {"NY", 1, "LLC"}}, "02/01/2017");
    EXPECT_EQ("FED;0;;02/01/2017|NY;1;LLC;02/01/2017|", history);
    // NY;1 is found and gets the new date where it stands, NY;12 is new and goes to the end, and
    // FED, which is not in this submission, keeps its old date.
    history = Misc::UpdatedSubmissionHistory(history, {{"NY", 1, "LLC"}, {"NY", 12, ""}}, "03/04/2017");
    EXPECT_EQ("FED;0;;02/01/2017|NY;1;LLC;03/04/2017|NY;12;;03/04/2017|", history);
    // The qualifier is no part of the key: the empty one replaces LLC in the same entry.
    history = Misc::UpdatedSubmissionHistory(history, {{"NY", 1, ""}}, "04/05/2017");
    EXPECT_EQ("FED;0;;02/01/2017|NY;1;;04/05/2017|NY;12;;03/04/2017|", history)
        << "NY;12 is not the entry of NY;1";
}

}  // namespace
