// The practice's master forms in the running program: a master client
// billing kept in the practice's master file fills the next new return;
// master forms saved by an older module are brought up to date as a return
// opens.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/records/ClientRecFromReturn.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/ProductInfo.h"
#include "modules/returndata/ReturnData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/TestEnvironment.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "prepdata/masterforms/PrepMasterForms.h"
#include "platform/core/SharedFile.h"
#include "store/sessions/DataFileSession.h"
#include "tests/support/PromptScript.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class MasterFormsInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // The practice edits one of its master forms (field, typed text) and
    // keeps it; the return's own copy comes back and the master file is
    // closed again.
    static void StoreMasterForm(const char* form, const std::vector<std::pair<const char*, const char*>>& typed)
    {
        IFormManager& forms = *theModuleManager.GetFederalModule()->GetFormManager();
        std::unique_ptr<Tax::MasterFormsMan> practice = Tax::CreateMasterFormsMan(2, "MasterFormsInProgram", false);
        Tax::MasterFormStoreAdapter store(*practice);
        MasterForms master(theModuleManager);
        ASSERT_EQ(1, master.Load(store, form));
        if (forms.GetCopyCount(forms.GetFormId(form)) == 0) {
            ASSERT_NE(nullptr, forms.AddFormCopy(forms.GetFormId(form), CalcModule::AddCopyMode::New, nullptr));
        }
        for (const auto& [field, text] : typed) FormLocator(&theModuleManager, form, 1, true).SetText(field, 0, text);
        ASSERT_EQ(1, master.Save(store, form));
        ASSERT_EQ(1, master.Restore(form));
    }
};

TEST_F(MasterFormsInProgram, TheNextNewReturnStartsFromTheMasterBilling)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    NewReturn();
    // The master file is the thread's; the new return's fill opens it anew.
    ASSERT_NO_FATAL_FAILURE(StoreMasterForm("USWPREPMASTERCBF", {{"FeeReturn", "175"}}));

    NewReturn();
    ICalcField* fee = FormLocator(&theModuleManager, "USWPREPMASTERCBF", 1, true).GetField("FeeReturn", 0);
    ASSERT_NE(fee, nullptr) << "the new return holds the master form";
    EXPECT_EQ(fee->GetAmount(), 17500);
}

// Another computer of the practice reads the master file while this one
// copies the master billing into the open return: the copy only reads, so
// it neither waits for the other nor asks about a locked file.
TEST_F(MasterFormsInProgram, CopyingAMasterFormWaitsForNoOtherReader)
{
    NewReturn();
    ASSERT_NO_FATAL_FAILURE(StoreMasterForm("USWPREPMASTERCBF", {{"FeeReturn", "175"}}));

    platform::SharedFile otherComputer;
    ASSERT_EQ(platform::FileError::None,
              otherComputer.Open(Tax::MasterFormsLocal::GetMasterFilePath().c_str(), platform::FileAccess::Read,
                                 platform::ShareMode::DenyWrite));
    int waits = 0;
    const auto previousWait =
        Tax::DataFileSession::SetWaitFunction([&waits](std::chrono::milliseconds) { ++waits; });
    bool copied = false;
    {
        TestSupport::PromptScript prompts;  // no question about a locked file
        copied = PrepMasterForms::TransferPrepMasterForm(theModuleManager, "USWPREPMASTERCBF");
    }
    Tax::DataFileSession::SetWaitFunction(previousWait);
    EXPECT_TRUE(copied);
    EXPECT_EQ(waits, 0);
    ICalcField* fee = FormLocator(&theModuleManager, "USWPREPMASTERCBF", 1, true).GetField("FeeReturn", 0);
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->GetAmount(), 17500);
}

// The firm numbers its invoices: each return the user starts takes the next
// number; the quiet empty return left behind a closed one takes none.
TEST_F(MasterFormsInProgram, EachNewReturnTakesTheFirmsNextInvoiceNumber)
{
    NewReturn();
    ASSERT_NO_FATAL_FAILURE(StoreMasterForm("USWPREPMASTERINV", {}));
    const auto setNumbering = [](int assign, int next, int step) {
        std::unique_ptr<Tax::MasterDataMan> firm = Tax::CreateMasterDataMan(2, "MasterFormsInProgram", false);
        Tax::MasterPrefsRec prefs;
        firm->GetMasterPrefs(prefs);  // a practice without firm preferences yet starts from the defaults
        prefs.AssignInvoiceNumber = assign;
        prefs.NextInvoice = next;
        prefs.InvoiceIncBy = step;
        ASSERT_TRUE(firm->SaveMasterPrefs(prefs));
    };
    const auto nextInFirm = [] {
        Tax::MasterPrefsRec prefs;
        Tax::CreateMasterDataMan(1, "MasterFormsInProgram", false)->GetMasterPrefs(prefs);
        return prefs.NextInvoice;
    };
    const auto invoiceOfReturn = [] {
        ICalcField* number = FormLocator(&theModuleManager, "USWPREPBINV", 1, true).GetField("InvNum", 0);
        return number != nullptr ? number->GetInt() : -1;
    };
    ASSERT_NO_FATAL_FAILURE(setNumbering(1, 1000, 5));

    NewReturn();
    EXPECT_EQ(invoiceOfReturn(), 1000);
    NewReturn();
    EXPECT_EQ(invoiceOfReturn(), 1005);
    EXPECT_EQ(nextInFirm(), 1010);

    app->NewReturn();
    EXPECT_EQ(nextInFirm(), 1010) << "the empty return behind a closed one uses no number";

    ASSERT_NO_FATAL_FAILURE(setNumbering(0, 1010, 5));
    NewReturn();
    EXPECT_NE(invoiceOfReturn(), 1010) << "numbering switched off";
    EXPECT_EQ(nextInFirm(), 1010);
}

