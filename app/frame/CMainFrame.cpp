#include "app/frame/CMainFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include "clientmgr/view/CClientManager.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/CTaxView.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "forms/explorer/CExpBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReportIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/KeyLocks.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "practice/services/OnlineSession.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/CPlanningDlg.h"

using namespace platform::ui;

namespace {

constexpr const char* kKeyIndicatorNames[] = {"CAP", "NUM", "SCRL"};

// Marks a key pressed or a button clicked in any window of the program, a
// dialog's too: the user is at work there (a click on a page's Continue is
// still on its way to the view when the next event comes).
class KeyWatch final : public QObject {
public:
    KeyWatch(QObject* parent, bool& typed) : QObject(parent), typed_(typed) { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: typed_ = true; break;
        default: break;
        }
        return false;
    }

private:
    bool& typed_;
};

constexpr const char* kProductTitle = "Quorin 2016";
constexpr int kUserIndicator = 0xE706;

// The clipboard's edits of the field being typed: chosen from the menu they
// pass as untouched as their keys.
bool IsClipboardCommand(CommandId id)
{
    return id == ID_EDIT_COPY || id == ID_EDIT_CUT || id == ID_EDIT_PASTE;
}

// Client-manager commands and the message each becomes.
struct ClientManagerCommand {
    CommandId id;
    unsigned int message;
};
constexpr ClientManagerCommand kClientManagerCommands[] = {
    {platform::ui::ID_FILE_NEW, WindowMessage::AddClient},  // File/Add Client Return
    {platform::ui::ID_FILE_OPEN, WindowMessage::OpenClient},  // File/Open Client Return...
    {ProgramCommand::ImportPriorYear, WindowMessage::ImportClients},  // File/Import/prior-year client returns
    {ProgramCommand::ImportPdfData, WindowMessage::ImportPdfData},   // File/Import/prior-year 1040 PDF data
    {ProgramCommand::PreparerPreferences, WindowMessage::PreparerPreferences},   // Preparer/Preferences
};

// The per-state sub-menus: item k of each is the k-th active state. `offset`
// turns an id into the active-module position (federal = 1, first state = 2).
enum class StateOperation { ClientLetter, PaperFiling, Extension, ChargeByForm, EFileInstructions };
struct StateCommandRange {
    CommandId first;
    CommandId last;
    int offset;
    StateOperation operation;
};
constexpr StateCommandRange kStateCommandRanges[] = {
    {ProgramCommand::StateClientLetterFirst, ProgramCommand::StateClientLetterLast, ProgramCommand::StateClientLetterFirst - 2, StateOperation::ClientLetter},
    {ProgramCommand::StatePaperFirst, ProgramCommand::StatePaperLast, ProgramCommand::StatePaperFirst - 2, StateOperation::PaperFiling},
    {ProgramCommand::StateExtensionFirst, ProgramCommand::StateExtensionLast, ProgramCommand::StateExtensionFirst - 2, StateOperation::Extension},
    {ProgramCommand::StateChargeByFormFirst, ProgramCommand::StateChargeByFormLast, ProgramCommand::StateChargeByFormFirst - 2, StateOperation::ChargeByForm},
    {ProgramCommand::StateEfileInstructionsFirst, ProgramCommand::StateEfileInstructionsLast, ProgramCommand::StateEfileInstructionsFirst - 2, StateOperation::EFileInstructions},
};

const StateCommandRange* FindStateRange(CommandId id)
{
    for (const StateCommandRange& range : kStateCommandRanges)
        if (id >= range.first && id <= range.last) return &range;
    return nullptr;
}

QRect AvailableScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

Tax::IAppServices& Settings()
{
    return Tax::AppServices();
}

}  // namespace

CMainFrame::CMainFrame(const MainFrameServices& services)
    : application_(services.application),
      modules_(services.modules),
      returns_(services.returns),
      stateOperations_(services.stateOperations),
      windows_(services.windows),
      prepStartup_(services.prepStartup)
{
    setObjectName(QStringLiteral("CMainFrame"));
}

CMainFrame::~CMainFrame()
{
    // The explorer strip goes before its tool bar, which would otherwise hand
    // it back to the frame while the program's application object may be
    // gone already.
    delete explorerStrip_;
}

// ---- the program-wide questions about the main window ----

