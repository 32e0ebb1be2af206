/*
 * Runs a dialog around an embedded browser that shows an address, HTML text or an image file.
 * OnInitDialog settles size and buttons, lets LayoutChildren compute the browser's rectangle,
 * creates the browser there and loads the content. The browser then reports through the message
 * map: before a navigation, when links may become dialog actions, and after a load. An image is
 * first loaded unseen at its natural size and replaced by a page fitted to the width if it would
 * scroll sideways; m_bImagePending, m_bImageFitted and m_bZoomInEnabled carry that state between
 * calls.
 */
#include "html/browser/CTaxBrowserDlg.h"

#include <QCheckBox>
#include <QMetaObject>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/DialogLayout.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/ColorRef.h"

namespace {

using Html::DialogLayout::Size;

constexpr unsigned kHelpCommand = 9;

// A button that was not made counts as an empty size, so LayoutChildren can pass the Print and
// Close pointers without testing them.
Size SizeOf(const CDIBButton* button)
{
    if (button == nullptr)
        return {};
    return {button->width(), button->height()};
}

// Built from width and height because QRect's own right edge is left + width - 1; passing the
// right and bottom edges here would give a wrong size.
QRect ToQRect(const Html::DialogLayout::Rect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// Local time, not UTC. The text is ten characters, so with its terminator it takes 11 of the 16
// bytes. OnOK prints it as the footer.
std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%Y", &local);
    return text;
}

// Falls back from the widget's own screen to the primary one, and then to a fixed size, so callers
// get a usable rectangle even with no screen at all.
QRect AvailableScreen(QWidget& widget)
{
    QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A name for the image viewer's file that no other viewer uses at the same time.
std::string ImageFileName(const std::string& path)
{
    static int counter = 0;
    std::string extension;
    const std::size_t dot = path.rfind('.');
    // A dot counts only when no slash follows it. "/scans/page.png" keeps ".png", while in
    // "/scans.old/page" the last dot belongs to the folder and the name gets no extension.
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos)
        extension = path.substr(dot);
    return "image-view-" + std::to_string(++counter) + extension;
}

}  // namespace

// The check box is made here, hidden, whether or not it will be offered, so DoDataExchange can
// read it without a null test. OnInitDialog shows it when m_bShowDontShowAgain is set.
CTaxBrowserDlg::CTaxBrowserDlg(QWidget* parent) : CBaseBrowserDlg(parent)
{
    m_chkDontShowAgain = new QCheckBox(QStringLiteral("Don't Show Again"), this);
    m_chkDontShowAgain->setObjectName(QStringLiteral("DontShowAgain"));
    m_chkDontShowAgain->setGeometry(5, 120, 110, 16);
    m_chkDontShowAgain->hide();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
}

CTaxBrowserDlg::~CTaxBrowserDlg() = default;

// Built once, on the first call, and shared by all dialogs of this class. It extends the map of
// platform::ui::Dialog. The Print and Close buttons send IDOK and IDCANCEL, so they arrive in OnOK
// and OnCancel; the edit commands are handled in OnCommand instead.
const platform::ui::MessageMap& CTaxBrowserDlg::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CTaxBrowserDlg>(platform::ui::Dialog::GetMessageMap())
            .ON_MESSAGE(WindowMessage::PageLoaded, &CTaxBrowserDlg::OnBrowserDocumentComplete)
            .ON_MESSAGE(WindowMessage::BeforeNavigate, &CTaxBrowserDlg::OnBrowserBeforeNavigate)
            .ON_MESSAGE(WindowMessage::PostFormDone, &CTaxBrowserDlg::OnPostedNavigate)
            .ON_COMMAND(kZoomInCommand, &CTaxBrowserDlg::OnZoomIn)
            .ON_COMMAND(kZoomOutCommand, &CTaxBrowserDlg::OnZoomOut)
            .ON_COMMAND(platform::IDOK, &CTaxBrowserDlg::OnOK)
            .ON_COMMAND(platform::IDCANCEL, &CTaxBrowserDlg::OnCancel)
            .ON_COMMAND(kHelpCommand, &CTaxBrowserDlg::OnHelp)
            .ON_COMMAND(ProgramCommand::ShowCalendar, &CTaxBrowserDlg::OnShowCalendar)
            .Build();
    return map;
}

