#include "reports/ui/CReportView.h"

#include <QVBoxLayout>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/ResourceReferences.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/ui/CmdUI.h"
#include "platform/core/Prompt.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/core/ReportDispatch.h"
#include "reports/ui/ReportHost.h"
#include "reports/ui/ReportWait.h"

namespace Reports {

CReportView::CReportView(IReportHost& host, QWidget* parent) : View(parent), host_(host)
{
    setObjectName(QStringLiteral("ReportView"));
    browser_ = new CTaxBrowser();
    browser_->setObjectName(QStringLiteral("Report View"));
    browser_->Create(this, kBrowserId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(browser_, 1);
}

CReportView::~CReportView() = default;

void CReportView::ShowReport(int reportId)
{
    reportId_ = reportId;
    CTaxModuleManager& modules = host_.Modules();
    const ReturnKind kind = ReturnKindOf(modules);
    const int federal = modules.GetModuleIndex("FEDERAL");
    caption_ = GetReportCaption(reportId, kind);
    std::string body;
    {
        const ReportWait wait(reportId);
        body = BuildReportHtml(modules, reportId, federal > 0 ? federal : 1, 2, false);
    }
    Load(Html::ResolveResourceReferences(ReportPageHead(reportId, kind) + body + ReportPageTail()));
    browser_->setFocus();
    host_.ReportShown(reportId, caption_);
}

void CReportView::Load(const std::string& page)
{
    page_ = page;
    browser_->LoadHTML(page);
}

void CReportView::OnReportLink(const std::string& address)
{
    const ReportLink link = ClassifyReportLink(address);
    if (link.kind == LinkKind::Sort) {
        // The rebuilt body is the whole page: no frame, no title.
        std::string sorted;
        {
            const ReportWait wait(reportId_);
            sorted = RebuildSortedReport(host_.Modules(), reportId_, link.number);
        }
        Load(sorted);
        return;
    }
    // Script links never run in the view: the main window's page is no
    // place for a report's script.
    if (link.kind == LinkKind::Script) return;
    host_.HandleLink(address);
}

void CReportView::OnPrintReport()
{
    if (!host_.MayPrint()) return;
    // Very long capital gains reports print through the browser, page by page.
    if (CountCapitalGainCopies(host_.Modules(), reportId_) > kMostGainCopiesPrintedWhole) {
        browser_->PrintWithHeaderFooter(
            reportId_ == ReportId::ShortTermGains ? "Short Term Capital Gains Report" : "Long Term Capital Gains Report",
            host_.TodayText());
        return;
    }
    const PrintStyle style = ViewPrintStyle(reportId_, ReturnKindOf(host_.Modules()));
    host_.PrintPage(page_, style.name, style.landscape);
}

bool CReportView::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    const bool own = id == ProgramCommand::PrintReport || id == platform::IDCANCEL;
    if (!own) return View::OnCmdMsg(id, code, ui);
    if (code == platform::ui::CmdCode::UpdateUI) {
        if (ui != nullptr) ui->Enable(true);
        return true;
    }
    if (code == platform::ui::CmdCode::Command) {
        if (id == ProgramCommand::PrintReport)
            OnPrintReport();
        else
            host_.GoBack();
    }
    return true;
}

platform::ui::LRESULT CReportView::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                              platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::BeforeNavigate) {
        // Every link is the view's: it is followed once the browser's
        // navigation request has returned.
        if (const auto* address = reinterpret_cast<const std::string*>(wParam)) {
            lastLink_ = *address;
            PostMessage(WindowMessage::PageLink);
        }
        return 1;
    }
    if (message == WindowMessage::PageLink) {
        const std::string address = lastLink_;
        OnReportLink(address);
        return 0;
    }
    return View::WindowProc(message, wParam, lParam);
}

}  // namespace Reports
