#include "taxmodules/gen/LayoutWriter.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <strings.h>

#include "foundation/strings/StrHelpers.h"
#include "modules/formats/LayoutFormat.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/gen/OutputFile.h"

namespace TaxModulesGen {

namespace {

using namespace CalcModule;
using LayoutFormat::FontSpec;
using LayoutFormat::Record;
using LayoutFormat::RecordType;
namespace TextFlag = LayoutFormat::TextFlag;

// A record of the type with its box; the other members keep their defaults.
Record Boxed(RecordType type, const LayoutBlob::Box& box)
{
    Record r;
    r.type = type;
    r.left = box.left;
    r.top = box.top;
    r.width = box.width;
    r.height = box.height;
    return r;
}

// An item record: its box, field, row and item number.
Record Item(RecordType type, const LayoutBlob::Box& box, const std::string& field, std::int16_t row, std::int16_t item)
{
    Record r = Boxed(type, box);
    r.fieldName = field;
    r.row = row;
    r.item = item;
    return r;
}

}  // namespace

// --- records ---

std::uint32_t LayoutBlob::Font(std::uint8_t face, std::uint8_t points, std::uint8_t style, std::uint8_t weight)
{
    return FontSpec{face, points, style, weight}.Value();
}

void LayoutBlob::PageHeader(std::uint32_t font, std::int32_t height, std::int32_t width, std::uint32_t background,
                            std::uint32_t textColor, std::uint32_t secondColor)
{
    Record r;
    r.type = RecordType::PageHeader;
    r.font = FontSpec::FromValue(font);
    r.pageHeight = height;
    r.pageWidth = width;
    r.background = background;
    r.textColor = textColor;
    r.secondColor = secondColor;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::SetPageHeight(std::int32_t height)
{
    LayoutFormat::SetPageHeight(bytes_, height);
}

bool LayoutBlob::TextBlock(const Box& box, const std::string& text, std::uint32_t font, std::uint8_t flags, bool frame,
                           std::int32_t leaderEnd, std::uint32_t background, std::uint32_t textColor, bool visible)
{
    Record r = Boxed(RecordType::TextBlock, box);
    r.text = text;
    r.font = FontSpec::FromValue(font);
    r.formatFlags = flags;
    r.frame = frame;
    r.leaderEnd = leaderEnd;
    r.background = background;
    r.textColor = textColor;
    r.visible = visible;
    return LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::DataField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                           std::uint8_t flags, bool frame, std::uint32_t background, std::uint32_t textColor)
{
    Record r = Item(RecordType::DataField, box, field, row, item);
    r.formatFlags = flags;
    r.frame = frame;
    r.background = background;
    r.textColor = textColor;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t color)
{
    Record r;
    r.type = RecordType::Line;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.lineColor = color;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::OptionField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                             const std::string& label, std::uint32_t font, const std::string& groupLink,
                             std::uint32_t background, std::uint32_t textColor, bool visible)
{
    Record r = Item(RecordType::OptionField, box, field, row, item);
    r.text = label;
    r.font = FontSpec::FromValue(font);
    r.groupLink = groupLink;
    r.background = background;
    r.textColor = textColor;
    r.visible = visible;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::CheckBoxField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                               const std::string& label, std::uint32_t font, bool boxed, const std::string& groupLink,
                               std::uint32_t textColor, bool visible)
{
    Record r = Item(RecordType::CheckBoxField, box, field, row, item);
    r.text = label;
    r.font = FontSpec::FromValue(font);
    r.boxed = boxed;
    r.groupLink = groupLink;
    r.textColor = textColor;
    r.visible = visible;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::ComboField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                            std::uint32_t background, bool visible)
{
    Record r = Item(RecordType::ComboField, box, field, row, item);
    r.background = background;
    r.visible = visible;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::Shape(const Box& box, std::uint8_t kind, std::uint8_t penStyle, std::uint8_t penWidth,
                       std::uint32_t penColor, std::uint32_t fillColor)
{
    Record r = Boxed(RecordType::Shape, box);
    r.shapeKind = kind;
    r.penStyle = penStyle;
    r.penWidth = penWidth;
    r.penColor = penColor;
    r.fillColor = fillColor;
    LayoutFormat::Encode(r, bytes_);
}

void LayoutBlob::HotSpot(const Box& box, const std::string& field, std::int16_t row, std::int16_t item)
{
    LayoutFormat::Encode(Item(RecordType::HotSpot, box, field, row, item), bytes_);
}

// --- texts ---

std::string LayoutWriter::Utf8ToAnsi(const std::string& text)
{
    return LayoutFormat::Utf8ToCp1252(text);
}

std::string LayoutWriter::EscapeCaption(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '<' || c == '\\')
            out += '\\';
        if (c == '&') {
            out += "&amp;";
            continue;
        }
        out += c;
    }
    return out;
}

// --- automatic layout ---

namespace {

constexpr std::int32_t kPageWidth = 816;
constexpr std::int32_t kMargin = 48;
constexpr std::int32_t kFieldLeft = 580;
constexpr std::int32_t kFieldWidth = 188;
constexpr std::int32_t kWideFieldLeft = 300;
constexpr std::int32_t kWideTextLength = 80;
constexpr std::int32_t kRowPitch = 24;
constexpr std::int32_t kFieldHeight = 18;
constexpr std::uint8_t kCaptionFlags = TextFlag::VCenter | TextFlag::SingleLine;
constexpr std::uint8_t kValueFlags = TextFlag::VCenter | TextFlag::SingleLine;
const std::uint32_t kNormalFont = LayoutBlob::Font(FontSpec::Arial, 8);

bool IsList(std::uint16_t kind)
{
    return kind == FieldKind::List || kind == FieldKind::TextList || kind == FieldKind::DynamicList;
}

// The caption of a field: its label, else its name.
std::string Caption(const Engine::CatalogField& field)
{
    return LayoutWriter::EscapeCaption(field.label.empty() ? field.name : field.label);
}

void PlaceField(LayoutBlob& blob, const Engine::CatalogField& field, std::int16_t row, const LayoutBlob::Box& box,
                std::int16_t& item)
{
    const std::uint32_t font = kNormalFont;
    if (field.kind == FieldKind::CheckBox) {
        blob.CheckBoxField({box.left, box.top, std::min(box.width, 20), box.height}, field.name, row, ++item, "",
                           font, true);
    } else if (field.kind == FieldKind::Option) {
        // The button sits left of the item; the item is the label area.
        blob.OptionField({box.left + box.height + 4, box.top, std::max(box.width - box.height - 4, 1), box.height},
                         field.name, row, ++item, "", font);
    } else if (IsList(field.kind) || field.name == "cmbPrepSign") {
        // The preparer who signs is a text the program chooses from the
        // practice's preparers.
        // A choice has no frame of its own: an empty framed block gives it one.
        blob.TextBlock(box, "", font, 0, true);
        blob.ComboField(box, field.name, row, ++item);
    } else {
        const bool numeric = field.kind == FieldKind::Amount || field.kind == FieldKind::Integer ||
                             field.kind == FieldKind::Decimal;
        blob.DataField(box, field.name, row, ++item, numeric ? (kValueFlags | TextFlag::Right) : kValueFlags, true);
    }
}

}  // namespace

std::vector<unsigned char> LayoutWriter::AutoLayout(const Engine::CatalogForm& form, const std::string& moduleTitle)
{
    LayoutBlob blob;
    const std::uint32_t normal = kNormalFont;
    const std::uint32_t bold = LayoutBlob::Font(FontSpec::Arial, 8, 0, FontSpec::kBold);
    blob.PageHeader(normal, 0, kPageWidth, 0xFFFFFF, 0);

    // Title band: a shaded box with the form's title, subtitle and year.
    std::int32_t y = kMargin;
    blob.Shape({kMargin, y, kPageWidth - 2 * kMargin, 56}, 0, 0, 1, 0, 0xF2F2F2);
    const std::string title = form.title.empty() ? form.name : form.title;
    blob.TextBlock({kMargin + 8, y + 4, 520, 26}, "<b>" + EscapeCaption(title) + "</b>", LayoutBlob::Font(FontSpec::Arial, 14),
                   kCaptionFlags, false, 0, 0xF2F2F2);
    std::string sub = form.subtitle.empty() ? moduleTitle : form.subtitle;
    blob.TextBlock({kMargin + 8, y + 30, 560, 20}, EscapeCaption(sub), LayoutBlob::Font(FontSpec::Arial, 9), kCaptionFlags, false, 0,
                   0xF2F2F2);
    blob.TextBlock({kPageWidth - kMargin - 120, y + 8, 112, 40}, "<b><!YEAR></b>", LayoutBlob::Font(FontSpec::Arial, 18),
                   TextFlag::Center | kCaptionFlags,
                   false, 0, 0xF2F2F2);
    y += 56;

    std::int16_t item = 0;
    const auto& fields = form.fields;
    const auto named = [&](const char* name) -> const Engine::CatalogField* {
        for (const Engine::CatalogField& f : fields)
            if (f.name == name)
                return &f;
        return nullptr;
    };
    // The return's name and number under the title, as a form's first line
    // carries them.
    if (form.printHeader) {
        const Engine::CatalogField* name = named("HeaderName");
        const Engine::CatalogField* number = named("HeaderNumber");
        blob.TextBlock({kMargin, y + 4, 400, 12}, Caption(*name), LayoutBlob::Font(FontSpec::Arial, 7), kCaptionFlags,
                       false);
        blob.TextBlock({kFieldLeft, y + 4, kFieldWidth, 12}, Caption(*number), LayoutBlob::Font(FontSpec::Arial, 7),
                       kCaptionFlags, false);
        PlaceField(blob, *name, 0, {kMargin, y + 16, kFieldLeft - kMargin - 12, kFieldHeight}, item);
        PlaceField(blob, *number, 0, {kFieldLeft, y + 16, kFieldWidth, kFieldHeight}, item);
        y += 16 + kFieldHeight + 4;
        blob.Line(kMargin, y, kPageWidth - kMargin, y);
    }
    y += 16;

    std::size_t i = 0;
    while (i < fields.size()) {
        const Engine::CatalogField& field = fields[i];
        if ((field.flags & FieldFlag::Hidden) || field.name == "HeaderName" || field.name == "HeaderNumber") {
            ++i;
            continue;
        }
        if (field.name == "PaidPrepName") {
            // The paid preparer's area under its heading, after the form's lines.
            y += 8;
            blob.Line(kMargin, y, kPageWidth - kMargin, y);
            blob.TextBlock({kMargin, y + 4, 400, kFieldHeight}, "<b>Paid Preparer Use Only</b>", bold, kCaptionFlags,
                       false);
            y += kRowPitch + 4;
        }
        if (field.rows <= 1) {
            // A long text the module writes (a name, an address) gets the
            // width of the line, so it prints whole.
            const bool wide = field.kind == FieldKind::Text && (field.flags & FieldFlag::Calculated) != 0 &&
                              field.length >= kWideTextLength;
            const std::int32_t left = wide ? kWideFieldLeft : kFieldLeft;
            blob.TextBlock({kMargin, y, left - kMargin - 12, kFieldHeight}, Caption(field), normal, kCaptionFlags,
                           false, left - 8);
            PlaceField(blob, field, 0, {left, y, kFieldLeft + kFieldWidth - left, kFieldHeight}, item);
            y += kRowPitch;
            ++i;
            continue;
        }
        // A table: the run of visible fields with the same number of rows.
        std::vector<const Engine::CatalogField*> columns;
        const std::uint16_t rows = field.rows;
        while (i < fields.size() && fields[i].rows == rows) {
            if (!(fields[i].flags & FieldFlag::Hidden))
                columns.push_back(&fields[i]);
            ++i;
        }
        y += 6;
        blob.Line(kMargin, y, kPageWidth - kMargin, y);
        y += 6;
        const std::int32_t tableWidth = kPageWidth - 2 * kMargin;
        const auto count = static_cast<std::int32_t>(columns.size());
        const std::int32_t columnWidth = tableWidth / std::max<std::int32_t>(count, 1);
        for (std::int32_t c = 0; c < count; ++c)
            blob.TextBlock({kMargin + c * columnWidth, y, columnWidth, 28}, Caption(*columns[static_cast<std::size_t>(c)]),
                           bold, TextFlag::Center | TextFlag::VCenter | TextFlag::WordBreak, true, 0, 0xF2F2F2);
        y += 28;
        for (std::uint16_t r = 0; r < rows; ++r) {
            for (std::int32_t c = 0; c < count; ++c)
                PlaceField(blob, *columns[static_cast<std::size_t>(c)], static_cast<std::int16_t>(r),
                           {kMargin + c * columnWidth + 2, y + 2, columnWidth - 4, kFieldHeight}, item);
            y += kFieldHeight + 4;
        }
        y += 6;
        blob.Line(kMargin, y, kPageWidth - kMargin, y);
        y += 12;
    }
    y += 8;
    blob.Line(kMargin, y, kPageWidth - kMargin, y);
    blob.SetPageHeight(y + kMargin);
    return blob.Bytes();
}

// --- readable layout descriptions ---

namespace {

// The words of a description and what they stand for in the records.
const std::pair<const char*, std::uint8_t> kFaceWords[] = {
    {"Arial", FontSpec::Arial}, {"Wingdings", FontSpec::Symbol}, {"Arrow", FontSpec::ArrowA},
    {"Default", FontSpec::Default}};
const std::pair<const char*, std::uint8_t> kStyleWords[] = {
    {"italic", FontSpec::Italic}, {"underline", FontSpec::Underline}, {"strikeout", FontSpec::StrikeOut}};
const std::pair<const char*, std::uint32_t> kAlignWords[] = {
    {"left", 0},
    {"top", 0},
    {"center", TextFlag::Center},
    {"right", TextFlag::Right},
    {"vcenter", TextFlag::VCenter},
    {"bottom", TextFlag::Bottom},
    {"wrap", TextFlag::WordBreak},
    {"single", TextFlag::SingleLine}};
const std::pair<const char*, std::uint8_t> kShapeKinds[] = {{"rect", 0}, {"ellipse", 2}, {"round", 4}};

template <typename Value, std::size_t N>
bool Lookup(const std::pair<const char*, Value> (&table)[N], const std::string& word, Value& value)
{
    for (const auto& [name, meaning] : table)
        if (word == name) {
            value = meaning;
            return true;
        }
    return false;
}

const std::set<std::string> kRecordMembers = {"type", "box", "text", "font", "frame", "align", "leader",
                                              "background", "color", "visible", "field", "row", "item",
                                              "label", "group", "boxed", "from", "to", "kind", "pen",
                                              "penWidth", "penStyle", "fill"};

// Reads one layout description into its blob; the first fault ends it with
// `error` naming the record.
struct DescriptionReader {
    const Engine::CatalogForm* form = nullptr;
    std::string error;
    LayoutBlob out;
    std::uint32_t pageFont = 0;
    std::uint32_t pageColor = 0;
    std::int16_t nextItem = 0;
    std::set<int> items;

