/*
 * Gives the help dialogs a common look: layout in dialog units, caption buttons, white fields and
 * a tiled background. The functions keep no state and act on the widget or painter passed in.
 */
#include "help/search/HelpDialogLook.h"

#include <algorithm>

#include <QPainter>
#include <QWidget>

#include "view/controls/CDIBButton.h"
#include "view/controls/CDIBitmap.h"
#include "view/controls/ColorRef.h"

namespace HelpDialogLook {

QRect Dlu(int x, int y, int width, int height)
{
    // 8-point MS Sans Serif: a dialog unit is a quarter of 6 pixels across
    // and an eighth of 13 pixels down.
    const auto across = [](int units) { return units * 6 / 4; };
    // Multiplying before dividing loses only the last fraction: 13 units down give 169 / 8 = 21
    // pixels.
    const auto down = [](int units) { return units * 13 / 8; };
    return QRect(across(x), down(y), across(width), down(height));
}

void PlaceFitted(QWidget& control, const QRect& dialogUnits)
{
    QRect place = dialogUnits;
    place.setWidth(std::max(place.width(), control.sizeHint().width()));
    if (const QWidget* parent = control.parentWidget()) {
        // In a parent 510 pixels wide the limit is 504. A control at 346 that needs 170 pixels
        // would end at 515, so it moves left to start at 335. The lower bound of width - 1 keeps
        // the left edge from going below 0.
        const int right = parent->width() - Dlu(0, 0, 4, 0).width();
        if (place.right() > right) place.moveRight(std::max(right, place.width() - 1));
    }
    control.setGeometry(place);
}

CDIBButton* MakeButton(QWidget* parent, int id, const std::string& caption)
{
    auto* button = new CDIBButton(parent);
    if (!button->CreateWithCaption(0, 0, parent, id, "IDB_MDKBTN", 0x1F, caption, 1)) {
        delete button;
        return nullptr;
    }
    button->SetCaptionFont("Arial", 10, true, false);
    button->SetTextColor(Controls::RGB(228, 230, 233));
    button->SetHoverTextColor(Controls::RGB(255, 255, 255));
    return button;
}

void Tile(QPainter& painter, CDIBitmap& background, const QWidget& widget)
{
    // Without this test a bitmap of zero width or height would keep the loops from advancing.
    if (background.IsEmpty()) return;
    for (int y = 0; y < widget.height(); y += background.Height())
        for (int x = 0; x < widget.width(); x += background.Width()) background.Draw(painter, x, y);
}

void MakeWhite(QWidget& control)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, Qt::white);
    control.setPalette(palette);
}

}  // namespace HelpDialogLook
