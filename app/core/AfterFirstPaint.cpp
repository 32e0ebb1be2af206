// The queue of work that follows the main window's first paint.
#include "app/core/AfterFirstPaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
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
    due = false;
    if (!window) return;
    window->installEventFilter(this);
    QTimer::singleShot(longestWait, this, [this] {
        if (!due) BecomeDue();
    });
}

void AfterFirstPaint::Add(std::function<void()> newWork)
{
    work.push_back(std::move(newWork));
}

void AfterFirstPaint::RunNow()
{
    // Taken out first: a piece of work may add more, or end the program.
    while (!work.empty()) {
        std::vector<std::function<void()>> now;
        now.swap(work);
        for (std::function<void()>& piece : now)
            if (piece) piece();
    }
}

void AfterFirstPaint::BecomeDue()
{
    due = true;
    if (window) window->removeEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { RunNow(); }, Qt::QueuedConnection);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (!due && watched == window && event->type() == QEvent::Paint) BecomeDue();
    return false;
}
