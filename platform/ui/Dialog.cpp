// Modal runs through QDialog::exec or, in tests, through the dialog responder.
#include "platform/ui/Dialog.h"

#include <cxxabi.h>

#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>

#include "platform/qt/WaitCursorPause.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogResponder.h"

namespace platform::ui {

namespace {

// A responder that keeps pressing a button the dialog refuses would loop for ever.
constexpr int kMaxScriptedAnswers = 100;

std::string Demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// The plain text of a button that goes on with the dialog.
bool GoesOn(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    // Not Print: beside Close (the tip of the day) Enter should not print.
    for (const char* word : {"OK", "Yes", "Save", "Continue", "Close", "Done", "Finish", "Next", "Open", "Select",
                             "Choose"})
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0 ||
            text.startsWith(QLatin1String(word) + QLatin1Char(' '), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

Dialog::Dialog(QWidget* parent, int templateId) : QDialog(parent), Window(this), templateId_(templateId) {}

Dialog::~Dialog() = default;

int Dialog::DoModal()
{
    ended_ = false;
    result_ = -1;
    runningModal_ = true;
    struct EndOfRun {
        bool& flag;
        ~EndOfRun() { flag = false; }
    } endOfRun{runningModal_};

    if (DialogResponder* responder = GetDialogResponder()) {
        OnInitDialog();
        for (int round = 0; !ended_ && round < kMaxScriptedAnswers; ++round) {
            const std::optional<int> answer = responder->Answer(*this);
            if (!answer) return -1;
            if (*answer == IDOK)
                OnOK();
            else if (*answer == IDCANCEL)
                OnCancel();
            else
                EndDialog(*answer);
        }
        return ended_ ? result_ : -1;
    }

    OnInitDialog();
    if (ended_) return result_;
    PrepareKeyboard();
    const WaitCursorPause pause;
    const int code = exec();
    return ended_ ? result_ : code;
}

bool Dialog::Create()
{
    ended_ = false;
    result_ = -1;
    OnInitDialog();
    if (ended_) return false;
    PrepareKeyboard();
    show();
    return true;
}

void Dialog::EndDialog(int result)
{
    result_ = result;
    ended_ = true;
    QDialog::done(result);
}

std::string Dialog::DialogName() const
{
    const QString name = objectName();
    if (!name.isEmpty()) return name.toStdString();
    return Demangle(typeid(*this).name());
}

bool Dialog::OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui)
{
    if (Window::OnCmdMsg(id, code, ui)) return true;
    if (id >= ID_SYSTEM_FIRST) return false;
    Application* app = Application::Instance();
    return app && app->OnCmdMsg(id, code, ui);
}

void Dialog::OnOK()
{
    EndDialog(IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::OnClose()
{
    OnCancel();
}

bool Dialog::OnInitDialog()
{
    return true;
}

void Dialog::PrepareKeyboard()
{
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    bool hasDefault = false;
    QPushButton* onward = nullptr;
    for (QPushButton* button : buttons) {
        if (button->isHidden() || !button->isEnabled()) continue;
        hasDefault = hasDefault || button->isDefault();
        if (onward == nullptr && GoesOn(button->text())) onward = button;
    }
    if (!hasDefault && onward != nullptr) onward->setDefault(true);
    if (focusWidget() != nullptr) return;
    for (QWidget* next = nextInFocusChain(); next != nullptr && next != this; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) == 0 || !next->isEnabled() || next->isHidden() ||
            !isAncestorOf(next))
            continue;
        next->setFocus(Qt::TabFocusReason);
        return;
    }
}

void Dialog::accept()
{
    OnOK();
}

void Dialog::reject()
{
    OnCancel();
}

}  // namespace platform::ui
