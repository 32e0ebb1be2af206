/*
 * Paints the window title twice, first in the shadow colour one pixel down and to the right, then
 * in the text colour on top. Measuring and painting both use SelectedFont, so a size taken from
 * GetTextSize fits what paintEvent draws as long as the font stays the same.
 */
#include "view/controls/C3DText.h"

#include <QFontMetrics>
#include <QPainter>

#include "view/controls/ControlFonts.h"

namespace {

// Arial, height -16, weight 900 (heavy).
QFont HeadingFont()
{
    return Controls::MakeFont("Arial", -16, 900);
}

}  // namespace

C3DText::C3DText(QWidget* parent)
    : QWidget(parent), normalFont_(HeadingFont()), alternativeFont_(HeadingFont()),
      textColor_(Controls::PALETTERGB(7, 90, 175))
{
    // The parent's painting shows through: nothing is erased.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void C3DText::SetTextColor(Controls::COLORREF colour)
{
    textColor_ = colour;
    update();
}

Controls::COLORREF C3DText::ShadowColor(Controls::COLORREF textColour)
{
    // Compared through PlainColor because the stored colour may be a PALETTERGB value, which is
    // not equal to the RGB value of the same shade.
    const bool white = Controls::PlainColor(textColour) == Controls::RGB(255, 255, 255);
    return white ? Controls::PALETTERGB(0, 0, 0) : Controls::PALETTERGB(255, 255, 255);
}

QSize C3DText::GetTextSize() const
{
    const QFontMetrics metrics(SelectedFont());
    const QSize size = metrics.size(Qt::TextSingleLine, windowTitle());
    // The extra pixel each way is the room the shifted shadow takes.
    return {size.width() + 1, size.height() + 1};
}

void C3DText::SizeToText()
{
    resize(GetTextSize());
}

void C3DText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(SelectedFont());
    // A title wider than the window ends in an ellipsis.
    const QString text = QFontMetrics(SelectedFont()).elidedText(windowTitle(), Qt::ElideRight, width());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;
    painter.setPen(Controls::ToQColor(ShadowColor(textColor_)));
    painter.drawText(rect().translated(1, 1), flags, text);
    painter.setPen(Controls::ToQColor(textColor_));
    painter.drawText(rect(), flags, text);
}

void C3DText::resizeEvent(QResizeEvent*)
{
    update();
}
