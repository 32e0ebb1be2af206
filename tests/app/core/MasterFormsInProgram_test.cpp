// The practice's master forms in the running program: a master client
// billing kept in the client data folder fills the next new return.
#include "foundation/misc/DesktopFiles.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/ProductInfo.h"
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
    LocalMasterFormStore store(MiscDesktop::GetDataFolder(false) + "/MasterForms");
    MasterForms master(theModuleManager);
    ASSERT_EQ(1, master.Load(store, "USWPREPMASTERCBF"));
    if (forms.GetCopyCount(forms.GetFormId("USWPREPMASTERCBF")) == 0) {
        ASSERT_NE(nullptr,
                  forms.AddFormCopy(forms.GetFormId("USWPREPMASTERCBF"), CalcModule::AddCopyMode::New, nullptr));
    }
    FormLocator(&theModuleManager, "USWPREPMASTERCBF", 1, true).SetText("FeeReturn", 0, "175");
    ASSERT_EQ(1, master.Save(store, "USWPREPMASTERCBF"));
    ASSERT_EQ(1, master.Restore("USWPREPMASTERCBF"));

    NewReturn();
    ICalcField* fee = FormLocator(&theModuleManager, "USWPREPMASTERCBF", 1, true).GetField("FeeReturn", 0);
    ASSERT_NE(fee, nullptr) << "the new return holds the master form";
    EXPECT_EQ(fee->GetAmount(), 17500);
}

}  // namespace
