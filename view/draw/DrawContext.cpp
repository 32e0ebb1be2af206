/*
 * Carries out logical drawing calls on a QPainter. A State value holds mapping, clip, pen, brush,
 * font and text settings; setters change it, and the Apply methods push transform, clip, pen and
 * brush on to the painter, while font, colours, background mode and alignment wait in the State
 * until text is drawn. The painter's transform is rebuilt from the State on top of device_, the
 * transform found at construction. Text passes from DrawText through TextOut and ExtTextOut, which
 * settle lines, alignment and background, to DrawRun, which places the glyphs. Save and Restore
 * copy the State and leave the painter's own stack alone.
 */
#include "view/draw/DrawContext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Draw {

// Computes a * b / c in 64 bits, where the product of two ints cannot overflow. The result -1
// stands for a zero divisor and for a quotient outside int, so a caller cannot tell these from a
// true -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t q = product / c;
    // The remainder takes the sign of the product, so its size is compared with half the divisor
    // and the step goes away from zero. MulDiv(7, 1, 2) has q 3 and r 1 and gives 4; MulDiv(-7, 1,
    // 2) has q -3 and r -1 and gives -4.
    const std::int64_t r = product % c;
    // Half away from zero, as the page arithmetic of the layouts expects.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<std::int64_t>(c) : c))
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return static_cast<int>(q);
}

// The Qt fonts built for the last drawn FontSpec. It has one entry, so text that alternates
// between two fonts rebuilds it at each change; valid stays false until the first run is drawn.
struct DrawContext::FontCache {
    FontSpec spec;
    QFont font;
    QRawFont raw;
    bool valid = false;
};

