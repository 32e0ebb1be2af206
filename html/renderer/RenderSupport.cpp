/*
 * Turns tag attributes and page text into small lookup structures that layout, hit testing and
 * text copying query later. AREA attributes become map regions held in parallel lists, which hit
 * tests walk in document order. A container's indents and floats are recorded as bands over a
 * range of rows, and the edge functions derive the free width at a given y from them, so bands
 * have to be added before the edges beside them are read. The text sinks take any number of
 * appends and report a size from Finish. The remaining functions convert attribute strings and
 * keep the page's bitmaps by name.
 */
#include "html/renderer/RenderSupport.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "foundation/strings/StrHelpers.h"
#include "view/controls/CDIBitmap.h"

namespace Render {

bool CAttributeList::Find(int id, CAttribute& out) const
{
    for (const CAttribute& a : items_) {
        if (a.id == id) {
            out = a;
            return true;
        }
    }
    return false;
}

bool CAttributeList::Has(int id) const
{
    return std::any_of(items_.begin(), items_.end(), [id](const CAttribute& a) { return a.id == id; });
}

bool MapRegion::Contains(int x, int y) const
{
    switch (kind) {
    case Rect:
        return x >= left && x < right && y >= top && y < bottom;
    case Ellipse: {
        // The ellipse inscribed in the half-open box, tested at pixel centres.
        const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
        const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
        // Stops an empty or inverted box before the division below. A circle of radius -1 at 10
        // gives left 11 and right 10, so it contains nothing.
        if (rx <= 0 || ry <= 0) return false;
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
    case Polygon: {
        // Non-zero winding at the pixel centre.
        int winding = 0;
        const double px = x + 0.5, py = y + 0.5;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& a = points[i];
            // The modulo joins the last point back to the first, so a page need not repeat the
            // starting point.
            const auto& b = points[(i + 1) % points.size()];
            // Only edges that cross the pixel's row to its right count: +1 when they run down the
            // image, -1 when they run up. Points are whole numbers and py ends in .5, so the row
            // never passes exactly through a vertex.
            if (a.second <= py) {
                if (b.second > py && (b.first - a.first) * (py - a.second) - (px - a.first) * (b.second - a.second) > 0)
                    ++winding;
            } else if (b.second <= py &&
                       (b.first - a.first) * (py - a.second) - (px - a.first) * (b.second - a.second) < 0) {
                --winding;
            }
        }
        return winding != 0;
    }
    }
    return false;
}

// Attributes are applied in page order, so a later one overrides an earlier one: NOHREF after HREF
// removes the link, HREF after NOHREF restores it. An area with too few coordinates for its shape
// is dropped, though a link id it took stays used.
void CMapItem::AddArea(const CAttributeList& attributes, int& linkCounter)
{
    std::string url, target;
    int id = 0;
    MapRegion::Kind kind = MapRegion::Rect;
    std::vector<int> coords;
    for (const CAttribute& a : attributes.Items()) {
        switch (a.id) {
        case kAttrHref:
            url = a.text;
            id = ++linkCounter;
            break;
        case kAttrShape: {
            const std::string shape = AsciiLower(a.text);
            // Matching by prefix accepts both "circ" and "circle". A shape that matches neither
            // test leaves the kind as it was, a rectangle by default.
            if (shape.rfind("circ", 0) == 0) kind = MapRegion::Ellipse;
            else if (shape.rfind("poly", 0) == 0) kind = MapRegion::Polygon;
            break;
        }
        case kAttrCoords:
            coords.clear();
            for (int n = 1; n <= kMaxCoords; ++n) {
                std::string field;
                StrGetField(field, a.text.c_str(), n, ',');
                field = StrTrimmed(field);
                // The first empty field ends the list, so numbers after a gap are not read.
                if (field.empty()) break;
                coords.push_back(LeadingInt(field));
            }
            break;
        case kAttrNoHref:
            url.clear();
            id = 0;
            break;
        case kAttrTarget:
            target = a.text;
            break;
        default:
            break;
        }
    }
    MapRegion region;
    region.kind = kind;
    if (kind == MapRegion::Rect && coords.size() >= 4) {
        region.left = coords[0];
        region.top = coords[1];
        // The page gives the last covered pixel and the region wants the one after it: 0,0,9,9 is
        // stored with right and bottom 10 and covers 0 to 9.
        region.right = coords[2] + 1;
        region.bottom = coords[3] + 1;
    } else if (kind == MapRegion::Ellipse && coords.size() >= 3) {
        // Centre and radius become a box: 10,10,5 spans 5 to 16, whose middle 10.5 is the centre
        // of pixel 10.
        region.left = coords[0] - coords[2];
        region.top = coords[1] - coords[2];
        region.right = coords[0] + coords[2] + 1;
        region.bottom = coords[1] + coords[2] + 1;
    } else if (kind == MapRegion::Polygon && coords.size() >= 6) {
        // A trailing odd number is ignored; seven coordinates give three points.
        for (std::size_t i = 0; i + 1 < coords.size(); i += 2) region.points.emplace_back(coords[i], coords[i + 1]);
    } else {
        return;
    }
    // The four lists grow together, and only after the shape was accepted, because index i must
    // name the same area in each of them.
    urls_.push_back(url);
    targets_.push_back(target);
    ids_.push_back(id);
    regions_.push_back(std::move(region));
}

// The first area containing the point decides. `out` is written only on success.
bool CMapItem::HitTest(int x, int y, CUrlTarget& out) const
{
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        if (!regions_[i].Contains(x, y)) continue;
        // An area without a link masks the areas after it.
        if (urls_[i].empty()) return false;
        out.Set(urls_[i], targets_[i], ids_[i]);
        return true;
    }
    return false;
}

