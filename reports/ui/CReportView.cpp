#include "reports/ui/CReportView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

namespace Reports {

CReportView::CReportView(IReportHost& host, QWidget* parent) : View(parent), host_(host)
{
    setObjectName(QStringLiteral("ReportView"));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("ReportCaption"));
    QFont font = caption_->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    caption_->setFont(font);
    print_ = new QPushButton(QStringLiteral("&Print"), this);
    print_->setObjectName(QStringLiteral("ReportPrint"));
    print_->setToolTip(QStringLiteral("Print the currently-open report"));
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    back_->setObjectName(QStringLiteral("ReportBack"));
    connect(print_, &QPushButton::clicked, this, [this] { OnPrintReport(); });
    connect(back_, &QPushButton::clicked, this, [this] { host_.GoBack(); });

    browser_ = new CTaxBrowser();
    browser_->setObjectName(QStringLiteral("Report View"));
    browser_->Create(this, kBrowserId);

    auto* bar = new QHBoxLayout;
    bar->addWidget(caption_, 1);
    bar->addWidget(print_);
    bar->addWidget(back_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
}

CReportView::~CReportView() = default;

std::string CReportView::Caption() const
{
    return caption_->text().toStdString();
}

void CReportView::ShowReport(int reportId)
{
    reportId_ = reportId;
    CTaxModuleManager& modules = host_.Modules();
    const ReturnKind kind = ReturnKindOf(modules);
    const int federal = modules.GetModuleIndex("FEDERAL");
    const std::string caption = GetReportCaption(reportId, kind);
    caption_->setText(QString::fromStdString(caption));
    Load(Html::ResolveResourceReferences(ReportPageHead(reportId, kind) +
                                         BuildReportHtml(modules, reportId, federal > 0 ? federal : 1, 2, false) +
                                         ReportPageTail()));
    browser_->setFocus();
    host_.ReportShown(reportId, caption);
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
        Load(RebuildSortedReport(host_.Modules(), reportId_, link.number));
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
