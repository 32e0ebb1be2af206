// The fonts and texts of the page space: sizes in points at 300 dots per
// inch, the character grid, OCR text as exact images.
#include <QImage>
#include <QPainter>

#include "print/surface/CTaxPrinter.h"
#include "view/draw/DrawContext.h"

namespace Print {

namespace {

using Draw::MulDiv;

// Converts points to dots at 300 per inch: 12 points become a height of -50. The sign follows the
// Windows font convention, where a negative height measures the characters without their internal
// leading.
Draw::FontSpec PrintFont(const std::string& face, int points, bool bold, bool italic)
{
    Draw::FontSpec font;
    font.face = face;
    font.height = MulDiv(-points, PageSpace::kDpi, 72);
    font.weight = bold ? 700 : 400;
    font.italic = italic;
    return font;
}

void TextDefaults(Draw::DrawContext& dc)
{
    dc.SetBkMode(Draw::BackgroundMode::Transparent);
    dc.SetTextColor(Draw::kBlack);
    dc.SetBkColor(Draw::kWhite);
    dc.SetTextAlign(Draw::Align::Left | Draw::Align::Baseline);
}

}  // namespace

// Each advance is the difference of two scaled positions, so rounding errors do not add up along
// the line. At 7 points a character is 17.5 dots wide: four take 70 dots, where rounding each one
// to 18 would give 72. The count becomes the vector's size and must not be negative.
std::vector<int> CTaxPrinter::GridAdvances(int count, int points)
{
    std::vector<int> advances(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        advances[static_cast<std::size_t>(i)] =
            MulDiv(PageSpace::kColumn * (i + 1), points, 12) - MulDiv(PageSpace::kColumn * i, points, 12);
    return advances;
}

void CTaxPrinter::SelectPrintFont(Draw::DrawContext& dc, const std::string& face, int points, bool bold, bool italic)
{
    const Draw::FontSpec font = PrintFont(face, points, bold, italic);
    // The same font again leaves everything as it is, including any text colour or alignment set
    // since. The remembered font is not tied to a context, so RestorePrintFont must run on the old
    // context before another one is used.
    if (hasFont_ && currentFont_ == font)
        return;
    // Restoring first keeps displacedFont_ the context's own font; otherwise it would hold the
    // previous print font and the original would be lost.
    RestorePrintFont(dc);
    displacedFont_ = dc.SelectFont(font);
    currentFont_ = font;
    hasFont_ = true;
    TextDefaults(dc);
}

// Widths are reckoned on the character grid, not measured from the font. Twenty characters in 15
// columns have 450 dots: they need 600 at 12 points, 550 at 11, 500 at 10 and 450 at 9, so 9 is
// returned. The font stays selected for the drawing that follows.
int CTaxPrinter::FitPrintFont(Draw::DrawContext& dc, const std::string& face, int points, QString& text,
                              int widthColumns, bool bold, bool italic)
{
    const int available = widthColumns * PageSpace::kColumn;
    int size = points;
    for (;;) {
        // Each trial size is taken out again before the next, so displacedFont_ never ends up
        // holding a trial font.
        RestorePrintFont(dc);
        displacedFont_ = dc.SelectFont(PrintFont(face, size, bold, italic));
        currentFont_ = PrintFont(face, size, bold, italic);
        hasFont_ = true;
        const int needed = MulDiv(static_cast<int>(text.size()) * PageSpace::kColumn, size, 12);
        if (needed <= available || size <= 6)
            break;
        --size;
    }
    // Reached with text left over only when the size stopped at 6 or below. Forty characters in 15
    // columns need 600 dots at 6 points and are cut to 30, which need 450. The caller's own string
    // is shortened.
    while (!text.isEmpty() && MulDiv(static_cast<int>(text.size()) * PageSpace::kColumn, size, 12) > available)
        text.chop(1);
    TextDefaults(dc);
    return size;
}

void CTaxPrinter::RestorePrintFont(Draw::DrawContext& dc)
{
    if (!hasFont_)
        return;
    dc.SelectFont(displacedFont_);
    hasFont_ = false;
}

bool CTaxPrinter::DrawGridText(Draw::DrawContext& dc, int column, int row, const QString& text, int points, int dx,
                               int dy)
{
    if (text.isEmpty())
        return true;
    const std::vector<int> advances = GridAdvances(static_cast<int>(text.size()), points);
    dc.SetTextAlign(Draw::Align::Left | Draw::Align::Baseline);
    // Columns and rows count from 1, and the baseline lies 8 dots above the lower edge of the row:
    // column 3, row 2 without offsets is drawn at (60, 92). The font must already be selected at
    // the size given in points, which here sets only the advances.
    return dc.ExtTextOut(PageSpace::kColumn * column + dx - PageSpace::kColumn, PageSpace::kRow * row + dy - 8, 0,
                         nullptr, text, &advances);
}

bool CTaxPrinter::DrawBitmapText(Draw::DrawContext& dc, const Draw::FontSpec& font, int x, int y, const QString& text,
                                 const std::vector<int>* advances, int points)
{
    if (text.isEmpty() || text[0] == QChar(0))
        return true;
    std::vector<int> own;
    // Zero points without advances means x and y are already dots, as PlayRecords passes them.
    // Otherwise grid positions become the top left corner of the cell: column 2, row 3 gives (30,
    // 100).
    if (advances == nullptr && points != 0) {
        own = GridAdvances(static_cast<int>(text.size()), points);
        advances = &own;
        x = (x - 1) * PageSpace::kColumn;
        y = (y - 1) * PageSpace::kRow;
    }
    const Draw::FontSpec previous = dc.SelectFont(font);
    const Draw::TextMetrics metrics = dc.GetTextMetrics();
    int width = dc.GetTextExtent(text).cx;
    if (advances != nullptr) {
        width = 0;
        for (int a : *advances)
            width += a;
    }
    // Bounds the image before it is allocated: at most 13200 dots wide and 3300 high.
    if (width <= 0 || metrics.height <= 0 || width > 4 * PageSpace::kHeight || metrics.height > PageSpace::kHeight) {
        dc.SelectFont(previous);
        return width >= 0;
    }
    // Drawn one pixel per dot in black on white, then made one bit deep
    // with white see-through, so the image only darkens what is below it.
    QImage grey(width, metrics.height, QImage::Format_Grayscale8);
    if (grey.isNull()) {
        dc.SelectFont(previous);
        return false;
    }
    grey.fill(Qt::white);
    {
        QPainter painter(&grey);
        Draw::DrawContext image(painter, dc.Metrics());
        // The image has a context of its own, so font, colour and alignment are set again. Top
        // alignment puts the text inside the image; on a baseline at 0 it would lie above the
        // upper edge.
        image.SelectFont(font);
        image.SetBkMode(Draw::BackgroundMode::Transparent);
        image.SetTextColor(Draw::kBlack);
        image.SetTextAlign(Draw::Align::Left | Draw::Align::Top);
        std::vector<int> placed = advances != nullptr ? *advances : dc.GetCharAdvances(text);
        image.ExtTextOut(0, 0, 0, nullptr, text, &placed);
    }
    QImage bits = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    bits.setColorCount(2);
    // Which index stands for black is read from the converted image's colour table, not assumed,
    // so the text cannot come out inverted.
    const bool zeroIsBlack = qGray(bits.color(0)) < 128;
    bits.setColor(zeroIsBlack ? 0 : 1, qRgba(0, 0, 0, 255));
    bits.setColor(zeroIsBlack ? 1 : 0, qRgba(255, 255, 255, 0));
    dc.SelectFont(previous);
    dc.StretchImage({x, y, x + width, y + metrics.height}, bits);
    return true;
}

void CTaxPrinter::DrawChunkedText(Draw::DrawContext& dc, int x, int y, const QString& text,
                                  const std::vector<int>* advances)
{
    if (text.isEmpty())
        return;
    // Advances that do not match the text one for one are dropped, because the pieces below index
    // them by character position.
    if (advances != nullptr && advances->size() != static_cast<std::size_t>(text.size()))
        advances = nullptr;
    if (pdf_) {
        dc.ExtTextOut(x, y, 0, nullptr, text, advances);
        return;
    }
    // Printers take text in pieces of at most 64 characters, each starting
    // where the last ended along the font's direction.
    constexpr qsizetype kChunk = 64;
    // A text of 150 characters goes out as pieces of 64, 64 and 22.
    for (qsizetype at = 0; at < text.size(); at += kChunk) {
        const QString piece = text.mid(at, kChunk);
        std::vector<int> pieceAdvances;
        int width = 0;
        if (advances != nullptr) {
            pieceAdvances.assign(advances->begin() + at, advances->begin() + at + piece.size());
            for (int a : pieceAdvances)
                width += a;
        } else {
            width = dc.GetTextExtent(piece).cx;
        }
        dc.ExtTextOut(x, y, 0, nullptr, piece, advances != nullptr ? &pieceAdvances : nullptr);
        // Escapement is in tenths of a degree, counterclockwise, while y grows downwards: at 900
        // the text runs up the page, so y shrinks.
        switch (dc.CurrentFont().escapement) {
        case 0: x += width; break;
        case 900: y -= width; break;
        case 1800: x -= width; break;
        case 2700: y += width; break;
        default: break;
        }
    }
}

}  // namespace Print
