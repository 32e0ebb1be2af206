#include "forms/edit/CFormCombo.h"

#include <QKeyEvent>

#include "forms/edit/EntryServices.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"

namespace {
namespace FieldFlag = CalcModule::FieldFlag;
}  // namespace

CFormCombo::CFormCombo(Forms::IEditOwner& owner, Forms::ProgramEntryServices& services, QWidget* parent)
    : QComboBox(parent), owner_(owner), services_(services)
{
    setObjectName(QStringLiteral("CFormCombo"));
    connect(this, &QComboBox::activated, this, [this](int index) { OnSelectionChange(index); });
}

void CFormCombo::OnSelectionChange(int index)
{
    if (field_ != nullptr) {
        const auto back = [this] {
            const QSignalBlocker block(this);
            setCurrentIndex(field_->GetListIndex());
        };
        if (Forms::NeedsOverride(*field_)) {
            COverrideDlg dialog(services_.Host());
            dialog.m_pField = field_;
            FormRec address = owner_.GetFormRec();
            dialog.m_formId = address.formId;
            const int answer = dialog.DoModal();
            if (answer == COverrideDlg::kOverrideValue) {
                field_->SetFlags(FieldFlag::Overridden, 1);
            } else if (answer == COverrideDlg::kOpenSupportingForm && services_.Host() != nullptr) {
                address.fieldId = field_->GetFieldId();
                if (Forms::OpenSupportingFormCopy(*services_.Host(), address)) {
                    back();
                    return;
                }
            } else {
                back();
                return;
            }
        } else if (field_->HasFlag(FieldFlag::Protected) != 0) {
            back();
            platform::MessageBox("You cannot modify a protected field", "Quorin",
                                 platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
    }
    changed_ = true;
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    ICalcForm* copy = field_ != nullptr ? field_->GetForm() : nullptr;
    if (field_ == nullptr || ((copy == nullptr || copy->HasFlag(CalcModule::CopyFlag::NoModify) == 0) &&
                              field_->HasFlag(FieldFlag::NoModify) == 0))
        services_.SetReturnModified();
}

void CFormCombo::ClearOverride()
{
    field_->SetFlags(FieldFlag::Overridden, 0);
    services_.FieldStateChanged(*field_);
    field_->SetFlags(FieldFlag::UserEntry, 0);
    field_->Commit();
    owner_.MoveItem(2);
}

bool CFormCombo::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            owner_.MoveItem(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
            return true;
        case Qt::Key_Space:
        case Qt::Key_Delete:
            if (field_ != nullptr && Forms::IsOverridden(*field_)) {
                ClearOverride();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QComboBox::event(e);
}

void CFormCombo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
        OnSelectionChange(-1);
        return;
    }
    QComboBox::keyPressEvent(e);
}
