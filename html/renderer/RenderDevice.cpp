/*
 * Measures page text and draws text, shapes and bitmaps through a drawing context. Text widths are
 * sums of single-byte advances, cached for each font, and DrawText hands the same advances to the
 * context so that painted text takes exactly the room layout gave it. Without a context the
 * drawing calls return at once while measuring still works. Calls that select pens, brushes, fonts
 * or clips do so between Save and Restore, so no setting leaks into the next call.
 */
#include "html/renderer/RenderDevice.h"

#include <QImage>
#include <algorithm>

#include "modules/formats/LayoutFormat.h"
#include "view/controls/CDIBitmap.h"

namespace Render {

namespace {
// Keeps the 24 colour bits and drops the high byte, where callers may have set a flag.
Draw::Color Plain(COLORREF c) { return c & 0x00FFFFFFu; }
Draw::Rect ToRect(const RRect& r) { return Draw::Rect{r.left, r.top, r.right, r.bottom}; }
}  // namespace

Draw::FontSpec FontDesc::Spec() const
{
    Draw::FontSpec spec;
    spec.face = face;
    // The height is passed on as a negative number and never as 0: 16 becomes -16, and 0 becomes
    // -1.
    spec.height = -std::max(1, pixelHeight);
    spec.weight = (flags & kBold) ? 700 : 400;
    spec.italic = (flags & kItalic) != 0;
    spec.underline = (flags & kUnderline) != 0;
    spec.strikeOut = (flags & kStrikeOut) != 0;
    return spec;
}

QString PageText(const char* text, int count)
{
    const std::string utf8 =
        LayoutFormat::Cp1252ToUtf8(reinterpret_cast<const unsigned char*>(text), static_cast<std::size_t>(count));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

RenderDevice::RenderDevice(const Draw::IFontMetrics& metrics) : metrics_(metrics) {}

RenderDevice::RenderDevice(Draw::DrawContext& context) : metrics_(context.Metrics()), context_(&context) {}

// Finds the font's cache entry or adds one with its metrics filled in and its advances still
// unmeasured, marked by -1. The reference holds only until another font is added, because
// push_back may move the entries. The printing flag is part of the key, so screen and print use of
// one font have separate entries.
RenderDevice::Entry& RenderDevice::Lookup(const FontDesc& font)
{
    for (Entry& e : cache_)
        if (e.font == font) return e;
    Entry e;
    e.font = font;
    const Draw::TextMetrics m = metrics_.Metrics(font.Spec());
    e.metrics.height = m.height;
    e.metrics.descent = m.descent;
    e.advances.fill(-1);
    cache_.push_back(e);
    return cache_.back();
}

int RenderDevice::Advance(Entry& entry, unsigned char byte)
{
    int& advance = entry.advances[byte];
    // Each byte is measured once, on its own, so a width does not depend on neighbouring
    // characters. An empty result is stored as 0 and not asked for again.
    if (advance < 0) {
        const char c = static_cast<char>(byte);
        const std::vector<int> a = metrics_.Advances(entry.font.Spec(), PageText(&c, 1));
        advance = a.empty() ? 0 : a[0];
    }
    return advance;
}

FontMetrics RenderDevice::Metrics(const FontDesc& font) { return Lookup(font).metrics; }

int RenderDevice::TextWidth(const FontDesc& font, const char* text, int count)
{
    Entry& e = Lookup(font);
    int width = 0;
    for (int i = 0; i < count; ++i) width += Advance(e, static_cast<unsigned char>(text[i]));
    return width;
}

void RenderDevice::DrawText(const FontDesc& font, COLORREF colour, int x, int baseline, const char* text, int count,
                            const RRect* clip)
{
    if (!context_ || count <= 0) return;
    Entry& e = Lookup(font);
    // One advance for each byte, taken from the cache that TextWidth sums; with other values the
    // text would drift from the positions computed for links and focus boxes.
    std::vector<int> advances(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) advances[static_cast<std::size_t>(i)] = Advance(e, static_cast<unsigned char>(text[i]));
    const int saved = context_->Save();
    if (clip) context_->IntersectClipRect(ToRect(*clip));
    context_->SelectFont(font.Spec());
    context_->SetTextColor(Plain(colour));
    context_->SetBkMode(Draw::BackgroundMode::Transparent);
    context_->SetTextAlign(Draw::Align::Left | Draw::Align::Baseline);
    context_->ExtTextOut(x, baseline, 0, nullptr, PageText(text, count), &advances);
    context_->Restore(saved);
}

void RenderDevice::FillRect(const RRect& box, COLORREF colour)
{
    if (context_ && !box.IsEmpty()) context_->FillRect(ToRect(box), Plain(colour));
}

void RenderDevice::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int width)
{
    if (!context_) return;
    const int saved = context_->Save();
    context_->SelectPen(Draw::Pen{Draw::PenStyle::Solid, width <= 1 ? 0 : width, Plain(colour)});
    context_->MoveTo(x1, y1);
    context_->LineTo(x2, y2);
    context_->Restore(saved);
}

void RenderDevice::FillEllipse(const RRect& box, COLORREF colour)
{
    if (!context_) return;
    const int saved = context_->Save();
    // The outline takes the fill's colour, so the edge does not depend on whichever pen was
    // selected before.
    context_->SelectPen(Draw::Pen{Draw::PenStyle::Solid, 0, Plain(colour)});
    context_->SelectBrush(Draw::Brush{false, Plain(colour)});
    context_->Ellipse(ToRect(box));
    context_->Restore(saved);
}

void RenderDevice::DrawFocusRect(const RRect& box)
{
    if (!context_) return;
    const int saved = context_->Save();
    context_->SelectPen(Draw::Pen{Draw::PenStyle::Dot, 0, Draw::kBlack});
    context_->SelectBrush(Draw::Brush{true, Draw::kWhite});
    context_->Rectangle(ToRect(box));
    context_->Restore(saved);
}

void RenderDevice::DrawBitmap(const CDIBitmap& bitmap, int x, int y, bool transparent)
{
    if (!context_ || bitmap.IsEmpty()) return;
    QImage image = bitmap.Image();
    if (transparent) {
        // The transparent colour is left out (on paper it shows white).
        image = image.convertToFormat(QImage::Format_ARGB32);
        // A COLORREF has red in its low byte, while QRgb has blue there, so the channels are taken
        // apart and repacked: 0x0000FF becomes 0xFFFF0000. The comparison below leaves out alpha.
        const QRgb key = qRgb(static_cast<int>(bitmap.TransparentColor() & 0xFF),
                              static_cast<int>((bitmap.TransparentColor() >> 8) & 0xFF),
                              static_cast<int>((bitmap.TransparentColor() >> 16) & 0xFF));
        for (int row = 0; row < image.height(); ++row) {
            // Reading a row as QRgb relies on the 32-bit format set above. The non-const scanLine
            // detaches the shared image data, so the bitmap's own pixels are not changed.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col)
                if ((line[col] & 0xFFFFFF) == (key & 0xFFFFFF)) line[col] = 0;
        }
    }
    context_->StretchImage(Draw::Rect{x, y, x + bitmap.Width(), y + bitmap.Height()}, image);
}

}  // namespace Render
