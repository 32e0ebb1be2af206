// The practice's master forms in the running program: a master client
// billing kept in the practice's master file fills the next new return.
#include <memory>

#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/ProductInfo.h"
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

}  // namespace
