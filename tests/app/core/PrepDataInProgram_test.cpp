// The preparer's data in the running program of the preparer edition: a new
// client return carries the preparer kept in the practice's master data, and
// reopening a saved return brings his changed details into it.
#include <QAction>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/ui/Document.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;
using SeededPracticeTest::Named;

class PrepDataInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // The practice's one preparer, as its master data keeps him; the
    // program's own stores answer for him.
    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, R"({"firmOptions": {"Print1040": 1},
            "preparers": [{"FullName": "Ann B. Preparer", "PTIN": "P01234567", "Email": "ann@example.com",
                           "current": true}]})",
                                                      false),
                  "");
        // The practice's preparer asks for tips (his preferences' default):
        // the tip of the day comes once the program has started.
        startTip = std::make_unique<TestSupport::DialogScript>();
        startTip->Expect("CPrepTipDlg", platform::IDCANCEL);
    }
    // Changes the preparer's stored details, as the practice's windows do.
    static void ChangePreparer(const std::string& fullName, const std::string& email)
    {
        Tax::MasterDataLocal store(2, "PrepDataInProgram", false);
        Tax::PreparerRec preparer;
        ASSERT_TRUE(store.GetPreparer(1, preparer));
        preparer.FullName = fullName;
        preparer.Email = email;
        ASSERT_TRUE(store.UpdatePreparer(1, preparer));
    }
    std::unique_ptr<TestSupport::DialogScript> startTip;

    static std::string OnWorksheet(const char* field)
    {
        return FormLocator(&theModuleManager, "USWPREPINFO", 1, true).GetText(field, 0).c_str();
    }
    static std::string PrepKey()
    {
        std::vector<unsigned char> bytes;
        if (theDataManager.GetData("PREPKEY", bytes) != 1) return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }
    fs::path SaveAs(const std::string& name)
    {
        const fs::path saved = TestSupport::MakeTempDir("returns") / name;
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved;
    }
};

TEST_F(PrepDataInProgram, ANewClientReturnCarriesThePreparerAndReopeningRenewsIt)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    NewReturn();
    EXPECT_EQ(PrepKey(), "PREPARER_1");
    EXPECT_EQ(Named("PrepSign"), "Ann B. Preparer") << "the preparer worksheet's name";
    EXPECT_EQ(Named("PrepPTIN"), "P01234567");
    EXPECT_EQ(OnWorksheet("PrepName"), "Ann B. Preparer") << "the Preparer Information worksheet shows him";
    EXPECT_EQ(Named("CreateReturnEmailAddressTxt"), "ann@example.com") << "the new client's contact";
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetFormManager()->GetNamedInt("Always1040"), 1);
    EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "the preparer's data alone is no change of the user's";

    Enter("USWTPINFO", "TaxpayerFName", "Lee");
    // A PTIN the user types on the worksheet is his, not the practice's.
    Enter("USWPREPINFO", "PrepPTIN", "P07654321");
    const fs::path saved = SaveAs("Lee.qa6");
    ASSERT_TRUE(fs::exists(saved));

    // The preparer's details change while the return is closed.
    ChangePreparer("Ann Preparer-Smith", "ann@smith.example");
    NewReturn();
    EXPECT_EQ(Named("PrepSign"), "Ann Preparer-Smith");
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    EXPECT_EQ(Named("TaxpayerFName"), "Lee");
    EXPECT_EQ(Named("PrepSign"), "Ann Preparer-Smith") << "reopening brings the preparer's details up to date";
    EXPECT_EQ(Named("PrepEmail"), "ann@smith.example");
    EXPECT_EQ(OnWorksheet("PrepName"), "Ann Preparer-Smith");
    EXPECT_EQ(OnWorksheet("PrepPTIN"), "P07654321") << "what the user typed stays";
    EXPECT_EQ(Named("CreateReturnEmailAddressTxt"), "ann@example.com") << "the client's own contact stays";
    EXPECT_EQ(PrepKey(), "PREPARER_1");
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
}

}  // namespace
