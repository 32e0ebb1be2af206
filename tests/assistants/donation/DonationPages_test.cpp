// The donation assistant's data frame and the reading of its page's posts:
// the fields a post holds, their limits, and a post stored through the
// donations model on the built 1040 modules.
#include "assistants/donation/DonationPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/donations/Donations.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

using DonationPages::DonationPost;
using DonationPages::ReadDonationPost;
using FairMarketValue::DonationEvent;
using FairMarketValue::DonationItem;
using FairMarketValue::Donations;

// Built from the source directory the build supplies, so the golden file is found whatever the
// working directory is.
const std::filesystem::path kData = std::filesystem::path(TAX_TEST_SOURCE_DIR) / "data";

// Binary mode keeps every byte, which the golden comparison depends on. A missing file gives an
// empty string and so shows up as a difference.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ----- reading a post, no return needed -----

TEST(DonationPost, FieldsReachTheirEventAndItem)
{
    // The literals join into one query string. The first number after a field name picks the event
    // and the second the item, so goodQty_0_1 would belong to the second item of the first event.
    const DonationPost post = ReadDonationPost(
        "opcode=3&eventCount=1&doneeName_0=Goodwill+%26+Sons&doneeAddress_0=1+Main&doneeCity_0=Ames"
        "&doneeState_0=15&doneeForeignCountry_0=-1&doneeZip_0=50010&description_0=Clothing"
        "&dateGave_0=03%2F09%2F2016&dateAcquired_0=01%2F02%2F2010&howAcquired_0=Purchased&donorsCost_0=400.00"
        "&fairMarketValue_0=%241%2C234.56&determinationMethod_0=Thrift+Store+Value&copyId_0=4"
        "&calculatedValue_0=36.50&itemCount_0=2"
        "&c1Id_0_0=0&c2Id_0_0=0&c3Id_0_0=0&c4Id_0_0=0&c5Id_0_0=0&c6Id_0_0=0&itemId_0_0=-1&goodQty_0_0=2"
        "&betterQty_0_0=0&otherQty_0_0=0&otherValue_0_0=0&otherDesc_0_0=&imported_0_0=0"
        "&c1Id_0_1=29&c2Id_0_1=0&c3Id_0_1=-1&otherQty_0_1=3&otherValue_0_1=4.25&otherDesc_0_1=Lamp%3Cs%3E"
        "&imported_0_1=1&checkedSuspectData=0");
    EXPECT_TRUE(post.hasEvents);
    EXPECT_EQ(post.opcode, 3);
    ASSERT_EQ(post.events.size(), 1u);
    const DonationEvent& event = post.events[0];
    EXPECT_EQ(event.doneeName, "Goodwill & Sons");
    EXPECT_EQ(event.doneeAddress, "1 Main");
    EXPECT_EQ(event.doneeCity, "Ames");
    EXPECT_EQ(event.doneeState, 15);
    EXPECT_EQ(event.doneeForeignCountry, -1);
    EXPECT_EQ(event.doneeZip, "50010");
    EXPECT_EQ(event.description, "Clothing");
    // TaxDate takes the first two numbers in the reverse of the posted order: 03/09/2016 becomes
    // TaxDate(9, 3, 2016).
    EXPECT_EQ(event.dateGave.GetDays(), TaxDate(9, 3, 2016).GetDays());
    EXPECT_EQ(event.dateAcquired.GetDays(), TaxDate(2, 1, 2010).GetDays());
    EXPECT_EQ(event.howAcquired, "Purchased");
    EXPECT_EQ(event.donorsCost, 40000);
    // Amounts are held in cents. The posted text decodes to $1,234.56, and the dollar sign and
    // comma are dropped to give 123456.
    EXPECT_EQ(event.fairMarketValue, 123456);
    EXPECT_EQ(event.determinationMethod, "Thrift Store Value");
    EXPECT_EQ(event.copyId, 4);
    EXPECT_EQ(event.calculatedValue, 3650);
    ASSERT_EQ(event.getItemCount(), 2);
    // Only the values that differ from a new DonationItem are set, so the comparison also shows
    // that the fields posted as 0 match its defaults.
    DonationItem chosen;
    chosen.itemId = -1;
    chosen.goodQty = 2;
    EXPECT_EQ(event.getItem(0), chosen);
    DonationItem custom;
    custom.c1Id = 29;
    custom.c3Id = -1;  // the levels not posted keep 0
    custom.otherQty = 3;
    custom.otherValue = 425;
    custom.otherDesc = "Lamp<s>";
    custom.imported = 1;
    EXPECT_EQ(event.getItem(1), custom);
    // Pieces add up the quantities and not the item lines: 2 good in the first item and 3 other in
    // the second make 5.
    EXPECT_EQ(post.pieces, 5u);
}

