// Bookmarks kept in the return: slots, names, the stored record, the list
// the page shows and following a bookmark back to its question.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "interview/pages/navigation/BookmarkRecord.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/interview/pages/PagesFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"

namespace PagesTest {
namespace {

// Exercises bookmarks from the bytes of one stored record up to the page that follows them. The
// record tests encode and decode directly, without a return. The fixture's tests show a question,
// add bookmarks through a manager, and then look at the stored slots, the HTML list, the opened
// page and the return's modified count. Some write records straight into the store to put there
// what the manager itself would not save. State lives in the return's store under one key per
// slot, which is why a test can use a new manager for every step.
class Bookmarks : public PagesFixture {
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        Show("Step1");
    }
    CBookmarkMgr Manager() { return CBookmarkMgr(real.host, manager); }
    // Drops the result of ReadBookmark, so an empty slot shows up as an unfilled record and not as
    // an error; the comparison that follows has to catch it.
    BookmarkRecord Read(int slot)
    {
        BookmarkRecord record;
        Manager().ReadBookmark(slot, record);
        return record;
    }
};

TEST(BookmarkRecordLayout, FieldsSitAtTheirFixedOffsets)
{
    BookmarkRecord record;
    record.name = "Mine";
    record.location = "IV_USInterview_Step1";
    record.note = "n";
    record.module = "FEDERAL";
    record.form = "USWTPINFO";
    // Two different bytes, so a swapped byte order would show: 0x02 must come first, at offset
    // 290.
    record.copyNumber = 0x0102;
    record.slot = 7;
    const auto bytes = record.Encode();
    // The five texts take 61 + 51 + 81 + 32 + 64 = 289 bytes; the filler, copy number, slot and
    // tail bring the record to 296. Records already in returns depend on this size.
    ASSERT_EQ(296u, bytes.size());
    EXPECT_EQ('M', bytes[0]);
    EXPECT_EQ('I', bytes[61]);
    EXPECT_EQ('n', bytes[112]);
    EXPECT_EQ('F', bytes[193]);
    EXPECT_EQ('U', bytes[225]);
    // A filler byte after the last text, which puts the two-byte copy number at the even offset
    // 290.
    EXPECT_EQ(0, bytes[289]);
    EXPECT_EQ(0x02, bytes[290]);
    EXPECT_EQ(0x01, bytes[291]);
    EXPECT_EQ(7, bytes[292]);
    const auto back = BookmarkRecord::Decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(back.has_value());
    // The location splits into script and question, and the underscore inside the script name is
    // not taken for the separator.
    EXPECT_EQ("IV_USInterview", back->Script());
    EXPECT_EQ("Step1", back->Question());
    EXPECT_EQ(0x0102, back->copyNumber);
    // One byte short is refused as a whole; no attempt is made to read the fields that would fit.
    EXPECT_FALSE(BookmarkRecord::Decode(std::string(295, 'x')).has_value());
}

// Each text of the record at its offset, with its field's size in bytes
// (one more than its longest text).
struct TextField {
    const char* name;
    std::size_t at;
    std::size_t size;
    // Lets one loop set and read each text without naming the field.
    std::string BookmarkRecord::*member;
};
// Each offset is the previous offset plus its size, as in 61 + 51 = 112 and 112 + 81 = 193. A
// changed size moves every field after it.
constexpr TextField kTextFields[] = {
    {"name", 0, 61, &BookmarkRecord::name},          {"location", 61, 51, &BookmarkRecord::location},
    {"note", 112, 81, &BookmarkRecord::note},        {"module", 193, 32, &BookmarkRecord::module},
    {"form", 225, 64, &BookmarkRecord::form},
};

// A view into the caller's array, not a copy. A temporary array is fine as long as the view is
// used within the same statement, as in the second decode below.
std::string_view Bytes(const std::array<unsigned char, BookmarkRecord::kSize>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A text that fills its field keeps every character through a save and a
// read; a longer one is cut to the field's longest text; a stored field
// without its NUL reads as the longest text, never one character more.
TEST(BookmarkRecordLayout, ATextThatFillsItsFieldIsReadAndWrittenWhole)
{
    struct Case {
        const char* name;
        int lengthPastLongest;  // the text's length less the field's longest text
        bool stored;            // true: the field's bytes written straight into a stored record
        // Also counted from the field's longest text: 0 means it reads back as exactly that
        // length.
        int readPastLongest;
    };
    const Case cases[] = {
        {"OneShorterThanLongest", -1, false, -1},
        {"Longest", 0, false, 0},
        {"OneLongerIsCut", 1, false, 0},
        {"StoredWithoutItsNul", 1, true, 0},
    };
    for (const TextField& field : kTextFields)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(field.name) + " " + c.name);
            const int longest = static_cast<int>(field.size) - 1;
            // For the name field of 61 bytes the longest text is 60, so the four cases give
            // lengths of 59, 60, 61 and 61.
            const std::string text(static_cast<std::size_t>(longest + c.lengthPastLongest), 'x');
            std::array<unsigned char, BookmarkRecord::kSize> bytes{};
            if (c.stored) {
                // The text takes all bytes of the field, and the byte after it is zero. A reader
                // that just looked for the NUL would return 61 characters for the name; the
                // expected length is 60.
                std::copy(text.begin(), text.end(), bytes.begin() + field.at);
            } else {
                BookmarkRecord record;
                record.*field.member = text;
                bytes = record.Encode();
                EXPECT_EQ(0, bytes[field.at + field.size - 1]) << "the field's last byte ends the text";
            }
            const auto read = BookmarkRecord::Decode(Bytes(bytes));
            // Stops here on failure, because the next lines dereference the result.
            ASSERT_TRUE(read.has_value());
            const std::string expected(static_cast<std::size_t>(longest + c.readPastLongest), 'x');
            EXPECT_EQ(expected, (*read).*field.member);
            // Saved again, it reads the same.
            const auto again = BookmarkRecord::Decode(Bytes(read->Encode()));
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(expected, (*again).*field.member);
        }
}

