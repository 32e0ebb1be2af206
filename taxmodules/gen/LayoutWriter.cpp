#include "taxmodules/gen/LayoutWriter.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>
#include <strings.h>

#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/gen/OutputFile.h"

namespace TaxModulesGen {

namespace {

using namespace CalcModule;

constexpr std::size_t kMaxText = 2047;

void Put8(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<unsigned char>(v & 0xFF);
}

void Put16(std::vector<unsigned char>& b, std::size_t at, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    b[at] = static_cast<unsigned char>(u & 0xFF);
    b[at + 1] = static_cast<unsigned char>((u >> 8) & 0xFF);
}

void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

void PutI32(std::vector<unsigned char>& b, std::size_t at, std::int32_t v)
{
    Put32(b, at, static_cast<std::uint32_t>(v));
}

// A fixed text array, cut so that its NUL always fits.
void PutText(std::vector<unsigned char>& b, std::size_t at, std::size_t bytes, const std::string& utf8)
{
    const std::string ansi = LayoutWriter::Utf8ToAnsi(utf8);
    std::memcpy(b.data() + at, ansi.data(), std::min(ansi.size(), bytes - 1));
}

void PutBox(std::vector<unsigned char>& b, std::size_t at, const LayoutBlob::Box& box)
{
    PutI32(b, at, box.top);
    PutI32(b, at + 4, box.left);
    PutI32(b, at + 8, box.height);
    PutI32(b, at + 12, box.width);
}

void Append(std::vector<unsigned char>& out, const std::vector<unsigned char>& record)
{
    out.insert(out.end(), record.begin(), record.end());
}

}  // namespace

// --- records ---

std::uint32_t LayoutBlob::Font(std::uint8_t face, std::uint8_t points, std::uint8_t style, std::uint8_t weight)
{
    return static_cast<std::uint32_t>(face) | (static_cast<std::uint32_t>(points) << 8) |
           (static_cast<std::uint32_t>(style) << 16) | (static_cast<std::uint32_t>(weight) << 24);
}

void LayoutBlob::PageHeader(std::uint32_t font, std::int32_t height, std::int32_t width, std::uint32_t background,
                            std::uint32_t textColor, std::uint32_t secondColor)
{
    std::vector<unsigned char> r(26, 0);
    Put8(r, 0, 0);
    Put32(r, 2, font);
    PutI32(r, 6, height);
    PutI32(r, 10, width);
    Put32(r, 14, background);
    Put32(r, 18, textColor);
    Put32(r, 22, secondColor);
    Append(bytes_, r);
}

void LayoutBlob::SetPageHeight(std::int32_t height)
{
    if (bytes_.size() >= 26 && bytes_[0] == 0)
        PutI32(bytes_, 6, height);
}

bool LayoutBlob::TextBlock(const Box& box, const std::string& text, std::uint32_t font, std::uint8_t flags, bool frame,
                           std::int32_t leaderEnd, std::uint32_t background, std::uint32_t textColor, bool visible)
{
    const std::string ansi = LayoutWriter::Utf8ToAnsi(text);
    if (ansi.size() > kMaxText)
        return false;
    std::vector<unsigned char> r(39 + ansi.size(), 0);
    Put8(r, 0, 1);
    Put8(r, 1, frame ? 1 : 0);
    Put32(r, 2, font);
    Put8(r, 6, flags);
    PutBox(r, 7, box);
    PutI32(r, 23, leaderEnd);
    Put8(r, 28, visible ? 1 : 0);
    Put32(r, 29, background);
    Put32(r, 33, textColor);
    Put16(r, 37, static_cast<std::int32_t>(ansi.size()));
    std::memcpy(r.data() + 39, ansi.data(), ansi.size());
    Append(bytes_, r);
    return true;
}

void LayoutBlob::DataField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                           std::uint8_t flags, bool frame, std::uint32_t background, std::uint32_t textColor)
{
    std::vector<unsigned char> r(101, 0);
    Put8(r, 0, 2);
    Put8(r, 1, frame ? 1 : 0);
    Put16(r, 6, item);
    Put8(r, 9, flags);
    Put16(r, 10, row);
    PutBox(r, 12, box);
    PutText(r, 29, 64, field);
    Put32(r, 93, background);
    Put32(r, 97, textColor);
    Append(bytes_, r);
}

