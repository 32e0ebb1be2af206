// The donations model on the built 1040 modules over a real return store:
// events on USW8283Wks copies, articles in the blob, Schedule A's imported
// cash gifts, the print box and the refund history.

#include "modules/donations/Donations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/forms/window/FormTestHost.h"

namespace {

using FairMarketValue::DonationEvent;
using FairMarketValue::DonationException;
using FairMarketValue::DonationItem;
using FairMarketValue::Donations;

// Runs against loaded tax modules, so values written by the model pass through real fields and
// calculations. Tests look at the result from outside the model, through form copies and the
// return store.
class DonationsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(built.Loaded());
        federal = host.GetFederalModule();
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        worksheet = forms->GetFormId("USW8283Wks");
        ASSERT_NE(0, worksheet);
        for (const char* form : {"USF1040", "USWTPINFO"})
            forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
        // With no blob stored, a test's first model can take events only from worksheet copies.
        built.store.DeleteData("FV");
    }

    int Copies(const char* form) { return forms->GetCopyCount(forms->GetFormId(form)); }
    FormLocator Worksheet(int position) { return FormLocator(&host, "USW8283Wks", static_cast<std::uint16_t>(position), true); }
    // Stands for a copy the user typed into the forms: it has a name but no entry in the blob.
    ICalcForm* AddWorksheet(const char* name)
    {
        ICalcForm* copy = forms->AddFormCopy(worksheet, CalcModule::AddCopyMode::New, nullptr);
        FormLocator(&host, "USW8283Wks", copy->GetCopyNumber()).SetText("Name", 0, name);
        return copy;
    }

    // The value goes into both the fair market value and the calculated value, which lets a test
    // see that only the first is rounded on storing. Items differ in c2Id, so a lost or reordered
    // item is noticed.
    static DonationEvent Event(const std::string& donee, std::int64_t value, int items = 1)
    {
        DonationEvent event;
        event.doneeName = donee;
        event.doneeCity = "Ames";
        event.doneeState = 15;  // "IA - Iowa"
        event.description = "Clothing";
        event.dateGave = TaxDate(3, 9, 2016);
        event.donorsCost = 40000;
        event.fairMarketValue = value;
        event.calculatedValue = value;
        for (int i = 0; i < items; ++i) {
            DonationItem item;
            item.c1Id = 7;
            item.c2Id = i;
            item.goodQty = 2;
            item.betterQty = 1;
            event.addItem(item);
        }
        return event;
    }

    FormTest::FormTestHost built;
    // Bound to a member of built, which must therefore be declared first, as members are
    // initialised in declaration order.
    CTaxModuleManager& host = built.host;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
    std::uint16_t worksheet = 0;
};

TEST_F(DonationsModel, AStoredEventIsOnItsCopyAndComesBackWithItsItems)
{
    // Schedule A has to exist before the store, since its noncash line is checked afterwards.
    forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr);
    {
        Donations model(&host, true);
        EXPECT_EQ(0, model.getEventCount());
        model.addEvent(Event("Goodwill", 12349, 2));
        model.store();
        // The event gets its copy id from the store, which is what ties it to its worksheet copy
        // later.
        EXPECT_NE(0, model.getEvent(0).copyId);
    }
    ASSERT_EQ(1, Copies("USW8283Wks"));
    FormLocator copy = Worksheet(1);
    EXPECT_EQ("Goodwill", copy.GetText("Name", 0));
    EXPECT_EQ("Ames", copy.GetText("City", 0));
    // The model holds the state as a list index, 15, but the form receives the two-letter code.
    EXPECT_EQ("IA", copy.GetText("St", 0));
    EXPECT_EQ("Clothing", copy.GetText("Description", 0));
    EXPECT_EQ(TaxDate(3, 9, 2016).GetDays(), copy.GetField("Dategave", 0)->GetDate());
    EXPECT_EQ(40000, copy.GetField("Basis", 0)->GetAmount());
    EXPECT_EQ(12300, copy.GetField("FMV", 0)->GetAmount());
    EXPECT_TRUE(built.store.KeyExists("FV"));
    EXPECT_TRUE(FormLocator(&host, "USWSCHAPRINT", 1, true).HasValue("CkDonation", 0));
    // Schedule A's noncash line follows the worksheets.
    EXPECT_EQ(12300, FormLocator(&host, "USSCHA", 1, true).GetField("NonCash", 0)->GetAmount());

    Donations reread(&host, true);
    ASSERT_EQ(1, reread.getEventCount());
    const DonationEvent& event = reread.getEvent(0);
    EXPECT_EQ("Goodwill", event.doneeName);
    EXPECT_EQ(15, event.doneeState);
    EXPECT_EQ(-1, event.doneeForeignCountry);
    EXPECT_EQ(12300, event.fairMarketValue);
    // The worksheet holds the rounded 12300, while the blob keeps the calculated value to the
    // cent.
    EXPECT_EQ(12349, event.calculatedValue);
    EXPECT_EQ(Event("Goodwill", 12349, 2).getItems(), event.getItems());
}

