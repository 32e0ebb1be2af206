#include "store/refund/RefundSnapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "store/desktopdata/DesktopDataManager.h"
#include "store/refund/IRefundSource.h"
#include "tests/support/LogCapture.h"

namespace {

using Refunds = std::map<std::string, std::int64_t>;

// The host as the snapshot sees it: a store and the refunds the modules
// would answer now.
class FakeSource : public IRefundSource {
public:
    Tax::DesktopDataManager* GetReturnStore() override { return withStore ? &store : nullptr; }
    Refunds GetCurrentRefunds() override { return refunds; }
    void MarkReturnModified() override { ++modifiedMarks; }

    Tax::DesktopDataManager store;
    int modifiedMarks = 0;
    bool withStore = true;
    Refunds refunds{{"FEDERAL", 0}, {"CA", 0}, {"NY", 0}};
};

RefundChangeEvent FormEvent(int type, const char* text, const char* form, std::uint16_t copy)
{
    RefundChangeEvent event = RefundSnapshot::MakeChange(type, text);
    event.formName = form;
    event.formCopyID = copy;
    return event;
}

class RefundSnapshotTest : public testing::Test {
protected:
    // A new return: a fresh snapshot, cleared.
    RefundSnapshot& NewReturn()
    {
        snapshot = std::make_unique<RefundSnapshot>(&source);
        snapshot->Clear();
        return *snapshot;
    }

    FakeSource source;
    std::unique_ptr<RefundSnapshot> snapshot;
};

TEST_F(RefundSnapshotTest, UnchangedRefundsRecordNothingAndSaveNothing)
{
    RefundSnapshot& history = NewReturn();
    history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"));
    EXPECT_TRUE(history.GetHistory().empty());
    EXPECT_FALSE(source.store.KeyExists(RefundSnapshot::kEventsKey));
}

TEST_F(RefundSnapshotTest, EveryWrittenHistoryMarksTheReturnModified)
{
    RefundSnapshot& history = NewReturn();
    ASSERT_EQ(source.modifiedMarks, 0);
    source.refunds["FEDERAL"] = 100;
    history.RecordChange(FormEvent(RefundChangeEditForm, "Edit Form - W-2", "USWW2", 1));
    EXPECT_EQ(source.modifiedMarks, 1);
    EXPECT_TRUE(source.store.KeyExists(RefundSnapshot::kEventsKey));
    history.RecordChange(FormEvent(RefundChangeEditForm, "Edit Form - W-2", "USWW2", 1));
    EXPECT_EQ(source.modifiedMarks, 1) << "nothing moved: nothing written, nothing marked";
    history.Save();
    EXPECT_EQ(source.modifiedMarks, 2);

    FakeSource storeless;
    storeless.withStore = false;
    RefundSnapshot without(&storeless);
    storeless.refunds["FEDERAL"] = 100;
    without.RecordChange(FormEvent(RefundChangeEditForm, "Edit Form - W-2", "USWW2", 1));
    EXPECT_EQ(storeless.modifiedMarks, 0) << "no store took the history";
}

TEST(RefundQuestionChange, DescribesTheAnswerByModuleSubNavigationAndTitle)
{
    struct Case {
        const char* name;
        const char* title;
        const char* subNav;
        const char* text;
        const char* description;
    };
    const Case cases[] = {
        {"every part", "Federal", "HEALTH INSURANCE", "<p>x</p><qr-title>  Your W-2 \n</qr-title>",
         "Q&A: Federal -> Health Insurance -> Your W-2"},
        {"digits before letters", "California", "1099-MISC INCOME", "<qr-title>Income</qr-title>",
         "Q&A: California -> 1099-Misc Income -> Income"},
        {"NONE is no sub-navigation", "Federal", "none", "<qr-title>Wages</qr-title>", "Q&A: Federal -> Wages"},
        {"no module", "", "", "<qr-title>Wages</qr-title>", "Q&A: Wages"},
        {"no title tag", "Federal", "", "Just text", "Q&A: Federal -> "},
        {"closing tag before the opening one", "Federal", "", "</qr-title><qr-title>Wages", "Q&A: Federal -> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RefundChangeEvent event =
            RefundSnapshot::MakeQuestionChange("IV_USW2", "WAGES", c.title, c.subNav, c.text);
        EXPECT_EQ(event.type, RefundChangeQnA);
        EXPECT_EQ(event.sourceID, "IV_USW2_WAGES");
        EXPECT_EQ(event.description, c.description);
        EXPECT_TRUE(event.formName.empty());
    }
}

TEST_F(RefundSnapshotTest, EventWithoutDescriptionIsIgnored)
{
    RefundSnapshot& history = NewReturn();
    source.refunds["FEDERAL"] = 100;
    history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, ""));
    EXPECT_TRUE(history.GetHistory().empty());
}

