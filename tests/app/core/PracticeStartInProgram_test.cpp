// A practice kept on this computer, written by the seed tool through the
// practice's stores, in the running program: the start asks for the program
// password, refuses a wrong one, and a new 1040 return carries the practice's
// preparer, firm options and master letter.
#include <memory>
#include <string>

#include "app/core/ProgramMasterData.h"
#include "document/passwords/CChkProgPswdDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;
using SeededPracticeTest::Named;

constexpr const char* kLetter = "Thank you for letting our firm prepare your return.";

const std::string kPractice = std::string(R"({
  "security": {"type": 1, "programPassword": "Ledger42"},
  "firmOptions": {"Print1040": 1, "PrintPrepName": 1},
  "preparers": [
    {"FirstName": "Other", "LastName": "Preparer", "FullName": "Other Preparer"},
    {"FirstName": "Test", "LastName": "Preparer", "FullName": "Test Preparer", "PTIN": "P01234567",
     "Email": "test@example.com", "current": true}
  ],
  "masterForms": {"USWPREPMASTERLET": {"Body": ")") + kLetter + R"("}}
})";

class PracticeStartInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, true), "");

        // A wrong password first: it is refused with the message, the
        // dialog stays, and the right one (in another letter case) opens.
        dialogs = std::make_unique<TestSupport::DialogScript>();
        prompts = std::make_unique<TestSupport::PromptScript>();
        dialogs->Expect("CChkProgPswdDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
            PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, "Ledger41");
        });
        prompts->Expect(CChkProgPswdDlg::kPasswordError, platform::IDOK);
        dialogs->Expect("CChkProgPswdDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
            PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, "LEDGER42");
        });
        // The preparer asks for tips (his preferences' default): the tip of
        // the day comes once the program has started.
        dialogs->Expect("CPrepTipDlg", platform::IDCANCEL);
    }

    static std::string OnForm(const char* form, const char* field)
    {
        return FormLocator(&theModuleManager, form, 1, true).GetText(field, 0).c_str();
    }

    std::unique_ptr<TestSupport::DialogScript> dialogs;
    std::unique_ptr<TestSupport::PromptScript> prompts;
};

TEST_F(PracticeStartInProgram, ThePasswordOpensThePracticeAndANewReturnCarriesItsData)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    EXPECT_EQ(dialogs->Pending(), 0u) << "the start asked for the password twice, then showed the tip";
    EXPECT_FALSE(app->IsShutdownRequested());

    NewReturn();
    EXPECT_EQ(Named("PrepSign"), "Test Preparer") << "the current login's preparer, not the first one";
    EXPECT_EQ(Named("PrepPTIN"), "P01234567");
    EXPECT_EQ(OnForm("USWPREPINFO", "PrepName"), "Test Preparer") << "the preparer worksheet shows him";
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetFormManager()->GetNamedInt("Always1040"), 1)
        << "the firm's options";
    // The user opens the client letter.
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWPREPCLTR", 0, false}));
    Pump();
    EXPECT_EQ(OnForm("USWPREPCLTR", "Body"), kLetter) << "the client letter starts from the master letter";
}

TEST_F(PracticeStartInProgram, MasterFormsOfAnotherModuleVersionAreSavedAgainBeforeTheyFillANewReturn)
{
    const std::string current = theModuleManager.GetFederalModule()->GetVersion().c_str();
    const auto storedVersion = [] {
        Tax::MasterFormsMan::Bytes data;
        Tax::MasterFormsMan::Bytes map;
        const std::unique_ptr<Tax::MasterFormsMan> store = Tax::CreateMasterFormsMan(1, "PracticeStartInProgram", false);
        if (!store->GetMasterModuleData(1, data, map)) return std::string("<none>");
        return std::string(data.begin(), data.end());
    };
    {
        // As an older federal module left them.
        Tax::MasterFormsMan::Bytes data;
        Tax::MasterFormsMan::Bytes map;
        const std::unique_ptr<Tax::MasterFormsMan> store = Tax::CreateMasterFormsMan(2, "PracticeStartInProgram", false);
        ASSERT_TRUE(store->GetMasterModuleData(1, data, map));
        const std::string older = "FEDERAL 0.9 ACTIVE";
        ASSERT_TRUE(store->SaveMasterModuleData(1, Tax::MasterFormsMan::Bytes(older.begin(), older.end()), map));
    }
    ASSERT_EQ(storedVersion(), "FEDERAL 0.9 ACTIVE");

    NewReturn();
    EXPECT_EQ(storedVersion(), current + " ACTIVE") << "saved again in the loaded module's layout";
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWPREPCLTR", 0, false}));
    Pump();
    EXPECT_EQ(OnForm("USWPREPCLTR", "Body"), kLetter) << "the converted master letter still fills the return";
}

// Last year's import and a practice move write master forms with the
// master file held open for writing; the refresh they ask for goes through
// that same store, and the forms are in the loaded module's layout before
// the store is let go.
TEST_F(PracticeStartInProgram, MasterFormsWrittenByATransferAreRewrittenThroughTheStoreItHolds)
{
    const std::string current = theModuleManager.GetFederalModule()->GetVersion().c_str();
    const std::string older = "FEDERAL 0.9 ACTIVE";
    const auto version = [](Tax::MasterFormsMan& store) {
        Tax::MasterFormsMan::Bytes data;
        Tax::MasterFormsMan::Bytes map;
        if (!store.GetMasterModuleData(1, data, map)) return std::string("<none>");
        return std::string(data.begin(), data.end());
    };
    {
        const std::unique_ptr<Tax::MasterFormsMan> held =
            Tax::CreateMasterFormsMan(2, "PracticeStartInProgram", false);
        ASSERT_TRUE(held);
        Tax::MasterFormsMan::Bytes data;
        Tax::MasterFormsMan::Bytes map;
        ASSERT_TRUE(held->GetMasterModuleData(1, data, map));
        ASSERT_TRUE(held->SaveMasterModuleData(1, Tax::MasterFormsMan::Bytes(older.begin(), older.end()), map));
        app->SetModified(false);
        ProgramMasterData::Refresh(*app, theModuleManager, *held);
        EXPECT_EQ(version(*held), current + " ACTIVE") << "rewritten through the store held open";
        EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "the open return is not changed by the refresh";
    }
    const std::unique_ptr<Tax::MasterFormsMan> reread = Tax::CreateMasterFormsMan(1, "PracticeStartInProgram", false);
    EXPECT_EQ(version(*reread), current + " ACTIVE") << "kept once the store is let go";
    NewReturn();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWPREPCLTR", 0, false}));
    Pump();
    EXPECT_EQ(OnForm("USWPREPCLTR", "Body"), kLetter) << "the rewritten master letter still fills a new return";
}

}  // namespace
