/*
 * Implements a button drawn from a bitmap that holds its states as frames, working as push button,
 * check box, radio button or tab. DIBButtonModel keeps the check, press and hover state; the event
 * handlers here feed it hit tests and keys, and when it answers that a command is due, SendCommand
 * informs the parent and the listeners. Check changes run through SetCheck, which repaints,
 * unchecks the rest of a radio group and restarts the animation. The Create methods must run
 * before anything is painted, and they set the caption ahead of MakeWindow because the window's
 * size depends on it.
 */
#include "view/controls/CDIBButton.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <algorithm>

#include "foundation/constants/WindowMessages.h"
#include "view/controls/ControlFonts.h"

namespace {

// Refund display mode: the amount stands from this column, and keeps this
// much of the face (its border and a little space) to its right.
constexpr int kRefundAmountLeft = 125;
// Used by RefundDisplayWidth when it works out how wide the face must be for the amount.
constexpr int kRefundAmountRightSpace = 5;

bool IsActivationKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CDIBButton::CDIBButton(QWidget* parent)
    : QAbstractButton(parent)
    , platform::ui::Window(this)
{
    // Stays hidden until MakeWindow has loaded a face and shows it.
    hide();
    // Qt ignores setChecked on a button that is not checkable, and SetCheck mirrors the model's
    // state there. Qt's own exclusion stays off because UncheckGroup applies the grouping rule of
    // this class.
    setCheckable(true);
    setAutoExclusive(false);
    // The face paints everything itself; the parent's background shows
    // through where it leaves pixels untouched.
    setAttribute(Qt::WA_NoSystemBackground);
}

CDIBButton::~CDIBButton() = default;

bool CDIBButton::MakeWindow(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                            unsigned frameFlags, int checkFrameCount)
{
    // The state of an earlier creation is dropped before the bitmap is loaded, so a failed load
    // also leaves the button unchecked, opaque and without a back buffer. Frame flags of 0 stand
    // for the normal frame alone.
    model_.Reset(frameFlags == 0 ? DIBButtonModel::kNormal : frameFlags, checkFrameCount);
    KillTimer(kAnimationTimer);
    transparent_ = false;
    backBuffer_ = QImage();
    // Goes straight to the base class, since SetCheck would also run the group and animation
    // steps.
    QAbstractButton::setChecked(false);
    if (!face_.Load(bitmapName))
        return false;
    SetDlgCtrlID(id);
    // Changing the parent hides a widget, so show() has to come after this.
    setParent(parent);
    setProperty("controlId", id);
    setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Measures the current caption in the current font, which is why callers set the caption
    // first.
    const QSize size = ComputeSize();
    setGeometry(x, y, size.width(), size.height());
    imageRect_ = QRect(QPoint(0, 0), size);
    buttonRect_ = imageRect_;
    created_ = true;
    show();
    return true;
}

bool CDIBButton::Create(int x, int y, QWidget* parent, int id, const std::string& bitmapName, unsigned frameFlags,
                        int checkFrameCount)
{
    // Leaves the kind and the caption as they are, unlike the other Create methods.
    return MakeWindow(x, y, parent, id, bitmapName, frameFlags, checkFrameCount);
}

bool CDIBButton::CreateWithCaption(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                                   unsigned frameFlags, const std::string& caption, int checkFrameCount,
                                   const std::optional<std::string>& windowText)
{
    model_.SetKind(DIBButtonModel::Kind::Push);
    caption_ = caption;
    if (!MakeWindow(x, y, parent, id, bitmapName, frameFlags, checkFrameCount))
        return false;
    if (windowText)
        setText(QString::fromStdString(*windowText));
    return true;
}

bool CDIBButton::CreateCheckBox(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                                unsigned frameFlags, const std::string& caption, int checkFrameCount)
{
    model_.SetKind(DIBButtonModel::Kind::CheckBox);
    caption_ = caption;
    if (!MakeWindow(x, y, parent, id, bitmapName, frameFlags, checkFrameCount))
        return false;
    // Has to follow MakeWindow, which discards any earlier buffer and sets the size that the new
    // one takes. Having a buffer switches paintEvent to the path that asks the parent for its
    // background first.
    MakeBackBuffer();
    return true;
}

bool CDIBButton::CreateRadioButton(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                                   unsigned frameFlags, const std::string& caption, bool groupStart,
                                   int checkFrameCount, bool tabStop, const std::optional<std::string>& windowText)
{
    model_.SetKind(DIBButtonModel::Kind::Radio);
    caption_ = caption;
    // Set before MakeWindow, which chooses the focus policy from it: with a tab stop the button
    // takes the focus by Tab and click, without one by click only.
    tabStop_ = tabStop;
    groupStart_ = groupStart;
    if (!MakeWindow(x, y, parent, id, bitmapName, frameFlags, checkFrameCount))
        return false;
    MakeBackBuffer();
    if (windowText)
        setText(QString::fromStdString(*windowText));
    return true;
}

bool CDIBButton::CreateTabButton(int x, int y, QWidget* parent, int id, const std::string& bitmapName,
                                 unsigned frameFlags, const std::string& caption, bool groupStart,
                                 int checkFrameCount)
{
    model_.SetKind(DIBButtonModel::Kind::Tab);
    caption_ = caption;
    groupStart_ = groupStart;
    if (!MakeWindow(x, y, parent, id, bitmapName, frameFlags, checkFrameCount))
        return false;
    setText(QString::fromStdString(caption));
    return true;
}

QFont CDIBButton::CaptionFont() const
{
    return captionFont_ ? *captionFont_ : Controls::DefaultCaptionFont();
}

DIBButtonModel::Metrics CDIBButton::MeasureCaption() const
{
    const QFontMetrics metrics(CaptionFont());
    DIBButtonModel::Metrics result;
    result.textWidth = metrics.horizontalAdvance(QString::fromStdString(caption_));
    result.textHeight = metrics.height();
    result.averageCharWidth = metrics.averageCharWidth();
    return result;
}

QSize CDIBButton::ComputeSize() const
{
    const bool hasCaption = !caption_.empty();
    const DIBButtonModel::Metrics metrics = MeasureCaption();
    // Both dimensions come from the model, which combines the size of the whole bitmap with the
    // caption's measures.
    return QSize(model_.ButtonWidth(face_.Width(), hasCaption, metrics),
                 model_.ButtonHeight(face_.Height(), hasCaption, metrics));
}

void CDIBButton::MakeBackBuffer()
{
    const QSize size = this->size();
    // With an empty size or a failed allocation the previous buffer, if there was one, stays in
    // place.
    if (size.isEmpty())
        return;
    QImage buffer(size, QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull())
        return;
    buffer.fill(Qt::transparent);
    backBuffer_ = buffer;
}

void CDIBButton::SetCaption(const std::string& caption)
{
    // The window keeps its size, even if the new caption is longer than the one it was measured
    // for.
    caption_ = caption;
    update();
}

void CDIBButton::SetValueText(const std::string& text)
{
    valueText_ = text;
}

void CDIBButton::SetCaptionFont(const std::string& face, int points, bool bold, bool italic)
{
    captionFont_ = Controls::MakeFont(face, Controls::FontHeightForPoints(points), bold ? 700 : 400, italic);
    const auto kind = model_.GetKind();
    // Radio buttons and check boxes draw the caption beside the face, so a new font changes the
    // width they need. The other kinds centre it on the face and keep their size.
    if (created_ && !caption_.empty() &&
        (kind == DIBButtonModel::Kind::Radio || kind == DIBButtonModel::Kind::CheckBox)) {
        resize(ComputeSize());
        // Made after the resize because MakeBackBuffer takes the window's current size.
        if (HasBackBuffer())
            MakeBackBuffer();
    }
    update();
}

void CDIBButton::SetTextColor(Controls::COLORREF colour)
{
    // Rebuilt from its three components, so the stored colour is palette-relative whichever form
    // the caller passed.
    colors_.normal = Controls::PALETTERGB(Controls::GetRValue(colour), Controls::GetGValue(colour),
                                          Controls::GetBValue(colour));
}

void CDIBButton::SetHoverTextColor(Controls::COLORREF colour)
{
    colors_.hover = Controls::PALETTERGB(Controls::GetRValue(colour), Controls::GetGValue(colour),
                                         Controls::GetBValue(colour));
}

void CDIBButton::SetTransparent(Controls::COLORREF colour)
{
    // The first colour stays in force: further calls do nothing until MakeWindow clears the flag.
    if (transparent_)
        return;
    MakeBackBuffer();
    // Transparent drawing needs the parent's background underneath, which only the buffered path
    // fetches. Without a buffer the face stays opaque.
    if (!HasBackBuffer())
        return;
    face_.SetTransparentColor(colour);
    transparent_ = true;
}

void CDIBButton::SetBitmapSize(int width, int height)
{
    face_.SetStretchSize(width, height);
    resize(width, height);
}

void CDIBButton::SetRefundDisplay(bool on, bool compact)
{
    refundMode_ = on;
    compactRefund_ = compact;
    update();
}

int CDIBButton::RefundDisplayWidth() const
{
    if (valueText_.empty()) return face_.Width();
    const int amount = QFontMetrics(Controls::DefaultCaptionFont()).horizontalAdvance(QString::fromStdString(valueText_));
    // With an amount 80 pixels wide the need is 125 + 80 + 5 = 210, so a face of 180 gives 210 and
    // a face of 250 stays 250. The amount is measured in the default caption font, the one Render
    // draws it with.
    return std::max(face_.Width(), kRefundAmountLeft + amount + kRefundAmountRightSpace);
}

QRect CDIBButton::GetImageScreenRect() const
{
    return QRect(mapToGlobal(imageRect_.topLeft()), imageRect_.size());
}

unsigned CDIBButton::GetDrawingState() const
{
    return model_.DrawingState(!isEnabled(), hasFocus());
}

void CDIBButton::SetCheck(bool checked)
{
    // When the model reports no change, the repaint, the group and the animation are all left
    // alone.
    if (!model_.SetChecked(checked))
        return;
    QAbstractButton::setChecked(checked);
    // Painted with the window's next pass: a paint at once would draw the
    // whole window again, engine pages and all, once per change.
    update();
    // Only checking spreads to the group. The siblings are then set to false, which does not reach
    // this branch, so the calls cannot go round in circles.
    if (checked && model_.IsRadioLike())
        UncheckGroup();
    RestartAnimation();
}

// Lists the parent's child windows in their child order, describes each one for the model, and
// unchecks those the model names. The order matters because a group is found from the group-start
// marks along the list.
void CDIBButton::UncheckGroup()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    std::vector<QWidget*> windows;
    std::vector<DIBButtonModel::Sibling> siblings;
    std::size_t self = 0;
    for (QObject* child : parent->children()) {
        auto* window = qobject_cast<QWidget*>(child);
        // Windows of their own, such as dialogs that have this parent, are no part of the layout
        // and must not split a group.
        if (!window || window->isWindow())
            continue;
        if (window == this)
            self = windows.size();
        DIBButtonModel::Sibling sibling;
        if (auto* button = qobject_cast<CDIBButton*>(window)) {
            sibling.isBitmapButton = true;
            sibling.kind = button->GetKind();
            sibling.groupStart = button->IsGroupStart();
        } else {
            // Other widgets can still mark the start of a group through this property; when it is
            // not set, it reads as false.
            sibling.groupStart = window->property("groupStart").toBool();
        }
        // The two lists grow together, so an index from GroupToUncheck fits both.
        windows.push_back(window);
        siblings.push_back(sibling);
    }
    for (std::size_t index : DIBButtonModel::GroupToUncheck(siblings, self))
        static_cast<CDIBButton*>(windows[index])->SetCheck(false);
}

