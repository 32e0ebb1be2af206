/*
 * A small strip with two buttons for a form field, one for its line-item details and one for its
 * supporting forms. UpdateState reads the field and sets the pictures and the enabled state,
 * SetButtonSize lays the buttons out, and both end in LoadPictures, which picks artwork by the
 * current height and hasDetails_. Clicks arrive in OnCommand and go on to the edit owner. The tip
 * lives in the parent window, so the strip has to show, hide and delete it itself.
 */
#include "forms/window/CDetailsWnd.h"

#include <QEvent>
#include <algorithm>

#include "forms/details/FieldDetails.h"
#include "forms/edit/IEditOwner.h"
#include "foundation/constants/CommandIds.h"
#include "modules/access/FormFlags.h"
#include "modules/access/ModuleFieldLinks.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/TipWindows.h"

namespace {

// Frames of each picture: normal, pressed, disabled.
constexpr unsigned kButtonFrames = 0x13;

}  // namespace

// Sizes other than 34 and 25 get the smallest set. The supporting button's picture does not depend
// on hasDetails.
std::string DetailsPicture(int size, bool supporting, bool hasDetails)
{
    if (supporting)
        return size == 34 ? "893" : size == 25 ? "894" : "159";
    if (hasDetails)
        return size == 34 ? "896" : size == 25 ? "895" : "160";
    return size == 34 ? "898" : size == 25 ? "897" : "158";
}

CDetailsWnd::CDetailsWnd(Forms::IEditOwner& owner, QWidget* parent) : QWidget(parent), Window(this), owner_(owner)
{
    setObjectName(QStringLiteral("CDetailsWnd"));
    details_ = new CDIBButton(this);
    supporting_ = new CDIBButton(this);
    // Created before the supporting button, whose left edge is taken from this one's width.
    details_->Create(0, 0, this, ProgramCommand::DetailsButton, DetailsPicture(17, false, false), kButtonFrames, 1);
    supporting_->Create(details_->width(), 0, this, ProgramCommand::OpenSupportingForm, DetailsPicture(17, true, false), kButtonFrames, 1);
    resize(details_->width() + supporting_->width(), std::max(details_->height(), supporting_->height()));
    // Stays disabled until UpdateState has found a field with a supporting form to open.
    supporting_->setEnabled(false);
    // The tip belongs to the form window, where there is room for its text.
    tip_ = MakeDetailsTip(*this, parent);
    details_->installEventFilter(this);
    supporting_->installEventFilter(this);
}

// With a parent given, the tip is that window's child and would outlive the strip if it were not
// deleted here.
CDetailsWnd::~CDetailsWnd() { delete tip_; }

CTipWnd* CDetailsWnd::TipWindow() const { return tip_; }

// Rounds the height down to a picture size, with 17 as the floor: 30 gives 25, and 12 gives 17.
int CDetailsWnd::PictureSize() const
{
    const int h = height();
    return h >= 34 ? 34 : h < 25 ? 17 : 25;
}

bool CDetailsWnd::IsInQuickEntry() const
{
    // The quick-entry dialog is the window the form window stands in.
    const QWidget* top = window();
    return top != nullptr && top->inherits("CQuickEntry");
}

bool CDetailsWnd::IsSupportingEnabled() const { return supporting_->isEnabled(); }

void CDetailsWnd::LoadPictures()
{
    const int size = PictureSize();
    for (CDIBButton* button : {details_, supporting_}) {
        const bool isSupporting = button == supporting_;
        // The size is put back after the load, so the layout stands whatever the new picture
        // measures.
        const QSize kept = button->size();
        button->Face().Load(DetailsPicture(size, isSupporting, hasDetails_));
        button->resize(kept);
        button->update();
    }
}

// A zero or negative size is ignored and the old layout stays. Each button gets half the width
// rounded down: 35 makes two of 17 and leaves one column free.
void CDetailsWnd::SetButtonSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    resize(width, height);
    details_->setGeometry(0, 0, width / 2, height);
    supporting_->setGeometry(width / 2, 0, width / 2, height);
    // Has to follow the resize, because PictureSize reads the window's height.
    LoadPictures();
}

