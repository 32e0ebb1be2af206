#include "app/core/AppEventHooks.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include "platform/ui/Application.h"

namespace {

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

}  // namespace

AppEventHooks::AppEventHooks(platform::ui::Application& app) : app_(app)
{
    qApp->installEventFilter(this);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdlePass(); });
}

AppEventHooks::~AppEventHooks()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool AppEventHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsInputEvent(event->type()) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Qt offers an unhandled event to the parents with the same event object.
    if (event == lastEvent_ && lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_)) {
        lastReceiver_ = widget;
        return false;
    }
    lastEvent_ = event;
    lastReceiver_ = widget;
    return app_.PreTranslateMessage(widget, event);
}

void AppEventHooks::IdlePass()
{
    // Only the main loop idles; modal dialogs run nested loops.
    if (inIdle_ || QThread::currentThread()->loopLevel() != 1) return;
    inIdle_ = true;
    const bool more = app_.OnIdle(idleCount_);
    inIdle_ = false;
    if (more) {
        ++idleCount_;
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    } else {
        idleCount_ = 0;
    }
}