CMainFrame* CMainFrame::GetMainFrame()
{
    Application* app = Application::Instance();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

View* CMainFrame::GetCurrentView()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

bool CMainFrame::IsClientManagerActive()
{
    return dynamic_cast<CClientManager*>(GetCurrentView()) != nullptr;
}

bool CMainFrame::IsInterviewViewActive()
{
    return dynamic_cast<CTaxView*>(GetCurrentView()) != nullptr;
}

void CMainFrame::ShutDownApplication()
{
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    frame->application_.MarkShutdownRequested();
    Application::EndModalPopups(0);
    frame->SetCloseWithoutQuestions(true);
    frame->PostMessage(WM_CLOSE);
}

// ---- creation, placement, destruction ----

int CMainFrame::OnCreate(const CreateContext* context)
{
    RestorePlacement();
    // The document name is not added by the framework: the title is the frame's own.
    SetAddToTitle(false);
    if (FrameWindow::OnCreate(context) == -1) return -1;
    m_bAppActive = 1;

    // The two bars start hidden and empty; whatever shows one (a view, View
    // > Toolbar, the tool bar area's own menu) fills it first.
    navigationBar_ = new QToolBar(QStringLiteral("Navigation"), this);
    navigationBar_->setObjectName(QStringLiteral("NavigationBar"));
    navigationBar_->setMovable(false);
    navigationBar_->hide();
    connect(navigationBar_, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (visible) MakeTaxBar();
    });
    addToolBar(Qt::TopToolBarArea, navigationBar_);

    m_bAutoSaveAsked = Settings().GetProfileInt("SETTINGS", "AUTOSAVEDLG", 0);

    statusPane1_ = new QLabel(this);
    statusPane1_->setObjectName(QStringLiteral("StatusPane1"));
    statusPane1_->setMinimumWidth(statusPane1_->fontMetrics().horizontalAdvance(QStringLiteral("User")) * 7);
    statusBar()->addPermanentWidget(statusPane1_);
    for (std::size_t i = 0; i < keyIndicators_.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QString::fromLatin1(kKeyIndicatorNames[i]));
        pane->setAlignment(Qt::AlignCenter);
        // Sized for its name, so the bar does not move as locks change.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(kKeyIndicatorNames[i])) + 8);
        statusBar()->addPermanentWidget(pane);
        keyIndicators_[i] = pane;
    }
    UpdateKeyIndicators();

    explorerBar_ = new QToolBar(QStringLiteral("Forms Explorer"), this);
    explorerBar_->setObjectName(QStringLiteral("ExplorerBar"));
    explorerBar_->setMovable(false);
    explorerBar_->hide();
    connect(explorerBar_, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (visible) MakeExplorerStrip();
    });
    // On a row of its own below the navigation bar: beside it, each bar
    // squeezed the other to nothing.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, explorerBar_);

    m_nAutoSaveTimer = SetTimer(kAutoSaveTimer, kAutoSavePeriodMs);
    // The auto-save waits while the user types or clicks, in any window of
    // the program.
    new KeyWatch(this, typedSinceTick_);

    if (!m_bmpBackground.Load("IDB_LTGRAY_NOGRADIENT"))
        Tax::Log(2, "CMainFrame::OnCreate background bitmap IDB_LTGRAY_NOGRADIENT not loaded");

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
    // The end of the session waits for the current view and the open return.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            Application* application = Application::Instance();
            if (!SendToActiveView(0, 0) || (application && !application->SaveAllModified())) manager.cancel();
        });
    // A changed display (resolution, colours) is checked again by the application.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { OnDisplayChange(); });
        if (QScreen* screen = QGuiApplication::primaryScreen())
            connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { OnDisplayChange(); });
    }
    // The palette messages have no counterpart: displays are true-colour.

    UpdateTitle();
    return 0;
}

void CMainFrame::RestorePlacement()
{
    const QRect screen = AvailableScreen();
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    m_nMinTrackWidth = std::min(6 * dpi + 230, screen.width());

    Tax::IAppServices& settings = Settings();
    const int left = settings.GetProfileInt("WINCOORDS", "LPOS", 0);
    const int top = settings.GetProfileInt("WINCOORDS", "TPOS", 0);
    const int right = settings.GetProfileInt("WINCOORDS", "RPOS", screen.width());
    const int bottom = settings.GetProfileInt("WINCOORDS", "BPOS", screen.height());
    setMinimumSize(m_nMinTrackWidth + 200, 750);
    // The position is the outer frame's, the size the window's own, so a
    // saved placement comes back exactly. A damaged record (right of left,
    // bottom above top) falls back to the full work area.
    if (right > left && bottom > top) {
        move(left, top);
        resize(right - left, bottom - top);
    } else {
        move(0, 0);
        resize(screen.width(), screen.height());
    }
}