void CDIBButton::RestartAnimation()
{
    // With fewer than two check frames there is nothing to step through.
    if (model_.CheckFrameCount() < 2)
        return;
    // Stopped first, so a change in the middle of an animation starts again with a full period,
    // and a state with nothing pending leaves no timer running.
    KillTimer(kAnimationTimer);
    if (model_.AnimationPending())
        SetTimer(kAnimationTimer, kAnimationPeriodMs);
}

void CDIBButton::OnTimer(unsigned int timerId)
{
    if (timerId != kAnimationTimer) {
        platform::ui::Window::OnTimer(timerId);
        return;
    }
    // A false tick means the animation is over, so the timer ends without another repaint.
    if (!model_.AnimationTick()) {
        KillTimer(kAnimationTimer);
        return;
    }
    update();
}

DIBButtonModel::CheckSetter CDIBButton::Setter()
{
    // Gives the model a way to change the check through SetCheck, so that a change caused by input
    // also repaints, unchecks the group and animates. It captures this and must not outlive the
    // button.
    return [this](bool checked) { SetCheck(checked); };
}

bool CDIBButton::HitTest(const QPoint& point) const
{
    if (!rect().contains(point))
        return false;
    const auto kind = model_.GetKind();
    // On a transparent push or tab button the see-through pixels do not count as the button. Radio
    // buttons and check boxes react over their whole rectangle, caption included.
    if (transparent_ && (kind == DIBButtonModel::Kind::Push || kind == DIBButtonModel::Kind::Tab) &&
        face_.IsTransparentAt(point.x(), point.y()))
        return false;
    if (!isEnabled() || !isVisible())
        return false;
    const QWidget* top = window();
    if (top == this)
        return true;
    // childAt returns the topmost visible child at the point, so a spot covered by another widget
    // is not a hit.
    return top->childAt(mapTo(top, point)) == this;
}

