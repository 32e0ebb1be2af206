// Where the controls of the "Don't display in the future" message dialog go
// once its message has been measured: the message area grows (or shrinks) to
// the text, and everything below it moves with it.
#pragma once

struct DoNotShowAgainLayout {
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    Rect message;
    Rect checkBox;
    Rect ok;
    Rect yes;
    Rect no;
    int dialogWidth = 0;
    int dialogHeight = 0;

    // The layout of the dialog's template.
    static DoNotShowAgainLayout Template();
    // With d = neededHeight - message height: the message grows by d, the
    // dialog by d + 10, and the check box and buttons move down by d + 10.
    DoNotShowAgainLayout Grown(int neededHeight) const;
};
