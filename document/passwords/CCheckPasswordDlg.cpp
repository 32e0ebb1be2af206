/*
 * Shows a message with one password field and copies the typed text to a member on OK. Text given
 * through the setters reaches the controls only in OnInitDialog, so it has to be set before
 * DoModal. Cancelling leaves the password member as it was.
 */
#include "document/passwords/CCheckPasswordDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/passwords/PasswordDialogCommon.h"
#include "document/passwords/ReturnPassword.h"
#include "platform/ui/StandardIds.h"
#include "view/controls/DialogControls.h"

CCheckPasswordDlg::CCheckPasswordDlg(QWidget* parent) : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QStringLiteral("Password Protected Return"));
    auto* layout = new QVBoxLayout(this);

    messageLabel_ = new QLabel(this);
    messageLabel_->setWordWrap(true);
    // The caller supplies the message, and plain text keeps Qt from treating angle brackets in it
    // as markup.
    messageLabel_->setTextFormat(Qt::PlainText);
    Controls::SetControlId(messageLabel_, kMessageControl);
    layout->addWidget(messageLabel_);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Password : "), this));
    passwordEdit_ = PasswordDialogCommon::NewPasswordEdit(this, kPasswordEdit, Tax::ReturnPassword::kMaxLength);
    row->addWidget(passwordEdit_);
    layout->addLayout(row);

    secondLabel_ = new QLabel(this);
    secondLabel_->setTextFormat(Qt::PlainText);
    Controls::SetControlId(secondLabel_, kSecondText);
    layout->addWidget(secondLabel_);

    layout->addLayout(PasswordDialogCommon::NewButtonRow(this, true));
    PasswordDialogCommon::KeepTitleWhole(this);
}

bool CCheckPasswordDlg::OnInitDialog()
{
    messageLabel_->setText(QString::fromStdString(message_));
    passwordEdit_->setText(QString::fromStdString(password_));
    secondLabel_->setText(QString::fromStdString(second_).left(10));
    platform::ui::Dialog::OnInitDialog();
    passwordEdit_->setFocus();
    return false;
}

void CCheckPasswordDlg::OnOK()
{
    // Copied before the base class ends the dialog, because the caller reads GetPassword after
    // DoModal returns. An empty field is accepted too, so the caller has to expect an empty
    // string.
    password_ = passwordEdit_->text().toStdString();
    platform::ui::Dialog::OnOK();
}