TEST(DonationPost, TheQueryIsReadAsTheBrowserSendsIt)
{
    struct Case {
        const char* name;
        const char* text;
        const char* doneeName;
    };
    // Each row has one quirk of query parsing. In the second row the text before the first
    // question mark is dropped and the value stops at the next one, so neither the page name nor
    // the later doneeName_0=C has an effect.
    const Case cases[] = {
        {"plain", "eventCount=1&doneeName_0=Red+Cross", "Red Cross"},
        {"after the first question mark", "dataFrame.htm?eventCount=1&doneeName_0=A%2BB?doneeName_0=C", "A+B"},
        {"a malformed escape empties the value", "eventCount=1&doneeName_0=%4", ""},
        {"the value ends at a second equals sign", "eventCount=1&doneeName_0=A=B", "A"},
        {"a later field wins", "eventCount=1&doneeName_0=A&doneeName_0=B", "B"},
        {"an encoded name", "eventCount=1&donee%4Eame_0=N", "N"},
        {"cut to 35 characters", "eventCount=1&doneeName_0=0123456789012345678901234567890123456789",
         "01234567890123456789012345678901234"},
        {"empty pieces are skipped", "&&eventCount=1&&doneeName_0=X&", "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DonationPost post = ReadDonationPost(c.text);
        // Every row posts eventCount=1. The assertion ends the test before events[0] is read if
        // that event is missing.
        ASSERT_EQ(post.events.size(), 1u);
        EXPECT_EQ(post.events[0].doneeName, c.doneeName);
    }
}

TEST(DonationPost, CountsAreHeldToThePagesLimits)
{
    struct Case {
        const char* name;
        std::string text;
        // Tells a post that lacks the count field from one whose count comes to zero: both give no
        // events, but only the first has hasEvents false.
        bool hasEvents;
        std::size_t events;
        int items;
    };
    const Case cases[] = {
        // Storing such a post would delete every worksheet and the blob.
        {"no event count", "opcode=2&doneeName_0=A&itemCount_0=1", false, 0, 0},
        {"an empty count is none", "eventCount=&doneeName_0=A", true, 0, 0},
        {"a negative count is none", "eventCount=-3", true, 0, 0},
        {"not a number", "eventCount=x1", true, 0, 0},
        {"only the events counted", "eventCount=2&doneeName_0=A&doneeName_1=B&doneeName_2=C", true, 2, 0},
        {"at most 45 events", "eventCount=99999999999999999999", true, 45, 0},
        {"at most 1000 items", "eventCount=1&itemCount_0=4000000000", true, 1, 1000},
        {"negative items are none", "eventCount=1&itemCount_0=-1", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DonationPost post = ReadDonationPost(c.text);
        EXPECT_EQ(post.hasEvents, c.hasEvents);
        ASSERT_EQ(post.events.size(), c.events);
        // Rows that expect no events have no events[0] to look at, so their item count is not
        // checked.
        if (c.events > 0) {
            EXPECT_EQ(post.events[0].getItemCount(), c.items);
        }
    }
}

TEST(DonationPost, NumbersAndPiecesSaturateInsteadOfWrapping)
{
    // Each number lies at or past the end of its field's range. For example, 70000 does not fit
    // the 16-bit copyId and becomes 65535, where wrapping would give 4464.
    const DonationPost post = ReadDonationPost(
        "eventCount=2&copyId_0=70000&doneeState_0=-99999999999&itemCount_0=1&goodQty_0_0=4294967295"
        "&betterQty_0_0=7&otherQty_0_0=-5&otherValue_0_0=99999999999999999999&itemCount_1=1&goodQty_1_0=1"
        "&dateGave_0=13%2F45%2F2016");
    ASSERT_EQ(post.events.size(), 2u);
    EXPECT_EQ(post.events[0].copyId, std::numeric_limits<std::uint16_t>::max());
    EXPECT_EQ(post.events[0].doneeState, std::numeric_limits<std::int32_t>::min());
    // 13/45/2016 is no date in either order of day and month.
    EXPECT_TRUE(post.events[0].dateGave.IsBlank()) << "a date that is none stays blank";
    const DonationItem& item = post.events[0].getItem(0);
    EXPECT_EQ(item.goodQty, std::numeric_limits<std::uint32_t>::max());
    // The quantity is unsigned, so -5 is held at 0; a plain conversion would turn it into a huge
    // count.
    EXPECT_EQ(item.otherQty, 0u);
    EXPECT_EQ(item.otherValue, std::numeric_limits<std::int64_t>::max());
    // The first event alone posts 4294967295 good and 7 better, and the second adds 1. A wrapping
    // sum would end at 7, while the saturated total stays at the maximum through both additions.
    EXPECT_EQ(post.pieces, std::numeric_limits<std::uint32_t>::max());
}

TEST(DonationPages, CentsAreWrittenAsDollarsAndTwoCentDigits)
{
    struct Case {
        std::int64_t cents;
        const char* text;
    };
    // Values under a dollar need care with the sign: -5 has zero whole dollars, so the minus
    // cannot come from the dollar part. The smallest 64-bit value has no positive counterpart, so
    // it cannot simply be negated before printing.
    const Case cases[] = {
        {0, "0.00"},
        {123405, "1234.05"},
        {5, "0.05"},
        {-5, "-0.05"},
        {-123456, "-1234.56"},
        {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DonationPages::CentsText(c.cents), c.text) << c.cents;
}

// ----- on the built 1040 modules -----

class DonationPagesOnReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test uses modules that
        // did not load.
        ASSERT_TRUE(built.Loaded());
        federal = host.GetFederalModule();
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        // The return is reset first, and then one new copy of each of these forms is added to it.
        for (const char* form : {"USF1040", "USWTPINFO"})
            forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
        // Drops whatever is stored under FV, so no test starts from an entry that was there
        // before.
        built.store.DeleteData("FV");
    }
    int Worksheets() { return forms->GetCopyCount(forms->GetFormId("USW8283Wks")); }
    // Returns 0xffffffff when the entry is missing or is not four bytes long, so an absent count
    // cannot be mistaken for a stored zero.
    std::uint32_t DonatedItems()
    {
        std::uint32_t count = 0;
        std::vector<unsigned char> bytes;
        if (!built.store.GetData("DONATED_ITEMS_COUNT", bytes) || bytes.size() != 4)
            return 0xffffffffu;
        // The bytes are stored lowest first, so the loop starts at the last one: 07 00 00 00 gives
        // 7.
        for (int i = 3; i >= 0; --i)
            count = count << 8 | bytes[static_cast<std::size_t>(i)];
        return count;
    }

    FormTest::FormTestHost built;
    // This refers into built, so built must stay declared above it; members are initialised in the
    // order of their declaration.
    CTaxModuleManager& host = built.host;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
};

TEST_F(DonationPagesOnReturn, APostStoredMakesTheWorksheetsAndCountsThePieces)
{
    {
        // The inner block ends this model's life before the return is read back, so the checks
        // below see what was stored and not what the model holds.
        Donations model(&host, false);
        const DonationPost post = DonationPages::ParseDonationPost(
            "opcode=2&eventCount=2&doneeName_0=Goodwill&fairMarketValue_0=36.50&itemCount_0=2&goodQty_0_0=2"
            "&betterQty_0_1=1&doneeName_1=Red+Cross&fairMarketValue_1=10&itemCount_1=1&otherQty_1_0=4"
            "&otherValue_1_0=2.50&otherDesc_1_0=Mugs",
            model);
        // 2 good and 1 better in the first event plus 4 other in the second.
        EXPECT_EQ(post.pieces, 7u);
        ASSERT_EQ(model.getEventCount(), 2);
        model.store();
    }
    ASSERT_EQ(Worksheets(), 2) << "events without a copy get one";
    // Copies are numbered from 1 and follow the order of the posted events.
    EXPECT_EQ(FormLocator(&host, "USW8283Wks", 1, true).GetText("Name", 0), "Goodwill");
    // The worksheet holds whole dollars: the posted 36.50 is rounded up to 37, which is 3700
    // cents.
    EXPECT_EQ(FormLocator(&host, "USW8283Wks", 1, true).GetField("FMV", 0)->GetAmount(), 3700);
    EXPECT_EQ(FormLocator(&host, "USW8283Wks", 2, true).GetText("Name", 0), "Red Cross");
    EXPECT_EQ(DonatedItems(), 7u);

    // A post without its event count leaves the model empty; its caller
    // stores nothing, so the worksheets stay.
    Donations model(&host, false);
    EXPECT_FALSE(DonationPages::ParseDonationPost("opcode=2&doneeName_0=X", model).hasEvents);
    EXPECT_EQ(model.getEventCount(), 0);
    // The count from the earlier store is still there, because parsing alone writes nothing to it.
    EXPECT_EQ(DonatedItems(), 7u);
}

TEST_F(DonationPagesOnReturn, TheDataFrameCarriesTheReturnsEventsEscaped)
{
    {
        Donations model(&host, true);
        DonationEvent event;
        // Quotes, a tag and a ready-made entity would each change the frame's HTML if written raw.
        // The apostrophe in otherDesc does the same for attributes in single quotes.
        event.doneeName = "Say \"hi\" <b>&amp;";
        event.doneeCity = "Ames";
        event.doneeState = 15;
        event.dateGave = TaxDate(3, 9, 2016);
        event.donorsCost = 5;
        // 1234.05 and the cost of 5 cents both need the leading zero in their cents.
        event.fairMarketValue = 123405;
        DonationItem item;
        item.c1Id = 1;
        item.c2Id = 2;
        item.itemId = -1;
        item.goodQty = 2;
        item.otherValue = 1999;
        item.otherDesc = "it's";
        event.addItem(item);
        model.addEvent(event);
        model.store();
    }
    // A second model reads the event back from the return, so the frame is built from stored data
    // and covers the round trip too.
    Donations loaded(&host, true);
    const std::string frame = DonationPages::DataFrame(federal, loaded);
    const std::string golden = ReadFile(kData / "data-frame.htm");
    if (frame != golden) {
        // Writes the actual frame to the temporary directory for comparison with the golden file.
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the failure is reported.
        std::ofstream(std::filesystem::path(::testing::TempDir()) / "data-frame.htm", std::ios::binary) << frame;
        ADD_FAILURE() << "the data frame differs from data/data-frame.htm; written to " << ::testing::TempDir();
    }
    EXPECT_EQ(Worksheets(), 1) << "the lists were read from the event's own copy";
}

TEST_F(DonationPagesOnReturn, AReturnWithoutDonationsStillHasTheListsAndNoCopyLeft)
{
    Donations loaded(&host, true);
    const std::string frame = DonationPages::DataFrame(federal, loaded);
    EXPECT_EQ(Worksheets(), 0) << "the copy lent for the lists is gone";
    // The counts are written even when they are zero, so the fields exist for a return without
    // donations.
    EXPECT_NE(frame.find("<input type='hidden' id='eventCount' value='0' />\n"), std::string::npos);
    EXPECT_NE(frame.find("<input type='hidden' id='cashCount' value='0' />\n"), std::string::npos);
    // The number in the id is the state's index in the list, the same 15 that a post sends as
    // doneeState. On failure only the start of the frame is printed.
    EXPECT_NE(frame.find("id='stateTxt15' value=\"IA - Iowa\""), std::string::npos) << frame.substr(0, 800);
    EXPECT_NE(frame.find("parent.donationAssistant.initialize(\"\", \"2016\", 1);"), std::string::npos);
    // With no events, not even the first event's fields may appear.
    EXPECT_EQ(frame.find("doneeName_0"), std::string::npos);
}

}  // namespace