bool CDIBButton::hitButton(const QPoint& pos) const
{
    return HitTest(pos);
}

void CDIBButton::SendCommand()
{
    // Read up front, because the button may no longer exist once the message has been handled.
    const int id = GetDlgCtrlID();
    // The parent may end (and delete) itself on the command.
    const QPointer<CDIBButton> alive(this);
    if (auto* parent = platform::ui::Window::FromWidget(parentWidget()))
        platform::ui::SendMessage(parent, platform::ui::WM_COMMAND, static_cast<platform::ui::WPARAM>(id & 0xFFFF),
                                  static_cast<platform::ui::LPARAM>(Handle()));
    if (!alive)
        return;
    emit commanded(id);
    // Checked again because a listener of commanded may delete the button as well.
    if (alive)
        emit clicked(model_.IsChecked());
}

void CDIBButton::mousePressEvent(QMouseEvent* event)
{
    // The mouse and key handlers do not pass presses and releases on to QAbstractButton, so Qt's
    // own toggling and clicked signal stay out of it. The model alone decides, and clicked is
    // emitted by SendCommand.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool hit = HitTest(event->position().toPoint());
    if (hit)
        setFocus(Qt::MouseFocusReason);
    // The model hears of a miss too, for instance a press on a transparent pixel.
    model_.MouseDown(hit, Setter());
    event->accept();
}