    bool Fail(const std::string& where, const std::string& what)
    {
        error = where + ": " + what;
        return false;
    }

    bool Color(const Json::Value& v, std::uint32_t fallback, std::uint32_t& value, const std::string& where)
    {
        value = fallback;
        if (v.isNull())
            return true;
        const std::string hex = v.isString() ? v.asString() : std::string();
        if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return Fail(where, "a colour is six hex digits RRGGBB");
        const unsigned long rgb = std::stoul(hex, nullptr, 16);
        // Stored as a Windows colour value: red in the low byte.
        value = static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return true;
    }

    bool FontOf(const Json::Value& v, std::uint32_t fallback, std::uint32_t& value, const std::string& where)
    {
        value = fallback;
        if (v.isNull())
            return true;
        if (!v.isString())
            return Fail(where, "a font is a text such as \"Arial 8 bold\"");
        std::istringstream words(v.asString());
        std::string word;
        FontSpec font;
        if (words >> word && !Lookup(kFaceWords, word, font.face))
            return Fail(where, "unknown face " + word);
        while (words >> word) {
            std::uint8_t style = 0;
            if (word.size() <= 3 && StrAllDigits(word))
                font.points = static_cast<std::uint8_t>(std::min(std::stoi(word), 255));
            else if (word == "bold")
                font.weight = FontSpec::kBold;
            else if (Lookup(kStyleWords, word, style))
                font.style = static_cast<std::uint8_t>(font.style | style);
            else
                return Fail(where, "unknown font word " + word);
        }
        value = font.Value();
        return true;
    }

