#include "app/program/ProgramMefAttachments.h"

#include <memory>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "attachments/manager/AttachmentHost.h"
#include "efile/attachments/MefAttachments.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "efileui/attachments/MefAttachmentsDlg.h"
#include "interview/pages/navigation/SiteMap.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"

void ProgramMefAttachments::OnPageButton(CTaxView& view, const std::string& /*name*/, const std::string& /*script*/)
{
    CTaxApp& app = app_;
    const auto save = [&app] {
        // File Save of the main window: the return is written before the
        // page gets its answer.
        if (platform::ui::FrameWindow* frame = app.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE, 0);
    };
    auto manager = std::make_unique<MefAttachments::MefDesktopAttachmentsMgr>(
        &theModuleManager, theModuleManager.GetDataManager(), MefAttachments::ModuleSource::SubmissionItems,
        Quorin::QuorinTransactionManager::ForHost(&theModuleManager), save);
    DocumentManagerSource documents(Attachments::OpenReturnManager());
    bool attached = false;
    {
        MefAttachmentsPageSet pages(std::move(manager), &documents);
        pages.Show(app.GetMainWnd());
        attached = pages.Manager().HasAttachedAttachments();
    }
    // Until a site-map topic was opened from the interview the page moves on however the dialog ended.
    if (attached || !SiteMap::InterviewViewSeen())
        view.Continue();
}
