// The layout records as the window reads them: each record type written by
// the generator's writer and read back, and the damaged blobs a module data
// file may carry.

#include "forms/window/FormLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "taxmodules/gen/LayoutWriter.h"

namespace {

using FormLayout::Record;
using FormLayout::RecordType;
using FormLayout::WalkEnd;
using TaxModulesGen::LayoutBlob;

// One row of the record test. `write` appends a single record to a blob and `check` looks at the
// fields read back from it; the test itself compares `type` and `length` for every row.
struct RecordCase {
    std::string name;
    std::function<void(LayoutBlob&)> write;
    RecordType type;
    // Full size of the record in bytes, the fixed part plus any stored text, which is how far the
    // walk has to step.
    std::size_t length;
    std::function<void(const Record&)> check;
};

// GoogleTest finds this through argument-dependent lookup and prints the case's name for a failing
// test, where it would otherwise dump the bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

// At namespace scope, so the lambdas below can use it without a capture. The PageHeader case
// checks that it unpacks to ten points, bold and italic.
const std::uint32_t kBold10 = LayoutBlob::Font(0, 10, 2, 7);

// The expected lengths are written out here and not asked of the writer, so a record size that
// changed in writer and reader alike still fails.
std::vector<RecordCase> RecordCases()
{
    return {
        {"PageHeader", [](LayoutBlob& b) { b.PageHeader(kBold10, 1056, 816, 0xF0F0F0, 0x112233, 0xC0C0C0); },
         RecordType::PageHeader, 26,
         [](const Record& r) {
             // The writer takes the page height before the width, unlike the rectangles of the
             // other records, which end in width, height. Two different values make a swap show.
             EXPECT_EQ(r.pageHeight, 1056);
             EXPECT_EQ(r.pageWidth, 816);
             EXPECT_EQ(r.background, 0xF0F0F0u);
             EXPECT_EQ(r.textColor, 0x112233u);
             EXPECT_EQ(r.secondColor, 0xC0C0C0u);
             EXPECT_EQ(r.font.points, 10);
             EXPECT_TRUE(r.font.IsBold());
             EXPECT_EQ(r.font.style, FormLayout::FontSpec::Italic);
         }},
        {"TextBlock",
         [](LayoutBlob& b) {
             b.TextBlock({40, 100, 300, 20}, "<b>7</b> Wages \\\"and\\\" tips", kBold10, 4 | 32, true, 560, 0xEEEEEE,
                         0x0000FF);
         },
         RecordType::TextBlock, 39 + 27,
         [](const Record& r) {
             EXPECT_EQ(r.left, 40);
             EXPECT_EQ(r.top, 100);
             EXPECT_EQ(r.width, 300);
             EXPECT_EQ(r.height, 20);
             EXPECT_TRUE(r.frame);
             EXPECT_TRUE(r.visible);
             // 4 | 32 is 36: the format bits come back as one number.
             EXPECT_EQ(r.formatFlags, 36u);
             EXPECT_EQ(r.leaderEnd, 560);
             EXPECT_EQ(r.background, 0xEEEEEEu);
             EXPECT_EQ(r.textColor, 0x0000FFu);
             // The text is 8 + 1 + 5 + 1 + 7 + 1 + 4 = 27 bytes, the 7 being the word "and" with a
             // backslash and a quote on either side. Tags and backslashes must come back as
             // stored, since the reader does not interpret them.
             EXPECT_EQ(r.text, "<b>7</b> Wages \\\"and\\\" tips");
         }},
        {"EmptyTextBlock", [](LayoutBlob& b) { b.TextBlock({1, 2, 3, 4}, "", kBold10, 0, true); },
         RecordType::TextBlock, 39, [](const Record& r) { EXPECT_TRUE(r.text.empty()); }},
        {"AnsiTextBlock", [](LayoutBlob& b) { b.TextBlock({1, 2, 3, 4}, "Taxes \u2014 \u00A9 \u2022", kBold10, 0, false); },
         RecordType::TextBlock, 39 + 11, [](const Record& r) { EXPECT_EQ(r.text, "Taxes \u2014 \u00A9 \u2022"); }},
        {"DataField", [](LayoutBlob& b) { b.DataField({620, 300, 150, 20}, "Wages", 3, 7, 2 | 4, true, 0xFFFFFF, 0x10); },
         RecordType::DataField, 101,
         [](const Record& r) {
             EXPECT_EQ(r.fieldName, "Wages");
             EXPECT_EQ(r.row, 3);
             EXPECT_EQ(r.item, 7);
             EXPECT_EQ(r.formatFlags, 6u);
             EXPECT_EQ(r.left, 620);
             EXPECT_EQ(r.top, 300);
             EXPECT_EQ(r.width, 150);
             EXPECT_EQ(r.height, 20);
             EXPECT_TRUE(r.HasField());
             EXPECT_FALSE(r.IsExit());
         }},
        {"ExitField", [](LayoutBlob& b) { b.DataField({0, 0, 80, 24}, "eXiT", 0, 9, 0, false); },
         RecordType::DataField, 101,
         [](const Record& r) {
             // The name is matched without regard to case. Such a record is still an item, but
             // HasField must be false for it, or the exit name would be taken for a field of the
             // form. The record is 101 bytes long here as it is for the longer name Wages, because
             // the name sits in a fixed array.
             EXPECT_TRUE(r.IsExit());
             EXPECT_TRUE(r.IsItem());
             EXPECT_FALSE(r.HasField());
         }},
        {"Line", [](LayoutBlob& b) { b.Line(40, 110, 776, 110, 0x123456); }, RecordType::Line, 22,
         [](const Record& r) {
             EXPECT_EQ(r.x1, 40);
             EXPECT_EQ(r.y1, 110);
             EXPECT_EQ(r.x2, 776);
             EXPECT_EQ(r.y2, 110);
             EXPECT_EQ(r.height, 0);
             EXPECT_EQ(r.lineColor, 0x123456u);
         }},
        {"OptionField",
         [](LayoutBlob& b) { b.OptionField({200, 90, 400, 18}, "Status2", 0, 4, "<b>2</b> Joint", kBold10, "grp", 1, 2); },
         RecordType::OptionField, 611,
         [](const Record& r) {
             EXPECT_EQ(r.fieldName, "Status2");
             EXPECT_EQ(r.item, 4);
             EXPECT_EQ(r.text, "<b>2</b> Joint");
             EXPECT_EQ(r.groupLink, "grp");
             // The writer's last two arguments, 1 and 2, come back as background and text colour;
             // they differ so that an exchange of the two shows.
             EXPECT_EQ(r.background, 1u);
             EXPECT_EQ(r.textColor, 2u);
             EXPECT_EQ(r.left, 200);
             EXPECT_EQ(r.height, 18);
         }},
        {"CheckBoxField",
         [](LayoutBlob& b) { b.CheckBoxField({50, 60, 160, 18}, "Spouse", 0, 5, "Spouse's W-2", kBold10, true, "", 3); },
         RecordType::CheckBoxField, 608,
         [](const Record& r) {
             EXPECT_EQ(r.fieldName, "Spouse");
             EXPECT_EQ(r.item, 5);
             EXPECT_TRUE(r.boxed);
             EXPECT_EQ(r.text, "Spouse's W-2");
             EXPECT_EQ(r.textColor, 3u);
             EXPECT_EQ(r.top, 60);
             EXPECT_EQ(r.width, 160);
         }},
        {"ComboField", [](LayoutBlob& b) { b.ComboField({10, 20, 44, 20}, "Code1", 2, 6, 0xABCDEF, false); },
         RecordType::ComboField, 350,
         [](const Record& r) {
             EXPECT_EQ(r.fieldName, "Code1");
             EXPECT_EQ(r.row, 2);
             EXPECT_EQ(r.item, 6);
             EXPECT_FALSE(r.visible);
             EXPECT_EQ(r.background, 0xABCDEFu);
         }},
        {"Shape", [](LayoutBlob& b) { b.Shape({40, 24, 736, 64}, 4, 1, 2, 0x0000FF, 0xF2F2F2); }, RecordType::Shape, 31,
         [](const Record& r) {
             EXPECT_EQ(r.shapeKind, 4);
             EXPECT_EQ(r.penStyle, 1);
             EXPECT_EQ(r.penWidth, 2);
             EXPECT_EQ(r.penColor, 0x0000FFu);
             EXPECT_EQ(r.fillColor, 0xF2F2F2u);
             EXPECT_EQ(r.left, 40);
             EXPECT_EQ(r.height, 64);
         }},
        {"HotSpot", [](LayoutBlob& b) { b.HotSpot({136, 350, 200, 20}, "OtherInc", 0, 11); }, RecordType::HotSpot, 354,
         [](const Record& r) {
             EXPECT_EQ(r.fieldName, "OtherInc");
             EXPECT_EQ(r.item, 11);
             // A hot spot names a field just as a data field does, so HasField holds for it too.
             EXPECT_TRUE(r.HasField());
         }},
    };
}

class LayoutRecordTest : public testing::TestWithParam<RecordCase> {};

// Places the record under test between a page header and a line, so that both its start and its
// end are checked.
TEST_P(LayoutRecordTest, ReadsBackWhatTheWriterStored)
{
    const RecordCase& c = GetParam();
    LayoutBlob blob;
    // This header fills bytes 0 to 25, so the tested record is expected at index 1 and offset 26.
    // In the PageHeader case the blob simply holds two headers in a row.
    blob.PageHeader(0, 100, 100, 0xFFFFFF, 0);
    c.write(blob);
    // A line after the record shows the walk stepped exactly over it.
    blob.Line(1, 2, 3, 4);
    const FormLayout::Layout layout = FormLayout::Read(blob.Bytes());
    ASSERT_EQ(layout.end, WalkEnd::Complete);
    // An ASSERT, because the lines below index the records up to 2 and a shorter walk would send
    // them out of bounds.
    ASSERT_EQ(layout.records.size(), 3u);
    const Record& r = layout.records[1];
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.offset, 26u);
    EXPECT_EQ(r.length, c.length);
    c.check(r);
    EXPECT_EQ(layout.records[2].type, RecordType::Line);
    EXPECT_EQ(layout.records[2].x2, 3);
    EXPECT_EQ(layout.records[2].y2, 4);
    EXPECT_EQ(layout.endOffset, blob.Bytes().size());
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachType, LayoutRecordTest, testing::ValuesIn(RecordCases()),
                         [](const testing::TestParamInfo<RecordCase>& param) { return param.param.name; });