bool CMapItem::HasLinkId(int id) const
{
    // Areas without a link store id 0, so 0 has to be refused before the search.
    return id != 0 && std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() { RemoveAll(); }

// Names are not checked for duplicates; Find returns the earliest entry of that name. The result
// is the new entry's index.
int ImageCache::Add(const std::string& name, std::shared_ptr<CDIBitmap> bitmap)
{
    names_.push_back(name);
    entries_.push_back(CBitmapItem{1, std::move(bitmap)});
    return static_cast<int>(entries_.size()) - 1;
}

std::shared_ptr<CDIBitmap> ImageCache::Find(const std::string& name) const
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return entries_[i].bitmap;
    return nullptr;
}

// Only lowers the count, which stops at 0. The bitmap stays available to Find until RemoveAll.
void ImageCache::Release(const std::string& name)
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name && entries_[i].references > 0) --entries_[i].references;
}

void ImageCache::RemoveAll()
{
    while (!entries_.empty()) {
        entries_.pop_back();
        names_.pop_back();
    }
}

void CIndentManagerBase::SetMargins(int left, int right)
{
    baseLeft_ = left;
    baseRight_ = right;
    level_ = 0;
}

// Takes the widest band covering the row, not a sum, because each band's extent already includes
// what lay beside it when it was added.
int CIndentManagerBase::LeftEdge(int y) const
{
    int extent = 0;
    for (const Band& b : left_)
        if (b.top <= y && y < b.bottom) extent = std::max(extent, b.extent);
    return baseLeft_ + extent;
}

int CIndentManagerBase::RightEdge(int y) const
{
    // Right extents are negative, so the minimum reaches furthest in: a float of 100 at margin 600
    // puts the edge at 500.
    int extent = 0;
    for (const Band& b : right_)
        if (b.top <= y && y < b.bottom) extent = std::min(extent, b.extent);
    return baseRight_ + extent;
}

void CIndentManagerBase::SetIndentLevel(int y, int level)
{
    if (level > level_) {
        // Each new level stacks on the edge left by the one before: going from 0 to 2 with no
        // floats adds extents 35 and 70.
        for (int i = level_ + 1; i <= level; ++i)
            left_.push_back(Band{LeftEdge(y) - baseLeft_ + kIndentStep, y, kOpenBottom, i});
    } else if (level < level_ && level_ > 0) {
        for (Band& b : left_) {
            if (b.level > level) {
                // Level 0 keeps a closed band from being closed again by a later drop in level.
                b.level = 0;
                b.bottom = y - 1;
            }
        }
    }
    level_ = level;
}

void CIndentManagerBase::AddFloatingBox(int y, int width, int height, int side)
{
    // The edge is read before the band is added, so floats line up side by side: widths 100 and 50
    // on the left give extents 100 and 150. Other values of `side` add nothing.
    if (side == 1) left_.push_back(Band{LeftEdge(y) + width - baseLeft_, y, y + height, 0});
    else if (side == 3) right_.push_back(Band{RightEdge(y) - baseRight_ - width, y, y + height, 0});
}

int CIndentManagerBase::FloatBottom() const
{
    int bottom = 0;
    for (const auto* list : {&left_, &right_})
        for (const Band& b : *list)
            if (b.level == 0) bottom = std::max(bottom, b.bottom);
    return bottom;
}

