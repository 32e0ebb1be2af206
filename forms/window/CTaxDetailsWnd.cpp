/*
 * Shows a one-button strip beside a field and keeps its picture in step with whether that field
 * has line-item details. UpdateState looks the field up through the module host, then shows the
 * button and loads the matching picture. A click arrives in OnCommand, which passes the request to
 * the parent window and then restores the focus. The tip lives in the parent window and not in the
 * strip, so eventFilter and hideEvent have to take it down when the pointer leaves or the strip
 * goes.
 */
#include "forms/window/CTaxDetailsWnd.h"

#include <QEvent>

#include "forms/details/FieldDetails.h"
#include "forms/window/CDetailsWnd.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/ui/StandardIds.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/TipWindows.h"

namespace {

// Frames of the picture: normal, pressed, disabled.
constexpr unsigned kOneButtonFrames = 0x13;
constexpr const char* kDetailsTip = "Add line item details to this field";

}  // namespace

CTaxDetailsWnd::CTaxDetailsWnd(QWidget* parent) : QWidget(parent), Window(this)
{
    setObjectName(QStringLiteral("CTaxDetailsWnd"));
    picture_ = DetailsPicture(17, false, false);
    details_ = new CDIBButton(this);
    details_->Create(0, 0, this, ProgramCommand::DetailsButton, picture_, kOneButtonFrames, 1);
    resize(details_->size());
    // A tip inside the one-button strip would be cut to the button, so it
    // stands in the window the strip stands in.
    tip_ = MakeDetailsTip(*this, parent);
    // The button gets the pointer events, not the strip around it, so the strip watches them
    // through a filter.
    details_->installEventFilter(this);
    hide();
}

// The tip was made for the parent, so the strip's own destruction would not remove it. tip_ is a
// QPointer and reads null if the parent has destroyed the tip first.
CTaxDetailsWnd::~CTaxDetailsWnd() { delete tip_; }

CTipWnd* CTaxDetailsWnd::TipWindow() const { return tip_; }

void CTaxDetailsWnd::UpdateState(CTaxModuleManager* host, const FormRec& field, QWidget* focusReturn)
{
    focusReturn_ = focusReturn;
    if (host == nullptr || host->GetModuleAt(field.moduleIndex) == nullptr) return;
    Forms::FieldDetails details(*host, field);
    if (details.Field() == nullptr) return;
    details_->show();
    hasDetails_ = details.HasDetails();
    picture_ = DetailsPicture(17, false, hasDetails_);
    // The size from before the load is put back afterwards, so a change of picture leaves the
    // button as large as it was.
    const QSize kept = details_->size();
    details_->Face().Load(picture_);
    details_->resize(kept);
    details_->update();
}

std::string CTaxDetailsWnd::ToolTipAt(const QPoint& point) const
{
    return details_->isVisible() && details_->geometry().contains(point) ? kDetailsTip : std::string();
}

bool CTaxDetailsWnd::eventFilter(QObject* watched, QEvent* e)
{
    // The tip text is asked for at the button's centre, a point inside its box, so Enter shows the
    // tip whenever the button is visible. The event goes on to the base class, and the button
    // still handles it itself.
    if (tip_ && watched == details_) {
        if (e->type() == QEvent::Enter)
            ShowDetailsTip(*tip_, *details_, ToolTipAt(details_->geometry().center()));
        else if (e->type() == QEvent::Leave || e->type() == QEvent::Hide)
            tip_->ShowTip(false);
    }
    return QWidget::eventFilter(watched, e);
}

void CTaxDetailsWnd::hideEvent(QHideEvent* e)
{
    if (tip_) tip_->ShowTip(false);
    QWidget::hideEvent(e);
}

bool CTaxDetailsWnd::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM)
{
    // The low word of wParam holds the command id. Other commands return false and stay open to
    // other handlers.
    if (platform::ui::LowWord(wParam) != ProgramCommand::DetailsButton) return false;
    if (platform::ui::Window* owner = platform::ui::Window::FromWidget(parentWidget()))
        owner->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FocusedFieldDetails);
    // The details may have closed the window that had the focus.
    if (focusReturn_) focusReturn_->setFocus();
    return true;
}
