// The main view's window: its children, where they stand, its background,
// its keys, the document pane and the help navigation pane's slot.
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBrowser>
#include <QToolTip>
#include <QWidget>

#include "app/frame/CMainFrame.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxView.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "html/browser/BrowserServices.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/CDIBButton.h"

using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::WPARAM;
using MainViewLayout::Rect;
using MainViewLayout::RectAt;

namespace {

// The step tabs: face and the text that names them; a tab shows its text
// without the closing " Tab".
struct StepTabFace {
    const char* face;
    const char* windowText;
};
constexpr StepTabFace kStepTabs[7] = {
    {"IDB_TAB_STEP1", "Basic Info Tab"},     {"IDB_TAB_STEP2_PREP", "Pro Features Tab"},
    {"IDB_TAB_STEP3", "Federal Q and A Tab"}, {"IDB_TAB_STEP4", "State Q and A Tab"},
    {"IDB_TAB_STEP5", "Review Tab"},          {"IDB_TAB_STEP6", "Filing Tab"},
    {"IDB_TAB_STEP7", "Next Year Tab"},
};

std::string TabCaption(const char* windowText)
{
    const std::string text = windowText;
    return text.size() > 4 && text.ends_with(" Tab") ? text.substr(0, text.size() - 4) : text;
}

// The painted colours.
const QColor kWhite(255, 255, 255);
const QColor kBandLine(173, 183, 191);
const QColor kPanel(247, 249, 250);
const QColor kPanelBorder(209, 216, 222);
const QColor kPageFrame(229, 234, 237);
const QColor kViewGround(251, 252, 252);

QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

Rect FromQRect(const QRect& r)
{
    return RectAt(r.x(), r.y(), r.width(), r.height());
}

MainViewLayout::Size FaceOf(const QWidget* button)
{
    return button != nullptr ? MainViewLayout::Size{button->width(), button->height()} : MainViewLayout::Size{};
}

// The page shown while the program has no document manager.
constexpr const char* kDocumentPaneUnavailable =
    "<html><body style='font-family:sans-serif'><h3>Documents</h3>"
    "<p>Attaching documents to a return is not available yet in this version of the program.</p>"
    "</body></html>";

CTaxView::HelpPaneFactory& InstalledHelpPaneFactory()
{
    static CTaxView::HelpPaneFactory factory;
    return factory;
}

CTaxView::HelpPaneRebuildHook& InstalledHelpPaneRebuild()
{
    static CTaxView::HelpPaneRebuildHook hook;
    return hook;
}

}  // namespace

void CTaxView::SetHelpPaneFactory(HelpPaneFactory factory)
{
    InstalledHelpPaneFactory() = std::move(factory);
}

void CTaxView::SetHelpPaneRebuildHook(HelpPaneRebuildHook hook)
{
    InstalledHelpPaneRebuild() = std::move(hook);
}

QWidget* CTaxView::MakeHelpPane()
{
    const HelpPaneFactory factory = InstalledHelpPaneFactory();
    QWidget* pane = factory ? factory(this) : nullptr;
    // Without the help subsystem's pane the slot stays empty, in the
    // view's own colour.
    if (pane == nullptr) {
        pane = new QWidget(this);
        QPalette palette = pane->palette();
        palette.setColor(QPalette::Window, kViewGround);
        pane->setPalette(palette);
        pane->setAutoFillBackground(true);
    }
    if (pane->parentWidget() != this) pane->setParent(this);
    pane->setObjectName("helpNavigationPane");
    pane->setProperty("controlId", kHelpPaneControlId);
    pane->show();
    return pane;
}

void CTaxView::RebuildHelpPane(const stQuestion& question)
{
    const HelpPaneRebuildHook hook = InstalledHelpPaneRebuild();
    if (hook && helpPane_ != nullptr) hook(*this, helpPane_, question);
}

// ---------------------------------------------------------------- children

