// What the help index and search dialogs share: dialog units, their caption
// buttons and the tiled background.
#pragma once

#include <QPoint>
#include <QRect>
#include <string>

class CDIBButton;
class CDIBitmap;
class QPainter;
class QWidget;

namespace HelpDialogLook {

// Dialog units of the dialogs' 8-point font to pixels.
QRect Dlu(int x, int y, int width, int height);
// Places a control at its dialog-unit rectangle, widened to its text where
// the program's font needs more room, and kept inside its parent's right edge.
void PlaceFitted(QWidget& control, const QRect& dialogUnits);
// A caption button of the help dialogs; null when its face does not load.
CDIBButton* MakeButton(QWidget* parent, int id, const std::string& caption);
// Tiles the background over the whole widget from its top left.
void Tile(QPainter& painter, CDIBitmap& background, const QWidget& widget);
// The white list and edit the dialogs draw on their background.
void MakeWhite(QWidget& control);

}  // namespace HelpDialogLook
