// The renderer's view of a drawing surface: the shared drawing context
// (Draw::DrawContext) for drawing and its font-metrics seam
// (Draw::IFontMetrics) for measuring. Page text stays 8-bit (Windows-1252)
// up to here and is decoded in one place, PageText. Without a context the
// device only measures (layout, page counts, tests).
#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

#include "html/renderer/RenderSupport.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontMetrics.h"

class CDIBitmap;

namespace Render {

// Style flags of renderer fonts.
enum StyleFlag : int { kBold = 1, kUnderline = 2, kItalic = 4, kStrikeOut = 8 };

struct FontDesc {
    std::string face;
    int pixelHeight = 16;
    int flags = 0;
    bool printing = false;
    bool operator==(const FontDesc& o) const
    {
        return pixelHeight == o.pixelHeight && flags == o.flags && printing == o.printing && face == o.face;
    }
    Draw::FontSpec Spec() const;
};

struct FontMetrics {
    int height = 0;  // ascent + descent
    int externalLeading = 0;
    int descent = 0;
    int overhang = 0;
};

struct RRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Intersects(const RRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// Page bytes (Windows-1252) as text to draw or measure.
QString PageText(const char* text, int count);

class RenderDevice {
public:
    // Measures only.
    explicit RenderDevice(const Draw::IFontMetrics& metrics = Draw::QtFontMetrics::Instance());
    // Measures through the context's metrics and draws into it.
    explicit RenderDevice(Draw::DrawContext& context);

    FontMetrics Metrics(const FontDesc& font);
    int TextWidth(const FontDesc& font, const char* text, int count);
    bool IsPrinting() const { return printing_; }
    void SetPrinting(bool printing) { printing_ = printing; }
    // A one-bit printer: frames and rules draw in black.
    bool IsMonochrome() const { return monochrome_; }
    void SetMonochrome(bool monochrome) { monochrome_ = monochrome; }
    Draw::DrawContext* Context() const { return context_; }

    // Text with its baseline at y, transparent background, placed with the
    // same advances TextWidth sums.
    void DrawText(const FontDesc& font, COLORREF colour, int x, int baseline, const char* text, int count,
                  const RRect* clip);
    void FillRect(const RRect& box, COLORREF colour);
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int width);
    void FillEllipse(const RRect& box, COLORREF colour);
    void DrawFocusRect(const RRect& box);
    void DrawBitmap(const CDIBitmap& bitmap, int x, int y, bool transparent);

private:
    struct Entry {
        FontDesc font;
        FontMetrics metrics;
        std::array<int, 256> advances;
    };
    Entry& Lookup(const FontDesc& font);
    int Advance(Entry& entry, unsigned char byte);

    const Draw::IFontMetrics& metrics_;
    Draw::DrawContext* context_ = nullptr;
    bool printing_ = false;
    bool monochrome_ = false;
    std::vector<Entry> cache_;
};

}  // namespace Render
