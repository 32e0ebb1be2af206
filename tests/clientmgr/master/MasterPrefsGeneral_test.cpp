// The General tab driven by posted maps over a local master file: the start
// fields from the firm preferences, each section stored only with its own
// right, numbers read leniently, and nothing stored over a failed read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientmgr/master/MasterPrefsGeneralController.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using HtmlBrowser::PostedFields;
using MasterPrefsTest::FieldOf;
namespace Right = MasterPrefs::Right;

// Checks how the firm-wide options travel between the posted page fields and the master file.
// Tests store a known record, post a map through the controller, then read the file back and
// mostly compare whole records, so a change in the wrong option also fails. The record with every
// option off and the post with every box ticked are opposites, which makes each section's effect
// visible. The services object decides which rights are refused and whether the practice counts as
// online, so it is set before the post.
class MasterPrefsGeneral : public PrepDataTest::SignedInFolder {
protected:
    void Post(const PostedFields& posted)
    {
        Html::DataFrameFields out;
        controller.handleAction(posted, out);
        EXPECT_TRUE(out.empty()) << "the tab's save answers nothing";
    }
    // Each call opens the file anew, so the result is what was stored and not what a controller
    // remembers. The check inside is non-fatal because fatal ones work only in functions returning
    // void.
    static Tax::MasterPrefsRec Prefs()
    {
        Tax::MasterPrefsRec prefs;
        EXPECT_TRUE(Tax::MasterDataLocal(1, "MasterPrefsGeneralTest", false).GetMasterPrefs(prefs));
        return prefs;
    }
    static void StorePrefs(const Tax::MasterPrefsRec& prefs)
    {
        // A failure here leaves only this helper, and the calling test carries on with its next
        // line.
        ASSERT_TRUE(Tax::MasterDataLocal(2, "MasterPrefsGeneralTest", false).SaveMasterPrefs(prefs));
    }
    // Every field of the page as a user who ticks every box and types
    // invoice numbers would post it.
    static PostedFields AllTicked()
    {
        // The initial number is 1000, as in the records the section test stores, while the next
        // number is 2500. The post therefore looks like a user who changed the number after the
        // page was shown.
        PostedFields posted = {{"action", "UpdateSettings"}, {"page", "General"},
                               {"MasterPrefs_InvoiceNext", "2500"}, {"MasterPrefs_InvoiceInc", "5"},
                               {"MasterPrefs_InvoiceNext_Initial", "1000"}};
        // The seventeen names cover three sections: eight for filing and printing, three
        // miscellaneous and six for calculation. A new box has to be added here and in the record
        // with all options off.
        for (const char* field :
             {"MasterPrefs_PrintName", "MasterPrefs_PrintDate", "MasterPrefs_PrintCapGain", "MasterPrefs_PrintNoK1P2",
              "MasterPrefs_PrintSub1040", "MasterPrefs_AlwaysSchC", "MasterPrefs_PrintStateLongForms",
              "MasterPrefs_PrintSchBAlways", "MasterPrefs_InvoiceAssign", "MasterPrefs_WarnRefundChange",
              "MasterPrefs_NoSSNOnOrgs", "MasterPrefs_NoComputeFedUnderpayment",
              "MasterPrefs_NoComputeStateUnderpayment", "MasterPrefs_W2AutoWitholding", "MasterPrefs_W2AutoStateWages",
              "MasterPrefs_W2AutoLocalWages", "MasterPrefs_AutoStateSales"})
            posted[field] = "1";
        return posted;
    }
    // The record with every option off and the given invoice numbers.
    static Tax::MasterPrefsRec AllOff(int next, int inc)
    {
        Tax::MasterPrefsRec prefs;
        // Pointers to members let one loop clear all seventeen options. Clearing them by name
        // keeps the expected records independent of the record's own defaults.
        for (int Tax::MasterPrefsRec::*member :
             {&Tax::MasterPrefsRec::PrintPrepName, &Tax::MasterPrefsRec::PrintPrepDate, &Tax::MasterPrefsRec::Print8949,
              &Tax::MasterPrefsRec::NoPrintK1P2, &Tax::MasterPrefsRec::Print1040, &Tax::MasterPrefsRec::AlwaysSchC,
              &Tax::MasterPrefsRec::StateLongFormPrint, &Tax::MasterPrefsRec::PrintSchB,
              &Tax::MasterPrefsRec::AssignInvoiceNumber, &Tax::MasterPrefsRec::ShowRefundChanged,
              &Tax::MasterPrefsRec::MaskPrintedInfo, &Tax::MasterPrefsRec::No2210Calc, &Tax::MasterPrefsRec::NoStateCalc,
              &Tax::MasterPrefsRec::W2AutoCalc, &Tax::MasterPrefsRec::W2AutoCalcBox16,
              &Tax::MasterPrefsRec::W2AutoCalcBox18, &Tax::MasterPrefsRec::NYAutoCalcUseTax})
            prefs.*member = 0;
        prefs.NextInvoice = next;
        prefs.InvoiceIncBy = inc;
        return prefs;
    }

