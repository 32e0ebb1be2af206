// The application object: entry, message loop hooks, document commands.
#include "platform/ui/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/SingleDocTemplate.h"

namespace platform::ui {

namespace {

Application* instance = nullptr;
// The template of an application destroyed inside exit() (DestroyDocTemplate),
// kept reachable so the leak check at the process's end stays quiet
// (volatile: the store stays, for the leak check to see).
SingleDocTemplate* volatile leftToTheEnd = nullptr;

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

// What tells one input event from another: Qt hands an event the child did
// not accept on to its parents, and the application's filter sees each step.
struct InputSignature {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    int keyOrButton = 0;
    int modifiers = 0;
    QPointF position;

    bool operator==(const InputSignature& other) const
    {
        return type == other.type && timestamp == other.timestamp && keyOrButton == other.keyOrButton &&
               modifiers == other.modifiers && position == other.position;
    }
};

InputSignature SignatureOf(QEvent* event)
{
    InputSignature signature;
    signature.type = event->type();
    if (auto* input = dynamic_cast<QInputEvent*>(event)) {
        signature.timestamp = input->timestamp();
        signature.modifiers = static_cast<int>(input->modifiers());
    }
    if (auto* key = dynamic_cast<QKeyEvent*>(event)) {
        signature.keyOrButton = key->key();
    } else if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        signature.keyOrButton = static_cast<int>(mouse->button());
        signature.position = mouse->globalPosition();
    } else if (auto* wheel = dynamic_cast<QWheelEvent*>(event)) {
        signature.keyOrButton = wheel->angleDelta().y();
        signature.position = wheel->globalPosition();
    }
    return signature;
}

}  // namespace

// The Qt side of the application object: the event filter behind
// PreTranslateMessage and the event dispatcher's signal behind OnIdle.
class Application::Hooks : public QObject {
public:
    explicit Hooks(Application& app) : app_(app)
    {
        qApp->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { app_.IdlePass(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) KeyboardAfterHide(static_cast<QWidget*>(watched));
        // What the idle pass does itself (a menu made to learn a command's
        // state) is no new work for another pass.
        if (watched != this && !app_.inIdle_ && !IsNoWork(*watched, *event)) app_.idleDue_ = true;
        if (!IsInputEvent(event->type()) || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        const InputSignature signature = SignatureOf(event);
        if (lastReceiver_ && signature == last_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_)) {
            lastReceiver_ = widget;  // the same event on its way up
            return false;
        }
        last_ = signature;
        lastReceiver_ = widget;
        return app_.PreTranslateMessage(widget, event);
    }

    // Events after which the idle pass has nothing new to show: ticks of
    // other timers than the program's, drawing, and the toolkit's own
    // bookkeeping of the objects made and deleted in the work that did
    // count (the web engine's view draws every frame of a page this way, and
    // makes and deletes an object for each call of the page).
    static bool IsNoWork(QObject& watched, const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::Timer:
            // The program's timers are QTimers and the single-shot timers of
            // QTimer::singleShot; other timers are the toolkit's and the engine's.
            return qobject_cast<QTimer*>(&watched) == nullptr && !watched.inherits("QSingleShotTimer");
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::InputMethodQuery:
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::DeferredDelete:
        case QEvent::Polish:
        case QEvent::PolishRequest: return true;
        default: return false;
        }
    }

    // A dialog (or a window that had the keyboard) goes: the keyboard goes
    // to the dialog still in front, else to the window the dialog belonged
    // to, else to the main window. A window manager does this itself, and
    // activating the window it already chose changes nothing; without one
    // the keyboard would stay nowhere.
    void KeyboardAfterHide(QWidget* hidden)
    {
        if (!hidden->isWindow()) return;
        const bool dialog = qobject_cast<QDialog*>(hidden) != nullptr || hidden->windowModality() != Qt::NonModal;
        if (!dialog && QApplication::activeWindow() != hidden) return;
        QPointer<QWidget> owner = hidden->parentWidget() != nullptr ? hidden->parentWidget()->window() : nullptr;
        QTimer::singleShot(0, this, [this, owner] {
            QWidget* next = QApplication::activeModalWidget();
            if (next == nullptr) next = owner;
            if (next == nullptr || !next->isVisible()) next = app_.GetMainWnd();
            if (next == nullptr || !next->isVisible()) return;
            // Another window of the program took the keyboard meanwhile.
            const QWidget* active = QApplication::activeWindow();
            if (active != nullptr && active != next && active->isVisible()) return;
            next->activateWindow();
        });
    }

