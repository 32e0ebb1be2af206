/*
 * Shows one report page in an embedded browser, prints it and follows its links. The setters must
 * run before the dialog opens, because OnInitDialog picks the page's source from them: a function
 * that writes sorted pages, a finished text, or the report built from its number. Every page
 * passes through Load, which keeps the text that OnOK prints. Link clicks come in as a window
 * message to WindowProc and go on to OnReportLink, which loads a sorted page or hands the address
 * to the host.
 */
#include "reports/ui/CReportDlg.h"

#include <QPushButton>
#include <QResizeEvent>

#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/ResourceReferences.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "reports/core/ReportCatalogue.h"
#include "reports/core/ReportDispatch.h"
#include "reports/ui/ReportHost.h"
#include "reports/ui/ReportWait.h"

namespace Reports {

namespace {

constexpr int kGap = 10;

// The pages whose print name leads with the module's title.
bool IsFilingInstructions(int reportId)
{
    return reportId == ReportId::EfileFilingInstructions || reportId == ReportId::PaperFilingInstructions;
}

}  // namespace

CReportDlg::CReportDlg(IReportHost& host, QWidget* parent) : Dialog(parent, kTemplateId), host_(host)
{
    setObjectName(QStringLiteral("CReportDlg"));
    print_ = new QPushButton(QStringLiteral("Print"), this);
    print_->setObjectName(QStringLiteral("Print"));
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("Close"));
    connect(print_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(close_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CReportDlg::~CReportDlg()
{
    // The browser is created without a parent and holds the address of form_, so it goes here,
    // before the members do. If OnInitDialog ended early the pointer is still null and delete does
    // nothing.
    delete browser_;
}

QSize CReportDlg::SizeFor(QSize mainWindow)
{
    // A main window of 2000 by 1000 asks for 1600 by 1280; the height is then cut to 900.
    const float width = 0.8f * static_cast<float>(mainWindow.width());
    float height = 0.8f * width;
    const float most = 0.9f * static_cast<float>(mainWindow.height());
    if (height > most) height = most;
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool CReportDlg::OnInitDialog()
{
    if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr)
        resize(SizeFor(main->size()));
    CTaxModuleManager& modules = host_.Modules();
    // Filing instructions belong to a module, so without one the dialog ends before a browser is
    // made.
    if (IsFilingInstructions(reportId_) && modules.GetModuleAt(form_.moduleIndex) == nullptr) {
        EndDialog(0);
        return false;
    }
    browser_ = new CTaxBrowser();
    browser_->setObjectName(QStringLiteral("Report Viewer"));
    if (!browser_->Create(this, kBrowserId)) {
        EndDialog(0);
        return false;
    }
    browser_->SetFieldRef(&form_);
    Layout();
    const ReturnKind kind = ReturnKindOf(modules);
    // The order matters: a sorted page also has a caption and would otherwise be taken for a
    // finished text. A finished text without a caption is shown only for the custom report; with
    // another number the report is built instead.
    if (sortedPage_) {
        setWindowTitle(QString::fromStdString(caption_));
        Load(sortedPage_(1));
    } else if (reportId_ == ReportId::CustomPrint || !caption_.empty()) {
        setWindowTitle(reportId_ == ReportId::CustomPrint ? QStringLiteral("Client Custom Report")
                                                          : QString::fromStdString(caption_));
        Load(pageText_);
    } else {
        setWindowTitle(QString::fromStdString(GetReportTitle(reportId_, kind)));
        std::string body;
        {
            // The inner block ends the wait once the body is built, before the page is loaded.
            const ReportWait wait(reportId_);
            body = BuildReportHtml(modules, reportId_, form_.moduleIndex, 2, false);
        }
        Load(Html::ResolveResourceReferences(ReportPageHead(reportId_, kind) + body + ReportPageTail()));
    }
    print_->setFocus();
    // By the Windows dialog convention, false says that the focus has already been set.
    return false;
}

void CReportDlg::Load(const std::string& page)
{
    page_ = page;
    browser_->LoadHTML(page);
}

void CReportDlg::OnOK()
{
    // Asked first, so it also covers the worksheets printed below. The base OnOK is not called on
    // any path, which is what keeps the dialog open.
    if (!host_.MayPrint()) return;
    // The comparison pages print the worksheet they describe.
    if (reportId_ == ReportId::PriorYearComparison) {
        host_.PrintFormCopy("USWPRIORYR");
        return;
    }
    if (reportId_ == ReportId::JointVersusSeparate) {
        host_.PrintFormCopy("USWJTVSSEP");
        return;
    }
    CTaxModuleManager& modules = host_.Modules();
    PrintStyle style = DialogPrintStyle(reportId_, ReturnKindOf(modules));
    // The module is looked up again for its name; if there is none, the page prints under the
    // plain style name.
    if (IsFilingInstructions(reportId_))
        if (const CTaxModule* module = modules.GetModuleAt(form_.moduleIndex))
            style.name = std::string(module->GetName()) + "_" + style.name;
    host_.PrintPage(page_, style.name, style.landscape);
}

void CReportDlg::OnReportLink(const std::string& address)
{
    const ReportLink link = ClassifyReportLink(address);
    if (link.kind == LinkKind::Sort) {
        std::string sorted;
        {
            const ReportWait wait(reportId_);
            sorted = RebuildSortedReport(host_.Modules(), reportId_, link.number);
        }
        Load(sorted);
        return;
    }
    if (link.kind == LinkKind::SortRefundChanged) {
        // Without a page function the link does nothing.
        if (sortedPage_) Load(sortedPage_(link.number));
        return;
    }
    host_.HandleLink(address);
    // The host gets the link first; only then does the dialog close.
    if (link.kind == LinkKind::TaxForm) OnCancel();
}

void CReportDlg::Layout()
{
    const QSize printSize = print_->sizeHint();
    const QSize closeSize = close_->sizeHint();
    // The 50 is half of the extra 100 between the buttons, which keeps the pair centred. With a
    // width of 800 and buttons of 80, Print starts at 265 and Close ends at 535, leaving 265 on
    // both sides.
    const int x = width() / 2 - (printSize.width() + closeSize.width() + kGap) / 2 - 50;
    const int y = height() - printSize.height() - 5;
    print_->setGeometry(x, y, printSize.width(), printSize.height());
    close_->setGeometry(x + printSize.width() + kGap + 100, y, closeSize.width(), closeSize.height());
    // A resize can arrive before OnInitDialog has made the browser, hence the test. The browser
    // ends 5 pixels above the buttons.
    if (browser_ != nullptr) browser_->setGeometry(kGap, 15, width() - 2 * kGap, y - 20);
}

void CReportDlg::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    Layout();
}

platform::ui::LRESULT CReportDlg::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                             platform::ui::LPARAM lParam)
{
    if (message == WindowMessage::BeforeNavigate) {
        const auto* address = reinterpret_cast<const std::string*>(wParam);
        if (address == nullptr) return 0;
        // A page's own script link runs in the page.
        if (ClassifyReportLink(*address).kind == LinkKind::Script) return 0;
        // Copied because the string belongs to the sender, and OnReportLink may load another page
        // or end the dialog while still using it.
        const std::string link = *address;
        OnReportLink(link);
        return 1;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

}  // namespace Reports