    MasterPrefsTest::RecordingServices services;
    MasterPrefs::MasterPrefsGeneralController controller{services};
};

TEST_F(MasterPrefsGeneral, StartFieldsAreTheStoredOptions)
{
    Tax::MasterPrefsRec prefs = AllOff(1234, 3);
    // Only two options are on, one from the filing section and one from the calculation section,
    // so a field wired to the wrong option would show.
    prefs.PrintSchB = 1;
    prefs.W2AutoCalcBox18 = 1;
    StorePrefs(prefs);
    Html::DataFrameFields out;
    controller.initDataFrame(out);
    // The fields are turned into page inputs and read back from that text, so the checks see what
    // the page would receive.
    const std::string body = Html::DataFrameInputs(out);
    EXPECT_EQ(FieldOf(body, "action"), "InitDataFrame");
    EXPECT_EQ(FieldOf(body, "MasterPrefs_PrintSchBAlways"), "1");
    EXPECT_EQ(FieldOf(body, "MasterPrefs_W2AutoLocalWages"), "1");
    EXPECT_EQ(FieldOf(body, "MasterPrefs_PrintName"), "0");
    EXPECT_EQ(FieldOf(body, "MasterPrefs_InvoiceNext"), "1234");
    EXPECT_EQ(FieldOf(body, "MasterPrefs_InvoiceNext_Initial"), "1234");
    EXPECT_EQ(FieldOf(body, "MasterPrefs_InvoiceInc"), "3");
    EXPECT_EQ(out.size(), 21u) << "action, seventeen boxes, the two numbers and the initial one";
}