    bool Flags(const Json::Value& v, std::uint8_t fallback, std::uint8_t& value, const std::string& where)
    {
        value = fallback;
        if (v.isNull())
            return true;
        if (!v.isString())
            return Fail(where, "align is a text of words: center right vcenter bottom wrap single");
        value = 0;
        std::istringstream words(v.asString());
        std::string word;
        while (words >> word) {
            std::uint32_t flag = 0;
            if (!Lookup(kAlignWords, word, flag))
                return Fail(where, "unknown alignment " + word);
            value = static_cast<std::uint8_t>(value | flag);
        }
        return true;
    }

    bool BoxOf(const Json::Value& v, LayoutBlob::Box& box, const std::string& where)
    {
        if (!v.isArray() || v.size() != 4)
            return Fail(where, "box is [left, top, width, height]");
        for (Json::ArrayIndex k = 0; k < 4; ++k)
            if (!v[k].isInt())
                return Fail(where, "box values are integers");
        box = {v[0].asInt(), v[1].asInt(), v[2].asInt(), v[3].asInt()};
        return true;
    }

    const Engine::CatalogField* FindField(const std::string& name) const
    {
        for (const Engine::CatalogField& f : form->fields)
            if (strcasecmp(f.name.c_str(), name.c_str()) == 0)
                return &f;
        return nullptr;
    }

