// The queue of work that follows the main window's first paint.
#include "app/core/AfterFirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <utility>

AfterFirstPaint::~AfterFirstPaint()
{
    if (window) window->removeEventFilter(this);
}

void AfterFirstPaint::Watch(QWidget* newWindow)
{
    if (window) window->removeEventFilter(this);
    window = newWindow;
    painted = false;
    if (window) window->installEventFilter(this);
}

void AfterFirstPaint::Add(std::function<void()> newWork)
{
    work.push_back(std::move(newWork));
}

void AfterFirstPaint::RunNow()
{
    // Taken out first: a piece of work may add more, or end the program.
    while (!work.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(work);
        for (std::function<void()>& piece : due)
            if (piece) piece();
    }
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window && event->type() == QEvent::Paint && !painted) {
        painted = true;
        window->removeEventFilter(this);
        // Queued, so the paint itself (and the picture reaching the screen)
        // comes first.
        QMetaObject::invokeMethod(this, [this] { RunNow(); }, Qt::QueuedConnection);
    }
    return false;
}