namespace {

// Red sits in the lowest byte, then green, then blue: 0x0000FF is pure red, the reverse of the
// usual RGB hex order.
QColor ToQColor(Color c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

Qt::PenStyle ToQtStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Null: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

// Normalizing swaps edges given in reverse order, so a box whose bottom is less than its top, as
// happens when y grows upward, still has a positive size.
QRectF ToQRect(const Rect& r)
{
    return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top).normalized();
}

// The prefix marks a caption may hold: "&&" is an ampersand, a lone "&" goes.
QString StripPrefix(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // The look-ahead consumes a doubled mark as a pair, so "A && &B" gives "A & B"; a single mark
    // at the very end is dropped too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

DrawContext::DrawContext(QPainter& painter, const IFontMetrics& metrics)
    : painter_(painter), metrics_(metrics), fontCache_(std::make_unique<FontCache>())
{
    // Pairs with the restore in the destructor. Code that uses Painter() directly must balance its
    // own saves, or that restore takes back the wrong level.
    painter_.save();
    device_ = painter_.worldTransform();
    // clipPath() answers in the coordinates of the current transform, which is still device_ here.
    // Read after a mapping was applied, it would no longer fit the way ApplyClip replays it.
    hadClip_ = painter_.hasClipping();
    if (hadClip_)
        callerClip_ = painter_.clipPath();
    // The painter must not fill text backgrounds itself, because ExtTextOut paints them from
    // bkColor and the measured advances.
    painter_.setBackgroundMode(Qt::TransparentMode);
    ApplyPen();
    ApplyBrush();
}

DrawContext::~DrawContext()
{
    painter_.restore();
}

// ---- mapping ----

QTransform DrawContext::Mapping() const
{
    const double sx = ScaleX();
    const double sy = ScaleY();
    const State& s = state_;
    // Text mode ignores the origins and extents. They stay stored and take effect once a mode that
    // uses them is set.
    if (s.mode == MapMode::Text)
        return QTransform();
    // The metric modes place logical zero at the viewport origin and leave the window origin out.
    if (s.mode == MapMode::HiMetric || s.mode == MapMode::Twips)
        return QTransform(sx, 0, 0, sy, s.viewportOrg.x, s.viewportOrg.y);
    // Puts the window origin on the viewport origin. With window origin 100, viewport origin 10
    // and scale 2 the offset is 10 - 200 = -190, so logical 100 lands on 200 - 190 = 10.
    return QTransform(sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx, s.viewportOrg.y - s.windowOrg.y * sy);
}

// Device units per logical unit on each axis.
QPointF DrawContext::Scales() const
{
    const State& s = state_;
    const QPaintDevice* device = painter_.device();
    // Without a device the resolution is taken as 96 dpi. HiMetric has 2540 units to the inch, so
    // at 96 dpi 2540 units cover 96 pixels.
    const double dpiX = device ? device->logicalDpiX() : 96;
    const double dpiY = device ? device->logicalDpiY() : 96;
    switch (s.mode) {
    case MapMode::Text: return {1.0, 1.0};
    case MapMode::HiMetric: return {dpiX / 2540.0, -dpiY / 2540.0};
    case MapMode::Twips: return {dpiX / 1440.0, -dpiY / 1440.0};
    case MapMode::Anisotropic:
    case MapMode::Isotropic: break;
    }
    // The divisors cannot be zero: extents start at 1 and the setters refuse zero. Negative
    // extents are allowed and flip the axis.
    const double ax = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
    const double ay = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
    if (s.mode == MapMode::Anisotropic)
        return {ax, ay};
    // The smaller size serves both axes while each keeps its own sign: scales of 2 and -3 become 2
    // and -2.
    const double m = std::min(std::abs(ax), std::abs(ay));
    return {ax < 0 ? -m : m, ay < 0 ? -m : m};
}

double DrawContext::ScaleX() const
{
    return Scales().x();
}

double DrawContext::ScaleY() const
{
    return Scales().y();
}

void DrawContext::ApplyMapping()
{
    // With QTransform the left factor applies first: logical units go to the context's device,
    // then through the caller's transform. The reverse order would scale the caller's offset too.
    painter_.setWorldTransform(Mapping() * device_);
}

void DrawContext::SetMapMode(MapMode mode)
{
    state_.mode = mode;
    ApplyMapping();
    ApplyPen();
}

void DrawContext::SetWindowOrg(int x, int y)
{
    state_.windowOrg = {x, y};
    ApplyMapping();
}

void DrawContext::SetWindowExt(int cx, int cy)
{
    // A zero extent would map the plane onto a line; the device keeps the
    // previous one, as a device context refuses it.
    if (cx == 0 || cy == 0)
        return;
    state_.windowExt = {cx, cy};
    ApplyMapping();
    ApplyPen();
}

void DrawContext::SetViewportOrg(int x, int y)
{
    state_.viewportOrg = {x, y};
    ApplyMapping();
}

void DrawContext::SetViewportExt(int cx, int cy)
{
    if (cx == 0 || cy == 0)
        return;
    state_.viewportExt = {cx, cy};
    ApplyMapping();
    ApplyPen();
}

Point DrawContext::LPtoDP(Point p) const
{
    // Leaves out device_, so the result is relative to the painter's transform at construction and
    // not to the paint device when the caller had moved or scaled it.
    const QPointF d = Mapping().map(QPointF(p.x, p.y));
    return {static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y()))};
}

Point DrawContext::DPtoLP(Point p) const
{
    // Rounding on both ways means a round trip may not return the same point: at scale 0.5,
    // logical 3 becomes 1.5, rounds to 2 and comes back as 4.
    const QPointF l = Mapping().inverted().map(QPointF(p.x, p.y));
    return {static_cast<int>(std::lround(l.x())), static_cast<int>(std::lround(l.y()))};
}

// ---- state ----

