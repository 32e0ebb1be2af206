// The donation blob ("FV") as bytes: the layout written, the versions and
// flag read, and counts that ask for more than the bytes hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "modules/donations/Donations.h"

namespace {

using FairMarketValue::DonationEvent;
using FairMarketValue::DonationItem;
namespace DonationBlob = FairMarketValue::DonationBlob;

std::vector<unsigned char> Hex(const std::string& spaced)
{
    std::string digits;
    for (const char c : spaced)
        if (c != ' ')
            digits += c;
    std::string bytes;
    EXPECT_TRUE(StrHexDecode(digits, bytes)) << spaced;
    return {bytes.begin(), bytes.end()};
}

// One event on copy 3 worth $12.34, holding a cane chosen in the page.
DonationEvent CaneEvent()
{
    DonationEvent event;
    event.copyId = 3;
    event.calculatedValue = 1234;
    DonationItem cane;
    cane.c1Id = 1;
    cane.c2Id = 2;
    cane.c3Id = 3;
    cane.c4Id = cane.c5Id = cane.c6Id = cane.itemId = -1;
    cane.goodQty = 2;
    cane.betterQty = 1;
    cane.otherDesc = "Cane";
    event.addItem(cane);
    return event;
}

const std::string kHeader = "08000000 00 01000000";
const std::string kCaneEvent = "0300 d204000000000000 00000000 01000000"
                               " 01000000 02000000 03000000 ffffffff ffffffff ffffffff ffffffff"
                               " 02000000 01000000 00000000 0000000000000000 43616e6500 00000000";

TEST(DonationBlob, EventsAreWrittenInTheStoredLayoutAndReadBack)
{
    const std::vector<unsigned char> bytes = DonationBlob::Encode({CaneEvent()});
    EXPECT_EQ(Hex(kHeader + kCaneEvent), bytes);

    const std::vector<DonationEvent> read = DonationBlob::Decode(bytes);
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(3, read[0].copyId);
    EXPECT_EQ(1234, read[0].calculatedValue);
    EXPECT_EQ(CaneEvent().getItems(), read[0].getItems());
    // The donee and the amounts live on the worksheet, not in the blob.
    EXPECT_EQ("", read[0].doneeName);

    EXPECT_TRUE(DonationBlob::Encode({}).empty());
}

TEST(DonationBlob, OnlyVersionsFiveToEightWithAZeroFlagAreRead)
{
    struct Case {
        const char* header;
        std::size_t events;
    };
    const Case cases[] = {
        {"04000000 00 01000000", 0}, {"05000000 00 01000000", 1}, {"07000000 00 01000000", 1},
        {"08000000 00 01000000", 1}, {"09000000 00 01000000", 0}, {"08000000 01 01000000", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.events, DonationBlob::Decode(Hex(c.header + kCaneEvent)).size()) << c.header;
}

TEST(DonationBlob, CountsAreHeldToTheBytesLeft)
{
    // An event count of 4 billion over one event's bytes gives that event;
    // an item count of 4 billion over one item gives that item.
    const std::vector<unsigned char> manyEvents = Hex("08000000 00 ffffffff" + kCaneEvent);
    ASSERT_EQ(1u, DonationBlob::Decode(manyEvents).size());
    EXPECT_EQ(1, DonationBlob::Decode(manyEvents)[0].getItemCount());

    std::string manyItems = kHeader + kCaneEvent;
    manyItems.replace(manyItems.find("01000000 01000000"), 8, "ffffffff");
    const std::vector<DonationEvent> read = DonationBlob::Decode(Hex(manyItems));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(1, read[0].getItemCount());

    EXPECT_TRUE(DonationBlob::Decode(Hex("0800")).empty());
}

TEST(DonationBlob, TextsAreCutToTheirCapacity)
{
    DonationEvent event = CaneEvent();
    event.getItem(0).otherDesc = std::string(80, 'x');
    const std::vector<DonationEvent> read = DonationBlob::Decode(DonationBlob::Encode({event}));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(std::string(50, 'x'), read[0].getItem(0).otherDesc);
}

TEST(DonationBlob, AnItemWhoseDescriptionLacksItsZeroByteEndsTheRead)
{
    // Ten items asked for over 521 bytes without a zero: each would take
    // 52 of them, fewer than an item's least, and make ten invented items.
    const std::vector<DonationEvent> invented =
        DonationBlob::Decode(Hex("08000000 00 01000000 0300 d204000000000000 00000000 0a000000 " +
                                 std::string(2 * 521, '7')));
    ASSERT_EQ(1u, invented.size());
    EXPECT_EQ(0, invented[0].getItemCount());

    // Three items asked for over the cane and 120 bytes that hold no zero:
    // the cane is read, the bytes after it make no item.
    std::string damaged = kHeader + kCaneEvent + " " + std::string(240, '7');
    damaged.replace(damaged.find("01000000 01000000"), 8, "03000000");
    const std::vector<DonationEvent> read = DonationBlob::Decode(Hex(damaged));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(CaneEvent().getItems(), read[0].getItems());

    // The cane's description cut before its zero byte: the event stays, its
    // item does not.
    DonationEvent event = CaneEvent();
    event.getItem(0).otherDesc = "Walking cane";
    std::vector<unsigned char> open = DonationBlob::Encode({event});
    open.resize(open.size() - 5);
    const std::vector<DonationEvent> partial = DonationBlob::Decode(open);
    ASSERT_EQ(1u, partial.size());
    EXPECT_EQ(0, partial[0].getItemCount());
}

TEST(DonationEventItems, AddingStopsAtAThousandAndIndexesAreChecked)
{
    DonationEvent event;
    for (int i = 0; i < DonationEvent::kMaxItems + 5; ++i)
        event.addItem(DonationItem{});
    EXPECT_EQ(DonationEvent::kMaxItems, event.getItemCount());
    event.removeItem(-1);
    event.removeItem(DonationEvent::kMaxItems);
    EXPECT_EQ(DonationEvent::kMaxItems, event.getItemCount());
    event.removeItem(0);
    EXPECT_EQ(DonationEvent::kMaxItems - 1, event.getItemCount());
    EXPECT_THROW(event.getItem(DonationEvent::kMaxItems - 1), FairMarketValue::DonationException);
    try {
        event.getItem(-1);
        FAIL();
    } catch (const FairMarketValue::DonationException& e) {
        EXPECT_STREQ("The index for the DonationItem was out of range", e.what());
        EXPECT_EQ(3, e.getCode());
    }
}

}  // namespace