    bool FieldOf(const Json::Value& rec, std::string& name, std::int16_t& row, const std::string& where)
    {
        if (!rec["field"].isString())
            return Fail(where, "\"field\" names a field of the form");
        name = rec["field"].asString();
        const Engine::CatalogField* field = FindField(name);
        if (!field)
            return Fail(where, "the form " + form->name + " has no field " + name);
        row = static_cast<std::int16_t>(rec.get("row", 0).asInt());
        if (row < 0 || row >= field->rows)
            return Fail(where, "row " + std::to_string(row) + " is outside the field " + name);
        return true;
    }

    bool Page(const Json::Value& page)
    {
        std::uint32_t background = 0;
        if (!page["width"].isInt() || !page["height"].isInt())
            return Fail("page", "width and height are integers");
        if (!FontOf(page["font"], LayoutBlob::Font(FontSpec::Arial, 8), pageFont, "page") ||
            !Color(page["background"], 0xFFFFFF, background, "page") || !Color(page["color"], 0, pageColor, "page"))
            return false;
        out.PageHeader(pageFont, page["height"].asInt(), page["width"].asInt(), background, pageColor);
        return true;
    }

    // The item number of an item record: its own, else the next one.
    bool ItemNumber(const Json::Value& rec, std::int16_t& item, const std::string& where)
    {
        item = rec["item"].isInt() ? static_cast<std::int16_t>(rec["item"].asInt()) : static_cast<std::int16_t>(nextItem + 1);
        nextItem = std::max(nextItem, item);
        if (!items.insert(item).second)
            return Fail(where, "item number " + std::to_string(item) + " is used twice");
        return true;
    }