QWidget* CTaxBrowserDlg::GetBrowserWnd()
{
    return GetBrowser();
}

// The height comes first. Call it before OnInitDialog, which reads both values as the opening size
// and replaces them both if either is still -1.
void CTaxBrowserDlg::SetMinTrackSize(int minHeight, int minWidth)
{
    m_nMinHeight = minHeight;
    m_nMinWidth = minWidth;
}

// Looks at the document path alone; a dialog that was given an address or HTML text has no path
// and is not an image.
bool CTaxBrowserDlg::DocumentIsImage() const
{
    return !m_strDocumentPath.empty() && MiscDesktop::IsImageFile(m_strDocumentPath);
}

// Sets the dialog up in a fixed order: button choice, size and place, buttons, layout, browser,
// content. If a button or the browser cannot be made, it logs that, ends the dialog with 0 and
// returns at once, so the steps below can rely on what was made above.
bool CTaxBrowserDlg::OnInitDialog()
{
    // Which buttons are made; everything later reads these two.
    m_bPrintButton = m_bPrintButton && m_bMargins && !m_bInterviewSize && !m_bWebPage && !m_bAttachmentManager &&
                     !m_bImageManager;
    // Less strict than the rule for Print: the interview size and the two managers may keep Close,
    // while a web page or a dialog without margins gets neither button.
    m_bCloseButton = m_bCloseButton && m_bMargins && !m_bWebPage;

    CBaseBrowserDlg::OnInitDialog();

    // A single -1 discards the other value too. The default size is derived from the main window's
    // frame, or without one from the primary screen, or failing that from 1024 by 768.
    if (m_nMinHeight == -1 || m_nMinWidth == -1) {
        m_bMinSizeGiven = false;
        Size main{1024, 768};
        platform::ui::Application* app = platform::ui::Application::Instance();
        if (app != nullptr && app->GetMainWnd() != nullptr) {
            const QRect frame = app->GetMainWnd()->frameGeometry();
            main = {frame.width(), frame.height()};
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            main = {screen->availableGeometry().width(), screen->availableGeometry().height()};
        }
        const Size size = Html::DialogLayout::DefaultSize(main, m_bInterviewSize != 0, m_bKeepDefaultSize != 0,
                                                          m_bWebPage != 0);
        m_nMinWidth = size.width;
        m_nMinHeight = size.height;
    } else {
        m_bMinSizeGiven = true;
    }

    // Given and default sizes alike are cut to the available screen, so the dialog does not open
    // larger than the space it has.
    const QRect screen = AvailableScreen(*this);
    m_nMinWidth = std::min(m_nMinWidth, screen.width());
    m_nMinHeight = std::min(m_nMinHeight, screen.height());
    resize(m_nMinWidth, m_nMinHeight);
    const QRect over = parentWidget() != nullptr ? parentWidget()->window()->frameGeometry() : screen;
    // Centres the dialog on the parent's window, or on the screen without a parent. With 800 by
    // 600 and a centre at (960, 540), the top left corner goes to (560, 240).
    move(over.center() - QPoint(m_nMinWidth / 2, m_nMinHeight / 2));

    Qt::WindowFlags flags = windowFlags();
    // The two managers lose the minimize and maximize buttons, and their fixed titles replace a
    // title the caller set.
    if (m_bAttachmentManager || m_bImageManager) {
        flags &= ~Qt::WindowMinMaxButtonsHint;
        m_strTitle = m_bAttachmentManager ? "Attachment Manager" : "Image Manager";
    }
    // Qt hides a visible window when its flags change, so moving this to a point where the dialog
    // is on screen would also need a new show().
    setWindowFlags(flags);
    setWindowIcon(QIcon());

    const Size minimum = Html::DialogLayout::MinimumTrackSize(m_bMinSizeGiven, {m_nMinWidth, m_nMinHeight});
    setMinimumSize(minimum.width, minimum.height);
    // Overrides the minimum just set, and adds a maximum. It also holds back the growth that
    // FitToPage asks for later.
    if (!m_bResizable)
        setFixedSize(m_nMinWidth, m_nMinHeight);

    // Each step runs only if the one before succeeded, so one test after the last button covers
    // them all.
    bool made = true;
    if (m_bPrintButton) {
        m_btnPrint = new CDIBButton(this);
        made = m_btnPrint->CreateWithCaption(0, 0, this, platform::IDOK, "IDB_SLDKBTN", 31, "Print", 1);
    }
    if (made && m_bCloseButton) {
        m_btnClose = new CDIBButton(this);
        made = m_btnClose->CreateWithCaption(0, 0, this, platform::IDCANCEL, "IDB_SLDKBTN", 31, "Close", 1);
    }
    if (made) {
        m_btnZoomIn = new CDIBButton(this);
        made = m_btnZoomIn->Create(0, 0, this, kZoomInCommand, "IDB_CMATTACHZOOMIN", 19, 1);
    }
    if (made) {
        m_btnZoomOut = new CDIBButton(this);
        made = m_btnZoomOut->Create(0, 0, this, kZoomOutCommand, "IDB_CMATTACHZOOMOUT", 19, 1);
    }
    if (!made) {
        Tax::Log(2, "CTaxBrowserDlg::OnInitDialog cannot make its buttons");
        EndDialog(0);
        return true;
    }
    // Either pointer is null when its button was not wanted.
    for (CDIBButton* button : {m_btnPrint, m_btnClose}) {
        if (button == nullptr)
            continue;
        button->SetCaptionFont("Arial", 8, true, false);
        button->SetTextColor(Controls::RGB(228, 230, 233));
        button->SetHoverTextColor(Controls::RGB(255, 255, 255));
    }

    // Has to come after the buttons, whose sizes it measures, and before the browser, which is
    // created in the m_browserRect it fills.
    LayoutChildren();
    // The zoom buttons are made for every document, but only an image keeps them visible.
    if (!DocumentIsImage()) {
        m_btnZoomIn->hide();
        m_btnZoomOut->hide();
    }

    CTaxBrowser* browser = GetBrowser();
    if (browser == nullptr || !browser->Create(this, kBrowserControlId, m_browserRect)) {
        Tax::Log(2, "CTaxBrowserDlg::OnInitDialog cannot make its browser");
        EndDialog(0);
        return true;
    }
    // Dialogs after this one take a page made ahead: a new page's renderer
    // takes most of a new dialog's time.
    CTaxBrowser::WarmUpPage();
    browser->setAccessibleName(QStringLiteral("Dialog Document Viewer"));
    browser->setGeometry(m_browserRect);
    browser->show();

    // A document path wins over an address, and an address over HTML text. With none of the three
    // the browser stays without content.
    if (m_strDocumentPath.empty()) {
        if (!m_strUrl.empty())
            browser->Navigate(m_strUrl);
        else if (!m_strHtml.empty())
            browser->LoadHTML(m_strHtml);
    } else if (DocumentIsImage()) {
        ShowImage(true);
    } else {
        browser->Navigate(m_strDocumentPath);
    }
    browser->setFocus();

    if (m_strTitle.empty())
        m_strTitle = "Quorin 2016";
    setWindowTitle(QString::fromStdString(m_strTitle));

    if (m_bShowDontShowAgain) {
        m_chkDontShowAgain->setGeometry(15, height() - 35, 110, 20);
        m_chkDontShowAgain->show();
    }
    return false;
}

