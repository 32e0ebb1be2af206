/*
 * Runs a print job on paper or in a preview window, and warns beforehand about forms that cannot
 * be printed yet. PrintWithView makes a CTaxPrintView, whose StartPrintView paginates and then
 * either calls PrintPages or opens the preview, whose Print button calls the same PrintPages. Both
 * ways draw through the one PageRenderer, so pages on screen and on paper come from the same
 * items. The job's destructor puts the frame's state back and empties the queue.
 * CheckUnavailableForms stands apart: it collects the list, shows the dialog and turns its answer
 * into go on or stop.
 */
#include "print/view/CTaxPrintView.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/View.h"
#include "print/center/FormsNotificationLink.h"
#include "print/view/PageRenderer.h"
#include "print/view/PrinterPort.h"

namespace PrintView {

namespace {

// The preview draws pages at this fraction of the 300-dots page space when
// fitted; the two zoom steps enlarge it.
constexpr double kFittedScale = 0.25;
// Indexed by zoom_, so cycleZoom's modulus of 3 and the cursor test in render must change along
// with the number of entries.
constexpr double kZoomScales[] = {kFittedScale, 0.4, 0.6};

// The margins are zero because the page mapping is taken from the full sheet, not from a printable
// part of it.
QPageLayout LetterLayout(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::Letter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

bool PrintPages(PageRenderer& renderer, const PrintCenter::PrintJobOptions& options, const std::string& title,
                PrinterRun* run)
{
    std::unique_ptr<QPagedPaintDevice> device = PrinterPort().OpenPrinter(title);
    if (device == nullptr) {
        platform::MessageBox("Unable to load the printer driver.\n\nPlease check the printer's installation.",
                             "Quorin", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    PrinterRun local;
    // A caller that wants no record passes null; the local run then takes its place, so the code
    // below can track the orientation without testing for null.
    PrinterRun& state = run != nullptr ? *run : local;
    state.deviceName = PrinterPort().DefaultPrinterName();
    // Any answer other than 2 counts as portrait, so a printer that gives no orientation still
    // lets the pages choose theirs.
    state.orientationMode = PrinterPort().DefaultOrientation() == 2 ? 2 : 1;
    state.lastLandscape = false;
    const int total = renderer.TotalPageCount();
    // An empty job ends without a message and before a document is begun, but the run already
    // holds the printer's name and orientation.
    if (total == 0)
        return false;
    // The printer turns only where the orientation changes between pages,
    // and not at all when it prints landscape by default.
    const bool followItems = state.orientationMode == 1;
    state.lastLandscape = followItems && renderer.PageIsLandscape(1);
    // The first page's layout must be in place before the painter begins, since begin opens that
    // page at once.
    device->setPageLayout(LetterLayout(state.lastLandscape));
    // Declared after the device, so on each way out the painter is destroyed before the device it
    // paints on.
    QPainter painter;
    if (!painter.begin(device.get())) {
        platform::MessageBox("Unable to load the printer driver.\n\nPlease check the printer's installation.",
                             "Quorin", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // With a portrait printer and pages portrait, landscape, landscape, portrait, the layout is
    // set before begin and again ahead of pages 2 and 4; page 3 keeps the landscape layout.
    for (int n = 1; n <= total; ++n) {
        if (n > 1) {
            const bool next = followItems && renderer.PageIsLandscape(n);
            if (next != state.lastLandscape) {
                state.lastLandscape = next;
                // Qt applies a changed layout from the next page on, so this has to come before
                // newPage; after it, the turn would arrive one page late.
                device->setPageLayout(LetterLayout(next));
            }
            device->newPage();
        }
        const QRect page = device->pageLayout().fullRectPixels(device->logicalDpiX());
        // Mapped anew for each page, because the sheet's width and height trade places when the
        // orientation turns.
        MapPageSpace(painter, page.width(), page.height(), state.lastLandscape);
        renderer.RenderJobPage(painter, n, false, options);
    }
    return painter.end();
}

// Keeps references to the renderer and the options, so both must outlive the window. The page
// count is read once here, which is why StartPrintView paginates before it makes the preview.
CPrintPreviewView::CPrintPreviewView(PageRenderer& renderer, const PrintCenter::PrintJobOptions& options,
                                     std::string title, QWidget* parent)
    : QDialog(parent), renderer_(renderer), options_(options), title_(std::move(title))
{
    setWindowTitle(QString::fromStdString(title_.empty() ? std::string("Print Preview") : title_));
    total_ = renderer_.TotalPageCount();
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton("&Print...", this);
    next_ = new QPushButton("&Next Page", this);
    previous_ = new QPushButton("Pre&v Page", this);
    auto* twoPages = new QPushButton("&Two Page", this);
    auto* close = new QPushButton("&Close", this);
    print->setObjectName("previewPrint");
    next_->setObjectName("previewNext");
    previous_->setObjectName("previewPrevious");
    twoPages->setObjectName("previewTwoPages");
    close->setObjectName("previewClose");
    twoPages->setCheckable(true);
    for (QPushButton* button : {print, next_, previous_, twoPages, close})
        bar->addWidget(button);
    caption_ = new QLabel(this);
    caption_->setObjectName("previewCaption");
    bar->addWidget(caption_);
    bar->addStretch();
    layout->addLayout(bar);
    scroll_ = new QScrollArea(this);
    pages_ = new QLabel;
    pages_->setObjectName("previewPages");
    pages_->setAlignment(Qt::AlignCenter);
    // A QLabel has no click signal, so the zoom clicks are caught in eventFilter.
    pages_->installEventFilter(this);
    // The scroll area takes ownership of the label, which is why it was made without a parent.
    scroll_->setWidget(pages_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll_);
    connect(next_, &QPushButton::clicked, this, &CPrintPreviewView::nextPage);
    connect(previous_, &QPushButton::clicked, this, &CPrintPreviewView::previousPage);
    connect(twoPages, &QPushButton::toggled, this, &CPrintPreviewView::setTwoPages);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A successful print closes the window as accepted; a failed one leaves it open, so the user
    // can try again. run_ is read at the click, so setPrinterRun may be called after construction.
    connect(print, &QPushButton::clicked, this, [this] {
        printed_ = PrintPages(renderer_, options_, title_, run_);
        if (printed_)
            accept();
    });
    resize(900, 1000);
    // Has to come last: render uses the caption, both paging buttons and the page label made
    // above.
    render();
}

QString CPrintPreviewView::caption() const
{
    // On the last page there is no partner to show, so the caption falls back to a single page:
    // with 7 pages, page 7 gives "Page 7 of 7" even in two-page mode.
    if (twoPages_ && page_ < total_)
        return QString("Pages %1-%2 of %3").arg(page_).arg(page_ + 1).arg(total_);
    return QString("Page %1 of %2").arg(page_).arg(total_);
}

void CPrintPreviewView::showPage(int page)
{
    // The inner max keeps the upper bound at 1 for an empty job, as std::clamp needs its bounds in
    // order. With 7 pages, a request for 9 shows page 7 and one for 0 shows page 1.
    page_ = std::clamp(page, 1, std::max(1, total_));
    render();
}

void CPrintPreviewView::nextPage()
{
    showPage(page_ + (twoPages_ ? 2 : 1));
}

void CPrintPreviewView::previousPage()
{
    // In two-page mode a step back from page 2 asks for page 0 and is clamped to 1, so the pair
    // moves from 2-3 to 1-2.
    showPage(page_ - (twoPages_ ? 2 : 1));
}

void CPrintPreviewView::setTwoPages(bool on)
{
    // The current page stays and becomes the left one of the pair, so a pair may begin on an even
    // page.
    twoPages_ = on;
    render();
}

void CPrintPreviewView::cycleZoom()
{
    zoom_ = (zoom_ + 1) % 3;
    render();
}

// Draws one page into a white image of the scaled page size, with the sides swapped for landscape.
// A fitted portrait page is 2550 * 0.25 = 637.5 by 825, cut to 637 by 825 pixels. MapPageSpace
// then lets the renderer draw in page-space units whatever the zoom.
QImage CPrintPreviewView::pageImage(int page, double scale) const
{
    const bool landscape = renderer_.PageIsLandscape(page);
    const int width = static_cast<int>((landscape ? kPageHeight : kPageWidth) * scale);
    const int height = static_cast<int>((landscape ? kPageWidth : kPageHeight) * scale);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    MapPageSpace(painter, width, height, landscape);
    renderer_.RenderJobPage(painter, page, true, options_);
    return image;
}

void CPrintPreviewView::render()
{
    caption_->setText(caption());
    // Next stays on while the page it would lead to exists. With 7 pages in two-page mode, page 5
    // leads to 7, but page 6 already shows 6-7 and its next would be 8, so the button goes off.
    next_->setEnabled(page_ + (twoPages_ ? 2 : 1) <= total_);
    previous_->setEnabled(page_ > 1);
    // Without pages there is no orientation to ask for and nothing to draw, so the label is just
    // cleared.
    if (total_ == 0) {
        pages_->setPixmap({});
        return;
    }
    const double scale = kZoomScales[zoom_];
    QImage first = pageImage(page_, scale);
    if (twoPages_ && page_ < total_) {
        const QImage second = pageImage(page_ + 1, scale);
        // Wide enough for both pages and a gray gap of 20 pixels, and as high as the taller one. A
        // fitted portrait page beside a landscape one needs 637 + 825 + 20 = 1482 by 825.
        QImage both(first.width() + second.width() + 20, std::max(first.height(), second.height()),
                    QImage::Format_RGB32);
        both.fill(Qt::gray);
        QPainter painter(&both);
        painter.drawImage(0, 0, first);
        painter.drawImage(first.width() + 20, 0, second);
        painter.end();
        first = both;
    }
    pages_->setPixmap(QPixmap::fromImage(first));
    // The cross shows while another click enlarges; at the last step, where a click returns to the
    // fitted size, the arrow is shown.
    pages_->setCursor(zoom_ < 2 ? Qt::CrossCursor : Qt::ArrowCursor);
}

bool CPrintPreviewView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pages_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Zoom around the clicked point: keep it where it was on the page.
            const double before = kZoomScales[zoom_];
            const QPointF point = mouse->position();
            cycleZoom();
            // The ratio needs the scale from before and after cycleZoom. Going from 0.25 to 0.4
            // gives 1.6, so a click at x = 300 lands at 480; in an area 600 wide the bar is set to
            // 480 - 300 = 180, which aims the point at the middle.
            const double ratio = kZoomScales[zoom_] / before;
            scroll_->horizontalScrollBar()->setValue(static_cast<int>(point.x() * ratio - scroll_->width() / 2.0));
            scroll_->verticalScrollBar()->setValue(static_cast<int>(point.y() * ratio - scroll_->height() / 2.0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the application's held pointer away for the length of the job, leaving null in its place;
// the destructor hands it back.
CTaxPrintView::CTaxPrintView(PageRenderer& renderer, PrintCenter::PrintJobOptions options, std::string title,
                             QWidget* parent, Closed closed)
    : renderer_(renderer), options_(std::move(options)), title_(std::move(title)), parent_(parent),
      heldPointer_(Tax::AppServices().ExchangeHeldPointer(nullptr)), closed_(std::move(closed))
{
    // The job runs modally over the frame rather than as a view of its own,
    // so the frame's active view is only remembered, not replaced.
    if (platform::ui::Application* app = platform::ui::Application::Instance())
        if (platform::ui::FrameWindow* frame = app->GetMainWnd())
            owner_ = frame->GetActiveView();
}

// Undoes the job in a fixed order. The owner becomes the active view first, because closed_ is
// promised that state when it is called. The callback also runs before the print items are
// emptied. owner_ is a QPointer, so if the view was destroyed during the job it reads null:
// nothing is activated and the callback gets null.
CTaxPrintView::~CTaxPrintView()
{
    if (platform::ui::Application* app = platform::ui::Application::Instance()) {
        platform::ui::FrameWindow* frame = app->GetMainWnd();
        if (frame != nullptr && owner_ != nullptr && frame->GetActiveView() != owner_)
            frame->SetActiveView(owner_);
    }
    if (closed_) closed_(owner_);
    // StartPrintView frees the pages as well; this call covers a job that was made but not
    // started.
    renderer_.FreeCapturedPages();
    renderer_.App().ClearPrintItems();
    Tax::AppServices().ExchangeHeldPointer(heldPointer_);
}

std::unique_ptr<CTaxPrintView> CTaxPrintView::CreatePrintView(PageRenderer& renderer,
                                                              PrintCenter::PrintJobOptions options, std::string title,
                                                              QWidget* parent, Closed closed)
{
    // Checked before the object exists, so a refused job has not touched the held pointer and its
    // closed callback is not called.
    if (options.appObject != &renderer.App() || options.moduleHost != &renderer.Host()) {
        Tax::Log(2, "PrintView::CTaxPrintView::CreatePrintView the job's options name other pages than its own");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<CTaxPrintView>(new CTaxPrintView(renderer, std::move(options), std::move(title), parent, std::move(closed)));
}

platform::ui::View* CTaxPrintView::Owner() const
{
    return owner_;
}

// The pages must be prepared before either way out, since both ask for the page count first. A
// preview returns true however the user leaves it, even without printing; on paper the result is
// that of PrintPages.
bool CTaxPrintView::StartPrintView()
{
    renderer_.PreparePages();
    bool result = true;
    if (options_.view) {
        CPrintPreviewView preview(renderer_, options_, title_, parent_);
        preview.setPrinterRun(&run_);
        preview.exec();
    } else {
        result = PrintPages(renderer_, options_, title_, &run_);
    }
    // Comes after the drawing, because what could not be drawn is known only once the pages have
    // been through the surface.
    ReportProblems(renderer_);
    renderer_.FreeCapturedPages();
    return result;
}

bool CTaxPrintView::PrintAllowed(int)
{
    return true;
}

bool PrintWithView(PageRenderer& renderer, const PrintCenter::PrintJobOptions& options, const std::string& title,
                   QWidget* parent, CTaxPrintView::Closed closed)
{
    std::unique_ptr<CTaxPrintView> view =
        CTaxPrintView::CreatePrintView(renderer, options, title, parent, std::move(closed));
    if (view == nullptr) {
        // No view was made, so no destructor will empty the queue; without this the items would
        // still be there for the next job.
        renderer.App().ClearPrintItems();
        return false;
    }
    return view->StartPrintView();
}

// Joins the disabled forms and each stopped module's forms with ",} " and puts no separator beside
// an empty part. Disabled text "A" with modules giving "B", nothing and "C" yields "A,} B,} C".
// The modules are counted from 1, and a null one adds nothing.
std::string UnavailableFormsText(CTaxModuleManager& host, bool listDisabledForms, bool listStoppedModules)
{
    std::string disabled;
    if (listDisabledForms && host.GetDisabledFeatures()->isPrintBlocked())
        disabled = host.GetDisabledFeatures()->getPrintStopSummary();
    std::string stopped;
    if (listStoppedModules) {
        for (int m = 1; m <= host.GetActiveModuleCount(); ++m) {
            CTaxModule* module = host.GetActiveModuleAt(m);
            const std::string text = module != nullptr ? PrintCenter::StoppedModuleForms(*module) : "";
            if (text.empty())
                continue;
            if (!stopped.empty())
                stopped += ",} ";
            stopped += text;
        }
    }
    if (disabled.empty())
        return stopped;
    if (stopped.empty())
        return disabled;
    return disabled + ",} " + stopped;
}

namespace {

// Made at the first call with both functions unset, so users of it test each function before
// calling it.
FormsNotification& Notification()
{
    static FormsNotification notification;
    return notification;
}

}  // namespace

void SetFormsNotification(FormsNotification notification)
{
    Notification() = std::move(notification);
}

std::string BuildFormsLink(const std::string& list, const std::string& site, const std::string& email,
                           const std::string& productType)
{
    const std::string query = PrintCenter::FormsNotificationQuery(list, email, productType);
    // An empty result makes ShowUnavailableForms leave out the notification button. The slash is
    // added here, so the site is expected without one at its end.
    return query.empty() || site.empty() ? std::string() : site + "/" + query;
}

int ShowUnavailableForms(const std::string& rawList, const std::string& address, QWidget* parent)
{
    std::string list = rawList;
    // Puts each item on a line of its own: "A,} B" is shown as two lines.
    StrReplaceAll(list, ",} ", "\r\n");
    QDialog dialog(parent);
    dialog.setObjectName("unavailableFormsDialog");
    dialog.setWindowTitle("Print Return");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("WARNING FOR UNAVAILABLE FORMS", &dialog));
    std::string explanation = "This return contains forms or instructions that are not available for printing at "
                              "this time.  These forms will be included in a future program update when they are "
                              "made available.";
    if (!address.empty())
        explanation += "\r\n\r\nQuorin can notify you when the forms are released if you click the \"Forms "
                       "Release Notification\" button and you fill out the form on the page that launches. We will "
                       "send an email notification when the form is released.";
    auto* text = new QLabel(QString::fromStdString(explanation), &dialog);
    text->setObjectName("explanation");
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel("Here are the unavailable forms:", &dialog));
    auto* forms = new QPlainTextEdit(QString::fromStdString(list), &dialog);
    forms->setObjectName("unavailableForms");
    forms->setReadOnly(true);
    layout->addWidget(forms);
    layout->addWidget(new QLabel("DO NOT FILE THIS RETURN until all necessary forms are available.", &dialog));
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* print = buttons->addButton("&Print Return", QDialogButtonBox::AcceptRole);
    QPushButton* updates = buttons->addButton("&Check For Updates", QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    print->setObjectName("printAnyway");
    updates->setObjectName("checkForUpdates");
    if (!address.empty()) {
        QPushButton* notify = buttons->addButton("Forms Release Notification", QDialogButtonBox::HelpRole);
        notify->setObjectName("formsReleaseNotification");
        // The address is copied into the handler, and spaces are escaped in that copy. The
        // button's role neither accepts nor rejects, so the warning stays open behind the page.
        QObject::connect(notify, &QPushButton::clicked, &dialog, [&dialog, address] {
            std::string page = address;
            StrReplaceAll(page, " ", "%20");
            if (Notification().open)
                Notification().open(page, &dialog);
        });
    }
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The answer starts as cancel, which covers the Cancel button, Escape and closing the window.
    // Check For Updates stores 1194 and then rejects, so its value survives the test after exec,
    // where acceptance alone sets 1.
    int answer = 2;
    QObject::connect(updates, &QPushButton::clicked, &dialog, [&] {
        answer = 1194;
        dialog.reject();
    });
    if (dialog.exec() == QDialog::Accepted)
        answer = 1;
    return answer;
}

bool CheckUnavailableForms(CTaxModuleManager& host, bool listDisabledForms, bool listStoppedModules, QWidget* parent)
{
    const std::string list = UnavailableFormsText(host, listDisabledForms, listStoppedModules);
    // With nothing unavailable, printing goes on without a dialog.
    if (list.empty())
        return true;
    const std::string site = Notification().site ? Notification().site() : std::string();
    CTaxModule* federal = host.GetFederalModule();
    const std::string email = federal != nullptr ? federal->GetNamedTextString("ClientEmail") : std::string();
    const std::string type = host.GetProductInfo() != nullptr ? host.GetProductInfo()->getProductType() : "";
    const int answer = ShowUnavailableForms(list, BuildFormsLink(list, site, email, type), parent);
    // Looking for updates gives up this print: the command is posted and the function returns
    // false, as it does for cancel.
    if (answer == 1194)
        Tax::AppServices().PostCommand(ProgramCommand::CheckForUpdates);
    return answer == 1;
}

}  // namespace PrintView
