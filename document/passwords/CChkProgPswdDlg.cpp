/*
 * Decides whether the program needs a sign-in and, if so, runs the login dialog for it. A sign-in
 * rule is read first: online or type 0 passes straight through, type 1 asks for one program
 * password, and type 2 asks for a user name and password. OnInitDialog shapes the form to the
 * rule, OnOK copies the fields to members, and SignIn judges those members against the stored
 * values. The outcome is kept in a signed-in flag besides the dialog result, and
 * CheckProgramPassword requires both.
 */
#include "document/passwords/CChkProgPswdDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "document/passwords/IPracticeSecurity.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"

namespace {

constexpr const char* kSection = "SETTINGS";
constexpr const char* kLastLoginKey = "PREPLASTLOGIN";
constexpr int kWidth = 340;
constexpr int kHeight = 180;
constexpr const char* kReadCaller = "CChkProgPswdDlg::OnInitDialog";

}  // namespace

// Online practice is tested first and returns early, so the local security settings are not read
// for it. For a local practice the type that leaves here is 0, 1 or 2, which lets OnInitDialog and
// SignIn treat everything other than 0 and 1 as the user form.
CChkProgPswdDlg::SignInRule CChkProgPswdDlg::ReadSignInRule(Tax::IPracticeSecurity* security)
{
    SignInRule rule;
    if (Tax::AppServices().IsPrepOnline()) {
        rule.online = true;
        return rule;
    }
    int type = 0;
    std::string programPassword;
    if (security && security->ReadSecurity(kReadCaller, type, programPassword)) {
        rule.securityType = type;
        rule.programPassword = programPassword;
    }
    if (rule.securityType != 0 && rule.securityType != 1 && rule.securityType != 2) {
        // Unknown means damaged preferences: ask for a user rather than let
        // anyone in.
        Tax::Log(2, "CChkProgPswdDlg::OnInitDialog unknown security type");
        rule.securityType = 2;
    }
    return rule;
}

// Takes a rule the caller has already read. Setting ruleGiven_ stops OnInitDialog from reading it
// again, so the decision to ask and the form shown rest on the same values.
CChkProgPswdDlg::CChkProgPswdDlg(QWidget* parent, Tax::IPracticeSecurity* security, const SignInRule& rule)
    : CChkProgPswdDlg(parent, security)
{
    ruleGiven_ = true;
    ruleOnline_ = rule.online;
    securityType_ = rule.securityType;
    programPassword_ = rule.programPassword;
}

// Without a rule from the caller, OnInitDialog reads one through this security pointer. The dialog
// does not delete the pointer, so the object must outlive it.
CChkProgPswdDlg::CChkProgPswdDlg(QWidget* parent, Tax::IPracticeSecurity* security)
    : platform::ui::Dialog(parent, IDD), security_(security)
{
    setWindowTitle(QStringLiteral("Quorin Login"));
    // Fixed positions: the single-password form moves the password row to
    // the middle of the dialog.
    messageLabel_ = new QLabel(this);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setGeometry(10, 8, kWidth - 20, 44);
    Controls::SetControlId(messageLabel_, kMessageControl);

    userLabel_ = new QLabel(QStringLiteral("Username :"), this);
    userLabel_->setGeometry(30, 60, 80, 22);
    Controls::SetControlId(userLabel_, kUserLabel);
    userEdit_ = new QLineEdit(this);
    userEdit_->setGeometry(115, 60, 190, 22);
    Controls::SetControlId(userEdit_, kUserEdit);

    passwordLabel_ = new QLabel(QStringLiteral("Password : "), this);
    passwordLabel_->setGeometry(30, 90, 80, 22);
    Controls::SetControlId(passwordLabel_, kPasswordLabel);
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passwordEdit_->setMaxLength(kMaxPasswordLength);
    passwordEdit_->setGeometry(115, 90, 190, 22);
    Controls::SetControlId(passwordEdit_, kPasswordEdit);

    secondLabel_ = new QLabel(this);
    secondLabel_->setAlignment(Qt::AlignCenter);
    secondLabel_->setGeometry(115, 116, 190, 16);
    Controls::SetControlId(secondLabel_, kSecondText);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    // The two buttons sit evenly about the middle: with a width of 340, OK spans 85 to 165 and
    // Cancel 175 to 255.
    ok->setGeometry(kWidth / 2 - 85, kHeight - 36, 80, 26);
    ok->setDefault(true);
    Controls::SetControlId(ok, platform::IDOK);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setGeometry(kWidth / 2 + 5, kHeight - 36, 80, 26);
    // Qt makes push buttons in a dialog auto-default, so a focused Cancel would otherwise take
    // over the Enter key from OK.
    cancel->setAutoDefault(false);
    Controls::SetControlId(cancel, platform::IDCANCEL);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    setFixedSize(kWidth, kHeight);
}

// Builds the dialog only when the rule asks for a sign-in; otherwise it returns true at once. The
// product name has to be set before DoModal, because OnInitDialog puts it into the message.
bool CChkProgPswdDlg::CheckProgramPassword(QWidget* parent, Tax::IPracticeSecurity* security,
                                           const std::string& productName)
{
    const SignInRule rule = ReadSignInRule(security);
    if (!rule.MustAsk()) return true;
    CChkProgPswdDlg dialog(parent, security, rule);
    dialog.SetProductName(productName);
    return dialog.DoModal() == platform::IDOK && dialog.IsSignedIn() != 0;
}