// Moves the buttons but only stores the browser's rectangle; the caller applies it, since the
// first call comes before the browser is created.
void CTaxBrowserDlg::LayoutChildren()
{
    const bool image = DocumentIsImage();
    const Html::DialogLayout::Parts parts =
        Html::DialogLayout::Layout({width(), height()}, SizeOf(m_btnPrint), SizeOf(m_btnClose), SizeOf(m_btnZoomIn),
                                   SizeOf(m_btnZoomOut), image, m_bMargins);
    if (m_btnPrint != nullptr)
        m_btnPrint->move(parts.print.left, parts.print.top);
    if (m_btnClose != nullptr)
        m_btnClose->move(parts.close.left, parts.close.top);
    if (image && m_btnZoomIn != nullptr && m_btnZoomOut != nullptr) {
        m_btnZoomIn->move(parts.zoomIn.left, parts.zoomIn.top);
        m_btnZoomOut->move(parts.zoomOut.left, parts.zoomOut.top);
        m_btnZoomIn->show();
        m_btnZoomOut->show();
    }
    m_browserRect = ToQRect(parts.browser);
}

void CTaxBrowserDlg::resizeEvent(QResizeEvent* event)
{
    CBaseBrowserDlg::resizeEvent(event);
    CTaxBrowser* browser = GetBrowser();
    // The resize in OnInitDialog can bring this event before the browser has become a child of the
    // dialog; there is nothing to place then.
    if (browser == nullptr || browser->parentWidget() != this)
        return;
    if (m_bShowDontShowAgain)
        m_chkDontShowAgain->setGeometry(15, height() - 35, 110, 20);
    LayoutChildren();
    browser->setGeometry(m_browserRect);
    // The width in a fitted page is a fixed number, so a new size starts the image over from its
    // natural size. While a first load is still pending this is not needed: its completion
    // measures against the new width anyway.
    if (DocumentIsImage() && !m_bImagePending)
        ShowImage(true);
    update();
}

