#include "view/controls/DoNotShowAgainLayout.h"

#include <initializer_list>

DoNotShowAgainLayout DoNotShowAgainLayout::Template()
{
    DoNotShowAgainLayout layout;
    layout.message = {16, 16, 328, 32};
    layout.checkBox = {16, 58, 240, 20};
    layout.ok = {142, 90, 80, 26};
    layout.yes = {96, 90, 80, 26};
    layout.no = {188, 90, 80, 26};
    layout.dialogWidth = 360;
    layout.dialogHeight = 128;
    return layout;
}

DoNotShowAgainLayout DoNotShowAgainLayout::Grown(int neededHeight) const
{
    DoNotShowAgainLayout grown = *this;
    const int d = neededHeight - message.height;
    grown.message.height += d;
    grown.dialogHeight += d + 10;
    for (Rect* moved : {&grown.checkBox, &grown.ok, &grown.yes, &grown.no})
        moved->y += d + 10;
    return grown;
}
