// The colours of the dark strips over the forms (the explorer's bar, the
// form toolbar): light text on dark blue, and a button that cannot act
// greyed, so it never reads as one to click.
#pragma once

class QWidget;

namespace Controls {

// The strip's background and its labels' text.
void PaintAsDarkStrip(QWidget& strip);
// A button's text on the strip: white, greyed while the button is disabled,
// over a panel of the strip's blue under the pointer.
void SetStripButtonText(QWidget& button);

}  // namespace Controls