int CMainFrame::GetSavedShowCommand()
{
    return Settings().GetProfileInt("SETTINGS", "MAXIMIZED", 0) != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void CMainFrame::SavePlacement()
{
    Tax::IAppServices& settings = Settings();
    if (isVisible() && !isMinimized()) {
        const QPoint topLeft = pos();
        const QSize size = this->size();
        settings.WriteProfileInt("WINCOORDS", "LPOS", topLeft.x());
        settings.WriteProfileInt("WINCOORDS", "TPOS", topLeft.y());
        settings.WriteProfileInt("WINCOORDS", "BPOS", topLeft.y() + size.height());
        settings.WriteProfileInt("WINCOORDS", "RPOS", topLeft.x() + size.width());
    }
    settings.WriteProfileInt("SETTINGS", "MAXIMIZED", isMaximized() ? 1 : 0);
}

void CMainFrame::OnDestroy()
{
    if (m_nAutoSaveTimer != 0) KillTimer(m_nAutoSaveTimer);
    m_nAutoSaveTimer = 0;
    KillTimer(kReminderTimer);
    returns_.CloseReturnStore();
    if (const Document* document = GetActiveDocument()) returns_.CheckInClientReturn(document->GetPathName());
}

void CMainFrame::OnActivateApp(bool active)
{
    m_bAppActive = active ? 1 : 0;
    if (active) CheckNewStateModules();
}

void CMainFrame::OnDisplayChange()
{
    application_.CheckDisplay();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    FrameWindow::moveEvent(event);
    // The popup calendar follows the field it belongs to.
    if (CCalendarWnd* calendar = application_.GetPopupCalendar(); calendar && calendar->IsOpen()) calendar->Reposition();
}

// Qt reports a size once it is made, not while the edge is dragged: the view
// hears of it before the frame lays itself out again.
void CMainFrame::resizeEvent(QResizeEvent* event)
{
    if (View* view = GetActiveView()) view->SendMessage(WindowMessage::SizingView);
    FrameWindow::resizeEvent(event);
}

// ---- title, menu, bars ----

std::string CMainFrame::ClientManagerTitle(int subView)
{
    std::string text = std::string("Quorin ") + "2016";
    switch (subView) {
    case CClientManager::kReports: return text + " Preparer Edition - Professional Reports";
    case CClientManager::kDocuments: return text + " Preparer Edition - Document Manager";
    case CClientManager::kAppointments: return text + " Preparer Edition - Appointment Manager";
    default: return text + " Preparer Edition - Client Manager";
    }
}

void CMainFrame::UpdateTitle()
{
    View* view = GetActiveView();
    std::string text;
    if (auto* manager = dynamic_cast<CClientManager*>(view); !view || manager) {
        text = ClientManagerTitle(manager ? manager->GetSubView() : CClientManager::kClients);
    } else {
        text = application_.GetWindowTitle();
    }
    const int mode = windows_.ServerMode();
    if (mode == 1)
        text += " Test Mode";
    else if (mode == 2)
        text += " PreProd Mode";
    SetTitle(text);
    setWindowTitle(QString::fromStdString(text));
}

void CMainFrame::OnUpdateFrameTitle(bool)
{
    UpdateTitle();
}

bool CMainFrame::SwitchMenu(int menuId)
{
    if (LoadMenu(menuId)) return true;
    Tax::Log(2, ("CMainFrame::SwitchMenu menu resource " + std::to_string(menuId) + " not found").c_str());
    return false;
}

CTaxBar* CMainFrame::GetTaxBar()
{
    MakeTaxBar();
    return taxBar_;
}

CExpBar* CMainFrame::GetExplorerStrip()
{
    MakeExplorerStrip();
    return explorerStrip_;
}

void CMainFrame::MakeTaxBar()
{
    if (taxBarTried_ || navigationBar_ == nullptr) return;
    taxBarTried_ = true;
    auto* bar = new CTaxBar(navigationBar_);
    if (!bar->Create()) {
        Tax::Log(2, "CMainFrame::MakeTaxBar the navigation bar's pictures cannot be read");
        delete bar;
        return;
    }
    taxBar_ = bar;
    taxBar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    navigationBar_->addWidget(taxBar_);
    connect(taxBar_, &CTaxBar::command, this, [this](int id) { SendMessage(WM_COMMAND, static_cast<CommandId>(id), 0); });
    connect(taxBar_, &CTaxBar::stateSummary, this,
            [this](const std::string& state) { application_.ShowStateTaxSummary(state); });
    UpdateTaxBar();
}

void CMainFrame::MakeExplorerStrip()
{
    if (explorerStrip_ != nullptr || explorerBar_ == nullptr) return;
    explorerStrip_ = new CExpBar(false, explorerBar_);
    explorerStrip_->OnViewCommand("REPORT_VIEW");
    // As wide as the window.
    explorerStrip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    explorerBar_->addWidget(explorerStrip_);
    connect(explorerStrip_, &CExpBar::command, this, [this](int id) {
        SendMessage(WM_COMMAND, id == CExpBar::kCloseCommand ? ProgramCommand::GoBack : static_cast<CommandId>(id), 0);
    });
}

void CMainFrame::ShowNavigationBar(int showCommand)
{
    if (navigationBar_) navigationBar_->setVisible(showCommand != SW_HIDE);
    RecalcLayout(true);
}

void CMainFrame::ShowExplorerBar(int showCommand)
{
    if (explorerBar_) explorerBar_->setVisible(showCommand != SW_HIDE);
    RecalcLayout(true);
}

void CMainFrame::ShowControlBar(int barId, bool show)
{
    if (barId == AFX_IDW_TOOLBAR)
        ShowNavigationBar(show ? SW_SHOW : SW_HIDE);
    else if (barId == kExplorerBarId)
        ShowExplorerBar(show ? SW_SHOW : SW_HIDE);
    else
        FrameWindow::ShowControlBar(barId, show);
}

std::vector<std::string> CMainFrame::GetKeyIndicatorTexts() const
{
    std::vector<std::string> texts;
    for (const QLabel* pane : keyIndicators_)
        if (pane != nullptr) texts.push_back(pane->text().toStdString());
    return texts;
}

void CMainFrame::UpdateKeyIndicators()
{
    const std::array<bool, 3> on = platform::ui::ReadKeyLocks();
    for (std::size_t i = 0; i < keyIndicators_.size(); ++i) {
        if (keyIndicators_[i] == nullptr) continue;
        const QString text = on[i] ? QString::fromLatin1(kKeyIndicatorNames[i]) : QString();
        if (keyIndicators_[i]->text() != text) keyIndicators_[i]->setText(text);
    }
}

std::string CMainFrame::GetStatusPaneText() const
{
    return statusPane1_ ? statusPane1_->text().toStdString() : std::string();
}

void CMainFrame::OnUpdateUserIndicator(CmdUI& ui)
{
    ui.Enable(true);
}

// ---- views ----

bool CMainFrame::ShowClientManager(int tab)
{
    return application_.ShowClientManager(tab);
}

bool CMainFrame::SendToActiveView(WPARAM wParam, LPARAM lParam)
{
    // The interview view and the forms view commit the field being typed;
    // other views have nothing to commit.
    View* view = GetActiveView();
    if (dynamic_cast<CTaxView*>(view) != nullptr)
        return view->SendMessage(WindowMessage::CommitEntry, wParam, lParam) != 0;
    if (auto* forms = dynamic_cast<CFormsSplitterView*>(view); forms != nullptr && forms->GetFormsView() != nullptr)
        return forms->GetFormsView()->SendMessage(WindowMessage::CommitEntry, wParam, lParam) != 0;
    return true;
}

// ---- commands ----

bool CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const CommandId id = LowWord(wParam);
    for (const ClientManagerCommand& command : kClientManagerCommands) {
        if (command.id != id) continue;
        const bool shown = ShowClientManager(0);
        if (shown)
            if (View* view = GetActiveView()) view->SendMessage(command.message, 0, 0);
        return true;
    }
    if (FindStateRange(id)) RunStateCommand(id);

    // Copy, cut, paste and undo keys, and copy, cut and paste from the menu,
    // pass untouched: they must not mark the return as reviewed for e-filing
    // nor leave the field being edited (stored, its value would be written
    // back over the edit).
    if (IsClipboardChordHeld() || IsClipboardCommand(id)) return FrameWindow::OnCommand(wParam, lParam);
    if (modules_.IsFederalLoaded()) {
        if (id == ProgramCommand::EfileBypass) {
            modules_.SetFederalField("EFAlerted", 0);
        } else {
            if (id != ProgramCommand::GoBack && id != ProgramCommand::GoForward && id != ID_FILE_SAVE)
                modules_.SetFederalField("EFAlerted", 1);
            modules_.SetFederalField("EFByPass", 0);
        }
    }
    if (id != ProgramCommand::EfileBypass && !SendToActiveView(0, 1)) return true;
    if ((id == ID_NEXT_PANE || id == ID_PREV_PANE) && FormsExplorerActive()) {
        if (View* view = GetActiveView()) view->SendMessage(WM_COMMAND, id, 0);
        return true;
    }
    return FrameWindow::OnCommand(wParam, lParam);
}

