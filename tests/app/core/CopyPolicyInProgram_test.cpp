// The form-copy policy in the running program: the partnership interview
// adds Form 4562 under the return form and the depreciation worksheets under
// Form 4562, never free-standing.
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class CopyPolicyInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    IFormManager& Forms() const { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    int Copies(const char* form) const { return Forms().GetCopyCount(Forms().GetFormId(form)); }
    // The name of the form the first copy of `form` hangs under.
    std::string ParentOf(const char* form) const
    {
        ICalcForm* copy = Forms().GetFormCopyAt(Forms().GetFormId(form), 1);
        ICalcForm* parent = copy != nullptr ? copy->GetParentForm() : nullptr;
        if (parent == nullptr) return "(none)";
        char name[64] = {};
        Forms().GetFormName(name, sizeof name, parent->GetFormId());
        return name;
    }
    // Continue until the question is on screen (a few steps at most).
    void ContinueTo(const std::string& question)
    {
        for (int i = 0; i < 6 && Shown() != question; ++i) {
            Interview()->Continue();
            Pump();
        }
        ASSERT_EQ(Shown(), question);
    }
};

TEST_F(CopyPolicyInProgram, PartnershipDepreciationHangsUnderForm4562)
{
    AppTest::StageType(QUORIN_MODULE_DIR, program, "1065");
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
    NewReturn();
    FormLocator topics(&theModuleManager, "USTopicList", 1, true);
    for (const char* answer : {"HasAssets", "HasDepreciation", "HasOldAssets"}) topics.SetCheck(answer, 0, true);
    ASSERT_TRUE(app->GotoInterviewQuestion("IV_USInterview", "Step5", 1));
    Pump();

    ContinueTo("IV_USINTERVIEW_ASSETENTRY");
    EXPECT_EQ(Copies("USF4562"), 1);
    EXPECT_EQ(ParentOf("USF4562"), "USF1065");
    ContinueTo("IV_USINTERVIEW_DEPRECIATIONENTRY");
    EXPECT_EQ(Copies("USWDEPR"), 1);
    EXPECT_EQ(ParentOf("USWDEPR"), "USF4562");
    ContinueTo("IV_USINTERVIEW_ACRSENTRY");
    EXPECT_EQ(Copies("USWACRS"), 1);
    EXPECT_EQ(ParentOf("USWACRS"), "USF4562");
}

}  // namespace
