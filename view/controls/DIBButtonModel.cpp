#include "view/controls/DIBButtonModel.h"

#include <algorithm>

void DIBButtonModel::Reset(unsigned frameFlags, int checkFrameCount)
{
    frameFlags_ = frameFlags;
    checkFrameCount_ = std::max(0, checkFrameCount);
    currentCheckFrame_ = 0;
    checked_ = false;
    hover_ = false;
    mousePressed_ = false;
    keyPressed_ = false;
}

int DIBButtonModel::FrameCount() const
{
    int count = 0;
    if (frameFlags_ & kNormal)
        ++count;
    if (frameFlags_ & kChecked)
        count += checkFrameCount_;
    for (unsigned single : {kHover, kFocus, kDisabled, kFocusChecked}) {
        if (frameFlags_ & single)
            ++count;
    }
    return count;
}

int DIBButtonModel::FrameHeight(int bitmapHeight) const
{
    const int count = FrameCount();
    return count > 0 ? bitmapHeight / count : 0;
}

unsigned DIBButtonModel::DrawingState(bool disabled, bool focused) const
{
    unsigned state = kNormal;
    if (disabled)
        state = kDisabled;
    else if (checked_)
        state = kChecked;
    else if (hover_)
        state = kHover;
    else if (focused)
        state = kFocus;
    // An animation running back to unchecked still shows check frames.
    if (state != kDisabled && currentCheckFrame_ > 0)
        state = kChecked;
    if ((frameFlags_ & kFocusChecked) && focused && checked_)
        state = kFocusChecked;
    return state;
}

int DIBButtonModel::FrameIndex(unsigned state) const
{
    if ((state & frameFlags_) == 0)
        return 0;
    const bool hasNormal = (frameFlags_ & kNormal) != 0;
    if (state == kNormal)
        return 0;
    if (state == kChecked)
        return std::max(0, currentCheckFrame_ - (hasNormal ? 0 : 1));
    int index = 0;
    if (hasNormal)
        ++index;
    if (frameFlags_ & kChecked)
        index += checkFrameCount_;
    for (unsigned single : {kHover, kFocus, kDisabled, kFocusChecked}) {
        if (single == state)
            return index;
        if (frameFlags_ & single)
            ++index;
    }
    return 0;
}

void DIBButtonModel::StepFrame()
{
    const int target = TargetFrame();
    if (currentCheckFrame_ < target)
        ++currentCheckFrame_;
    else if (currentCheckFrame_ > target)
        --currentCheckFrame_;
}

bool DIBButtonModel::SetChecked(bool checked)
{
    if (checked_ == checked)
        return false;
    checked_ = checked;
    StepFrame();
    return true;
}

bool DIBButtonModel::AnimationPending() const
{
    return checkFrameCount_ >= 2 && currentCheckFrame_ != TargetFrame();
}

bool DIBButtonModel::AnimationTick()
{
    if (currentCheckFrame_ == TargetFrame())
        return false;
    StepFrame();
    return true;
}

void DIBButtonModel::Check(const CheckSetter& setCheck, bool checked)
{
    if (setCheck)
        setCheck(checked);
    else
        SetChecked(checked);
}

void DIBButtonModel::MouseDown(bool hit, const CheckSetter& setCheck)
{
    if (!hit)
        return;
    // A press on the button means the mouse is over it, moves or not.
    hover_ = true;
    mousePressed_ = true;
    if (kind_ == Kind::Push)
        Check(setCheck, true);
}

bool DIBButtonModel::MouseMove(bool over, const CheckSetter& setCheck)
{
    const bool changed = hover_ != over;
    hover_ = over;
    if (changed && mousePressed_ && kind_ == Kind::Push)
        Check(setCheck, over);
    return changed;
}

