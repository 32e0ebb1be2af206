#include "app/core/NavigationHistory.h"

#include <gtest/gtest.h>

#include "store/keyedfile/DynamicDataManager.h"

namespace {

NavigationHistoryEntry SampleEntry(int seed)
{
    NavigationHistoryEntry entry;
    for (int member : {1, 2, 3, 4, 5, 7, 8}) entry.integers[member - 1] = seed * 10 + member;
    entry.integers[7] = -1;  // the 8th member is stored unsigned
    entry.formCopy.moduleIndex = 2;
    entry.formCopy.category = 3;
    entry.formCopy.formId = 0x1234;
    entry.formCopy.copyNumber = 7;
    entry.formCopy.fieldId = 300;
    entry.texts[0] = "IV_USInterview";
    entry.texts[1] = "Step" + std::to_string(seed);
    entry.texts[2] = "";
    entry.texts[11] = "Wages";
    entry.textLists[4] = {"a", "b"};
    entry.textLists[7] = {"last"};
    return entry;
}

void ExpectSame(const NavigationHistoryEntry& want, const NavigationHistoryEntry& got)
{
    EXPECT_EQ(got.integers, want.integers);
    EXPECT_EQ(got.formCopy, want.formCopy);
    EXPECT_EQ(got.texts, want.texts);
    EXPECT_EQ(got.textLists, want.textLists);
}

TEST(NavigationHistory, EntriesComeBackAsTheyWereStored)
{
    const std::vector<NavigationHistoryEntry> stored = {SampleEntry(1), SampleEntry(2)};
    std::vector<unsigned char> blob = NavigationHistory::Serialize(stored);
    std::vector<NavigationHistoryEntry> read;
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    ASSERT_EQ(read.size(), 2u);
    ExpectSame(stored[0], read[0]);
    ExpectSame(stored[1], read[1]);
    EXPECT_EQ(read[0].integers[5], 0) << "the 6th member is not kept";

    // A zero byte where an entry would start ends the list; what follows is not read.
    blob.push_back(0);
    blob.push_back('x');
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    EXPECT_EQ(read.size(), 2u);
}

TEST(NavigationHistory, IntegersAreReadInTheirStoredOrder)
{
    // Stored order: 2nd, 1st, 3rd, 4th, 5th, 7th, then the 8th.
    std::vector<unsigned char> blob = {'R', 0};
    for (unsigned char value : {20, 10, 30, 40, 50, 70, 80}) blob.insert(blob.end(), {value, 0, 0, 0});
    blob.insert(blob.end(), 8, 0);                  // form copy
    for (int text = 0; text < 4; ++text) blob.push_back(0);   // four empty texts
    for (int list = 0; list < 4; ++list) blob.push_back(0);   // four empty lists
    std::vector<NavigationHistoryEntry> read;
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    ASSERT_EQ(read.size(), 1u);
    const std::array<std::int32_t, 8> want = {10, 20, 30, 40, 50, 0, 70, 80};
    EXPECT_EQ(read[0].integers, want);
}

TEST(NavigationHistory, ADamagedRecordRestoresNothing)
{
    const std::vector<unsigned char> whole = NavigationHistory::Serialize({SampleEntry(1), SampleEntry(2)});
    std::vector<NavigationHistoryEntry> read;
    // Every cut inside the second entry leaves it short.
    const std::size_t firstEnd = NavigationHistory::Serialize({SampleEntry(1)}).size();
    for (std::size_t cut = firstEnd + 1; cut < whole.size(); ++cut) {
        const std::vector<unsigned char> blob(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_FALSE(NavigationHistory::Parse(blob, read)) << "cut at " << cut;
        EXPECT_TRUE(read.empty());
    }
    EXPECT_TRUE(NavigationHistory::Parse({}, read));
    EXPECT_TRUE(read.empty());
}

class MemoryStore : public Tax::DynamicDataManager {
public:
    int IsValidHeader(const void*) override { return 1; }
    Tax::xstring GetHeaderText() override { return Tax::xstring("TEST"); }
};

TEST(NavigationHistory, EarlierYearKeysGoAndThisYearsStay)
{
    MemoryStore store;
    const char* earlier[] = {"AppHistory", "AppFinal99History", "AppPreview00HistoryA", "AppPreview07History",
                             "AppFinal15History", "AppPreview16History", "AppPtrArray", "AppF99PtrArray",
                             "AppP01PtrArray", "AppF15PtrArray"};
    const char* kept[] = {"AppP16PtrArray", "AppFinal16History", "AppP17PtrArray", "InterfaceStats"};
    for (const char* key : earlier) ASSERT_EQ(store.SetData(Tax::xstring(key), 1), 1);
    for (const char* key : kept) ASSERT_EQ(store.SetData(Tax::xstring(key), 1), 1);
    NavigationHistory::DeleteEarlierYearHistoryKeys(store);
    NavigationHistory::DeleteEarlierYearArrays(store);
    std::vector<unsigned char> value;
    for (const char* key : earlier) EXPECT_NE(store.GetData(Tax::xstring(key), value), 1) << key;
    for (const char* key : kept) EXPECT_EQ(store.GetData(Tax::xstring(key), value), 1) << key;
}

}  // namespace