    bool Text(const Json::Value& rec, const LayoutBlob::Box& box, const std::string& where)
    {
        std::uint32_t font = 0, bg = 0, fg = 0;
        std::uint8_t flags = 0;
        if (!FontOf(rec["font"], pageFont, font, where) || !Flags(rec["align"], 0, flags, where) ||
            !Color(rec["background"], 0xFFFFFF, bg, where) || !Color(rec["color"], pageColor, fg, where))
            return false;
        if (!rec["text"].isString())
            return Fail(where, "a text record has a \"text\"");
        if (!out.TextBlock(box, rec["text"].asString(), font, flags, rec.get("frame", false).asBool(),
                           rec.get("leader", 0).asInt(), bg, fg, rec.get("visible", true).asBool()))
            return Fail(where, "the text is longer than 2047 bytes");
        return true;
    }

    bool Field(const Json::Value& rec, bool exit, const LayoutBlob::Box& box, std::int16_t item, const std::string& where)
    {
        std::string field = "Exit";
        std::int16_t row = 0;
        std::uint32_t bg = 0, fg = 0;
        std::uint8_t flags = 0;
        if ((!exit && !FieldOf(rec, field, row, where)) ||
            !Flags(rec["align"], TextFlag::VCenter | TextFlag::SingleLine, flags, where) ||
            !Color(rec["background"], 0xFFFFFF, bg, where) || !Color(rec["color"], 0, fg, where))
            return false;
        out.DataField(box, field, row, item, flags, rec.get("frame", true).asBool(), bg, fg);
        return true;
    }

