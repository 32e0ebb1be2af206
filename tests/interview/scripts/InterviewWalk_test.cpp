// The 1040 interview walked as the user walks it: Continue after Continue,
// with the answers that steer each branch entered through the module, and
// every message the interview view receives recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/constants/WindowMessages.h"
#include "interview/scripts/ScriptFormat.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "tests/interview/scripts/InterviewFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using InterviewTest::InterviewFixture;

class Walk : public InterviewFixture {
protected:
    // Married, one dependent still to enter, three W-2s, no interest,
    // itemized deductions, a refund, and a California return.
    void PrepareReturn()
    {
        Enter("USWTPINFO", 1, "TaxpayerFName", "Ann");
        Enter("USWTPINFO", 1, "TaxpayerLName", "Example");
        Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
        Enter("USWTPINFO", 1, "TaxpayerDOB", "04/01/1980");
        Enter("USWTPINFO", 1, "Phone", "(555) 555-0100");
        Enter("USWTPINFO", 1, "FilingStatus", "Married filing jointly");  // the module claims the spouse
        Enter("USTopicList", 1, "HasDependents", "X");
        Enter("USTopicList", 1, "HasW2", "X");
        const char* employers[] = {"Acme Tools", "Bolt Works", "Cog Supply"};
        const char* wages[] = {"30000", "12500", "8000"};
        const char* withheld[] = {"9000", "3000", "2000"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(AddCopy("USDW2"), i + 1);
            Enter("USDW2", i + 1, "EmpName", employers[i]);
            Enter("USDW2", i + 1, "EIN", ("12-345678" + std::to_string(i)).c_str());
            Enter("USDW2", i + 1, "Wages", wages[i]);
            Enter("USDW2", i + 1, "FedWH", withheld[i]);
        }
        ASSERT_EQ(AddCopy("USSCHA"), 1);
        Enter("USSCHA", 1, "ForceItemize", "X");
        Enter("USSCHA", 1, "StateLocalTax", "2000");
        Enter("USSCHA", 1, "MortgageInt", "9000");
        real.host.FindModule("CA")->SetActive(1);
    }

    std::vector<std::string> WalkToTheEnd(const std::string& start, int most = 60)
    {
        EXPECT_TRUE(manager.LoadQuestion(start, 1));
        ShowCurrent();
        for (int i = 0; i < most && !Continue().empty(); ++i) {
            if (AsciiUpper(shown.back()) == "IV_USINTERVIEW_STEP6PREP")
                break;
        }
        return shown;
    }
};

TEST_F(Walk, AFullReturnFromTheFirstStepToFiling)
{
    PrepareReturn();
    ASSERT_GT(Federal()->GetNamedAmount("Refund"), 0) << "the return ends in a refund";
    const std::vector<std::string> want = {
        "IV_USINTERVIEW_STEP1",         "IV_USINTERVIEW_ADDRESS",       "IV_USINTERVIEW_STEP2",
        "IV_USINTERVIEW_DEPENDENTENTRY", "IV_USINTERVIEW_DEPENDENTLIST", "IV_USINTERVIEW_FILINGSTATUS",
        "IV_USINTERVIEW_SPOUSE",        "IV_USINTERVIEW_STEP3",         "IV_USINTERVIEW_W2REVIEW",
        "IV_USINTERVIEW_W2REVIEW#2",    "IV_USINTERVIEW_W2REVIEW#3",    "IV_USINTERVIEW_INTEREST",
        "IV_USINTERVIEW_STEP4",         "IV_USINTERVIEW_ITEMIZED",      "IV_USINTERVIEW_CREDITS",
        "IV_USINTERVIEW_CHILDCREDIT",   "IV_USINTERVIEW_HEALTHINSURANCE", "IV_USINTERVIEW_STEP6",
        "IV_USINTERVIEW_REFUND",        "IV_USINTERVIEW_STATESANDFILING", "IV_USSTEP7_STATES",
        "IV_CAINTERVIEW_STEP1",         "IV_CAINTERVIEW_SUMMARY",       "IV_USSTEP7_REVIEW",
        "IV_USSTEP5_CONSENT",           "IV_USINTERVIEW_STEP6PREP",
    };
    EXPECT_EQ(WalkToTheEnd("IV_USInterview_Step1"), want);

    // The view heard of each move of the W-2 loop, with the copy it moved to.
    ASSERT_EQ(view.messages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(view.messages[i].message, WindowMessage::InterviewNotify);
        EXPECT_EQ(view.messages[i].wParam, 1u);
        EXPECT_EQ(view.messages[i].formRec.formId, CopyAt("USDW2", 1).formId);
        EXPECT_EQ(view.messages[i].formRec.copyNumber, CopyAt("USDW2", static_cast<int>(i) + 2).copyNumber);
    }
    EXPECT_EQ(Federal()->GetFormManager()->GetCopyCount(Federal()->GetFormManager()->GetFormId("USWDEPENDENTS")), 1)
        << "the dependent question added its copy";

    // The review's last page, the retirement-plan offer, leads into the
    // filing step, whose first page knows where it came from.
    stQuestion* last = manager.GetCurrentQuestion();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(AsciiUpper(last->m_strFrom), "IV_USSTEP5_CONSENT");
    EXPECT_EQ(manager.GetWelcomeBack(), nullptr);
    // Continue goes through the filing step (nothing chosen to e-file: the
    // paper return) into the next year's pages, and never back to the state
    // returns (it used to start over at "State returns and filing").
    const std::vector<std::string> onward = {"IV_USINTERVIEW_FILERETURN", "IV_USINTERVIEW_PAPER",
                                             "IV_USINTERVIEW_STEP7",      "IV_USSTEP7_UPDATEW4",
                                             "IV_USSTEP7_BACKUP",         "IV_USSTEP7_SUGGESTIONS",
                                             "IV_USSTEP7_REFERFRIEND"};
    for (const std::string& next : onward)
        EXPECT_EQ(Continue(), next);
}