TEST_F(RefundSnapshotTest, ChangesAreStoredByModuleInNameOrder)
{
    RefundSnapshot& history = NewReturn();
    source.refunds["FEDERAL"] = 10000;
    source.refunds["CA"] = -2500;
    history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"));
    ASSERT_EQ(history.GetHistory().size(), 1u);
    const RefundChangeRecord& record = history.GetHistory()[0];
    EXPECT_EQ(record.type, RefundChangeAddState);
    EXPECT_EQ(record.description, "Add State - CA");
    EXPECT_EQ(record.changeAmounts, (Refunds{{"CA", -2500}, {"FEDERAL", 10000}}));
    EXPECT_EQ(record.changeAmounts.begin()->first, "CA");
    EXPECT_GT(record.time, 0);
    EXPECT_TRUE(source.store.KeyExists(RefundSnapshot::kEventsKey));
}

TEST_F(RefundSnapshotTest, MergingFollowsTheKindsRules)
{
    struct Step {
        RefundChangeEvent event;
        std::int64_t federal;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<Refunds> expected;
    };
    const Case cases[] = {
        {"two edits of one copy merge",
         {{FormEvent(RefundChangeEditForm, "Edit Form - W-2", "USDW2", 1), 100},
          {FormEvent(RefundChangeEditForm, "Edit Form - W-2 again", "USDW2", 1), 250}},
         {{{"FEDERAL", 250}}}},
        {"an edit that undoes the last removes it",
         {{FormEvent(RefundChangeEditForm, "Edit", "USDW2", 1), 100},
          {FormEvent(RefundChangeEditForm, "Edit", "USDW2", 1), 0}},
         {}},
        {"edits of different copies stay apart",
         {{FormEvent(RefundChangeEditForm, "Edit", "USDW2", 1), 100},
          {FormEvent(RefundChangeEditForm, "Edit", "USDW2", 2), 300}},
         {{{"FEDERAL", 100}}, {{"FEDERAL", 200}}}},
        {"state switches never merge",
         {{RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"), 100},
          {RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"), 300}},
         {{{"FEDERAL", 100}}, {{"FEDERAL", 200}}}},
    };
    for (const Case& c : cases) {
        source.refunds["FEDERAL"] = 0;
        RefundSnapshot& history = NewReturn();
        for (const Step& step : c.steps) {
            source.refunds["FEDERAL"] = step.federal;
            history.RecordChange(step.event);
        }
        std::vector<Refunds> got;
        for (const RefundChangeRecord& record : history.GetHistory())
            got.push_back(record.changeAmounts);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(RefundSnapshotTest, MergedRecordTakesTheLaterDescription)
{
    RefundSnapshot& history = NewReturn();
    source.refunds["FEDERAL"] = 100;
    RefundChangeEvent first = RefundSnapshot::MakeChange(RefundChangeQnA, "Q&A: first");
    first.sourceID = "IV_US_Q1";
    history.RecordChange(first);
    source.refunds["FEDERAL"] = 150;
    RefundChangeEvent second = RefundSnapshot::MakeChange(RefundChangeQnA, "Q&A: second");
    second.sourceID = "IV_US_Q1";
    history.RecordChange(second);
    ASSERT_EQ(history.GetHistory().size(), 1u);
    EXPECT_EQ(history.GetHistory()[0].description, "Q&A: second");
    EXPECT_EQ(history.GetHistory()[0].changeAmounts, (Refunds{{"FEDERAL", 150}}));
}

TEST_F(RefundSnapshotTest, KeepsTheNewestHundred)
{
    RefundSnapshot& history = NewReturn();
    for (int i = 1; i <= 101; ++i) {
        source.refunds["FEDERAL"] = i;
        history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "step " + std::to_string(i)));
    }
    ASSERT_EQ(history.GetHistory().size(), RefundSnapshot::kMaxRecords);
    EXPECT_EQ(history.GetHistory().front().description, "step 2");
    EXPECT_EQ(history.GetHistory().back().description, "step 101");
}

TEST_F(RefundSnapshotTest, OpeningWithoutHistoryRecordsTheWholeRefund)
{
    source.refunds["FEDERAL"] = 123400;
    RefundSnapshot history(&source);
    ASSERT_EQ(history.GetHistory().size(), 1u);
    EXPECT_EQ(history.GetHistory()[0].type, RefundChangeInitialRefund);
    EXPECT_EQ(history.GetHistory()[0].description, "Changes made in Quorin Preview Editions");
    EXPECT_EQ(history.GetHistory()[0].changeAmounts, (Refunds{{"FEDERAL", 123400}}));
}

TEST_F(RefundSnapshotTest, OpeningWithZeroRefundsAndNoHistoryRecordsNothing)
{
    RefundSnapshot history(&source);
    EXPECT_TRUE(history.GetHistory().empty());
    EXPECT_FALSE(source.store.KeyExists(RefundSnapshot::kEventsKey));
}

TEST_F(RefundSnapshotTest, ReopeningComparesWithTheSavedRefunds)
{
    {
        RefundSnapshot& history = NewReturn();
        source.refunds["FEDERAL"] = 5000;
        history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - NY"));
    }
    // Same calculation: the saved history comes back unchanged.
    RefundSnapshot same(&source);
    ASSERT_EQ(same.GetHistory().size(), 1u);
    EXPECT_EQ(same.GetHistory()[0].description, "Add State - NY");

    // An updated module answers another refund: one kind 9 record.
    source.refunds["FEDERAL"] = 4000;
    RefundSnapshot moved(&source);
    ASSERT_EQ(moved.GetHistory().size(), 2u);
    EXPECT_EQ(moved.GetHistory()[1].type, RefundChangeUpdate);
    EXPECT_EQ(moved.GetHistory()[1].description, "Refund changed since last save");
    EXPECT_EQ(moved.GetHistory()[1].changeAmounts, (Refunds{{"FEDERAL", -1000}}));
}

TEST_F(RefundSnapshotTest, ClearDeletesTheSavedHistory)
{
    RefundSnapshot& history = NewReturn();
    EXPECT_EQ(history.Clear(), 1) << "nothing to delete";
    source.refunds["FEDERAL"] = 1;
    history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"));
    ASSERT_TRUE(source.store.KeyExists(RefundSnapshot::kEventsKey));
    EXPECT_EQ(history.Clear(), 1);
    EXPECT_FALSE(source.store.KeyExists(RefundSnapshot::kEventsKey));
    EXPECT_TRUE(history.GetHistory().empty());
    EXPECT_TRUE(history.GetRefunds().empty());
}

TEST_F(RefundSnapshotTest, WithoutStoreNothingIsReadOrWritten)
{
    source.withStore = false;
    source.refunds["FEDERAL"] = 700;
    RefundSnapshot history(&source);
    EXPECT_TRUE(history.GetHistory().empty());
    EXPECT_EQ(history.Clear(), 1);
    source.refunds["FEDERAL"] = 900;
    history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"));
    EXPECT_EQ(history.GetHistory().size(), 1u);
}

TEST_F(RefundSnapshotTest, BlobRoundTripsAndCutBlobsAreRefused)
{
    RefundSnapshot& history = NewReturn();
    source.refunds["FEDERAL"] = 100;
    history.RecordChange(FormEvent(RefundChangeW2Import, "W-2 Import - Acme", "USDW2", 3));
    source.refunds["CA"] = -40;
    history.RecordChange(RefundSnapshot::MakeChange(RefundChangeAddState, "Add State - CA"));
    const std::vector<unsigned char> blob = history.Serialize();

    FakeSource other;
    other.withStore = false;
    RefundSnapshot copy(&other);
    ASSERT_TRUE(copy.Deserialize(blob.data(), blob.size()));
    ASSERT_EQ(copy.GetHistory().size(), 2u);
    EXPECT_EQ(copy.GetHistory()[0].formName, "USDW2");
    EXPECT_EQ(copy.GetHistory()[0].formCopyID, 3);
    EXPECT_EQ(copy.GetHistory()[1].changeAmounts, (Refunds{{"CA", -40}}));
    EXPECT_EQ(copy.GetRefunds(), history.GetRefunds());
    EXPECT_EQ(copy.Serialize(), blob);

    // Every shorter blob is refused without reading past its end.
    for (std::size_t size = 0; size < blob.size(); ++size) {
        RefundSnapshot cut(&other);
        EXPECT_FALSE(cut.Deserialize(blob.data(), size)) << size;
        EXPECT_TRUE(cut.GetHistory().empty());
    }
    // A record count far beyond the bytes is refused before anything is sized.
    std::vector<unsigned char> huge = {0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
    RefundSnapshot bad(&other);
    EXPECT_FALSE(bad.Deserialize(huge.data(), huge.size()));
}

TEST(RefundChangeTypeName, NamesEveryKind)
{
    EXPECT_STREQ(RefundChangeTypeName(0), "Unknown");
    EXPECT_STREQ(RefundChangeTypeName(4), "Add State");
    EXPECT_STREQ(RefundChangeTypeName(12), "Remove State");
    EXPECT_STREQ(RefundChangeTypeName(13), "");
    EXPECT_STREQ(RefundChangeTypeName(-1), "");
}

// A saved history holding one stored refund and no records, byte by byte:
// the entry count, the module name with its NUL, the amount, the record count.
std::vector<unsigned char> HistoryWithRefund(const std::string& module, std::int64_t amount)
{
    std::string blob("\x01\x00\x00\x00", 4);
    blob += module;
    blob.push_back('\0');
    auto bits = static_cast<std::uint64_t>(amount);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        blob.push_back(static_cast<char>(bits & 0xFF));
    blob.append(4, '\0');
    return std::vector<unsigned char>(blob.begin(), blob.end());
}

TEST_F(RefundSnapshotTest, StoredRefundBeyondTheLimitDropsTheHistoryWhenTheReturnOpens)
{
    struct Case {
        const char* name;
        std::int64_t stored;
        bool kept;
        // The change recorded when the return opens with a refund of $1.00.
        std::int64_t change;
    };
    // The engine's amount limit is 99,999,999,999.99 dollars either way.
    const Case cases[] = {
        // 100 - 9,999,999,999,999 cents.
        {"at the limit", 9999999999999, true, -9999999999899},
        // 100 + 9,999,999,999,999 cents.
        {"at the negative limit", -9999999999999, true, 10000000000099},
        // Dropped: the whole dollar of today's refund is the change.
        {"a cent over the limit", 10000000000000, false, 100},
        {"a cent under the negative limit", -10000000000000, false, 100},
        {"highest amount", std::numeric_limits<std::int64_t>::max(), false, 100},
        {"lowest amount", std::numeric_limits<std::int64_t>::min(), false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSource opened;
        opened.refunds = {{"FEDERAL", 100}};
        ASSERT_EQ(1, opened.store.SetData(RefundSnapshot::kEventsKey, HistoryWithRefund("FEDERAL", c.stored)));
        TestSupport::LogCapture log;
        RefundSnapshot history(&opened);
        ASSERT_EQ(history.GetHistory().size(), 1u);
        EXPECT_EQ(history.GetHistory()[0].type, RefundChangeUpdate);
        EXPECT_EQ(history.GetHistory()[0].changeAmounts, (Refunds{{"FEDERAL", c.change}}));
        EXPECT_EQ(!c.kept, log.Contains(2, "RefundSnapshot::Load the saved refund history is damaged")) << log.Dump();
    }
}

TEST_F(RefundSnapshotTest, ChangesOfExtremeRefundsSaturate)
{
    RefundSnapshot& history = NewReturn();
    source.refunds["FEDERAL"] = std::numeric_limits<std::int64_t>::max();
    history.RecordChange(FormEvent(RefundChangeEditForm, "Edit Form - 1040", "USF1040", 1));
    source.refunds["FEDERAL"] = std::numeric_limits<std::int64_t>::min();
    history.RecordChange(FormEvent(RefundChangeEditForm, "Edit Form - 1040", "USF1040", 1));
    // The second change, the lowest less the highest, saturates at the
    // lowest; merged with the first it comes to -1.
    ASSERT_EQ(history.GetHistory().size(), 1u);
    EXPECT_EQ(history.GetHistory()[0].changeAmounts, (Refunds{{"FEDERAL", -1}}));
}

}  // namespace
