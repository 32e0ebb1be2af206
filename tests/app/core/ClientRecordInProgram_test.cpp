// The client list in the running program of the preparer edition: saving a
// return stores its client record in the practice's list file, and every
// later save brings that record up to date.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "platform/core/FileOps.h"
#include "platform/ui/Document.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/PrepDataBackup.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

// Runs the preparer edition against a seeded practice, saves returns through the main window's own
// commands, and then reads the client list back from disk. A seed and a start tip script are set
// up in BeforeStart, and each test drives the program with Enter, SendMessage and Pump. ListOnDisk
// opens the list through an object of its own, so the checks see what was written and not what the
// program holds in memory. The derived fixtures damage the list before the start and differ in
// whether a backup remains. File prompts must be scripted before the save command that raises
// them.
class ClientRecordInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, SeededPracticeTest::kOnePreparer, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
    }
    // The practice's list as another workstation reads it, past the program.
    static std::vector<Tax::ClientRec> ListOnDisk()
    {
        // A failed read is recorded but does not end the test, so callers check the number of
        // records before they index into the result.
        Tax::ClientListDataLocal list;
        std::vector<Tax::ClientRec> clients;
        EXPECT_TRUE(list.accessAllClients(clients));
        return clients;
    }

    // Held by the fixture because the script has to outlive BeforeStart, where it is made.
    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(ClientRecordInProgram, SavingAReturnStoresItsClientAndASaveAfterAChangeUpdatesIt)
{
    // Used here only for the path of the list; the records themselves are read through ListOnDisk.
    Tax::ClientListDataLocal list;
    NewReturn();
    Enter("USWTPINFO", "TaxpayerFName", "Lee");
    Enter("USWTPINFO", "TaxpayerLName", "Smith");
    Enter("USWTPINFO", "City", "Springfield");
    Enter("USWTPINFO", "State", "IL");
    Enter("USWTPINFO", "Zip", "62701");

    const fs::path saved = TestSupport::MakeTempDir("returns") / "Smith.qa6";
    {
        // The script lives only in this block, so the plain save further down runs without a
        // scripted file choice.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
    }
    ASSERT_TRUE(fs::exists(saved));
    ASSERT_TRUE(fs::exists(list.listFilePath())) << "the save made the practice's list";
    std::vector<Tax::ClientRec> clients = ListOnDisk();
    // Stops the test here when the count is wrong, since the lines below read clients[0].
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].getFileName(), saved.string());
    EXPECT_EQ(clients[0].getFirstName(), "Lee");
    EXPECT_EQ(clients[0].getLastName(), "Smith");
    EXPECT_EQ(clients[0].getCity(), "Springfield");
    EXPECT_EQ(clients[0].getState(), "IL");
    EXPECT_EQ(clients[0].getZip(), "62701");
    EXPECT_EQ(clients[0].getReturnType(), 1);
    EXPECT_EQ(clients[0].getClientDisplayName(true), "Lee Smith");
    // The mask keeps just the read, write and execute bits. What remains must be read and write
    // for the owner and nothing for group or others, as the list holds clients' personal data.
    EXPECT_EQ(fs::status(list.listFilePath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Changes a stored field and fills ones that were left blank, so the second save has to
    // replace old values as well as add new ones.
    Enter("USWTPINFO", "TaxpayerLName", "Smith-Jones");
    Enter("USWTPINFO", "FilingStatus", "2");
    Enter("USWTPINFO", "SpouseFName", "Jane");
    Enter("USWTPINFO", "SpouseLName", "Smith-Jones");
    Enter("USWTPINFO", "Phone2", "(555) 010-2000");
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    clients = ListOnDisk();
    // A second record here would mean that the save had added a client instead of finding the one
    // with the same file.
    ASSERT_EQ(clients.size(), 1u) << "the same client, refilled";
    EXPECT_EQ(clients[0].getLastName(), "Smith-Jones");
    EXPECT_EQ(clients[0].getFilingStatus(), 2);
    EXPECT_EQ(clients[0].getSpouseFirstName(), "Jane");
    EXPECT_EQ(clients[0].getPhone2(), "(555) 010-2000") << "the evening phone the taxpayer sheet now asks";
    // The shared last name is written once: Lee and Jane, both Smith-Jones, give "Lee and Jane
    // Smith-Jones", where the first save gave "Lee Smith".
    EXPECT_EQ(clients[0].getClientDisplayName(true), "Lee and Jane Smith-Jones") << "married filing jointly";
    EXPECT_EQ(clients[0].getFileName(), saved.string());
}

// A practice whose list was damaged after its backup was made at the
// client manager's start; without the backup when the test says so.
class DamagedClientListInProgram : public ClientRecordInProgram {
protected:
    // Asked by BeforeStart, so a derived fixture changes the backup alone and shares the rest of
    // the setup.
    virtual bool KeepBackup() const { return true; }
    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, R"({"preparers": [{"FullName": "Ann B. Preparer",
            "current": true}], "clients": [{"file": "Adams", "LastName": "Adams", "ReturnType": 1}]})",
                                                      false),
                  "");
        startTip = SeededPracticeTest::CancelStartTip();
        // The backup has to be made before the stray bytes are added, or it would hold the damage
        // too.
        Tax::BackupPrepDataFiles();
        const Tax::ClientListDataLocal list;
        // Append mode keeps the seeded record and puts the stray bytes after it. The unnamed
        // stream closes at the end of this statement, so the read on the next line sees them.
        std::ofstream(list.listFilePath(), std::ios::binary | std::ios::app) << "stray";
        damaged = platform::ReadWholeFile(list.listFilePath()).value_or("");
        if (!KeepBackup()) fs::remove(Tax::ClientListDataLocal::BackupPathOf(list.listFilePath()));
        // The client manager reads the list once the program has started:
        // with a backup it puts it in place and says so.
        restored = std::make_unique<TestSupport::PromptScript>();
        // Without a backup nothing is expected here, and the script stays empty.
        if (KeepBackup()) restored->Expect("Loading backup file from", platform::IDOK);
    }
    // A new return with a name, saved under a name the user picks; `then`
    // is the message the save shows.
    fs::path SaveNewReturn(const char* then)
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerLName", "Smith");
        const fs::path saved = TestSupport::MakeTempDir("returns") / "Smith.qa6";
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        // Expected after the file choice, in the order the save raises them; a null `then` means
        // that no message is scripted.
        if (then != nullptr) prompts.Expect(then, platform::IDOK);
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved;
    }

    std::string damaged;
    std::unique_ptr<TestSupport::PromptScript> restored;
};