// Only the margins show this colour, because the browser and the buttons are child widgets and
// paint over it.
void CTaxBrowserDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(-1, -1, 1, 1), QColor(248, 248, 248));
}

// Writes a small page around the image and loads it. With fitted the image gets a width, otherwise
// it keeps its natural size; reset decides whether the zoom state starts over or flips.
void CTaxBrowserDlg::LoadImagePage(bool fitted, bool reset)
{
    std::string title;
    Misc::SplitFileName(m_strDocumentPath, title, true);
    // The image is copied to a temporary file once, and m_imageFile keeps that copy for later
    // zooms and resizes. A change to the original is therefore not seen while the dialog is open.
    if (!m_imageFile) {
        std::ifstream in(m_strDocumentPath, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        m_imageFile = std::make_unique<Html::HtmlPageFile>();
        m_imageFile->Append(bytes);
        if (!in.good() && !in.eof())
            Tax::Log(2, ("CTaxBrowserDlg::ShowImage cannot read " + m_strDocumentPath).c_str());
        m_imageFile->WriteToTempFile(ImageFileName(m_strDocumentPath));
    }
    // 1 means Zoom In can be used, 0 means Zoom Out can. A reset gives 1; each zoom after that
    // flips it, so exactly one of the two buttons is enabled at a time.
    if (reset)
        m_bZoomInEnabled = 1;
    else
        m_bZoomInEnabled = m_bZoomInEnabled ? 0 : 1;
    if (m_btnZoomOut != nullptr)
        m_btnZoomOut->setEnabled(m_bZoomInEnabled == 0);
    if (m_btnZoomIn != nullptr)
        m_btnZoomIn->setEnabled(m_bZoomInEnabled == 1);

    // Title and file name come from outside the markup, so they are escaped: a quote in the name
    // would otherwise end the src attribute.
    std::string page = "<html><head><title>" + Tax::HtmlEscape(title) +
                       "</title></head><body oncontextmenu=\"return false;\"><img src=\"" +
                       Tax::HtmlEscape(m_imageFile->GetFileName()) + "\"";
    // Only the width is given, so the engine keeps the image's proportions. A browser 800 wide
    // gives 759; one narrower than 42 gives 1 and never zero or a negative number.
    if (fitted)
        page += " width=" + std::to_string(std::max(1, GetBrowser()->width() - 41));
    page += "></body></html>";
    GetBrowser()->LoadHTML(page);
}

// Loads the natural size. With reset, painting is switched off and the load marked as pending, so
// that the user does not see a large image flash up before OnDocumentComplete decides whether to
// fit it. A zoom passes false and paints as usual.
void CTaxBrowserDlg::ShowImage(bool reset)
{
    GetBrowser()->setUpdatesEnabled(!reset);
    m_bImagePending = reset ? 1 : 0;
    m_bImageFitted = 0;
    LoadImagePage(false, reset);
}

// With reset it is the second half of a first load, and turns on the painting that ShowImage
// switched off. Each ShowImage(true) has to end here or in the other branch of OnDocumentComplete,
// or the browser stays frozen.
void CTaxBrowserDlg::ShowImageFitted(bool reset)
{
    if (reset)
        GetBrowser()->setUpdatesEnabled(true);
    m_bImageFitted = 1;
    LoadImagePage(true, reset);
}

// There are just two views, and either zoom command swaps them. A wide image opens fitted, so
// zooming in shows its natural size; a narrow one opens at its natural size, so zooming in
// stretches it to the width.
void CTaxBrowserDlg::OnZoomIn()
{
    if (m_bZoomInEnabled != 1)
        return;
    if (m_bImageFitted)
        ShowImage(false);
    else
        ShowImageFitted(false);
}

void CTaxBrowserDlg::OnZoomOut()
{
    // The state is tested here as well as on the button, so a command that arrives out of turn
    // does not swap the views.
    if (m_bZoomInEnabled != 0)
        return;
    if (m_bImageFitted)
        ShowImage(false);
    else
        ShowImageFitted(false);
}

platform::ui::LRESULT CTaxBrowserDlg::OnBrowserDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    if (m_bFitToPage != 0) FitToPage();
    return OnDocumentComplete(wParam, lParam);
}