const char* CTaxView::StepTwoFace(int returnType, const char** windowText)
{
    const char* face = "IDB_TAB_STEP2_PREP";
    const char* text = "Pro Features Tab";
    switch (returnType) {
    case Tax::ReturnType::Form1065:
    case Tax::ReturnType::Form1120S:
    case Tax::ReturnType::Form1041:
        face = "IDB_TAB_STEP2_SCORP";
        text = "K-1 Wizard Tab";
        break;
    case Tax::ReturnType::Form1120:
    case Tax::ReturnType::Form990:
        face = "IDB_TAB_STEP2_CCORP";
        text = "Officers Tab";
        break;
    default: break;
    }
    if (windowText != nullptr) *windowText = text;
    return face;
}

void CTaxView::MakeWindowChildren()
{
    if (!background_.Load("IDB_WHITE")) Tax::Log(2, "CTaxView: the bitmap IDB_WHITE did not load");
    const char* const cornerNames[4] = {"IDB_TRCORNER", "IDB_TLCORNER", "IDB_BRCORNER", "IDB_BLCORNER"};
    for (int i = 0; i < 4; ++i)
        if (!corners_[i].Load(cornerNames[i]))
            Tax::Log(2, (std::string("CTaxView: the bitmap ") + cornerNames[i] + " did not load").c_str());

    const auto button = [this](int id, const char* face, unsigned frames, const char* name) {
        auto* made = new CDIBButton(this);
        if (!made->Create(0, 0, this, id, face, frames, 1))
            Tax::Log(2, (std::string("CTaxView: the button ") + face + " did not load").c_str());
        made->setObjectName(name);
        made->setFocusPolicy(Qt::NoFocus);
        made->hide();
        return made;
    };
    closeButton_ = button(ProgramCommand::FormPaneClose, "IDB_CLOSE", 3, "formPaneClose");
    closeButton_->setToolTip(tr("Close the form"));
    upButton_ = button(ProgramCommand::FormPaneUp, "IDB_UPARROW", 3, "formPaneUp");
    upButton_->setToolTip(tr("Enlarge the form"));
    downButton_ = button(ProgramCommand::FormPaneDown, "IDB_DOWNARROW", 3, "formPaneDown");
    downButton_->setToolTip(tr("Reduce the form"));
    privacyButton_ = new CDIBButton(this);
    if (!privacyButton_->CreateWithCaption(0, 0, this, ProgramCommand::Privacy, "IDB_PRIVACYPOLICY", 1, "Privacy Policy", 0))
        Tax::Log(2, "CTaxView: the button IDB_PRIVACYPOLICY did not load");
    privacyButton_->setObjectName("privacyPolicy");
    privacyButton_->setFocusPolicy(Qt::NoFocus);

    documentBrowser_ = new QTextBrowser(this);
    documentBrowser_->setObjectName("documentPane");
    documentBrowser_->setProperty("controlId", kDocumentBrowserId);
    documentBrowser_->setReadOnly(true);
    documentBrowser_->hide();

    const auto titleTab = [this](int id, const char* face, const char* caption, bool groupStart, const char* name) {
        auto* tab = new CDIBButton(this);
        if (!tab->CreateTabButton(0, 0, this, id, face, 7, caption, groupStart, 1))
            Tax::Log(2, (std::string("CTaxView: the tab ") + face + " did not load").c_str());
        tab->setObjectName(name);
        tab->hide();
        return tab;
    };
    formTitleTab_ = titleTab(ProgramCommand::FormTitleTab, "IDB_TITLE-FORMVIEW", "Form", true, "formTitleTab");
    documentTitleTab_ = titleTab(ProgramCommand::DocumentTitleTab, "IDB_TITLE-IMAGEVIEW", "Documents", false, "documentTitleTab");
    formTitleTab_->SetCheck(true);

    for (int step = 1; step <= 7; ++step) {
        const StepTabFace& entry = kStepTabs[step - 1];
        const char* windowText = entry.windowText;
        const char* face = step == 2 ? StepTwoFace(Tax::AppServices().GetReturnType(), &windowText) : entry.face;
        auto* tab = new CDIBButton(this);
        // The faces are plain: the tab draws its step's name.
        if (!tab->CreateTabButton(0, 0, this, kStepCommands[step - 1], face, 47, TabCaption(windowText), step == 1,
                                  1))
            Tax::Log(2, (std::string("CTaxView: the tab ") + face + " did not load").c_str());
        tab->SetCaptionFont("Open Sans", 10, true, false);
        tab->setObjectName(QString("interviewStep%1").arg(step));
        tab->setAccessibleName(QString::fromLatin1(windowText));
        tab->setToolTip(QString::fromLatin1(windowText));
        // Only the first step tab is a tab stop.
        tab->setFocusPolicy(step == 1 ? Qt::StrongFocus : Qt::ClickFocus);
        stepButtons_.push_back(tab);
    }
    stepTwoType_ = Tax::AppServices().GetReturnType();
    // Leaving the form for the page: the page shows what was typed there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        const auto inForm = [this](QWidget* widget) {
            return formWindow_ != nullptr && widget != nullptr && (widget == formWindow_ || formWindow_->isAncestorOf(widget));
        };
        if (inForm(before) && !inForm(now)) RefreshPageValues();
    });
}

