// What the interview page asks of the main view by navigating: page buttons
// (message 0x81F), every other navigation (0x840) and the links handed on
// (0x821). The view only passes them to the page-requests role it was made
// with.
#include <QPushButton>
#include <QTimer>

#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/CTaxBrowser.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/Question.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

bool CTaxView::OnViewCommand(int command)
{
    if (fieldCommands_.OnViewCommand(command)) return true;
    switch (command) {
    case ProgramCommand::Continue: Continue(); return true;
    // Keys consumed while the view is active.
    case 3391:
    case 3392:
    case 3421:
    case 3425:
    case 59143: return true;
    case 3394:  // Alt+C
        if (manager_ != nullptr && !shownQuestion_.empty()) Continue();
        return true;
    case 3422:  // Alt+B
        if (backButton_->isEnabled()) Back();
        return true;
    default: break;
    }
    return services_.requests.OnViewCommand(*this, command);
}

int CTaxView::OnPageNavigation(const std::string& url, bool inFrame)
{
    return services_.requests.OnPageNavigation(*this, url, inFrame);
}

int CTaxView::OnPageLink(const std::string& link)
{
    return services_.requests.OnPageLink(*this, link);
}

void CTaxView::PostPageLink(const std::string& link)
{
    QTimer::singleShot(0, this, [this, link] { OnPageLink(link); });
}

void CTaxView::GoToQuestion(const std::string& script, const std::string& question, int flags)
{
    stQuestion request = MakeQuestionRequest(script, question);
    SendMessage(WindowMessage::StartQuestion, static_cast<WPARAM>(flags), reinterpret_cast<LPARAM>(&request));
}

