#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "modules/interface/FormRec.h"
#include "platform/ui/Window.h"

class CDIBButton;
class CTipWnd;
class CTaxModuleManager;
class ICalcField;

namespace Forms {
class IEditOwner;
}

// The picture of a details button of `size` (17, 25 or 34): the
// supporting-form button's, or the details button's as the field has
// details or not.
std::string DetailsPicture(int size, bool supporting, bool hasDetails);

// The hint window of a details window: made hidden as a child of `owner`
// (the window itself when it has no parent) so that it can stand outside
// the small strip of buttons.
CTipWnd* MakeDetailsTip(QWidget& window, QWidget* owner);
// Shows `text` in the tip just under `over` (above it when there is no room
// below), kept inside the tip's parent; an empty text hides the tip.
void ShowDetailsTip(CTipWnd& tip, const QWidget& over, const std::string& text);

// The two buttons beside the field being edited: the field's line-item
// details (its picture says whether the field has any) and a supporting
// form (enabled when the field has one). Clicks go to the form window as
// its commands "Add Line Item Details" (32780) and "Open a supporting form"
// (32776).
class CDetailsWnd : public QWidget, public platform::ui::Window {
    Q_OBJECT

public:

    CDetailsWnd(Forms::IEditOwner& owner, QWidget* parent);
    ~CDetailsWnd() override;

    // Both buttons side by side, each half the width and the full height.
    void SetButtonSize(int width, int height);
    // The pictures and the supporting-form button for the field (the
    // address of its copy, fieldId its id); a field that cannot be found
    // leaves them as they are.
    void UpdateState(CTaxModuleManager* host, const FormRec& field);

    // What the buttons show, for the program and its tests.
    bool ShowsHasDetails() const { return hasDetails_; }
    // 17, 25 or 34: the picture size the window's height picks.
    int PictureSize() const;
    bool IsSupportingEnabled() const;
    // The form window stands in the quick-entry dialog.
    bool IsInQuickEntry() const;
    // The tip of the button under the point (window coordinates); empty
    // over neither. The pointer over a button shows it in the tip window.
    std::string ToolTipAt(const QPoint& point) const;
    CTipWnd* TipWindow() const;
    static constexpr int kTipWindowId = 1219;
    CDIBButton* DetailsButton() const { return details_; }
    CDIBButton* SupportingButton() const { return supporting_; }

    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void LoadPictures();

    Forms::IEditOwner& owner_;
    CDIBButton* details_ = nullptr;
    CDIBButton* supporting_ = nullptr;
    bool hasDetails_ = false;
    bool supportingEnabled_ = false;
    QPointer<CTipWnd> tip_;
};