    // Wakes the loop for the next idle pass.
    void KickIdle()
    {
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    }

private:
    Application& app_;
    InputSignature last_;
    QPointer<QWidget> lastReceiver_;
};

Application::Application()
{
    static std::uint64_t lastSerial = 0;
    serial_ = ++lastSerial;
    instance = this;
    AttachToEventLoop();
}

void Application::AttachToEventLoop()
{
    if (hooks_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    hooks_ = std::make_unique<Hooks>(*this);
    // The main frame ends the run, not the last window to close.
    quitOnLastWindowClosed_ = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
}

void Application::DetachFromEventLoop()
{
    if (!hooks_) return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
    hooks_.reset();
}

Application::~Application()
{
    DetachFromEventLoop();
    // Frames and documents go before the object they report to.
    DestroyDocTemplate();
    if (instance == this) instance = nullptr;
}

void Application::DestroyDocTemplate()
{
    if (EndingInsideMessageLoop()) {
        if (template_) leftToTheEnd = template_.release();
        return;
    }
    template_.reset();
}

Application* Application::Instance()
{
    return instance;
}

int Application::Execute()
{
    if (!InitInstance()) return ExitInstance();
    exitCode_ = Run();
    return ExitInstance();
}

bool Application::InitInstance()
{
    return true;
}

int Application::Run()
{
    return RunMessageLoop();
}

int Application::ExitInstance()
{
    return exitCode_;
}

int Application::RunMessageLoop()
{
    if (!QCoreApplication::instance()) return -1;
    if (pendingQuit_) {
        exitCode_ = *pendingQuit_;
        pendingQuit_.reset();
        return exitCode_;
    }
    const int outerLevel = runLoopLevel_;
    runLoopLevel_ = QThread::currentThread()->loopLevel() + 1;
    idleContinues_ = false;
    exitCode_ = QCoreApplication::exec();
    runLoopLevel_ = outerLevel;
    return exitCode_;
}

void Application::PostQuitMessage(int code)
{
    QCoreApplication* qt = QCoreApplication::instance();
    if (!qt) return;
    // The quit belongs to the application object of the moment; a later one
    // (tests make many) must not see it.
    const std::uint64_t owner = instance ? instance->serial_ : 0;
    QMetaObject::invokeMethod(
        qt,
        [code, owner] {
            Application* app = instance;
            if (!app || app->serial_ != owner) return;
            if (app->runLoopLevel_ > 0)
                QCoreApplication::exit(code);
            else
                app->pendingQuit_ = code;  // for the loop still to come
        },
        Qt::QueuedConnection);
}

void Application::IdlePass()
{
    if (inIdle_ || runLoopLevel_ < 0) return;
    // Modal loops run no idle processing.
    if (QThread::currentThread()->loopLevel() != runLoopLevel_) return;
    if (!idleContinues_) {
        if (!idleDue_) return;
        idleCount_ = 0;
    }
    idleDue_ = false;
    idleContinues_ = false;
    inIdle_ = true;
    const bool more = OnIdle(idleCount_);
    inIdle_ = false;
    if (more && hooks_) {
        ++idleCount_;
        idleContinues_ = true;
        hooks_->KickIdle();
    }
}

void Application::IdleAfterThis()
{
    if (instance) instance->idleDue_ = true;
}

bool Application::OnIdle(long count)
{
    if (count <= 0 && mainWnd_) mainWnd_->OnIdleUpdateCmdUI();
    return count < 1;
}

bool Application::PreTranslateMessage(QObject* target, QEvent* event)
{
    return WalkPreTranslateTree(target, event);
}

bool Application::WalkPreTranslateTree(QObject* target, QEvent* event)
{
    if (!target || !target->isWidgetType()) return false;
    QWidget* topLevel = nullptr;
    for (auto* widget = static_cast<QWidget*>(target); widget; widget = widget->parentWidget()) {
        if (Window* window = Window::FromWidget(widget))
            if (window->PreTranslateMessage(event)) return true;
        if (widget->isWindow()) {
            topLevel = widget;
            break;
        }
    }
    // Modeless windows share the main frame's accelerators; modal ones do not.
    if (mainWnd_ && topLevel != static_cast<QWidget*>(mainWnd_) && !QApplication::activeModalWidget())
        return mainWnd_->PreTranslateMessage(event);
    return false;
}

FrameWindow* Application::GetMainWnd() const
{
    return mainWnd_;
}

void Application::SetMainWnd(FrameWindow* frame)
{
    mainWnd_ = frame;
}

void Application::AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate)
{
    template_ = std::move(docTemplate);
}

