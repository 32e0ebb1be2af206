// The renderer's layout tree: a page (CSectionList) of block objects, text
// sections with font runs, inline images and text areas, spacing objects,
// rules, page breaks and tables. Laid out for a width (TextFlow.cpp,
// HtmlTable.cpp), painted and hit-tested (Painting.cpp) through a
// RenderDevice. All coordinates are device pixels; text is 8-bit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "html/renderer/RenderDevice.h"
#include "html/renderer/RenderSupport.h"

class CDIBitmap;

namespace Render {

class CSectionList;
class CSection;
class CFormControl;

// A section's inline form controls in text order, not owned: the page's
// forms own them.
using CFormControlList = std::vector<CFormControl*>;
class HTMLForm;

// Bounds on what one page may make; a page that exceeds them renders what
// fits and logs once per kind.
struct PageLimits {
    static constexpr int kMaxSectionText = 20001;
    static constexpr int kMaxObjects = 200000;      // layout objects of a page
    static constexpr int kMaxNesting = 24;          // nested lists, blocks and tables
    // Each table level lays its cells out twice: nested tables are held
    // lower so layout time stays bounded.
    static constexpr int kMaxTableNesting = 6;
    static constexpr int kMaxImages = 2000;
    static constexpr int kMaxControls = 200;
    static constexpr int kMaxMaps = 200;
    static constexpr int kMaxAreasPerMap = 500;
    static constexpr int kMaxColumns = 32;
    static constexpr int kMaxRows = 5000;
    static constexpr int kMaxLinks = 20000;
    static constexpr int kMaxPixels = 1000000;      // widths and heights read from a page
};

struct FontSpec {
    int pointSize = 12;
    int flags = 0;
    std::string face;
    COLORREF color = kPaletteFlag;
    int relSize = 12;
    bool fixedPitch = false;
    // MulDiv(point size, 96, 72).
    int PixelHeight() const;
    FontDesc Desc(bool printing) const;
};

struct FontRun {
    int pos = 0;
    FontSpec font;
    int lineHeight = 0;
    int charHeight = 0;
    int overhang = 0;
    int descent = 0;
    int script = 0;  // 0 normal, 1 subscript, 2 superscript
    CUrlTarget link;
    void Measure(RenderDevice& device, bool printing);
};

// A section's font runs, ascending by text position; the first starts at 0.
using CFontList = std::vector<FontRun>;

struct LineBox {
    int start = 0;  // offset of the first character in the section text
    int extraAbove = 0;
    int extraBelow = 0;
    int textHeight = 0;
    int occupied = 0;
    int count = 0;
    int descent = 0;
    int x = 0;
    int paintedX = 0;
    int paintedTop = 0;
    int Height() const { return textHeight + extraAbove + extraBelow; }
};

// The return's field a text area shows and stores (its FORM, COPY, FIELD
// and INDEX attributes); no form name means the page's bound copy.
struct PageField {
    std::string form;
    int copy = 0;
    std::string field;
    int row = 0;
    bool IsBound() const { return !field.empty(); }
};

// A window the page places inline: text areas. The window layer gives real
// child windows; without one a plain record keeps size and text.
class IControlWindow {
public:
    virtual ~IControlWindow() = default;
    virtual void SetText(const std::string& text) = 0;  // 8-bit, CR LF line ends
    virtual std::string Text() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void Move(int x, int y) = 0;
    virtual void Show() = 0;
    // Extra pixels the borders add to each side of the text rectangle.
    virtual int BorderWidth() const { return 2; }
    // The field the window shows and stores.
    virtual void Bind(const PageField& /*field*/) {}
};

class PlainControlWindow : public IControlWindow {
public:
    void SetText(const std::string& text) override { text_ = text; }
    std::string Text() const override { return text_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Resize(int w, int h) override { width_ = w; height_ = h; }
    void Move(int x, int y) override { x_ = x; y_ = y; }
    void Show() override { shown_ = true; }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    std::string text_;
    int width_ = 120, height_ = 120, x_ = 0, y_ = -400;
    bool shown_ = false;
};

// What the page asks of the window that shows it.
class IPageHost {
public:
    virtual ~IPageHost() = default;
    virtual std::unique_ptr<IControlWindow> CreateEdit() = 0;
    virtual void CreateLinkWindow(const std::string& url, int linkId, CSection* block) = 0;
    virtual bool IsFocusedLink(const CUrlTarget& target) const = 0;
    // The address of the program's web link a REG attribute names; empty
    // when the name is unknown (the HREF then stands).
    virtual std::string WebLinkPath(const std::string& /*name*/) { return {}; }
    // Whether SCRIPT elements go to OnScript (language, the script's text
    // with CR LF line ends); without a handler they are skipped.
    virtual bool HasScriptHandler() const { return false; }
    virtual void OnScript(const std::string& /*language*/, const std::string& /*text*/) {}
};

class CSectionBase {
public:
    virtual ~CSectionBase() = default;
    virtual std::unique_ptr<CSectionBase> Clone(CSectionList* page) const = 0;
    virtual int Layout(RenderDevice& device, int y, class CIndentManager& indent, int& width, int& pos);
    virtual int Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y);
    virtual bool HitTestLink(RenderDevice&, int /*x*/, int /*y*/, CUrlTarget&) { return false; }
    // Rectangles (window coordinates) showing a link, for repainting it.
    virtual void LinkRects(RenderDevice&, int /*x*/, const CUrlTarget&, std::vector<RRect>& /*out*/) {}
    virtual void GetLinkExtent(RenderDevice&, int& /*top*/, int& /*bottom*/, const CUrlTarget&) {}
    virtual int FindText(int /*start*/, const std::string& /*text*/, bool /*matchCase*/) { return -1; }
    virtual bool GetCharAt(int /*pos*/, char& /*out*/) { return false; }
    virtual void CopySelectedText(CSelTextCount&) {}
    virtual void ApplyPageStyle() { UpdateMetrics(); }
    virtual void UpdateMetrics() {}
    void SetPage(CSectionList* page) { page_ = page; UpdateMetrics(); }
    virtual void GetMinMaxWidth(RenderDevice&, int& minimum, int& maximum) { minimum = maximum = 0; }
    virtual bool IsPreformatted() const { return false; }
    // The top of the line that holds y (relative to the object), for print breaks.
    virtual int LineTopAt(int /*y*/) const { return 0; }

