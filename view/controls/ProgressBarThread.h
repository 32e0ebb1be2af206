// The progress window of long operations. The operation runs on a worker
// thread and reports its progress from there; the window lives on the
// window thread, which keeps drawing it. It shows only when the operation
// lasts longer than its delay, and it has no Cancel: the operation ends it.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <string>

class QProgressBar;
namespace platform::ui {
class TimerClock;
}

// The window: a caption over one progress bar, centred, without a close
// button.
class CProgressBar : public QDialog {
    Q_OBJECT

public:
    static constexpr int kProgressControl = 22;

    CProgressBar();
    QProgressBar* Progress() const { return progress; }
    // Paints of the window so far (window thread).
    int Paints() const { return paints; }
    // Shown, brought to the front and enabled.
    void ShowNow();
    // Escape and the window manager's close do not end the operation.
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QProgressBar* progress = nullptr;
    int paints = 0;
};

class ProgressBarThread {
public:
    // A shown window is repainted this often, whatever the work posts, so a
    // busy bar moves and the window never looks hung between two steps.
    static constexpr unsigned int kRepaintMs = 100;

    // On the window thread: the window is made hidden and shows after
    // `showDelayMs` (at once for 0) unless the object has gone by then. The
    // delay runs on the window timers' clock (platform::ui::TimerClock), so
    // a test judges it on a clock of its own.
    ProgressBarThread(const std::string& title, int showDelayMs);
    // Closes the window; what was still posted to it is dropped.
    ~ProgressBarThread();
    ProgressBarThread(const ProgressBarThread&) = delete;
    ProgressBarThread& operator=(const ProgressBarThread&) = delete;

    // From any thread; applied on the window thread in the order posted.
    // Equal ends make the bar a busy bar; different ends a range.
    void SetRange(int low, int high);
    // The window's caption, for a work of several stages.
    void SetTitle(const std::string& title);
    void SetPos(int position);
    // One step; then, when the main window is in front of a shown progress
    // window, the progress window comes back to the front.
    void StepIt();

    CProgressBar& Dialog() { return *dialog; }
    bool WasShown() const { return shown; }

    // Runs `work` on a worker thread with a progress window; the window
    // thread keeps its events going (without the user's input) until the
    // work has ended. An exception of the work comes out here.
    static void Run(const std::string& title, int showDelayMs, const std::function<void(ProgressBarThread&)>& work);

private:
    void Post(std::function<void(CProgressBar&)> change);
    // Ends the delay's timer when it still runs (window thread).
    void StopDelay();
    // Shows the window and starts its repaints (window thread).
    void ShowWindow();

    CProgressBar* dialog = nullptr;
    std::atomic<bool> shown{false};
    // The delay's timer on its clock; 0 when none runs.
    platform::ui::TimerClock* delayClock = nullptr;
    int delayTimer = 0;
    // The repaints' timer on its clock; 0 when none runs.
    platform::ui::TimerClock* repaintClock = nullptr;
    int repaintTimer = 0;
};