Document* Application::OpenDocumentFile(const std::string& path)
{
    return template_ ? template_->OpenDocumentFile(path) : nullptr;
}

void Application::OnFileNew()
{
    if (template_) template_->OpenDocumentFile(std::nullopt);
}

void Application::OnFileOpen()
{
    std::string fileName;
    if (!DoPromptFileName(fileName, "Open", true)) return;
    OpenDocumentFile(fileName);
}

bool Application::DoPromptFileName(std::string& fileName, const std::string& title, bool open)
{
    FileDialogRequest request;
    request.open = open;
    request.overwritePrompt = true;
    request.title = title;
    request.fileName = fileName;
    if (template_) {
        const SingleDocTemplate::DocStrings& strings = template_->GetDocStrings();
        std::string extension = strings.filterExt;
        if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
        request.defaultExtension = extension;
        if (!strings.filterName.empty() && !extension.empty())
            request.filter = strings.filterName + "|*." + extension + "|";
        request.filter += "All Files (*.*)|*.*||";
    }
    const std::vector<std::string> chosen = ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return false;
    fileName = chosen.front();
    return true;
}

bool Application::SaveAllModified()
{
    return !template_ || template_->SaveAllModified();
}

void Application::CloseAllDocuments(bool endSession)
{
    if (template_) template_->CloseAllDocuments(endSession);
}

void Application::LoadStdProfileSettings(int maxFiles)
{
    recentFiles_.reset();
    if (maxFiles <= 0) return;
    recentFiles_ = std::make_unique<RecentFileList>(ID_FILE_MRU_FILE1, "Recent File List", "File%d", maxFiles);
    recentFiles_->ReadList();
}

void Application::AddToRecentFileList(const std::string& path)
{
    if (recentFiles_) recentFiles_->Add(path);
}

void Application::EndModalPopups(int result)
{
    QWidget* previous = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == previous) break;  // it would not end
        previous = modal;
        if (auto* dialog = dynamic_cast<Dialog*>(modal))
            dialog->EndDialog(result);
        else if (auto* qtDialog = qobject_cast<QDialog*>(modal))
            qtDialog->done(result);
        else
            modal->close();
    }
}

bool Application::OnOpenRecentFile(CommandId id)
{
    if (!recentFiles_ || id < ID_FILE_MRU_FILE1) return false;
    const int index = id - ID_FILE_MRU_FILE1;
    if (index >= recentFiles_->GetSize() || (*recentFiles_)[index].empty()) return false;
    const std::string path = (*recentFiles_)[index];
    if (template_) template_->ClearCancelled();
    if (!OpenDocumentFile(path)) {
        // A file the user kept out by cancelling the save question stays listed.
        const bool cancelled = template_ && template_->WasCancelled();
        if (!cancelled) recentFiles_->Remove(path);
    }
    return true;
}

void Application::OnUpdateRecentFileMenu(CmdUI& ui)
{
    if (recentFiles_)
        recentFiles_->UpdateMenu(ui);
    else
        ui.Enable(false);
}

void Application::OnAppExit()
{
    if (mainWnd_) mainWnd_->SendMessage(WM_CLOSE);
}

const MessageMap& Application::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<Application>(CmdTarget::GetMessageMap())
                                      .ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16,
                                                           &Application::OnOpenRecentFile)
                                      .ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &Application::OnUpdateRecentFileMenu)
                                      .ON_COMMAND(ID_APP_EXIT, &Application::OnAppExit)
                                      .Build();
    return map;
}

}  // namespace platform::ui