TEST_F(DamagedClientListInProgram, ASaveRestoresTheBackupSaysSoAndAddsTheClient)
{
    // Waits in steps of 10 ms, up to 200 times or about two seconds, and leaves early once the
    // message has been answered.
    for (int i = 0; i < 200 && restored->Pending() != 0; ++i) QTest::qWait(10);
    EXPECT_EQ(restored->Pending(), 0u) << "the client manager told of the restored backup";
    const fs::path saved = SaveNewReturn(nullptr);
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    std::vector<std::string> names;
    for (const Tax::ClientRec& client : ListOnDisk()) names.push_back(client.getLastName());
    // The order counts as well: the seeded Adams comes back from the backup, and Smith follows as
    // the new record.
    EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Smith"}));
}

class DamagedClientListWithoutBackup : public DamagedClientListInProgram {
protected:
    bool KeepBackup() const override { return false; }
};

TEST_F(DamagedClientListWithoutBackup, TheSaveFailsAndTheListIsLeftAsItWas)
{
    const fs::path saved = SaveNewReturn("Unable to save");
    EXPECT_TRUE(fs::exists(saved)) << "the return itself is written: nothing the user typed is lost";
    const Tax::ClientListDataLocal list;
    // Compares the whole file, stray bytes included. A list that had been deleted would read as
    // empty text and fail the comparison.
    EXPECT_EQ(platform::ReadWholeFile(list.listFilePath()).value_or(""), damaged);
}

}  // namespace