TEST(BookmarkRecordLayout, OnlyPlainLocationsNameAScript)
{
    // Letters, digits, underscores and a hyphen pass.
    for (const char* good : {"IV_USInterview_Step1", "IV_CA-x_Q1"}) EXPECT_TRUE(IsSafeBookmarkLocation(good)) << good;
    // Apart from the empty one, each of these has an underscore to split at, so it is refused for
    // its dots, slash, backslash or space and not for lacking a question.
    for (const char* bad : {"", "../etc_passwd", "IV_US Interview_Q", "IV_US/x_Q", "IV_US\\x_Q"})
        EXPECT_FALSE(IsSafeBookmarkLocation(bad)) << bad;
}

TEST_F(Bookmarks, SlotsFillLowestFirstAndAFreedSlotIsReused)
{
    for (const char* name : {"one", "two", "three", "four"}) ASSERT_NE("", Manager().ProcessAddBookmark(name, ""));
    EXPECT_EQ(4, Manager().CountBookmarks());
    // Leaves a gap between slots 2 and 4, so the next bookmark must go to 3 and not to 5.
    EXPECT_TRUE(Manager().DeleteByIndex(3));
    Manager().ProcessAddBookmark("five", "");
    EXPECT_EQ("five", Read(3).name);
    // The slot is also written inside the record and has to agree with the key it is stored under.
    EXPECT_EQ(3, Read(3).slot);
}

TEST_F(Bookmarks, NamesAreMadeUniqueShortAndWithoutQuotes)
{
    // The double space is reduced to one before names are compared, so this and the next two
    // collide and get the suffixes 2 and 3.
    Manager().ProcessAddBookmark("my  page", "");
    Manager().ProcessAddBookmark("my page", "");
    Manager().ProcessAddBookmark("my page", "");
    EXPECT_EQ("my page", Read(1).name);
    EXPECT_EQ("my page 2", Read(2).name);
    EXPECT_EQ("my page 3", Read(3).name);
    Manager().ProcessAddBookmark(std::string(70, 'a'), "");
    // 57 letters and three dots make 60, the longest text the name field holds.
    EXPECT_EQ(std::string(57, 'a') + "...", Read(4).name);
    Manager().ProcessAddBookmark("say \"hi\" it's", "");
    EXPECT_EQ("say hi its", Read(5).name);
}

