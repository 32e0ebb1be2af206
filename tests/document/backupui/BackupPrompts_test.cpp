// The backup reminder's "do not ask again" box and the auto-save question.

#include <gtest/gtest.h>

#include "document/backupui/BackupPromptTexts.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "document/backupui/CBackupReturnDlg.h"
#include "platform/core/Prompt.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/QtApp.h"

namespace {

using TestSupport::DialogScript;

// The fake services hold the settings in place of the program's own, so a test can read what a
// dialog stored. The Qt application is requested before each test, ahead of the first dialog.
class BackupPrompts : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    TestSupport::FakeAppServices services;
};

TEST_F(BackupPrompts, TheTickedBoxStopsLaterRemindersWhateverTheAnswer)
{
    struct Case {
        int answer;
        int expected;
    };
    for (const Case c : {Case{platform::IDOK, platform::IDOK}, Case{platform::IDCANCEL, platform::IDCANCEL}}) {
        SCOPED_TRACE(c.answer);
        // Both cases share one fixture. Without clearing, the "1" stored by the first would still
        // be there and fail the check inside the second dialog.
        services.ClearSettings();
        DialogScript dialogs;
        // The script runs this callback on the open dialog and then closes it with the given
        // answer, so the callback sees the state before anything is stored.
        dialogs.ExpectType<CBackupReturnDlg>(c.answer, [this](CBackupReturnDlg& dialog) {
            dialog.SetDontAskAgain(true);
            // Written before the dialog closes, not at construction.
            EXPECT_FALSE(services.Get("SETTINGS", "BACKUPPROMPT").has_value());
        });
        EXPECT_EQ(c.expected, CBackupReturnDlg::Ask());
        // Cancel stores the "1" just as OK does; only the box decides.
        EXPECT_EQ("1", services.Get("SETTINGS", "BACKUPPROMPT").value_or(""));
    }
}

TEST_F(BackupPrompts, TickingAndUntickingLeavesTheSettingUntouched)
{
    DialogScript dialogs;
    // What counts is the state of the box when the dialog closes. An unticked box writes no value
    // at all, not even a "0".
    dialogs.ExpectType<CBackupReturnDlg>(platform::IDCANCEL, [](CBackupReturnDlg& dialog) {
        dialog.SetDontAskAgain(true);
        dialog.SetDontAskAgain(false);
    });
    EXPECT_EQ(platform::IDCANCEL, CBackupReturnDlg::Ask());
    EXPECT_FALSE(services.Get("SETTINGS", "BACKUPPROMPT").has_value());
}

TEST_F(BackupPrompts, TheReminderCarriesItsResourceIdAndCaption)
{
    // The dialog is only constructed, never run, so these are its starting values, with the box
    // unticked.
    CBackupReturnDlg dialog;
    EXPECT_EQ(902, dialog.TemplateId());
    EXPECT_EQ("Backup Return", dialog.windowTitle().toStdString());
    EXPECT_FALSE(dialog.GetDontAskAgain());
}

TEST_F(BackupPrompts, TheAutoSaveQuestionAnswersYesOrNoAndStoresNothing)
{
    for (const int answer : {platform::IDOK, platform::IDCANCEL}) {
        DialogScript dialogs;
        // The expected dialog is named by its class here, and DoModal must hand back the scripted
        // answer unchanged.
        dialogs.Expect("CAutoSaveDlg", answer);
        CAutoSaveDlg dialog;
        EXPECT_EQ(155, dialog.TemplateId());
        EXPECT_EQ("Save your data", dialog.windowTitle().toStdString());
        EXPECT_EQ(answer, dialog.DoModal());
    }
    EXPECT_FALSE(services.Get("SETTINGS", "AUTOSAVE").has_value());
    // Only the question itself is looked for, so the text around it may change without breaking
    // this test.
    EXPECT_NE(std::string(BackupPromptTexts::kAutoSaveMessage).find("Would you like to use AutoSave?"),
              std::string::npos);
}

}  // namespace
