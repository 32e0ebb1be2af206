// The one table of layout record formats: members inside their records and
// apart, every member through a write and a read, and the stored code page.

#include "modules/formats/LayoutFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using LayoutFormat::Record;
using LayoutFormat::RecordFormat;
using LayoutFormat::RecordType;

// Each member of the table: its stored width and how a record compares on it.
struct Member {
    const char* name;
    std::size_t RecordFormat::*offset;
    std::size_t width;
    std::function<bool(const Record&, const Record&)> same;
};

template <typename T>
std::function<bool(const Record&, const Record&)> Same(T Record::*member)
{
    return [member](const Record& a, const Record& b) { return a.*member == b.*member; };
}

std::vector<Member> Members()
{
    using F = RecordFormat;
    const auto box = [](const Record& a, const Record& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    };
    const auto page = [](const Record& a, const Record& b) {
        return a.pageHeight == b.pageHeight && a.pageWidth == b.pageWidth;
    };
    const auto ends = [](const Record& a, const Record& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    return {
        {"frame", &F::frame, 1, Same(&Record::frame)},
        {"font", &F::font, 4, Same(&Record::font)},
        {"formatFlags", &F::formatFlags, 1, Same(&Record::formatFlags)},
        {"box", &F::box, 16, box},
        {"visible", &F::visible, 1, Same(&Record::visible)},
        {"boxed", &F::boxed, 1, Same(&Record::boxed)},
        {"row", &F::row, 2, Same(&Record::row)},
        {"item", &F::item, 2, Same(&Record::item)},
        {"alignment", &F::alignment, 1, Same(&Record::alignment)},
        {"fieldName", &F::fieldName, LayoutFormat::kFieldNameBytes, Same(&Record::fieldName)},
        {"label", &F::label, LayoutFormat::kLabelBytes, Same(&Record::text)},
        {"groupLink", &F::groupLink, LayoutFormat::kLabelBytes, Same(&Record::groupLink)},
        {"background", &F::background, 4, Same(&Record::background)},
        {"textColor", &F::textColor, 4, Same(&Record::textColor)},
        {"leaderEnd", &F::leaderEnd, 4, Same(&Record::leaderEnd)},
        {"textLength", &F::textLength, 2, Same(&Record::text)},
        {"pageSize", &F::pageSize, 8, page},
        {"secondColor", &F::secondColor, 4, Same(&Record::secondColor)},
        {"ends", &F::ends, 16, ends},
        {"lineColor", &F::lineColor, 4, Same(&Record::lineColor)},
        {"shapeKind", &F::shapeKind, 1, Same(&Record::shapeKind)},
        {"penStyle", &F::penStyle, 1, Same(&Record::penStyle)},
        {"penWidth", &F::penWidth, 1, Same(&Record::penWidth)},
        {"penColor", &F::penColor, 4, Same(&Record::penColor)},
        {"fillColor", &F::fillColor, 4, Same(&Record::fillColor)},
    };
}

TEST(LayoutFormatTable, MembersLieInsideTheirRecordAndApart)
{
    std::set<int> types;
    for (const RecordFormat& format : LayoutFormat::AllFormats()) {
        SCOPED_TRACE(static_cast<int>(format.type));
        EXPECT_TRUE(types.insert(static_cast<int>(format.type)).second);
        EXPECT_EQ(LayoutFormat::FormatOf(static_cast<std::uint8_t>(format.type)), &format);
        std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, 1}};  // the type byte
        for (const Member& member : Members())
            if (format.*member.offset != 0)
                spans.emplace_back(format.*member.offset, format.*member.offset + member.width);
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first) << "a member overlaps the one at " << spans[i].first;
        EXPECT_LE(spans.back().second, format.size);
    }
    EXPECT_EQ(types.size(), 9u);
    for (int type : {3, 5, 255})
        EXPECT_EQ(LayoutFormat::FormatOf(static_cast<std::uint8_t>(type)), nullptr);
}

