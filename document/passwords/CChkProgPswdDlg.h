// Sign-in of the preparer edition at start-up, when the practice's data is
// kept on this computer: nothing, one program password, or a user of the
// practice with a password, as the firm-wide preferences choose.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"

class QLabel;
class QLineEdit;

namespace Tax {
class IPracticeSecurity;
}

class CChkProgPswdDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 1552;
    static constexpr int kMessageControl = 1060;
    static constexpr int kUserLabel = 1328;
    static constexpr int kUserEdit = 1140;
    static constexpr int kPasswordLabel = 1158;
    static constexpr int kPasswordEdit = 1056;
    static constexpr int kSecondText = 1061;
    static constexpr int kMaxPasswordLength = 12;
    static constexpr const char* kPasswordError = "Invalid Password. Please try again.";
    static constexpr const char* kUserError = "Invalid username and/or password. Please try again.";
    static constexpr const char* kDefaultProductName = "Quorin Professional";

    // What the practice asks of whoever starts the program, read before any
    // window is built: most practices ask nothing, and then no dialog is made.
    struct SignInRule {
        bool online = false;    // the online practice signs in on its own
        int securityType = 0;   // 0 nothing, 1 program password, 2 user and password
        std::string programPassword;
        bool MustAsk() const { return !online && securityType != 0; }
    };
    // Reads the rule as the dialog would; unreadable preferences ask nothing,
    // an unknown security type asks for a user.
    static SignInRule ReadSignInRule(Tax::IPracticeSecurity* security);

    // `security` (not owned) answers for the practice data; without it the
    // preferences cannot be read and the sign-in passes.
    explicit CChkProgPswdDlg(QWidget* parent = nullptr, Tax::IPracticeSecurity* security = nullptr);
    // Uses a rule already read instead of reading it again.
    CChkProgPswdDlg(QWidget* parent, Tax::IPracticeSecurity* security, const SignInRule& rule);

    // The start-up sign-in: true only when the dialog ended with OK and the
    // user signed in, or nothing had to be asked (then no dialog is built).
    static bool CheckProgramPassword(QWidget* parent, Tax::IPracticeSecurity* security,
                                     const std::string& productName = kDefaultProductName);

    // The edition name at the head of the message.
    void SetProductName(const std::string& name) { productName_ = name; }

    int GetSecurityType() const { return securityType_; }
    // Set once the user signed in (or nothing had to be asked).
    int IsSignedIn() const { return signedIn_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetUserName() const { return userName_; }
    // The control that gets the keyboard focus at start.
    int InitialFocusId() const { return initialFocus_; }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void CentrePasswordRow();
    // A password the practice data still keeps in the clear is replaced by
    // its hash on the first sign-in it matches.
    bool SignIn(std::string& error, std::string& signedName);

    Tax::IPracticeSecurity* security_;
    QLabel* messageLabel_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QLineEdit* userEdit_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QLabel* secondLabel_ = nullptr;
    std::string productName_ = kDefaultProductName;
    std::string userName_;
    std::string password_;
    std::string second_;
    std::string message_;
    int securityType_ = 0;
    std::string programPassword_;
    bool ruleGiven_ = false;
    bool ruleOnline_ = false;
    int signedIn_ = 0;
    int initialFocus_ = 0;
};