void CDIBButton::mouseMoveEvent(QMouseEvent* event)
{
    // Taken before MouseMove, which may alter the model. A push button held down is not repainted
    // here; a check change made through Setter asks for its own repaint.
    const bool pressedPush = model_.IsMousePressed() && model_.GetKind() == DIBButtonModel::Kind::Push;
    if (model_.MouseMove(HitTest(event->position().toPoint()), Setter()) && !pressedPush)
        update();
    event->accept();
}

void CDIBButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that belongs to no press on this button is left to the parent.
    if (event->button() != Qt::LeftButton || !model_.IsMousePressed()) {
        event->ignore();
        return;
    }
    const bool send = model_.MouseUp(HitTest(event->position().toPoint()), Setter());
    update();
    event->accept();
    // Comes last because the command may delete the button; nothing after it touches a member or
    // the event.
    if (send)
        SendCommand();
}

void CDIBButton::leaveEvent(QEvent* event)
{
    // While the left button is held, Qt keeps sending the moves here even outside the window, so
    // mouseMoveEvent follows the pointer then.
    if (!model_.IsMousePressed() && model_.LoseHover())
        update();
    QAbstractButton::leaveEvent(event);
}

void CDIBButton::keyPressEvent(QKeyEvent* event)
{
    if (!IsActivationKey(event->key())) {
        event->ignore();
        return;
    }
    // The second argument tells the first press from the repeats of a key held down.
    model_.KeyDown(true, !event->isAutoRepeat(), Setter());
    event->accept();
}

void CDIBButton::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can produce a release for each repeat; swallowing these keeps one long press from
    // sending several commands.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const bool activation = IsActivationKey(event->key());
    // The model is told about other keys as well, but their event is ignored so that the parent
    // can handle it.
    const bool send = model_.KeyUp(activation, Setter());
    if (!activation)
        event->ignore();
    else
        event->accept();
    if (send)
        SendCommand();
}

