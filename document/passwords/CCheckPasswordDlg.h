// Asks for the password of a protected return. The caller sets the message
// and compares the typed password after OK; the dialog checks nothing.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class QLabel;
class QLineEdit;

class CCheckPasswordDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 598;
    static constexpr int kMessageControl = 1060;
    static constexpr int kPasswordEdit = 1056;
    static constexpr int kSecondText = 1061;
    static constexpr int kHelpButton = 9;
    static constexpr const char* kDefaultMessage =
        "This return is password protected. Enter the correct password below and click the OK button.";

    explicit CCheckPasswordDlg(QWidget* parent = nullptr);

    void SetMessage(const std::string& message) { message_ = message; }
    const std::string& GetMessage() const { return message_; }
    void SetPassword(const std::string& password) { password_ = password; }
    // The typed password, once the dialog ended with OK.
    const std::string& GetPassword() const { return password_; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QLabel* messageLabel_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QLabel* secondLabel_ = nullptr;
    std::string message_ = kDefaultMessage;
    std::string password_;
    std::string second_;
};
