// The painters of the form window: one per layout record type, each drawing
// its record at the page's scroll position on a painter mapped to layout
// units.

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "forms/window/CFormWnd.h"
#include "forms/window/FormItemEntry.h"
#include "forms/window/FormRichText.h"
#include "forms/window/FormValueText.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"

using FormLayout::FontSpec;
using FormLayout::Record;
using FormLayout::RecordType;
using namespace FormLayout::TextFlag;

namespace {

// Red is in the lowest byte and the top byte is ignored: 0x0080FF gives red 255, green 128, blue
// 0.
QColor ColorOf(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// One layout unit is one pixel at zoom level 0; fonts at 96 units per inch.
double PointsToUnits(double points)
{
    return points * 96.0 / 72.0;
}

// Where flags conflict, Center wins over Right, and Bottom over VCenter. SingleLine does two
// things: it centres the text vertically unless Bottom is set, and it turns wrapping off even when
// WordBreak is set.
int QtFlags(std::uint32_t flags)
{
    int out = 0;
    out |= (flags & Center) ? Qt::AlignHCenter : (flags & Right) ? Qt::AlignRight : Qt::AlignLeft;
    out |= (flags & Bottom) ? Qt::AlignBottom : (flags & (VCenter | SingleLine)) ? Qt::AlignVCenter : Qt::AlignTop;
    if ((flags & WordBreak) && !(flags & SingleLine))
        out |= Qt::TextWordWrap;
    return out;
}

// A layout text's double quote is written with a backslash before it.
std::string Unescape(const std::string& text)
{
    return StrReplacedAll(text, "\\\"", "\"");
}

// Wingdings code points to the Unicode symbols that stand in for them.
QString SymbolText(const std::string& text)
{
    // Codes from 0xA0 up keep their number through AnsiToUtf8, so a stored 0xFC arrives as U+00FC
    // and leaves as the check mark U+2714. A character outside the table passes through unchanged.
    static const std::pair<unsigned char, char16_t> kMap[] = {
        {0x22, u'\u2702'}, {0x6C, u'\u25CF'}, {0x6E, u'\u25A0'}, {0x6F, u'\u25A1'}, {0x71, u'\u2751'},
        {0x9F, u'\u2022'}, {0xA1, u'\u25CB'}, {0xA8, u'\u25FB'}, {0xD8, u'\u27A2'}, {0xE0, u'\u2192'},
        {0xE8, u'\u2794'}, {0xFB, u'\u2717'}, {0xFC, u'\u2714'}, {0xFD, u'\u2612'}, {0xFE, u'\u2611'}};
    const QString decoded = QString::fromStdString(text);
    QString out;
    for (const QChar c : decoded) {
        QChar mapped = c;
        for (const auto& [from, to] : kMap)
            if (c.unicode() == from)
                mapped = QChar(to);
        out += mapped;
    }
    return out;
}

}  // namespace

// Drawing state of one painting pass: the offsets, the clip box and the
// caches of what was last set (kept so that nothing is set twice).
struct CFormWnd::PaintState {
    // Both offsets stay 0 until PaintLayout has drawn a page header.
    double sy = 0;
    double sx = 0;
    QRectF clip;
    bool printing = false;
    // This value stands for "no spec is set": painters that put another font on the painter write
    // it here, so that the next SelectFontSpec does not return early.
    std::uint32_t fontSpec = 0xFFFFFFFF;
    QFont font;
    std::uint32_t background = 0xFFFFFF;
    // Differs from black, so that a first colour of 0 still sets the pen.
    std::uint32_t textColor = 0x80000000;