TEST_F(Walk, OtherAnswersTakeOtherBranches)
{
    // Single, no dependents, no W-2, a 1099-INT already entered (its
    // review, not a second one), standard deduction, tax owed.
    Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
    Enter("USWTPINFO", 1, "TaxpayerDOB", "04/01/1980");
    Enter("USWTPINFO", 1, "Phone", "(555) 555-0100");
    Enter("USTopicList", 1, "HasInterest", "X");
    ASSERT_EQ(AddCopy("USD1099INT"), 1);
    Enter("USD1099INT", 1, "Interest", "60000");
    const std::vector<std::string> want = {
        "IV_USINTERVIEW_STEP1",      "IV_USINTERVIEW_ADDRESS",      "IV_USINTERVIEW_STEP2",
        "IV_USINTERVIEW_FILINGSTATUS", "IV_USINTERVIEW_STEP3",        "IV_USINTERVIEW_INTEREST",
        "IV_USINTERVIEW_INTERESTREVIEW", "IV_USINTERVIEW_STEP4",   "IV_USINTERVIEW_STANDARD",
        "IV_USINTERVIEW_CREDITS",      "IV_USINTERVIEW_HEALTHINSURANCE", "IV_USINTERVIEW_STEP6",
        "IV_USINTERVIEW_AMOUNTOWED",
        "IV_USINTERVIEW_STATESANDFILING",      "IV_USSTEP7_STATES",           "IV_USSTEP7_REVIEW",
        "IV_USSTEP5_CONSENT",          "IV_USINTERVIEW_STEP6PREP",
    };
    EXPECT_EQ(WalkToTheEnd("IV_USInterview_Step1"), want);
    EXPECT_TRUE(view.messages.empty());
}

// The state returns come in turn, each after its own page; without New York
// no page of New York shows (an empty "New York" page used to follow the
// state returns page).
struct StatesRoad {
    const char* name;
    std::vector<const char*> states;
    std::vector<std::string> pages;
};

class StatesWalk : public Walk, public ::testing::WithParamInterface<StatesRoad> {};

TEST_P(StatesWalk, EachAttachedStateComesInTurnAndNoOtherStatesPage)
{
    for (const char* code : GetParam().states) real.host.FindModule(code)->SetActive(1);
    ASSERT_TRUE(manager.LoadQuestion("IV_USSTEP7_States", 1));
    ShowCurrent();
    while (shown.size() < GetParam().pages.size() && !Continue().empty()) {
    }
    EXPECT_EQ(shown, GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    States, StatesWalk,
    ::testing::Values(
        StatesRoad{"None", {}, {"IV_USSTEP7_STATES", "IV_USSTEP7_REVIEW"}},
        StatesRoad{"NewYork",
                   {"NY"},
                   {"IV_USSTEP7_STATES", "IV_USSTEP7_STATESNY", "IV_NYINTERVIEW_STEP1", "IV_NYINTERVIEW_SUMMARY",
                    "IV_USSTEP7_REVIEW"}},
        StatesRoad{"CaliforniaAndNewYork",
                   {"CA", "NY"},
                   {"IV_USSTEP7_STATES", "IV_CAINTERVIEW_STEP1", "IV_CAINTERVIEW_SUMMARY", "IV_USSTEP7_STATESNY",
                    "IV_NYINTERVIEW_STEP1", "IV_NYINTERVIEW_SUMMARY", "IV_USSTEP7_REVIEW"}}),
    [](const ::testing::TestParamInfo<StatesRoad>& road) { return std::string(road.param.name); });

TEST_F(Walk, TheNewYorkQuestionsLeadNowhereWhileNewYorkIsOff)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_NYInterview_Step1", 1));
    ShowCurrent();
    EXPECT_EQ(Continue(), "IV_NYINTERVIEW_STEP1") << "no condition holds: the question comes again";
    real.host.FindModule("NY")->SetActive(1);
    EXPECT_EQ(Continue(), "IV_NYINTERVIEW_SUMMARY");
}