bool CMainFrame::OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui)
{
    if (FrameWindow::OnCmdMsg(id, code, ui)) return true;
    // OnCommand has carried the state commands out already.
    return IsStateMenuCommand(id);
}

bool CMainFrame::IsStateMenuCommand(CommandId id)
{
    return FindStateRange(id) != nullptr;
}

bool CMainFrame::FormsExplorerActive() const
{
    return application_.IsFormsViewActive();
}

int CMainFrame::EFileInstructionsPosition(CommandId id) const
{
    int position = id - 33128;
    for (int j = 2; j <= position; ++j) {
        const std::optional<ActiveModule> module = modules_.GetActiveModule(j);
        if (module && !module->efileSupported) ++position;
    }
    return position;
}

void CMainFrame::RunStateCommand(CommandId id)
{
    const StateCommandRange* range = FindStateRange(id);
    if (!range) return;
    const int position = id - range->offset;
    switch (range->operation) {
    case StateOperation::ClientLetter: stateOperations_.OpenStateClientLetter(position); return;
    case StateOperation::PaperFiling: stateOperations_.StatePaperFiling(position); return;
    case StateOperation::Extension: stateOperations_.StateExtension(position); return;
    case StateOperation::ChargeByForm: stateOperations_.OpenStateChargeByForm(position); return;
    case StateOperation::EFileInstructions: break;
    }
    // Item k is the k-th state that can be e-filed; past the last, Select State.
    if (const std::optional<ActiveModule> module = modules_.GetActiveModule(EFileInstructionsPosition(id)))
        stateOperations_.RunReportDialog(module->loadIndex, Reports::ReportId::EfileFilingInstructions);
    else
        stateOperations_.SelectState(*this);
}