    // Printing turns every colour black, and so does a value below 100: 80 becomes 0, while 100 is
    // kept. The cache holds the mapped colour and is right only while the painter still has that
    // pen, so painters that need another pen set it between save and restore.
    void SetTextColor(QPainter& p, std::uint32_t color)
    {
        if (printing || color < 100)
            color = 0;
        if (color == textColor)
            return;
        textColor = color;
        p.setPen(QPen(ColorOf(color), 0));
    }
    void SetBackground(std::uint32_t color) { background = color; }
    // Arrow faces leave the font alone, since DrawArrowGlyph draws triangles. A font with a weight
    // override is not remembered under its spec, or a later plain request for that spec would
    // wrongly keep the overridden weight.
    void SelectFontSpec(QPainter& p, std::uint32_t spec, int weightOverride = 0)
    {
        const FontSpec f = FontSpec::FromValue(spec);
        if (f.IsArrow() || (spec == fontSpec && weightOverride == 0))
            return;
        font = CFormWnd::FontFor(spec, weightOverride);
        fontSpec = weightOverride == 0 ? spec : 0xFFFFFFFF;
        p.setFont(font);
    }
};

QFont CFormWnd::FontFor(std::uint32_t fontSpec, int weightOverride)
{
    const FontSpec spec = FontSpec::FromValue(fontSpec);
    QFont font;
    switch (spec.face) {
    case FontSpec::Arial: font.setFamily(FormRichText::FamilyFor("Arial")); break;
    case FontSpec::Symbol: font.setFamily(FormRichText::FamilyFor("Wingdings")); break;
    default: font.setFamily(FormRichText::FamilyFor("Arial")); font.setStyleHint(QFont::SansSerif); break;
    }
    // A size of 0 counts as 8 points: 8 * 96 / 72 is 10.67, rounded to 11 pixels.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(PointsToUnits(spec.points ? spec.points : 8)))));
    // The override counts in hundreds and the spec in single steps, so an override of 700 equals a
    // stored 7. From 7 up the font is bold; an override of 650 divides to 6 and stays normal.
    const int weight = weightOverride > 0 ? weightOverride / 100 : spec.weight;
    font.setWeight(weight >= 7 ? QFont::Bold : QFont::Normal);
    font.setUnderline(spec.style & FontSpec::Underline);
    font.setItalic(spec.style & FontSpec::Italic);
    font.setStrikeOut(spec.style & FontSpec::StrikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QFont CFormWnd::FieldFont()
{
    QFont font(FormRichText::FamilyFor("Courier New"));
    font.setPixelSize(static_cast<int>(std::lround(PointsToUnits(10))));
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool CFormWnd::Skip(const PaintState& s, const Record& r) const
{
    return SkipBox(s, r.top, r.left, r.width, r.height);
}

// Decides whether a box can be left out, by page height first and then against the clip. With a
// page height of 1000 and a scroll of 500, a top of 1600 lies 1100 down and is skipped. A page
// height of 0 turns that first test off, and its sign doesn't matter.
bool CFormWnd::SkipBox(const PaintState& s, double top, double left, double width, double height) const
{
    if (top - s.sy > std::abs(static_cast<double>(pageHeight_)) && pageHeight_ != 0)
        return true;
    // Normalizing handles negative sizes. QRectF::intersects is false for a box without width or
    // height, so a horizontal line, whose height is 0, would never be drawn if it were not widened
    // to 1.
    QRectF box = QRectF(left - s.sx, top - s.sy, width, height).normalized();
    if (box.width() == 0)
        box.setWidth(1);
    if (box.height() == 0)
        box.setHeight(1);
    return !box.intersects(s.clip);
}

// Draws the records in stored order, so later ones cover earlier ones. The state is fresh for each
// pass and shared by its painters, which must leave the painter's pen and font matching the
// caches.
void CFormWnd::PaintLayout(QPainter& painter, const QRectF& clip, double sy, double sx, bool printing)
{
    PaintState s;
    s.clip = clip;
    s.printing = printing;
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    // The index goes along because FieldOfRecord looks the field up by it. Calls to entry_ happen
    // while r points into layout_.records, so they must not replace or resize that vector.
    for (std::size_t i = 0; i < layout_.records.size(); ++i) {
        const Record& r = layout_.records[i];
        switch (r.type) {
        case RecordType::PageHeader:
            DrawPageHeader(painter, s, r);
            // Every later record is drawn at the page's scroll position.
            s.sy = sy;
            s.sx = sx;
            break;
        case RecordType::TextBlock: DrawTextBlock(painter, s, r); break;
        case RecordType::DataField: DrawDataField(painter, s, r, i); break;
        case RecordType::Line: DrawLine(painter, s, r); break;
        case RecordType::OptionField: DrawOptionField(painter, s, r, i); break;
        case RecordType::CheckBoxField: DrawCheckBoxField(painter, s, r, i); break;
        case RecordType::ComboField: DrawComboField(painter, s, r, i); break;
        case RecordType::Shape: DrawShape(painter, s, r); break;
        case RecordType::HotSpot: break;  // clickable, never drawn
        }
    }
}

void CFormWnd::DrawPageHeader(QPainter& p, PaintState& s, const Record& r)
{
    pageBackground_ = r.background;
    secondColor_ = r.secondColor;
    s.SetBackground(r.background);
    s.SelectFontSpec(p, r.font.Value());
    s.SetTextColor(p, r.textColor);
    // Only a changed size is passed on, so repainting the same page does not set the extent again.
    if (r.pageHeight != pageHeight_ || r.pageWidth != pageWidth_)
        SetPageExtent(r.pageHeight, r.pageWidth);
}

void CFormWnd::DrawTextBlock(QPainter& p, PaintState& s, const Record& r)
{
    if (!r.visible)
        return;
    const QRectF box(r.left - s.sx, r.top - s.sy, r.width, r.height);
    // A dot leader can run past the box to leaderEnd. With a box from x 10 to 110, a leader end of
    // 500 and a clip starting at x 300, Skip alone would drop the block along with its visible
    // dots, so sharing a row with the clip is enough.
    const bool leaderRow = r.leaderEnd > 0 && box.top() <= s.clip.bottom() && box.bottom() >= s.clip.top();
    if (!leaderRow && Skip(s, r))
        return;
    s.SetBackground(r.background);
    s.SetTextColor(p, r.textColor);
    s.SelectFontSpec(p, r.font.Value());
    // A white background is not filled, so what was drawn beneath an unframed block stays visible.
    if (r.background != 0xFFFFFF)
        p.fillRect(box, ColorOf(r.background));
    if (r.frame) {
        p.save();
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(r.background != 0xFFFFFF ? ColorOf(r.background) : QColor(Qt::white));
        p.drawRect(box);
        p.restore();
    }
    const std::string text = Unescape(r.text);
    if (r.font.IsArrow()) {
        DrawArrowGlyph(p, r, box);
        return;
    }
    QFont base = s.font;
    // Symbol text skips the rich-text parser: its characters are codes to be mapped, not markup.
    if (r.font.face == FontSpec::Symbol) {
        p.setFont(base);
        p.drawText(box, QtFlags(r.formatFlags | WordBreak), SymbolText(text));
        return;
    }
    FormRichText rich(base);
    rich.Parse(text);
    // Undoes any pen or font left by the rich text, which PaintState would not know about.
    p.save();
    rich.Draw(p, box, r.formatFlags | NoPrefix | WordBreak);
    if (r.leaderEnd > 0)
        rich.DrawDotLeader(p, r.leaderEnd, box, s.sx);
    p.restore();
}

// Draws a filled triangle chosen by the first character alone. Both arrow faces share 'u' for
// right and 'p' for up; 't' and 'q' mean left and down only in ArrowA, while the digits 1 to 4,
// 'i' and 'o' count only in the other face. Any other character draws nothing.
void CFormWnd::DrawArrowGlyph(QPainter& p, const Record& r, const QRectF& box)
{
    const std::string text = Unescape(r.text);
    if (text.empty())
        return;
    const char c = text[0];
    const bool faceA = r.font.face == FontSpec::ArrowA;
    enum { None, RightArrow, LeftArrow, DownArrow, UpArrow } dir = None;
    if (c == 'u' || (!faceA && c == '1'))
        dir = RightArrow;
    else if ((faceA && c == 't') || (!faceA && (c == 'i' || c == '2')))
        dir = LeftArrow;
    else if (c == 'p' || (!faceA && c == '4'))
        dir = UpArrow;
    else if ((faceA && c == 'q') || (!faceA && (c == '3' || c == 'o')))
        dir = DownArrow;
    if (dir == None)
        return;
    // At 9 points the size is 12 units: a right arrow is 4.8 wide and 8.4 high, a down arrow 7.2
    // wide and 4.8 high. Centred in a box 20 wide at x 100, the right arrow starts at 107.6. The
    // height is always centred, whatever the vertical flags say.
    const double size = PointsToUnits(r.font.points);
    const bool horizontal = dir == RightArrow || dir == LeftArrow;
    const double w = size * (horizontal ? 0.4 : 0.6);
    const double h = size * (horizontal ? 0.7 : 0.4);
    double x = box.left();
    if (r.formatFlags & Center)
        x = box.left() + (box.width() - w) / 2;
    else if (r.formatFlags & Right)
        x = box.right() - w;
    if (dir == RightArrow && !faceA)
        x += size * 0.05;
    const double y = box.top() + (box.height() - h) / 2;
    QPolygonF triangle;
    switch (dir) {
    case RightArrow: triangle << QPointF(x, y) << QPointF(x + w, y + h / 2) << QPointF(x, y + h); break;
    case LeftArrow: triangle << QPointF(x + w, y) << QPointF(x, y + h / 2) << QPointF(x + w, y + h); break;
    case DownArrow: triangle << QPointF(x, y) << QPointF(x + w, y) << QPointF(x + w / 2, y + h); break;
    case UpArrow: triangle << QPointF(x, y + h) << QPointF(x + w, y + h) << QPointF(x + w / 2, y); break;
    case None: break;
    }
    p.save();
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::black);
    p.drawPolygon(triangle);
    p.restore();
}

void CFormWnd::DrawDataField(QPainter& p, PaintState& s, const Record& r, std::size_t index)
{
    // Tested before Skip, so the entry hears of the place even when it is scrolled out of the
    // clip.
    if (r.IsExit()) {
        // Its place is the back button's, on the screen only.
        if (!s.printing && entry_)
            entry_->OnExitPainted(*this);
        return;
    }
    if (Skip(s, r))
        return;
    const QRectF box(r.left - s.sx, r.top - s.sy, r.width, r.height);
    s.SetBackground(r.background);
    s.SetTextColor(p, r.textColor);
    p.setFont(FieldFont());
    // The field font went to the painter without SelectFontSpec, so the cached spec no longer
    // describes it.
    s.fontSpec = 0xFFFFFFFF;
    if (r.frame) {
        p.save();
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(ColorOf(r.background));
        p.drawRect(box);
        p.restore();
    }
    ICalcField* field = FieldOfRecord(index);
    // A record without a field still shows its frame, but no value, and the entry is not told
    // about it.
    if (!field)
        return;
    const FormValueText::Value value = s.printing ? FormValueText::PrintedDataFieldText(*field, r.formatFlags, maskDigits_)
                                                  : FormValueText::DataFieldText(*field, r.formatFlags, maskDigits_);
    // The field's colour replaces the record's for the value; on paper SetTextColor makes it black
    // again.
    s.SetTextColor(p, FormValueText::FieldColor(*field));
    // While the edit overlay shows this item its value is left out, or the text would appear
    // twice.
    const bool current = r.item == currentItem_ && entry_ && entry_->OverlayShowsItem(*this, r.item);
    if (!value.text.empty() && !current)
        p.drawText(box.adjusted(2, 0, -2, 0), QtFlags(value.flags), QString::fromStdString(value.text));
    // Reached only when the record was not skipped; IFormItemEntry::OnScrolled covers an item that
    // has left the clip.
    if (r.item == currentItem_ && entry_)
        entry_->OnCurrentItemPainted(*this, r, DeviceBox(r));
}

void CFormWnd::DrawLine(QPainter& p, PaintState& s, const Record& r)
{
    if (Skip(s, r))
        return;
    p.save();
    // A pen of width 0 is cosmetic in Qt: it stays one device pixel wide at any zoom.
    p.setPen(QPen(Qt::black, 0));
    p.drawLine(QPointF(r.x1 - s.sx, r.y1 - s.sy), QPointF(r.x2 - s.sx, r.y2 - s.sy));
    p.restore();
}

void CFormWnd::DrawOptionField(QPainter& p, PaintState& s, const Record& r, std::size_t index)
{
    if (!r.visible)
        return;
    // The button sits left of the item, as high as it.
    if (SkipBox(s, r.top, static_cast<double>(r.left) - r.height - 2, static_cast<double>(r.width) + r.height + 2,
                r.height))
        return;
    s.SetBackground(r.background);
    s.SetTextColor(p, r.textColor);
    s.SelectFontSpec(p, r.font.Value());
    ICalcField* field = FieldOfRecord(index);
    // The button is 4 units smaller than the row but at least 4 across. With left 100 and height
    // 16 the side is 12, and the circle runs from x 84 to 96.
    const double side = std::max(4.0, r.height - 4.0);
    const QRectF button(r.left - s.sx - r.height - 2 + (r.height - side) / 2, r.top - s.sy + (r.height - side) / 2,
                        side, side);
    const bool current = r.item == currentItem_;
    p.save();
    p.setPen(QPen(current ? ColorOf(r.textColor) : QColor(Qt::black), current ? 2 : 0));
    p.setBrush(Qt::white);
    p.drawEllipse(button);
    // Only a result above 0 counts as chosen. The dot is inset by a quarter on each side, so a
    // 12-unit button gets a 6-unit dot. Without a field the circle stays empty and the label is
    // still drawn.
    if (field && field->HasValue() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ColorOf(FormValueText::FieldColor(*field)));
        p.drawEllipse(button.adjusted(side * 0.25, side * 0.25, -side * 0.25, -side * 0.25));
    }
    p.restore();
    if (!r.text.empty()) {
        FormRichText rich(s.font);
        rich.Parse(Unescape(r.text));
        p.save();
        rich.Draw(p, QRectF(r.left - s.sx, r.top - s.sy, r.width, r.height), WordBreak | VCenter);
        p.restore();
    }
}

void CFormWnd::DrawCheckBoxField(QPainter& p, PaintState& s, const Record& r, std::size_t index)
{
    if (!r.visible || Skip(s, r))
        return;
    s.SetTextColor(p, r.textColor);
    s.SelectFontSpec(p, r.font.Value());
    const double fontHeight = QFontMetricsF(s.font).height();
    // The margin that makes the box as high as the font: a row of 20 with a font height of 14
    // gives 3 and a box of 14. A font taller than the row would give a negative margin, so its
    // size is used: 12 and 16 give 2 and a box of 8.
    const double c = std::abs((r.height - fontHeight) / 2);
    const QRectF item(r.left - s.sx, r.top - s.sy, r.width, r.height);
    const QRectF mark = r.boxed ? QRectF(r.left + c - s.sx, r.top + c - s.sy, r.height - 2 * c, r.height - 2 * c) : item;
    const bool current = r.item == currentItem_;
    p.save();
    p.setBrush(Qt::NoBrush);
    // The current item gets a thick box in its text colour, or a thin outline round the whole item
    // when it has no box. An item that is neither current nor boxed gets no outline.
    if (current && r.boxed) {
        p.setPen(QPen(ColorOf(r.textColor), 2));
        p.drawRect(mark);
    } else if (current) {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(item);
    } else if (r.boxed) {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(mark);
    }
    p.restore();
    ICalcField* field = FieldOfRecord(index);
    if (field && field->HasValue() > 0) {
        p.save();
        // Set between save and restore, so the cached font spec stays right without a reset.
        p.setFont(FieldFont());
        p.setPen(QPen(ColorOf(FormValueText::FieldColor(*field)), 0));
        p.drawText(mark, Qt::AlignCenter, QStringLiteral("X"));
        p.restore();
    }
    if (!r.text.empty()) {
        FormRichText rich(s.font);
        rich.Parse(Unescape(r.text));
        // The label starts one row height in, boxed or not: left 50, width 120 and height 20 give
        // a label from x 70, 100 wide.
        const QRectF label(static_cast<double>(r.left) + r.height - s.sx, r.top - s.sy,
                           static_cast<double>(r.width) - r.height, r.height);
        p.save();
        // Keeps a long label off its neighbours; intersecting also respects the clip already on
        // the painter.
        p.setClipRect(label, Qt::IntersectClip);
        rich.Draw(p, label, VCenter);
        p.restore();
    }
}

void CFormWnd::DrawComboField(QPainter& p, PaintState& s, const Record& r, std::size_t index)
{
    if (!r.visible || Skip(s, r))
        return;
    s.SetBackground(r.background);
    ICalcField* field = FieldOfRecord(index);
    if (!field)
        return;
    s.SetTextColor(p, FormValueText::FieldColor(*field));
    p.setFont(FieldFont());
    s.fontSpec = 0xFFFFFFFF;
    const QRectF box(r.left - s.sx, r.top - s.sy, r.width, r.height);
    QString text;
    int flags = Qt::AlignBottom | Qt::AlignLeft;
    // This one field shows its own text instead of a list entry, and stays blank while the
    // module's NoPrep is not 0. With no module the text is shown.
    if (strcasecmp(r.fieldName.c_str(), "cmbPrepSign") == 0) {
        if (!module_ || module_->GetNamedInt("NoPrep") == 0) {
            char buffer[256] = {};
            field->GetText(buffer, sizeof buffer);
            text = QString::fromUtf8(buffer);
        }
    } else {
        const std::int32_t choice = field->GetListIndex();
        // A negative index means no choice, so no text is drawn.
        if (choice >= 0) {
            char buffer[257] = {};
            field->GetListText(choice, buffer, sizeof buffer);
            text = QString::fromUtf8(buffer);
            // Text narrower than the box is centred; wider text stays left-aligned so that its
            // beginning shows.
            if (QFontMetricsF(p.font()).horizontalAdvance(text) < box.width())
                flags = Qt::AlignBottom | Qt::AlignHCenter;
        }
    }
    // Unlike DrawDataField, this leaves out the current item's text without asking
    // OverlayShowsItem.
    if (!text.isEmpty() && r.item != currentItem_)
        p.drawText(box, flags, text);
    if (r.item == currentItem_ && entry_)
        entry_->OnCurrentItemPainted(*this, r, DeviceBox(r));
}

void CFormWnd::DrawShape(QPainter& p, PaintState& s, const Record& r)
{
    if (r.shapeKind > 5)
        return;
    // A size of 0 is drawn as 1 unit, and a shape without height also moves up by one: top 200
    // with height 0 covers 199 to 200. SkipBox gets these adjusted values, so the test matches
    // what is drawn.
    const double width = r.width == 0 ? 1.0 : r.width;
    const double height = r.height == 0 ? 1.0 : r.height;
    const double top = r.height == 0 ? r.top - 1.0 : r.top;
    if (SkipBox(s, top, r.left, width, height))
        return;
    const QRectF rect(r.left - s.sx, top - s.sy, width, height);
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine, Qt::NoPen};
    p.save();
    QPen pen(ColorOf(r.penColor), r.penWidth <= 1 ? 0 : r.penWidth);
    // The range check also guards the table, which has six entries; a higher style becomes a solid
    // line.
    pen.setStyle(r.penStyle < 6 ? kStyles[r.penStyle] : Qt::SolidLine);
    p.setPen(pen);
    p.setBrush(ColorOf(r.fillColor));
    // Kinds 0 and 1 are rectangles, 2 and 3 ellipses, 4 and 5 rounded rectangles. All are filled,
    // so a shape hides the records drawn before it in the same place.
    if (r.shapeKind <= 1)
        p.drawRect(rect);
    else if (r.shapeKind <= 3)
        p.drawEllipse(rect);
    else
        p.drawRoundedRect(rect, 20, 30);
    p.restore();
}