void LayoutBlob::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t color)
{
    std::vector<unsigned char> r(22, 0);
    Put8(r, 0, 4);
    Put32(r, 1, color);
    PutI32(r, 6, y1);
    PutI32(r, 10, x1);
    PutI32(r, 14, y2);
    PutI32(r, 18, x2);
    Append(bytes_, r);
}

void LayoutBlob::OptionField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                             const std::string& label, std::uint32_t font, const std::string& groupLink,
                             std::uint32_t background, std::uint32_t textColor, bool visible)
{
    std::vector<unsigned char> r(611, 0);
    Put8(r, 0, 8);
    Put32(r, 1, font);
    Put8(r, 5, visible ? 1 : 0);
    PutI32(r, 6, box.top);
    PutI32(r, 10, box.left);
    PutI32(r, 14, box.height);
    PutI32(r, 18, box.width);
    Put16(r, 22, row);
    Put16(r, 24, item);
    PutText(r, 27, 64, field);
    PutText(r, 91, 256, label);
    PutText(r, 347, 256, groupLink);
    Put32(r, 603, background);
    Put32(r, 607, textColor);
    Append(bytes_, r);
}

void LayoutBlob::CheckBoxField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                               const std::string& label, std::uint32_t font, bool boxed, const std::string& groupLink,
                               std::uint32_t textColor, bool visible)
{
    std::vector<unsigned char> r(608, 0);
    Put8(r, 0, 16);
    Put32(r, 1, font);
    Put8(r, 5, visible ? 1 : 0);
    Put8(r, 6, boxed ? 1 : 0);
    PutBox(r, 7, box);
    Put16(r, 23, row);
    Put16(r, 25, item);
    PutText(r, 28, 64, field);
    PutText(r, 92, 256, label);
    PutText(r, 348, 256, groupLink);
    Put32(r, 604, textColor);
    Append(bytes_, r);
}

void LayoutBlob::ComboField(const Box& box, const std::string& field, std::int16_t row, std::int16_t item,
                            std::uint32_t background, bool visible)
{
    std::vector<unsigned char> r(350, 0);
    Put8(r, 0, 32);
    Put8(r, 5, visible ? 1 : 0);
    PutI32(r, 6, box.top);
    PutI32(r, 10, box.left);
    PutI32(r, 14, box.height);
    PutI32(r, 18, box.width);
    Put16(r, 22, row);
    Put16(r, 24, item);
    PutText(r, 26, 64, field);
    Put32(r, 346, background);
    Append(bytes_, r);
}

void LayoutBlob::Shape(const Box& box, std::uint8_t kind, std::uint8_t penStyle, std::uint8_t penWidth,
                       std::uint32_t penColor, std::uint32_t fillColor)
{
    std::vector<unsigned char> r(31, 0);
    Put8(r, 0, 64);
    Put8(r, 1, kind);
    Put8(r, 2, penStyle);
    Put8(r, 3, penWidth);
    PutI32(r, 5, box.top);
    PutI32(r, 9, box.left);
    PutI32(r, 13, box.height);
    PutI32(r, 17, box.width);
    Put32(r, 23, penColor);
    Put32(r, 27, fillColor);
    Append(bytes_, r);
}

void LayoutBlob::HotSpot(const Box& box, const std::string& field, std::int16_t row, std::int16_t item)
{
    std::vector<unsigned char> r(354, 0);
    Put8(r, 0, 128);
    PutI32(r, 6, box.top);
    PutI32(r, 10, box.left);
    PutI32(r, 14, box.height);
    PutI32(r, 18, box.width);
    Put16(r, 22, row);
    Put16(r, 24, item);
    PutText(r, 26, 64, field);
    Append(bytes_, r);
}

// --- texts ---