void CTaxView::ReloadStepTwoTab()
{
    const int type = Tax::AppServices().GetReturnType();
    if (type == stepTwoType_ || stepButtons_.size() < 2) return;
    stepTwoType_ = type;
    CDIBButton* tab = stepButtons_[1];
    const char* windowText = nullptr;
    const char* face = StepTwoFace(type, &windowText);
    const bool checked = tab->GetCheck();
    if (!tab->CreateTabButton(tab->x(), tab->y(), this, kStepCommands[1], face, 47, TabCaption(windowText), false,
                              1)) {
        Tax::Log(2, (std::string("CTaxView::ReloadStepTwoTab: the tab ") + face + " did not load").c_str());
        return;
    }
    tab->setAccessibleName(QString::fromLatin1(windowText));
    tab->setToolTip(QString::fromLatin1(windowText));
    tab->setFocusPolicy(Qt::ClickFocus);
    tab->SetCheck(checked);
    RecalcLayout();
}

CDIBButton* CTaxView::StepTab(int step) const
{
    return step >= 1 && step <= static_cast<int>(stepButtons_.size()) ? stepButtons_[static_cast<std::size_t>(step - 1)]
                                                                     : nullptr;
}

CDIBButton* CTaxView::PaneButton(int command) const
{
    switch (command) {
    case ProgramCommand::FormPaneClose: return closeButton_;
    case ProgramCommand::FormPaneUp: return upButton_;
    case ProgramCommand::FormPaneDown: return downButton_;
    case ProgramCommand::FormTitleTab: return formTitleTab_;
    case ProgramCommand::DocumentTitleTab: return documentTitleTab_;
    case ProgramCommand::Privacy: return privacyButton_;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- layout

void CTaxView::RecalcLayout()
{
    if (stepButtons_.empty()) return;
    MainViewLayout::Input in;
    in.client = FromQRect(rect());
    in.scale = Tax::AppServices().GetProfileInt("SETTINGS", "IVRESIZE", 100);
    for (std::size_t i = 0; i < stepButtons_.size() && i < in.stepTabs.size(); ++i)
        in.stepTabs[i] = FaceOf(stepButtons_[i]);
    for (const CDIBButton* tab : tabButtons_) in.subStepTabs.push_back(FaceOf(tab));
    QWidget* page = browser_ != nullptr ? static_cast<QWidget*>(browser_) : page_;
    in.hasBrowser = page != nullptr;
    in.withForm = QuestionShowsForm() || documentPaneRequested_;
    int state = formPaneState_;
    if (Tax::AppServices().GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 0) != 0) state = 0;
    in.paneState = state;
    in.documentPane = documentPaneShown_;
    in.browser = page->isVisible() || page->geometry().height() > 0 ? FromQRect(page->geometry()) : Rect{};
    if (formWindow_ != nullptr) in.formWindow = FromQRect(formWindow_->geometry());
    in.documentBrowser = FromQRect(documentBrowser_->geometry());
    if (refundBox_ != nullptr) {
        in.federalBox = FaceOf(refundBox_->FederalButton());
        in.stateBox = FaceOf(refundBox_->StateButton());
    }
    in.closeButton = FaceOf(closeButton_);
    in.upButton = FaceOf(upButton_);
    in.downButton = FaceOf(downButton_);
    in.formTitle = FaceOf(formTitleTab_);
    in.documentTitle = FaceOf(documentTitleTab_);
    in.privacyButton = FaceOf(privacyButton_);
    in.topRightCornerWidth = corners_[0].IsEmpty() ? 10 : corners_[0].Width();
    layout_ = MainViewLayout::Compute(in);
    const MainViewLayout::Output& out = layout_;

    for (std::size_t i = 0; i < stepButtons_.size(); ++i)
        if (out.stepTabs[i]) stepButtons_[i]->setGeometry(ToQRect(*out.stepTabs[i]));
    for (std::size_t i = 0; i < tabButtons_.size() && i < out.subStepTabs.size(); ++i) {
        tabButtons_[i]->setGeometry(ToQRect(out.subStepTabs[i]));
        tabButtons_[i]->show();
    }
    for (CDIBButton* button : {closeButton_, upButton_, downButton_, formTitleTab_, documentTitleTab_})
        button->hide();
    if (!out.complete) return;

    const bool withForm = in.withForm;
    page->setGeometry(ToQRect(out.browser));
    page->setVisible(out.browser.Height() > 0);
    if (formWindow_ != nullptr) {
        formWindow_->setGeometry(ToQRect(out.formWindow));
        formWindow_->setVisible(withForm && !documentPaneShown_ && state != 0 && out.formWindow.Height() > 0);
    }
    documentBrowser_->setGeometry(ToQRect(out.documentBrowser));
    documentBrowser_->setVisible(withForm && documentPaneShown_ && state != 0 && out.documentBrowser.Height() > 0);
    if (refundBox_ != nullptr) {
        const Rect& f = out.federalBox;
        const Rect& s = out.stateBox;
        refundBox_->setGeometry(f.left, f.top, std::max(f.Width(), s.Width()), s.bottom - f.top);
    }
    if (helpPane_ != nullptr) {
        helpPane_->setGeometry(ToQRect(out.helpPane));
        helpPane_->setVisible(out.helpPane.Height() > 0);
    }
    if (CMainFrame* frame = CMainFrame::GetMainFrame())
        if (CCalendarWnd* calendar = frame->FrameApplication().GetPopupCalendar(); calendar != nullptr && calendar->IsOpen())
            calendar->Reposition();
    const auto place = [](CDIBButton* button, const MainViewLayout::Placement& placed) {
        if (!placed.shown) return;
        button->setGeometry(ToQRect(placed.rect));
        button->show();
        button->raise();
    };
    place(closeButton_, out.closeButton);
    place(upButton_, out.upButton);
    place(downButton_, out.downButton);
    place(formTitleTab_, out.formTitle);
    place(documentTitleTab_, out.documentTitle);
    privacyButton_->setGeometry(ToQRect(out.privacyButton));
    privacyButton_->show();
    // The view's own buttons (the page's Back and Continue while the
    // question shows as text; the filing page's Submit) stand on the bottom
    // row, left of the privacy button.
    int right = out.privacyButton.left - 10;
    for (QPushButton* button : {continueButton_, backButton_, submitButton_}) {
        if (button->isHidden()) continue;
        const QSize hint = button->sizeHint();
        button->setGeometry(right - hint.width(), in.client.bottom - 40, hint.width(), hint.height());
        right -= hint.width() + 6;
    }
    update();
}

void CTaxView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    if (layoutEnabled_) RecalcLayout();
}