// Without a host, module or field it returns early, leaving the buttons as the previous field set
// them.
void CDetailsWnd::UpdateState(CTaxModuleManager* host, const FormRec& field)
{
    if (host == nullptr)
        return;
    CTaxModule* module = host->GetModuleAt(field.moduleIndex);
    Forms::FieldDetails details(*host, field);
    ICalcField* calc = details.Field();
    if (module == nullptr || calc == nullptr)
        return;
    hasDetails_ = details.HasDetails();
    // Needs both the field's flag and at least one link for the copy in question; the flag alone
    // does not enable the button.
    supportingEnabled_ = calc->HasFlag(CalcModule::FieldFlag::HasSupportingForms) != 0 &&
                         ModuleAccess::CountFieldLinks(*module, details.Copy(), calc) > 0;
    // Quick entry opens only the supporting forms its copy and the linked
    // form both allow there.
    supportingEnabled_ = ModuleAccess::IsLinkedToFlaggedForm(calc, IsInQuickEntry(), supportingEnabled_);
    supporting_->setEnabled(supportingEnabled_);
    LoadPictures();
}

// The point is in this window's coordinates, as the buttons' geometry is. An empty answer makes
// ShowDetailsTip hide the tip.
std::string CDetailsWnd::ToolTipAt(const QPoint& point) const
{
    if (details_->isVisible() && details_->geometry().contains(point))
        return "Add line item details to this field";
    if (supporting_->isVisible() && supporting_->geometry().contains(point))
        return "Open a supporting form";
    return {};
}

CTipWnd* MakeDetailsTip(QWidget& window, QWidget* owner)
{
    QWidget* parent = owner != nullptr ? owner : &window;
    auto* tip = new CTipWnd(parent);
    tip->Create(QRect(0, 0, 50, 50), parent, CDetailsWnd::kTipWindowId);
    return tip;
}

void ShowDetailsTip(CTipWnd& tip, const QWidget& over, const std::string& text)
{
    QWidget* parent = tip.parentWidget();
    // mapTo below needs the tip's parent to be the widget itself or one of its ancestors, so
    // anything else hides the tip.
    if (text.empty() || parent == nullptr || !(parent == &over || parent->isAncestorOf(&over))) {
        tip.ShowTip(false);
        return;
    }
    tip.SetTipText(text);
    const QRect box(over.mapTo(parent, QPoint(0, 0)), over.size());
    // Pulled left to fit, but never past the left edge: with a parent 300 wide, a tip of 120 and a
    // box at 250, x becomes 180.
    int x = std::min(box.left(), parent->width() - tip.width());
    x = std::max(0, x);
    int y = box.bottom() + 1;
    // Goes above the box when there is no room below. In a parent 200 high, a box at 170 that is
    // 17 high puts y at 187; a tip of 20 would reach 207, so it moves to 150.
    if (y + tip.height() > parent->height())
        y = std::max(0, box.top() - tip.height());
    tip.move(x, y);
    tip.ShowTip(true);
}

// Only watches: the event is passed to the base class, so the button still handles it. Hide counts
// like Leave, since a button can vanish under the pointer.
bool CDetailsWnd::eventFilter(QObject* watched, QEvent* e)
{
    auto* button = qobject_cast<QWidget*>(watched);
    if (tip_ && button != nullptr && (button == details_ || button == supporting_)) {
        if (e->type() == QEvent::Enter)
            ShowDetailsTip(*tip_, *button, ToolTipAt(button->geometry().center()));
        else if (e->type() == QEvent::Leave || e->type() == QEvent::Hide)
            tip_->ShowTip(false);
    }
    return QWidget::eventFilter(watched, e);
}

void CDetailsWnd::hideEvent(QHideEvent* e)
{
    // The tip can be a child of the form window, in which case hiding this strip would not hide
    // it.
    if (tip_) tip_->ShowTip(false);
    QWidget::hideEvent(e);
}

// The low word carries the command id. The details button's own id is translated to
// AddLineItemDetails, while the supporting one passes unchanged; other ids return false as
// unhandled.
bool CDetailsWnd::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM)
{
    switch (platform::ui::LowWord(wParam)) {
    case ProgramCommand::DetailsButton:
        owner_.PassCommand(ProgramCommand::AddLineItemDetails);
        return true;
    case ProgramCommand::OpenSupportingForm:
        owner_.PassCommand(ProgramCommand::OpenSupportingForm);
        return true;
    default:
        return false;
    }
}