    CSectionList* Page() const { return page_; }
    int height = 0;
    int boxHeight = 0;
    int top = 0;
    int firstPos = 0;
    int textLen = 0;

protected:
    CSectionList* page_ = nullptr;
};

// Indent manager of one container, with the widths it was laid out and
// painted for.
class CIndentManager : public CIndentManagerBase {
public:
    void AddFloat(int y, class ImageObject& image);
    int layoutWidth = 0;
    int paintWidth = 0;
};

class CCell {
public:
    explicit CCell(CSectionList* page) : page_(page) {}
    virtual ~CCell();
    CCell(const CCell&) = delete;
    CCell& operator=(const CCell&) = delete;

    void AddSection(std::unique_ptr<CSectionBase> object);
    virtual int Layout(RenderDevice& device, int top, int width, int& outWidth, int& pos);
    void GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum);
    virtual int Paint(RenderDevice& device, const RRect& clip, int width, int x, int y);
    bool HitTestLink(RenderDevice& device, int x, int y, CUrlTarget& out);
    void LinkRects(RenderDevice& device, int x, int y, const CUrlTarget& link, std::vector<RRect>& out);
    void GetLinkExtent(RenderDevice& device, int& top, int& bottom, const CUrlTarget& link);
    // The object that holds y (relative to the container top); outTop its top,
    // or for a section the top of the line there. Null below the last object.
    CSectionBase* ObjectAtY(int y, int& outTop) const;
    void CopyObjectsFrom(const CCell& source, CSectionList* page);
    int FindText(int start, const std::string& text, bool matchCase);
    bool GetCharAt(int pos, char& out);
    void ApplyPageStyle();
    void RemoveAll() { objects_.clear(); }

