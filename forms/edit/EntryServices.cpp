/*
 * Connects field entry and field-state changes to the running program: its settings, message
 * boxes, main window and current view. Calls that change a return go to the module host, while
 * state changes go as a message to the main window. Windows are optional, and a call that finds
 * none does nothing. The notice about an altered number is held back by a flag shared by all
 * instances, so it appears once per run.
 */
#include "forms/edit/EntryServices.h"

#include <QWidget>
#include <cstring>

#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/CDoNotShowAgain.h"

namespace Forms {

namespace {

constexpr const char* kSettings = "SETTINGS";
constexpr const char* kDefaultClearWarning = "SHOWDEFCALCWARNING";
// Told once per run.
bool ssnWarningGiven = false;

}  // namespace

ProgramEntryServices::ProgramEntryServices(CTaxModuleManager* host, platform::ui::Window* mainWindow,
                                           QWidget* currentView)
    : host_(host), mainWindow_(mainWindow), currentView_(currentView)
{
}

// Looked up on each call and not stored, so an application window created after this object is
// found too. The result may be null, and callers have to test it.
platform::ui::Window* ProgramEntryServices::MainWindow() const
{
    if (mainWindow_ != nullptr)
        return mainWindow_;
    platform::ui::Application* app = platform::ui::Application::Instance();
    return app != nullptr ? app->GetMainWnd() : nullptr;
}

void ProgramEntryServices::SetReturnModified() { ModuleAccess::SetReturnModified(host_, true); }

// Passes through a row of exits before it shows the notice: already told, other return type,
// neither flag set, no form manager, other field name. An exit leaves the flag unset, so a later
// call can still warn.
void ProgramEntryServices::WarnSsnAltered(ICalcField& field)
{
    // Individual returns only: the taxpayer's number of an existing return.
    if (ssnWarningGiven || Tax::AppServices().GetReturnType() != 1)
        return;
    if (field.HasFlag(CalcModule::FieldFlag::UserModified | CalcModule::FieldFlag::Imported) == 0)
        return;
    ICalcForm* copy = field.GetForm();
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (manager == nullptr)
        return;
    char name[64] = {};
    manager->GetFieldName(name, sizeof name, copy->GetFormId(), field.GetFieldId());
    if (std::strcmp(name, "TaxpayerSSN") != 0)
        return;
    // Set before the box opens, so a call arriving while it is shown does not open a second one.
    ssnWarningGiven = true;
    platform::MessageBox("The Social Security Number has been altered in the currently-open return.\r\n\r\n"
                         "Please make sure that the number matches the taxpayer's Social Security card.",
                         "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool ProgramEntryServices::IsDefaultClearWarningOn()
{
    // With nothing stored the value read is 1, so the warning is on until
    // TurnOffDefaultClearWarning writes 0.
    return Tax::AppServices().GetProfileInt(kSettings, kDefaultClearWarning, 1) != 0;
}

// Only reports whether the user asked for no more notices. Saving that wish is a separate call to
// TurnOffDefaultClearWarning.
bool ProgramEntryServices::ShowClearingNotice(const std::string& text)
{
    CDoNotShowAgain dialog;
    dialog.SetMessage(text);
    dialog.DoModal();
    return dialog.GetSuppress() != 0;
}

void ProgramEntryServices::TurnOffDefaultClearWarning()
{
    Tax::AppServices().WriteProfileInt(kSettings, kDefaultClearWarning, 0);
}

void ProgramEntryServices::FieldStateChanged(ICalcField& field)
{
    // The field's address travels in the message, not a copy, so the receiver has to cast it back
    // to ICalcField*.
    if (platform::ui::Window* main = MainWindow())
        main->SendMessage(WindowMessage::FieldState, 0, reinterpret_cast<platform::ui::LPARAM>(&field));
}

void ProgramEntryServices::RedrawMainFrame()
{
    if (platform::ui::Window* main = MainWindow())
        main->GetWidget()->update();
}

void ProgramEntryServices::RedrawCurrentView()
{
    // update only schedules a paint, so several calls in a row can end in a single repaint.
    if (currentView_ != nullptr)
        currentView_->update();
}

}  // namespace Forms