TEST_F(MasterPrefsGeneral, EachSectionIsStoredOnlyWithItsRight)
{
    // Each expected record starts from the same base that is stored before the post and changes
    // just its own section.
    Tax::MasterPrefsRec filing = AllOff(1000, 1);
    for (int Tax::MasterPrefsRec::*member :
         {&Tax::MasterPrefsRec::PrintPrepName, &Tax::MasterPrefsRec::PrintPrepDate, &Tax::MasterPrefsRec::Print8949,
          &Tax::MasterPrefsRec::NoPrintK1P2, &Tax::MasterPrefsRec::Print1040, &Tax::MasterPrefsRec::AlwaysSchC,
          &Tax::MasterPrefsRec::StateLongFormPrint, &Tax::MasterPrefsRec::PrintSchB})
        filing.*member = 1;
    // The invoice numbers belong to this section: with its right they go from 1000 and 1 to 2500
    // and 5, and in the other expected records they stay.
    Tax::MasterPrefsRec misc = AllOff(2500, 5);
    misc.AssignInvoiceNumber = misc.ShowRefundChanged = misc.MaskPrintedInfo = 1;
    Tax::MasterPrefsRec calc = AllOff(1000, 1);
    calc.No2210Calc = calc.NoStateCalc = calc.W2AutoCalc = calc.W2AutoCalcBox16 = calc.W2AutoCalcBox18 =
        calc.NYAutoCalcUseTax = 1;
    // Each of the first three rows refuses the other two rights, so one section alone may be
    // stored. The last row refuses all three and expects the base unchanged.
    const struct {
        const char* name;
        std::set<int> refused;
        Tax::MasterPrefsRec expected;
    } cases[] = {
        {"filing and printing only", {Right::kChangeMisc, Right::kChangeCalc}, filing},
        {"miscellaneous only", {Right::kChangeFiling, Right::kChangeCalc}, misc},
        {"calculation only", {Right::kChangeFiling, Right::kChangeMisc}, calc},
        {"none of the three", {Right::kChangeFiling, Right::kChangeMisc, Right::kChangeCalc}, AllOff(1000, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The base is stored again for every row, as options from the row before would otherwise
        // still be on.
        StorePrefs(AllOff(1000, 1));
        services.refused = c.refused;
        Post(AllTicked());
        EXPECT_EQ(Prefs(), c.expected);
    }
}

TEST_F(MasterPrefsGeneral, BoxesAndNumbersAsPosted)
{
    Tax::MasterPrefsRec prefs = AllOff(1000, 1);
    prefs.PrintSchB = 1;
    // This option is on but is left out of the post below, while the one above is posted as 0.
    // Together they separate an unticked box from a missing field.
    prefs.W2AutoCalc = 1;
    StorePrefs(prefs);
    // An unticked box comes as "0"; a section's field the post lacks keeps
    // its stored value; a number that is not one is 0.
    PostedFields posted = {{"action", "UpdateSettings"}, {"MasterPrefs_PrintSchBAlways", "0"},
                           {"MasterPrefs_PrintName", "1"}, {"MasterPrefs_InvoiceNext", "12x"},
                           {"MasterPrefs_InvoiceInc", "abc"}};
    Post(posted);
    // Starting from the stored record means every field the post lacks must survive, such as the
    // W2AutoCalc value of 1.
    Tax::MasterPrefsRec expected = prefs;
    expected.PrintSchB = 0;
    expected.PrintPrepName = 1;
    // Reading stops at the first character that is not a digit, so 12x gives 12, while abc has no
    // leading digits and gives 0.
    expected.NextInvoice = 12;
    expected.InvoiceIncBy = 0;
    EXPECT_EQ(Prefs(), expected);
}

TEST_F(MasterPrefsGeneral, ANewPracticeStoresItsFirstOptions)
{
    // Nothing is stored beforehand, so the save has to accept a practice without preferences and
    // not take it for the failed read tested last.
    Post(AllTicked());
    const Tax::MasterPrefsRec stored = Prefs();
    EXPECT_EQ(stored.PrintPrepName, 1);
    EXPECT_EQ(stored.NextInvoice, 2500);
}

// The online practice's answer to the read was lost: the save would write
// every option back at its default.
class PrefsReadFails final : public Tax::MasterDataLocal {
public:
    PrefsReadFails(int mode, const std::string& caller) : MasterDataLocal(mode, caller, false) {}
    // Only the read is replaced. Saving is inherited and would still reach the real local file, so
    // a wrong write would be seen there.
    bool GetMasterPrefs(Tax::MasterPrefsRec&) override { return false; }
};

TEST_F(MasterPrefsGeneral, AFailedReadStoresNothing)
{
    Tax::MasterPrefsRec prefs = AllOff(4321, 2);
    prefs.PrintSchB = 1;
    StorePrefs(prefs);
    // The call hands back the creator that was set before, which is kept so that it can be
    // restored for later tests.
    const auto previous = Tax::SetRemoteMasterDataCreator(
        [](int mode, const std::string& caller) -> std::unique_ptr<Tax::MasterDataMan> {
            return std::make_unique<PrefsReadFails>(mode, caller);
        });
    // This flag leads the factory to the creator above; the one on services is what the controller
    // is told.
    app.SetPrepOnline(true);
    services.online = true;
    Post({{"action", "UpdateSettings"}, {"MasterPrefs_NoComputeFedUnderpayment", "1"}});
    // The checks in Post are non-fatal, so a failed one still lets control reach these lines and
    // put the shared state back.
    app.SetPrepOnline(false);
    Tax::SetRemoteMasterDataCreator(previous);
    // A save built on an unread record would have lost the invoice number 4321 and the option set
    // to 1.
    EXPECT_EQ(Prefs(), prefs);
}

}  // namespace
