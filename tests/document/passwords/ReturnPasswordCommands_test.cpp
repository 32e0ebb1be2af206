/*
 * Tests the commands that open, add, change and delete the password of a return. A command first
 * asks for the current password if the return has one, repeating the question until it matches or
 * is cancelled, and then changes the entry in the data store. Success is followed by SetModified
 * and then Save on the open return, while a cancelled command calls neither. RecordingReturn notes
 * these calls in order, and its hooks let a test look at other state at the moment of a call.
 */
#include "document/passwords/ReturnPasswordCommands.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "document/passwords/CAddPassword.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/PasswordHash.h"
#include "document/passwords/ReturnPassword.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using platform::ui::Dialog;
using Tax::ReturnPassword;
using Tax::ReturnPasswordCommands;

// Types a password into the check dialog, after checking its prompt when one is given.
std::function<void(Dialog&)> TypePassword(const std::string& password, const std::string& expectedMessage = {})
{
    // An empty expected message means that the prompt is not checked. The texts are copied because
    // the script runs the action later.
    return [password, expectedMessage](Dialog& dialog) {
        if (!expectedMessage.empty()) {
            auto* label = Controls::FindControlAs<QLabel>(&dialog, CCheckPasswordDlg::kMessageControl);
            EXPECT_EQ(expectedMessage, label->text().toStdString());
        }
        PasswordsTest::Type(dialog, CCheckPasswordDlg::kPasswordEdit, password);
    };
}

std::function<void(Dialog&)> NewPassword(const std::string& password)
{
    // The same text goes into both edits, so the confirmation agrees and the result depends on the
    // password alone.
    return [password](Dialog& dialog) {
        PasswordsTest::Type(dialog, CAddPassword::kNewEdit, password);
        PasswordsTest::Type(dialog, CAddPassword::kConfirmEdit, password);
    };
}

class ReturnPasswordCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
    }
    // Stores the password directly, without dialogs or marks, so steps stays empty until a command
    // runs. ASSERT_TRUE returns from this helper and not from the test that calls it.
    void Protect(const std::string& password) { ASSERT_TRUE(ReturnPassword::Store(store, password)); }

    TestSupport::FakeAppServices services;
    TestSupport::DialogScript dialogs;
    TestSupport::PromptScript prompts;
    Tax::DesktopDataManager store;
    // Records the marks and saves in order; a test may check more at each.
    struct RecordingReturn : ReturnPasswordCommands::IOpenReturn {
        // Holds a reference to the test's list, so the list has to outlive this object.
        explicit RecordingReturn(std::vector<std::string>& record) : steps(record) {}
        void SetModified() override
        {
            // The hook runs before the step is noted, so it sees the state as the command left it
            // when making the call.
            if (onModified) onModified();
            steps.push_back("modified");
        }
        void Save() override
        {
            if (onSave) onSave();
            steps.push_back("save");
        }
        std::vector<std::string>& steps;
        std::function<void()> onModified;
        std::function<void()> onSave;
    };
    // Declared before openReturn, which is bound to it; members are constructed in this order and
    // destroyed in reverse.
    std::vector<std::string> steps;
    RecordingReturn openReturn{steps};
};

TEST_F(ReturnPasswordCommandsTest, UnprotectedReturnOpensWithoutAsking)
{
    EXPECT_TRUE(ReturnPasswordCommands::CheckReturnPassword(store, "", nullptr));
    // Without prompts an unprotected return still opens, so the mode by itself refuses nothing.
    services.SetNoPromptMode(true);
    EXPECT_TRUE(ReturnPasswordCommands::CheckReturnPassword(store, "", nullptr));
}

TEST_F(ReturnPasswordCommandsTest, BatchModeRefusesProtectedReturn)
{
    Protect("Abc1");
    // No password can be asked for in this mode, so a protected return is refused outright and no
    // dialog appears.
    services.SetNoPromptMode(true);
    EXPECT_FALSE(ReturnPasswordCommands::CheckReturnPassword(store, "", nullptr));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ReturnPasswordCommandsTest, WrongPasswordIsDeniedAndAskedAgain)
{
    Protect("Abc1");
    const std::string prompt = ReturnPasswordCommands::OpenPrompt("Smith.qa6");
    EXPECT_EQ("The return Smith.qa6 is password protected. Enter the correct password below and click the OK button.",
              prompt);
    // "aBC1" is denied for "Abc1": return passwords keep letter case, unlike the program password.
    // The second step checks that the repeated question carries the same prompt.
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, TypePassword("aBC1", prompt))
        .Expect("CCheckPasswordDlg", platform::IDOK, TypePassword("Abc1", prompt));
    prompts.Expect(ReturnPasswordCommands::kDeniedMessage, platform::IDOK);
    EXPECT_TRUE(ReturnPasswordCommands::CheckReturnPassword(store, prompt, nullptr));
    ASSERT_EQ(1u, prompts.Prompts().size());
    EXPECT_EQ(platform::MB_ICONERROR, prompts.Prompts()[0].style & platform::MB_ICONMASK);
}

TEST_F(ReturnPasswordCommandsTest, CancelRefusesAccess)
{
    Protect("Abc1");
    // CheckReturnPassword is given an empty prompt here, and the dialog then shows its default
    // message.
    dialogs.Expect("CCheckPasswordDlg", platform::IDCANCEL, TypePassword("", CCheckPasswordDlg::kDefaultMessage));
    EXPECT_FALSE(ReturnPasswordCommands::CheckReturnPassword(store, "", nullptr));
}

