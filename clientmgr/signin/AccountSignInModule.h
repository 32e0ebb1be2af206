// The program's own sign-in module for the account window: a user name and
// a password field and a Sign In button (the default button, which Return
// in either field presses once). The password is posted once
// (AccountSignIn) and its field cleared at once; a refusal is said in the
// window, which stays open for another try. The window reports to the
// dialog only a success; the dialog's close box cancels.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/updates/ui/WaypLoginBrowserDlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

class AccountSignInModule final : public ISignInModule {
public:
    QWidget* OpenSignInWindow(platform::ui::Dialog* parent, const std::string& taxYear, const std::string& host,
                              bool flag, unsigned int doneMessage) override;
    void CloseSignInWindow(QWidget* window) override;
    std::optional<std::string> FetchSignInResult(QWidget* window, const std::string& field) override;
    // The user's name in its field, the password field to type in.
    void SuggestUserName(QWidget* window, const std::string& user) override;

    // The window's fields, for the program's tests.
    static constexpr const char* kUserField = "accountUser";
    static constexpr const char* kPasswordField = "accountPassword";
    static constexpr const char* kSignInButton = "accountSignIn";
    static constexpr const char* kMessageLabel = "accountMessage";

private:
    void SignIn(platform::ui::Dialog* parent, unsigned int doneMessage);

    QWidget* window_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* message_ = nullptr;
    std::string status_;
    std::string userName_;
    std::string token_;
};