bool CChkProgPswdDlg::OnInitDialog()
{
    platform::ui::Dialog::OnInitDialog();
    Tax::IAppServices& app = Tax::AppServices();
    if (!ruleGiven_) {
        const SignInRule rule = ReadSignInRule(security_);
        ruleOnline_ = rule.online;
        securityType_ = rule.securityType;
        programPassword_ = rule.programPassword;
    }
    if (ruleOnline_) {
        // The online practice signs in on its own.
        signedIn_ = 1;
        // The dialog ends during its own initialisation, so the flag is set first for a caller
        // that tests IsSignedIn after DoModal.
        EndDialog(platform::IDOK);
        return false;
    }
    if (securityType_ == 0) {
        signedIn_ = 1;
        EndDialog(platform::IDOK);
        return false;
    }
    if (securityType_ == 1) {
        userLabel_->hide();
        userEdit_->hide();
        CentrePasswordRow();
        message_ = productName_ + " has been password protected. Please enter the appropriate password below.";
        initialFocus_ = kPasswordEdit;
    } else {
        message_ = productName_ + " has been password protected. Please enter the appropriate login type and password.";
        // The last login name is filled in beforehand, and the focus then goes to the password.
        // With no saved name the focus starts in the user field.
        userName_ = app.GetProfileString(kSection, kLastLoginKey, "");
        initialFocus_ = userName_.empty() ? kUserEdit : kPasswordEdit;
    }

    messageLabel_->setText(QString::fromStdString(message_));
    userEdit_->setText(QString::fromStdString(userName_));
    passwordEdit_->setText(QString::fromStdString(password_));
    secondLabel_->setText(QString::fromStdString(second_));
    (initialFocus_ == kUserEdit ? userEdit_ : passwordEdit_)->setFocus();
    return false;
}

// Centres the label and field as one row, using the sizes set in the constructor. At 340 by 180,
// with a label 80 wide and a field 190 by 22, x is 170 - 40 - 95 = 35 and y is 90 - 11 = 79. The
// field then starts at 120, and the second label goes below it at 106.
void CChkProgPswdDlg::CentrePasswordRow()
{
    const int w = width();
    const int h = height();
    const int labelWidth = passwordLabel_->width();
    const int editWidth = passwordEdit_->width();
    const int editHeight = passwordEdit_->height();
    const int x = w / 2 - labelWidth / 2 - editWidth / 2;
    const int y = h / 2 - editHeight / 2;
    passwordLabel_->move(x, y);
    passwordEdit_->move(x + labelWidth + 5, y);
    secondLabel_->move(x + labelWidth + 5, y + editHeight + 5);
}

// Checks the typed values held in the members, so OnOK must copy the fields first. On failure
// error holds the text to show; on success signedName is the user's name, or empty for the single
// program password, which belongs to no user.
bool CChkProgPswdDlg::SignIn(std::string& error, std::string& signedName)
{
    error = kPasswordError;
    signedName.clear();
    if (securityType_ == 1) {
        if (!Tax::ProgramPassword::Matches(programPassword_, password_)) return false;
        // After a match, a password stored in clear is replaced by its hashed form. A failed store
        // is only logged and the user still gets in; the stored value stays clear, so the next
        // sign-in tries again. The member changes only once the store has succeeded.
        if (Tax::ProgramPassword::IsClear(programPassword_) && security_) {
            const std::string hashed = Tax::ProgramPassword::Make(password_);
            if (security_->StoreProgramPassword("CChkProgPswdDlg::SignIn", hashed))
                programPassword_ = hashed;
            else
                Tax::Log(2, "CChkProgPswdDlg::SignIn could not replace the clear program password");
        }
        return true;
    }

    // An empty name, a missing security object, an unknown user and a wrong password all leave
    // with this same text.
    error = kUserError;
    if (userName_.empty() || !security_) return false;
    Tax::LocalUser user;
    if (!security_->FindUser("CChkProgPswdDlg::OnOK", userName_, user)) return false;
    if (!Tax::ProgramPassword::Matches(user.password, password_)) return false;
    // The same replacement as for the program password, made for the matched user's record.
    if (Tax::ProgramPassword::IsClear(user.password) &&
        !security_->StoreUserPassword("CChkProgPswdDlg::SignIn", user.username, Tax::ProgramPassword::Make(password_)))
        Tax::Log(2, "CChkProgPswdDlg::SignIn could not replace the clear user password");
    // The name comes from the record found, whereas OnOK saves the name as typed for the next
    // login.
    signedName = user.username;
    return true;
}

void CChkProgPswdDlg::OnOK()
{
    userName_ = userEdit_->text().toStdString();
    password_ = passwordEdit_->text().toStdString();

    std::string error;
    std::string signedName;
    // A failed attempt keeps the dialog open with the password selected, ready to be typed over.
    // The current user, the saved login name and the signed-in flag change only after this check
    // has passed.
    if (!SignIn(error, signedName)) {
        platform::MessageBox(error, "", platform::MB_OK | platform::MB_ICONWARNING);
        passwordEdit_->selectAll();
        passwordEdit_->setFocus();
        return;
    }
    ::CurrentLocalUserName = signedName;
    Tax::AppServices().WriteProfileString(kSection, kLastLoginKey, userName_);
    signedIn_ = 1;
    platform::ui::Dialog::OnOK();
}

// Clears the flag before closing, so IsSignedIn agrees with the cancelled result.
void CChkProgPswdDlg::OnCancel()
{
    signedIn_ = 0;
    platform::ui::Dialog::OnCancel();
}
