/*
 * Builds the sign-in form as a child widget of the account dialog and keeps the outcome for that
 * dialog to collect. A click on the button runs SignIn, which blocks on the exchange and then
 * either shows the refusal in the form or stores status, name and token and sends the dialog its
 * done message. The dialog reads those three values by field name through FetchSignInResult.
 */
#include "clientmgr/signin/AccountSignInModule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "clientmgr/signin/AccountSignIn.h"

// The click handler captures this module and the dialog, so both must outlive the window; the
// connection itself ends when the window is destroyed. The widgets are owned by the Qt parent
// chain, and the members are plain pointers to them.
QWidget* AccountSignInModule::OpenSignInWindow(platform::ui::Dialog* parent, const std::string&, const std::string&,
                                               bool, unsigned int doneMessage)
{
    window_ = new QWidget(parent);
    auto* layout = new QVBoxLayout(window_);
    auto* heading = new QLabel(QStringLiteral("Sign In to Quorin"), window_);
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    user_ = new QLineEdit(window_);
    user_->setObjectName(kUserField);
    password_ = new QLineEdit(window_);
    password_->setObjectName(kPasswordField);
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User name:"), user_);
    form->addRow(QStringLiteral("Password:"), password_);
    layout->addLayout(form);
    message_ = new QLabel(window_);
    message_->setObjectName(kMessageLabel);
    // Plain text keeps Qt from interpreting markup in a message.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    layout->addWidget(message_);
    auto* button = new QPushButton(QStringLiteral("Sign In"), window_);
    button->setObjectName(kSignInButton);
    button->setDefault(true);
    layout->addWidget(button);
    layout->addStretch();
    // Return in a field reaches the dialog, which presses its default
    // button: the one road of a sign-in, so one Return sends one.
    QObject::connect(button, &QPushButton::clicked, window_, [this, parent, doneMessage] { SignIn(parent, doneMessage); });
    return window_;
}

void AccountSignInModule::SignIn(platform::ui::Dialog* parent, unsigned int doneMessage)
{
    const std::string password = password_->text().toStdString();
    // The password lives in the field only until it is sent.
    password_->clear();
    // Blanks around the user name are dropped, but the password goes out exactly as typed, since
    // blanks may belong to it.
    const AccountSignIn::Reply reply = AccountSignIn::SignIn(user_->text().trimmed().toStdString(), password);
    if (!reply.signedIn) {
        message_->setText(QString::fromStdString(reply.message));
        // The password field is already empty here while the user name stays, so the user can
        // retype just the password.
        password_->setFocus();
        return;
    }
    // The three results are stored before the message goes out, so that a handler running at once
    // can already fetch them.
    status_ = "success";
    userName_ = reply.userName;
    token_ = reply.token;
    parent->SendMessage(doneMessage);
}

void AccountSignInModule::SuggestUserName(QWidget* window, const std::string& user)
{
    // Does nothing for a window other than the one opened last, or before any was opened.
    if (window == nullptr || window != window_ || user_ == nullptr) return;
    user_->setText(QString::fromStdString(user));
    password_->setFocus();
}

void AccountSignInModule::CloseSignInWindow(QWidget* window)
{
    // The window is only hidden; its parent still owns it and deletes it.
    if (window != nullptr && window == window_) window_->hide();
}

// An unknown field name and a value not yet filled both give no value, so before the first success
// every field reads as absent.
std::optional<std::string> AccountSignInModule::FetchSignInResult(QWidget*, const std::string& field)
{
    const std::string* value = field == "status"     ? &status_
                               : field == "username" ? &userName_
                               : field == "token"    ? &token_
                                                     : nullptr;
    if (value == nullptr || value->empty()) return std::nullopt;
    return *value;
}
