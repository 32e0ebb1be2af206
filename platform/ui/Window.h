// What every window of the program has beside its Qt widget: a handle, numbered messages, commands, timers.
#pragma once

#include <cstdint>
#include <map>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/StandardIds.h"

class QEvent;
class QWidget;

namespace platform::ui {

class TimerClock;

// Names a window for as long as it exists; messages sent or posted to a
// handle whose window is gone are dropped. Safe to hand to worker threads.
enum class WindowHandle : std::uint64_t { None = 0 };

// Mixed into the framework's widgets (View, FrameWindow, Dialog). All members
// are for the user-interface thread, except the free SendMessage and
// PostMessage below, which any thread may call.
class Window : public CmdTarget {
public:
    // `self` is the widget this object is part of.
    explicit Window(QWidget* self);
    ~Window() override;

    QWidget* GetWidget() const { return self_; }
    WindowHandle Handle() const { return handle_; }
    // The window of a handle, null when it is gone. User-interface thread only.
    static Window* FromHandle(WindowHandle handle);
    // The framework window a widget is, or null.
    static Window* FromWidget(QWidget* widget);

    // The control id: a view holds AFX_IDW_PANE_FIRST while it is a frame's
    // first pane, 0 when it has none.
    int GetDlgCtrlID() const { return controlId_; }
    void SetDlgCtrlID(int id) { controlId_ = id; }

    // Handles a message at once (from another thread: on the user-interface
    // thread, waiting until it is done) and returns the handler's result.
    LRESULT SendMessage(unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message and returns at once; false when it cannot be queued.
    bool PostMessage(unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Posts WM_COMMAND with the command id.
    bool PostCommand(CommandId id) { return PostMessage(WM_COMMAND, id, 0); }

    // Dispatches one message: WM_COMMAND to OnCommand (result 1 when
    // handled), then the class's ON_MESSAGE entries, then WM_TIMER to
    // OnTimer and WM_CLOSE to OnClose, anything else to DefWindowProc.
    virtual LRESULT WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam);
    // A command message (the id in the low word of wParam). A command whose
    // item is disabled by its update handler is swallowed unexecuted; others
    // go along the routing (OnCmdMsg). True when handled.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // Unhandled messages; 0.
    virtual LRESULT DefWindowProc(unsigned int message, WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(unsigned int timerId);
    // Default: DestroyWindow.
    virtual void OnClose();
    // Sees key and mouse events of this window and its children before they
    // reach their target (see Application::PreTranslateMessage); true
    // swallows the event.
    virtual bool PreTranslateMessage(QEvent* event);

    // Starts (or restarts, for an id already running) a periodic timer that
    // delivers WM_TIMER with the id; periods below 10 ms count as 10 ms.
    // Returns the id, 0 for id 0 (not a timer id).
    unsigned int SetTimer(unsigned int timerId, unsigned int elapseMs);
    // False when no such timer runs.
    bool KillTimer(unsigned int timerId);
    bool HasTimer(unsigned int timerId) const { return timers_.count(timerId) != 0; }

    // Show commands (SW_HIDE ...); true when the window was visible before.
    bool ShowWindow(int showCommand);

    // Ends the window: OnDestroy, its timers stop, the widget is hidden and
    // deleted once control returns to the event loop.
    virtual void DestroyWindow();
    bool IsBeingDestroyed() const { return destroying_; }

protected:
    virtual void OnDestroy() {}
    void KillAllTimers();

private:
    struct Timer {
        TimerClock* clock;
        int handle;
    };

    QWidget* self_;
    WindowHandle handle_;
    int controlId_ = 0;
    std::map<unsigned int, Timer> timers_;
    bool destroying_ = false;
};

// Any thread. From a worker, SendMessage blocks until the user-interface
// thread has handled the message; it must not be called from a worker the
// user-interface thread is waiting for. 0 when the window is gone.
LRESULT SendMessage(WindowHandle target, unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(Window* target, unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queued for the user-interface thread in posting order; false when the
// window is gone or there is no application.
bool PostMessage(WindowHandle target, unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostMessage(Window* target, unsigned int message, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace platform::ui
