// The interview view's refund box: made with the view; on an idle pass
// (message 0x80A, also sent by the form pane after a stored value) it reads
// the modules again only when the host's figures generation or the view's
// own inputs moved.
#include <QWidget>

#include "clientmgr/view/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxView.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;

void CTaxView::ReadRefundBox()
{
    if (refundBox_ == nullptr || host_ == nullptr) return;
    Refund::ReadingKey key;
    key.figures = host_->GetFiguresGeneration();
    key.returnType = Tax::AppServices().GetReturnType();
    // The module of the question on screen picks the state shown alone.
    if (const stQuestion* question = manager_ != nullptr ? manager_->GetCurrentQuestion() : nullptr)
        key.currentModuleIndex = question->m_formRec.moduleIndex;
    key.clientManagerCurrent = dynamic_cast<CClientManager*>(CMainFrame::GetCurrentView()) != nullptr;
    if (const CMainFrame* frame = CMainFrame::GetMainFrame()) key.preferenceOn = frame->FrameApplication().ShowRefundIndicator();
    if (!refundBox_->ReadingDue(key)) return;
    std::string current;
    if (const CTaxModule* module = host_->GetModuleAt(key.currentModuleIndex)) current = Refund::ModuleName(*module);
    Refund::Readings readings = Refund::ReadModules(*host_, key.returnType, current);
    readings.clientManagerCurrent = key.clientManagerCurrent;
    readings.preferenceOn = key.preferenceOn;
    const int width = refundBox_->ColumnWidth();
    refundBox_->Apply(readings);
    // An amount that widened (or narrowed) the boxes moves them and what stands beside them.
    if (refundBox_->ColumnWidth() != width) RecalcLayout();
}
