/*
 * Runs a drop-down list laid over a form field and decides whether a user's choice may stand. A
 * choice from the list or a clearing key goes through OnSelectionChange, which asks about an
 * override or refuses a protected field, then sets the changed flag and marks the return as
 * modified where needed. Keys reach event() first, which handles moving between items and clearing
 * an override, and the rest go on to keyPressEvent. The field pointer may be null and may become
 * null while a question is open.
 */
#include "forms/edit/CFormCombo.h"

#include <QKeyEvent>

#include "forms/edit/EntryServices.h"
#include "forms/edit/PreparerSignature.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/validation/FieldEntry.h"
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
    // Qt sends activated for a choice by the user, not for setCurrentIndex, so filling the list
    // from code asks no questions.
    connect(this, &QComboBox::activated, this, [this](int index) { OnSelectionChange(index); });
}

void CFormCombo::OnSelectionChange(int index)
{
    if (field_ != nullptr) {
        // Puts the list back to the field's own entry after a refusal; by then the list already
        // shows the new choice.
        const auto back = [this] {
            if (field_ == nullptr)
                return;
            const QSignalBlocker block(this);
            setCurrentIndex(field_->GetListIndex());
        };
        if (Forms::NeedsOverride(*field_)) {
            // The choice list keeps the main frame's field state as it was.
            const Forms::OverrideQuestion question{.reportState = false};
            const Forms::OverrideAnswer answer =
                Forms::AskOverride(*field_, owner_.GetFormRec(), services_.Host(), services_, question);
            // Opening the supporting form may have closed this copy (and
            // taken the field away): nothing is left to choose in.
            if (field_ == nullptr)
                return;
            if (!Forms::OverrideLetsChangeGoOn(answer, question)) {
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
    // Reached when the change is allowed or no field is set.
    changed_ = true;
    {
        const QSignalBlocker block(this);
        // Needed for the clearing keys, which pass -1 without the list having moved; after a
        // normal choice the index is already current.
        setCurrentIndex(index);
    }
    // The null test comes first so that the field is not used when there is none.
    if (field_ == nullptr || Forms::EntryModifiesReturn(*field_, field_->GetForm()))
        services_.SetReturnModified();
    // The preparer who signs: no preparer, or that preparer's data copied
    // into the return.
    if (field_ != nullptr && Forms::IsPreparerSignature(*field_))
        Forms::PreparerChosen(services_.Host(), *field_, index < 0 ? std::string() : itemText(index).toStdString());
}

// Needs a field; event() checks for one before calling.
void CFormCombo::ClearOverride()
{
    Forms::SetFieldOverride(field_, false, services_);
    services_.FieldStateChanged(*field_);
    owner_.MoveItem(2);
}

bool CFormCombo::event(QEvent* e)
{
    // Tab is caught here because QWidget::event would otherwise use it to move the focus before
    // keyPressEvent sees it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Shift turns Enter and Return around as well as Tab.
            owner_.MoveItem(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
            return true;
        case Qt::Key_Space:
        case Qt::Key_Delete:
            // On an overridden field Space and Delete clear the override and go no further.
            // Otherwise they pass to the base class, and Delete arrives in keyPressEvent.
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
        // Clearing is treated as choosing "none", so it meets the same override and protection
        // checks as a choice from the list.
        OnSelectionChange(-1);
        return;
    }
    QComboBox::keyPressEvent(e);
}
