/*
 * Shows the preparer editor as a modal dialog over the parent widget, and passes the request for
 * the logs to the main window as a command.
 */
#include "clientmgr/master/DialogMasterPrefsServices.h"

#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "foundation/constants/CommandIds.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"

namespace MasterPrefs {

void DialogMasterPrefsServices::EditPreparer(int prepKey, const std::string& initialFrame)
{
    PrepInfoBrowserDlg dialog(*this, parent_);
    // Key and frame are set before DoModal, which returns only once the dialog has ended.
    dialog.Editor().SetPrepKey(prepKey);
    dialog.Editor().SetInitialFrame(initialFrame);
    dialog.DoModal();
}

void DialogMasterPrefsServices::ViewSecurityLogs()
{
    platform::ui::Application* application = platform::ui::Application::Instance();
    // Without an application or a main window, frame stays null and the base class answers.
    platform::ui::FrameWindow* frame = application != nullptr ? application->GetMainWnd() : nullptr;
    if (frame != nullptr)
        frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ViewActivityLogs);
    else
        ProgramMasterPrefsServices::ViewSecurityLogs();
}

}  // namespace MasterPrefs
