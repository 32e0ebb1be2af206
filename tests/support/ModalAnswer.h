// Answers a modal Qt window (a QDialog the program runs with exec: the print
// dialog, a file picker, the print preview) once it is up, as the user would.
#pragma once

#include <QObject>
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

}  // namespace TestSupport
