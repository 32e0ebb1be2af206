#pragma once

#include <cstdint>

#include "forms/overrides/OverrideRules.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class CTaxModuleManager;
class ICalcField;
class QPushButton;

// The warning before a calculated value is typed over: the user opens the
// supporting form (1026), overrides the value (1027) or cancels (2). A
// paid-preparer field only explains where its value comes from, and a
// preparer-information field is never overridden: both end with Cancel.
class COverrideDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 242;
    static constexpr int kOpenSupportingForm = 1026;
    static constexpr int kOverrideValue = 1027;
    static constexpr int kHelpButton = 9;

    // host finds the field's module for its supporting forms; may be null
    // (the Open Supporting Form button then stays disabled).
    explicit COverrideDlg(CTaxModuleManager* host, QWidget* parent = nullptr);

    // Set before DoModal.
    ICalcField* m_pField = nullptr;
    std::uint16_t m_formId = 0;

    bool IsOpenSupportingFormEnabled() const;

protected:
    bool OnInitDialog() override;

private:
    CTaxModuleManager* host_;
    QPushButton* openSupporting_ = nullptr;
    QPushButton* overrideValue_ = nullptr;
};

// Shown by the line-item details the first time numbers are saved into the
// details of a calculated numeric field: that save is refused. OK only.
class CMiniOverrideDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 575;
    static constexpr int kExtraText = 1200;

    explicit CMiniOverrideDlg(QWidget* parent = nullptr);

    // The text of the extra static (empty unless a caller fills it).
    std::string m_extraText;

protected:
    bool OnInitDialog() override;
};

namespace Forms {

// Shows COverrideDlg for the field of the copy at address (its field id is
// filled in here); Override Value sets the override (SetFieldOverride), Open
// Supporting Form opens it through the module host (null host: Cancelled).
OverrideAnswer AskOverride(ICalcField& field, FormRec address, CTaxModuleManager* host,
                           IFieldStateServices& services, const OverrideQuestion& question);

}  // namespace Forms