// Regression: the client's invoice stayed empty and the client list showed
// no invoice amount. The firm charges by form: a new return's invoice bills
// the master fees, numbered by the firm, dated today, and the amount is what
// the client record takes for the list.
TEST_F(MasterFormsInProgram, ANewReturnsInvoiceBillsTheChargeByFormFees)
{
    NewReturn();
    ASSERT_NO_FATAL_FAILURE(StoreMasterForm("USWPREPMASTERCBF", {{"FeeReturn", "150.00"}, {"FeeState", "50.00"}}));
    {
        std::unique_ptr<Tax::MasterDataMan> firm = Tax::CreateMasterDataMan(2, "MasterFormsInProgram", false);
        Tax::MasterPrefsRec prefs;
        firm->GetMasterPrefs(prefs);
        prefs.AssignInvoiceNumber = 1;
        prefs.NextInvoice = 1000;
        prefs.InvoiceIncBy = 1;
        ASSERT_TRUE(firm->SaveMasterPrefs(prefs));
    }

    NewReturn();
    FormLocator invoice(&theModuleManager, "USWPREPBINV", 1, false);
    ASSERT_NE(invoice.GetField("InvNum", 0), nullptr) << "every return holds its invoice";
    EXPECT_EQ(invoice.GetField("InvNum", 0)->GetInt(), 1000);
    EXPECT_EQ(invoice.GetField("FeeFederal", 0)->GetAmount(), 15000);
    EXPECT_EQ(invoice.GetField("Amount", 0)->GetAmount(), 15000) << "no state is attached";
    EXPECT_NE(invoice.GetField("InvDate", 0)->GetDate(), 0) << "dated today";
    const Tax::ReturnFieldsOf fields(&theModuleManager, "");
    EXPECT_EQ(fields.Amount("InvoiceAmount"), 15000) << "the client list's Invoice Amount";
    EXPECT_EQ(fields.Int("InvoiceNumber"), 1000);
}

// The practice's master forms were last saved by an older federal module:
// opening a client's return rewrites them once in the current layout.
TEST_F(MasterFormsInProgram, OpeningAReturnBringsOlderMasterFormsUpToDate)
{
    NewReturn();
    const int type = theModuleManager.GetProductInfo()->getReturnType();
    const auto storedVersion = [type] {
        std::unique_ptr<Tax::MasterFormsMan> practice = Tax::CreateMasterFormsMan(1, "MasterFormsInProgram", false);
        Tax::MasterFormStoreAdapter store(*practice);
        MasterBytes data;
        MasterBytes map;
        if (!store.ReadModuleData(type, data, map)) return std::string("unreadable");
        const std::string text(data.begin(), data.end());
        const std::size_t second = text.find(' ', text.find_first_not_of(' '));
        const std::size_t end = second == std::string::npos ? std::string::npos : text.find(' ', second + 1);
        return text.substr(0, end);
    };
    ASSERT_NO_FATAL_FAILURE(StoreMasterForm("USWPREPMASTERCBF", {{"FeeReturn", "90"}}));
    const std::string current = theModuleManager.GetFederalModule()->GetVersion().c_str();
    ASSERT_EQ(storedVersion(), current);

    // A client's return on disk; then an older module's save of the master
    // forms, and the return opened as File > Open opens it.
    const std::filesystem::path path = TestSupport::MakeTempDir("masteropen") / "Client.qa6";
    ASSERT_EQ(1, ReturnData::Save(theModuleManager));
    ASSERT_EQ(1, theDataManager.Save(path.string().c_str()));
    app->SetModified(false);
    app->NewReturn();
    {
        std::unique_ptr<Tax::MasterFormsMan> practice = Tax::CreateMasterFormsMan(2, "MasterFormsInProgram", false);
        Tax::MasterFormStoreAdapter store(*practice);
        MasterBytes data;
        MasterBytes map;
        ASSERT_TRUE(store.ReadModuleData(type, data, map));
        const std::string old = "01/01/2015 0.1 OLD";
        ASSERT_TRUE(store.WriteModuleData(type, MasterBytes(old.begin(), old.end()), map));
    }
    ASSERT_EQ(storedVersion(), "01/01/2015 0.1");
    ASSERT_NE(app->OpenDocumentFile(path.string()), nullptr);
    EXPECT_EQ(storedVersion(), current) << "rewritten by the open";
}

}  // namespace
