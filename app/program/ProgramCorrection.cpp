/*
 * Runs the correction dialog modally over the open return, then moves the interview to where the
 * user's choice leads. The button handler requests the statuses first and passes only the first
 * error text on. It ignores the resubmit answer, because the interview has already been moved by
 * the time it returns.
 */
#include "app/program/ProgramCorrection.h"

#include <optional>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramEfileStatus.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "efileui/correction/CorrectionCenter.h"
#include "efileui/correction/CorrectionCenterBrowserDlg.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"

namespace ProgramCorrection {

bool ShowCorrectionCenter(CTaxApp& app, const std::string& errorText)
{
    CorrectionCenter center(theModuleManager, theInterviewManager, errorText);
    bool resubmit = false;
    std::pair<std::string, std::string> followed;
    {
        CorrectionCenterBrowserDlg dialog(app.GetMainWnd(), center);
        // What the center's pages change shows in the interview's form window at once.
        dialog.SetFieldChangeTarget(dynamic_cast<CTaxView*>(app.Views().GetActiveView()));
        dialog.DoModal();
        resubmit = dialog.ResubmitChosen();
        followed = dialog.FollowedQuestion();
    }
    // Resubmitting takes precedence over a followed question, and with neither the interview stays
    // where it was. Both answers were copied out in the block above, so the dialog is already
    // destroyed when the view changes.
    if (resubmit)
        app.Views().GotoInterviewQuestion("IV_USEF", "EFCorrect", 1);
    else if (!followed.second.empty())
        app.Views().GotoInterviewQuestion(followed.first, followed.second, 1);
    return resubmit;
}

void OnCorrectionButton(CTaxApp& app)
{
    std::optional<Quorin::EfileStatusReply> reply;
    ProgramEfileStatus::RefreshStatuses(theModuleManager, &reply);
    // An unset reply and a reply without errors end in the same message; past this test, front()
    // has an element to return.
    if (!reply || reply->errors.empty()) {
        platform::MessageBox(kNothingToCorrect, "Fix My Return", platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    ShowCorrectionCenter(app, reply->errors.front());
}

}  // namespace ProgramCorrection