void CDIBButton::focusInEvent(QFocusEvent* event)
{
    // The focus is part of the drawing state and also decides on the focus rectangle, so gaining
    // or losing it needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void CDIBButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void CDIBButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void CDIBButton::paintEvent(QPaintEvent* /*event*/)
{
    if (!created_ || face_.IsEmpty())
        return;
    if (HasBackBuffer()) {
        // The buffer follows the window's size, which may have changed since the last paint.
        if (backBuffer_.size() != size())
            MakeBackBuffer();
        // Whatever the parent does not paint shows its own background
        // through, never a previous frame of the button.
        backBuffer_.fill(Qt::transparent);
        {
            // This painter lives in its own block so that drawing into the image has ended before
            // the image itself is drawn.
            QPainter buffer(&backBuffer_);
            // The parent paints its own background in its client coordinates.
            buffer.translate(-pos());
            if (auto* parent = platform::ui::Window::FromWidget(parentWidget()))
                platform::ui::SendMessage(parent, WindowMessage::PaintChildBackground, reinterpret_cast<platform::ui::WPARAM>(&buffer),
                                          static_cast<platform::ui::LPARAM>(Handle()));
            emit backgroundRequested(&buffer, this);
            // Render works in the button's own coordinates, so the shift for the parent must be
            // gone by then.
            buffer.resetTransform();
            Render(buffer);
        }
        QPainter painter(this);
        painter.drawImage(imageRect_.topLeft(), backBuffer_, imageRect_);
        return;
    }
    QPainter painter(this);
    Render(painter);
}

void CDIBButton::Render(QPainter& painter)
{
    if (face_.IsEmpty())
        return;
    const unsigned state = GetDrawingState();
    const int frameHeight = model_.FrameHeight(face_.Height());
    // The frames lie one below another in the bitmap: with a frame height of 20, index 2 starts
    // reading at row 40.
    const int frameIndex = model_.FrameIndex(state);
    const QString caption = QString::fromStdString(caption_);
    const bool hasCaption = !caption_.empty();
    const auto kind = model_.GetKind();

    QFont font = CaptionFont();
    if (refundMode_) {
        font = Controls::MakeFont("Arial", -12, 500, false, state != DIBButtonModel::kDisabled);
    }
    const QFontMetrics metrics(font);
    const int captionHeight = metrics.height();
    // Moves the image down in the window only; the rows read from the bitmap stay the same.
    const int imageOffset = model_.ImageOffset(face_.Height(), hasCaption, captionHeight);

    const int sourceTop = frameIndex * frameHeight + imageRect_.top();
    if (transparent_)
        face_.DrawTransparent(painter, imageRect_.left(), imageRect_.top() + imageOffset, imageRect_.width(),
                              imageRect_.height(), imageRect_.left(), sourceTop);
    else
        face_.Draw(painter, imageRect_.left(), imageRect_.top() + imageOffset, imageRect_.width(),
                   imageRect_.height(), imageRect_.left(), sourceTop);

    if (hasCaption) {
        painter.setFont(font);
        const auto colour = DIBButtonModel::CaptionColor(state, refundMode_, noHoverColor_, colors_);
        // Black is used when the model names no colour for this state.
        painter.setPen(colour ? Controls::ToQColor(*colour) : QColor(Qt::black));
        const int captionWidth = metrics.horizontalAdvance(caption);
        QPoint at;
        if (refundMode_) {
            at = compactRefund_ ? QPoint(15, 12) : QPoint(15, 15);
        } else if (kind == DIBButtonModel::Kind::Radio || kind == DIBButtonModel::Kind::CheckBox) {
            // The caption starts after the face with a gap of an average character plus 2 pixels.
            // It is centred on the frame but never above the top: a frame of 20 and a caption of
            // 14 give 3, a frame of 16 and a caption of 20 give 0 and not -2.
            at = QPoint(face_.Width() + metrics.averageCharWidth() + 2,
                        std::max(0, (frameHeight - captionHeight) / 2));
        } else {
            // A caption wider than the face gets a negative x and runs over both sides alike.
            at = QPoint((face_.Width() - captionWidth) / 2, (frameHeight - captionHeight) / 2);
        }
        const QRect textRect(at, QSize(captionWidth, captionHeight));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        if (hasFocus()) {
            const QRect focusRect = textRect.adjusted(-2, 0, 2, 0);
            painter.save();
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 1));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence
            // the -1. The white line is drawn first so that the dots laid over it show on dark
            // faces too; with noFocusRect_ set, the plain white line remains.
            painter.drawRect(focusRect.adjusted(0, 0, -1, -1));
            if (!noFocusRect_) {
                painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                painter.drawRect(focusRect.adjusted(0, 0, -1, -1));
            }
            painter.restore();
        }
    }

    // Stands outside the caption block, so the amount is drawn even without a caption.
    if (refundMode_ && !valueText_.empty()) {
        // The colour is chosen from the caption, not from the amount's own text.
        painter.setPen(Controls::ToQColor(DIBButtonModel::AmountColor(caption_)));
        painter.setFont(Controls::DefaultCaptionFont());
        const QPoint at = compactRefund_ ? QPoint(kRefundAmountLeft, 11) : QPoint(kRefundAmountLeft, 14);
        const QFontMetrics valueMetrics(painter.font());
        const QString value = QString::fromStdString(valueText_);
        painter.drawText(QRect(at, QSize(valueMetrics.horizontalAdvance(value), valueMetrics.height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value);
    }
}