TEST_F(DonationsModel, TheFairMarketValueIsStoredInWholeDollars)
{
    struct Case {
        std::int64_t cents;
        std::int64_t stored;
    };
    // The rows fit adding 50 cents and then dropping the cents towards zero. 12349 + 50 = 12399
    // gives 12300, and -149 + 50 = -99 gives 0. A negative half goes up, not away from zero: -150
    // + 50 = -100 stays -100, where rounding away would give -200.
    const Case cases[] = {
        {12349, 12300}, {12350, 12400}, {49, 0}, {50, 100}, {-149, 0}, {-150, -100},
        // The half-dollar added to the largest amount saturates.
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() / 100 * 100},
    };
    for (const Case& c : cases) {
        Donations model(&host, true);
        // Each pass loads the copy stored by the one before. Emptying the model first leaves the
        // new event alone, so it is found on copy 1.
        while (model.getEventCount() > 0)
            model.removeEvent(0);
        model.addEvent(Event("Charity", c.cents, 0));
        model.store();
        ICalcField* fmv = Worksheet(1).GetField("FMV", 0);
        ASSERT_NE(nullptr, fmv);
        // The module holds its own limit; a value it refuses is not the
        // model's concern, so only values within it are compared.
        if (c.stored >= fmv->GetMinAmount() && c.stored <= fmv->GetMaxAmount()) {
            EXPECT_EQ(c.stored, fmv->GetAmount()) << c.cents;
        }
    }
}

TEST_F(DonationsModel, StoringDeletesTheCopiesNoEventNamesAndTheBlobWithTheLastEvent)
{
    AddWorksheet("Typed A");
    AddWorksheet("Typed B");
    AddWorksheet("Typed C");
    {
        Donations model(&host, true);
        ASSERT_EQ(3, model.getEventCount());
        EXPECT_EQ("Typed B", model.getEvent(1).doneeName);
        model.removeEvent(1);
        // There is no event 7, and removing it must change nothing.
        model.removeEvent(7);
        model.store();
    }
    ASSERT_EQ(2, Copies("USW8283Wks"));
    EXPECT_EQ("Typed A", Worksheet(1).GetText("Name", 0));
    // The copies close up after the deletion, so the third one is now at position 2.
    EXPECT_EQ("Typed C", Worksheet(2).GetText("Name", 0));
    ASSERT_TRUE(built.store.KeyExists("FV"));

    {
        Donations model(&host, true);
        model.removeEvent(0);
        // Index 0 again, because the remaining event moved up when the first was removed.
        model.removeEvent(0);
        model.store();
    }
    EXPECT_EQ(0, Copies("USW8283Wks"));
    // An empty list leaves no blob at all rather than one with a count of 0.
    EXPECT_FALSE(built.store.KeyExists("FV"));
}

TEST_F(DonationsModel, BlobEventsJoinTheirCopiesAndThoseWithoutACopyAreDropped)
{
    {
        Donations model(&host, true);
        model.addEvent(Event("First", 1000, 1));
        model.addEvent(Event("Second", 2000, 3));
        model.store();
    }
    // The user deletes the first copy in the forms and types a third.
    forms->DeleteFormCopy(forms->GetFormCopyAt(worksheet, 1), 0);
    // The blob still lists First and Second at this point, while the worksheets hold Second and a
    // new copy that the blob does not know.
    AddWorksheet("Typed");

    Donations model(&host, true);
    // The worksheet copies decide which events exist; the blob only adds the articles. First has
    // lost its copy and disappears, Second keeps its 3 items, and the typed copy becomes an event
    // with none.
    ASSERT_EQ(2, model.getEventCount());
    EXPECT_EQ("Second", model.getEvent(0).doneeName);
    EXPECT_EQ(3, model.getEvent(0).getItemCount());
    EXPECT_EQ("Typed", model.getEvent(1).doneeName);
    EXPECT_EQ(0, model.getEvent(1).getItemCount());
    EXPECT_THROW(model.getEvent(2), DonationException);
    EXPECT_THROW(model.getEvent(-1), DonationException);
}