    bool IsEmpty() const { return objects_.empty(); }
    std::size_t Count() const { return objects_.size(); }
    CSectionBase* At(std::size_t i) const { return objects_[i].get(); }
    CSectionList* Page() const { return page_; }
    CIndentManager& Indent() { return indent_; }

    int top = 0;
    int firstPos = 0;
    int posCount = 0;
    bool hasBackground = false;
    COLORREF background = 0xFFFFFF;

protected:
    CSectionList* page_;
    std::vector<std::unique_ptr<CSectionBase>> objects_;
    CIndentManager indent_;
};

class ImageObject {
public:
    enum Align { Top = 0, Middle = 1, Bottom = 2, FloatLeft = 3, FloatRight = 4 };
    ImageObject(const CAttributeList& attributes, int position, CCell* container);

    void Measure(CSectionList& page, RenderDevice& device, int availableWidth);
    // top: the line's text top (or a float's top); b: the text bottom;
    // both in document coordinates.
    void Draw(RenderDevice& device, int x, int top, int b);
    bool IsFloating() const { return align == FloatLeft || align == FloatRight; }
    bool IsPlaceholder() const;
    int TopUsed(int top, int b) const;

    int position = 0;
    int boxHeight = 0, boxWidth = 0;
    int heightAttr = 0, widthAttr = 0;
    bool widthPercent = false;
    int sizedHeight = 0, sizedWidth = 0;
    bool sized = false;
    std::string src, alt, text;
    int align = Bottom;
    std::shared_ptr<CDIBitmap> bitmap;
    CSectionList* page = nullptr;
    bool transparent = false;
    bool isMap = false;
    bool useMap = false;
    int paintedX = 0, floatX = 0, paintedY = 0;
    std::string mapName;
    int hspace = 5;
    CCell* container = nullptr;
    COLORREF transparentColor = 0xFF00FF;
};

// A section's inline images in text order, owned by the section.
using CImageObjList = std::vector<std::unique_ptr<ImageObject>>;

class CSection : public CSectionBase {
public:
    enum ListKind { kNoList = 0, kNumbered = 1, kBulleted = 2, kDefinition = 3 };
    CSection(int level, const FontSpec& font, const CUrlTarget* link, int align, int flags);
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;

    virtual void AppendText(const char* text, int count);
    void AppendText(const std::string& text) { AppendText(text.data(), static_cast<int>(text.size())); }
    void PushFont(CSectionList& page, const FontSpec& font, int flags, int script);
    void PushLinkFont(int code, CSectionList& page, const CUrlTarget& link, const FontSpec& font, int flags,
                      int script);
    int EnsureText();
    void SetClear(const CAttributeList& attributes);
    ImageObject* AddImage(const CAttributeList& attributes, CCell* container);
    CFormControl* AddFormControl(CSectionList& page, const CAttributeList& attributes, HTMLForm* form);

