#pragma once

#include "forms/overrides/OverrideRules.h"
#include "forms/validation/FieldValidation.h"
#include "foundation/constants/WindowMessages.h"

class CTaxModuleManager;
class QWidget;

namespace platform::ui {
class Window;
}

namespace Forms {

// The program's answers to field entry and to field-state changes: the
// return marked modified through the module host's modified step, the
// settings through the application services, the clearing notice as the
// do-not-show-again dialog, the field's state to the main frame (WindowMessage::FieldState).
class ProgramEntryServices : public IEntryServices, public IFieldStateServices {
public:
    // mainWindow: where the field's state goes (null: the application's main window);
    // currentView: repainted when estimates are cleared (may be null).
    explicit ProgramEntryServices(CTaxModuleManager* host, platform::ui::Window* mainWindow = nullptr,
                                  QWidget* currentView = nullptr);

    void SetReturnModified() override;
    void WarnSsnAltered(ICalcField& field) override;
    bool IsDefaultClearWarningOn() override;
    bool ShowClearingNotice(const std::string& text) override;
    void TurnOffDefaultClearWarning() override;

    void FieldStateChanged(ICalcField& field) override;
    void RedrawMainFrame() override;
    void RedrawCurrentView() override;

    CTaxModuleManager* Host() const { return host_; }
    // The host may be set after the window that uses these services was made.
    void SetHost(CTaxModuleManager* host) { host_ = host; }

private:
    platform::ui::Window* MainWindow() const;

    CTaxModuleManager* host_;
    platform::ui::Window* mainWindow_;
    QWidget* currentView_;
};

}  // namespace Forms