int DrawContext::Save()
{
    // The count after the push is the level number, so the state saved as level n sits at index n
    // - 1.
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool DrawContext::Restore(int level)
{
    if (saved_.empty())
        return false;
    // keep is both the index of the state to take back and the number of saved states that remain.
    // With three saved, Restore(-1) gives keep 2, and Restore(2) gives keep 1 and drops levels 2
    // and 3. An invalid level returns before anything changes.
    std::size_t keep = 0;
    if (level < 0) {
        const std::size_t back = static_cast<std::size_t>(-static_cast<long>(level));
        if (back > saved_.size())
            return false;
        keep = saved_.size() - back;
    } else {
        if (level == 0 || static_cast<std::size_t>(level) > saved_.size())
            return false;
        keep = static_cast<std::size_t>(level) - 1;
    }
    state_ = saved_[keep];
    saved_.resize(keep);
    // The painter still holds the settings of the state just left, so these four must be pushed
    // again.
    ApplyMapping();
    ApplyClip();
    ApplyPen();
    ApplyBrush();
    return true;
}

void DrawContext::ApplyPen()
{
    const Pen& p = state_.pen;
    QPen pen(ToQColor(p.color));
    pen.setStyle(ToQtStyle(p.style));
    // Width 0 is one device pixel whatever the mapping; a wider pen scales.
    pen.setWidthF(p.width <= 0 ? 0.0 : p.width);
    // A cosmetic pen ignores the transform. Only the zero or negative width asks for that.
    pen.setCosmetic(p.width <= 0);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
}

void DrawContext::ApplyBrush()
{
    if (state_.brush.null)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(ToQColor(state_.brush.color));
}

Pen DrawContext::SelectPen(const Pen& pen)
{
    Pen old = state_.pen;
    state_.pen = pen;
    ApplyPen();
    return old;
}

Brush DrawContext::SelectBrush(const Brush& brush)
{
    Brush old = state_.brush;
    state_.brush = brush;
    ApplyBrush();
    return old;
}

FontSpec DrawContext::SelectFont(const FontSpec& font)
{
    // Nothing goes to the painter here; DrawRun notices the new font by comparing it with its
    // cached spec.
    FontSpec old = state_.font;
    state_.font = font;
    return old;
}

Color DrawContext::SetTextColor(Color color)
{
    return std::exchange(state_.textColor, color);
}

Color DrawContext::SetBkColor(Color color)
{
    return std::exchange(state_.bkColor, color);
}

BackgroundMode DrawContext::SetBkMode(BackgroundMode mode)
{
    return std::exchange(state_.bkMode, mode);
}

unsigned DrawContext::SetTextAlign(unsigned align)
{
    return std::exchange(state_.textAlign, align);
}

// ---- clipping ----

void DrawContext::ApplyClip()
{
    // Both clips are stored in device_ coordinates and the painter reads a clip through its
    // current transform, so the mapping is taken off first and put back at the end.
    painter_.setWorldTransform(device_);
    // The caller's clip goes in first and replaces whatever was set; the context's own clip can
    // then only narrow it. Without a caller's clip the own one replaces, and with neither clipping
    // is switched off.
    if (hadClip_)
        painter_.setClipPath(callerClip_, Qt::ReplaceClip);
    if (state_.clipped)
        painter_.setClipRect(state_.deviceClip, hadClip_ ? Qt::IntersectClip : Qt::ReplaceClip);
    else if (!hadClip_)
        painter_.setClipping(false);
    ApplyMapping();
}

void DrawContext::IntersectClipRect(const Rect& box)
{
    // The box is mapped now and kept in device units, so a later change of mapping does not move
    // the clip.
    const QRectF device = Mapping().mapRect(ToQRect(box));
    state_.deviceClip = state_.clipped ? state_.deviceClip.intersected(device) : device;
    state_.clipped = true;
    ApplyClip();
}

void DrawContext::ResetClip()
{
    // deviceClip keeps its old value, which does no harm: the next IntersectClipRect starts afresh
    // while clipped is false. The caller's clip stays in force.
    state_.clipped = false;
    ApplyClip();
}

Rect DrawContext::ClipBox() const
{
    // The limits are halved so that right minus left still fits an int. A clip set by the caller
    // before construction is not reported here.
    if (!state_.clipped)
        return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    const QRectF l = Mapping().inverted().mapRect(state_.deviceClip);
    return {static_cast<int>(std::lround(l.left())), static_cast<int>(std::lround(l.top())),
            static_cast<int>(std::lround(l.right())), static_cast<int>(std::lround(l.bottom()))};
}

// ---- text ----

TextMetrics DrawContext::GetTextMetrics() const
{
    return metrics_.Metrics(state_.font);
}

Size DrawContext::GetTextExtent(const QString& text) const
{
    return {metrics_.TextWidth(state_.font, text), metrics_.Metrics(state_.font).height};
}

std::vector<int> DrawContext::GetCharAdvances(const QString& text) const
{
    return metrics_.Advances(state_.font, text);
}

bool DrawContext::TextOut(int x, int y, const QString& text)
{
    return ExtTextOut(x, y, 0, nullptr, text, nullptr);
}

bool DrawContext::ExtTextOut(int x, int y, unsigned options, const Rect* box, const QString& text,
                             const std::vector<int>* advances)
{
    // Checked before anything is painted, as DrawRun indexes the advances by character position.
    if (advances && advances->size() != static_cast<std::size_t>(text.size()))
        return false;
    // The box is filled even when the text is empty, so an empty string with kOpaque serves to
    // erase an area.
    if (box && (options & kOpaque))
        FillRect(*box, state_.bkColor);
    if (text.isEmpty())
        return true;
    // Holds the font's advances for as long as adv refers to them; with the caller's advances it
    // stays empty.
    const std::vector<int> own = advances ? std::vector<int>() : metrics_.Advances(state_.font, text);
    const std::vector<int>& adv = advances ? *advances : own;
    int width = 0;
    for (int a : adv)
        width += a;
    const TextMetrics m = metrics_.Metrics(state_.font);

    // The reference point is logical; along the text the units are logical
    // too, so a y axis that grows upward still draws upright text.
    const bool yUp = ScaleY() < 0;
    double left = x;
    switch (state_.textAlign & Align::HorizontalMask) {
    case Align::Right: left = x - width; break;
    case Align::Center: left = x - width / 2.0; break;
    default: break;
    }
    // Turns the reference y into the baseline. For y 100, ascent 12 and descent 3, top alignment
    // gives 112 and bottom 97; with y growing upward the signs turn and they give 88 and 103.
    double baseline = y;
    const double up = yUp ? -1.0 : 1.0;
    switch (state_.textAlign & Align::VerticalMask) {
    case Align::Baseline: break;
    case Align::Bottom: baseline = y - up * m.descent; break;
    default: baseline = y + up * m.ascent; break;
    }

    const bool clip = box && (options & kClipped);
    if (clip) {
        Save();
        IntersectClipRect(*box);
    }
    // A box already filled through kOpaque makes this second fill needless. Otherwise the
    // background covers the summed advances by ascent plus descent.
    if (state_.bkMode == BackgroundMode::Opaque && !(box && (options & kOpaque))) {
        // With y growing upward the ascent side has the larger y, hence the min and max in the
        // fill below.
        const int top = static_cast<int>(std::lround(baseline - up * m.ascent));
        const int bottom = static_cast<int>(std::lround(baseline + up * m.descent));
        FillRect({static_cast<int>(std::lround(left)), std::min(top, bottom), static_cast<int>(std::lround(left)) + width,
                  std::max(top, bottom)},
                 state_.bkColor);
    }
    DrawRun(left, baseline, text, adv);
    if (clip)
        Restore();
    return true;
}

void DrawContext::DrawRun(double x, double baseline, const QString& text, const std::vector<int>& advances)
{
    FontCache& cache = *fontCache_;
    // Building the raw font is repeated only when the selected font differs from the last one
    // drawn.
    if (!cache.valid || !(cache.spec == state_.font)) {
        cache.spec = state_.font;
        cache.font = MakeQFont(state_.font);
        cache.raw = QRawFont::fromFont(cache.font);
        cache.valid = true;
    }
    // This transform already includes device_, so origin is in the painter's outermost coordinates
    // and the local frame can replace the transform outright.
    const QTransform mapping = painter_.worldTransform();
    const QPointF origin = mapping.map(QPointF(x, baseline));
    // Glyphs are drawn in a frame at the reference point whose axes keep the
    // mapping's scale but always point right and down.
    QTransform local;
    local.translate(origin.x(), origin.y());
    local.scale(std::abs(mapping.m11()), std::abs(mapping.m22()));
    // Escapement counts tenths of a degree anticlockwise, while Qt turns clockwise for positive
    // angles: 900 becomes -90 and the text runs upward.
    if (state_.font.escapement != 0)
        local.rotate(-state_.font.escapement / 10.0);
    // Keeps the text pen, font and frame away from the shapes drawn later, which rely on what
    // ApplyPen and ApplyMapping set.
    painter_.save();
    painter_.setWorldTransform(local);
    painter_.setPen(ToQColor(state_.textColor));
    painter_.setFont(cache.font);

    QList<quint32> glyphs;
    if (cache.raw.isValid())
        glyphs = cache.raw.glyphIndexesForString(text);
    // An invalid raw font leaves glyphs empty and so takes the other branch too. Equal counts also
    // guarantee one position for each glyph.
    if (glyphs.size() == text.size()) {
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        double pen = 0;
        // Each glyph starts at the sum of the advances before it: 5, 7, 6 gives positions 0, 5 and
        // 12.
        for (int a : advances) {
            positions.push_back(QPointF(pen, 0));
            pen += a;
        }
        QGlyphRun run;
        run.setRawFont(cache.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter_.drawGlyphRun(QPointF(0, 0), run);
    } else {
        // A text the raw font cannot map one glyph per character (surrogates,
        // combining marks) goes character by character.
        double pen = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_.drawText(QPointF(pen, 0), QString(text[i]));
            pen += advances[static_cast<std::size_t>(i)];
        }
    }
    if (state_.font.underline || state_.font.strikeOut) {
        // Decorations span the placed advances, not the font's own widths,
        // so they end where the text the caller measured ends, and every
        // device (screen, printer, PDF) draws them alike.
        double width = 0;
        for (int a : advances)
            width += a;
        // The frame has its baseline at y 0 with y pointing down, so the underline offset is
        // positive and the strike-out offset negative. Being drawn inside the frame, both turn
        // with the escapement.
        const QFontMetricsF measures(cache.font);
        const double thickness = std::max(1.0, measures.lineWidth());
        const QColor colour = ToQColor(state_.textColor);
        if (state_.font.underline)
            painter_.fillRect(QRectF(0, std::max(1.0, measures.underlinePos()), width, thickness), colour);
        if (state_.font.strikeOut)
            painter_.fillRect(QRectF(0, -measures.strikeOutPos() - thickness / 2, width, thickness), colour);
    }
    painter_.restore();
}

int DrawContext::DrawText(const QString& rawText, Rect& box, unsigned format)
{
    const QString text = (format & TextFormat::NoPrefix) ? rawText : StripPrefix(rawText);
    const TextMetrics m = metrics_.Metrics(state_.font);
    // At least 1, so that lines still move down if the metrics report no height.
    const int lineHeight = std::max(1, m.height);
    const int width = box.Width();

    // Lines: hard breaks always, word breaks when asked; a word longer than
    // the box stays whole on its line.
    std::vector<QString> lines;
    if (format & TextFormat::SingleLine) {
        QString one = text;
        one.replace(u'\n', u' ').remove(u'\r');
        lines.push_back(one);
    } else {
        // split returns at least one piece, so an empty text counts as one empty line and has the
        // height of one.
        const QStringList paragraphs = QString(text).remove(u'\r').split(u'\n');
        for (const QString& para : paragraphs) {
            if (!(format & TextFormat::WordBreak)) {
                lines.push_back(para);
                continue;
            }
            QString line;
            qsizetype i = 0;
            while (i < para.size()) {
                // A piece is a run of spaces with the word after it, so the spacing is measured
                // along with the line. j moves past i each time, which ends the loop.
                qsizetype j = i;
                while (j < para.size() && para[j] == u' ')
                    ++j;
                while (j < para.size() && para[j] != u' ')
                    ++j;
                const QString piece = para.mid(i, j - i);
                const QString candidate = line + piece;
                // If five characters fit, "ab cd ef" grows to "ab cd", then " ef" is too much: "ab
                // cd" is stored and trimming starts the next line at "ef" without its leading
                // space.
                if (!line.isEmpty() && metrics_.TextWidth(state_.font, candidate) > width) {
                    lines.push_back(line);
                    line = piece.trimmed();
                } else {
                    line = candidate;
                }
                i = j;
            }
            lines.push_back(line);
        }
    }
    const int textHeight = lineHeight * static_cast<int>(lines.size());

    if (format & TextFormat::CalcRect) {
        int widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, metrics_.TextWidth(state_.font, l));
        // With word breaks the right edge stays, because it is the width the lines were just
        // broken to.
        if ((format & TextFormat::SingleLine) || !(format & TextFormat::WordBreak))
            box.right = box.left + widest;
        box.bottom = box.top + textHeight;
        return textHeight;
    }

    int top = box.top;
    // Vertical placement applies to a single line, and VCenter wins over Bottom. In a box from 10
    // to 40 with line height 12, centring gives 10 + (30 - 12) / 2 = 19 and Bottom gives 28.
    if (format & TextFormat::SingleLine) {
        if (format & TextFormat::VCenter)
            top = box.top + (box.Height() - lineHeight) / 2;
        else if (format & TextFormat::Bottom)
            top = box.bottom - lineHeight;
    }
    const bool clip = !(format & TextFormat::NoClip);
    if (clip) {
        Save();
        IntersectClipRect(box);
    }
    // The loop works out the left top corner of each line itself, so the caller's alignment must
    // not shift it again. It is put back by hand because with NoClip there is no Save to undo it.
    const unsigned oldAlign = SetTextAlign(Align::Left | Align::Top);
    for (const QString& l : lines) {
        const int w = metrics_.TextWidth(state_.font, l);
        int x = box.left;
        // Right wins over Center. A centred line wider than the box gets a negative offset and
        // sticks out on both sides.
        if (format & TextFormat::Right)
            x = box.right - w;
        else if (format & TextFormat::Center)
            x = box.left + (width - w) / 2;
        TextOut(x, top, l);
        top += lineHeight;
    }
    SetTextAlign(oldAlign);
    if (clip)
        Restore();
    return textHeight;
}

