#include "forms/window/FormRichText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/window/FormLayout.h"

namespace {

using namespace FormLayout::TextFlag;

double TextWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace

FormRichText::FormRichText(const QFont& base) : base_(base) {}

QString FormRichText::FamilyFor(const char* layoutFace)
{
    if (std::strcmp(layoutFace, "Arial") == 0)
        return QStringLiteral("Liberation Sans");
    if (std::strcmp(layoutFace, "Courier New") == 0)
        return QStringLiteral("Liberation Mono");
    if (std::strcmp(layoutFace, "Wingdings") == 0)
        return QStringLiteral("DejaVu Sans");
    return QString::fromUtf8(layoutFace);
}

QFont FormRichText::StyledFont(const QFont& base, int style)
{
    QFont font = base;
    if (style & FormCaption::Bold)
        font.setWeight(QFont::Bold);
    if (style & FormCaption::Italic)
        font.setItalic(true);
    if (style & FormCaption::Underline)
        font.setUnderline(true);
    return font;
}

void FormRichText::Parse(const std::string& text)
{
    runs_ = FormCaption::Parse(text);
    lines_.clear();
    layoutNeeded_ = true;
}

QString FormRichText::FitPiece(const QFont& font, double width, double x, const QString& text) const
{
    QString piece = text.left(text.indexOf(QLatin1Char('\n')));
    if (text.indexOf(QLatin1Char('\n')) < 0)
        piece = text;
    while (!piece.isEmpty() && TextWidth(font, piece) > width - x) {
        const auto space = piece.lastIndexOf(QLatin1Char(' '));
        if (space >= 0) {
            piece.truncate(space);
            continue;
        }
        if (x > 0)
            return QString();
        break;  // a word longer than the line overflows it
    }
    return piece;
}

void FormRichText::Layout(const QRectF& box, std::uint32_t flags)
{
    if (!layoutNeeded_)
        return;
    const QFontMetricsF metrics(base_);
    const double height = metrics.height();
    const double pitch = height + metrics.leading();
    // Never more lines than the text has characters, however tall the box.
    std::size_t characters = 1;
    for (const FormCaption::Run& run : runs_)
        characters += run.text.size();
    const double wanted = std::ceil((box.height() + metrics.leading()) / std::max(pitch, 1.0));
    const int slotCount = (flags & SingleLine)
                              ? 1
                              : static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(characters)));
    lines_.assign(static_cast<std::size_t>(slotCount), Line{});
    for (int i = 0; i < slotCount; ++i) {
        lines_[static_cast<std::size_t>(i)].height = height;
        lines_[static_cast<std::size_t>(i)].top = i * pitch;
    }
    std::size_t slot = 0;
    double x = 0;
    for (const FormCaption::Run& run : runs_) {
        if (slot >= lines_.size())
            break;
        const QFont font = StyledFont(base_, run.style);
        QString text = QString::fromStdString(run.text);
        while (!text.isEmpty() && slot < lines_.size()) {
            const QString piece = FitPiece(font, box.width(), x, text);
            if (!piece.isEmpty()) {
                const double w = TextWidth(font, piece);
                Line& line = lines_[slot];
                line.segments.push_back({piece, font, x, w, run.style});
                line.width += w;
                x += w;
            }
            text.remove(0, piece.size());
            if (!text.isEmpty()) {
                ++slot;
                x = 0;
                int lead = 0;
                while (lead < text.size() && text.at(lead).isSpace())
                    ++lead;
                text.remove(0, lead);
            }
        }
    }
    layoutNeeded_ = false;
}

int FormRichText::UsedLines() const
{
    int used = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].segments.empty())
            used = static_cast<int>(i) + 1;
    return used;
}

void FormRichText::Draw(QPainter& painter, const QRectF& box, std::uint32_t flags)
{
    Layout(box, flags);
    const int used = UsedLines();
    double total = 0;
    for (int i = 0; i < used; ++i)
        total += lines_[static_cast<std::size_t>(i)].height;
    double vertical = 0;
    if (flags & Bottom)
        vertical = box.height() - total;
    else if (flags & (VCenter | SingleLine))
        vertical = (box.height() - total) / 2;
    for (int i = 0; i < used; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        double horizontal = 0;
        if (flags & Right)
            horizontal = box.width() - line.width;
        else if (flags & Center)
            horizontal = (box.width() - line.width) / 2;
        for (const Segment& segment : line.segments) {
            painter.setFont(segment.font);
            const double ascent = QFontMetricsF(segment.font).ascent();
            painter.drawText(QPointF(box.left() + segment.x + horizontal, box.top() + line.top + vertical + ascent),
                             segment.text);
        }
    }
}

void FormRichText::DrawDotLeader(QPainter& painter, std::int32_t leaderEnd, const QRectF& box, double scrollX)
{
    if (leaderEnd <= 0)
        return;
    QFont font = base_;
    font.setFamily(FamilyFor("Arial"));
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    const int used = UsedLines();
    double start = box.right();
    double top = box.top();
    if (used > 0) {
        const Line& last = lines_[static_cast<std::size_t>(used - 1)];
        start = box.left() + last.width;
        top = box.top() + last.top;
    }
    const QString unit = QStringLiteral(" .");
    const double w = TextWidth(font, unit);
    if (w <= 0)
        return;
    const double end = leaderEnd - 3 - scrollX;
    // No page is wider than a few hundred units of dots; a leader end far
    // off the page draws no more than that.
    constexpr double kMostUnits = 4096;
    const int count = static_cast<int>(std::min((end - start) / w, kMostUnits));
    if (count <= 0)
        return;
    const QString dots = unit.repeated(count);
    const double width = TextWidth(font, dots);
    painter.setFont(font);
    painter.drawText(QRectF(end - width, top, width, std::max(0.0, box.bottom() - top)),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, dots);
}