TEST_F(Bookmarks, TheTwentyFirstIsRefusedWithItsMessage)
{
    for (int i = 1; i <= 20; ++i) Manager().ProcessAddBookmark("b" + std::to_string(i), "");
    EXPECT_EQ(20, Manager().CountBookmarks());
    // In place before the refused call, so that the message is answered by the script.
    TestSupport::PromptScript prompts;
    prompts.Expect("Maximum number of bookmarks hit", platform::IDOK);
    const std::string list = Manager().ProcessAddBookmark("b21", "");
    // A refusal still returns the current list, so the page keeps showing the twenty.
    EXPECT_NE(std::string::npos, list.find("b20"));
    EXPECT_EQ(20, Manager().CountBookmarks());
}

TEST_F(Bookmarks, ADamagedRecordIsDroppedWithALogLine)
{
    TestSupport::LogCapture log;
    // 100 bytes in place of 296, written past the manager, which would save only whole records.
    real.store.SetData(BookmarkKey(2), std::vector<unsigned char>(100, 'x'));
    // A record that cannot be decoded does not count as a bookmark, although its key is in the
    // store.
    EXPECT_EQ(0, Manager().CountBookmarks());
    BookmarkRecord record;
    EXPECT_FALSE(Manager().ReadBookmark(2, record));
    // The bad record is removed and not merely skipped, which frees the slot.
    EXPECT_FALSE(real.store.KeyExists(BookmarkKey(2)));
    EXPECT_TRUE(log.Contains("dropped the damaged record BM_2")) << log.Dump();
}

TEST_F(Bookmarks, TheListIsHelpWhenEmptyAndEscapesNamesAndNotes)
{
    // A position of 0 means the text starts with this, so nothing may stand before it.
    EXPECT_EQ(0u, Manager().BuildBookmarkList().find("<p class=\"lead\">We couldn't find any bookmarks for you.</p>\n"));
    // The apostrophe is removed when the name is saved, while the angle brackets and ampersand are
    // kept and escaped only in the list.
    Manager().ProcessAddBookmark("Tom's <b>&", "");
    const std::string list = Manager().BuildBookmarkList();
    EXPECT_EQ(0u, list.find("<ul id=\"bookmarks\" class=\"bookmarks\">\n  <li><a href=\"#\" onclick=\"onBookmark('"));
    EXPECT_EQ(std::string::npos, list.find("<b>"));
    EXPECT_NE(std::string::npos, list.find(">Toms &lt;b&gt;&amp;</a>")) << list;
    // The delete link passes the slot number, not the name.
    EXPECT_NE(std::string::npos, list.find("deleteBookmark(this, '1');return false; \">Delete</a></li>\r\n</ul>\n"));
}

TEST_F(Bookmarks, ABookmarkIsFollowedToItsQuestionAndCopy)
{
    Manager().ProcessAddBookmark("start", "note");
    page.opened.clear();
    // Action 3 follows a bookmark by its name; action 2, used further down, deletes it.
    EXPECT_EQ("", model.OnProcessBookmark("start", "", "3"));
    ASSERT_EQ(1u, page.opened.size());
    EXPECT_EQ("IV_USInterview", page.opened[0].script);
    EXPECT_EQ("Step1", page.opened[0].question);
    EXPECT_EQ(model.CurrentFormRec().copyNumber, page.opened[0].formRec.copyNumber);
    EXPECT_EQ(0x11, page.opened[0].flags);
    // Following leaves the return unmodified; adding and removing mark it.
    const int modified = page.entry.modified;
    model.OnProcessBookmark("'start'", "", "3");
    EXPECT_EQ(modified, page.entry.modified);
    model.OnProcessBookmark("start", "", "2");
    EXPECT_EQ(modified + 1, page.entry.modified);
}