    bool Line(const Json::Value& rec, const std::string& where)
    {
        const Json::Value& from = rec["from"];
        const Json::Value& to = rec["to"];
        if (!from.isArray() || from.size() != 2 || !to.isArray() || to.size() != 2 || !from[0].isInt() ||
            !from[1].isInt() || !to[0].isInt() || !to[1].isInt())
            return Fail(where, "a line has \"from\": [x, y] and \"to\": [x, y]");
        out.Line(from[0].asInt(), from[1].asInt(), to[0].asInt(), to[1].asInt());
        return true;
    }

    // An option button or a check box.
    bool Choice(const Json::Value& rec, bool option, const LayoutBlob::Box& box, std::int16_t item,
                const std::string& where)
    {
        std::string field;
        std::int16_t row = 0;
        std::uint32_t font = 0, bg = 0, fg = 0;
        if (!FieldOf(rec, field, row, where) || !FontOf(rec["font"], pageFont, font, where) ||
            !Color(rec["background"], 0xFFFFFF, bg, where) || !Color(rec["color"], 0, fg, where))
            return false;
        const std::string label = rec.get("label", "").asString();
        const std::string group = rec.get("group", "").asString();
        const bool visible = rec.get("visible", true).asBool();
        if (option)
            out.OptionField(box, field, row, item, label, font, group, bg, fg, visible);
        else
            out.CheckBoxField(box, field, row, item, label, font, rec.get("boxed", true).asBool(), group, fg, visible);
        return true;
    }

    bool Combo(const Json::Value& rec, const LayoutBlob::Box& box, std::int16_t item, const std::string& where)
    {
        std::string field;
        std::int16_t row = 0;
        std::uint32_t bg = 0;
        if (!FieldOf(rec, field, row, where) || !Color(rec["background"], 0xFFFFFF, bg, where))
            return false;
        out.ComboField(box, field, row, item, bg, rec.get("visible", true).asBool());
        return true;
    }

    bool Shape(const Json::Value& rec, const LayoutBlob::Box& box, const std::string& where)
    {
        std::uint8_t kind = 0;
        if (!Lookup(kShapeKinds, rec.get("kind", "rect").asString(), kind))
            return Fail(where, "a shape's kind is rect, ellipse or round");
        std::uint32_t pen = 0, fill = 0;
        if (!Color(rec["pen"], 0, pen, where) || !Color(rec["fill"], 0xFFFFFF, fill, where))
            return false;
        out.Shape(box, kind, static_cast<std::uint8_t>(rec.get("penStyle", 0).asInt()),
                  static_cast<std::uint8_t>(rec.get("penWidth", 1).asInt()), pen, fill);
        return true;
    }

