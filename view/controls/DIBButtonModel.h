// The state rules of a bitmap button, apart from its window: which frame of
// the face strip shows, how checking animates, what mouse and keys do and
// which buttons of a group a check clears.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "view/controls/ColorRef.h"

class DIBButtonModel {
public:
    enum class Kind { Push, Radio, CheckBox, Tab };

    // Frames of the face strip, in strip order; also the drawing states.
    static constexpr unsigned kNormal = 0x01;
    static constexpr unsigned kChecked = 0x02;
    static constexpr unsigned kHover = 0x04;
    static constexpr unsigned kFocus = 0x08;
    static constexpr unsigned kDisabled = 0x10;
    static constexpr unsigned kFocusChecked = 0x20;

    // Caption colours after construction.
    static constexpr Controls::COLORREF kNormalText = Controls::RGB(0, 0, 0);
    static constexpr Controls::COLORREF kHoverText = Controls::RGB(128, 0, 0);
    static constexpr Controls::COLORREF kDisabledText = Controls::RGB(192, 192, 192);
    // Amount colours of the refund display.
    static constexpr Controls::COLORREF kRefundAmount = Controls::RGB(139, 165, 0);
    static constexpr Controls::COLORREF kOwedAmount = Controls::RGB(78, 89, 102);

    // What the creators clear: frames, checked, hover, pressed, animation.
    void Reset(unsigned frameFlags, int checkFrameCount);

    Kind GetKind() const { return kind_; }
    void SetKind(Kind kind) { kind_ = kind; }
    bool IsRadioLike() const { return kind_ == Kind::Radio || kind_ == Kind::Tab; }
    unsigned FrameFlags() const { return frameFlags_; }
    int CheckFrameCount() const { return checkFrameCount_; }
    int CurrentCheckFrame() const { return currentCheckFrame_; }
    bool IsChecked() const { return checked_; }
    bool IsHover() const { return hover_; }
    bool IsMousePressed() const { return mousePressed_; }
    bool IsKeyPressed() const { return keyPressed_; }

    // Frames the strip holds (the checked flag counts its check frames).
    int FrameCount() const;
    // Height of one frame; 0 when the strip holds none.
    int FrameHeight(int bitmapHeight) const;
    // The state to draw, in the order disabled, checked, hover, focus, normal.
    unsigned DrawingState(bool disabled, bool focused) const;
    // The frame of the strip a state draws; frame 0 for a state the strip
    // does not hold.
    int FrameIndex(unsigned state) const;

    // Stores the checked flag and takes the first animation step. False when
    // the flag already had that value (nothing changes then).
    bool SetChecked(bool checked);
    // The current check frame is short of its target (the animation timer runs).
    bool AnimationPending() const;
    // One animation tick: a step toward the target. False when the target
    // had been reached already (the timer stops).
    bool AnimationTick();

    // Mouse and keys. Checks and unchecks go through setCheck (the button's
    // own SetCheck, which repaints, clears the group and animates); without
    // one, through SetChecked. The Up calls return true when the button's
    // command goes to its parent.
    using CheckSetter = std::function<void(bool)>;
    // A press on the button (hit).
    void MouseDown(bool hit, const CheckSetter& setCheck = {});
    // The mouse moved; true when the hover flag changed.
    bool MouseMove(bool over, const CheckSetter& setCheck = {});
    bool MouseUp(bool over, const CheckSetter& setCheck = {});
    // A key went down: activationKey for Space and Enter, firstPress unless
    // it is a repeat.
    void KeyDown(bool activationKey, bool firstPress, const CheckSetter& setCheck = {});
    bool KeyUp(bool activationKey, const CheckSetter& setCheck = {});
    // The mouse left the button for good (another window took the capture).
    bool LoseHover();

    // Button size at creation; the caption is measured only for radio and
    // check-box kinds with a caption.
    struct Metrics {
        int textWidth = 0;
        int textHeight = 0;
        int averageCharWidth = 0;
    };
    static int CaptionExtent(Kind kind, bool hasCaption, const Metrics& metrics);
    int ButtonWidth(int bitmapWidth, bool hasCaption, const Metrics& metrics) const;
    int ButtonHeight(int bitmapHeight, bool hasCaption, const Metrics& metrics) const;
    // How far the image sits below the top (radio and check box with caption).
    int ImageOffset(int bitmapHeight, bool hasCaption, int captionHeight) const;

    // Caption colour of a state; nothing when the painter's colour stays.
    struct TextColors {
        Controls::COLORREF normal = kNormalText;
        Controls::COLORREF hover = kHoverText;
        Controls::COLORREF disabled = kDisabledText;
    };
    static std::optional<Controls::COLORREF> CaptionColor(unsigned state, bool refundMode, bool noHoverColor,
                                                          const TextColors& colors);
    static Controls::COLORREF AmountColor(const std::string& caption);

    // One window next to a button in its parent, for the group walk.
    struct Sibling {
        bool isBitmapButton = false;
        Kind kind = Kind::Push;
        bool groupStart = false;
    };
    // Indices of the siblings a check of siblings[self] unchecks: back to the
    // group start and forward to the next one, passing over other windows;
    // a bitmap button of another kind ends either walk.
    static std::vector<std::size_t> GroupToUncheck(const std::vector<Sibling>& siblings, std::size_t self);

private:
    // Target of the animation: all check frames when checked, 0 when not.
    int TargetFrame() const { return checked_ ? checkFrameCount_ : 0; }
    void StepFrame();
    void Check(const CheckSetter& setCheck, bool checked);

    Kind kind_ = Kind::Push;
    unsigned frameFlags_ = kNormal;
    int checkFrameCount_ = 0;
    int currentCheckFrame_ = 0;
    bool checked_ = false;
    bool hover_ = false;
    bool mousePressed_ = false;
    bool keyPressed_ = false;
};