void CIndentManagerBase::FloatBottoms(int& left, int& right) const
{
    auto bottomOf = [](const std::vector<Band>& bands) {
        // Starting at -1 tells a side without level 0 bands, which reports 0, from one whose
        // lowest bottom is 0.
        int bottom = -1;
        for (const Band& b : bands)
            if (b.level == 0) bottom = std::max(bottom, b.bottom);
        return bottom < 0 ? 0 : bottom + 1;
    };
    left = bottomOf(left_);
    right = bottomOf(right_);
}

// Finds the lowest end of the left bands reaching further in than the current level's own indent.
// The own band is left out, so its open bottom does not count. With an indent of 35 and a float
// reaching 135 down to 200, the result is 201.
int CIndentManagerBase::IndentBottom() const
{
    int own = 0;
    for (const Band& b : left_)
        if (b.level == level_) own = std::max(own, b.extent);
    int bottom = 0;
    for (const Band& b : left_)
        if (b.extent > own) bottom = std::max(bottom, b.bottom);
    return bottom + 1;
}

// Drops the bands but keeps level and margins; SetMargins resets those.
void CIndentManagerBase::Clear()
{
    left_.clear();
    right_.clear();
}

void CSelTextCount::Append(const char* text, int count)
{
    for (int i = 0; i < count; ++i)
        if (text[i] != 2 && text[i] != 4) ++length_;
}

void CSelTextCount::AppendLine(const char* text, int count)
{
    Append(text, count);
    // Append is virtual, so the line end is counted or copied by whichever sink this is.
    Append("\r\n", 2);
}

void CSelTextBuf::Append(const char* text, int count)
{
    // One place is held back for the NUL that Finish writes; text beyond that is dropped.
    for (int i = 0; i < count && length_ < capacity_ - 1; ++i)
        if (text[i] != 2 && text[i] != 4) buffer_[length_++] = text[i];
}

int CSelTextBuf::Finish()
{
    if (!buffer_ || capacity_ <= 0) return 0;
    buffer_[length_] = '\0';
    // The returned size includes the NUL, unlike the counting sink's.
    return length_ + 1;
}

// The base gets no buffer at first because own_ is constructed after it.
CClipBuffer::CClipBuffer() : CSelTextBuf(nullptr, 0)
{
    own_.resize(kCapacity);
    buffer_ = own_.data();
    capacity_ = kCapacity;
}

namespace {

struct NamedColour {
    const char* name;
    COLORREF value;
};
// The sixteen colour names of HTML 3.2, red in the low byte.
constexpr NamedColour kNamedColours[] = {
    {"BLACK", 0x000000}, {"MAROON", 0x000080}, {"GREEN", 0x008000},  {"OLIVE", 0x008080},
    {"NAVY", 0x800000},  {"PURPLE", 0x800080}, {"TEAL", 0x808000},   {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0x0000FF},   {"LIME", 0x00FF00},   {"YELLOW", 0x00FFFF},
    {"BLUE", 0xFF0000},  {"FUCHSIA", 0xFF00FF}, {"AQUA", 0xFFFF00},  {"WHITE", 0xFFFFFF},
};

}  // namespace

// Names are tried before hex digits. `out` is left alone when the text is neither.
bool ParseColor(const std::string& text, COLORREF& out)
{
    if (text.empty()) return false;
    std::string upper = AsciiUpper(text);
    for (const NamedColour& c : kNamedColours) {
        if (upper == c.name) {
            out = c.value;
            return true;
        }
    }
    const std::size_t hash = upper.find('#');
    if (hash != std::string::npos) upper = upper.substr(hash + 1);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (char ch : upper) {
        // Eight digits fill the 32-bit value; stopping there keeps it from overflowing.
        if (!std::isxdigit(static_cast<unsigned char>(ch)) || digits == 8) break;
        value = value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : ch - 'A' + 10);
        ++digits;
    }
    if (digits == 0) return false;
    // Swaps red and blue: #FF8000 becomes 0x0080FF.
    out = ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
    return true;
}

std::string UrlToFilePath(const std::string& text)
{
    if (text.find('/') == std::string::npos) return text;
    std::string out = AsciiLower(text);
    // The three-slash form goes first, since the shorter one would match it too and leave a slash
    // in front.
    std::size_t at = out.find("file:///");
    if (at != std::string::npos) out.erase(at, 8);
    else if ((at = out.find("file://")) != std::string::npos) out.erase(at, 7);
    std::replace(out.begin(), out.end(), '|', ':');
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

int LeadingInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i++] - '0');
        if (value > INT_MAX) value = INT_MAX;  // a page's numbers never overflow
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace Render
