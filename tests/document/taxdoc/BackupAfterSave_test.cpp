// What follows a save: the store's automatic backup copies, or, with those
// off, the weekly reminder answered through the backup prompt dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "document/backupui/CBackupReturnDlg.h"
#include "document/taxdoc/ReturnFiles.h"
#include "platform/core/Prompt.h"
#include "tests/document/taxdoc/DocumentFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/QtApp.h"

namespace {

using DocumentTest::DocumentFixture;
using TestSupport::DialogScript;

// The application's reminder as the program installs it.
class ReminderServices : public TestSupport::FakeAppServices {
public:
    int ShowBackupReminder() override { return CBackupReturnDlg::Ask(); }
    // Kept in a list instead of being carried out, so a test can see what the main window would
    // have been asked to do.
    void PostCommand(int commandId) override { posted.push_back(commandId); }
    std::vector<int> posted;
};

// Two services objects exist here: the base fixture's, and the reminders object installed over it.
// The code under test asks the latter, so settings for a test belong in reminders and not in
// services.
class BackupAfterSave : public DocumentFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        DocumentFixture::SetUp();
        // The base SetUp told only its own services about the client folder and the return type,
        // so both are repeated here. This has to follow the base call, which creates clientData.
        reminders.Set("MASTERFORM", "PREPDATAPATH", clientData.string() + "/");
        reminders.SetReturnType(1);
    }
    // The date is filed under the path of the open store, so a return must be open before this is
    // called.
    void MarkBackedUpLongAgo() { reminders.Set("DATA\\BACKUPS", std::string(store.GetPath()), "01/04/2016"); }

    // Installed after the fixture's services, so it answers while alive.
    ReminderServices reminders;
};

TEST_F(BackupAfterSave, AutomaticBackupsCopyTheSavedReturn)
{
    const std::string path = MakeReturn("Auto.qa6", "Lee");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    ASSERT_TRUE(doc->DoSave(path, true));
    Tax::xstring folder;
    store.GetBackupDirectory(folder, false, false);
    ASSERT_TRUE(std::filesystem::is_directory(std::string(folder)));
    // A folder that exists but is empty would mean that nothing was copied.
    EXPECT_FALSE(std::filesystem::is_empty(std::string(folder)));
}

TEST_F(BackupAfterSave, TheReminderTickedAndDeclinedIsNeverShownAgain)
{
    // With automatic backups off, the save turns to the reminder instead.
    reminders.Set("SETTINGS", "AUTOBACKUP", 0);
    const std::string path = MakeReturn("Remind.qa6", "May");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    // Last backed up long ago: the reminder is due at the next save.
    MarkBackedUpLongAgo();
    {
        // The script ends with this block, so the second save below runs with no dialog scripted.
        DialogScript dialogs;
        dialogs.ExpectType<CBackupReturnDlg>(platform::IDCANCEL,
                                             [](CBackupReturnDlg& dialog) { dialog.SetDontAskAgain(true); });
        ASSERT_TRUE(doc->DoSave(path, true));
    }
    // The tick is kept although the dialog was cancelled, and cancelling asks for no backup.
    EXPECT_EQ("1", reminders.Get("SETTINGS", "BACKUPPROMPT").value_or(""));
    EXPECT_TRUE(reminders.posted.empty());

    // Dated back anew so that the date alone would make the reminder due; what holds it back is
    // the tick kept from the first time.
    MarkBackedUpLongAgo();
    ASSERT_TRUE(doc->DoSave(path, true)) << "no dialog is expected any more";
}

TEST_F(BackupAfterSave, YesAsksTheMainWindowToBackTheReturnUp)
{
    reminders.Set("SETTINGS", "AUTOBACKUP", 0);
    const std::string path = MakeReturn("Yes.qa6", "Ned");
    ASSERT_TRUE(ReturnFiles::OpenDocumentFile(*doc, path));
    MarkBackedUpLongAgo();
    DialogScript dialogs;
    dialogs.ExpectType<CBackupReturnDlg>(platform::IDOK);
    ASSERT_TRUE(doc->DoSave(path, true));
    // Exactly one command is posted, and since the box was left unticked no BACKUPPROMPT value is
    // written.
    EXPECT_EQ(std::vector<int>{32774}, reminders.posted);
    EXPECT_FALSE(reminders.Get("SETTINGS", "BACKUPPROMPT").has_value());
}

}  // namespace
