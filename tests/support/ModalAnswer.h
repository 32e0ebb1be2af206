// Answers a modal Qt window (a QDialog the program runs with exec: the print
// dialog, a file picker, the print preview) once it is up, as the user would.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace TestSupport {

// While the object lives, `act` runs once on the first modal window that
// `matches`, from that window's own event loop. The window is found when it
// shows, never by waiting for time (a timer that looks once is too early
// on a busy machine and leaves the window waiting for ever), and nothing
// runs once the object is gone (a late timer would reach the test's locals
// after they went out of scope).
//
//   auto answer = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) { dialog.accept(); });
//   printCommand->trigger();
//   EXPECT_TRUE(answer.Answered());
class ModalAnswer : public QObject {
public:
    ModalAnswer(std::function<bool(QWidget&)> matches, std::function<void(QWidget&)> act);
    ~ModalAnswer() override;
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool Answered() const { return answered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Look();

    std::function<bool(QWidget&)> matches_;
    std::function<void(QWidget&)> act_;
    bool answered_ = false;
    bool lookPending_ = false;
};

template <class T>
ModalAnswer AnswerModal(std::function<void(T&)> act)
{
    return ModalAnswer([](QWidget& window) { return dynamic_cast<T*>(&window) != nullptr; },
                       [act = std::move(act)](QWidget& window) { act(dynamic_cast<T&>(window)); });
}

// Every modal window of `T` the program opens while the object lives,
// answered as the user answers it: `act` runs in the window's own loop
// each time one shows (a run's question asked once per file).
template <class T>
class EachModal : public QObject {
public:
    explicit EachModal(std::function<void(T&)> act) : act_(std::move(act)) { qApp->installEventFilter(this); }
    ~EachModal() override { qApp->removeEventFilter(this); }
    EachModal(const EachModal&) = delete;
    EachModal& operator=(const EachModal&) = delete;
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && dynamic_cast<T*>(watched) != nullptr)
            QTimer::singleShot(0, this, [this, window = QPointer<QObject>(watched)] {
                auto* target = dynamic_cast<T*>(window.data());
                if (target == nullptr || !target->isVisible() || QApplication::activeModalWidget() != target) return;
                ++count_;
                act_(*target);
            });
        return false;
    }

private:
    std::function<void(T&)> act_;
    int count_ = 0;
};

// A click on `widget` through the window system, as a pointer gives it: a
// window another modal window blocks takes none (QTest's widget overloads
// would deliver it anyway).
void ClickThroughWindow(QWidget& widget);

}  // namespace TestSupport
