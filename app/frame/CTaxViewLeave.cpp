// Leaving a question: the consent pages (LeaveChecks) keep the user on the
// page until the consent is answered, signed and dated.
#include "app/frame/CTaxView.h"
#include "app/frame/LeaveChecks.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "platform/core/Prompt.h"

bool CTaxView::CheckLeaveQuestion()
{
    if (manager_ == nullptr || host_ == nullptr) return false;
    const stQuestion* question = manager_->GetCurrentQuestion();
    if (question == nullptr || shownQuestion_.empty()) return false;
    const std::string message =
        LeaveChecks::LeaveQuestionMessage(*host_, *question, LeaveChecks::IsJointReturn(*host_), &services_.partnerConsent);
    if (message.empty()) return false;
    platform::MessageBox(message, "Quorin", platform::MB_OK);
    return true;
}