// ---------------------------------------------------------------- painting

void CTaxView::PaintBackground(QPainter& painter, bool leaveOutChildren)
{
    const QRect c = rect();
    QRegion paintable(c);
    if (leaveOutChildren)
        for (QObject* object : children())
            if (auto* child = qobject_cast<QWidget*>(object); child != nullptr && !child->isWindow() && child->isVisible())
                paintable -= child->geometry();
    const auto fill = [&](const QRect& area, const QColor& colour, bool leaveOut = true) {
        painter.setClipRegion(paintable);
        painter.fillRect(area, colour);
        if (leaveOut) paintable -= area;
    };
    const auto box = [](int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); };
    const CDIBButton* s1 = StepTab(1);
    const CDIBButton* s7 = StepTab(7);
    if (s1 != nullptr && s7 != nullptr) {
        const QRect S1 = s1->geometry();
        const QRect S7 = s7->geometry();
        const int s1Bottom = S1.y() + S1.height();
        const int s7Right = S7.x() + S7.width();
        const int s7Bottom = S7.y() + S7.height();
        const int t = layout_.tabRowEnd;
        // The page's frame ends short of the band where the refund boxes
        // stand under it.
        const int pageEnd = layout_.complete ? layout_.pageRight : t;
        // The white band under the step tabs, its line under the sub-steps.
        const QRect band = box(S1.x(), s1Bottom - 1, t, s1Bottom + 31);
        fill(band, kWhite, false);
        int lineLeft = S1.x();
        for (const CDIBButton* tab : tabButtons_) lineLeft += tab->width();
        fill(box(lineLeft, s1Bottom + 29, t, s1Bottom + 31), kBandLine);
        // The rounded panel the form pane sits on.
        const bool withForm = QuestionShowsForm() || documentPaneRequested_;
        if (withForm && layout_.complete) {
            int state = formPaneState_;
            if (Tax::AppServices().GetProfileInt("SETTINGS", "MINIMIZEFORMWND", 0) != 0) state = 0;
            const Rect& b = layout_.browser;
            const Rect& p = documentPaneShown_ ? layout_.documentBrowser : layout_.formWindow;
            const int cw = corners_[0].IsEmpty() ? 10 : corners_[0].Width();
            const int ch = corners_[0].IsEmpty() ? 10 : corners_[0].Height();
            const int l = S1.x() + 10;
            const int r = p.right - 5;
            const int bottom = p.bottom + 1;
            const int rr = b.right - 10;
            QRect panel;
            std::vector<QRect> borders;
            QPoint tr, tl, br, bl;
            if (state == 2) {
                const int top = S1.height() + 26 + (tabButtons_.empty() ? 0 : tabButtons_.front()->height());
                panel = box(l, top, r + cw, bottom + 10);
                borders = {box(l + cw, top, r, top + 1), box(l + cw, bottom + 10, r, bottom + 11),
                           box(l, top + ch, l + 1, bottom), box(r + cw - 1, top + ch, r + cw, bottom)};
                tr = {r, top};
                tl = {l, top};
                br = {r, bottom};
                bl = {l, bottom};
            } else if (state == 1) {
                const int top = b.bottom + 5;
                panel = box(l, top, rr, p.bottom + 11);
                borders = {box(l + cw, top, rr - cw, top + 1), box(l + cw, p.bottom + 10, rr - cw, p.bottom + 11),
                           box(l, top + ch, l + 1, p.bottom + 1), box(rr - 1, top + ch, rr, p.bottom + 1)};
                tr = {rr - cw, top};
                tl = {l, top};
                br = {rr - cw, p.bottom + 1};
                bl = {l, p.bottom + 1};
            } else {
                const int y0 = c.bottom() + 1 - 95;
                const int h = closeButton_->height();
                panel = box(l, y0, rr, y0 + h);
                borders = {box(l + cw, y0, rr - cw, y0 + 1), box(l + cw, y0 + h - 1, rr - cw, y0 + h),
                           box(l, y0 + ch, l + 1, y0 + h - ch), box(rr - 1, y0 + ch, rr, y0 + h - ch)};
                tr = {rr - cw, y0};
                tl = {l, y0};
                br = {rr - cw, y0 + h - ch};
                bl = {l, y0 + h - ch};
            }
            painter.setClipRegion(paintable);
            painter.fillRect(panel, kPanel);
            for (const QRect& line : borders) painter.fillRect(line, kPanelBorder);
            const QPoint at[4] = {tr, tl, br, bl};
            for (int i = 0; i < 4; ++i)
                if (!corners_[i].IsEmpty()) corners_[i].Draw(painter, at[i].x(), at[i].y());
            paintable -= panel;
        }
        // The page's frame, the band's end and the rest of the tab row.
        const int frameBottom = c.bottom() + 1 - 50;
        fill(box(S1.x(), s1Bottom, S1.x() + 1, frameBottom), kPageFrame);
        fill(box(S1.x(), frameBottom - 1, pageEnd + 1, frameBottom), kPageFrame);
        fill(box(pageEnd, s1Bottom + 30, pageEnd + 1, frameBottom), kPageFrame);
        fill(box(t, s7Bottom, t + 1, s1Bottom + 30), kBandLine);
        fill(box(s7Right, s7Bottom - 1, t, s7Bottom), kBandLine);
        fill(box(s7Right, S7.y(), t, s7Bottom), kViewGround);
        paintable -= band;
        fill(box(S1.x() + 1, S1.y(), pageEnd, frameBottom), kWhite);
    }
    fill(c, kViewGround);
    painter.setClipping(false);
}

