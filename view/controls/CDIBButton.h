// An owner-drawn button whose face is a vertical strip of frames in one
// bitmap (normal, checked, hover, focus, disabled); a push button, check box,
// radio button or tab, with an optional caption and a refund display mode.
#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QRect>
#include <optional>
#include <string>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Window.h"
#include "view/controls/CDIBitmap.h"
#include "view/controls/ColorRef.h"
#include "view/controls/DIBButtonModel.h"

class QPainter;

class CDIBButton : public QAbstractButton, public platform::ui::Window {
    Q_OBJECT

public:
    // Asks the parent to paint its background under the button
    // (WindowMessage::PaintChildBackground). Clicks arrive as WM_COMMAND with
    // the control id (lParam: the button's handle).
    // The check animation's timer and period.
    static constexpr unsigned int kAnimationTimer = 1;
    static constexpr unsigned int kAnimationPeriodMs = 100;

    explicit CDIBButton(QWidget* parent = nullptr);
    ~CDIBButton() override;

    // Makes the window: a push button, without caption unless a kind and
    // caption were set before. False, and no window, when the face does not load.
    bool Create(int x, int y, QWidget* parent, int id, const std::string& bitmapName, unsigned frameFlags,
                int checkFrameCount = 1);
    // Push button with its caption centred on the image.
    bool CreateWithCaption(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                           unsigned frameFlags, const std::string& caption, int checkFrameCount = 1,
                           const std::optional<std::string>& windowText = std::nullopt);
    // Check box with its caption beside the image.
    bool CreateCheckBox(int x, int y, QWidget* parent, int id, const std::string& bitmapName, unsigned frameFlags,
                        const std::string& caption, int checkFrameCount = 1);
    // Radio button with its caption beside the image; groupStart starts a group.
    bool CreateRadioButton(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                           unsigned frameFlags, const std::string& caption, bool groupStart,
                           int checkFrameCount = 1, bool tabStop = true,
                           const std::optional<std::string>& windowText = std::nullopt);
    // Tab: a radio button with the caption centred on the image.
    bool CreateTabButton(int x, int y, QWidget* parent, int id, const std::string& bitmapName, unsigned frameFlags,
                         const std::string& caption, bool groupStart, int checkFrameCount = 1);

    bool IsCreated() const { return created_; }
    bool IsGroupStart() const { return groupStart_; }
    DIBButtonModel::Kind GetKind() const { return model_.GetKind(); }

    // Checks or unchecks: paints with the window's next pass (changes in one
    // pass paint once), unchecks the rest of a radio or tab group and
    // animates through the check frames.
    virtual void SetCheck(bool checked);
    bool GetCheck() const { return model_.IsChecked(); }
    int GetCurrentCheckFrame() const { return model_.CurrentCheckFrame(); }
    bool IsHover() const { return model_.IsHover(); }

    void SetCaption(const std::string& caption);
    // Shown only in refund display mode; does not repaint.
    void SetValueText(const std::string& text);
    std::string GetCaption() const { return caption_; }
    std::string GetValueText() const { return valueText_; }
    void SetCaptionFont(const std::string& face, int points, bool bold, bool italic);
    QFont CaptionFont() const;
    // Stored palette-relative.
    void SetTextColor(Controls::COLORREF colour);
    void SetHoverTextColor(Controls::COLORREF colour);
    Controls::COLORREF GetTextColor() const { return colors_.normal; }
    Controls::COLORREF GetHoverTextColor() const { return colors_.hover; }
    // Once per button: the face's transparent colour is left out when drawing.
    void SetTransparent(Controls::COLORREF colour);
    bool IsTransparent() const { return transparent_; }
    // Stretches the face and resizes the window without moving it.
    void SetBitmapSize(int width, int height);

    // The refund boxes of the main view: caption and amount text in their own
    // layout (compact: the smaller box).
    void SetRefundDisplay(bool on, bool compact = false);
    // The least width at which the refund display's amount stands inside
    // the face (the face's width at the least); wider, the face is
    // stretched to it (SetBitmapSize).
    int RefundDisplayWidth() const;
    // Set directly by owners (the main view's step tabs set both).
    void SetNoHoverColor(bool on) { noHoverColor_ = on; }
    void SetNoFocusRect(bool on) { noFocusRect_ = on; }

    QRect GetButtonRect() const { return buttonRect_; }
    QRect GetImageRect() const { return imageRect_; }
    void SetImageRect(const QRect& rect) { imageRect_ = rect; }
    QRect GetImageScreenRect() const;

    int GetFrameCount() const { return model_.FrameCount(); }
    int GetFrameIndex(unsigned state) const { return model_.FrameIndex(state); }
    // The state the next paint draws.
    unsigned GetDrawingState() const;
    bool HasBackBuffer() const { return !backBuffer_.isNull(); }
    CDIBitmap& Face() { return face_; }

    // Whether a point (client coordinates) is on the button.
    bool HitTest(const QPoint& point) const;

    // Draws the button as it paints itself into a painter of its size.
    void Render(QPainter& painter);

signals:
    // Beside the messages to a parent that is a framework window: the
    // command (control id), with QAbstractButton::clicked; the request for
    // the parent's background under the button, the painter in the parent's
    // client coordinates.
    void commanded(int controlId);
    void backgroundRequested(QPainter* painter, CDIBButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

    // Sends the command to the parent.
    void SendCommand();
    void OnTimer(unsigned int timerId) override;

private:
    bool MakeWindow(int x, int y, QWidget* parent, int id, const std::string& bitmapName, unsigned frameFlags,
                      int checkFrameCount);
    DIBButtonModel::Metrics MeasureCaption() const;
    QSize ComputeSize() const;
    void MakeBackBuffer();
    void UncheckGroup();
    void RestartAnimation();
    DIBButtonModel::CheckSetter Setter();

    DIBButtonModel model_;
    bool refundMode_ = false;
    bool compactRefund_ = false;
    bool noHoverColor_ = false;
    bool noFocusRect_ = false;
    CDIBitmap face_;
    std::string valueText_;
    bool transparent_ = false;
    bool tabStop_ = true;
    std::string caption_;
    QImage backBuffer_;
    QRect imageRect_;
    QRect buttonRect_;
    std::optional<QFont> captionFont_;
    DIBButtonModel::TextColors colors_;
    bool groupStart_ = false;
    bool created_ = false;
};
