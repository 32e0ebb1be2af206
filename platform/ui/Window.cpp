// Window handles, message dispatch and timers.
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/ui/CmdUI.h"
#include "platform/ui/TimerClock.h"

namespace platform::ui {

namespace {

// Periods below this are raised to it, as the window system did.
constexpr unsigned int kMinimumTimerMs = 10;

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::uint64_t, Window*>& Registry()
{
    static std::unordered_map<std::uint64_t, Window*> windows;
    return windows;
}

WindowHandle Register(Window* window)
{
    static std::atomic<std::uint64_t> last{0};
    const std::uint64_t id = ++last;
    std::lock_guard lock(RegistryMutex());
    Registry()[id] = window;
    return WindowHandle{id};
}

void Unregister(WindowHandle handle)
{
    std::lock_guard lock(RegistryMutex());
    Registry().erase(static_cast<std::uint64_t>(handle));
}

bool IsRegistered(WindowHandle handle)
{
    std::lock_guard lock(RegistryMutex());
    return Registry().count(static_cast<std::uint64_t>(handle)) != 0;
}

bool OnUserInterfaceThread(const QCoreApplication* app)
{
    return QThread::currentThread() == app->thread();
}

}  // namespace

Window::Window(QWidget* self) : self_(self), handle_(Register(this)) {}

Window::~Window()
{
    KillAllTimers();
    Unregister(handle_);
}

Window* Window::FromHandle(WindowHandle handle)
{
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(static_cast<std::uint64_t>(handle));
    return found == Registry().end() ? nullptr : found->second;
}

Window* Window::FromWidget(QWidget* widget)
{
    return dynamic_cast<Window*>(widget);
}

LRESULT Window::SendMessage(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return platform::ui::SendMessage(handle_, message, wParam, lParam);
}

bool Window::PostMessage(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return platform::ui::PostMessage(handle_, message, wParam, lParam);
}

LRESULT Window::WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) return 1;
        return DefWindowProc(message, wParam, lParam);
    }
    if (const MessageMap::MessageEntry* entry = GetMessageMap().FindMessage(message))
        return entry->handler(*this, wParam, lParam);
    switch (message) {
    case WM_TIMER: OnTimer(static_cast<unsigned int>(wParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

bool Window::OnCommand(WPARAM wParam, LPARAM)
{
    const CommandId id = LowWord(wParam);
    if (id == 0) return false;
    // A command whose item has become disabled since it was shown is not run.
    CmdUI state(id);
    OnCmdMsg(id, CmdCode::UpdateUI, &state);
    if (!state.IsEnabled()) return true;
    return OnCmdMsg(id, CmdCode::Command, nullptr);
}

LRESULT Window::DefWindowProc(unsigned int, WPARAM, LPARAM)
{
    return 0;
}

void Window::OnTimer(unsigned int) {}

void Window::OnClose()
{
    DestroyWindow();
}

bool Window::PreTranslateMessage(QEvent*)
{
    return false;
}

unsigned int Window::SetTimer(unsigned int timerId, unsigned int elapseMs)
{
    if (timerId == 0) return 0;
    KillTimer(timerId);
    TimerClock& clock = TimerClock::Current();
    const WindowHandle handle = handle_;
    const int started = clock.Start(std::max(elapseMs, kMinimumTimerMs), [handle, timerId] {
        if (Window* window = Window::FromHandle(handle)) window->WindowProc(WM_TIMER, timerId, 0);
    });
    timers_[timerId] = Timer{&clock, started};
    return timerId;
}

bool Window::KillTimer(unsigned int timerId)
{
    auto found = timers_.find(timerId);
    if (found == timers_.end()) return false;
    const Timer timer = found->second;
    timers_.erase(found);
    if (TimerClock::IsAlive(timer.clock)) timer.clock->Stop(timer.handle);
    return true;
}

void Window::KillAllTimers()
{
    while (!timers_.empty()) KillTimer(timers_.begin()->first);
}

bool Window::ShowWindow(int showCommand)
{
    const bool wasVisible = self_->isVisible();
    switch (showCommand) {
    case SW_HIDE: self_->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: self_->showMinimized(); break;
    case SW_SHOWMAXIMIZED: self_->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: self_->showNormal(); break;
    default: self_->show(); break;
    }
    return wasVisible;
}

void Window::DestroyWindow()
{
    if (destroying_) return;
    destroying_ = true;
    OnDestroy();
    KillAllTimers();
    // Messages still queued for this window are dropped from here on.
    Unregister(handle_);
    self_->hide();
    self_->deleteLater();
}

LRESULT SendMessage(WindowHandle target, unsigned int message, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return 0;
    if (OnUserInterfaceThread(app)) {
        Window* window = Window::FromHandle(target);
        return window ? window->WindowProc(message, wParam, lParam) : 0;
    }
    if (!IsRegistered(target)) return 0;
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        app,
        [&] {
            if (Window* window = Window::FromHandle(target)) result = window->WindowProc(message, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

LRESULT SendMessage(Window* target, unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return target ? SendMessage(target->Handle(), message, wParam, lParam) : 0;
}

bool PostMessage(WindowHandle target, unsigned int message, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !IsRegistered(target)) return false;
    return QMetaObject::invokeMethod(
        app,
        [target, message, wParam, lParam] {
            if (Window* window = Window::FromHandle(target)) window->WindowProc(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

bool PostMessage(Window* target, unsigned int message, WPARAM wParam, LPARAM lParam)
{
    return target ? PostMessage(target->Handle(), message, wParam, lParam) : false;
}

}  // namespace platform::ui