void CTaxView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter, true);
}

// A bitmap button of the view asks for what lies under it.
LRESULT CTaxView::OnPaintChildBackground(WPARAM wParam, LPARAM)
{
    if (auto* painter = reinterpret_cast<QPainter*>(wParam)) {
        painter->save();
        PaintBackground(*painter, false);
        painter->restore();
    }
    return 1;
}

// ---------------------------------------------------------------- tool tips

int CTaxView::ToolHitTest(const QPoint& point) const
{
    for (auto it = children().crbegin(); it != children().crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child == nullptr || child->isWindow() || !child->isVisible() || !child->geometry().contains(point)) continue;
        if (const auto* window = platform::ui::Window::FromWidget(child)) return window->GetDlgCtrlID();
        const QVariant id = child->property("controlId");
        return id.isValid() ? id.toInt() : -1;
    }
    return -1;
}

bool CTaxView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QWidget* child = childAt(help->pos());
        while (child != nullptr && child->parentWidget() != this) child = child->parentWidget();
        if (ToolHitTest(help->pos()) < 0 || child == nullptr || child->toolTip().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), child->toolTip(), this, child->geometry());
        return true;
    }
    return View::event(event);
}

// ---------------------------------------------------------------- keys

bool CTaxView::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return View::PreTranslateMessage(event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    const bool inForm = formWindow_ != nullptr && focus != nullptr &&
                        (focus == formWindow_ || formWindow_->isAncestorOf(focus));
    const bool shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Moving on stores the entry: the page shows the new values too.
    if (inForm && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        formWindow_->SendMessage(WindowMessage::GoToItem, 0, 0);
        RefreshPageValues();
        return true;
    }
    if (inForm && tab) {
        formWindow_->SendMessage(WindowMessage::GoToItem, shift || key->key() == Qt::Key_Backtab ? 1 : 0, 0);
        RefreshPageValues();
        return true;
    }
    if (tab && focus != nullptr) {
        const auto step = std::find(stepButtons_.begin(), stepButtons_.end(), focus);
        if (step != stepButtons_.end()) {
            if (shift || key->key() == Qt::Key_Backtab) {
                FocusPageElement(2);
                return true;
            }
            if (step == stepButtons_.begin()) FocusPageElement(1);
        }
    }
    if (inForm && focus != formWindow_) CountFormKey();
    return View::PreTranslateMessage(event);
}