TEST_F(Walk, OnlyTheFirstConditionThatHoldsIsUsed)
{
    WriteScript("IV_USTwo", "<NAME>\nQ1\n<CONDITIONS>\nGOTO Q2\nGOTO Q3\n\n</QUESTION>\n<NAME>\nQ2\n</QUESTION>\n"
                            "<NAME>\nQ3\n</QUESTION>\n<NAME>\nQ4\n<CONDITIONS>\nGOTO Missing\nGOTO Q3\n\n</QUESTION>\n");
    ASSERT_TRUE(manager.LoadQuestion("IV_USTwo_Q1", 1));
    EXPECT_EQ(Continue(), "IV_USTWO_Q2");
    ASSERT_TRUE(manager.LoadQuestion("IV_USTwo_Q4", 1));
    EXPECT_EQ(Continue(), "IV_USTWO_Q3") << "the second line is tried when the first one's question does not load";
}

// A condition whose question does not load leaves the question on screen in
// place (it used to be released before the load, and the next Continue ended
// the interview).
TEST_F(Walk, AFailedLoadKeepsTheCurrentQuestion)
{
    WriteScript("IV_USFail", "<NAME>\nQ1\n<CONDITIONS>\nGOTO Missing\n\n</QUESTION>\n");
    ASSERT_TRUE(manager.LoadQuestion("IV_USFail_Q1", 1));
    ShowCurrent();
    EXPECT_EQ(Continue(), "IV_USFAIL_Q1");
    ASSERT_NE(manager.GetCurrentQuestion(), nullptr);
    EXPECT_EQ(Continue(), "IV_USFAIL_Q1") << "and again: the interview does not end";
}

// A branch point whose next question never loads must not hold the
// interview in the walk back for ever.
TEST_F(Walk, AWalkBackThatLoadsNothingEnds)
{
    WriteScript("IV_USBranch", "<NAME>\nP\n<CONDITIONS>\nGOTO IV_USLeaf_R1\n\n<NEXT QUESTION>\n"
                               "GOTO IV_USNoSuch_Q\n\n</QUESTION>\n");
    WriteScript("IV_USLeaf", "<NAME>\nR1\n</QUESTION>\n");
    ASSERT_TRUE(manager.LoadQuestion("IV_USBranch_P", 1));
    ShowCurrent();
    EXPECT_EQ(Continue(), "IV_USLEAF_R1");
    EXPECT_EQ(manager.NextQuestion(0), 0) << "the end of the road";
    EXPECT_EQ(manager.m_bWalkedBack, 1);
}

TEST_F(Walk, NoCurrentQuestionNoNextQuestion)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(manager.NextQuestion(0), 0);
    EXPECT_TRUE(log.Contains("NextQuestion called with a NULL m_pCurQuestion.  Aborting NextQuestion."));
}

}  // namespace

namespace {

// Walking back from an ordinary question passes over the alerts behind it,
// and the entries not done among them, to the first ordinary question.
TEST_F(Walk, TheWalkBackPassesOverAlertsToTheFirstOrdinaryQuestion)
{
    WriteScript("IV_USPlain", "<NAME>\nO\n</QUESTION>\n<NAME>\nQ\n</QUESTION>\n");
    ASSERT_TRUE(manager.LoadQuestion("IV_USPlain_O", 1));
    for (const char* name : {"A1", "A2"}) {
        auto alert = std::make_unique<stQuestion>();
        alert->m_strScript = "AD_USReview";
        alert->m_strName = name;
        alert->CreateLists();
        manager.AppendRollback(std::move(alert));
    }
    ASSERT_TRUE(manager.LoadQuestion("IV_USPlain_Q", 1));
    ASSERT_EQ(manager.GetRollbackCount(), 4);
    EXPECT_EQ(Continue(), "IV_USPLAIN_O");
    EXPECT_EQ(manager.GetRollbackCount(), 1) << "the entries passed over went";
}

}  // namespace
