/*
 * Checks the text the snapshot page writes in answer to posted requests, without a browser. The
 * fixture feeds a refund history with chosen amounts into a host that has a real 1040 return, then
 * passes name and value pairs to Dispatch and compares the output. The history's changes come from
 * the hand-set amounts, while module refunds, illustrated figures and the summary come from the
 * return itself. The two therefore differ on purpose in the expected text. Requests that can't be
 * answered must return false and leave the output empty.
 */
#include "reports/snapshot/RefundSnapshotPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "store/refund/IRefundSource.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/reports/support/ReportReturn.h"

namespace {

using Refunds = std::map<std::string, std::int64_t>;

// Refunds the test moves by hand, so each record holds known changes.
class MovedRefunds : public IRefundSource {
public:
    Tax::DesktopDataManager* GetReturnStore() override { return nullptr; }
    Refunds GetCurrentRefunds() override { return refunds; }
    void MarkReturnModified() override {}

    // Amounts in cents, both starting at zero, so the first record's changes equal the amounts it
    // is given.
    Refunds refunds{{"FEDERAL", 0}, {"CA", 0}};
};

// Holds the return, the refund source, its snapshot and the page under test, wired together before
// each test body runs.
class RefundSnapshotPageTest : public testing::Test {
protected:
    // The check is an EXPECT because the fatal ASSERT macros return from the function, which a
    // constructor doesn't allow.
    RefundSnapshotPageTest() : page(ret.host)
    {
        // A new return: the federal module active.
        EXPECT_NE(ret.host.InitModuleForms(), 0);
        snapshot = new RefundSnapshot(&moved);
        ret.host.SetRefundSnapshot(snapshot);
    }

    // Replaces the whole map before recording, so a module left out of refunds is absent from that
    // record rather than unchanged.
    void Move(std::int32_t type, const char* description, Refunds refunds)
    {
        moved.refunds = std::move(refunds);
        snapshot->RecordChange(RefundSnapshot::MakeChange(type, description));
    }

    // Record times come from the run itself, so the expected text reads them back from the
    // history. The index counts all records, including those the page doesn't list; at() throws if
    // it is out of range.
    std::string Time(std::size_t index) const { return std::to_string(snapshot->GetHistory().at(index).time); }

