// The preparer preferences driven with posted maps over a signed-in local
// practice folder: the data frame the page starts from, what OK stores in
// the three preference records and the user's preference file, and what a
// cancel or a stray form leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmgr/master/PrepPreferences.h"
#include "html/browser/DataFrame.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using HtmlBrowser::PostedFields;
using MasterPrefs::PrepPreferences;

// The 18 columns a new practice shows, as the table lists them.
const std::vector<std::string> kDefaultColumns = {
    "Client",      "SSN/EIN",      "Return Type",    "Return Status",  "Contact Name",  "Contact Phone #1",
    "Contact Phone #2", "Contact Email", "Refund",   "State Refund",   "Invoice Amount", "Date Delivered",
    "Amount Paid", "Payment Status", "Preparer",     "File Status",    "Notes",          "Filename"};

std::string FieldOf(const std::string& form, const std::string& name)
{
    const std::string start = "id=\"" + name + "\" name=\"" + name + "\" value=\"";
    const std::size_t at = form.find(start);
    if (at == std::string::npos) return "<none>";
    const std::size_t from = at + start.size();
    // Reading up to the next quote works because quotes inside a value are sent as &quot;.
    return form.substr(from, form.find('"', from) - from);
}

// What the page's OK posts with every box of the defaults ticked.
PostedFields OkPost(const std::vector<std::string>& columns, const std::string& sort)
{
    // A ticked box is posted as "on" and an unticked one is absent, so the missing
    // refreshClientList counts as off. The sort selection is what marks the post as the page's Ok;
    // without it nothing is stored.
    PostedFields posted = {
        {"clientManagerSortSelection", sort},
        {"appointmentColor", "Salmon"},
        {"birthdayColor", "Orange"},
        {"eventColor", "LightBlue"},
        {"apptStartTime", "7:30am"},
        {"apptEndTime", "6:00pm"},
        {"displayClientName", "displayClientNameFirstLast"},
        {"openReturnDestination", "openReturnDisplayForms"},
        {"displayApptReminders", "on"},
        {"showClientPreview", "on"},
        {"maskSSN", "on"},
        {"printCoverCentered", "on"},
        {"showRefundIndicator", "on"},
        {"showPrepTips", "on"},
    };
    // The number in the field's name carries the column's place, from displayColumn0 to
    // displayColumn17 for the 18 defaults.
    for (std::size_t i = 0; i < columns.size(); ++i) posted["displayColumn" + std::to_string(i)] = columns[i];
    return posted;
}

class PrepPreferencesTest : public PrepDataTest::SignedInFolder {
protected:
    // This reader and the two below open a data manager for each call, so a test sees the stored
    // record and not the state of the PrepPreferences object it drives.
    static Tax::ClientMgrPrefsRec ClientMgr()
    {
        Tax::ClientMgrPrefsRec prefs;
        Tax::CreateLocalDataMan(1, "PrepPreferencesTest", false)->GetClientMgrPrefs(prefs);
        return prefs;
    }
    static Tax::PrepPrefsRec Prep()
    {
        Tax::PrepPrefsRec prefs;
        Tax::CreateLocalDataMan(1, "PrepPreferencesTest", false)->GetPrepPrefs(prefs);
        return prefs;
    }
    static Tax::ApptMgrPrefsRec Appt()
    {
        Tax::ApptMgrPrefsRec prefs;
        Tax::CreateLocalDataMan(1, "PrepPreferencesTest", false)->GetApptMgrPrefs(prefs);
        return prefs;
    }
    // Stores exactly the given columns, in place of the defaults a new record comes with.
    // sortColumn is a position in that list counted from 0, while ColumnOrder counts from 1.
    static void SeedColumns(const std::vector<std::pair<std::string, int>>& columns, int sortColumn)
    {
        Tax::ClientMgrPrefsRec prefs;
        prefs.PrepPrefsClientMgrColumns.clear();
        for (const auto& [name, width] : columns) {
            Tax::ClientMgrColumnRec column;
            // Taken before the column is appended, so three columns get the orders 1, 2 and 3.
            column.ColumnOrder = static_cast<int>(prefs.PrepPrefsClientMgrColumns.size()) + 1;
            column.Name = name;
            column.Width = width;
            prefs.PrepPrefsClientMgrColumns.push_back(column);
        }
        prefs.SortColumn = sortColumn;
        Tax::CreateLocalDataMan(2, "PrepPreferencesTest", false)->SaveClientMgrPrefs(prefs);
    }
    static std::vector<std::string> Names(const Tax::ClientMgrPrefsRec& prefs)
    {
        std::vector<std::string> names;
        for (const auto& column : prefs.PrepPrefsClientMgrColumns) names.push_back(column.Name);
        return names;
    }
    std::string Frame(PrepPreferences& prefs) { return Html::DataFrameForm(prefs.DataFrame()); }

