// The practice's master forms in the running program: a master client
// billing kept in the practice's master file fills the next new return.
#include <memory>

#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/ProductInfo.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class MasterFormsInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_F(MasterFormsInProgram, TheNextNewReturnStartsFromTheMasterBilling)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    NewReturn();
    IFormManager& forms = *theModuleManager.GetFederalModule()->GetFormManager();
    // The practice edits its master client billing.
    std::unique_ptr<Tax::MasterFormsMan> practice = Tax::CreateMasterFormsMan(2, "MasterFormsInProgram", false);
    Tax::MasterFormStoreAdapter store(*practice);
    MasterForms master(theModuleManager);
    ASSERT_EQ(1, master.Load(store, "USWPREPMASTERCBF"));
    if (forms.GetCopyCount(forms.GetFormId("USWPREPMASTERCBF")) == 0) {
        ASSERT_NE(nullptr,
                  forms.AddFormCopy(forms.GetFormId("USWPREPMASTERCBF"), CalcModule::AddCopyMode::New, nullptr));
    }
    FormLocator(&theModuleManager, "USWPREPMASTERCBF", 1, true).SetText("FeeReturn", 0, "175");
    ASSERT_EQ(1, master.Save(store, "USWPREPMASTERCBF"));
    ASSERT_EQ(1, master.Restore("USWPREPMASTERCBF"));
    // The master file is the thread's; the new return's fill opens it anew.
    practice.reset();

    NewReturn();
    ICalcField* fee = FormLocator(&theModuleManager, "USWPREPMASTERCBF", 1, true).GetField("FeeReturn", 0);
    ASSERT_NE(fee, nullptr) << "the new return holds the master form";
    EXPECT_EQ(fee->GetAmount(), 17500);
}

// The firm numbers its invoices: each return the user starts takes the next
// number; the quiet empty return left behind a closed one takes none.
TEST_F(MasterFormsInProgram, EachNewReturnTakesTheFirmsNextInvoiceNumber)
{
    NewReturn();
    IFormManager& forms = *theModuleManager.GetFederalModule()->GetFormManager();
    {
        std::unique_ptr<Tax::MasterFormsMan> practice = Tax::CreateMasterFormsMan(2, "MasterFormsInProgram", false);
        Tax::MasterFormStoreAdapter store(*practice);
        MasterForms master(theModuleManager);
        ASSERT_EQ(1, master.Load(store, "USWPREPMASTERINV"));
        if (forms.GetCopyCount(forms.GetFormId("USWPREPMASTERINV")) == 0) {
            ASSERT_NE(nullptr,
                      forms.AddFormCopy(forms.GetFormId("USWPREPMASTERINV"), CalcModule::AddCopyMode::New, nullptr));
        }
        ASSERT_EQ(1, master.Save(store, "USWPREPMASTERINV"));
        ASSERT_EQ(1, master.Restore("USWPREPMASTERINV"));
    }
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

}  // namespace
