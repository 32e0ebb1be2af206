// The question before the donation assistant's value is overwritten, on the
// built 1040 modules over a real return store: asked only on the worksheet
// copy of an assistant gift whose value is the field's to the dollar.
#include "forms/donationcheck/DonationValueCheck.h"

#include <gtest/gtest.h>

#include "modules/access/FormLocator.h"
#include "modules/donations/Donations.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

using FairMarketValue::DonationEvent;
using FairMarketValue::DonationItem;

// Tests when the user is asked before a donation value is overwritten, starting with the rounding
// to dollars that the comparison rests on. The fixture loads the 1040 modules, adds the forms and
// stores gifts through the Donations model, which gives them worksheet copies. The tests then pass
// fields of those copies to DonationValueCheck and change the amount to see when the answer turns.
// Amounts are in cents throughout.
TEST(DonationValueCheck, WholeDollarsRoundHalvesUp)
{
    const struct {
        // Halves go up towards the larger number, also below zero: 12350 gives 124, while -150
        // gives -1 and not -2.
        std::int64_t cents;
        std::int64_t dollars;
    } cases[] = {{0, 0}, {49, 0}, {50, 1}, {12349, 123}, {12350, 124}, {-49, 0}, {-150, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Forms::DonationWholeDollars(c.cents), c.dollars) << c.cents;
}

class DonationValueCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        federal = built.host.GetFederalModule();
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        // One copy of each of these forms is added before a test stores a gift or adds a
        // worksheet.
        for (const char* form : {"USF1040", "USWTPINFO", "USSCHA"})
            forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
        built.store.DeleteData("FV");
    }
    // A gift of the assistant, with articles or without, stored on a new copy.
    void StoreGift(const char* donee, std::int64_t value, bool withArticles)
    {
        FairMarketValue::Donations model(&built.host, true);
        DonationEvent event;
        event.doneeName = donee;
        event.description = "Clothing";
        // Both values start out equal, as for a gift whose value nobody has changed since it was
        // calculated.
        event.fairMarketValue = value;
        event.calculatedValue = value;
        // The articles are what sets the two gifts of the first test apart: the one stored without
        // them is never asked about.
        if (withArticles) {
            DonationItem item;
            item.c1Id = 7;
            item.goodQty = 2;
            event.addItem(item);
        }
        model.addEvent(event);
        model.store();
    }
    ICalcField* Field(int position, const char* name)
    {
        // Positions count from 1 and follow the order of storing, so the first gift is on copy 1
        // and the second on copy 2.
        return FormLocator(&built.host, "USW8283Wks", static_cast<std::uint16_t>(position), true).GetField(name, 0);
    }

    FormTest::FormTestHost built;
    // This pointer and the next are borrowed from the host above and are set in SetUp.
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
};

TEST_F(DonationValueCheckTest, AskedOverTheAssistantsValueOnItsOwnCopyOnly)
{
    StoreGift("Goodwill", 12300, true);
    StoreGift("Food Bank", 4000, false);
    ASSERT_NE(forms->GetNamedInt("DonationAssistant"), 0) << "the assistant was used on this return";
    ICalcField* fmv = Field(1, "FMV");
    ASSERT_NE(fmv, nullptr);
    EXPECT_TRUE(Forms::DonationValueCheck(built.host, *fmv));
    EXPECT_FALSE(Forms::DonationValueCheck(built.host, *Field(1, "Basis"))) << "another field";
    EXPECT_FALSE(Forms::DonationValueCheck(built.host, *Field(2, "FMV"))) << "a gift without articles";

    // A value the user changed already is the user's own.
    fmv->SetAmount(12345);
    fmv->Commit();
    EXPECT_TRUE(Forms::DonationValueCheck(built.host, *fmv)) << "the same to the dollar";
    fmv->SetAmount(20000);
    fmv->Commit();
    EXPECT_FALSE(Forms::DonationValueCheck(built.host, *fmv));
}

TEST_F(DonationValueCheckTest, NeverAskedOnAReturnWithoutTheAssistant)
{
    // The worksheet is added directly, with no gift stored. Its field gets the same 12300 that led
    // to the question in the test above, so the answer differs because the assistant was not used
    // and not because of the amount.
    ICalcForm* copy = forms->AddFormCopy(forms->GetFormId("USW8283Wks"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(copy, nullptr);
    ICalcField* fmv = Field(1, "FMV");
    fmv->SetAmount(12300);
    fmv->Commit();
    EXPECT_EQ(forms->GetNamedInt("DonationAssistant"), 0);
    EXPECT_FALSE(Forms::DonationValueCheck(built.host, *fmv));
}

}  // namespace