// Lets the dialog grow by what the page lacks; it never shrinks it. The script measures the body
// in quirks mode and the root element otherwise, because that is where each mode keeps the size of
// the visible area.
void CTaxBrowserDlg::FitToPage()
{
    CTaxBrowser* browser = GetBrowser();
    if (browser == nullptr) return;
    // What the page's content lacks in its window, sideways and down.
    static const char* const kLacking =
        "(function(){var d=document.documentElement,b=document.body;if(!d)return '0,0';"
        "var v=document.compatMode==='BackCompat'&&b?b:d;"
        "var w=Math.max(d.scrollWidth,b?b.scrollWidth:0)-v.clientWidth;"
        "var h=Math.max(d.scrollHeight,b?b.scrollHeight:0)-v.clientHeight;"
        "return Math.max(w,0)+','+Math.max(h,0);})()";
    // The answer may come after the dialog is gone; the guarded pointer turns null then and the
    // callback does nothing.
    QPointer<CTaxBrowserDlg> self(this);
    browser->ExecScript(kLacking, [self](const QVariant& answer) {
        if (!self) return;
        const QStringList parts = answer.toString().split(',');
        if (parts.size() != 2) return;
        // The answer has the form "300,500". Text that is no number becomes 0, and the limit keeps
        // an odd page from asking for an absurd size.
        const int wider = std::clamp(parts[0].toInt(), 0, 4000);
        const int taller = std::clamp(parts[1].toInt(), 0, 4000);
        if (wider == 0 && taller == 0) return;
        QScreen* screen = self->screen();
        const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
        const QRect frame = self->frameGeometry();
        // The screen limits the frame, but resize() sets the inside, so the title bar and borders
        // are taken off the available area first.
        const int extraW = frame.width() - self->width();
        const int extraH = frame.height() - self->height();
        const int width = std::min(self->width() + wider, area.width() - extraW);
        const int height = std::min(self->height() + taller, area.height() - extraH);
        // With 800 by 600 inside, 300 and 500 lacking, a screen of 1280 by 1024 and a frame adding
        // 16 and 39, the result is 1100 by 985: the height is cut at 1024 - 39. The maximum keeps
        // the old size where the screen would allow less.
        self->resize(std::max(width, self->width()), std::max(height, self->height()));
        // Kept on the screen it grew on.
        QRect placed = self->frameGeometry();
        // A frame 1116 wide at 300 on an area from 0 to 1280 moves left to 164. The inner maximum
        // matters for a frame wider than the area: std::clamp needs an upper bound that is not
        // below the lower one.
        placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())));
        placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
        self->move(placed.topLeft());
    });
}

