/*
 * Turns lists of stQuestion entries into a byte blob with NavigationHistory::Serialize, reads them
 * back with Parse, and checks that stored members survive while the others return empty.
 * SampleEntry builds the input and ExpectSame compares entries through Integers. Hand-built,
 * extended and truncated blobs then pin down the byte layout and how Parse treats bad input. The
 * last test fills a MemoryStore and checks which keys the two cleanup calls delete.
 */
#include "app/core/NavigationHistory.h"

#include <gtest/gtest.h>

#include <array>

#include "store/keyedfile/DynamicDataManager.h"

namespace {

// The seed keeps entries distinct: seed 2 gives 21 to 25 for the first five integers and 27 for
// the 7th. The 6th is skipped because it is not stored, so it must keep its default for a round
// trip to compare equal.
stQuestion SampleEntry(int seed)
{
    stQuestion entry;
    for (int member : {1, 2, 3, 4, 5, 7, 8}) entry.Integer(member - 1) = seed * 10 + member;
    entry.m_bReopened = -1;  // the 8th member is stored unsigned
    entry.m_formRec.moduleIndex = 2;
    entry.m_formRec.category = 3;
    entry.m_formRec.formId = 0x1234;
    entry.m_formRec.copyNumber = 7;
    entry.m_formRec.fieldId = 300;
    entry.m_strFrom = "IV_USInterview";
    entry.m_strScript = "Step" + std::to_string(seed);
    entry.m_strName = "";
    entry.m_strForm = "Wages";
    // Must come before the two assignments below, which write through the list pointers.
    entry.CreateLists();
    *entry.m_setFields = {"a", "b"};
    *entry.m_conditions = {"last"};
    return entry;
}

std::array<std::int32_t, 8> Integers(const stQuestion& question)
{
    std::array<std::int32_t, 8> out{};
    for (int i = 0; i < 8; ++i) out[static_cast<std::size_t>(i)] = question.Integer(i);
    return out;
}

void ExpectSame(const stQuestion& want, const stQuestion& got)
{
    EXPECT_EQ(Integers(got), Integers(want));
    EXPECT_EQ(got.m_formRec, want.m_formRec);
    for (int i = 0; i < stQuestion::kTextCount; ++i) EXPECT_EQ(got.Text(i), want.Text(i)) << "text " << i;
    for (int i = 0; i < stQuestion::kListCount; ++i) {
        // Presence is compared before the lists are dereferenced. A failed ASSERT leaves only this
        // helper, so the calling test carries on.
        ASSERT_EQ(got.List(i) != nullptr, want.List(i) != nullptr) << "list " << i;
        if (want.List(i)) {
            EXPECT_EQ(*got.List(i), *want.List(i)) << "list " << i;
        }
    }
}

TEST(NavigationHistory, EntriesComeBackAsTheyWereStored)
{
    const std::vector<stQuestion> stored = {SampleEntry(1), SampleEntry(2)};
    std::vector<unsigned char> blob = NavigationHistory::Serialize(stored);
    std::vector<stQuestion> read;
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    ASSERT_EQ(read.size(), 2u);
    ExpectSame(stored[0], read[0]);
    ExpectSame(stored[1], read[1]);
    EXPECT_EQ(read[0].m_bLoaded, 0) << "the 6th member is not kept";
    EXPECT_EQ(NavigationHistory::Serialize(read), blob) << "written back byte for byte";

    // A zero byte where an entry would start ends the list; what follows is not read.
    blob.push_back(0);
    blob.push_back('x');
    // The vector still holds two entries from the first Parse, so a size of 2 also shows that
    // Parse replaces the contents instead of appending.
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    EXPECT_EQ(read.size(), 2u);
}

TEST(NavigationHistory, IntegersAreReadInTheirStoredOrder)
{
    // Stored order: 2nd, 1st, 3rd, 4th, 5th, 7th, then the 8th.
    std::vector<unsigned char> blob = {'R', 0};
    // Each value is four bytes, lowest byte first. The leading 20 must land in the 2nd member and
    // the 10 after it in the 1st, which is why the expected array starts 10, 20.
    for (unsigned char value : {20, 10, 30, 40, 50, 70, 80}) blob.insert(blob.end(), {value, 0, 0, 0});
    blob.insert(blob.end(), 8, 0);                  // form copy
    for (int text = 0; text < 4; ++text) blob.push_back(0);   // four empty texts
    for (int list = 0; list < 4; ++list) blob.push_back(0);   // four empty lists
    std::vector<stQuestion> read;
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    ASSERT_EQ(read.size(), 1u);
    const std::array<std::int32_t, 8> want = {10, 20, 30, 40, 50, 0, 70, 80};
    EXPECT_EQ(Integers(read[0]), want);
    EXPECT_FALSE(read[0].HasAnyList()) << "four empty lists come back as a history copy, without lists";
    EXPECT_EQ(NavigationHistory::Serialize(read), blob);
}

// Only the stored members travel: the others of a full question are left
// behind, and the record reads back as it was written.
TEST(NavigationHistory, AFullQuestionKeepsOnlyItsStoredMembers)
{
    stQuestion question = SampleEntry(3);
    question.m_bLoaded = 1;
    question.m_strNextAudit = "AD_USRed_A2";
    question.m_strText = "<p>text</p>";
    *question.m_guidanceTopics = {"guide"};
    const std::vector<unsigned char> blob = NavigationHistory::Serialize({question});
    std::vector<stQuestion> read;
    ASSERT_TRUE(NavigationHistory::Parse(blob, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].m_bLoaded, 0);
    EXPECT_TRUE(read[0].m_strNextAudit.empty());
    EXPECT_TRUE(read[0].m_strText.empty());
    // The list exists but has lost "guide": this entry's other lists have items, so it comes back
    // with its lists, unlike a record whose four lists are all empty.
    ASSERT_TRUE(read[0].m_guidanceTopics);
    EXPECT_TRUE(read[0].m_guidanceTopics->empty());
    EXPECT_EQ(*read[0].m_setFields, *question.m_setFields);
    EXPECT_EQ(NavigationHistory::Serialize(read), blob);
}

TEST(NavigationHistory, ADamagedRecordRestoresNothing)
{
    const std::vector<unsigned char> whole = NavigationHistory::Serialize({SampleEntry(1), SampleEntry(2)});
    std::vector<stQuestion> read;
    // Every cut inside the second entry leaves it short.
    const std::size_t firstEnd = NavigationHistory::Serialize({SampleEntry(1)}).size();
    // Starts one byte past the first entry, since a cut exactly at its end would leave a valid
    // one-entry blob.
    for (std::size_t cut = firstEnd + 1; cut < whole.size(); ++cut) {
        const std::vector<unsigned char> blob(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_FALSE(NavigationHistory::Parse(blob, read)) << "cut at " << cut;
        // The first entry is still whole here, yet it is dropped too: a failed Parse leaves no
        // partial result.
        EXPECT_TRUE(read.empty());
    }
    // An empty blob is a valid empty history, not damage.
    EXPECT_TRUE(NavigationHistory::Parse({}, read));
    EXPECT_TRUE(read.empty());
}

// Supplies just the two header overrides; the test's SetData and GetData calls use the inherited
// behaviour.
class MemoryStore : public Tax::DynamicDataManager {
public:
    int IsValidHeader(const void*) override { return 1; }
    Tax::xstring GetHeaderText() override { return Tax::xstring("TEST"); }
};

TEST(NavigationHistory, EarlierYearKeysGoAndThisYearsStay)
{
    MemoryStore store;
    // The two-digit years wrap, so 99 counts as earlier just as 00 does. The cutoff depends on the
    // prefix: AppPreview16History goes, while AppFinal16History and AppP16PtrArray stay. Keys
    // without a year, such as AppHistory, go as well.
    const char* earlier[] = {"AppHistory", "AppFinal99History", "AppPreview00HistoryA", "AppPreview07History",
                             "AppFinal15History", "AppPreview16History", "AppPtrArray", "AppF99PtrArray",
                             "AppP01PtrArray", "AppF15PtrArray"};
    const char* kept[] = {"AppP16PtrArray", "AppFinal16History", "AppP17PtrArray", "InterfaceStats"};
    for (const char* key : earlier) ASSERT_EQ(store.SetData(Tax::xstring(key), 1), 1);
    for (const char* key : kept) ASSERT_EQ(store.SetData(Tax::xstring(key), 1), 1);
    // Both calls run before any check, so the lists describe their combined effect, not which call
    // removes which key.
    NavigationHistory::DeleteEarlierYearHistoryKeys(store);
    NavigationHistory::DeleteEarlierYearArrays(store);
    std::vector<unsigned char> value;
    for (const char* key : earlier) EXPECT_NE(store.GetData(Tax::xstring(key), value), 1) << key;
    for (const char* key : kept) EXPECT_EQ(store.GetData(Tax::xstring(key), value), 1) << key;
}

}  // namespace
