// A heading bar: its own tiled bitmap background, shadowed text in the
// top-left corner, an optional hand cursor, and a click told to the parent
// (the client manager's tab headings, the splash screen, report panes).
#pragma once

#include <QFont>
#include <QWidget>
#include <string>

#include "foundation/constants/WindowMessages.h"
#include "view/controls/CDIBitmap.h"
#include "view/controls/ColorRef.h"

class CThreeDText : public QWidget {
public:
    // Sends the parent WindowMessage::CaptionClicked after every left-button
    // release on the control.

    explicit CThreeDText(QWidget* parent = nullptr);

    // Makes the window at `rect` with the control id; false (and nothing
    // shown) when the background image cannot be loaded.
    bool Create(QWidget* parent, const QRect& rect, int id);
    int GetDlgCtrlID() const { return id_; }

    void SetTextColor(Controls::COLORREF colour);
    Controls::COLORREF GetTextColor() const { return textColor_; }
    void SetDarkImageName(const std::string& name) { darkImage_ = name; }
    // 0 the dark image (the default), otherwise the light one; used by the
    // next LoadBackground.
    void SetBackgroundSelector(int selector) { backgroundSelector_ = selector; }
    // Frees the background and loads the light or the dark image by name.
    bool LoadBackground(bool light);
    const CDIBitmap& Background() const { return background_; }

    void SetAlternativeFont(const QFont& font) { alternativeFont_ = font; }
    void SelectFont(int selector) { fontSelector_ = selector; update(); }
    const QFont& SelectedFont() const { return fontSelector_ == 0 ? normalFont_ : alternativeFont_; }
    void SetClickable(bool on);
    bool IsClickable() const { return clickable_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont normalFont_;
    QFont alternativeFont_;
    int fontSelector_ = 0;
    CDIBitmap background_;
    int backgroundSelector_ = 0;
    Controls::COLORREF textColor_;
    bool clickable_ = false;
    std::string darkImage_ = "IDB_DKBLUE";
    std::string lightImage_ = "IDB_LTGRAY_NOGRADIENT";
    int id_ = 0;
};
