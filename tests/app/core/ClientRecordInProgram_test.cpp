// The client list in the running program of the preparer edition: saving a
// return stores its client record in the practice's list file, and every
// later save brings that record up to date.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Document.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

class ClientRecordInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, R"({"preparers": [{"FullName": "Ann B. Preparer",
            "current": true}]})",
                                                      false),
                  "");
        startTip = std::make_unique<TestSupport::DialogScript>();
        startTip->Expect("CPrepTipDlg", platform::IDCANCEL);
    }
    // The practice's list as another workstation reads it, past the program.
    static std::vector<Tax::ClientRec> ListOnDisk()
    {
        Tax::ClientListDataLocal list;
        std::vector<Tax::ClientRec> clients;
        EXPECT_TRUE(list.accessAllClients(clients));
        return clients;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(ClientRecordInProgram, SavingAReturnStoresItsClientAndASaveAfterAChangeUpdatesIt)
{
    Tax::ClientListDataLocal list;
    NewReturn();
    Enter("USWTPINFO", "TaxpayerFName", "Lee");
    Enter("USWTPINFO", "TaxpayerLName", "Smith");
    Enter("USWTPINFO", "City", "Springfield");
    Enter("USWTPINFO", "State", "IL");

    const fs::path saved = TestSupport::MakeTempDir("returns") / "Smith.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
    }
    ASSERT_TRUE(fs::exists(saved));
    ASSERT_TRUE(fs::exists(list.listFilePath())) << "the save made the practice's list";
    std::vector<Tax::ClientRec> clients = ListOnDisk();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].getFileName(), saved.string());
    EXPECT_EQ(clients[0].getFirstName(), "Lee");
    EXPECT_EQ(clients[0].getLastName(), "Smith");
    EXPECT_EQ(clients[0].getCity(), "Springfield");
    EXPECT_EQ(clients[0].getState(), "IL");
    EXPECT_EQ(clients[0].getReturnType(), 1);
    EXPECT_EQ(clients[0].getClientDisplayName(true), "Lee Smith");
    EXPECT_EQ(fs::status(list.listFilePath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    Enter("USWTPINFO", "TaxpayerLName", "Smith-Jones");
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    clients = ListOnDisk();
    ASSERT_EQ(clients.size(), 1u) << "the same client, refilled";
    EXPECT_EQ(clients[0].getLastName(), "Smith-Jones");
    EXPECT_EQ(clients[0].getFileName(), saved.string());
}

}  // namespace