std::string LayoutWriter::Utf8ToAnsi(const std::string& text)
{
    static const std::pair<std::uint32_t, unsigned char> kHigh[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = c;
        std::size_t n = 1;
        if (c >= 0xF0)
            n = 4, code = c & 0x07;
        else if (c >= 0xE0)
            n = 3, code = c & 0x0F;
        else if (c >= 0xC0)
            n = 2, code = c & 0x1F;
        if (i + n > text.size())
            n = text.size() - i;
        for (std::size_t k = 1; k < n; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        char mapped = '?';
        for (const auto& [from, to] : kHigh)
            if (from == code)
                mapped = static_cast<char>(to);
        out += mapped;
    }
    return out;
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
constexpr std::int32_t kRowPitch = 24;
constexpr std::int32_t kFieldHeight = 18;
constexpr std::uint8_t kCaptionFlags = 4 | 32;  // vertically centred, one line
constexpr std::uint8_t kValueFlags = 4 | 32;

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
    const std::uint32_t font = LayoutBlob::Font(0, 8);
    if (field.kind == FieldKind::CheckBox) {
        blob.CheckBoxField({box.left, box.top, std::min(box.width, 20), box.height}, field.name, row, ++item, "",
                           font, true);
    } else if (field.kind == FieldKind::Option) {
        // The button sits left of the item; the item is the label area.
        blob.OptionField({box.left + box.height + 4, box.top, std::max(box.width - box.height - 4, 1), box.height},
                         field.name, row, ++item, "", font);
    } else if (IsList(field.kind)) {
        // A choice has no frame of its own: an empty framed block gives it one.
        blob.TextBlock(box, "", font, 0, true);
        blob.ComboField(box, field.name, row, ++item);
    } else {
        const bool numeric = field.kind == FieldKind::Amount || field.kind == FieldKind::Integer ||
                             field.kind == FieldKind::Decimal;
        blob.DataField(box, field.name, row, ++item, numeric ? (kValueFlags | 2) : kValueFlags, true);
    }
}

}  // namespace