    MasterPrefsTest::RecordingServices services;
};

TEST_F(PrepPreferencesTest, TheDataFrameOfANewPracticeAndItsDefaults)
{
    PrepPreferences prefs(services);
    const std::string frame = Frame(prefs);
    // A list travels as its escaped JSON text.
    const auto asSent = [](const std::vector<std::string>& list) {
        // Sends the expected list through the same escaping and look-up as the page's frame, so
        // both sides of the comparison are in the same form.
        return FieldOf(Html::DataFrameInput("v", Html::DataFrameList(list)), "v");
    };
    EXPECT_EQ(FieldOf(frame, "displayColumnsItems"), asSent(kDefaultColumns));
    // The columns not shown by default, in order of their names.
    EXPECT_EQ(FieldOf(frame, "notDisplayColumnsItemsDefault"),
              asSent({"Address", "City", "Contact Fax", "Invoice Number", "Spouse Birthdate", "Spouse SSN", "State",
                      "Taxpayer Birthdate", "Zip"}));
    // A new practice starts from the very columns that Reset Defaults would give it.
    EXPECT_EQ(FieldOf(frame, "displayColumnsItemsDefault"), FieldOf(frame, "displayColumnsItems"));
    EXPECT_EQ(FieldOf(frame, "clientManagerSortSelectedItem"), "Client - Ascending");
    EXPECT_EQ(FieldOf(frame, "hideApptMgr"), "0");
    // The record starts with the refresh on; Reset Defaults turns it off.
    EXPECT_EQ(FieldOf(frame, "refreshClientList"), "true");
    EXPECT_EQ(FieldOf(frame, "refreshClientListDefault"), "false");
    EXPECT_EQ(FieldOf(frame, "displayClientNameLastFirst"), "false");
    EXPECT_EQ(FieldOf(frame, "appointmentColorDefault"), "PaleGreen");
}