    int Layout(RenderDevice& device, int y, CIndentManager& indent, int& width, int& pos) override;
    int Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y) override;
    bool HitTestLink(RenderDevice& device, int x, int y, CUrlTarget& out) override;
    void LinkRects(RenderDevice& device, int x, const CUrlTarget& link, std::vector<RRect>& out) override;
    void GetLinkExtent(RenderDevice& device, int& top, int& bottom, const CUrlTarget& link) override;
    int FindText(int start, const std::string& text, bool matchCase) override;
    bool GetCharAt(int pos, char& out) override;
    void CopySelectedText(CSelTextCount& sink) override;
    void ApplyPageStyle() override;
    void GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum) override;
    int LineTopAt(int y) const override;

    // Width of text[start, start + count) with images and controls.
    int MeasureText(RenderDevice& device, int start, int count, bool trim);
    int FitChars(RenderDevice& device, CIndentManager& indent, int available, int start, int count, int y,
                 int& floatHeight, std::vector<ImageObject*>& deferred);
    int FitCharsAt(RenderDevice& device, int available, int start, int count);
    int ClearanceForFloats(const CIndentManager& indent, int y) const;

    const std::string& Text() const { return text_; }
    const CFontList& Runs() const { return runs_; }
    const std::vector<LineBox>& Lines() const { return lines_; }
    const CImageObjList& Images() const { return images_; }
    const CFormControlList& Controls() const { return controls_; }
    const FontSpec& BaseFont() const { return baseFont_; }
    int ListKindOf() const { return listKind_; }
    int Alignment() const { return align_; }
    int ClearMode() const { return clear_; }
    int IndentLevel() const { return level_; }
    int MarginX() const { return marginX_; }
    int ItemNumber() const { return itemNumber_; }

    // A marked character: 2 a form control, 4 an image.
    static constexpr char kControlMarker = 2;
    static constexpr char kImageMarker = 4;

protected:
    // Text limit reached: the rest of the page's text is dropped (logged once).
    bool AcceptsMoreText() const;
    const FontRun& RunAt(int pos) const;
    int RunIndexAt(int pos) const;
    // End of the text piece that starts at pos (font change, marker or end).
    int PieceEnd(int pos, int end) const;
    // Adds the text piece [at, pieceEnd) to width when it fits; otherwise
    // moves at past the characters that fit and answers false.
    bool FitPiece(RenderDevice& device, int& at, int pieceEnd, int available, int& width);
    ImageObject* ImageAt(int pos) const;
    CFormControl* ControlAt(int pos) const;
    void AddLine(RenderDevice& device, CIndentManager& indent, int start, int count, int& y, int floatHeight,
                 const std::vector<ImageObject*>& deferred);
    void DrawLine(RenderDevice& device, CIndentManager& indent, std::size_t index, int x, int& y);
    void DrawRuns(RenderDevice& device, CIndentManager& indent, LineBox& line, int x, int b);
    void CopySectionFrom(const CSection& source, CSectionList* page);
    virtual void DrawMarker(RenderDevice&, int /*x0*/, int /*baseline*/, int /*y*/, const LineBox&) {}

    std::string text_;
    CFontList runs_;
    CImageObjList images_;
    CFormControlList controls_;
    int level_ = 0;
    int indentPixels_ = 0;
    int itemNumber_ = 0;
    std::vector<LineBox> lines_;
    FontSpec baseFont_;
    int listKind_ = kNoList;
    int align_ = 1;
    int clear_ = 0;
    int marginX_ = 0;
};

class CPreformated : public CSection {
public:
    using CSection::CSection;
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    void AppendText(const char* text, int count) override;
    using CSection::AppendText;
    int Layout(RenderDevice& device, int y, CIndentManager& indent, int& width, int& pos) override;
    void GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum) override;
    bool IsPreformatted() const override { return true; }
};

class CUListItem : public CSection {
public:
    CUListItem(int level, const FontSpec& font, const CUrlTarget* link, int flags);
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    bool bulletHidden = false;

protected:
    void DrawMarker(RenderDevice& device, int x0, int baseline, int y, const LineBox& line) override;
};

class COListItem : public CUListItem {
public:
    COListItem(int level, int number, char style, const FontSpec& font, const CUrlTarget* link, int flags);
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    // "iii.", "XX.", "Z." ...
    static std::string Label(int number, char style);
    char numberStyle = '1';

protected:
    void DrawMarker(RenderDevice& device, int x0, int baseline, int y, const LineBox& line) override;
};

class CDListItem : public CUListItem {
public:
    CDListItem(int level, const FontSpec& font, const CUrlTarget* link, int flags);
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;

protected:
    void DrawMarker(RenderDevice&, int, int, int, const LineBox&) override {}
};

