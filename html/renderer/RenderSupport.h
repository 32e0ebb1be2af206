// Small items shared by the renderer's parser, layout tree and window:
// tag attributes, link targets, image maps, the image cache, the indent and
// float bands of a container, the selected-text sinks, the colour reader and
// a few string helpers. No windows, no drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDIBitmap;

namespace Render {

using COLORREF = std::uint32_t;
// Colours handed to drawing carry this flag, as every colour of the renderer.
constexpr COLORREF kPaletteFlag = 0x02000000u;

// Attribute ids, in the order of the parser's name table; VALUE appears
// once (its second spelling in the table means the same attribute).
enum AttrId : int {
    kAttrUnknown = 0,
    kAttrHref, kAttrName, kAttrSrc, kAttrAlt, kAttrAlign, kAttrText, kAttrBgColor, kAttrLink, kAttrBackground,
    kAttrColSpan, kAttrRowSpan, kAttrBorder, kAttrCellPadding, kAttrCellSpacing, kAttrVAlign, kAttrWidth,
    kAttrStart, kAttrValue, kAttrType, kAttrCheckbox, kAttrRadio, kAttrMethod, kAttrAction, kAttrChecked,
    kAttrSize, kAttrMaxLength, kAttrCols, kAttrRows, kAttrMultiple, kAttrSelected, kAttrFace, kAttrColor,
    kAttrTransp, kAttrClear, kAttrIsMap, kAttrBorderColor, kAttrUseMap, kAttrShape, kAttrCoords, kAttrNoHref,
    kAttrHeight, kAttrPlain, kAttrTarget, kAttrNoResize, kAttrScrolling, kAttrHSpace, kAttrLanguage,
    kAttrFrameBorder, kAttrMarginWidth, kAttrMarginHeight, kAttrForm, kAttrField, kAttrCopy, kAttrIndex,
    kAttrScript, kAttrChildForm, kAttrRoColor, kAttrRollover, kAttrDisable, kAttrFocus, kAttrSetFocus,
    kAttrTranspColor, kAttrReg, kAttrDisabled, kAttrNoUl,
    // Not an attribute name: the code PushLinkFont takes when a link closes.
    kAttrEndOfLink
};

struct CAttribute {
    int id = 0;
    int number = 0;
    std::string text;
};

class CAttributeList {
public:
    void Add(CAttribute attribute) { items_.push_back(std::move(attribute)); }
    // The first attribute with that id.
    bool Find(int id, CAttribute& out) const;
    bool Has(int id) const;
    const std::vector<CAttribute>& Items() const { return items_; }
    void RemoveAll() { items_.clear(); }
    bool IsEmpty() const { return items_.empty(); }

private:
    std::vector<CAttribute> items_;
};

// A link: an empty URL means none; ids are unique within a page, 0 is none.
struct CUrlTarget {
    std::string url;
    std::string target;
    int linkId = 0;

    void Set(std::string u, std::string t, int id) { url = std::move(u); target = std::move(t); linkId = id; }
    void Clear() { url.clear(); target.clear(); linkId = 0; }
    void CopyFrom(const CUrlTarget* source) { if (source) *this = *source; }
    bool HasUrl() const { return !url.empty(); }
};

// One area of an image map: a rectangle, an ellipse or a polygon in the
// image's pixels. Half-open like a region: (x1, y1)-(x2, y2) covers x1..x2-1.
struct MapRegion {
    enum Kind { Rect, Ellipse, Polygon } kind = Rect;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<std::pair<int, int>> points;
    bool Contains(int x, int y) const;
};

// One MAP element with its areas in order.
class CMapItem {
public:
    // Coordinates kept per area.
    static constexpr int kMaxCoords = 200;

    explicit CMapItem(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    // Reads one AREA; HREF takes the next link id from `linkCounter`.
    void AddArea(const CAttributeList& attributes, int& linkCounter);
    bool HitTest(int x, int y, CUrlTarget& out) const;
    std::size_t AreaCount() const { return regions_.size(); }
    const std::string& UrlAt(std::size_t i) const { return urls_[i]; }
    int LinkIdAt(std::size_t i) const { return ids_[i]; }
    bool HasLinkId(int id) const;

private:
    std::string name_;
    std::vector<std::string> urls_;
    std::vector<std::string> targets_;
    std::vector<int> ids_;
    std::vector<MapRegion> regions_;
};

// The loaded bitmaps of one page, kept until the page is reset.
class ImageCache {
public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    int Add(const std::string& name, std::shared_ptr<CDIBitmap> bitmap);
    std::shared_ptr<CDIBitmap> Find(const std::string& name) const;
    void Release(const std::string& name);
    void RemoveAll();
    std::size_t Size() const { return names_.size(); }

private:
    // One loaded bitmap; entry i belongs to name i.
    struct CBitmapItem {
        int references = 0;
        std::shared_ptr<CDIBitmap> bitmap;
    };
    std::vector<std::string> names_;
    std::vector<CBitmapItem> entries_;
};

// The left and right bands of one container: list indentation (level n,
// 35 pixels each, open to kOpenBottom until closed) and floats (level 0).
class CIndentManagerBase {
public:
    static constexpr int kOpenBottom = 9999999;
    static constexpr int kIndentStep = 35;
    struct Band {
        int extent = 0;
        int top = 0;
        int bottom = 0;
        int level = 0;
    };

    virtual ~CIndentManagerBase() = default;
    void SetMargins(int left, int right);
    int LeftEdge(int y) const;
    int RightEdge(int y) const;
    void SetIndentLevel(int y, int level);
    void AddFloatingBox(int y, int width, int height, int side);
    int FloatBottom() const;
    void FloatBottoms(int& left, int& right) const;
    int IndentBottom() const;
    void Clear();

    int BaseLeft() const { return baseLeft_; }
    int BaseRight() const { return baseRight_; }
    int Level() const { return level_; }
    const std::vector<Band>& LeftBands() const { return left_; }
    const std::vector<Band>& RightBands() const { return right_; }

protected:
    std::vector<Band> left_;
    std::vector<Band> right_;
    int level_ = 0;
    int baseLeft_ = 0;
    int baseRight_ = 0;
};

// Collects selected text; markers 2 and 4 are left out.
class CSelTextCount {
public:
    virtual ~CSelTextCount() = default;
    virtual void Append(const char* text, int count);
    void AppendLine(const char* text, int count);
    virtual int Finish() { return length_; }

protected:
    int length_ = 0;
};

// Copies into a caller's buffer, stopping at capacity - 1.
class CSelTextBuf : public CSelTextCount {
public:
    CSelTextBuf(char* buffer, int capacity) : buffer_(buffer), capacity_(capacity) {}
    void Append(const char* text, int count) override;
    int Finish() override;

protected:
    char* buffer_ = nullptr;
    int capacity_ = 0;
};

class CClipBuffer : public CSelTextBuf {
public:
    static constexpr int kCapacity = 32768;
    CClipBuffer();
    std::string Text() const { return std::string(own_.data(), static_cast<std::size_t>(length_)); }

private:
    std::vector<char> own_;
};

// "red", "#RRGGBB" ... to a COLORREF (red in the low byte).
bool ParseColor(const std::string& text, COLORREF& out);
std::string UrlToFilePath(const std::string& text);
// The leading integer of a text ("+3" 3, "-2" -2, "50%" 50); 0 without one.
int LeadingInt(const std::string& text);

}  // namespace Render
