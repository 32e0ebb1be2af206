/*
 * Collects a new return password and keeps it in memory for the caller; nothing here stores it.
 * The constructor builds the two fields, OnInitDialog applies the mode, so SetAddMode has to come
 * before DoModal, and OnOK decides whether the dialog may close. An empty or mismatched entry is
 * refused, while a weak one only raises a question the user can decline.
 */
#include "document/passwords/CAddPassword.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/passwords/PasswordDialogCommon.h"
#include "document/passwords/ReturnPassword.h"
#include "foundation/misc/MiscTextPassword.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "view/controls/CDoNotShowAgain.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kWarningKey = "SHOWSTRONGPASSWORDWARNING";

}  // namespace

CAddPassword::CAddPassword(QWidget* parent) : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QStringLiteral("Add Password"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    newEdit_ = PasswordDialogCommon::NewPasswordEdit(this, kNewEdit, Tax::ReturnPassword::kMaxLength);
    form->addRow(QStringLiteral("Enter New Password : "), newEdit_);
    confirmEdit_ = PasswordDialogCommon::NewPasswordEdit(this, kConfirmEdit, Tax::ReturnPassword::kMaxLength);
    form->addRow(QStringLiteral("Confirm Password : "), confirmEdit_);
    layout->addLayout(form);
    // The limit is written out in this text, while the fields take theirs from
    // ReturnPassword::kMaxLength, so a change to one needs the other.
    layout->addWidget(new QLabel(QStringLiteral("Note: Passwords cannot exceed 8 characters."), this));
    layout->addLayout(PasswordDialogCommon::NewButtonRow(this, true));
    PasswordDialogCommon::KeepTitleWhole(this);
}

bool CAddPassword::OnInitDialog()
{
    // The constructor has set the Add title, so only mode 0 replaces it, and KeepTitleWhole runs
    // again for the new text.
    if (addMode_ == 0) {
        setWindowTitle(QStringLiteral("Change Password"));
        PasswordDialogCommon::KeepTitleWhole(this);
    }
    newEdit_->setText(QString::fromStdString(newPassword_));
    confirmEdit_->setText(QString::fromStdString(confirmation_));
    platform::ui::Dialog::OnInitDialog();
    newEdit_->setFocus();
    return false;
}

void CAddPassword::OnOK()
{
    // The members take the typed text before any check, so they also hold a refused entry if the
    // user then cancels. Rely on them only after DoModal gives IDOK.
    newPassword_ = newEdit_->text().toStdString();
    confirmation_ = confirmEdit_->text().toStdString();

    if (newPassword_.empty() || newPassword_ != confirmation_) {
        platform::MessageBox(kInvalidMessage, "", platform::MB_OK);
        return;
    }

    Tax::IAppServices& app = Tax::AppServices();
    // A missing setting reads as 1, which keeps the warning on until it is suppressed.
    if (app.GetProfileInt(kSection, kWarningKey, 1) != 0 && !Misc::IsStrongPassword(newPassword_.c_str())) {
        CDoNotShowAgain warning(this);
        warning.SetMessage(kWeakMessage);
        warning.SetYesNo(true);
        const int answer = warning.DoModal();
        // The choice to suppress is saved whichever answer was given, so it also holds when the
        // user goes back to pick another password.
        if (warning.GetSuppress()) app.WriteProfileInt(kSection, kWarningKey, 0);
        // Yes: the user wants to pick another password.
        if (answer == platform::IDOK) {
            newEdit_->selectAll();
            newEdit_->setFocus();
            return;
        }
    }
    platform::ui::Dialog::OnOK();
}