namespace {

int ClipboardKeyBit(int key)
{
    switch (key) {
    case Qt::Key_V: return 1;
    case Qt::Key_C: return 2;
    case Qt::Key_Z: return 4;
    case Qt::Key_X: return 8;
    default: return 0;
    }
}

}  // namespace

bool CMainFrame::PreTranslateMessage(QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool pressed = event->type() == QEvent::KeyPress;
        if (key->key() == Qt::Key_Control)
            ctrlHeld_ = pressed;
        else
            ctrlHeld_ = (key->modifiers() & Qt::ControlModifier) != 0;
        if (const int bit = ClipboardKeyBit(key->key()))
            clipboardKeysHeld_ = pressed ? (clipboardKeysHeld_ | bit) : (clipboardKeysHeld_ & ~bit);
    }
    return FrameWindow::PreTranslateMessage(event);
}

bool CMainFrame::IsClipboardChordHeld() const
{
    return ctrlHeld_ && clipboardKeysHeld_ != 0;
}

const MessageMap& CMainFrame::GetMessageMap() const
{
    static const MessageMap map =
        MessageMapBuilder<CMainFrame>(FrameWindow::GetMessageMap())
            .ON_UPDATE_COMMAND_UI(kUserIndicator, &CMainFrame::OnUpdateUserIndicator)
            .ON_MESSAGE(WindowMessage::ValuesChanged, &CMainFrame::OnIdleUpdate)
            .ON_MESSAGE(WindowMessage::CurrentModule, &CMainFrame::OnCurrentForm)
            .ON_MESSAGE(WindowMessage::FieldState, &CMainFrame::OnFieldKind)
            .ON_MESSAGE(WindowMessage::FormTitle, &CMainFrame::OnFormToolbarTitle)
            .ON_MESSAGE(WindowMessage::InterfaceSwitched, &CMainFrame::OnInterfaceSwitched)
            .ON_MESSAGE(WindowMessage::StartupTasks, &CMainFrame::OnStartupTasks)
            .ON_MESSAGE(WindowMessage::ReturnOpened, &CMainFrame::OnReturnOpened)
            .ON_MESSAGE(WindowMessage::ClientManagerTab, &CMainFrame::OnShowClientManager)
            .ON_MESSAGE(WindowMessage::ExplorerBarCommand, &CMainFrame::OnToExplorerBar)
            .ON_MESSAGE(WindowMessage::ResumeLastPlace, &CMainFrame::OnResumeLastPlace)
            .ON_MESSAGE(WindowMessage::InterviewEnd, &CMainFrame::OnOpenStoredForm)
            .ON_MESSAGE(WindowMessage::PrepSignIn, &CMainFrame::OnPrepSignIn)
            .ON_MESSAGE(WindowMessage::PrepUpdateRequired, &CMainFrame::OnPrepUpdateRequired)
            .ON_COMMAND(ProgramCommand::ClientManager, &CMainFrame::OnClientManager)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ClientManager, &CMainFrame::OnUpdateClientManager)
            .ON_COMMAND(ProgramCommand::ToolsCenter, &CMainFrame::OnToolsCenter)
            .ON_COMMAND(ProgramCommand::TaxSummary, &CMainFrame::OnTaxSummary)
            .ON_COMMAND_RANGE(ProgramCommand::ReportBasisSummary, ProgramCommand::ReportBasisSummary, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportDistributiveShare, ProgramCommand::ReportDistributiveShare, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportRecipientList, ProgramCommand::ReportRecipientList, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportDepreciation, ProgramCommand::ReportDepreciation, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportFutureDepreciation, ProgramCommand::ReportFutureDepreciation, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportDisposals, ProgramCommand::ReportDisposals, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportStateDepreciation, ProgramCommand::ReportStateDepreciation, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportLongTermGains, ProgramCommand::ReportLongTermGains, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportShortTermGains, ProgramCommand::ReportShortTermGains, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportPaperFilingInstructions, ProgramCommand::ReportPaperFilingInstructions, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportEfileInstructions, ProgramCommand::ReportEfileInstructions, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportCareScope, ProgramCommand::ReportCareScope, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportNationalAverages, ProgramCommand::ReportNationalAverages, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportLookahead, ProgramCommand::ReportLookahead, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportCarryover, ProgramCommand::ReportCarryover, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportFinancialAid, ProgramCommand::ReportFinancialAid, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportJointVersusSeparate, ProgramCommand::ReportJointVersusSeparate, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportPriorYear, ProgramCommand::ReportPriorYear, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::TaxCalculator, ProgramCommand::TaxCalculator, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportWithholdingSummary, ProgramCommand::ReportWithholdingSummary, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportUpdateW4, ProgramCommand::ReportUpdateW4, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::ReportStimulusReturn, ProgramCommand::ReportStimulusReturn, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::Calculator, ProgramCommand::Calculator, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::CalculatorAlternate, ProgramCommand::CalculatorAlternate, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::SavingsCalculator, ProgramCommand::SavingsCalculator, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::LoanCalculator, ProgramCommand::LoanCalculator, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::StockAssistant, ProgramCommand::StockAssistant, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::DonationAssistant, ProgramCommand::DonationAssistant, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(ProgramCommand::K1Export, ProgramCommand::K1Export, &CMainFrame::OnReportCommand)
            .ON_COMMAND_RANGE(platform::ui::ID_HELP, platform::ui::ID_HELP, &CMainFrame::OnStandIn)
            .ON_COMMAND_RANGE(ProgramCommand::StateInterview, ProgramCommand::StateInterview, &CMainFrame::OnStandIn)
            .ON_UPDATE_COMMAND_UI_RANGE(platform::ui::ID_HELP, platform::ui::ID_HELP, &CMainFrame::OnUpdateStandIn)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::StateInterview, ProgramCommand::StateInterview, &CMainFrame::OnUpdateStandIn)
            .Build();
    return map;
}

