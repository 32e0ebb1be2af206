#include "platform/ui/ProgramStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>

namespace platform::ui {

namespace {

// A double chevron pointing right (horizontal bars) or down (vertical
// bars), in the palette's text colour, at 1x and 2x.
QIcon ExtensionArrow(bool vertical)
{
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 16.0, side / 16.0);
        if (vertical) {
            // Drawn pointing right, turned a quarter clockwise.
            painter.translate(16, 0);
            painter.rotate(90);
        }
        QPen pen(QApplication::palette().color(QPalette::WindowText), 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        for (const double x : {4.5, 8.5}) {
            QPainterPath chevron;
            chevron.moveTo(x, 4.5);
            chevron.lineTo(x + 3, 8);
            chevron.lineTo(x, 11.5);
            painter.drawPath(chevron);
        }
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace

ProgramStyle::ProgramStyle(const QString& baseName)
    : QProxyStyle(baseName.isEmpty() ? nullptr : QStyleFactory::create(baseName))
{
}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (which == SP_ToolBarHorizontalExtensionButton) {
        static const QIcon horizontal = ExtensionArrow(false);
        return horizontal;
    }
    if (which == SP_ToolBarVerticalExtensionButton) {
        static const QIcon vertical = ExtensionArrow(true);
        return vertical;
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

void InstallProgramStyle()
{
    if (qobject_cast<ProgramStyle*>(QApplication::style()) != nullptr) return;
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

}  // namespace platform::ui
