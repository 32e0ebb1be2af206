// Return helpers over the stand-in 1040 modules: report titles of copies,
// the preparation-time text, the one-time interview restart and the state
// planner summary.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "efile/returnhelpers/ReturnHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LocalTime.h"

namespace {

using TestSupport::LocalTime;

TEST(PreparationMinutes, CountFromTheLaterOfTheStartAndNoonOfTheFirstOfJanuary2016)
{
    struct Case {
        std::time_t start;
        std::time_t now;
        const char* text;
    };
    // The first case is 11:30 less 10:00, or 90 minutes. In the third, 11:00 is one hour before
    // the noon counted from, so the number is negative, and its sign takes one of the six places:
    // "-00060". In the last, 13:00 to noon the next day is 23 hours, or 1380 minutes.
    for (const Case& c : {
             Case{LocalTime(2017, 2, 1, 10, 0), LocalTime(2017, 2, 1, 11, 30), "000090"},
             // Started before 2016 noon: counts from 1 January 2017 noon.
             Case{LocalTime(2015, 12, 31, 9, 0), LocalTime(2017, 1, 1, 13, 0), "000060"},
             Case{LocalTime(2015, 12, 31, 9, 0), LocalTime(2017, 1, 1, 11, 0), "-00060"},
             // Never more than the time since 1 January 2016 noon.
             Case{LocalTime(2016, 1, 1, 13, 0), LocalTime(2016, 1, 2, 12, 0), "001380"},
         }) {
        std::string text;
        Misc::GetPreparationMinutesText(text, c.start, c.now);
        EXPECT_EQ(text, c.text);
    }
}

class ReturnHelpersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without the modules each test is reported as skipped instead of failed, and its body
        // does not run.
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
    }
    IFormManager* Federal() { return real.host.GetFederalModule()->GetFormManager(); }

    // Declared before the module host, so the services exist while the host is built and outlive
    // it.
    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
};

TEST_F(ReturnHelpersTest, ACopysReportTitleIsItsModuleFormAndDescription)
{
    // The position that comes back identifies the copy twice: to fetch the form below and to enter
    // its employer name later.
    const int position = real.AddFederalCopy("USDW2");
    ICalcForm* w2 = Federal()->GetFormCopyAt(Federal()->GetFormId("USDW2"), position);
    std::string title;
    Misc::GetFormCopyReportTitle(title, &real.host, w2);
    // Kept as the base for comparison. With no employer name the title must not end in a loose " -
    // ".
    const std::string plain = title;
    EXPECT_NE(plain.find("Form W-2"), std::string::npos) << plain;
    EXPECT_EQ(plain.find(" - "), std::string::npos) << plain;
    real.Enter("USDW2", position, "EmpName", "Acme Widgets");
    // The same copy gives a longer title now, so the description is read at each call and not
    // remembered.
    Misc::GetFormCopyReportTitle(title, &real.host, w2);
    EXPECT_EQ(title, plain + " - Acme Widgets");
    // A null copy empties the title; otherwise the caller would go on showing the title of the
    // copy before.
    Misc::GetFormCopyReportTitle(title, &real.host, nullptr);
    EXPECT_EQ(title, "");
}

TEST_F(ReturnHelpersTest, TheInterviewRestartsOncePerReturn)
{
    CTaxModule* federal = real.host.GetFederalModule();
    // The flag has to be 0 at the start, or the first call would find the restart already done and
    // the test would prove nothing.
    ASSERT_EQ(federal->GetNamedInt("HasRestartedQNA"), 0);
    Misc::RestartInterviewOnce(&real.host);
    EXPECT_EQ(federal->GetNamedInt("HasRestartedQNA"), 1);
    // The second opening finds it done and answers the stored value.
    EXPECT_EQ(Misc::RestartInterviewOnce(&real.host), 1);
    // Without a host there is no flag to read or set, and the answer is 0.
    EXPECT_EQ(Misc::RestartInterviewOnce(nullptr), 0);
}

TEST_F(ReturnHelpersTest, ThePlannerSummaryWithoutAStateHasItsHeaderAndRuleOnly)
{
    std::string html;
    Misc::BuildStatePlannerSummary(&real.host, html);
    // Searching backwards from position 0 can match just the start of the text, so this asks
    // whether the summary begins with the table.
    EXPECT_EQ(html.rfind("<p align=\"left\"><table width=\"100%\"", 0), 0u) << html;
    EXPECT_NE(html.find("<strong>Tax Summary</strong>"), std::string::npos);
    EXPECT_EQ(html.find("Edit Planner"), std::string::npos);
    // The closing tags are checked as well, because the table has to be complete even when no
    // state adds a row.
    EXPECT_TRUE(html.ends_with("</table>\r\n</p>\r\n"));
    EXPECT_EQ(Misc::IsSSNSuppressed(real.host.GetFederalModule()), 0);
    EXPECT_EQ(Misc::IsSSNSuppressed(nullptr), 0);
}

// The extension interview is the return type's extension script on the
// interview view, in any case; other scripts, views and types are not.
TEST(ExtensionInterview, TheReturnTypesExtensionScriptOnTheInterviewView)
{
    struct Case {
        bool interviewView;
        const char* script;
        int returnType;
        bool inside;
    };
    // Type 1 goes with IV_USExtension, types 3 and 5 with IV_USF7004 and type 6 with IV_USF8868.
    // Several rows pair a valid script with another type to show that the script's name alone is
    // not enough; type 0 has no extension script.
    const Case cases[] = {
        {true, "IV_USExtension", 1, true},   {true, "iv_usextension", 1, true}, {false, "IV_USExtension", 1, false},
        {true, "IV_USInterview", 1, false},  {true, "IV_USF7004", 1, false},    {true, "IV_USF7004", 3, true},
        {true, "IV_USF7004", 5, true},       {true, "IV_USF8868", 6, true},     {true, "IV_USExtension", 6, false},
        {true, "", 1, false},                {true, "IV_USExtension", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Misc::IsInExtensionInterview(c.interviewView, c.script, c.returnType), c.inside)
            << c.script << " type " << c.returnType << (c.interviewView ? "" : " off the interview view");
}

}  // namespace