TEST_F(ReturnPasswordCommandsTest, EmptyEntryCanNeverBeMatched)
{
    // The entry exists but is empty. That counts as protected, yet even an empty answer does not
    // match it, so Cancel is the way out.
    ASSERT_EQ(1, store.SetData(ReturnPassword::kEntryKey, "", 0));
    ASSERT_TRUE(ReturnPassword::IsProtected(store));
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, TypePassword(""))
        .Expect("CCheckPasswordDlg", platform::IDCANCEL);
    prompts.Expect(ReturnPasswordCommands::kDeniedMessage, platform::IDOK);
    EXPECT_FALSE(ReturnPasswordCommands::CheckReturnPassword(store, "", nullptr));
}

TEST_F(ReturnPasswordCommandsTest, AddOnUnprotectedReturnStoresHashAndSaves)
{
    // An unprotected return goes straight to the new password, with no question about a current
    // one.
    dialogs.Expect("CAddPassword", platform::IDOK, NewPassword("Abc1"));
    EXPECT_TRUE(ReturnPasswordCommands::AddPassword(store, nullptr, openReturn));
    EXPECT_EQ((std::vector<std::string>{"modified", "save"}), steps);
    EXPECT_TRUE(ReturnPassword::Matches(store, "Abc1"));
}

TEST_F(ReturnPasswordCommandsTest, AddWeakPasswordAnsweringNoStoresIt)
{
    // IDCANCEL is the No to the weak password question, so "abc" is kept and the command goes on
    // to store it.
    dialogs.Expect("CAddPassword", platform::IDOK, NewPassword("abc"))
        .Expect("CDoNotShowAgain", platform::IDCANCEL);
    EXPECT_TRUE(ReturnPasswordCommands::AddPassword(store, nullptr, openReturn));
    EXPECT_TRUE(ReturnPassword::Matches(store, "abc"));
}

TEST_F(ReturnPasswordCommandsTest, CancelledStepsStoreNothing)
{
    // Cancel of the new password.
    dialogs.Expect("CAddPassword", platform::IDCANCEL);
    EXPECT_FALSE(ReturnPasswordCommands::AddPassword(store, nullptr, openReturn));
    EXPECT_FALSE(ReturnPassword::IsProtected(store));

    // Cancel of the current password of a protected return.
    Protect("Abc1");
    // With a password in place the same command asks for the current one first, and cancelling
    // there ends it before a new one is requested.
    dialogs.Expect("CCheckPasswordDlg", platform::IDCANCEL);
    EXPECT_FALSE(ReturnPasswordCommands::AddPassword(store, nullptr, openReturn));
    EXPECT_TRUE(ReturnPassword::Matches(store, "Abc1"));
    // The list is not cleared between the two attempts, so this covers both of them.
    EXPECT_TRUE(steps.empty());
}

TEST_F(ReturnPasswordCommandsTest, ChangeAsksOldPasswordThenNewOne)
{
    Protect("Abc1");
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, TypePassword("Abc1", ReturnPasswordCommands::kChangePrompt))
        .Expect("CAddPassword", platform::IDOK, [](Dialog& dialog) {
            // Mode 0 is the change form. The cast throws if the step meets some other dialog.
            EXPECT_EQ(0, dynamic_cast<CAddPassword&>(dialog).GetAddMode());
            // NewPassword returns an action, which is called at once on this dialog.
            NewPassword("Xyz9")(dialog);
        });
    EXPECT_TRUE(ReturnPasswordCommands::ChangePassword(store, nullptr, openReturn));
    EXPECT_TRUE(ReturnPassword::Matches(store, "Xyz9"));
    // The new entry replaces the old one, so the earlier password no longer opens the return.
    EXPECT_FALSE(ReturnPassword::Matches(store, "Abc1"));
    EXPECT_EQ((std::vector<std::string>{"modified", "save"}), steps);
}

TEST_F(ReturnPasswordCommandsTest, DeleteRemovesEntryWarnsAndSaves)
{
    Protect("Abc1");
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, TypePassword("Abc1", ReturnPasswordCommands::kDeletePrompt));
    prompts.Expect(ReturnPasswordCommands::kUnprotectedMessage, platform::IDOK);
    // The list of steps cannot show where the warning falls, so the hooks count the messages: none
    // yet at the mark, one by the time of the save. The order is therefore mark, warn, save.
    openReturn.onModified = [this] { EXPECT_TRUE(prompts.Prompts().empty()) << "marked before the warning"; };
    openReturn.onSave = [this] { EXPECT_EQ(1u, prompts.Prompts().size()) << "saved after the warning"; };
    EXPECT_TRUE(ReturnPasswordCommands::DeletePassword(store, nullptr, openReturn));
    EXPECT_FALSE(ReturnPassword::IsProtected(store));
    EXPECT_EQ((std::vector<std::string>{"modified", "save"}), steps);
    EXPECT_EQ(platform::MB_ICONWARNING, prompts.Prompts()[0].style & platform::MB_ICONMASK);

    // Nothing left to delete: no warning, no save.
    steps.clear();
    // The entry is already gone, so the command returns false without asking for a password.
    EXPECT_FALSE(ReturnPasswordCommands::DeletePassword(store, nullptr, openReturn));
    EXPECT_TRUE(steps.empty());
}

TEST_F(ReturnPasswordCommandsTest, DeleteWithWrongPasswordKeepsProtection)
{
    Protect("Abc1");
    // "abc1" differs from the password in one capital and is denied; after the Cancel the entry is
    // intact and the return is neither marked nor saved.
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, TypePassword("abc1"))
        .Expect("CCheckPasswordDlg", platform::IDCANCEL);
    prompts.Expect(ReturnPasswordCommands::kDeniedMessage, platform::IDOK);
    EXPECT_FALSE(ReturnPasswordCommands::DeletePassword(store, nullptr, openReturn));
    EXPECT_TRUE(ReturnPassword::Matches(store, "Abc1"));
    EXPECT_TRUE(steps.empty());
}

}  // namespace