// ---- the navigation bar's commands ----

void CMainFrame::OnClientManager()
{
    // The application says why when the view cannot be shown; a cancelled
    // save question leaves the user where he was.
    ShowClientManager(0);
}

void CMainFrame::OnUpdateClientManager(CmdUI& ui)
{
    ui.Enable(!IsClientManagerActive());
}

void CMainFrame::OnToolsCenter()
{
    windows_.ShowToolsCenter();
}

void CMainFrame::OnReportCommand(CommandId id)
{
    windows_.RunReportCommand(id);
}

// The federal refund box and the meter's federal line: the return's own summary.
void CMainFrame::OnTaxSummary()
{
    application_.ShowStateTaxSummary({});
}

CommandId CMainFrame::StandsFor(CommandId id)
{
    switch (id) {
    case platform::ui::ID_HELP: return ProgramCommand::ProgramHelp;
    case ProgramCommand::StateInterview: return ProgramCommand::StateQa;
    default: return 0;
    }
}

void CMainFrame::OnStandIn(CommandId id)
{
    SendMessage(WM_COMMAND, StandsFor(id), 0);
}

void CMainFrame::OnUpdateStandIn(CmdUI& ui)
{
    CmdUI item(StandsFor(ui.Id()));
    item.DoUpdate(*this, true);
    ui.Enable(item.IsEnabled());
}