// Finishes the first load of an image, or else gives the page the focus if m_bFocusBrowser asks
// for it. Only sideways scrolling leads to the fitted page; an image that is merely too tall keeps
// its natural size.
int CTaxBrowserDlg::OnDocumentComplete(platform::ui::WPARAM /*wParam*/, platform::ui::LPARAM /*lParam*/)
{
    CTaxBrowser* browser = GetBrowser();
    if (m_bImagePending) {
        // Cleared before the fitted page is loaded, because that load completes here too and would
        // otherwise be measured again.
        m_bImagePending = 0;
        if (browser->HasHorizontalScroll()) {
            ShowImageFitted(true);
        } else {
            browser->setUpdatesEnabled(true);
            browser->update();
        }
    } else if (m_bFocusBrowser) {
        browser->setFocus();
    }
    return 1;
}

namespace {

// One handler serves all dialogs. As a local static it exists from its first use, so it can be set
// at any point of the program's start.
CTaxBrowserDlg::QuestionLinkHandler& QuestionLinks()
{
    static CTaxBrowserDlg::QuestionLinkHandler handler;
    return handler;
}

}  // namespace

// Replaces the handler set before. An empty one switches the feature off, and question links then
// go through OnBeforeNavigate like other addresses.
void CTaxBrowserDlg::SetQuestionLinkHandler(QuestionLinkHandler handler)
{
    QuestionLinks() = std::move(handler);
}

// Case does not matter, but something must follow the keyword: "qnadialog:5" is a question link,
// "QNADIALOG:" alone is not.
bool CTaxBrowserDlg::IsQuestionLink(const std::string& address)
{
    constexpr std::string_view kKeyword = "QNADIALOG:";
    return address.size() > kKeyword.size() && StrStartsWithNoCase(address, 0, kKeyword);
}

// The message carries a pointer to the sender's string, so the queued call below takes its own
// copy. It looks the handler up again when it runs, since the handler may have been changed by
// then, and Qt drops the call if the dialog has been destroyed. A result other than 0 stops the
// navigation.
platform::ui::LRESULT CTaxBrowserDlg::OnBrowserBeforeNavigate(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    const auto* address = reinterpret_cast<const std::string*>(wParam);
    if (address == nullptr)
        return 0;
    if (IsQuestionLink(*address) && QuestionLinks()) {
        // Shown once the navigation's answer is back with the page.
        QMetaObject::invokeMethod(
            this, [this, link = *address] { if (QuestionLinks()) QuestionLinks()(*this, link); },
            Qt::QueuedConnection);
        return 1;
    }
    return OnBeforeNavigate(*address, static_cast<int>(lParam));
}

// The pending navigation is taken over here and freed on return. If none belongs to the value in
// wParam, nothing is loaded.
platform::ui::LRESULT CTaxBrowserDlg::OnPostedNavigate(platform::ui::WPARAM wParam, platform::ui::LPARAM /*lParam*/)
{
    const std::unique_ptr<PendingNavigation> navigation = TakePendingNavigation(wParam);
    if (navigation)
        GetBrowser()->Navigate2(navigation->url, navigation->flags, navigation->targetFrame, {}, navigation->headers);
    return 0;
}

