#pragma once

#include <QComboBox>

#include "forms/edit/IEditOwner.h"

class ICalcField;

namespace Forms {
class ProgramEntryServices;
}

// The drop-down list laid over a combo field. A choice asks before a
// calculated value changes and is refused on a protected field; it sets
// the changed flag, which the owner reads when the item is left.
class CFormCombo : public QComboBox {
    Q_OBJECT

public:
    CFormCombo(Forms::IEditOwner& owner, Forms::ProgramEntryServices& services, QWidget* parent = nullptr);

    void SetField(ICalcField* field) { field_ = field; }
    ICalcField* GetField() const { return field_; }
    bool IsChanged() const { return changed_; }
    void SetChanged(bool on) { changed_ = on; }

    // The user's choice (index -1: none), as the list reports it.
    void OnSelectionChange(int index);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ClearOverride();

    Forms::IEditOwner& owner_;
    Forms::ProgramEntryServices& services_;
    ICalcField* field_ = nullptr;
    bool changed_ = false;
};