bool DIBButtonModel::MouseUp(bool over, const CheckSetter& setCheck)
{
    if (!mousePressed_)
        return false;
    hover_ = over;
    const bool wasChecked = checked_;
    if (over) {
        if (IsRadioLike())
            Check(setCheck, true);
        else if (kind_ == Kind::CheckBox)
            Check(setCheck, !checked_);
    }
    // A push button never stays down after the release, wherever it happens.
    if (kind_ == Kind::Push)
        Check(setCheck, false);
    mousePressed_ = false;
    switch (kind_) {
    case Kind::CheckBox:
        return checked_ != wasChecked;
    case Kind::Push:
        return over && wasChecked && !checked_;
    case Kind::Radio:
    case Kind::Tab:
        return true;
    }
    return false;
}

void DIBButtonModel::KeyDown(bool activationKey, bool firstPress, const CheckSetter& setCheck)
{
    if (!activationKey || !firstPress)
        return;
    if (kind_ == Kind::Push)
        Check(setCheck, true);
    keyPressed_ = true;
}

bool DIBButtonModel::KeyUp(bool activationKey, const CheckSetter& setCheck)
{
    const bool wasChecked = checked_;
    if (activationKey) {
        if (IsRadioLike()) {
            if (keyPressed_)
                Check(setCheck, true);
        } else if (kind_ == Kind::Push) {
            Check(setCheck, false);
        } else if (keyPressed_) {
            Check(setCheck, !checked_);
        }
        keyPressed_ = false;
    }
    if (kind_ == Kind::Push)
        return wasChecked && !checked_;
    return checked_ != wasChecked;
}

bool DIBButtonModel::LoseHover()
{
    if (!hover_)
        return false;
    hover_ = false;
    return true;
}

int DIBButtonModel::CaptionExtent(Kind kind, bool hasCaption, const Metrics& metrics)
{
    if (!hasCaption || (kind != Kind::Radio && kind != Kind::CheckBox))
        return 0;
    return metrics.textWidth + metrics.averageCharWidth + 4;
}

int DIBButtonModel::ButtonWidth(int bitmapWidth, bool hasCaption, const Metrics& metrics) const
{
    return bitmapWidth + CaptionExtent(kind_, hasCaption, metrics);
}

int DIBButtonModel::ButtonHeight(int bitmapHeight, bool hasCaption, const Metrics& metrics) const
{
    const bool measured = CaptionExtent(kind_, hasCaption, metrics) > 0;
    return std::max(measured ? metrics.textHeight : 0, FrameHeight(bitmapHeight));
}

int DIBButtonModel::ImageOffset(int bitmapHeight, bool hasCaption, int captionHeight) const
{
    if (!hasCaption || (kind_ != Kind::Radio && kind_ != Kind::CheckBox))
        return 0;
    return std::max(0, (captionHeight - FrameHeight(bitmapHeight)) / 2);
}

std::optional<Controls::COLORREF> DIBButtonModel::CaptionColor(unsigned state, bool refundMode, bool noHoverColor,
                                                               const TextColors& colors)
{
    if (state == kHover) {
        if (refundMode || noHoverColor)
            return std::nullopt;
        return colors.hover;
    }
    if (state == kDisabled) {
        if (refundMode)
            return std::nullopt;
        return colors.disabled;
    }
    return colors.normal;
}

Controls::COLORREF DIBButtonModel::AmountColor(const std::string& caption)
{
    return caption.find("Refund") != std::string::npos ? kRefundAmount : kOwedAmount;
}

std::vector<std::size_t> DIBButtonModel::GroupToUncheck(const std::vector<Sibling>& siblings, std::size_t self)
{
    std::vector<std::size_t> result;
    if (self >= siblings.size())
        return result;
    const auto radioLike = [](const Sibling& s) { return s.kind == Kind::Radio || s.kind == Kind::Tab; };
    if (!siblings[self].groupStart) {
        for (std::size_t i = self; i-- > 0;) {
            const Sibling& s = siblings[i];
            if (s.isBitmapButton) {
                if (!radioLike(s))
                    break;
                result.push_back(i);
            }
            if (s.groupStart)
                break;
        }
    }
    for (std::size_t i = self + 1; i < siblings.size(); ++i) {
        const Sibling& s = siblings[i];
        if (s.isBitmapButton) {
            if (s.groupStart || !radioLike(s))
                break;
            result.push_back(i);
        }
    }
    return result;
}
