#include "view/controls/DIBButtonModel.h"

#include <gtest/gtest.h>

namespace {

using Kind = DIBButtonModel::Kind;

DIBButtonModel Made(Kind kind, unsigned frames = 0x1F, int checkFrames = 1)
{
    DIBButtonModel model;
    model.SetKind(kind);
    model.Reset(frames, checkFrames);
    return model;
}

struct FrameCase {
    const char* name;
    unsigned frames;
    int checkFrames;
    unsigned state;
    int expected;
};

TEST(DIBButtonModelTest, FrameIndexFollowsTheStripOrder)
{
    const FrameCase cases[] = {
        {"refund box normal", 0x1F, 1, DIBButtonModel::kNormal, 0},
        {"refund box checked", 0x1F, 1, DIBButtonModel::kChecked, 1},
        {"refund box hover", 0x1F, 1, DIBButtonModel::kHover, 2},
        {"refund box focus", 0x1F, 1, DIBButtonModel::kFocus, 3},
        {"refund box disabled", 0x1F, 1, DIBButtonModel::kDisabled, 4},
        {"no normal frame: checked first", 0x1E, 1, DIBButtonModel::kChecked, 0},
        {"no normal frame: hover second", 0x1E, 1, DIBButtonModel::kHover, 1},
        {"missing focus frame draws frame 0", 0x05, 1, DIBButtonModel::kFocus, 0},
        {"missing disabled frame draws frame 0", 0x0F, 1, DIBButtonModel::kDisabled, 0},
        {"three check frames push hover down", 0x3F, 3, DIBButtonModel::kHover, 4},
        {"focused-checked frame last", 0x3F, 3, DIBButtonModel::kFocusChecked, 7},
    };
    for (const auto& c : cases) {
        DIBButtonModel model = Made(Kind::Push, c.frames, c.checkFrames);
        if (c.state == DIBButtonModel::kChecked)
            model.SetChecked(true);
        EXPECT_EQ(model.FrameIndex(c.state), c.expected) << c.name;
    }
}

TEST(DIBButtonModelTest, FrameCountAndHeight)
{
    EXPECT_EQ(Made(Kind::Push, 0x1F, 1).FrameCount(), 5);
    EXPECT_EQ(Made(Kind::Push, 0x1F, 1).FrameHeight(140), 28);
    EXPECT_EQ(Made(Kind::Push, 0x3F, 3).FrameCount(), 8);
    EXPECT_EQ(Made(Kind::Push, 0x01, 0).FrameHeight(30), 30);
    EXPECT_EQ(Made(Kind::Push, 0x02, 0).FrameHeight(30), 0) << "a strip without frames has no frame height";
}

TEST(DIBButtonModelTest, DrawingStatePrecedence)
{
    struct Case {
        const char* name;
        bool checked;
        bool hover;
        bool disabled;
        bool focused;
        unsigned frames;
        unsigned expected;
    };
    const Case cases[] = {
        {"idle", false, false, false, false, 0x1F, DIBButtonModel::kNormal},
        {"focus", false, false, false, true, 0x1F, DIBButtonModel::kFocus},
        {"hover beats focus", false, true, false, true, 0x1F, DIBButtonModel::kHover},
        {"checked beats hover", true, true, false, false, 0x1F, DIBButtonModel::kChecked},
        {"disabled beats checked", true, false, true, false, 0x1F, DIBButtonModel::kDisabled},
        {"focused and checked with its frame", true, false, false, true, 0x3F, DIBButtonModel::kFocusChecked},
        {"focused and checked without its frame", true, false, false, true, 0x1F, DIBButtonModel::kChecked},
    };
    for (const auto& c : cases) {
        DIBButtonModel model = Made(Kind::Push, c.frames, 1);
        model.SetChecked(c.checked);
        model.MouseMove(c.hover);
        EXPECT_EQ(model.DrawingState(c.disabled, c.focused), c.expected) << c.name;
    }
}

TEST(DIBButtonModelTest, CheckAnimatesThroughCheckFramesAndBack)
{
    DIBButtonModel model = Made(Kind::CheckBox, 0x1F, 3);
    std::vector<int> shown;
    ASSERT_TRUE(model.SetChecked(true));
    shown.push_back(model.FrameIndex(model.DrawingState(false, false)));
    EXPECT_TRUE(model.AnimationPending());
    while (model.AnimationTick())
        shown.push_back(model.FrameIndex(model.DrawingState(false, false)));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(model.AnimationPending());

    ASSERT_TRUE(model.SetChecked(false));
    std::vector<int> back{model.CurrentCheckFrame()};
    while (model.AnimationTick())
        back.push_back(model.CurrentCheckFrame());
    EXPECT_EQ(back, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(model.DrawingState(false, false), DIBButtonModel::kNormal);
    EXPECT_FALSE(model.SetChecked(false)) << "no change, no step";
}

TEST(DIBButtonModelTest, OneCheckFrameNeedsNoAnimation)
{
    DIBButtonModel model = Made(Kind::Push, 0x1F, 1);
    model.SetChecked(true);
    EXPECT_EQ(model.CurrentCheckFrame(), 1);
    EXPECT_FALSE(model.AnimationPending());
}

TEST(DIBButtonModelTest, PushButtonCommandOnlyWhenReleasedOverIt)
{
    DIBButtonModel dragged = Made(Kind::Push);
    dragged.MouseDown(true);
    EXPECT_TRUE(dragged.IsChecked()) << "a pressed push button shows itself down";
    EXPECT_TRUE(dragged.MouseMove(false));
    EXPECT_FALSE(dragged.IsChecked()) << "dragging off lifts it";
    EXPECT_FALSE(dragged.MouseUp(false));

    DIBButtonModel back = Made(Kind::Push);
    back.MouseDown(true);
    back.MouseMove(false);
    back.MouseMove(true);
    EXPECT_TRUE(back.IsChecked());
    EXPECT_TRUE(back.MouseUp(true)) << "dragging back on and releasing clicks";
    EXPECT_FALSE(back.IsChecked());

    DIBButtonModel jumped = Made(Kind::Push);
    jumped.MouseDown(true);
    EXPECT_FALSE(jumped.MouseUp(false)) << "released elsewhere without a move in between";
    EXPECT_FALSE(jumped.IsChecked()) << "and still not left down";

    DIBButtonModel unpressed = Made(Kind::Push);
    EXPECT_FALSE(unpressed.MouseUp(true)) << "a release without a press on it does nothing";
}

TEST(DIBButtonModelTest, CheckBoxAndRadioClicks)
{
    DIBButtonModel box = Made(Kind::CheckBox);
    box.MouseDown(true);
    EXPECT_TRUE(box.MouseUp(true));
    EXPECT_TRUE(box.IsChecked());
    box.MouseDown(true);
    EXPECT_TRUE(box.MouseUp(true));
    EXPECT_FALSE(box.IsChecked());
    box.MouseDown(true);
    EXPECT_FALSE(box.MouseUp(false)) << "released off: no toggle, no command";

    DIBButtonModel radio = Made(Kind::Radio);
    radio.MouseDown(true);
    EXPECT_TRUE(radio.MouseUp(true));
    EXPECT_TRUE(radio.IsChecked());
    radio.MouseDown(true);
    EXPECT_TRUE(radio.MouseUp(true)) << "a radio button always reports its click";
    EXPECT_TRUE(radio.IsChecked()) << "and stays checked";
}

TEST(DIBButtonModelTest, Keys)
{
    DIBButtonModel push = Made(Kind::Push);
    push.KeyDown(true, true);
    EXPECT_TRUE(push.IsChecked());
    push.KeyDown(true, false);
    EXPECT_TRUE(push.KeyUp(true));
    EXPECT_FALSE(push.IsChecked());

    DIBButtonModel box = Made(Kind::CheckBox);
    EXPECT_FALSE(box.KeyUp(true)) << "a key up without its key down toggles nothing";
    box.KeyDown(true, true);
    EXPECT_TRUE(box.KeyUp(true));
    EXPECT_TRUE(box.IsChecked());

    DIBButtonModel radio = Made(Kind::Tab);
    radio.KeyDown(false, true);
    EXPECT_FALSE(radio.KeyUp(false)) << "other keys do nothing";
    radio.KeyDown(true, false);
    EXPECT_FALSE(radio.KeyUp(true)) << "a repeat alone is no press";
    radio.KeyDown(true, true);
    EXPECT_TRUE(radio.KeyUp(true));
    EXPECT_TRUE(radio.IsChecked());
}

TEST(DIBButtonModelTest, ChecksGoThroughTheButtonsSetter)
{
    DIBButtonModel model = Made(Kind::Push);
    std::vector<bool> calls;
    auto setter = [&](bool checked) {
        calls.push_back(checked);
        model.SetChecked(checked);
    };
    model.MouseDown(true, setter);
    model.MouseUp(true, setter);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(DIBButtonModelTest, GroupWalkStopsAtGroupStartsAndOtherKinds)
{
    using S = DIBButtonModel::Sibling;
    const S radio{true, Kind::Radio, false};
    const S radioStart{true, Kind::Radio, true};
    const S tab{true, Kind::Tab, false};
    const S label{false, Kind::Push, false};
    const S labelStart{false, Kind::Push, true};
    const S push{true, Kind::Push, false};

    struct Case {
        const char* name;
        std::vector<S> siblings;
        std::size_t self;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        {"whole group", {radioStart, radio, radio, radio}, 2, {1, 0, 3}},
        {"group starts bound both walks", {radio, radioStart, radio, radioStart, radio}, 2, {1}},
        {"other windows passed over", {radioStart, label, tab, label, radio}, 2, {0, 4}},
        {"a push button ends the walk", {radioStart, push, radio, push, radio}, 2, {}},
        {"a window with the group style ends the backward walk", {radio, labelStart, radio}, 2, {}},
        {"the checked one starts its group", {radio, radioStart, radio}, 1, {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DIBButtonModel::GroupToUncheck(c.siblings, c.self), c.expected) << c.name;
}

TEST(DIBButtonModelTest, SizeAndCaptionPlacement)
{
    const DIBButtonModel::Metrics metrics{60, 16, 6};
    const DIBButtonModel radio = Made(Kind::Radio, 0x1F, 1);
    EXPECT_EQ(radio.ButtonWidth(20, true, metrics), 20 + 60 + 6 + 4);
    EXPECT_EQ(radio.ButtonHeight(50, true, metrics), 16) << "the text is taller than a 10-pixel frame";
    EXPECT_EQ(radio.ImageOffset(50, true, 16), 3);
    EXPECT_EQ(radio.ButtonWidth(20, false, metrics), 20) << "no caption, nothing measured";

    const DIBButtonModel push = Made(Kind::Push, 0x1F, 1);
    EXPECT_EQ(push.ButtonWidth(110, true, metrics), 110) << "push captions sit on the image";
    EXPECT_EQ(push.ButtonHeight(140, true, metrics), 28);
    EXPECT_EQ(push.ImageOffset(140, true, 40), 0);
}

TEST(DIBButtonModelTest, CaptionAndAmountColours)
{
    const DIBButtonModel::TextColors colors;
    EXPECT_EQ(DIBButtonModel::CaptionColor(DIBButtonModel::kHover, false, false, colors),
              std::optional<Controls::COLORREF>(Controls::RGB(128, 0, 0)));
    EXPECT_EQ(DIBButtonModel::CaptionColor(DIBButtonModel::kHover, true, false, colors), std::nullopt);
    EXPECT_EQ(DIBButtonModel::CaptionColor(DIBButtonModel::kHover, false, true, colors), std::nullopt);
    EXPECT_EQ(DIBButtonModel::CaptionColor(DIBButtonModel::kDisabled, false, false, colors),
              std::optional<Controls::COLORREF>(Controls::RGB(192, 192, 192)));
    EXPECT_EQ(DIBButtonModel::CaptionColor(DIBButtonModel::kDisabled, true, false, colors), std::nullopt);
    EXPECT_EQ(DIBButtonModel::CaptionColor(DIBButtonModel::kChecked, true, false, colors),
              std::optional<Controls::COLORREF>(Controls::RGB(0, 0, 0)));

    EXPECT_EQ(DIBButtonModel::AmountColor("Federal Refund:"), Controls::RGB(139, 165, 0));
    EXPECT_EQ(DIBButtonModel::AmountColor("Federal Owed:"), Controls::RGB(78, 89, 102));
}

}  // namespace
