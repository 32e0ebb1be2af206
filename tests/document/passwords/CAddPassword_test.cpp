/*
 * Drives the dialog for a new password through scripted sessions: a test queues steps by dialog
 * class name, each with an answer and optionally an action on the controls, and DoModal then works
 * through them. A step that leaves the dialog open is followed by a further step for the same
 * object, so one DoModal may use up several. The dialog refuses a missing or differing
 * confirmation with a message and asks about weak passwords through CDoNotShowAgain. The tick in
 * that question is kept in the application settings, which the fixture reads back.
 */
#include "document/passwords/CAddPassword.h"

#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDoNotShowAgain.h"

namespace {

using platform::ui::Dialog;
using PasswordsTest::Type;

// Types the two passwords and presses OK.
std::function<void(Dialog&)> Enter(const std::string& password, const std::string& confirmation)
{
    // Both texts are captured by value because the script runs the action later, inside DoModal,
    // when the arguments passed to Enter may be gone.
    return [password, confirmation](Dialog& dialog) {
        Type(dialog, CAddPassword::kNewEdit, password);
        Type(dialog, CAddPassword::kConfirmEdit, confirmation);
    };
}

// googletest builds a new fixture for each test, so settings and queued steps do not carry over.
// SetUp has the Qt application ready before a test body constructs a dialog, which as a widget
// cannot exist without it.
class CAddPasswordTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    // The default of 1 means that a setting nobody has written reads as switched on.
    int Warning() { return services.GetProfileInt("Settings", "SHOWSTRONGPASSWORDWARNING", 1); }

    TestSupport::FakeAppServices services;
    TestSupport::DialogScript dialogs;
    TestSupport::PromptScript prompts;
};

TEST_F(CAddPasswordTest, StrongPasswordClosesWithoutWarning)
{
    dialogs.Expect("CAddPassword", platform::IDOK, Enter("Abc1", "Abc1"));
    CAddPassword dialog;
    // Add mode is the default; the change form has to be asked for with SetAddMode(0).
    EXPECT_EQ(1, dialog.GetAddMode());
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ("Abc1", dialog.GetNewPassword());
    EXPECT_EQ("Add Password", dialog.windowTitle().toStdString());
}

TEST_F(CAddPasswordTest, MissingOrDifferentPasswordKeepsDialogOpen)
{
    struct Case {
        const char* name;
        const char* password;
        const char* confirmation;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"empty new", "", "Abc1"},
        {"different", "Abc1", "Abc2"},
        {"case differs", "Abc1", "abc1"},
    };
    for (const Case& c : cases) {
        // Script and message list are made anew for each case, so the count of one message below
        // belongs to this case alone.
        TestSupport::DialogScript script;
        TestSupport::PromptScript messages;
        // Both steps meet the same dialog: OK is refused with the message, and Cancel then ends
        // it. Had OK been accepted, DoModal would return IDOK and the check below would fail.
        script.Expect("CAddPassword", platform::IDOK, Enter(c.password, c.confirmation))
            .Expect("CAddPassword", platform::IDCANCEL);
        messages.Expect("Missing or Invalid Password", platform::IDOK);
        CAddPassword dialog;
        EXPECT_EQ(platform::IDCANCEL, dialog.DoModal()) << c.name;
        // An ASSERT, since the next lines index element 0 and must not run on an empty list.
        ASSERT_EQ(1u, messages.Prompts().size()) << c.name;
        EXPECT_EQ("Missing or Invalid Password", messages.Prompts()[0].text);
        EXPECT_EQ(platform::MB_OK, messages.Prompts()[0].style & platform::MB_TYPEMASK);
    }
}

