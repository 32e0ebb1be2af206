// The Refund Snapshot dialog in a real browser over a 1040 of the built
// stand-in modules: the page shows the history newest first with every
// text as typed (no mark-up taken from it), answers the illustrated view
// in place, and closes through its own close form.
#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "reports/snapshot/RefundSnapshotBrowserDlg.h"
#include "store/refund/IRefundSource.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/reports/support/ProgramPages.h"
#include "tests/reports/support/ReportReturn.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// Stands in for the return as the snapshot's refund source: the test writes amounts into refunds,
// and no return store is given. The amounts are in cents, so 1000 means $10.
class MovedRefunds : public IRefundSource {
public:
    Tax::DesktopDataManager* GetReturnStore() override { return nullptr; }
    std::map<std::string, std::int64_t> GetCurrentRefunds() override { return refunds; }
    void MarkReturnModified() override {}

    std::map<std::string, std::int64_t> refunds{{"FEDERAL", 0}};
};

// Puts a snapshot fed by moved into the host before each test. The dialogs are given only
// ret.host, so they reach the history through it.
class RefundSnapshotDialog : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        ASSERT_NE(ret.host.InitModuleForms(), 0);
        snapshot = new RefundSnapshot(&moved);
        ret.host.SetRefundSnapshot(snapshot);
    }

    // Sets the federal refund first and records afterwards, because the record takes its amounts
    // from moved at that moment. In the other order each change would be noted with the previous
    // amount.
    void Move(std::int32_t type, const char* description, std::int64_t federal)
    {
        moved.refunds["FEDERAL"] = federal;
        snapshot->RecordChange(RefundSnapshot::MakeChange(type, description));
    }

    // Runs a script in the dialog's page and gives its result as UTF-8 text. Scripts below wrap
    // counts in String(...), so each comparison is between strings.
    static std::string Text(RefundSnapshotBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }

    ReportsTest::ProgramPages pages;
    ReportsTest::ReportReturn ret{"1040"};
    MovedRefunds moved;
    RefundSnapshot* snapshot = nullptr;
};

TEST_F(RefundSnapshotDialog, ShowsTheHistoryAsTextAndClosesThroughThePage)
{
    // Six changes take the refund from 1,000 to 6,000 cents. With the one after them the history
    // holds seven, two more than the recent list shows.
    for (int i = 1; i <= 6; ++i)
        Move(RefundChangeAddState, ("Add State #" + std::to_string(i)).c_str(), 1000 * i);
    // The text holds an ampersand, tags and quotes, so a page that inserted it as mark-up would
    // show it differently.
    Move(RefundChangeQnA, "Q&A: <b>Wages</b> & \"tips\"", 5900);

    // A QPointer turns null if the dialog is destroyed elsewhere, which leaves the delete at the
    // end harmless.
    QPointer<RefundSnapshotBrowserDlg> dialog = new RefundSnapshotBrowserDlg(ret.host);
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Refund Snapshot");
    // The page fills its lists after loading, so this polls. The script gives an empty string
    // until the list element exists, rather than failing on a null element.
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.readyState === 'complete' && document.getElementById('recentList') ? "
                             "String(document.getElementById('recentList').children.length) : ''") == "5";
    })) << "the page did not show the five newest changes";

    EXPECT_EQ(Text(*dialog, "document.querySelector('#recentList .description').textContent"),
              "Q&A: <b>Wages</b> & \"tips\"")
        << "the newest first, its text as typed";
    // One bold module name for each of five rows gives 5; a tag parsed out of the newest
    // description would make it 6.
    EXPECT_EQ(Text(*dialog, "String(document.querySelectorAll('#recentList b').length)"), "5")
        << "only the module names are bold";
    EXPECT_EQ(Text(*dialog, "String(document.getElementById('allList').children.length)"), "7");
    // textContent joins the row's elements without separators, so the heading runs straight into
    // the sentence. The literals are kept apart to show those pieces.
    EXPECT_EQ(Text(*dialog, "document.querySelector('#recentList .changes').textContent"),
              "Federal" "Reduced refund by: " " \u2193 " "$1")
        << "5,900 cents after 6,000: a change of $-1, shown without its minus";
    EXPECT_EQ(Text(*dialog, "document.getElementById('noChanges').style.display"), "none");

    // The illustrated view is answered in place.
    Text(*dialog, "RefundSnapshot.illustrated('FEDERAL'); ''");
    // The label stays empty until the answer arrives, so it serves as the signal that the later
    // checks can read the finished view.
    EXPECT_TRUE(WaitFor([&] { return !Text(*dialog, "document.getElementById('refundLabel').textContent").empty(); }))
        << "the illustrated answer did not reach the page";
    EXPECT_NE(dialog->DataFrameText().find("value=\"loadIllustrated\""), std::string::npos);
    EXPECT_EQ(Text(*dialog, "document.getElementById('pageIllustrated').className"), "view shown");

    // Escape asks the page to close; its close form ends the dialog.
    dialog->OnCancel();
    // Result is -1 while the dialog is open. The outcome is IDOK although OnCancel began it,
    // because the page's own close form ends the dialog.
    EXPECT_TRUE(WaitFor([&] { return dialog->Result() != -1; }, 5000)) << "the page did not close the dialog";
    EXPECT_EQ(dialog->Result(), platform::IDOK);
    delete dialog.data();
}

// No Move is made here, so a snapshot is present but its history is empty.
TEST_F(RefundSnapshotDialog, WithoutChangesSaysSoAndHidesTheFullList)
{
    QPointer<RefundSnapshotBrowserDlg> dialog = new RefundSnapshotBrowserDlg(ret.host);
    ASSERT_TRUE(dialog->Create());
    // The hidden link shows that the page's script has run. Until the element exists the script
    // gives 'x', which can't be mistaken for a display value.
    ASSERT_TRUE(WaitFor([&] {
        return Text(*dialog, "document.readyState === 'complete' && document.getElementById('viewAllLink') ? "
                             "document.getElementById('viewAllLink').style.display : 'x'") == "none";
    }));
    // An empty inline style means the message was not hidden; with changes in the history the same
    // element reads "none".
    EXPECT_EQ(Text(*dialog, "document.getElementById('noChanges').style.display"), "");
    EXPECT_EQ(Text(*dialog, "document.getElementById('federalRefund').textContent"), "$0");
    delete dialog.data();
}

}  // namespace
