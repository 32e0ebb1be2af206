// The donation service's exports read without a return.

#include "imports/donations/DonationExports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace DonationExports;

// Feeds hand-written export texts to the readers and checks what they read and what they refuse.
// ReadRecords and ReadCashTotal report through their results, an error text beside the records or
// the cents, so a case compares whether that text is filled with its refused flag. A refused list
// gives no records, not even the whole ones before the fault.
TEST(DonationExports, RecordsAreReadInOrderAndACutExportIsRefused)
{
    struct Case {
        const char* what;
        std::string text;
        std::size_t records;
        bool refused;
    };
    const Case cases[] = {
        {"empty", "", 0, false},
        {"no records", "<ArrayOfvwExportCash xmlns:i=\"x\"/>", 0, false},
        {"two", "<A><vwExportCash><Value>1</Value></vwExportCash><vwExportCash></vwExportCash></A>", 2, false},
        {"not XML", "<html><body>Service unavailable</body></html>", 0, false},
        {"cut inside a record", "<A><vwExportCash><Value>1</Value></vwExportCash><vwExportCash><Va", 0, true},
        {"record opened twice", "<vwExportCash><vwExportCash></vwExportCash>", 0, true},
    };
    for (const Case& c : cases) {
        const Records read = ReadRecords(c.text, kCashTag, "list of cash gifts");
        EXPECT_EQ(c.records, read.records.size()) << c.what;
        EXPECT_EQ(c.refused, !read.error.empty()) << c.what;
    }
    std::string many;
    // The bound is inclusive, so the text holds kMaxRecords + 1 records, one past the limit.
    for (std::size_t i = 0; i <= kMaxRecords; ++i)
        many += "<vwExportCash></vwExportCash>";
    const Records tooMany = ReadRecords(many, kCashTag, "list of cash gifts");
    EXPECT_TRUE(tooMany.records.empty());
    EXPECT_NE(std::string::npos, tooMany.error.find("more than 10000"));
}

TEST(DonationExports, ChildTextsAreUnescapedAndAbsentOnesEmpty)
{
    const Record record{"<Description>Soup &amp; Salad &lt;3</Description><DateGave/><Value>12.5</Value>"};
    EXPECT_EQ("Soup & Salad <3", record.Child("Description"));
    // DateGave is there as an empty element and WaypostID is not there at all; a caller gets empty
    // text for both and cannot tell them apart.
    EXPECT_EQ("", record.Child("DateGave"));
    EXPECT_EQ("", record.Child("WaypostID"));
    EXPECT_EQ("12.5", record.Child("Value"));
    // Cut on a whole character: the two bytes of "é" stay together.
    EXPECT_EQ("ab", Limited("ab\xC3\xA9", 3));
    EXPECT_EQ(-7, WholeNumber(" -7 "));
    EXPECT_EQ(0, WholeNumber("7x"));
    // Eleven digits do not fit 32 bits; the result is 0, not a cut-off number.
    EXPECT_EQ(0, WholeNumber("99999999999"));
}

TEST(DonationExports, CashTotal)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
        bool refused;
    };
    // An empty reply means no total and is no error, while an empty decimal element is refused.
    // Amounts become cents, 125.50 giving 12550, and a third decimal is refused, not rounded.
    const Case cases[] = {
        {"", std::nullopt, false},
        {"<decimal xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">125.50</decimal>", 12550, false},
        {"<decimal>0</decimal>", 0, false},
        {"<decimal>-3</decimal>", -300, false},
        {"<decimal>lots</decimal>", std::nullopt, true},
        {"<decimal>1.234</decimal>", std::nullopt, true},
        {"<decimal></decimal>", std::nullopt, true},
        {"decimal>5</decimal>", std::nullopt, true},
        {"<total>5</total>", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const CashTotal total = ReadCashTotal(c.text);
        EXPECT_EQ(c.cents, total.cents) << c.text;
        EXPECT_EQ(c.refused, !total.error.empty()) << c.text;
    }
}

}  // namespace