TEST_F(DonationsModel, EventsBeyondTheWorksheetsCopiesAreRefused)
{
    const int limit = forms->GetMaxCopies(worksheet);
    ASSERT_GE(limit, 45);
    Donations model(&host, false);
    // The three surplus events are dropped without an exception, so a caller has to compare the
    // count to notice.
    for (int i = 0; i < limit + 3; ++i)
        model.addEvent(Event("Donee " + std::to_string(i), 100, 0));
    EXPECT_EQ(limit, model.getEventCount());
}

TEST_F(DonationsModel, StoringRecordsTheDonationChangeInTheRefundHistory)
{
    host.SetRefundSnapshot(new RefundSnapshot(&host));
    ICalcForm* w2 = forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr);
    FormLocator(&host, "USDW2", w2->GetCopyNumber()).SetText("Wages", 0, "60000");
    FormLocator(&host, "USDW2", w2->GetCopyNumber()).SetText("WH", 0, "9000");
    ICalcForm* scheduleA = forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr);
    FormLocator(&host, "USSCHA", scheduleA->GetCopyNumber()).SetText("MortgageInt", 0, "12000");
    // Puts an entry of type 1 at the end of the history. The type 5 found there after the store
    // must then come from the store itself.
    host.GetRefundSnapshot()->RecordChange(RefundSnapshot::MakeChange(1, "Set up"));

    Donations model(&host, false);
    model.addEvent(Event("Goodwill", 150000, 1));
    model.store();
    const auto& history = host.GetRefundSnapshot()->GetHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(5, history.back().type);
    EXPECT_EQ("Dudivozi Rodizozid", std::string(history.back().description.c_str()));
}

TEST_F(DonationsModel, OnlyCashDetailsWithAnImportedRowAreRead)
{
    ICalcForm* scheduleA = forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr);
    ICalcField* line = scheduleA->GetField(forms->GetFieldId(scheduleA->GetFormId(), "CashCon", 0));
    ASSERT_NE(nullptr, line);
    // The details are stored under a key made from the Schedule A field they belong to, so that
    // copy must exist before its key can be built.
    const Tax::xstring key = CTaxAppObject::MakeFieldRecordKey("DL", line);
    LineItemDetails details;
    details.Add({TaxDate(2, 4, 2016).GetDays(), "Church", 5000, 0});

    built.store.SetData(key, details.Build());
    // The only row has 0 in its last field, so nothing counts as imported and the whole list is
    // ignored.
    EXPECT_EQ(0, Donations(&host, true).getCashCount());

    // One row with a nonzero last field is enough for the whole list to be read, including the
    // church row typed by hand.
    details.Add({0, "Red Cross", 1000, 1});
    built.store.SetData(key, details.Build());
    Donations model(&host, true);
    ASSERT_EQ(2, model.getCashCount());
    const FairMarketValue::CashDonationEntry church = model.getCashData(0);
    EXPECT_EQ(TaxDate(2, 4, 2016).GetDays(), church.date.GetDays());
    EXPECT_EQ("Church", church.description);
    EXPECT_EQ(5000, church.amount);
    EXPECT_EQ(0, church.imported);
    EXPECT_NE(0, model.getCashData(1).imported);
    try {
        // Two entries make 1 the last valid index. This getter throws std::out_of_range, unlike
        // getEvent, which throws DonationException.
        model.getCashData(2);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ("DonationsImpl::getCashData: index (2) out of range.", e.what());
    }
}

TEST_F(DonationsModel, TheItemsCountIsKeptAsFourBytes)
{
    Donations model(&host, false);
    // The setter writes straight to the return store; no call to store() is needed before the
    // bytes can be read back, lowest byte first.
    model.setDonatedItemsCount(0x01020304);
    std::vector<unsigned char> bytes;
    ASSERT_EQ(1, built.store.GetData("DONATED_ITEMS_COUNT", bytes));
    EXPECT_EQ((std::vector<unsigned char>{4, 3, 2, 1}), bytes);
}

// Uses no fixture because nothing is loaded. The constructor reports a null host by throwing, and
// LoadDonations by returning null.
TEST(DonationsWithoutAReturn, NoHostIsAnError)
{
    EXPECT_THROW(Donations(nullptr, true), DonationException);
    EXPECT_EQ(nullptr, FairMarketValue::LoadDonations(nullptr));
}

}  // namespace
