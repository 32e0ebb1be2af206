// The client manager's columns: the default list and the table each storage
// offers.

#include <gtest/gtest.h>

#include "practice/records/PreferenceRecords.h"
#include "tests/support/FakeAppServices.h"

namespace {

// The position in the list and ColumnOrder must agree: the list counts from 0, the order from 1,
// so "Client" has order 1 and "Filename" 18.
TEST(PreferenceRecords, NewClientManagerPreferencesListTheEighteenDefaultColumns)
{
    const Tax::ClientMgrPrefsRec prefs;
    const char* const names[] = {"Client",         "SSN/EIN",     "Return Type",    "Return Status", "Contact Name",
                                 "Contact Phone #1", "Contact Phone #2", "Contact Email", "Refund",  "State Refund",
                                 "Invoice Amount", "Date Delivered", "Amount Paid", "Payment Status", "Preparer",
                                 "File Status",    "Notes",       "Filename"};
    // This has to stop the test on a mismatch, because the loop below indexes the list by the
    // length of the names.
    ASSERT_EQ(std::size(names), prefs.PrepPrefsClientMgrColumns.size());
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(names[i], prefs.PrepPrefsClientMgrColumns[i].Name);
        EXPECT_EQ(static_cast<int>(i) + 1, prefs.PrepPrefsClientMgrColumns[i].ColumnOrder);
    }
    EXPECT_EQ(186, prefs.PrepPrefsClientMgrColumns[0].Width);
    EXPECT_EQ(664, prefs.PrepPrefsClientMgrColumns[17].Width);

    // A copy owns its lists.
    Tax::ClientMgrPrefsRec copy = prefs;
    // Changing the copy must not reach the original, neither through an existing element nor
    // through an added one.
    copy.PrepPrefsClientMgrColumns[0].Name = "Changed";
    copy.ExportColumns.push_back("Client");
    EXPECT_EQ("Client", prefs.PrepPrefsClientMgrColumns[0].Name);
    EXPECT_TRUE(prefs.ExportColumns.empty());
}

// The table keeps its 31 places in both modes. Without online storage, place 27 stays with an
// empty title and is not shown by default, so the places after it do not move.
TEST(PreferenceRecords, OnlyOnlineStorageOffersTheEfileStatusColumn)
{
    TestSupport::FakeAppServices services;
    const auto local = Tax::GetClientMgrColumnTable();
    ASSERT_EQ(31u, local.size());
    EXPECT_EQ("", local[27].title);
    EXPECT_EQ(113, local[27].width);
    EXPECT_EQ(0, local[27].shownByDefault);
    // The table has to be fetched again after the switch, since "local" holds what was returned
    // before it.
    services.SetPrepOnline(true);
    EXPECT_EQ("E-File Status", Tax::GetClientMgrColumnTable()[27].title);
}

}  // namespace
