#include "view/controls/ProgressBarThread.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>
#include <thread>

#include "platform/ui/TimerClock.h"

CProgressBar::CProgressBar()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CProgressBar"));
    // 197 x 30 dialog units.
    setFixedSize(296, 49);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    progress = new QProgressBar(this);
    progress->setObjectName(QString::number(kProgressControl));
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    layout->addWidget(progress);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CProgressBar::paintEvent(QPaintEvent* event)
{
    ++paints;
    QDialog::paintEvent(event);
}

void CProgressBar::ShowNow()
{
    show();
    raise();
    activateWindow();
    setEnabled(true);
}

ProgressBarThread::ProgressBarThread(const std::string& title, int showDelayMs) : dialog(new CProgressBar)
{
    dialog->setWindowTitle(QString::fromStdString(title));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (showDelayMs <= 0) {
        ShowWindow();
        return;
    }
    delayClock = &platform::ui::TimerClock::Current();
    delayTimer = delayClock->Start(static_cast<unsigned int>(showDelayMs), [this] {
        StopDelay();
        ShowWindow();
    });
}

void ProgressBarThread::ShowWindow()
{
    dialog->ShowNow();
    shown = true;
    repaintClock = &platform::ui::TimerClock::Current();
    repaintTimer = repaintClock->Start(kRepaintMs, [this] {
        dialog->Progress()->update();
        dialog->repaint();
    });
}

ProgressBarThread::~ProgressBarThread()
{
    StopDelay();
    if (repaintTimer != 0 && platform::ui::TimerClock::IsAlive(repaintClock))
        repaintClock->Stop(repaintTimer);
    // Deleting the window also drops the changes still posted to it.
    delete dialog;
}

void ProgressBarThread::StopDelay()
{
    if (delayTimer != 0 && platform::ui::TimerClock::IsAlive(delayClock))
        delayClock->Stop(delayTimer);
    delayTimer = 0;
}

void ProgressBarThread::Post(std::function<void(CProgressBar&)> change)
{
    CProgressBar* window = dialog;
    QMetaObject::invokeMethod(
        window, [window, change = std::move(change)] { change(*window); }, Qt::QueuedConnection);
}

void ProgressBarThread::SetRange(int low, int high)
{
    Post([low, high](CProgressBar& window) {
        // Equal ends: Qt's busy bar; otherwise the range.
        if (low == high)
            window.Progress()->setRange(0, 0);
        else
            window.Progress()->setRange(low, high);
    });
}

void ProgressBarThread::SetTitle(const std::string& title)
{
    Post([text = QString::fromStdString(title)](CProgressBar& window) { window.setWindowTitle(text); });
}

void ProgressBarThread::SetPos(int position)
{
    Post([position](CProgressBar& window) { window.Progress()->setValue(position); });
}

void ProgressBarThread::StepIt()
{
    Post([](CProgressBar& window) {
        QProgressBar* bar = window.Progress();
        if (bar->maximum() > bar->minimum()) {
            // Past the end the bar starts over, as a stepped bar does.
            const int next = bar->value() < bar->minimum() ? bar->minimum() + 1 : bar->value() + 1;
            bar->setValue(next > bar->maximum() ? bar->minimum() : next);
        }
        // Only the main window in front gives way; a message box stays.
        QWidget* front = QApplication::activeWindow();
        if (window.isVisible() && front && front != &window && !front->parentWidget() &&
            !qobject_cast<QDialog*>(front)) {
            window.raise();
            window.activateWindow();
        }
    });
}

void ProgressBarThread::Run(const std::string& title, int showDelayMs,
                            const std::function<void(ProgressBarThread&)>& work)
{
    ProgressBarThread progress(title, showDelayMs);
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}
