// Where the main view's children stand and what is painted around them: the
// layout (MainViewLayout) computed over the view's client rectangle and
// applied to the step bar, the page, the form pane, the refund box, the help
// pane and the bottom row's buttons; the background (tab band, form panel,
// page frame) painted under them; the control under a point for tool tips.
#pragma once

#include "app/frame/MainViewLayout.h"
#include "view/controls/CDIBitmap.h"

class CDIBButton;
class CTaxView;
class QColor;
class QPainter;
class QPoint;

class MainViewWindowLayout {
public:
    // The view's own background colour, where nothing else is painted.
    static const QColor& GroundColour();

    // The view must outlive the layout.
    explicit MainViewWindowLayout(CTaxView& view);
    MainViewWindowLayout(const MainViewWindowLayout&) = delete;
    MainViewWindowLayout& operator=(const MainViewWindowLayout&) = delete;

    // The background and the form panel's corners.
    void LoadBitmaps();
    // The privacy policy button on the bottom row.
    void MakePrivacyButton();
    CDIBButton* PrivacyButton() const { return privacyButton_; }

    // Places every child over the client rectangle.
    void Recalc();
    const MainViewLayout::Output& Last() const { return layout_; }
    // Paints the view's background; children of the view are left out when
    // asked.
    void Paint(QPainter& painter, bool leaveOutChildren);
    // The control id of the visible child under a point (view coordinates);
    // -1 over none.
    int ToolHitTest(const QPoint& point) const;

private:
    CTaxView& view_;
    MainViewLayout::Output layout_;
    CDIBButton* privacyButton_ = nullptr;
    CDIBitmap background_;
    CDIBitmap corners_[4];  // top right, top left, bottom right, bottom left
};
