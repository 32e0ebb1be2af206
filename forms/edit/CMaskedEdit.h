#pragma once

#include <QLineEdit>
#include <string>

#include "forms/edit/IEditOwner.h"

class CTaxModuleManager;
class ICalcField;
class QMenu;

namespace Forms {
class ProgramEntryServices;
}

// The edit laid over a data field: filters each keystroke through the
// field's input mask, moves between fields with Tab, Enter and the arrows,
// asks before a calculated value is typed over, refuses protected fields,
// and offers the field's commands in its context menu. Committing the text
// is the owner's work.
class CMaskedEdit : public QLineEdit {
    Q_OBJECT

public:
    // Commands of the context menu (the Edit menu's ids).
    enum Command : int {
        kOpenSupportingForm = 32776,
        kOverrideField = 32777,
        kClearOverride = 32778,
        kMarkAsEstimate = 32779,
        kAddLineItemDetails = 32780,
        kClearEstimate = 32859,
        kClearAllEstimates = 3646,
        kShowCalendar = 3409,
        kFormInstructions = 148,
        kCut = 57635,
        kCopy = 57634,
        kPaste = 57637,
    };

    CMaskedEdit(Forms::IEditOwner& owner, Forms::ProgramEntryServices& services, QWidget* parent = nullptr);

    // Set by the owner each time the edit is placed over a field.
    void SetField(ICalcField* field, int kind, const std::string& mask, int limit);
    ICalcField* GetField() const { return field_; }
    int GetKind() const { return kind_; }
    const std::string& GetMask() const { return mask_; }
    // 2 disables Mark as Estimate, Add Line Item Details and Open Supporting Form.
    void SetMode(int mode) { mode_ = mode; }

    // The change of a calculated value asks first; true when it may go ahead
    // (typed: a typed character, which Open Supporting Form always drops).
    bool DecideOverride(bool typed);

    // The commands, as the context menu runs them.
    void OnOverrideField();
    void OnClearOverride();
    void OnMarkAsEstimate();
    void OnClearEstimate();
    void OnClearAllEstimates();
    void OnPaste();

    // The context menu as it would show (for tests and the right click).
    QMenu* BuildContextMenu();

    // Called when the calendar or the owner wrote a value: the Esc texts
    // start again.
    void ResetTypedTexts();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The mask filter after the text changed by a keystroke.
    void ApplyMask();
    bool RefuseProtected();
    bool WholeTextSelected() const;

    Forms::IEditOwner& owner_;
    Forms::ProgramEntryServices& services_;
    ICalcField* field_ = nullptr;
    int kind_ = 0;
    int mode_ = 1;
    std::string mask_;
    bool rewritePending_ = false;
    bool skipFilter_ = false;
    // The user said Yes to overwriting the donation assistant's value of
    // this field.
    bool donationWarningGiven_ = false;
    std::string startingText_;
    std::string lastTypedText_;
};
