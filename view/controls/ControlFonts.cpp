#include "view/controls/ControlFonts.h"

#include <algorithm>
#include <cstdlib>

namespace Controls {

int FontHeightForPoints(int points)
{
    // MulDiv(points, 96, 72): halves round away from zero.
    const long long product = static_cast<long long>(points) * 96;
    const long long rounded = product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
    return -static_cast<int>(rounded);
}

QFont MakeFont(const std::string& face, int height, int weight, bool italic, bool underline)
{
    QFont font(QString::fromStdString(face));
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont DefaultCaptionFont()
{
    return MakeFont("Sans Serif", -11, 400);
}

}  // namespace Controls
