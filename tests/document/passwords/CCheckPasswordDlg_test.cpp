/*
 * Checks the dialog that asks for an existing password: its prompt, title, width, masked entry and
 * length limit, and the command its help button sends. Scripted steps inspect the dialog while
 * DoModal runs, and the tests read the result afterwards. CommandRecorder wraps a dialog class to
 * log commands on their way through, and serves CAddPassword as well.
 */
#include "document/passwords/CCheckPasswordDlg.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "document/passwords/CAddPassword.h"
#include "platform/core/Prompt.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/QtApp.h"

namespace {

using platform::ui::Dialog;

// Reads the label itself, so the tests compare the text on display and not a value held by the
// dialog.
std::string Message(const Dialog& dialog)
{
    return Controls::FindControlAs<QLabel>(&dialog, CCheckPasswordDlg::kMessageControl)->text().toStdString();
}

class CCheckPasswordDlgTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    TestSupport::DialogScript dialogs;
};

TEST_F(CCheckPasswordDlgTest, ShowsMessageAndHandsBackTypedPassword)
{
    // The two steps are used in order, the first by the dialog left with its default message, the
    // second by the one given its own.
    dialogs.Expect("CCheckPasswordDlg", platform::IDOK, [](Dialog& dialog) {
        EXPECT_EQ(CCheckPasswordDlg::kDefaultMessage, Message(dialog));
        EXPECT_EQ("Password Protected Return", dialog.windowTitle().toStdString());
        // Wide enough for the whole title in the title bar (it was cut to
        // "Password Pr... cted Return").
        dialog.show();
        // The title is measured in a bold form of the dialog's font, and the dialog must be more
        // than 90 pixels wider than that.
        QFont bold = dialog.font();
        bold.setBold(true);
        EXPECT_GT(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 3 * 30);
        auto* edit = Controls::FindControlAs<QLineEdit>(&dialog, CCheckPasswordDlg::kPasswordEdit);
        EXPECT_EQ(QLineEdit::Password, edit->echoMode());
        PasswordsTest::Type(dialog, CCheckPasswordDlg::kPasswordEdit, "Secret123");
    });
    dialogs.Expect("CCheckPasswordDlg", platform::IDCANCEL, [](Dialog& dialog) {
        EXPECT_EQ("Another prompt", Message(dialog));
    });

    CCheckPasswordDlg first;
    EXPECT_EQ(platform::IDOK, first.DoModal());
    // "Secret123" has nine characters, so the last one is dropped.
    EXPECT_EQ("Secret12", first.GetPassword()) << "at most 8 characters";

    CCheckPasswordDlg second;
    second.SetMessage("Another prompt");
    EXPECT_EQ(platform::IDCANCEL, second.DoModal());
}

}  // namespace

namespace {

// Records the commands the dialog passes on.
template <class Base>
class CommandRecorder : public Base {
public:
    // Other codes also travel through OnCmdMsg, so just those with the Command code are logged.
    // The call then goes on to Base, which keeps the dialog's own handling and return value.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override
    {
        if (code == platform::ui::CmdCode::Command) commands.push_back(static_cast<unsigned int>(id));
        return Base::OnCmdMsg(id, code, ui);
    }
    std::vector<unsigned int> commands;
};

}  // namespace

TEST_F(CCheckPasswordDlgTest, HelpButtonsSendProgramHelp)
{
    // The press happens while the dialog is open, and the scripted Cancel closes it afterwards.
    // Comparing whole vectors shows that one press sends the command once and that the closing
    // adds no other.
    dialogs.Expect("CCheckPasswordDlg", platform::IDCANCEL,
                   [](Dialog& dialog) { PasswordsTest::Click(dialog, CCheckPasswordDlg::kHelpButton); })
        .Expect("CAddPassword", platform::IDCANCEL,
                [](Dialog& dialog) { PasswordsTest::Click(dialog, CAddPassword::kHelpButton); });
    CommandRecorder<CCheckPasswordDlg> check;
    EXPECT_EQ(platform::IDCANCEL, check.DoModal());
    EXPECT_EQ(std::vector<unsigned int>{32951}, check.commands);
    CommandRecorder<CAddPassword> add;
    EXPECT_EQ(platform::IDCANCEL, add.DoModal());
    EXPECT_EQ(std::vector<unsigned int>{32951}, add.commands);
}
