#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace TestSupport {

ModalAnswer::ModalAnswer(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> act)
    : matches_(std::move(matches)), act_(std::move(act))
{
    qApp->installEventFilter(this);
}

ModalAnswer::~ModalAnswer()
{
    qApp->removeEventFilter(this);
}

bool ModalAnswer::eventFilter(QObject* watched, QEvent* event)
{
    // A window shows before its modal loop runs: the look is posted, so it
    // happens inside that loop, once the window is the modal one.
    if (event->type() == QEvent::Show && !answered_ && !lookPending_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        lookPending_ = true;
        QTimer::singleShot(0, this, [this] { Look(); });
    }
    return false;
}

void ClickThroughWindow(QWidget& widget)
{
    QWidget* top = widget.window();
    if (QWindow* window = top->windowHandle())
        QTest::mouseClick(window, Qt::LeftButton, {}, widget.mapTo(top, widget.rect().center()));
}

void ModalAnswer::Look()
{
    lookPending_ = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (answered_ || modal == nullptr || !matches_(*modal)) return;
    answered_ = true;
    act_(*modal);
}

}  // namespace TestSupport
