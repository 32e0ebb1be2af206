// The running program as an online practice's preparer starts it against
// the fake practice service: what the in-program tests of the online
// practice share.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/core/CTaxApp.h"
#include "clientmgr/signin/AccountSignInModule.h"
#include "online/http/ServerMode.h"
#include "online/prep/PrepApiClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/ui/Dialog.h"
#include "tests/support/FakePracticeServer.h"

namespace OnlinePracticeTest {

// Types into the account window's module, as the user would, and presses
// Sign In.
inline void TypeAccount(platform::ui::Dialog& dialog, const char* user, const char* password)
{
    auto* userField = dialog.findChild<QLineEdit*>(AccountSignInModule::kUserField);
    auto* passwordField = dialog.findChild<QLineEdit*>(AccountSignInModule::kPasswordField);
    auto* button = dialog.findChild<QPushButton*>(AccountSignInModule::kSignInButton);
    ASSERT_NE(userField, nullptr);
    ASSERT_NE(passwordField, nullptr);
    ASSERT_NE(button, nullptr);
    userField->setText(user);
    passwordField->setText(password);
    button->click();
}

// The account window of a sign-in again, as the user answers it: the
// password typed and Return pressed. The user name the window showed; the
// window is closed when the sign-in did not take, so the test goes on.
inline std::string SignInAgainByKeys(WaypLoginBrowserDlg& dialog, const char* password)
{
    auto* user = dialog.findChild<QLineEdit*>(AccountSignInModule::kUserField);
    auto* field = dialog.findChild<QLineEdit*>(AccountSignInModule::kPasswordField);
    if (user == nullptr || field == nullptr) {
        dialog.CancelSignIn();
        return "no account window";
    }
    const std::string shown = user->text().toStdString();
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
    if (dialog.isVisible()) dialog.CancelSignIn();
    return shown;
}

// Before the start: the practice's storage set up online, at the service's
// address (the account sign-in's and the practice's).
inline void StartOnlineAt(CTaxApp& app, TestSupport::FakePracticeServer& service)
{
    app.WriteProfileString("SERVICEADDRESS", "1", service.Server().BaseUrl());
    app.WriteProfileString("SERVICEADDRESS", "37", service.Server().BaseUrl());
    ServerMode::instance().readAgain();
    // The session was made with the program's classes: it is pointed at
    // the service's address as configured now.
    app.Prep().GetPrepApiClient().init("");
    app.WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app.WriteProfileInt("SETTINGS", "PREPONLINE", 1);
    app.Prep().ReadStorageSettings();
}

}  // namespace OnlinePracticeTest