std::vector<unsigned char> LayoutWriter::AutoLayout(const Engine::CatalogForm& form, const std::string& moduleTitle)
{
    LayoutBlob blob;
    const std::uint32_t normal = LayoutBlob::Font(0, 8);
    const std::uint32_t bold = LayoutBlob::Font(0, 8, 0, 7);
    blob.PageHeader(normal, 0, kPageWidth, 0xFFFFFF, 0);

    // Title band: a shaded box with the form's title, subtitle and year.
    std::int32_t y = kMargin;
    blob.Shape({kMargin, y, kPageWidth - 2 * kMargin, 56}, 0, 0, 1, 0, 0xF2F2F2);
    const std::string title = form.title.empty() ? form.name : form.title;
    blob.TextBlock({kMargin + 8, y + 4, 520, 26}, "<b>" + EscapeCaption(title) + "</b>", LayoutBlob::Font(0, 14),
                   4 | 32, false, 0, 0xF2F2F2);
    std::string sub = form.subtitle.empty() ? moduleTitle : form.subtitle;
    blob.TextBlock({kMargin + 8, y + 30, 560, 20}, EscapeCaption(sub), LayoutBlob::Font(0, 9), 4 | 32, false, 0,
                   0xF2F2F2);
    blob.TextBlock({kPageWidth - kMargin - 120, y + 8, 112, 40}, "<b><!YEAR></b>", LayoutBlob::Font(0, 18), 1 | 4 | 32,
                   false, 0, 0xF2F2F2);
    y += 56 + 16;

    std::int16_t item = 0;
    std::size_t i = 0;
    const auto& fields = form.fields;
    while (i < fields.size()) {
        const Engine::CatalogField& field = fields[i];
        if (field.flags & FieldFlag::Hidden) {
            ++i;
            continue;
        }
        if (field.rows <= 1) {
            blob.TextBlock({kMargin, y, kFieldLeft - kMargin - 12, kFieldHeight}, Caption(field), normal,
                           kCaptionFlags, false, kFieldLeft - 8);
            PlaceField(blob, field, 0, {kFieldLeft, y, kFieldWidth, kFieldHeight}, item);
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
                           bold, 1 | 4 | 16, true, 0, 0xF2F2F2);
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

struct DescriptionReader {
    const Engine::CatalogForm* form = nullptr;
    std::string error;

    bool Fail(const std::string& where, const std::string& what)
    {
        error = where + ": " + what;
        return false;
    }

    bool Color(const Json::Value& v, std::uint32_t fallback, std::uint32_t& out, const std::string& where)
    {
        out = fallback;
        if (v.isNull())
            return true;
        const std::string hex = v.isString() ? v.asString() : std::string();
        if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return Fail(where, "a colour is six hex digits RRGGBB");
        const unsigned long rgb = std::stoul(v.asString(), nullptr, 16);
        // Stored as a Windows colour value: red in the low byte.
        out = static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return true;
    }

    bool FontOf(const Json::Value& v, std::uint32_t fallback, std::uint32_t& out, const std::string& where)
    {
        out = fallback;
        if (v.isNull())
            return true;
        if (!v.isString())
            return Fail(where, "a font is a text such as \"Arial 8 bold\"");
        std::istringstream words(v.asString());
        std::string word;
        std::uint8_t face = 0, points = 8, style = 0, weight = 4;
        bool first = true;
        while (words >> word) {
            if (first) {
                first = false;
                if (word == "Arial")
                    face = 0;
                else if (word == "Wingdings")
                    face = 1;
                else if (word == "Arrow")
                    face = 2;
                else if (word == "Default")
                    face = 3;
                else
                    return Fail(where, "unknown face " + word);
                continue;
            }
            if (std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) &&
                word.size() <= 3)
                points = static_cast<std::uint8_t>(std::min(std::stoi(word), 255));
            else if (word == "bold")
                weight = 7;
            else if (word == "italic")
                style |= 2;
            else if (word == "underline")
                style |= 1;
            else if (word == "strikeout")
                style |= 4;
            else
                return Fail(where, "unknown font word " + word);
        }
        out = LayoutBlob::Font(face, points, style, weight);
        return true;
    }

    bool Flags(const Json::Value& v, std::uint8_t fallback, std::uint8_t& out, const std::string& where)
    {
        out = fallback;
        if (v.isNull())
            return true;
        if (!v.isString())
            return Fail(where, "align is a text of words: center right vcenter bottom wrap single");
        out = 0;
        std::istringstream words(v.asString());
        std::string word;
        while (words >> word) {
            if (word == "left" || word == "top")
                continue;
            if (word == "center")
                out |= 1;
            else if (word == "right")
                out |= 2;
            else if (word == "vcenter")
                out |= 4;
            else if (word == "bottom")
                out |= 8;
            else if (word == "wrap")
                out |= 16;
            else if (word == "single")
                out |= 32;
            else
                return Fail(where, "unknown alignment " + word);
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
};

const std::set<std::string> kRecordMembers = {"type", "box", "text", "font", "frame", "align", "leader",
                                              "background", "color", "visible", "field", "row", "item",
                                              "label", "group", "boxed", "from", "to", "kind", "pen",
                                              "penWidth", "penStyle", "fill"};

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

    LayoutBlob out;
    const Json::Value& page = root["page"];
    std::uint32_t pageFont = 0, background = 0, color = 0;
    if (!page["width"].isInt() || !page["height"].isInt()) {
        error = "page: width and height are integers";
        return false;
    }
    if (!in.FontOf(page["font"], LayoutBlob::Font(0, 8), pageFont, "page") ||
        !in.Color(page["background"], 0xFFFFFF, background, "page") ||
        !in.Color(page["color"], 0, color, "page")) {
        error = in.error;
        return false;
    }
    out.PageHeader(pageFont, page["height"].asInt(), page["width"].asInt(), background, color);

    std::int16_t nextItem = 0;
    std::set<int> items;
    const Json::Value& records = root["records"];
    for (Json::ArrayIndex k = 0; k < records.size(); ++k) {
        const Json::Value& rec = records[k];
        const std::string where = "records[" + std::to_string(k) + "]";
        if (!rec.isObject() || !rec["type"].isString()) {
            error = where + ": each record is an object with a \"type\"";
            return false;
        }
        for (const std::string& member : rec.getMemberNames())
            if (!kRecordMembers.count(member)) {
                error = where + ": unknown member " + member;
                return false;
            }
        const std::string type = rec["type"].asString();
        LayoutBlob::Box box;
        std::uint32_t font = 0, bg = 0, fg = 0;
        std::uint8_t flags = 0;
        std::string field;
        std::int16_t row = 0;
        const bool isItem = type == "field" || type == "exit" || type == "option" || type == "check" ||
                            type == "combo" || type == "hotspot";
        std::int16_t item = 0;
        if (isItem) {
            item = rec["item"].isInt() ? static_cast<std::int16_t>(rec["item"].asInt()) : static_cast<std::int16_t>(nextItem + 1);
            nextItem = std::max(nextItem, item);
            if (!items.insert(item).second) {
                error = where + ": item number " + std::to_string(item) + " is used twice";
                return false;
            }
        }
        bool ok = true;
        if (type != "line")
            ok = in.BoxOf(rec["box"], box, where);
        if (ok && type == "text") {
            ok = in.FontOf(rec["font"], pageFont, font, where) && in.Flags(rec["align"], 0, flags, where) &&
                 in.Color(rec["background"], 0xFFFFFF, bg, where) && in.Color(rec["color"], color, fg, where);
            if (ok && !rec["text"].isString())
                ok = in.Fail(where, "a text record has a \"text\"");
            if (ok && !out.TextBlock(box, rec["text"].asString(), font, flags, rec.get("frame", false).asBool(),
                                     rec.get("leader", 0).asInt(), bg, fg, rec.get("visible", true).asBool()))
                ok = in.Fail(where, "the text is longer than 2047 bytes");
        } else if (ok && (type == "field" || type == "exit")) {
            if (type == "field")
                ok = in.FieldOf(rec, field, row, where);
            else
                field = "Exit";
            ok = ok && in.Flags(rec["align"], 4 | 32, flags, where) &&
                 in.Color(rec["background"], 0xFFFFFF, bg, where) && in.Color(rec["color"], 0, fg, where);
            if (ok)
                out.DataField(box, field, row, item, flags, rec.get("frame", true).asBool(), bg, fg);
        } else if (type == "line") {
            const Json::Value& from = rec["from"];
            const Json::Value& to = rec["to"];
            if (!from.isArray() || from.size() != 2 || !to.isArray() || to.size() != 2 || !from[0].isInt() ||
                !from[1].isInt() || !to[0].isInt() || !to[1].isInt())
                ok = in.Fail(where, "a line has \"from\": [x, y] and \"to\": [x, y]");
            else
                out.Line(from[0].asInt(), from[1].asInt(), to[0].asInt(), to[1].asInt());
        } else if (ok && (type == "option" || type == "check")) {
            ok = in.FieldOf(rec, field, row, where) && in.FontOf(rec["font"], pageFont, font, where) &&
                 in.Color(rec["background"], 0xFFFFFF, bg, where) && in.Color(rec["color"], 0, fg, where);
            const std::string label = rec.get("label", "").asString();
            const std::string group = rec.get("group", "").asString();
            if (ok && type == "option")
                out.OptionField(box, field, row, item, label, font, group, bg, fg, rec.get("visible", true).asBool());
            else if (ok)
                out.CheckBoxField(box, field, row, item, label, font, rec.get("boxed", true).asBool(), group, fg,
                                  rec.get("visible", true).asBool());
        } else if (ok && type == "combo") {
            ok = in.FieldOf(rec, field, row, where) && in.Color(rec["background"], 0xFFFFFF, bg, where);
            if (ok)
                out.ComboField(box, field, row, item, bg, rec.get("visible", true).asBool());
        } else if (ok && type == "shape") {
            static const std::pair<const char*, std::uint8_t> kKinds[] = {{"rect", 0}, {"ellipse", 2}, {"round", 4}};
            std::uint8_t kind = 255;
            for (const auto& [name, value] : kKinds)
                if (rec.get("kind", "rect").asString() == name)
                    kind = value;
            if (kind == 255)
                ok = in.Fail(where, "a shape's kind is rect, ellipse or round");
            std::uint32_t pen = 0, fill = 0;
            ok = ok && in.Color(rec["pen"], 0, pen, where) && in.Color(rec["fill"], 0xFFFFFF, fill, where);
            if (ok)
                out.Shape(box, kind, static_cast<std::uint8_t>(rec.get("penStyle", 0).asInt()),
                          static_cast<std::uint8_t>(rec.get("penWidth", 1).asInt()), pen, fill);
        } else if (ok && type == "hotspot") {
            ok = in.FieldOf(rec, field, row, where);
            if (ok)
                out.HotSpot(box, field, row, item);
        } else if (ok) {
            ok = in.Fail(where, "unknown record type " + type);
        }
        if (!ok) {
            error = in.error;
            return false;
        }
    }
    blob = out.Bytes();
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
