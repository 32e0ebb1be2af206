// Takes a new return password twice; warns about a weak one unless the user
// turned that warning off.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class QLineEdit;

class CAddPassword : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 599;
    static constexpr int kNewEdit = 1056;
    static constexpr int kConfirmEdit = 1057;
    static constexpr int kHelpButton = 9;
    static constexpr const char* kInvalidMessage = "Missing or Invalid Password";
    static constexpr const char* kWeakMessage =
        "We recommend using a stronger password. A strong password contains 3 of the following: a lower case "
        "character, an upper case character, a digit, and a special character. Would you like to alter your "
        "password?";

    explicit CAddPassword(QWidget* parent = nullptr);

    // 1 (Add) after construction; the Change command sets 0 before DoModal.
    void SetAddMode(int add) { addMode_ = add; }
    int GetAddMode() const { return addMode_; }
    // The new password, once the dialog ended with OK.
    const std::string& GetNewPassword() const { return newPassword_; }
    const std::string& GetConfirmation() const { return confirmation_; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* newEdit_ = nullptr;
    QLineEdit* confirmEdit_ = nullptr;
    std::string newPassword_;
    std::string confirmation_;
    int addMode_ = 1;
};