    ReportsTest::ReportReturn ret{"1040"};
    MovedRefunds moved;
    RefundSnapshot* snapshot = nullptr;
    // Declared after ret, since members are built in declaration order and page is constructed
    // from ret.host.
    Reports::RefundSnapshotPage page;
};

// Five records are made and three are listed: the Update and Unknown ones are left out, and the
// listed events are renumbered without gaps, so event 1 carries the time of record 2.
TEST_F(RefundSnapshotPageTest, DataFrameListsModulesAndTheUsersChangesEscaped)
{
    ASSERT_TRUE(ret.Loaded());
    // Federal goes from 0 to 123400 cents, which is shown as $1,234. CA doesn't change and so is
    // missing from the amounts.
    Move(RefundChangeInitialRefund, "Changes made in Quorin Preview Editions", {{"FEDERAL", 123400}, {"CA", 0}});
    // This record isn't listed but still moves the base for the next one: 133500 - 123500 gives
    // $100, where counting from the first record would give $101.
    Move(RefundChangeUpdate, "Refund changed since last save", {{"FEDERAL", 123500}, {"CA", 0}});
    // Quotes, ampersand and tag must come out as entities, and the CR LF pair as a single &#10;.
    // CA falls by 2500 cents, shown as $-25.
    Move(RefundChangeQnA, "Q&A: \"W-2\" <b>\r\nnext", {{"FEDERAL", 133500}, {"CA", -2500}});
    Move(RefundChangeUnknown, "calculation", {{"FEDERAL", 133600}, {"CA", -2500}});
    // A fall of 40 cents from the unlisted record before it: 133560 - 133600. Cut to whole dollars
    // it shows as $-0, keeping the sign.
    Move(RefundChangeRemoveState, "Remove State - CA", {{"FEDERAL", 133560}, {"CA", -2500}});
    ASSERT_EQ(snapshot->GetHistory().size(), 5u);

    std::string out;
    ASSERT_TRUE(page.Dispatch({{"action", "initDataFrame"}}, out));
    // The module's refund is the return's own figure, so it stays $0 whatever amounts the test
    // moved.
    ASSERT_EQ(ret.FederalAmount("RefundOwe"), 0) << "an empty return";
    const std::string refund = "$0";
    // The whole frame is compared, so attribute order, escaping and the order of the inputs are
    // all fixed. In each amounts list names and changes alternate, with CA ahead of Federal as in
    // the key order of the refunds map.
    const std::string expected =
        "<input type=\"hidden\" id=\"action\" name=\"action\" value=\"initDataFrame\" />"
        "<input type=\"hidden\" id=\"module_0_name\" name=\"module_0_name\" value=\"FEDERAL\" />"
        "<input type=\"hidden\" id=\"module_0_refund\" name=\"module_0_refund\" value=\"" + refund + "\" />"
        "<input type=\"hidden\" id=\"totalModules\" name=\"totalModules\" value=\"1\" />"
        "<input type=\"hidden\" id=\"event_0_type\" name=\"event_0_type\" value=\"Initial Refund\" />"
        "<input type=\"hidden\" id=\"event_0_description\" name=\"event_0_description\" "
        "value=\"Changes made in Quorin Preview Editions\" />"
        "<input type=\"hidden\" id=\"event_0_amounts\" name=\"event_0_amounts\" "
        "value=\"[&quot;Federal&quot;,&quot;$1,234&quot;]\" />"
        "<input type=\"hidden\" id=\"event_0_time\" name=\"event_0_time\" value=\"" + Time(0) + "\" />"
        "<input type=\"hidden\" id=\"event_1_type\" name=\"event_1_type\" value=\"Q&amp;A\" />"
        "<input type=\"hidden\" id=\"event_1_description\" name=\"event_1_description\" "
        "value=\"Q&amp;A: &quot;W-2&quot; &lt;b&gt;&#10;next\" />"
        "<input type=\"hidden\" id=\"event_1_amounts\" name=\"event_1_amounts\" "
        "value=\"[&quot;CA&quot;,&quot;$-25&quot;,&quot;Federal&quot;,&quot;$100&quot;]\" />"
        "<input type=\"hidden\" id=\"event_1_time\" name=\"event_1_time\" value=\"" + Time(2) + "\" />"
        "<input type=\"hidden\" id=\"event_2_type\" name=\"event_2_type\" value=\"Remove State\" />"
        "<input type=\"hidden\" id=\"event_2_description\" name=\"event_2_description\" "
        "value=\"Remove State - CA\" />"
        "<input type=\"hidden\" id=\"event_2_amounts\" name=\"event_2_amounts\" "
        "value=\"[&quot;Federal&quot;,&quot;$-0&quot;]\" />"
        "<input type=\"hidden\" id=\"event_2_time\" name=\"event_2_time\" value=\"" + Time(4) + "\" />"
        "<input type=\"hidden\" id=\"totalEvents\" name=\"totalEvents\" value=\"3\" />";
    EXPECT_EQ(out, expected);
}

TEST_F(RefundSnapshotPageTest, WithoutHistoryTheModulesAreStillListed)
{
    // Takes the history away altogether, which must read as zero events and not stop the module
    // list.
    ret.host.SetRefundSnapshot(nullptr);
    std::string out;
    page.WriteDataFrame(out);
    EXPECT_NE(out.find("id=\"module_0_name\" name=\"module_0_name\" value=\"FEDERAL\""), std::string::npos) << out;
    EXPECT_NE(out.find("id=\"totalEvents\" name=\"totalEvents\" value=\"0\""), std::string::npos) << out;
    EXPECT_EQ(out.find("event_0"), std::string::npos);
}

TEST_F(RefundSnapshotPageTest, IllustratedViewGivesTheNineFiguresWithCents)
{
    std::string out;
    // The module id is posted in lower case and must still find FEDERAL.
    ASSERT_TRUE(page.Dispatch({{"action", "loadIllustrated"}, {"illustratedModuleID", "federal"}}, out));
    // Searching backwards from position 0 can match only at the start, so this requires the action
    // input to come first.
    EXPECT_EQ(out.rfind("<input type=\"hidden\" id=\"action\" name=\"action\" value=\"loadIllustrated\" />", 0), 0u);
    for (const char* input : {"snapshot_Income_Value", "snapshot_Deductions_Value", "snapshot_TaxableIncome_Value",
                              "snapshot_TaxOnIncome_Value", "snapshot_NonRefCredits_Value",
                              "snapshot_OtherTaxes_Value", "snapshot_TotalTaxes_Value", "snapshot_Payments_Value",
                              "snapshot_Refund_Value"})
        EXPECT_NE(out.find(std::string("id=\"") + input + "\" name=\"" + input + "\" value=\"$"), std::string::npos)
            << input;
    // Nine figures and the action input make ten; any further input would fail here.
    EXPECT_EQ(ReportsTest::Count(out, "<input"), 10u);
    EXPECT_EQ(ReportsTest::Count(out, ".00\" />"), 9u) << "amounts with their cents: " << out;
}

TEST_F(RefundSnapshotPageTest, UnknownRequestsWriteNothing)
{
    struct Case {
        const char* name;
        Reports::RefundSnapshotPage::Posted posted;
    };
    // The third case differs from a valid action only in its first letter: action names are
    // matched by case, while module ids are not.
    const Case cases[] = {
        {"no action", {{"moduleID", "FEDERAL"}}},
        {"unknown action", {{"action", "erase"}}},
        {"action of another case", {{"action", "InitDataFrame"}}},
        {"illustrated module not loaded", {{"action", "loadIllustrated"}, {"illustratedModuleID", "ZZ"}}},
        {"summary module not loaded", {{"action", "loadModule"}, {"moduleID", "ZZ"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        EXPECT_FALSE(page.Dispatch(c.posted, out));
        EXPECT_EQ(out, "");
        // An empty answer still becomes a full document with a placeholder body. The mixed line
        // ends are part of the expected text.
        EXPECT_EQ(Reports::RefundSnapshotPage::DataFrameFile(out),
                  "<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><div>Empty</div>\n"
                  "</body></html>");
    }
}

// The Summary View of a module: its summary question from its data file as
// an interview page, whose rows the page copies into its summary list.
TEST_F(RefundSnapshotPageTest, ModuleSummaryIsTheModulesSummaryQuestionWithItsFigures)
{
    ASSERT_TRUE(ret.Loaded());
    ICalcForm* w2 = ret.Add("USDW2");
    ASSERT_NE(w2, nullptr);
    // The wages typed here come back as the $41,250 of total income in the summary below, so the
    // figures are calculated ones and not fixed text.
    ReportsTest::ReportReturn::Put(w2, "Wages", "41250");
    std::string out;
    ASSERT_TRUE(page.Dispatch({{"action", "loadModule"}}, out)) << "the federal module when none is posted";
    EXPECT_EQ(out.rfind("<!DOCTYPE html>", 0), 0u) << out.substr(0, 200);
    EXPECT_EQ(ReportsTest::Count(out, "<div class=\"table-row\">"), 6u) << out;
    EXPECT_NE(out.find("<div class=\"table-row\">Total income: <span style=\"white-space:nowrap;\">$41,250</span></div>"
                       "<div class=\"table-row\">Deductions: <span style=\"white-space:nowrap;\">$6,300</span></div>"),
              std::string::npos)
        << out;
    // Calls the writer directly with the id in lower case; equal output shows that an absent id
    // and this one lead to the same module.
    std::string again;
    ASSERT_TRUE(page.WriteModuleSummary({{"moduleID", "federal"}}, again));
    EXPECT_EQ(again, out) << "the module is found in any case";
}

}  // namespace