TEST_F(CAddPasswordTest, WeakPasswordWarningNoKeepsThePassword)
{
    // The question is whether to go back, so IDCANCEL stands for No: the dialog closes and "abc"
    // is kept as the password.
    dialogs.Expect("CAddPassword", platform::IDOK, Enter("abc", "abc"))
        .Expect("CDoNotShowAgain", platform::IDCANCEL, [](Dialog& dialog) {
            // The cast to a reference throws std::bad_cast if the step meets another kind of
            // dialog.
            auto& warning = dynamic_cast<CDoNotShowAgain&>(dialog);
            EXPECT_TRUE(warning.IsYesNo());
            EXPECT_EQ(CAddPassword::kWeakMessage, warning.GetMessage());
        });
    CAddPassword dialog;
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ("abc", dialog.GetNewPassword());
    EXPECT_EQ(1, Warning());
}

TEST_F(CAddPasswordTest, WeakPasswordWarningYesKeepsDialogOpen)
{
    // Yes returns to the same dialog, whose third step enters "Abc!". That passes without a second
    // warning, so a symbol serves where "Abc1" had a digit.
    dialogs.Expect("CAddPassword", platform::IDOK, Enter("abc", "abc"))
        .Expect("CDoNotShowAgain", platform::IDOK)
        .Expect("CAddPassword", platform::IDOK, Enter("Abc!", "Abc!"));
    CAddPassword dialog;
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ("Abc!", dialog.GetNewPassword());
}

TEST_F(CAddPasswordTest, TickedWarningNeverComesAgain)
{
    // Yes with the box ticked: the dialog stays open and the setting goes off.
    dialogs.Expect("CAddPassword", platform::IDOK, Enter("abc", "abc"))
        .Expect("CDoNotShowAgain", platform::IDOK,
                [](Dialog& dialog) { PasswordsTest::Tick(dialog, CDoNotShowAgain::kCheckBox); })
        .Expect("CAddPassword", platform::IDOK, Enter("xyz", "xyz"));
    {
        CAddPassword dialog;
        EXPECT_EQ(platform::IDOK, dialog.DoModal());
        // "xyz" is all lower case like "abc", yet no warning step comes before it: the tick
        // already holds within the dialog that is still open.
        EXPECT_EQ("xyz", dialog.GetNewPassword());
    }
    EXPECT_EQ(0, Warning());

    // A later run: no warning at all.
    dialogs.Expect("CAddPassword", platform::IDOK, Enter("aaa", "aaa"));
    // A new object has nothing but the stored setting to go by, which shows that the tick outlasts
    // the dialog.
    CAddPassword again;
    EXPECT_EQ(platform::IDOK, again.DoModal());
}

TEST_F(CAddPasswordTest, TickedNoAlsoTurnsWarningOff)
{
    dialogs.Expect("CAddPassword", platform::IDOK, Enter("abc", "abc"))
        .Expect("CDoNotShowAgain", platform::IDCANCEL, [](Dialog& dialog) {
            // The box is ticked before No is pressed, so that its state is already set when the
            // press is handled.
            PasswordsTest::Tick(dialog, CDoNotShowAgain::kCheckBox);
            PasswordsTest::Click(dialog, CDoNotShowAgain::kNoButton);
        });
    CAddPassword dialog;
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ(0, Warning());
}

TEST_F(CAddPasswordTest, ChangeFormAndLengthLimit)
{
    // Ten characters are typed and eight remain: "Abcdefg123" becomes "Abcdefg1". The confirmation
    // is cut the same way, so the two still agree and OK goes through.
    dialogs.Expect("CAddPassword", platform::IDOK, [](Dialog& dialog) {
        EXPECT_EQ("Change Password", dialog.windowTitle().toStdString());
        Type(dialog, CAddPassword::kNewEdit, "Abcdefg123");
        Type(dialog, CAddPassword::kConfirmEdit, "Abcdefg123");
        EXPECT_EQ("Abcdefg1", PasswordsTest::Text(dialog, CAddPassword::kNewEdit));
    });
    CAddPassword dialog;
    // Set before DoModal, because the scripted step checks the title while the dialog is up.
    dialog.SetAddMode(0);
    EXPECT_EQ(platform::IDOK, dialog.DoModal());
    EXPECT_EQ("Abcdefg1", dialog.GetNewPassword());
}

}  // namespace
