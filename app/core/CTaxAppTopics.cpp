// Return > Topic List: the site map of the return and the Q&A search; the
// chosen topic's question is shown in the interview view.
#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/Folders.h"
#include "platform/ui/FrameWindow.h"

void CTaxApp::OnTopicList()
{
    CTopicListDlg dialog(theModuleManager, theInterviewManager, platform::ProgramDirectory(), GetMainWnd());
    if (const stQuestion* current = theInterviewManager.GetCurrentQuestion())
        dialog.SetLocation(current->m_strScript, current->m_strName);
    if (dialog.DoModal() != platform::IDOK || !dialog.Chosen()) return;
    std::string script, question;
    if (SplitInterviewLocation(*dialog.Chosen(), script, question)) GotoInterviewQuestion(script, question, 1);
}
