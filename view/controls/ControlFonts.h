// Fonts of the painted controls, given as the program gives them: a face, a
// height in pixels (negative: character height) and a weight 100..900.
#pragma once

#include <QFont>
#include <string>

namespace Controls {

// -(points x 96 / 72) rounded as MulDiv rounds: sizes in points map to
// pixels at a fixed 96 dots per inch, whatever the screen.
int FontHeightForPoints(int points);

// weight: 400 normal, 500 medium, 700 bold, 800 extra bold.
QFont MakeFont(const std::string& face, int height, int weight, bool italic = false, bool underline = false);

// The stock proportional font of captions that have no font of their own.
QFont DefaultCaptionFont();

}  // namespace Controls