// ---- private messages ----

LRESULT CMainFrame::OnIdleUpdate(WPARAM, LPARAM)
{
    UpdateKeyIndicators();
    UpdateTaxBar();
    if (auto* view = dynamic_cast<CTaxView*>(GetActiveView())) view->SendMessage(WindowMessage::ValuesChanged);
    return 1;
}

void CMainFrame::UpdateTaxBar()
{
    if (taxBar_ == nullptr) return;
    CTaxBar::FrameState state;
    View* current = GetCurrentView();
    auto* forms = dynamic_cast<CFormsSplitterView*>(current);
    state.formsExplorerCurrent = forms != nullptr;
    state.interviewCurrent = dynamic_cast<CTaxView*>(current) != nullptr;
    state.returnType = Tax::AppServices().GetReturnType();
    state.host = modules_.ModuleHost();
    state.preferenceOn = application_.ShowRefundIndicator();
    if (forms != nullptr) state.currentModuleIndex = forms->ShownForm().moduleIndex;
    taxBar_->OnIdleUpdate(state, *this);
}

LRESULT CMainFrame::OnCurrentForm(WPARAM, LPARAM)
{
    View* view = GetActiveView();
    return view ? view->SendMessage(WindowMessage::CurrentModule) : 0;
}

const char* CMainFrame::FieldKindText(bool overridden, bool protectedField, bool calculated, bool estimated)
{
    if (overridden) return "Overridden field";
    if (protectedField) return "Protected field";
    if (calculated) return "Calculated field";
    if (estimated) return "Estimated field";
    return "User entered field";
}

LRESULT CMainFrame::OnFieldKind(WPARAM, LPARAM lParam)
{
    auto* field = reinterpret_cast<ICalcField*>(lParam);
    if (!field || !statusPane1_) return 1;
    const char* text = FieldKindText(field->HasFlag(CalcModule::FieldFlag::Overridden) != 0, field->HasFlag(CalcModule::FieldFlag::Protected) != 0,
                                     field->HasFlag(CalcModule::FieldFlag::Calculated) != 0 && field->HasFlag(CalcModule::FieldFlag::DefaultCalc) == 0,
                                     field->HasFlag(CalcModule::FieldFlag::Estimate) != 0);
    statusPane1_->setText(QString::fromUtf8(text));
    statusPane1_->repaint();
    return 1;
}

