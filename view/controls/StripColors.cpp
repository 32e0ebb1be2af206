#include "view/controls/StripColors.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace Controls {

void PaintAsDarkStrip(QWidget& strip)
{
    strip.setAutoFillBackground(true);
    QPalette dark = strip.palette();
    dark.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x6B));
    dark.setColor(QPalette::WindowText, Qt::white);
    strip.setPalette(dark);
}

void SetStripButtonText(QWidget& button)
{
    QPalette light = button.palette();
    // Every colour group first, then the disabled one over it: white alone
    // would draw a disabled button as an enabled one.
    light.setColor(QPalette::ButtonText, Qt::white);
    light.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9A, 0xA6, 0xBC));
    // The panel drawn under the pointer or while pressed: a lighter blue of
    // the strip, as the style's own light grey hid the white label.
    light.setColor(QPalette::Button, QColor(0x35, 0x5C, 0x9E));
    button.setPalette(light);
}

}  // namespace Controls
