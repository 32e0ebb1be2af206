#pragma once

#include <QString>
#include <QTransform>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

#include "view/draw/DrawTypes.h"
#include "view/draw/FontMetrics.h"

class QImage;
class QPainter;

namespace Draw {

// The one drawing context of screen, printer, PDF and the program's own page
// renderer: a QPainter seen the way the layouts and print items were written
// for. Positions are whole logical units mapped to the device by a mapping
// mode (window and viewport origins and extents); pen, brush and font are
// selected by value and the previous one handed back; text is placed by an
// alignment (left, right, centre; top, baseline, bottom) against measures
// from an IFontMetrics; clipping narrows in device space and comes back with
// Restore. Drawing happens in the painter's transform at construction
// ("the device"), so a caller may place the context inside a larger picture.
//
// The painter must outlive the context; the context leaves the painter's
// transform, clip, pen, brush and font as it found them when destroyed.
class DrawContext {
public:
    explicit DrawContext(QPainter& painter, const IFontMetrics& metrics = QtFontMetrics::Instance());
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    QPainter& Painter() { return painter_; }
    const IFontMetrics& Metrics() const { return metrics_; }

    // Mapping. Text: one logical unit per device pixel. Anisotropic: the
    // window (origin, extent) onto the viewport, each axis on its own.
    // Isotropic: the same, with the smaller scale on both axes. HiMetric
    // (0.01 mm) and Twips (1/1440 inch): fixed by the device's resolution,
    // y growing upward.
    void SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return state_.mode; }
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int cx, int cy);
    void SetViewportOrg(int x, int y);
    void SetViewportExt(int cx, int cy);
    Point WindowOrg() const { return state_.windowOrg; }
    Size WindowExt() const { return state_.windowExt; }
    Point ViewportOrg() const { return state_.viewportOrg; }
    Size ViewportExt() const { return state_.viewportExt; }
    // Logical to device and back, rounded to whole units.
    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    // Device units per logical unit on each axis (negative when y grows up).
    double ScaleX() const;
    double ScaleY() const;

    // Saved states are numbered from 1; Restore(-1) takes back the last,
    // Restore(n) the state saved as n and every later one.
    int Save();
    bool Restore(int level = -1);

    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    FontSpec SelectFont(const FontSpec& font);
    const Pen& CurrentPen() const { return state_.pen; }
    const Brush& CurrentBrush() const { return state_.brush; }
    const FontSpec& CurrentFont() const { return state_.font; }
    Color SetTextColor(Color color);
    Color SetBkColor(Color color);
    BackgroundMode SetBkMode(BackgroundMode mode);
    unsigned SetTextAlign(unsigned align);
    Color TextColor() const { return state_.textColor; }
    Color BkColor() const { return state_.bkColor; }
    BackgroundMode BkMode() const { return state_.bkMode; }
    unsigned TextAlign() const { return state_.textAlign; }

    // Narrows the clip to a logical box; ResetClip lifts it.
    void IntersectClipRect(const Rect& box);
    void ResetClip();
    bool HasClip() const { return state_.clipped; }
    // The clip in logical units (the whole plane as a very large box when none).
    Rect ClipBox() const;

    TextMetrics GetTextMetrics() const;
    Size GetTextExtent(const QString& text) const;
    std::vector<int> GetCharAdvances(const QString& text) const;
    // Text at a point by the alignment; advances (logical units, one per
    // character) replace the font's own when given. False when the advances
    // do not match the text.
    bool TextOut(int x, int y, const QString& text);
    static constexpr unsigned kOpaque = 2;
    static constexpr unsigned kClipped = 4;
    bool ExtTextOut(int x, int y, unsigned options, const Rect* box, const QString& text,
                    const std::vector<int>* advances);
    // Text broken into a box by TextFormat flags; returns the height of the
    // text; with CalcRect the box's bottom (and right, for one line) are set
    // to what the text needs and nothing is drawn.
    int DrawText(const QString& text, Rect& box, unsigned format);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    Point CurrentPosition() const { return state_.position; }
    // Shapes take the current pen for their edge and brush for their inside.
    void Rectangle(const Rect& box);
    void Ellipse(const Rect& box);
    void RoundRect(const Rect& box, int cornerWidth, int cornerHeight);
    void Polyline(const std::vector<Point>& points);
    void Polygon(const std::vector<Point>& points);
    // Fills without an edge, whatever the brush.
    void FillRect(const Rect& box, Color color);
    // The image stretched into a logical box, module for module (no
    // smoothing), so a barcode's bars keep their edges.
    void StretchImage(const Rect& box, const QImage& image);

private:
    struct State {
        MapMode mode = MapMode::Text;
        Point windowOrg;
        Size windowExt{1, 1};
        Point viewportOrg;
        Size viewportExt{1, 1};
        Pen pen;
        Brush brush;
        FontSpec font;
        Color textColor = kBlack;
        Color bkColor = kWhite;
        BackgroundMode bkMode = BackgroundMode::Opaque;
        unsigned textAlign = Align::Left | Align::Top;
        Point position;
        bool clipped = false;
        QRectF deviceClip;
    };

    void ApplyMapping();
    void ApplyClip();
    void ApplyPen();
    void ApplyBrush();
    QTransform Mapping() const;
    QPointF Scales() const;
    void DrawRun(double x, double baseline, const QString& text, const std::vector<int>& advances);

    QPainter& painter_;
    const IFontMetrics& metrics_;
    QTransform device_;
    bool hadClip_ = false;
    // The caller's clip, in the coordinates of device_.
    QPainterPath callerClip_;
    State state_;
    std::vector<State> saved_;
    struct FontCache;
    std::unique_ptr<FontCache> fontCache_;
};

}  // namespace Draw