// Every member set to a value of its own, of every type: what the table says
// a type stores comes back, and writing what was read gives the same bytes.
TEST(LayoutFormatTable, EveryStoredMemberSurvivesAWriteAndARead)
{
    for (const RecordFormat& format : LayoutFormat::AllFormats()) {
        SCOPED_TRACE(static_cast<int>(format.type));
        Record written;
        written.type = format.type;
        written.left = -5;
        written.top = 70000;
        written.width = 123;
        written.height = 45;
        written.frame = true;
        written.visible = false;
        written.boxed = true;
        written.font = LayoutFormat::FontSpec::FromValue(0x07020A01);
        written.formatFlags = 0x24;
        written.alignment = 3;
        written.background = 0x0A0B0C;
        written.textColor = 0x010203;
        written.text = "Caf\u00E9 \u2014 label";
        written.leaderEnd = 560;
        written.fieldName = "Wages";
        written.row = -2;
        written.item = 300;
        written.groupLink = "group";
        written.pageHeight = 1056;
        written.pageWidth = 816;
        written.secondColor = 0xC0C0C0;
        written.x1 = 1;
        written.y1 = 2;
        written.x2 = 3;
        written.y2 = 4;
        written.lineColor = 0x123456;
        written.shapeKind = 4;
        written.penStyle = 1;
        written.penWidth = 2;
        written.penColor = 0xFF;
        written.fillColor = 0xF2F2F2;

        std::vector<unsigned char> bytes;
        ASSERT_TRUE(LayoutFormat::Encode(written, bytes));
        ASSERT_EQ(LayoutFormat::RecordLength(bytes.data(), bytes.size()), bytes.size());
        const Record read = LayoutFormat::Decode(bytes.data(), bytes.size(), 0);
        EXPECT_EQ(read.type, format.type);
        for (const Member& member : Members()) {
            if (format.*member.offset != 0) {
                EXPECT_TRUE(member.same(written, read)) << member.name;
            }
        }
        std::vector<unsigned char> again;
        ASSERT_TRUE(LayoutFormat::Encode(read, again));
        EXPECT_EQ(again, bytes);
    }
}

TEST(LayoutFormatText, CaptionLengthIsBoundedAndNamesAreCutToTheirArrays)
{
    Record caption;
    caption.type = RecordType::TextBlock;
    caption.text = std::string(LayoutFormat::kMaxCaptionBytes, 'x');
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(LayoutFormat::Encode(caption, bytes));
    caption.text += "\u00E9";  // one more stored byte
    EXPECT_FALSE(LayoutFormat::Encode(caption, bytes));
    EXPECT_EQ(bytes.size(), LayoutFormat::kTextBlockFixedSize + LayoutFormat::kMaxCaptionBytes);

    Record field;
    field.type = RecordType::DataField;
    field.fieldName = std::string(100, 'N');
    bytes.clear();
    ASSERT_TRUE(LayoutFormat::Encode(field, bytes));
    EXPECT_EQ(LayoutFormat::Decode(bytes.data(), bytes.size(), 0).fieldName,
              std::string(LayoutFormat::kFieldNameBytes - 1, 'N'));
}

// Every stored byte reads as one character and writes back as itself; the
// code page's five holes read as U+FFFD, which it cannot store.
TEST(LayoutFormatText, CodePageRoundTrip)
{
    const std::set<int> holes = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int c = 1; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const std::string utf8 = LayoutFormat::Cp1252ToUtf8(&byte, 1);
        if (holes.count(c)) {
            EXPECT_EQ(utf8, "\uFFFD") << c;
            EXPECT_EQ(LayoutFormat::Utf8ToCp1252(utf8), "?") << c;
        } else {
            EXPECT_EQ(LayoutFormat::Utf8ToCp1252(utf8), std::string(1, static_cast<char>(byte))) << c;
        }
    }
    EXPECT_EQ(LayoutFormat::Utf8ToCp1252("\u20AC \u4E2D \U0001F600"), "\x80 ? ?");
}

}  // namespace