// --- damaged blobs ---

std::vector<unsigned char> GoodBlob()
{
    // The header takes 26 bytes from 0, the caption 39 + 7 = 46 bytes from 26 and the data field
    // 101 bytes from 72, 173 in all. The damage cases count on these positions, so a different
    // record or caption text here means new numbers there.
    LayoutBlob blob;
    blob.PageHeader(0, 500, 816, 0xFFFFFF, 0);
    blob.TextBlock({40, 40, 300, 20}, "Caption", 0, 0, false);
    blob.DataField({400, 40, 150, 20}, "Wages", 0, 1, 0, true);
    return blob.Bytes();
}

struct DamageCase {
    std::string name;
    std::function<std::vector<unsigned char>()> blob;
    WalkEnd end;
    std::size_t records;
    // Where the walk stopped: the start of the record it could not read, or the size of the blob
    // when it read everything.
    std::size_t endOffset;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<DamageCase> DamageCases()
{
    const std::size_t good = GoodBlob().size();
    return {
        {"EmptyBlob", [] { return std::vector<unsigned char>(); }, WalkEnd::Complete, 0, 0},
        {"UnknownType",
         [] {
             // The four bytes go in at 72, between caption and data field. The data field behind
             // them is intact but is not reached: the length of a record depends on its type, so
             // an unknown type leaves no way to find the next one.
             auto b = GoodBlob();
             b.insert(b.begin() + 26 + 39 + 7, {3, 0, 0, 0});  // type 3 after the caption
             return b;
         },
         WalkEnd::UnknownType, 2, 26 + 39 + 7},
        {"UnknownTypeFirst", [] { return std::vector<unsigned char>{0x55, 1, 2, 3}; }, WalkEnd::UnknownType, 0, 0},
        {"TruncatedRecord",
         [] {
             // The data field now has 100 of its 101 bytes. It is dropped whole, and the walk ends
             // at its start, 72, with two records kept.
             auto b = GoodBlob();
             b.resize(b.size() - 1);  // the data field loses its last byte
             return b;
         },
         WalkEnd::Truncated, 2, 26 + 39 + 7},
        {"TruncatedHeader", [] { return std::vector<unsigned char>{0, 0, 0}; }, WalkEnd::Truncated, 0, 0},
        {"TextLengthPastTheEnd",
         [] {
             auto b = GoodBlob();
             b[26 + 37] = 0xFF;  // the caption claims 0xFF07 bytes
             // With both length bytes at 0xFF the text claims 65535 bytes, while only 173 - 65 =
             // 108 follow the fixed part.
             b[26 + 38] = 0xFF;
             return b;
         },
         WalkEnd::Truncated, 1, 26},
        {"TextBlockCutInItsFixedPart",
         [] {
             // Leaves 20 of the caption's 39 fixed bytes. The length bytes at 37 and 38 are gone,
             // so the reader has to check the fixed part before it looks at the text length.
             auto b = GoodBlob();
             b.resize(26 + 20);
             return b;
         },
         WalkEnd::Truncated, 1, 26},
        {"Complete", [] { return GoodBlob(); }, WalkEnd::Complete, 3, good},
    };
}

class LayoutDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(LayoutDamageTest, KeepsWhatCameBeforeAndStops)
{
    const DamageCase& c = GetParam();
    const std::vector<unsigned char> bytes = c.blob();
    // Read from an exactly sized heap copy, so that a read past the end is
    // caught by the sanitizers of the fuzz build as well.
    const std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    const FormLayout::Layout layout = FormLayout::Read(exact.get(), bytes.size());
    EXPECT_EQ(layout.end, c.end) << FormLayout::WalkEndName(layout.end);
    EXPECT_EQ(layout.records.size(), c.records);
    EXPECT_EQ(layout.endOffset, c.endOffset);
    // Every end other than Complete counts as damage, even when some records were kept.
    EXPECT_EQ(layout.Damaged(), c.end != WalkEnd::Complete);
}

INSTANTIATE_TEST_SUITE_P(Blobs, LayoutDamageTest, testing::ValuesIn(DamageCases()),
                         [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

// The caption array is bounded by the bytes present: a stored text longer
// than the longest caption is cut there, and the walk still steps over all
// of it.
TEST(LayoutText, LongCaptionIsCutButSteppedOverWhole)
{
    // Laid out by hand: the whole record is filled with the letter x, then the type and the text
    // length are set over it.
    std::vector<unsigned char> record(39 + 3000, 'x');
    record[0] = 1;
    record[28] = 1;
    // The length is stored low byte first: 3000 is 0x0BB8, so 0xB8 goes to byte 37 and 0x0B to
    // byte 38.
    record[37] = static_cast<unsigned char>(3000 & 0xFF);
    record[38] = static_cast<unsigned char>(3000 >> 8);
    LayoutBlob tail;
    tail.Line(0, 0, 5, 5);
    record.insert(record.end(), tail.Bytes().begin(), tail.Bytes().end());
    const FormLayout::Layout layout = FormLayout::Read(record);
    ASSERT_EQ(layout.records.size(), 2u);
    EXPECT_EQ(layout.records[0].text.size(), FormLayout::kMaxCaptionBytes);
    // The length counts the stored 39 + 3000 bytes, not the shortened text; otherwise the walk
    // would land among the leftover letters and miss the line.
    EXPECT_EQ(layout.records[0].length, 3039u);
    EXPECT_EQ(layout.records[1].type, RecordType::Line);
}

TEST(LayoutText, CaptionEndsAtItsNulAndNamesAtTheirArrays)
{
    LayoutBlob blob;
    // The explicit count of 12 keeps the NUL and the six letters after it in the string; built
    // from the bare literal it would end after Wages.
    blob.TextBlock({0, 0, 10, 10}, std::string("Wages\0hidden", 12), 0, 0, false);
    std::vector<unsigned char> bytes = blob.Bytes();
    // A field name filling its whole array, without a NUL.
    LayoutBlob field;
    field.DataField({0, 0, 1, 1}, "", 0, 1, 0, false);
    std::vector<unsigned char> data = field.Bytes();
    // The name array starts at byte 29 of a data field and is 64 bytes long. Filling it leaves no
    // terminator, so the reader must stop at the array's end, byte 93, and not run into the fields
    // behind it.
    std::fill(data.begin() + 29, data.begin() + 29 + 64, 'N');
    bytes.insert(bytes.end(), data.begin(), data.end());
    const FormLayout::Layout layout = FormLayout::Read(bytes);
    ASSERT_EQ(layout.records.size(), 2u);
    EXPECT_EQ(layout.records[0].text, "Wages");
    // All 12 text bytes count towards the length although only 5 are shown.
    EXPECT_EQ(layout.records[0].length, 39u + 12u);
    EXPECT_EQ(layout.records[1].fieldName, std::string(64, 'N'));
}

// The item numbers run against the order of the records, 2 before 1, so a lookup by position would
// fail. The page header and the text block carry no item number and must not answer to 0.
TEST(LayoutItems, FindsItemsByNumberOnlyAmongReachableRecords)
{
    LayoutBlob blob;
    blob.PageHeader(0, 10, 10, 0, 0);
    blob.TextBlock({0, 0, 1, 1}, "x", 0, 0, false);
    blob.DataField({0, 0, 1, 1}, "A", 0, 2, 0, false);
    blob.HotSpot({0, 0, 1, 1}, "B", 0, 1);
    const FormLayout::Layout layout = FormLayout::Read(blob.Bytes());
    ASSERT_NE(layout.FindItem(1), nullptr);
    EXPECT_EQ(layout.FindItem(1)->fieldName, "B");
    EXPECT_EQ(layout.FindItem(2)->fieldName, "A");
    EXPECT_EQ(layout.FindItem(0), nullptr);
    EXPECT_EQ(layout.FindItem(3), nullptr);
}

}  // namespace