LRESULT CMainFrame::OnInterfaceSwitched(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CMainFrame::OnReturnOpened(WPARAM wParam, LPARAM)
{
    PostMessage(WindowMessage::StartupTasks, wParam, 0);
    return 1;
}

LRESULT CMainFrame::OnShowClientManager(WPARAM wParam, LPARAM)
{
    ShowClientManager(wParam == 0 ? 0 : 1);
    return 1;
}

LRESULT CMainFrame::OnFormToolbarTitle(WPARAM, LPARAM lParam)
{
    const char* title = reinterpret_cast<const char*>(lParam);
    if (FormsExplorerActive()) windows_.SetFormToolbarTitle(title ? title : "");
    return 1;
}

LRESULT CMainFrame::OnToExplorerBar(WPARAM wParam, LPARAM lParam)
{
    windows_.SendToExplorerBar(wParam, lParam);
    return 1;
}

LRESULT CMainFrame::OnResumeLastPlace(WPARAM, LPARAM)
{
    application_.ResumeLastPlace();
    return 0;
}

FormRec CMainFrame::StoredFormAddress() const
{
    Tax::IAppServices& settings = Settings();
    const int module = settings.GetProfileInt("FORMSTREE", "ExpMod", 1);
    const int category = settings.GetProfileInt("FORMSTREE", "ExpCat", 1);
    const int form = settings.GetProfileInt("FORMSTREE", "ExpForm", 1);
    const int copy = settings.GetProfileInt("FORMSTREE", "ExpCopy", 0);
    const int field = settings.GetProfileInt("FORMSTREE", "ExpField", 0);
    const int loaded = modules_.GetLoadedModuleCount();
    // A record of another return type (or a damaged one) falls back to the first federal form.
    const auto fits = [](int value, int limit) { return value >= 0 && value <= limit; };
    FormRec address{1, 1, 1, 0, 0};
    if (module >= 1 && module <= loaded && fits(category, 0xFF) && fits(form, 0xFFFF) && fits(copy, 0xFFFF) &&
        fits(field, 0xFFFF)) {
        address.moduleIndex = static_cast<std::uint8_t>(module);
        address.category = static_cast<std::uint8_t>(category);
        address.formId = static_cast<std::uint16_t>(form);
        address.copyNumber = static_cast<std::uint16_t>(copy);
        address.fieldId = static_cast<std::uint16_t>(field);
    }
    return address;
}

LRESULT CMainFrame::OnOpenStoredForm(WPARAM, LPARAM)
{
    application_.OpenForm(StoredFormAddress(), false, 0, false);
    return 0;
}

// Sent by a worker of the online practice, which waits until this returns.
LRESULT CMainFrame::OnPrepSignIn(WPARAM wParam, LPARAM lParam)
{
    auto* request = reinterpret_cast<FrameMessage::PrepSignInRequest*>(wParam);
    if (!request) return 0;
    Tax::IOnlineSession& practice = Tax::OnlineSession();
    if (lParam == 1)
        request->result = practice.RequestSignIn(request->reason, request->year, request->force);
    else if (lParam == 2)
        request->result = practice.RequestOfflineSignIn(request->reason, request->year, request->force);
    return 0;
}

LRESULT CMainFrame::OnPrepUpdateRequired(WPARAM, LPARAM)
{
    platform::MessageBox(
        "An update for Quorin is now available. This update is required to continue using Online functionality.",
        kProductTitle, platform::MB_OK | platform::MB_ICONWARNING);
    Application::EndModalPopups(0);
    windows_.CheckForUpdates(0);
    ShutDownApplication();
    return 1;
}

bool CMainFrame::AutoSaveOn()
{
    return application_.GetAutoSave();
}

void CMainFrame::SetAutoSaveFlag(bool on)
{
    application_.SetAutoSave(on);
    Settings().WriteProfileInt("SETTINGS", "AUTOSAVE", on ? 1 : 0);
}

// An empty name reads as a single blank: such a return is never saved on its own.
bool CMainFrame::ReturnHasName()
{
    return modules_.ReadFederalText(Tax::ReturnNameField(Settings().GetReturnType())) != " ";
}

void CMainFrame::ShowUntitledNotice()
{
    if (const Document* document = GetActiveDocument()) CAutoSaveDlg::NoticeUntitledReturn(document->GetPathName());
}

// The application decides (view, flags, the return's name) and saves.
void CMainFrame::AutoSaveNewReturn()
{
    application_.AutoSaveNewReturn();
}

// ---- closing ----

void CMainFrame::OnClose()
{
    if (!SendToActiveView(1, 0)) return;
    if (m_bPreviewMode) {
        if (View* view = GetActiveView()) view->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
        return;
    }
    if (!closeWithoutQuestions_ && !returns_.WarnCheckedOutClients()) return;

    Tax::IAppServices& settings = Settings();
    if (!closeWithoutQuestions_ && settings.GetReturnType() == Tax::ReturnType::Form1040 &&
        modules_.IsFederalLoaded() && settings.GetProfileInt("Settings", "showFeedback", 0) != 0) {
        CPlanningDlg dialog(this);
        dialog.setObjectName(QStringLiteral("FeedbackQuestion"));
        dialog.SetTitle("Product Feedback");
        dialog.SetFlags(0x180);
        dialog.SetHeightUnits(0);
        dialog.SetMessagePointSize(12);
        dialog.SetMessage(
            "Before closing, would you like to answer a few questions and submit feedback about using Quorin 2016?");
        const bool wantsFeedback = dialog.DoModal() == platform::IDOK;
        settings.WriteProfileInt("Settings", "showFeedback", 0);
        if (wantsFeedback) SendMessage(WM_COMMAND, ProgramCommand::Feedback, 0);
    }

    SavePlacement();
    FrameWindow::OnClose();
}