void CTaxView::FocusPageElement(int which)
{
    if (browser_ == nullptr) return;
    browser_->setFocus(Qt::TabFocusReason);
    // The first (1) or last (2) element of the page that takes the focus,
    // in the shell or in its question frame.
    browser_->ExecScript(
        "(function(which){var docs=[document];"
        "for(var i=0;i<window.frames.length;i++){try{docs.push(window.frames[i].document);}catch(e){}}"
        "var list=[];docs.forEach(function(d){if(!d)return;"
        "d.querySelectorAll('input:not([type=hidden]),select,textarea,button,a[href]').forEach(function(e){"
        "if(!e.disabled&&e.tabIndex>=0&&e.offsetParent!==null)list.push(e);});});"
        "if(list.length)list[which===1?0:list.length-1].focus();})(" +
        std::to_string(which) + ");");
}

void CTaxView::CountFormKey()
{
    auto* document = dynamic_cast<CTaxDoc*>(GetDocument());
    if (document == nullptr || document->GetReturnStore() == nullptr) return;
    InterfaceStats::Increment(document->GetReturnStore(), InterfaceStats::FormKeysPressed);
}

// ---------------------------------------------------------------- panes

void CTaxView::ShowDocumentPane()
{
    documentTitleTab_->SetCheck(true);
    // The attachments' pages come from the document manager, which this
    // version of the program does not have yet.
    documentBrowser_->setHtml(QString::fromLatin1(kDocumentPaneUnavailable));
    documentPaneRequested_ = true;
    documentPaneShown_ = true;
    RecalcLayout();
}

