// What the renderer asks of a drawing surface: font metrics and a handful of
// drawing calls in device pixels. Page text stays 8-bit (Windows-1252) up to
// here; a surface decodes it where it measures and draws (QtRenderDevice).
#pragma once

#include <string>

#include "html/renderer/RenderSupport.h"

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
};

struct FontMetrics {
    int height = 0;           // ascent + descent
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

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual FontMetrics Metrics(const FontDesc& font) = 0;
    virtual int TextWidth(const FontDesc& font, const char* text, int count) = 0;
    virtual bool IsPrinting() const { return false; }
    // A one-bit printer: frames and rules draw in black.
    virtual bool IsMonochrome() const { return false; }

    // Text with its baseline at y, transparent background.
    virtual void DrawText(const FontDesc&, COLORREF, int /*x*/, int /*baseline*/, const char*, int /*count*/,
                          const RRect* /*clip*/)
    {
    }
    virtual void FillRect(const RRect&, COLORREF) {}
    virtual void DrawLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, COLORREF, int /*width*/) {}
    virtual void FillEllipse(const RRect&, COLORREF) {}
    virtual void DrawFocusRect(const RRect&) {}
    virtual void DrawBitmap(const CDIBitmap&, int /*x*/, int /*y*/, bool /*transparent*/) {}
    // Restricts drawing to a rectangle; null lifts it.
    virtual void SetClip(const RRect*) {}
};

// Layout without a display: every glyph of a font is pixelHeight / 2 wide,
// the font is pixelHeight high with a quarter of it below the baseline, no
// leading and no overhang. Layout tests assert positions against these.
class FixedMetricsDevice : public RenderDevice {
public:
    FontMetrics Metrics(const FontDesc& font) override
    {
        FontMetrics m;
        m.height = font.pixelHeight;
        m.descent = font.pixelHeight / 4;
        return m;
    }
    int TextWidth(const FontDesc& font, const char*, int count) override { return count * (font.pixelHeight / 2); }
    bool IsPrinting() const override { return printing; }
    bool printing = false;
};

}  // namespace Render
