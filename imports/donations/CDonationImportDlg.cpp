/*
 * Builds the sign-in dialog and runs the import from it. The constructor lays out the fields and,
 * only if the return holds an earlier import, the choice between replacing and adding. OnImport
 * checks the input, calls SignInAndImport and keeps its answer in result_, which the caller can
 * read after the dialog closes.
 */
#include "imports/donations/CDonationImportDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/core/Prompt.h"

CDonationImportDlg::CDonationImportDlg(CTaxModuleManager* host, QWidget* parent, DonationServiceImport::Options options)
    : QDialog(parent), host_(host), options_(options)
{
    setObjectName("DonationImportDialog");
    setWindowTitle("Import Donations");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Sign in to the donation service to import your donations.", this));
    auto* form = new QFormLayout();
    user_ = new QLineEdit(this);
    user_->setObjectName("DonationUser");
    user_->setMaxLength(100);
    password_ = new QLineEdit(this);
    password_->setObjectName("DonationPassword");
    password_->setMaxLength(16);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow("User name:", user_);
    form->addRow("Password:", password_);
    layout->addLayout(form);
    // Without an earlier import both buttons stay null, which OnImport has to allow for.
    if (DonationImport::HasPriorImport(host_)) {
        replace_ = new QRadioButton("Remove and replace all previously imported events", this);
        replace_->setObjectName("DonationReplace");
        // Replacing is the default. Qt makes radio buttons of one parent exclusive, so choosing
        // the other clears this one.
        replace_->setChecked(true);
        add_ = new QRadioButton("Add to existing imported data", this);
        add_->setObjectName("DonationAdd");
        layout->addWidget(replace_);
        layout->addWidget(add_);
    }
    message_ = new QLabel(this);
    message_->setObjectName("DonationMessage");
    message_->setWordWrap(true);
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(this);
    // The box's accepted signal is left unconnected: a click only runs OnImport, which calls
    // accept() itself once the import has worked.
    import_ = buttons->addButton("Import", QDialogButtonBox::AcceptRole);
    import_->setObjectName("DonationImportButton");
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(import_, &QPushButton::clicked, this, &CDonationImportDlg::OnImport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDonationImportDlg::OnImport()
{
    const std::string user = user_->text().toStdString();
    const std::string password = password_->text().toStdString();
    // The name is checked first, so with both fields empty the user is asked for the name. Text is
    // not trimmed; a single space counts as filled in.
    if (user.empty() || password.empty()) {
        message_->setText(user.empty() ? "Please enter a username" : "Please enter a password");
        return;
    }
    // 1 replaces the earlier import, 0 adds to it; with no choice on show it is 0.
    const int overwrite = replace_ != nullptr && replace_->isChecked() ? 1 : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result_ = DonationImport::SignInAndImport(host_, user, password, overwrite, options_);
    // Qt keeps override cursors on a stack, so each set needs its restore, here before any message
    // is shown.
    QApplication::restoreOverrideCursor();
    // Cleared whatever the outcome: a new try needs the password again, while the user name stays.
    password_->clear();
    // Reaching the event limit closes the dialog as success does. The text goes in a message box
    // because message_ disappears with the dialog.
    if (result_.outcome == DonationImport::Outcome::Success || result_.outcome == DonationImport::Outcome::EventLimit) {
        platform::MessageBox(result_.message, "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
        accept();
        return;
    }
    message_->setText(QString::fromStdString(result_.message));
}
