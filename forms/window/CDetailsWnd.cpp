#include "forms/window/CDetailsWnd.h"

#include <QHelpEvent>
#include <QToolTip>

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

namespace {

// Frames of each picture: normal, pressed, disabled.
constexpr unsigned kButtonFrames = 0x13;

}  // namespace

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
    details_->Create(0, 0, this, ProgramCommand::DetailsButton, DetailsPicture(17, false, false), kButtonFrames, 1);
    supporting_->Create(details_->width(), 0, this, ProgramCommand::OpenSupportingForm, DetailsPicture(17, true, false), kButtonFrames, 1);
    resize(details_->width() + supporting_->width(), std::max(details_->height(), supporting_->height()));
    supporting_->setEnabled(false);
}

CDetailsWnd::~CDetailsWnd() = default;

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
        const QSize kept = button->size();
        button->Face().Load(DetailsPicture(size, isSupporting, hasDetails_));
        button->resize(kept);
        button->update();
    }
}

void CDetailsWnd::SetButtonSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    resize(width, height);
    details_->setGeometry(0, 0, width / 2, height);
    supporting_->setGeometry(width / 2, 0, width / 2, height);
    LoadPictures();
}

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
    supportingEnabled_ = calc->HasFlag(CalcModule::FieldFlag::HasSupportingForms) != 0 &&
                         ModuleAccess::CountFieldLinks(*module, details.Copy(), calc) > 0;
    // Quick entry opens only the supporting forms its copy and the linked
    // form both allow there.
    supportingEnabled_ = ModuleAccess::IsLinkedToFlaggedForm(calc, IsInQuickEntry(), supportingEnabled_);
    supporting_->setEnabled(supportingEnabled_);
    LoadPictures();
}

std::string CDetailsWnd::ToolTipAt(const QPoint& point) const
{
    if (details_->isVisible() && details_->geometry().contains(point))
        return "Add line item details to this field";
    if (supporting_->isVisible() && supporting_->geometry().contains(point))
        return "Open a supporting form";
    return {};
}

bool AnswerDetailsToolTip(QWidget& window, QEvent* e, const std::function<std::string(const QPoint&)>& tipAt)
{
    if (e->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(e);
    const std::string tip = tipAt(help->pos());
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromStdString(tip), &window);
    return true;
}

bool CDetailsWnd::event(QEvent* e)
{
    if (AnswerDetailsToolTip(*this, e, [this](const QPoint& point) { return ToolTipAt(point); })) return true;
    return QWidget::event(e);
}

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
