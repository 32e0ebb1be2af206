// A heading drawn centred in heavy Arial with a one-pixel shadow, over
// whatever lies behind it (the forms explorer bar's headings).
#pragma once

#include <QFont>
#include <QSize>
#include <QWidget>

#include "view/controls/ColorRef.h"

class C3DText : public QWidget {
public:
    explicit C3DText(QWidget* parent = nullptr);

    void SetTextColor(Controls::COLORREF colour);
    Controls::COLORREF GetTextColor() const { return textColor_; }
    // The shadow: palette-relative white, black for white text.
    static Controls::COLORREF ShadowColor(Controls::COLORREF textColour);
    // 0 the normal font, otherwise the alternative one.
    void SelectFont(int selector) { fontSelector_ = selector; update(); }
    void SetAlternativeFont(const QFont& font) { alternativeFont_ = font; }
    const QFont& SelectedFont() const { return fontSelector_ == 0 ? normalFont_ : alternativeFont_; }
    // The window text's size in the selected font, one pixel more each way.
    QSize GetTextSize() const;
    // Resizes to the text without moving.
    void SizeToText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont normalFont_;
    QFont alternativeFont_;
    int fontSelector_ = 0;
    Controls::COLORREF textColor_;
};
