// The form-copy policy in the running program: the partnership interview
// adds Form 4562 under the return form and the depreciation worksheets under
// Form 4562, never free-standing (and the module a state worksheet under each
// asset); so do a field's supporting-form link and the form toolbar's New Copy.
#include <QToolButton>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "forms/supporting/SupportingFormDialogs.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/window/CFormWnd.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/PromptScript.h"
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
    std::uint16_t Id(const char* form) const { return Forms().GetFormId(form); }
    // A copy the module adds as it is told, outside the program's policy.
    ICalcForm* ModuleCopy(const char* form, ICalcForm* parent) const
    {
        return Forms().AddFormCopy(Id(form), CalcModule::AddCopyMode::New, parent);
    }
    static FormRec Rec(std::uint16_t formId, int copyNumber)
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = formId;
        rec.copyNumber = static_cast<std::uint16_t>(copyNumber);
        return rec;
    }
    void NewPartnershipReturn()
    {
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1065");
        ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
        NewReturn();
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
    // The depreciation question of the step's miscellaneous items.
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "Assets", 1));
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
    // The asset's state worksheet is the module's, under the asset, for the
    // states to be ticked on; the ACRS worksheet has none.
    EXPECT_EQ(Copies("USWDEPRSTATE"), 1);
    EXPECT_EQ(ParentOf("USWDEPRSTATE"), "USWDEPR");
    // Without amortized costs the road still asks about the asset's states.
    ContinueTo("IV_USINTERVIEW_STATEDEPRECIATION");
}

TEST_F(CopyPolicyInProgram, SupportingFormLinkFromAFieldFollowsThePolicy)
{
    NewPartnershipReturn();
    ICalcForm* main = Forms().GetFormCopyAt(Id("USF1065"), 1);
    ASSERT_NE(main, nullptr);
    ICalcForm* form4562 = ModuleCopy("USF4562", main);
    ASSERT_NE(form4562, nullptr);
    Forms::IFormOpener* opener = Forms::FormOpener();
    ASSERT_NE(opener, nullptr);
    const FormRec worksheet = Rec(Id("USWDEPR"), 0);

    // Refused: a worksheet under the return form, and a free-standing one
    // (the field's copy is gone); the user is told, nothing is added.
    struct Refusal {
        const char* name;
        FormRec from;
    };
    const Refusal refusals[] = {
        {"under the return form", Rec(Id("USF1065"), main->GetCopyNumber())},
        {"free-standing", Rec(Id("USF4562"), 99)},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TestSupport::PromptScript prompts;
        prompts.Expect("Unable to create and open form", platform::IDOK);
        EXPECT_FALSE(opener->OpenFormCopy(worksheet, 1, r.from));
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(Copies("USWDEPR"), 0);
    }

    // Allowed: under Form 4562, and the forms view shows it.
    EXPECT_TRUE(opener->OpenFormCopy(worksheet, 1, Rec(Id("USF4562"), form4562->GetCopyNumber())));
    Pump();
    EXPECT_EQ(Copies("USWDEPR"), 1);
    EXPECT_EQ(ParentOf("USWDEPR"), "USF4562");
}

TEST_F(CopyPolicyInProgram, FormToolbarNewCopyFollowsThePolicy)
{
    Frame()->show();
    NewPartnershipReturn();
    ICalcForm* form4562 = ModuleCopy("USF4562", Forms().GetFormCopyAt(Id("USF1065"), 1));
    ICalcForm* loose = ModuleCopy("USWDEPR", nullptr);
    ASSERT_NE(form4562, nullptr);
    ASSERT_NE(loose, nullptr);
    // Copies with an entry: an empty copy goes when the view leaves it.
    FormLocator(&theModuleManager, "USF4562", 1, true).SetText("Activity", 0, "Rentals");
    FormLocator(&theModuleManager, "USWDEPR", 1, true).SetText("ASSETNAME", 0, "Truck");
    const auto show = [&](ICalcForm* copy) -> QToolButton* {
        EXPECT_TRUE(app->Views().OpenForm(Rec(copy->GetFormId(), copy->GetCopyNumber()), false, 0, false));
        Pump();
        auto* view = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
        if (view == nullptr) return nullptr;
        EXPECT_EQ(view->findChild<CFormWnd*>()->GetFormCopy(), copy);
        return view->GetFormsView()->GetFormBar()->Button(CFormBar::kNewCopy);
    };

    // A free-standing worksheet gets no sibling.
    QToolButton* newCopy = show(loose);
    ASSERT_NE(newCopy, nullptr);
    EXPECT_FALSE(newCopy->isEnabled());
    EXPECT_EQ(Copies("USWDEPR"), 1);

    // Form 4562 under the return form gets one under the same copy.
    newCopy = show(form4562);
    ASSERT_NE(newCopy, nullptr);
    ASSERT_TRUE(newCopy->isEnabled());
    QTest::mouseClick(newCopy, Qt::LeftButton);
    Pump();
    ASSERT_EQ(Copies("USF4562"), 2);
    ICalcForm* added = Forms().GetFormCopyAt(Id("USF4562"), 2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetParentForm(), form4562->GetParentForm());
}

}  // namespace
