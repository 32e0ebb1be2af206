// While a modal window runs, the wait cursors of the steps around it are
// set aside, as a dialog on Windows shows its own cursor over a busy
// program, and they come back when it ends.
#pragma once

#include <QCursor>
#include <QGuiApplication>
#include <vector>

namespace platform {

class WaitCursorPause {
public:
    WaitCursorPause()
    {
        while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            saved_.push_back(*cursor);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~WaitCursorPause()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) QGuiApplication::setOverrideCursor(*it);
    }
    WaitCursorPause(const WaitCursorPause&) = delete;
    WaitCursorPause& operator=(const WaitCursorPause&) = delete;

private:
    std::vector<QCursor> saved_;
};

}  // namespace platform
