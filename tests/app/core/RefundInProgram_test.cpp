// The refund box and the navigation bar in the running program: the real
// main window over the stand-in 1040 modules, offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolBar>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/RefundDisplay.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/support/QtApp.h"
#include "tests/app/core/InterviewProgram.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class RefundInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // One idle pass of the application.
    void Idle()
    {
        Frame()->SendMessage(FrameMessage::IdleUpdate);
        Pump();
    }
    static std::int64_t FederalRefundOwe() { return theModuleManager.GetFederalModule()->GetNamedAmount("RefundOwe"); }
};

TEST_F(RefundInTheProgram, AW2ChangesTheRefundBoxAndTheMeterFollows)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    CRefundBox* box = Interview()->RefundBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->FederalButton(), nullptr) << "the refund faces load";
    Idle();
    EXPECT_EQ(box->FederalButton()->GetCaption(), "Federal Refund:");
    EXPECT_EQ(box->FederalButton()->GetValueText(), "$0");
    EXPECT_FALSE(box->StateButton()->isEnabled()) << "no state on the return";

    // A W-2 with wages of 60,000 and 7,000 withheld.
    Enter("USWTPINFO", "FilingStatus", "Single");
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "Wages", "60000");
    Enter("USDW2", "FedWH", "7000");
    Idle();
    const std::int64_t result = FederalRefundOwe();
    ASSERT_NE(result, 0) << "the module computed the return";
    const bool owed = result < 0;
    EXPECT_EQ(box->FederalButton()->GetCaption(), owed ? "Federal Owed:" : "Federal Refund:");
    EXPECT_EQ(box->FederalButton()->GetValueText(), Refund::AmountText(owed ? -result : result));

    // In the forms explorer the navigation bar's meter shows the same figure.
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->Meter()->isVisible()) << "hidden while the interview shows";
    QTest::mouseClick(bar->Button(103), Qt::LeftButton);
    Pump();
    ASSERT_NE(dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()), nullptr) << "the Forms button opens the explorer";
    Idle();
    EXPECT_TRUE(bar->Meter()->isVisible());
    const std::string page = bar->MeterPage();
    EXPECT_NE(page.find(owed ? "Federal Owed:" : "Federal Refund:"), std::string::npos) << page;
    EXPECT_NE(page.find(Refund::AmountText(owed ? -result : result)), std::string::npos) << page;
    const int renders = bar->RenderCount();
    Idle();
    EXPECT_EQ(bar->RenderCount(), renders) << "an unchanged return is not rendered again";

    // A changed withholding changes the meter at the next idle pass.
    Enter("USDW2", "FedWH", "2000");
    Idle();
    EXPECT_EQ(bar->RenderCount(), renders + 1);
    const std::int64_t after = FederalRefundOwe();
    EXPECT_NE(after, result);
    EXPECT_NE(bar->MeterPage().find(Refund::AmountText(after < 0 ? -after : after)), std::string::npos)
        << bar->MeterPage();
}

TEST_F(RefundInTheProgram, TheNavigationBarCarriesItsButtonsAndStates)
{
    NewReturn();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(CTaxBar::Buttons().size(), 12u);
    for (const CTaxBar::ButtonSpec& spec : CTaxBar::Buttons()) {
        CDIBButton* button = bar->Button(spec.command);
        ASSERT_NE(button, nullptr) << spec.bitmap;
        EXPECT_EQ(button->toolTip().toStdString(), spec.tip);
    }
    // Back, Forward, a gap, then Client Manager.
    EXPECT_LT(bar->Button(32861)->x(), bar->Button(32862)->x());
    EXPECT_EQ(bar->Button(33016)->x(), bar->Button(32862)->x() + bar->Button(32862)->width() + 10);
    Idle();
    EXPECT_FALSE(bar->Button(32785)->isEnabled()) << "Questions and Answers while the interview shows";
    EXPECT_TRUE(bar->Button(33016)->isEnabled());
    EXPECT_TRUE(bar->Button(103)->isEnabled());
    EXPECT_FALSE(bar->Button(32862)->isEnabled()) << "nothing to go forward to";
}

}  // namespace
