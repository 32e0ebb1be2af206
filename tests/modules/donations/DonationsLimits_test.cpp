// The donations model over a fake federal module: a worksheet that names no
// copy limit, and a store that cannot tick the print box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/donations/Donations.h"
#include "tests/modules/returndata/FakeModuleHost.h"

namespace {

using ::testing::_;
using FairMarketValue::DonationEvent;
using FairMarketValue::DonationException;
using FairMarketValue::Donations;

// Gives each test a fake host whose federal module knows only the donation worksheet with its NAME
// field. Tests add further forms themselves, which lets them leave out the print worksheet.
class DonationsOnAFakeModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, h.host.InitModuleForms());
        // The fake module names no maximum: GetMaxCopies answers 0.
        h.federal.AddForm("USW8283Wks", {"NAME"});
    }

    static DonationEvent Event(const std::string& donee)
    {
        DonationEvent event;
        event.doneeName = donee;
        return event;
    }

    ReturnDataTest::FakeModuleHost h;
};

// A maximum of 0 has to mean no limit. Taken literally, it would refuse each added event and make
// the store delete the typed copy.
TEST_F(DonationsOnAFakeModule, AWorksheetWithoutACopyLimitRefusesNoEventAndDeletesNoCopy)
{
    h.federal.AddForm("USWSCHAPRINT", {"CKDONATION"});
    h.federal.AddCopy("USW8283Wks", {{"NAME", "Typed"}});
    EXPECT_CALL(h.federal.manager, DeleteFormCopy(_, _)).Times(0);

    Donations model(&h.host, true);
    ASSERT_EQ(1, model.getEventCount());
    // Together with the typed copy this makes 61 events, so Donee 59 ends up on copy 61.
    for (int i = 0; i < 60; ++i)
        model.addEvent(Event("Donee " + std::to_string(i)));
    ASSERT_EQ(61, model.getEventCount());
    model.store();

    EXPECT_EQ(61, h.federal.CopyCount("USW8283Wks"));
    EXPECT_EQ("Typed", h.federal.Value("USW8283Wks", 1, "NAME"));
    EXPECT_EQ("Donee 59", h.federal.Value("USW8283Wks", 61, "NAME"));
    EXPECT_EQ(61, Donations(&h.host, true).getEventCount());
}

TEST_F(DonationsOnAFakeModule, AStoreThatCannotFinishLeavesTheReturnAsItWas)
{
    // No print worksheet: the store is refused before it deletes or writes.
    h.federal.AddCopy("USW8283Wks", {{"NAME", "First"}});
    h.federal.AddCopy("USW8283Wks", {{"NAME", "Second"}});
    // A valid blob without events: version 8 in four bytes, a zero flag, then a four-byte count of
    // 0.
    const std::vector<unsigned char> blob = {8, 0, 0, 0, 0, 0, 0, 0, 0};
    h.store.SetData("FV", blob);
    EXPECT_CALL(h.federal.manager, DeleteFormCopy(_, _)).Times(0);
    EXPECT_CALL(h.federal.manager, AddFormCopy(_, _, _)).Times(0);

    Donations model(&h.host, true);
    ASSERT_EQ(2, model.getEventCount());
    // One removal, one change and one addition are pending, so a store that stopped halfway would
    // show in the copies or the blob. After the removal, event 0 is the one named Second.
    model.removeEvent(0);
    model.getEvent(0).doneeName = "Changed";
    model.addEvent(Event("New"));
    EXPECT_THROW(model.store(), DonationException);

    EXPECT_EQ(2, h.federal.CopyCount("USW8283Wks"));
    EXPECT_EQ("First", h.federal.Value("USW8283Wks", 1, "NAME"));
    EXPECT_EQ("Second", h.federal.Value("USW8283Wks", 2, "NAME"));
    std::vector<unsigned char> kept;
    ASSERT_EQ(1, h.store.GetData("FV", kept));
    EXPECT_EQ(blob, kept);
}

TEST_F(DonationsOnAFakeModule, AReturnWithoutTheWorksheetHasNoModel)
{
    // This host never gets the worksheet form. The constructor throws, while LoadDonations answers
    // null for the same host.
    ReturnDataTest::FakeModuleHost bare;
    EXPECT_THROW(Donations(&bare.host, true), DonationException);
    EXPECT_EQ(nullptr, FairMarketValue::LoadDonations(&bare.host));
}

}  // namespace