// ---- shapes ----

void DrawContext::MoveTo(int x, int y)
{
    // The position lives in the State in logical units, so Restore brings it back and a change of
    // mapping leaves its numbers as they are.
    state_.position = {x, y};
}

void DrawContext::LineTo(int x, int y)
{
    if (state_.pen.style != PenStyle::Null)
        painter_.drawLine(QPointF(state_.position.x, state_.position.y), QPointF(x, y));
    // The position moves even when a null pen draws nothing, so the next segment starts in the
    // right place.
    state_.position = {x, y};
}

void DrawContext::Rectangle(const Rect& box)
{
    painter_.drawRect(ToQRect(box));
}

void DrawContext::Ellipse(const Rect& box)
{
    painter_.drawEllipse(ToQRect(box));
}

void DrawContext::RoundRect(const Rect& box, int cornerWidth, int cornerHeight)
{
    // The corner sizes are full widths and heights of the rounding ellipse, while Qt takes radii:
    // a corner width of 10 becomes a radius of 5.
    painter_.drawRoundedRect(ToQRect(box), cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
}

void DrawContext::Polyline(const std::vector<Point>& points)
{
    // Neither reads nor moves the current position, unlike LineTo.
    if (points.size() < 2 || state_.pen.style == PenStyle::Null)
        return;
    QPolygonF poly;
    for (const Point& p : points)
        poly << QPointF(p.x, p.y);
    painter_.drawPolyline(poly);
}

void DrawContext::Polygon(const std::vector<Point>& points)
{
    // A null pen is no reason to return here, as it is in Polyline: the brush still fills the
    // inside.
    if (points.size() < 2)
        return;
    QPolygonF poly;
    for (const Point& p : points)
        poly << QPointF(p.x, p.y);
    painter_.drawPolygon(poly);
}

void DrawContext::FillRect(const Rect& box, Color color)
{
    painter_.fillRect(ToQRect(box), ToQColor(color));
}

void DrawContext::StretchImage(const Rect& box, const QImage& image)
{
    if (image.isNull() || box.IsEmpty())
        return;
    // Confines the changed render hint to this image.
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(ToQRect(box), image);
    painter_.restore();
}

}  // namespace Draw