bool CTaxView::OnTitleTabCommand(int command)
{
    if (command == ProgramCommand::DocumentTitleTab) {
        ShowDocumentPane();
        return true;
    }
    if (command != ProgramCommand::FormTitleTab) return false;
    formTitleTab_->SetCheck(true);
    documentPaneShown_ = false;
    RecalcLayout();
    return true;
}

// ---------------------------------------------------------------- messages

LRESULT CTaxView::ForwardToFormWindow(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return formWindow_ != nullptr ? formWindow_->SendMessage(message, wParam, lParam) : 0;
}

LRESULT CTaxView::OnShowChangeMessage(WPARAM wParam, LPARAM lParam)
{
    return ForwardToFormWindow(WindowMessage::FieldChanged, wParam, lParam);
}

LRESULT CTaxView::OnGoToFieldMessage(WPARAM wParam, LPARAM lParam)
{
    // Only while the interview is what the main window shows.
    if (dynamic_cast<CTaxView*>(CMainFrame::GetCurrentView()) == nullptr) return 0;
    return ForwardToFormWindow(WindowMessage::GoToField, wParam, lParam);
}

LRESULT CTaxView::OnFieldDecimalsMessage(WPARAM wParam, LPARAM lParam)
{
    return ForwardToFormWindow(WindowMessage::FieldDecimals, wParam, lParam);
}

LRESULT CTaxView::OnBrowserFormRec(WPARAM, LPARAM)
{
    // The copy the page's fields belong to.
    return reinterpret_cast<LRESULT>(model_ ? &model_->CurrentFormRec() : &formRec_);
}

LRESULT CTaxView::OnCurrentModule(WPARAM, LPARAM)
{
    if (host_ == nullptr) return 0;
    return reinterpret_cast<LRESULT>(host_->GetModuleAt(formRec_.formId != 0 ? formRec_.moduleIndex : 1));
}

LRESULT CTaxView::OnAnswerZero(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CTaxView::OnAnswerOne(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CTaxView::OnTaxCalculator(WPARAM, LPARAM)
{
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame != nullptr ? frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::TaxCalculator, 0) : 0;
}

LRESULT CTaxView::OnStockAssistant(WPARAM, LPARAM)
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::StockAssistant, 0);
    return 1;
}

// The page asks for its question again.
LRESULT CTaxView::OnRefreshQuestion(WPARAM, LPARAM)
{
    RefreshQuestion();
    return 1;
}

// wParam: a help link made with new; the view deletes it.
LRESULT CTaxView::OnHelpLink(WPARAM wParam, LPARAM)
{
    std::unique_ptr<std::string> link(reinterpret_cast<std::string*>(wParam));
    if (link) HtmlBrowser::BrowserServices().HandleHelpLink(*link);
    return 1;
}