    bool HotSpot(const Json::Value& rec, const LayoutBlob::Box& box, std::int16_t item, const std::string& where)
    {
        std::string field;
        std::int16_t row = 0;
        if (!FieldOf(rec, field, row, where))
            return false;
        out.HotSpot(box, field, row, item);
        return true;
    }

    bool Record(const Json::Value& rec, const std::string& where)
    {
        if (!rec.isObject() || !rec["type"].isString())
            return Fail(where, "each record is an object with a \"type\"");
        for (const std::string& member : rec.getMemberNames())
            if (!kRecordMembers.count(member))
                return Fail(where, "unknown member " + member);
        const std::string type = rec["type"].asString();
        const bool isItem = type == "field" || type == "exit" || type == "option" || type == "check" ||
                            type == "combo" || type == "hotspot";
        std::int16_t item = 0;
        if (isItem && !ItemNumber(rec, item, where))
            return false;
        if (type == "line")
            return Line(rec, where);
        LayoutBlob::Box box;
        if (!BoxOf(rec["box"], box, where))
            return false;
        if (type == "text")
            return Text(rec, box, where);
        if (type == "field" || type == "exit")
            return Field(rec, type == "exit", box, item, where);
        if (type == "option" || type == "check")
            return Choice(rec, type == "option", box, item, where);
        if (type == "combo")
            return Combo(rec, box, item, where);
        if (type == "shape")
            return Shape(rec, box, where);
        if (type == "hotspot")
            return HotSpot(rec, box, item, where);
        return Fail(where, "unknown record type " + type);
    }
};

}  // namespace

bool LayoutWriter::FromDescription(const std::string& jsonText, const Engine::Catalog& catalog, std::string& formName,
                                   std::vector<unsigned char>& blob, std::string& error)
{
    Json::Value root;
    if (!Engine::CatalogJson::ReadJson(jsonText, root, error))
        return false;
    if (!root.isObject() || !root["form"].isString() || !root["page"].isObject() || !root["records"].isArray()) {
        error = "a layout description holds \"form\", \"page\" and \"records\"";
        return false;
    }
    formName = root["form"].asString();
    DescriptionReader in;
    for (const Engine::CatalogForm& f : catalog.forms)
        if (strcasecmp(f.name.c_str(), formName.c_str()) == 0)
            in.form = &f;
    if (!in.form) {
        error = "the module has no form " + formName;
        return false;
    }
    formName = in.form->name;
    bool ok = in.Page(root["page"]);
    const Json::Value& records = root["records"];
    for (Json::ArrayIndex k = 0; ok && k < records.size(); ++k)
        ok = in.Record(records[k], "records[" + std::to_string(k) + "]");
    if (!ok) {
        error = in.error;
        return false;
    }
    blob = in.out.Bytes();
    return true;
}

bool LayoutWriter::BuildAll(const Engine::Catalog& catalog, const std::vector<std::string>& descriptionPaths,
                            std::map<std::string, std::vector<unsigned char>>& layouts, std::string& error)
{
    layouts.clear();
    for (const std::string& path : descriptionPaths) {
        std::string text, name;
        std::vector<unsigned char> blob;
        if (!OutputFile::Read(path, text, error))
            return false;
        if (!FromDescription(text, catalog, name, blob, error)) {
            error = path + ": " + error;
            return false;
        }
        if (layouts.count(name)) {
            error = path + ": a second layout of " + name;
            return false;
        }
        layouts[name] = std::move(blob);
    }
    for (const Engine::CatalogForm& form : catalog.forms)
        if (!layouts.count(form.name))
            layouts[form.name] = AutoLayout(form, catalog.title);
    return true;
}

}  // namespace TaxModulesGen