TEST_F(PrepPreferencesTest, AColumnNameFromTheServerComesBackEscaped)
{
    SeedColumns({{"Client", 186}, {"\"><script>alert(1)</script>&", 50}}, 0);
    PrepPreferences prefs(services);
    const std::string frame = Frame(prefs);
    EXPECT_EQ(frame.find("<script>"), std::string::npos) << frame;
    // The escaped name must be present as well; the check before it would also pass if the column
    // had been dropped.
    EXPECT_NE(frame.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;"), std::string::npos) << frame;
}

TEST_F(PrepPreferencesTest, ResetDefaultsThenOkStoresThe18ColumnsWithTheTablesWidths)
{
    // Widths and a sort column unlike the defaults, so anything kept from them would show in the
    // stored record.
    SeedColumns({{"Refund", 300}, {"Client", 20}, {"Filename", 99}}, 2);
    PrepPreferences prefs(services);
    PostedFields posted = OkPost(kDefaultColumns, "Client - Ascending");
    // This field makes the difference. Without it a column already stored keeps its width, as the
    // next test shows, and Client would stay at 20 and Refund at 300.
    posted["resetButtonPressed"] = "true";
    ASSERT_TRUE(prefs.OnPost(posted));
    const Tax::ClientMgrPrefsRec stored = ClientMgr();
    EXPECT_EQ(Names(stored), kDefaultColumns);
    EXPECT_EQ(stored.PrepPrefsClientMgrColumns, Tax::ClientMgrPrefsRec().PrepPrefsClientMgrColumns);
    // The seeded 2 is replaced by the place of "Client" in the posted columns, which is 0.
    EXPECT_EQ(stored.SortColumn, 0);
    EXPECT_EQ(stored.SortAscending, 1);
}

TEST_F(PrepPreferencesTest, ColumnWidthsAndTheSortColumn)
{
    // Each row starts from Refund 300, Client 20 and Filename 99. In the first, Filename and
    // Refund change places and take their widths along, {99, 300}, and "Refund - Descending" gives
    // column 1, its place in the new order, with ascending 0. In the last, "Filename" is found
    // without a direction, and anything but an ascending one is stored as 0.
    const struct {
        const char* name;
        std::vector<std::string> columns;
        std::string sort;
        std::vector<int> widths;
        int sortColumn;
        int ascending;
    } cases[] = {
        {"a moved column keeps its width", {"Filename", "Refund"}, "Refund - Descending", {99, 300}, 1, 0},
        {"an added column takes the table's", {"Filename", "Zip"}, "Zip - Ascending", {99, 113}, 1, 1},
        {"a name the table lacks is 40 wide", {"Filename", "Mystery"}, "Filename - Ascending", {99, 40}, 0, 1},
        {"a sort column no longer shown is 0", {"Refund", "Filename"}, "Client - Ascending", {300, 99}, 0, 1},
        {"a selection without a direction sorts down", {"Refund", "Filename"}, "Filename", {300, 99}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows store into the same folder, so the cache is dropped and the columns seeded again.
        // Otherwise a row would take its widths from what the row before stored.
        Tax::ResetLocalDataCache();
        SeedColumns({{"Refund", 300}, {"Client", 20}, {"Filename", 99}}, 0);
        PrepPreferences prefs(services);
        ASSERT_TRUE(prefs.OnPost(OkPost(c.columns, c.sort)));
        const Tax::ClientMgrPrefsRec stored = ClientMgr();
        EXPECT_EQ(Names(stored), c.columns);
        std::vector<int> widths;
        for (const auto& column : stored.PrepPrefsClientMgrColumns) widths.push_back(column.Width);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(stored.SortColumn, c.sortColumn);
        EXPECT_EQ(stored.SortAscending, c.ascending);
    }
}

TEST_F(PrepPreferencesTest, OkStoresTheOptionsInTheirRecordsAndThePreferenceFile)
{
    PrepPreferences prefs(services);
    // The changes below cover the three ways the page posts a choice: a box by being there, a
    // radio group by its value, and a state by "true" or "false".
    PostedFields posted = OkPost({"Refund", "Filename"}, "Refund - Ascending");
    // A box the page disabled is not posted.
    posted.erase("printCoverCentered");
    posted["printCoverBasedOnOffset"] = "on";
    posted["displayClientName"] = "displayClientNameLastFirst";
    posted["openReturnDestination"] = "openReturnDisplayQA";
    posted["autoAttachStates"] = "on";
    // Goes with the states chosen in the overlay, while autoAttachStates is the box that turns
    // attaching on.
    posted["saveAutoAttachStates"] = "true";
    posted["New_York"] = "true";
    // Posted but not chosen: for a state the value decides and not the presence of the field, so
    // the stored list holds NY alone.
    posted["California"] = "false";
    ASSERT_TRUE(prefs.OnPost(posted));

    // The same expectations run twice, first on the records in memory and then on those read from
    // the file, so a value kept in the cache but not written would fail the second time.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const Tax::PrepPrefsRec prep = Prep();
        EXPECT_EQ(prep.AutoAttachStates, std::vector<std::string>{"NY"});
        EXPECT_EQ(prep.StateAutoAttach, 1);
        EXPECT_EQ(prep.CenterPrepCoverSheet, 0);
        EXPECT_EQ(prep.PrintOffsetCoverSheet, 1);
        EXPECT_EQ(prep.InitialReturnView, 1);
        // The offer's box was not on the page.
        EXPECT_EQ(prep.ShowQRDOffer, 0);
        const Tax::ClientMgrPrefsRec clientMgr = ClientMgr();
        EXPECT_EQ(Names(clientMgr), (std::vector<std::string>{"Refund", "Filename"}));
        EXPECT_EQ(clientMgr.ClientMgrFirstNameFirst, 0);
        EXPECT_EQ(clientMgr.ClientMgrAutoRefresh, 0);
        EXPECT_EQ(Appt().apptColor, "Salmon");
        EXPECT_EQ(Appt().startTime, "7:30am");
    };
    check("in the run's cache");
    // A new run reads the user's preference file.
    Tax::ResetLocalDataCache();
    Tax::LoadLocalDataCacheFromStore("PrepPreferencesTest");
    check("read back from the preference file");

    // The next opening shows the states chosen.
    PrepPreferences again(services);
    // The stored code "NY" is turned back into New_York, the name the page's box has.
    EXPECT_EQ(FieldOf(Frame(again), "attachedStates"), "[&quot;New_York&quot;]");
    EXPECT_EQ(FieldOf(Frame(again), "autoAttachStates"), "true");
}

TEST_F(PrepPreferencesTest, CancelAndStrayFormsStoreNothing)
{
    const Tax::ClientMgrPrefsRec before = ClientMgr();
    // Cancel wins over whatever else is in the post, even a column list and ticked states. The
    // last row is built by a lambda called on the spot, because a field has to be erased from a
    // complete Ok post.
    const struct {
        const char* name;
        PostedFields posted;
    } cases[] = {
        {"cancel", {{"cancel", ""}}},
        {"cancel after states were chosen in the overlay",
         {{"cancel", ""}, {"autoAttachStates", "on"}, {"displayColumn0", "Zip"}}},
        {"an OK without its sort selection",
         [] {
             PostedFields posted = OkPost({"Zip"}, "Zip - Ascending");
             posted.erase("clientManagerSortSelection");
             return posted;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrepPreferences prefs(services);
        EXPECT_FALSE(prefs.OnPost(c.posted));
        // The client record is compared with what was there before and the preparer record with a
        // default one, since nothing has been stored in this folder.
        EXPECT_EQ(ClientMgr(), before);
        EXPECT_EQ(Prep(), Tax::PrepPrefsRec());
    }
}

TEST_F(PrepPreferencesTest, AnOnlinePracticeHasNoAppointmentTab)
{
    Tax::ApptMgrPrefsRec appt;
    // A colour that is neither the default PaleGreen nor the posted Salmon, so a read and a write
    // of the record would both be noticed.
    appt.apptColor = "Tan";
    Tax::CreateLocalDataMan(2, "PrepPreferencesTest", false)->SaveApptMgrPrefs(appt);
    // Set before the preferences object is built from these services.
    services.online = true;
    PrepPreferences prefs(services);
    prefs.SetInitialFrame(MasterPrefs::kAppointmentTab);
    const std::string frame = Frame(prefs);
    // The appointment tab is asked for, but an online practice hides it, so the page opens on tab
    // 0.
    EXPECT_EQ(FieldOf(frame, "initialFrame"), "0");
    EXPECT_EQ(FieldOf(frame, "hideApptMgr"), "1");
    // Not read: the page shows the defaults.
    EXPECT_EQ(FieldOf(frame, "appointmentColor"), "PaleGreen");
    // The post carries "Salmon" for the appointments. The record keeps "Tan", so for an online
    // practice the appointment fields are skipped on saving too.
    prefs.ReadPostedPreferences(OkPost({"Filename"}, "Filename - Ascending"));
    EXPECT_EQ(Appt().apptColor, "Tan");
}

TEST_F(PrepPreferencesTest, AColourStoredWithABlankShowsAsThePagesOption)
{
    Tax::ApptMgrPrefsRec appt;
    appt.apptColor = "Pale Green";
    appt.genEventColor = "Sky Blue";
    Tax::CreateLocalDataMan(2, "PrepPreferencesTest", false)->SaveApptMgrPrefs(appt);
    PrepPreferences prefs(services);
    const std::string frame = Frame(prefs);
    // PaleGreen is also the page's default, so this check alone could not tell a stored colour
    // from one that was not read. The event colour adds a second case: "Sky Blue" becomes
    // "SkyBlue".
    EXPECT_EQ(FieldOf(frame, "appointmentColor"), "PaleGreen");
    EXPECT_EQ(FieldOf(frame, "eventColor"), "SkyBlue");
}

}  // namespace
