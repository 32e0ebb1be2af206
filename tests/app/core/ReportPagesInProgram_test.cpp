// The return's report pages on the real main window: a 1040 with two
// short-term sales, a long-term sale and a Schedule C asset, its capital gain
// and depreciation summaries chosen from the Reports menu, re-sorted by a
// heading and a description followed to its copy.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include "app/frame/CFormsSplitterView.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/MenuResources.h"
#include "reports/ui/CReportView.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// Fills a return through the form manager, then picks reports by their commands and reads the
// outcome from whichever view the frame has active. Add makes a form copy, Put enters one field of
// it as user input, and Sale combines the two. Choose triggers the menu item and lets the program
// run until the view has changed. The tests start a return and enter its data before choosing a
// report, then ask for the active view again after each step.
class ReportPagesInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // The command goes through its menu bar item, so a missing or disabled item fails here. A
    // failed assertion leaves only this helper, not the test, so callers still check the view they
    // get.
    void Choose(platform::ui::CommandId id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isEnabled()) << id;
        item->trigger();
        for (int i = 0; i < 3; ++i) Pump();
    }
    // Null when there is no frame or another kind of view is active.
    Reports::CReportView* ReportView() const
    {
        return Frame() ? dynamic_cast<Reports::CReportView*>(Frame()->GetActiveView()) : nullptr;
    }
    static IFormManager& Federal() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    // The result is not checked here: Put asserts on a null copy.
    static ICalcForm* Add(const char* form, ICalcForm* parent = nullptr)
    {
        return Federal().AddFormCopy(Federal().GetFormId(form), CalcModule::AddCopyMode::New, parent);
    }
    // The field is looked up by the copy's own form id, so this serves any federal form. A zero
    // from SetText counts as refused text. The user-entry flag is set before the commit, so the
    // field is already marked when it is committed.
    static void Put(ICalcForm* copy, const char* field, const char* text)
    {
        ASSERT_NE(copy, nullptr);
        ICalcField* f = copy->GetField(Federal().GetFieldId(copy->GetFormId(), field, 0));
        ASSERT_NE(f, nullptr) << field;
        ASSERT_NE(f->SetText(text), 0) << field << " = " << text;
        f->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        f->Commit();
    }
    // Nothing here says short or long term; only the two dates differ in that respect. Copies are
    // numbered in the order of the calls, which the link to copy 2 relies on.
    static void Sale(const char* property, const char* acquired, const char* sold, const char* price)
    {
        ICalcForm* sale = Add("USDCapGain");
        Put(sale, "PROPERTY", property);
        Put(sale, "ACQUIRED", acquired);
        Put(sale, "SOLD", sold);
        Put(sale, "SALES", price);
        Put(sale, "BASIS", "1000");
    }
};

TEST_F(ReportPagesInProgram, CapitalGainsAndDepreciationFromTheReportsMenu)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    TestSupport::PromptScript noMessage;
    // Zinc is sold before Acme but follows it by name, so the two sort orders can be told apart.
    // The ampersand must reach the page escaped.
    Sale("Zinc Corp", "01/04/2016", "03/01/2016", "1500");
    Sale("Acme & Co", "02/01/2016", "05/01/2016", "900.50");
    Sale("Old Bond", "01/04/2010", "06/01/2016", "3000");
    ICalcForm* schedule = Add("USSCHC");
    Put(schedule, "BUSNAME", "Corner Shop");
    // The inner Add runs first: the asset hangs under the USF4562 copy, and that under the
    // Schedule C whose name heads the group.
    ICalcForm* oven = Add("USWDEPR", Add("USF4562", schedule));
    Put(oven, "ASSETNAME", "Oven");
    Put(oven, "DPIS", "06/15/2016");
    Put(oven, "LIFE", "5");
    Put(oven, "CONV", "HY");
    Put(oven, "METHOD", "200DB");
    Put(oven, "BASIS", "20000");

    Choose(ProgramCommand::ReportShortTermGains);
    Reports::CReportView* view = ReportView();
    ASSERT_NE(view, nullptr);
    std::string page = view->PageText();
    EXPECT_NE(page.find("2016 Short Term Capital Gain Summary"), std::string::npos);
    EXPECT_EQ(page.find("Old Bond"), std::string::npos) << "a long-term sale";
    // By date sold first; the Description heading re-sorts by name.
    EXPECT_LT(page.find(">Zinc Corp</A>"), page.find(">Acme &amp; Co</A>"));
    // 1,500 + 900.50 = 2,400.50; with the long-term 3,000 it would be 5,400.50.
    EXPECT_NE(page.find(">2,400.50</font></td>"), std::string::npos) << "the total of the sales";
    view->OnReportLink("sort:1");
    for (int i = 0; i < 3; ++i) Pump();
    // Without a report view the page is empty, both searches give npos, and the comparison below
    // fails.
    page = ReportView() != nullptr ? ReportView()->PageText() : std::string();
    EXPECT_LT(page.find(">Acme &amp; Co</A>"), page.find(">Zinc Corp</A>"));

    // A description opens its copy in the forms view.
    ASSERT_NE(ReportView(), nullptr);
    // Copy 2 is Acme, the second sale entered.
    ReportView()->OnReportLink("taxform:USDCapGain,2");
    for (int i = 0; i < 3; ++i) Pump();
    auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr) << "the sale's copy is shown";
    EXPECT_EQ(forms->ShownForm().formId, Federal().GetFormId("USDCapGain"));
    EXPECT_EQ(forms->ShownForm().copyNumber, 2);

    // Chosen while the forms view is active, so the report view has to come back.
    Choose(ProgramCommand::ReportLongTermGains);
    ASSERT_NE(ReportView(), nullptr);
    EXPECT_NE(ReportView()->PageText().find(">Old Bond</A>"), std::string::npos);

    Choose(ProgramCommand::ReportDepreciation);
    ASSERT_NE(ReportView(), nullptr);
    page = ReportView()->PageText();
    const std::size_t business = page.find("<a href=\"taxform:USSCHC,1\">Corner Shop</a>");
    ASSERT_NE(business, std::string::npos) << "the asset's business heads its group";
    EXPECT_LT(business, page.find(">Oven</a>"));
    // 200DB over 5 years gives 2/5, or 40 per cent; the half-year convention halves it to 20, so
    // 20,000 yields 4,000.
    EXPECT_NE(page.find(">4,000</font>"), std::string::npos) << "20 per cent of 20,000 in 2016";
}

}  // namespace

namespace {

// A report that is a form of the return opens that form also from the forms
// view.
TEST_F(ReportPagesInProgram, FormReportsOpenTheirFormFromTheFormsView)
{
    NewReturn();
    TestSupport::PromptScript noMessage;
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Forms);
    Pump();
    auto* forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
    ASSERT_NE(forms, nullptr);
    const struct {
        platform::ui::CommandId command;
        const char* form;
    } cases[] = {{ProgramCommand::ReportCarryover, "USWPrepCarry"}, {ProgramCommand::ReportWithholdingSummary, "USWPrepSumm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        Choose(c.command);
        // The forms view was active before the command too, so only the form id below shows that
        // the command took effect. The second case starts from the first one's form.
        forms = dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView());
        ASSERT_NE(forms, nullptr);
        EXPECT_EQ(forms->ShownForm().formId, Federal().GetFormId(c.form));
    }
}

}  // namespace
