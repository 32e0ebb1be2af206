#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/window/FormCaption.h"

class QPainter;
class QRectF;

// A form caption laid out in a box and drawn: styled runs from the caption
// mark-up (FormCaption), broken into lines on fixed layout-unit metrics, so
// that the same caption breaks the same way at every zoom level and on paper.
// Lives for one drawing call.
class FormRichText {
public:
    struct Segment {
        QString text;
        QFont font;
        // From the line's start, in layout units.
        double x = 0;
        double width = 0;
        int style = 0;
    };
    struct Line {
        std::vector<Segment> segments;
        double width = 0;
        double height = 0;
        double top = 0;
    };

    // The base font, sized in layout units (pixel size).
    explicit FormRichText(const QFont& base);

    // Rebuilds the runs; a layout is needed afterwards.
    void Parse(const std::string& text);
    // Lays out (if needed) and draws into the box; flags are the text format
    // flags (centre, right, vertical centre, bottom, single line count).
    void Draw(QPainter& painter, const QRectF& box, std::uint32_t flags);
    // Leader dots after the last line up to leaderEnd - 3 - scrollX; nothing
    // when leaderEnd is 0 or less, or the text already reaches it.
    void DrawDotLeader(QPainter& painter, std::int32_t leaderEnd, const QRectF& box, double scrollX);

    // Lays out for the box and flags when needed.
    void Layout(const QRectF& box, std::uint32_t flags);
    const std::vector<FormCaption::Run>& Runs() const { return runs_; }
    const std::vector<Line>& Lines() const { return lines_; }
    // The lines up to the last one holding a segment.
    int UsedLines() const;

    // The face that stands in for a layout face name.
    static QString FamilyFor(const char* layoutFace);
    // A font of a run style from the base.
    static QFont StyledFont(const QFont& base, int style);

private:
    // The part of text that fits in width - x (never breaking inside a word).
    QString FitPiece(const QFont& font, double width, double x, const QString& text) const;

    QFont base_;
    std::vector<FormCaption::Run> runs_;
    std::vector<Line> lines_;
    bool layoutNeeded_ = true;
};
