#include "clientmgr/view/QueuedSteps.h"

#include <limits>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "practice/services/OnlineSession.h"

namespace ClientMgr {

void RunQueuedSteps(QWidget* parent, const std::string& text, int total, const std::function<bool()>& step,
                    const std::function<int()>& position, const std::function<void()>& cancel)
{
    QProgressDialog progress(QString::fromStdString(text), QStringLiteral("Cancel"), 0, total, parent);
    progress.setObjectName(QStringLiteral("ClientManagerProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Never shown by its own timer, which fires inside a step's question
    // and puts the progress over it, blocking its buttons: it is shown here,
    // between steps, while no other window is modal.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    // The first value restarts that timer with the duration just set (the
    // constructor's started with Qt's default).
    progress.setValue(0);
    QElapsedTimer sinceStart;
    sinceStart.start();
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel(); });
    QEventLoop loop;
    QElapsedTimer sincePaint;
    sincePaint.start();
    std::function<void()> next;
    next = [&] {
        // A sign-in's own loop runs the queued step too: it waits for the end.
        if (!Tax::OnlineSession().ReadyForWork()) {
            QTimer::singleShot(kSignInRecheckMs, &loop, next);
            return;
        }
        const bool more = step();
        progress.setValue(std::min(position(), total));
        if (more && !progress.isVisible() && sinceStart.elapsed() >= kProgressShowMs &&
            QApplication::activeModalWidget() == nullptr)
            progress.show();
        if (progress.isVisible() && sincePaint.elapsed() >= kProgressRepaintMs) {
            progress.repaint();
            sincePaint.restart();
        }
        if (more)
            QTimer::singleShot(0, &loop, next);
        else
            loop.quit();
    };
    QTimer::singleShot(0, &loop, next);
    loop.exec();
}

}  // namespace ClientMgr