// Only targets that pass the check against the services' document extensions reach the shell.
// False means either a refusal, which is logged, or that the shell did not open the target.
bool CTaxBrowserDlg::OpenOnDesktop(const std::string& target)
{
    if (!Html::DialogLinks::MayOpenOnDesktop(target, Html::BrowserDlgServices().DocumentExtensions())) {
        Tax::Log(2, ("CTaxBrowserDlg::OpenOnDesktop refused to open \"" + target + "\"").c_str());
        return false;
    }
    return platform::ShellOpen(target);
}

// The page depends on whether this is the retail edition. The open flag is false, so the call only
// builds the address and the sample appears in this dialog's own browser.
void CTaxBrowserDlg::ShowSamplePage(const std::string& address)
{
    Html::IBrowserDlgServices& services = Html::BrowserDlgServices();
    const std::string page = Html::DialogLinks::SamplePage(address, services.IsRetailEdition());
    GetBrowser()->Navigate(services.BuildWebUrl(2, page, false, false));
}

// DialogLinks classifies the address, and this method carries out the action. Its decision also
// says whether the browser must give up the navigation, which is independent of the action.
int CTaxBrowserDlg::OnBeforeNavigate(const std::string& address, int /*frame*/)
{
    using Html::DialogLinks::Action;
    const Html::DialogLinks::Decision decision = Html::DialogLinks::ForTaxBrowserDlg(address);
    switch (decision.action) {
    case Action::EndDialog:
        EndDialog(0);
        break;
    case Action::ShowSample:
        ShowSamplePage(address);
        break;
    case Action::LearnMore: {
        // The link just clicked is the page's focused element.
        const HtmlBrowser::PageElement& link = GetBrowser()->GetPageState().focused;
        // The element's position is relative to the browser, while the window shown beside it
        // needs screen coordinates. If that window cannot be shown, the navigation is stopped
        // whatever the decision says.
        m_rcLearnMore = QRect(GetBrowser()->mapToGlobal(QPoint(link.left, link.top)), QSize(link.width, link.height));
        const QRect anchor = m_rcLearnMore;
        if (!Html::BrowserDlgServices().ShowLearnMore(*this, anchor, Html::DialogLinks::LearnMoreTopic(address)))
            return 1;
        break;
    }
    case Action::LaunchBrowser:
        // Building a service-4 address with the open flag opens it in the
        // user's browser: opening it here as well would open it twice.
        Html::BrowserDlgServices().BuildWebUrl(4, decision.argument, true, false);
        break;
    default:
        break;
    }
    return decision.cancel;
}

void CTaxBrowserDlg::OnHelp() {}

void CTaxBrowserDlg::OnShowCalendar() {}

// Prints and leaves the dialog open. Without a Print button the command does nothing, so IDOK
// cannot print a page for which printing was not offered.
void CTaxBrowserDlg::OnOK()
{
    if (m_btnPrint == nullptr || m_bNoPrintOnEnter)
        return;
    GetBrowser()->PrintWithHeaderFooter("", TodayText());
}

void CTaxBrowserDlg::DoDataExchange()
{
    m_nDontShowAgain = m_chkDontShowAgain->isChecked() ? 1 : 0;
}

// The check box is read before the dialog ends, so that m_nDontShowAgain is up to date when the
// caller looks at it.
void CTaxBrowserDlg::OnCancel()
{
    DoDataExchange();
    EndDialog(platform::IDCANCEL);
}

// Paste and cut change the page and so mark it as modified; copy does not. Other commands go to
// the base class, but its answer is not passed on: each command is reported as handled.
bool CTaxBrowserDlg::OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam)
{
    CTaxBrowser* browser = GetBrowser();
    switch (platform::ui::LowWord(wParam)) {
    case kEditPaste:
        browser->ExecWB(13, 2);
        browser->CTB_SetModified();
        return true;
    case kEditCopy:
        browser->ExecWB(12, 2);
        return true;
    case kEditCut:
        browser->ExecWB(11, 2);
        browser->CTB_SetModified();
        return true;
    default:
        CBaseBrowserDlg::OnCommand(wParam, lParam);
        return true;
    }
}