// A question without a form is bookmarked under its module with no copy,
// listed, known as bookmarked and followed back without a copy.
TEST_F(Bookmarks, AQuestionWithoutAFormIsBookmarkedAndFollowedWithoutACopy)
{
    Show("Q1", "IV_USStep1");
    // Makes sure the question really has no form; otherwise the rest would test the ordinary case.
    ASSERT_EQ("", manager.GetCurrentQuestion()->m_strForm);
    ASSERT_NE("", Manager().ProcessAddBookmark("Personal information", ""));
    const BookmarkRecord record = Read(1);
    EXPECT_EQ("IV_USStep1_Q1", record.location);
    // With no form to take it from, the module recorded is the federal one.
    EXPECT_EQ(real.host.GetFederalModule()->GetName(), record.module);
    EXPECT_EQ("", record.form);
    EXPECT_EQ(0, record.copyNumber);
    EXPECT_NE(std::string::npos, Manager().BuildBookmarkList().find(">Personal information</a>"));
    BookmarkRecord found;
    // Finds the bookmark from the question alone, with neither form nor copy to compare.
    EXPECT_TRUE(Manager().FindForQuestion(*manager.GetCurrentQuestion(), found));
    EXPECT_EQ(1, found.slot);

    page.opened.clear();
    model.OnProcessBookmark("Personal information", "", "3");
    ASSERT_EQ(1u, page.opened.size());
    EXPECT_EQ("IV_USStep1", page.opened[0].script);
    EXPECT_EQ("Q1", page.opened[0].question);
    // Form id 0 tells the page to open the question without a form.
    EXPECT_EQ(0, page.opened[0].formRec.formId);
}

TEST_F(Bookmarks, ALocationThatIsNoScriptNameIsNeitherListedNorFollowed)
{
    BookmarkRecord record;
    record.name = "evil";
    // Has underscores to split at, so only the check of its characters can turn it down.
    record.location = "../../x_y_z";
    record.module = "FEDERAL";
    record.form = "USWTPINFO";
    record.copyNumber = 1;
    record.slot = 1;
    const auto bytes = record.Encode();
    // Written directly, since adding through the manager would take the location from the question
    // shown.
    real.store.SetData(BookmarkKey(1), bytes.data(), bytes.size());
    TestSupport::LogCapture log;
    EXPECT_FALSE(Manager().GoToBookmark("evil").has_value());
    EXPECT_TRUE(log.Contains("CBookmarkMgr::GoToBookmark refused")) << log.Dump();
    EXPECT_EQ(std::string::npos, Manager().BuildBookmarkList().find("evil"));
    // By now the record is gone from the store, so it cannot come up again in a later list.
    EXPECT_FALSE(real.store.KeyExists(BookmarkKey(1)));
}

TEST(BookmarkRules, QuestionsOfTheFilingAndSummaryStepsCannotBeBookmarked)
{
    // The third argument holds the question's buttons; an ordinary Continue does not stand in the
    // way.
    EXPECT_TRUE(CBookmarkMgr::CanBookmark("IV_USW2", "Q1", "+ID_CONTINUE"));
    EXPECT_FALSE(CBookmarkMgr::CanBookmark("IV_USW2", "Q1", "idb_filing_s"));
    // Lower case on purpose: the script is matched without regard to case.
    EXPECT_FALSE(CBookmarkMgr::CanBookmark("iv_usinterview", "Q1", ""));
    EXPECT_FALSE(CBookmarkMgr::CanBookmark("AD_USReview", "Q1", ""));
    EXPECT_FALSE(CBookmarkMgr::CanBookmark("IV_USW2", "consentusefull", ""));
    EXPECT_FALSE(CBookmarkMgr::CanBookmark("IV_USStep3_x", "SUMMARYA", ""));
    // The same script as the line before, so there it was the question's name that decided.
    EXPECT_TRUE(CBookmarkMgr::CanBookmark("IV_USStep3_x", "Other", ""));
}

}  // namespace
}  // namespace PagesTest
