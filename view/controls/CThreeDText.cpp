#include "view/controls/CThreeDText.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Window.h"
#include "view/controls/C3DText.h"
#include "view/controls/ControlFonts.h"

CThreeDText::CThreeDText(QWidget* parent)
    : QWidget(parent), normalFont_(Controls::MakeFont("Arial", -16, 900)), alternativeFont_(normalFont_),
      textColor_(Controls::PALETTERGB(7, 90, 175))
{
}

bool CThreeDText::Create(QWidget* parent, const QRect& rect, int id)
{
    if (!LoadBackground(backgroundSelector_ != 0)) return false;
    setParent(parent);
    setGeometry(rect);
    id_ = id;
    // Callers replace the text.
    setWindowTitle("Forms Explorer");
    show();
    return true;
}

void CThreeDText::SetTextColor(Controls::COLORREF colour)
{
    textColor_ = colour;
    update();
}

bool CThreeDText::LoadBackground(bool light)
{
    background_.Free();
    return background_.Load(light ? lightImage_ : darkImage_);
}

void CThreeDText::SetClickable(bool on)
{
    clickable_ = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void CThreeDText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    background_.TileBackground(painter, rect());
    painter.setFont(SelectedFont());
    const int ascent = QFontMetrics(SelectedFont()).ascent();
    painter.setPen(Controls::ToQColor(C3DText::ShadowColor(textColor_)));
    painter.drawText(1, 1 + ascent, windowTitle());
    painter.setPen(Controls::ToQColor(textColor_));
    painter.drawText(0, ascent, windowTitle());
}

void CThreeDText::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Told whether or not the control shows the hand.
    if (auto* parent = platform::ui::Window::FromWidget(parentWidget()))
        parent->SendMessage(WindowMessage::CaptionClicked, static_cast<platform::ui::WPARAM>(id_), 0);
}
