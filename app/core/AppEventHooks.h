#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace platform::ui {
class Application;
}

// The application object of the program is built with the other start-up
// objects, before main() makes the QApplication, so the framework could not
// hook the event loop when it was built. This object does it afterwards: it
// hands input events to PreTranslateMessage (once each, not again on their
// way up to the parents) and runs OnIdle when the main loop is about to wait.
class AppEventHooks : public QObject {
public:
    explicit AppEventHooks(platform::ui::Application& app);
    ~AppEventHooks() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IdlePass();

    platform::ui::Application& app_;
    QPointer<QWidget> lastReceiver_;
    const QEvent* lastEvent_ = nullptr;
    long idleCount_ = 0;
    bool inIdle_ = false;
};