class CHeadingSpace : public CSectionBase {
public:
    explicit CHeadingSpace(int level) : level_(level) {}
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    void UpdateMetrics() override;
    void CopySelectedText(CSelTextCount& sink) override { sink.AppendLine("", 0); }

private:
    int level_;
};

class CParagraphSpace : public CSectionBase {
public:
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    void UpdateMetrics() override;
    void CopySelectedText(CSelTextCount& sink) override { sink.AppendLine("", 0); }
};

class CHorzLine : public CSectionBase {
public:
    explicit CHorzLine(const CAttributeList& attributes);
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    void UpdateMetrics() override;
    int Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y) override;
    void CopySelectedText(CSelTextCount& sink) override { sink.AppendLine("", 0); }

    int size = 2;
    int width = -1;
    bool percent = false;
    COLORREF color = 0;
    bool hasColor = false;
};

class CPage : public CSectionBase {
public:
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;
    int Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y) override;
};

// The page: root container and page-wide state.
class CSectionList : public CCell {
public:
    CSectionList();
    // A copy for printing: cloned objects, the same style; no cache, no
    // background image, no host.
    CSectionList(const CSectionList& source, bool forCopy);
    ~CSectionList() override;

    void SetStyle(const std::string& face, const std::string& fixedFace, int baseSize, int flags, COLORREF text,
                  COLORREF link, COLORREF background);
    void SetBackgroundColor(COLORREF colour);
    void SetBackgroundImage(const std::string& name);
    std::shared_ptr<CDIBitmap> GetBackgroundBitmap();
    void SetControlFont(const std::string& face, int pointSize, int flags);
    void SetScrollPos(int y);
    void Reset();
    int Layout(RenderDevice& device, int top, int width, int& outWidth, int& pos) override;
    int Paint(RenderDevice& device, const RRect& clip, int width, int x, int y) override;

    // Bitmap by name from the cache, the program's bitmaps or a file inside
    // the page's folders; null when none loads.
    std::shared_ptr<CDIBitmap> LoadImage(const std::string& name, bool& fromCache);
    CMapItem* FindMap(const std::string& name) const;
    void AddMap(std::unique_ptr<CMapItem> map);
    HTMLForm* AddForm(std::unique_ptr<HTMLForm> form);
    const std::vector<std::unique_ptr<HTMLForm>>& Forms() const { return forms_; }
    const std::vector<std::unique_ptr<CMapItem>>& Maps() const { return maps_; }
    const ImageCache& Cache() const { return cache_; }

    // Logs once per page the first time a bound is met.
    void NoteLimit(const char* what);
    bool CountObject();
    int ObjectCount() const { return objectCount_; }

    bool imagesEnabled = true;
    bool printing = false;
    int scroll = 0;
    bool scrollChanged = false;
    int defaultFlags = 0;
    std::string face = "Arial";
    std::string fixedFace = "Courier New";
    int baseSize = 12;
    COLORREF textColor = 0;
    COLORREF linkColor = 0xFF0000;
    COLORREF backgroundColor = 0xFFFFFF;
    std::function<void(COLORREF)> onBackgroundColor;
    std::string backgroundImage;
    int pageBreakLimit = 0;
    FontDesc controlFont;
    IPageHost* host = nullptr;
    std::string title;
    // Folders whose files a page may name (with their sub-folders).
    std::vector<std::string> folders;

private:
    std::vector<std::unique_ptr<HTMLForm>> forms_;
    std::vector<std::unique_ptr<CMapItem>> maps_;
    ImageCache cache_;
    std::shared_ptr<CDIBitmap> backgroundBitmap_;
    bool backgroundLoaded_ = false;
    std::vector<std::string> limitsNoted_;
    int objectCount_ = 0;
};

// The file a page names inside one of `folders` (any case, either slash);
// empty when there is none or the name would leave them.
std::string ResolvePageFile(const std::vector<std::string>& folders, const std::string& name);

// Integer a * b / c rounded to nearest, as the layout rules use it; 0 / 0 is -1.
int MulDiv(int a, int b, int c);

}  // namespace Render
