// Review alerts: the category switches, the walks of the alert chains of the
// 1040 scripts and the e-file check.
#include <gtest/gtest.h>

#include "interview/scripts/ScriptFormat.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/gen/DatWriter.h"
#include "taxmodules/gen/ScriptCompiler.h"
#include "tests/interview/scripts/InterviewFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using InterviewTest::InterviewFixture;

// Tests set the category switches by name on the federal module, then walk the alert chain with
// Continue or run the e-file check, and compare the alert reached and the EFAlerted mark.
// IncompleteReturn gives them a return on which several alerts apply at once; a test fills in
// single fields to quiet the alerts it does not want.
class Alerts : public InterviewFixture {
protected:
    void Switch(const char* name, int value) { ModuleAccess::SetFieldValue(Federal(), name, value, 0); }
    int Named(const char* name) { return Federal()->GetNamedInt(name); }

    // A return that the review alerts find fault with: no social security
    // number, phone or date of birth, and a W-2 with no employer number.
    void IncompleteReturn()
    {
        // Only what is entered here exists, so each gap can be closed alone: an EIN quiets the W-2
        // alert, a social security number the first red one, and a date of birth the e-file one.
        Enter("USWTPINFO", 1, "TaxpayerFName", "Ann");
        ASSERT_EQ(AddCopy("USDW2"), 1);
        Enter("USDW2", 1, "Wages", "30000");
    }
};

TEST_F(Alerts, CategoriesFollowTheSwitches)
{
    // The switches of a row are changes to a baseline in which red and yellow are on and all
    // others off; an empty list means that baseline. efAlerted is the mark expected after the
    // question has been asked.
    struct Case {
        std::vector<std::pair<const char*, int>> switches;
        const char* script;
        const char* image;
        bool shown;
        int efAlerted;
    };
    // AllAlerts shows a red alert even with RedAlerts at 0, and the image name matches in either
    // case. A plain e-file alert is hidden under AllAlerts although EFAlerts is on, while an image
    // list that also names the override is shown. EFByPass leaves the e-file alert visible but
    // keeps EFAlerted at 0. The nonresident switch works for the California script and not for the
    // federal one.
    const Case cases[] = {
        {{}, "AD_USReview", "IDB_REDALERT", true, 0},
        {{{"RedAlerts", 0}}, "AD_USReview", "IDB_REDALERT", false, 0},
        {{{"RedAlerts", 0}, {"AllAlerts", 1}}, "AD_USReview", "idb_redalert", true, 0},
        {{{"YellowAlerts", 0}}, "AD_USReview", "IDB_YELLOWALERT", false, 0},
        {{}, "AD_USReview", "IDB_GREENALERT", false, 0},
        {{}, "AD_USReview", "IDB_EFALERT", false, 0},
        {{{"EFAlerts", 1}}, "AD_USReview", "IDB_EFALERT", true, 1},
        {{{"EFAlerts", 1}, {"EFByPass", 1}}, "AD_USReview", "IDB_EFALERT", true, 0},
        {{{"EFAlerts", 1}, {"AllAlerts", 1}}, "AD_USReview", "IDB_EFALERT", false, 0},
        {{{"AllAlerts", 1}}, "AD_USReview", "IDB_1040SSREDALERT", false, 0},
        {{{"AllAlerts", 1}}, "AD_USReview", "IDB_EFALERT IDB_OVERRIDE", true, 0},
        {{{"EFQualifiesAlerts", 1}}, "AD_USReview", "IDB_OVERRIDE", true, 1},
        {{{"EFAlerts", 1}}, "AD_USReview", "IDB_OVERRIDE", true, 1},
        // A state's alert script: the nonresident switch shows red, yellow and green.
        {{{"RedAlerts", 0}, {"1040NRAlerts", 1}}, "AD_CAReview", "IDB_GREENALERT", true, 0},
        {{{"RedAlerts", 0}, {"1040NRAlerts", 1}}, "AD_USReview", "IDB_GREENALERT", false, 0},
        {{{"1040NREFAlerts", 1}}, "AD_CAReview", "IDB_EFALERT", true, 1},
        {{}, "AD_USReview", "IDB_SOMETHINGELSE", false, 0},
    };
    // Every switch used by a row has to be listed here. One left out would keep its value and
    // change the rows that follow.
    const char* all[] = {"AllAlerts", "RedAlerts", "YellowAlerts", "GreenAlerts", "EFAlerts", "EFByPass",
                         "EFQualifiesAlerts", "1040NRAlerts", "1040NREFAlerts"};
    for (const Case& c : cases) {
        for (const char* name : all)
            Switch(name, std::string(name) == "RedAlerts" || std::string(name) == "YellowAlerts" ? 1 : 0);
        // The row's own values go in after the baseline, so a row can also turn red or yellow off.
        for (const auto& [name, value] : c.switches)
            Switch(name, value);
        // Asking about an alert can set this mark, so it is cleared each time. The row with
        // EFAlerts alone leaves it at 1, and the next row, with EFByPass, expects 0.
        Switch("EFAlerted", 0);
        // The decision needs no loaded script: a question carrying just a script name and an image
        // is enough.
        stQuestion alert;
        alert.m_strScript = c.script;
        alert.m_strNav = c.image;
        EXPECT_EQ(manager.IsAlertEnabled(alert, Federal()), c.shown) << c.script << " " << c.image;
        EXPECT_EQ(Named("EFAlerted"), c.efAlerted) << c.script << " " << c.image;
    }
}

TEST_F(Alerts, TheChainShowsTheFirstAlertThatAppliesAndGoesOnAcrossScripts)
{
    IncompleteReturn();
    // With the employer number filled in, the second red alert no longer applies, and the chain
    // has to step over it to the yellow one.
    Enter("USDW2", 1, "EIN", "12-3456789");
    ASSERT_TRUE(manager.LoadQuestion("IV_USSTEP7_Review", 1));
    ShowCurrent();
    EXPECT_EQ(Continue(), "AD_USREVIEW_RED1") << "no social security number";
    EXPECT_EQ(Continue(), "AD_USREVIEW_YELLOW1") << "the employer number is there: no red W-2 alert";
    // The e-file alerts of the next script are off: the chain ends, and the
    // interview goes back to the review question's next question.
    EXPECT_EQ(Continue(), "IV_USSTEP5_CONSENT");
    // Reaching the end of the alerts is a normal outcome and must not put a message before the
    // user.
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(Alerts, TheSwitchesChooseWhichAlertsTheChainShows)
{
    IncompleteReturn();
    Enter("USDW2", 1, "EIN", "12-3456789");
    // The return still lacks a social security number, so the first red alert's condition holds;
    // the switch alone keeps it from being shown.
    Switch("RedAlerts", 0);
    Switch("EFAlerts", 1);
    ASSERT_TRUE(manager.LoadQuestion("IV_USSTEP7_Review", 1));
    ShowCurrent();
    EXPECT_EQ(Continue(), "AD_USREVIEW_YELLOW1") << "red alerts are off";
    // The mark is read after each step: a yellow alert leaves it at 0, and the e-file alert that
    // follows raises it to 1.
    EXPECT_EQ(Named("EFAlerted"), 0);
    EXPECT_EQ(Continue(), "AD_USEFALERTS_EF1") << "e-file alerts are on: no date of birth";
    EXPECT_EQ(Named("EFAlerted"), 1);
    EXPECT_EQ(Continue(), "IV_USSTEP5_CONSENT");

    // With every switch off nothing applies, and the review goes straight on.
    Switch("YellowAlerts", 0);
    Switch("EFAlerts", 0);
    // The review question is loaded afresh, because the walk above has already moved the interview
    // past it.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSTEP7_Review", 1));
    ShowCurrent();
    // An alert whose category is off counts as not existing, although the script holds it and its
    // condition is true for this return.
    EXPECT_FALSE(manager.QuestionExists("AD_USREVIEW_RED1"));
    EXPECT_EQ(Continue(), "IV_USSTEP5_CONSENT");
}

TEST_F(Alerts, AnAlertCanSendTheUserToTheInterviewQuestionThatFixesIt)
{
    IncompleteReturn();
    // The number quiets the first red alert, so the chain stops at the second one, about the
    // employer number missing from the W-2.
    Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
    ASSERT_TRUE(manager.LoadQuestion("IV_USSTEP7_Review", 1));
    ShowCurrent();
    EXPECT_EQ(Continue(), "IV_USINTERVIEW_W2REVIEW") << "the W-2 has no employer number";
    const int count = manager.GetRollbackCount();
    // The entry wanted is the last but one, so at least two are needed to keep the index from
    // going below zero.
    ASSERT_GE(count, 2);
    stQuestion* alert = manager.GetRollbackAt(count - 2);
    EXPECT_EQ(AsciiUpper(alert->FullName()), "AD_USREVIEW_RED2") << "Back returns to the alert";
    // The alert was left by a branch and not completed, and these two marks record that: branch 1,
    // done 0.
    EXPECT_EQ(alert->m_bBranch, 1);
    EXPECT_EQ(alert->m_bDone, 0);
    // The alert led into an ordinary interview script, so the manager must be back in interview
    // mode.
    EXPECT_EQ(manager.m_bInterviewScript, 1);
}

TEST_F(Alerts, TheEFileCheckWalksTheAuditListAndItsGlue)
{
    IncompleteReturn();
    const FormRec before = CopyAt("USDW2", 1);
    // The form record and the script mode are set to known values so that the lines after the
    // check can show that it put both back.
    manager.m_curFormRec = before;
    manager.m_bInterviewScript = 0;
    EXPECT_FALSE(manager.PassesEFAlerts("")) << "no date of birth";
    EXPECT_EQ(manager.m_curFormRec, before);
    EXPECT_EQ(manager.m_bInterviewScript, 0);
    // This test never sets the switch, so the 1 found here was put there by the check itself.
    EXPECT_EQ(Named("EFAlerts"), 1);

    // The date of birth alone is enough to pass. The social security number and employer number
    // are still missing, so the red review alerts do not count in this check.
    Enter("USWTPINFO", 1, "TaxpayerDOB", "04/01/1980");
    EXPECT_TRUE(manager.PassesEFAlerts(""));
    EXPECT_TRUE(manager.PassesEFAlerts("IV_USEFAuditList_Audit-Glue-US"));

    // The California glue joins the list while California is part of the return.
    real.host.FindModule("CA")->SetActive(1);
    EXPECT_TRUE(manager.PassesEFAlerts("")) << "California has the federal AGI";
    // The wages are the return's only income. At 30000 California has a federal AGI to start from;
    // at 0 it has none and the same check fails.
    Enter("USDW2", 1, "Wages", "0");
    EXPECT_FALSE(manager.PassesEFAlerts("")) << "no AGI for California";

    ASSERT_EQ(AddCopy("USF1040SS"), 1);
    // California is taken out again because its own alert, with wages at 0, would fail the check
    // too and hide the effect of Form 1040-SS.
    real.host.FindModule("CA")->SetActive(0);
    EXPECT_FALSE(manager.PassesEFAlerts("")) << "Form 1040-SS";

    TestSupport::LogCapture log;
    // A list that cannot be found counts as not passed, so a mistyped name does not let a return
    // through; the log tells the two kinds of false apart.
    EXPECT_FALSE(manager.PassesEFAlerts("IV_USEFAuditList_NoSuchGlue"));
    EXPECT_TRUE(log.Contains(
        "Invalid question reference encountered while evaluating \"EFAlertsPassed\" condition "
        "(IV_USEFAuditList_NoSuchGlue)"));
}

TEST_F(Alerts, AlertChainsAndAlertListsThatNameThemselvesEnd)
{
    // The condition is FALSE, so the alert never applies and the walk moves to the next audit. Q1
    // of LoopA names Q1 of LoopB, which names Q1 of LoopA again; only a limit in the walk can end
    // it.
    WriteScript("AD_USLoopA", "<NAME>\nQ1\n<ALERT TYPE>\nIDB_REDALERT\n<CONDITIONS>\nFALSE\n\n<NEXT AUDIT>\n"
                              "AD_USLoopB_Q1\n</QUESTION>\n");
    WriteScript("AD_USLoopB", "<NAME>\nQ1\n<ALERT TYPE>\nIDB_REDALERT\n<CONDITIONS>\nFALSE\n\n<NEXT AUDIT>\n"
                              "AD_USLoopA_Q1\n</QUESTION>\n");
    // This list calls itself by GOTO, which is nesting and not a chain, so it meets a different
    // guard with its own message.
    WriteScript("IV_USLoopList", "<NAME>\nGlue\n<CONDITIONS>\nGOTO IV_USLoopList_Glue\n\n</QUESTION>\n");
    TestSupport::LogCapture log;
    EXPECT_FALSE(manager.LoadQuestion("AD_USLoopA_Q1", 1));
    EXPECT_TRUE(log.Contains("InterviewManager::LoadQuestionFromFile the alert chain of"));
    EXPECT_FALSE(manager.PassesEFAlerts("IV_USLoopList_Glue"));
    EXPECT_TRUE(log.Contains("InterviewManager::RunEFAlertList the e-file alert lists call each other too deeply"));
}

TEST_F(Alerts, CopyPredicatesFollowTheInterviewsCopy)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(AddCopy("USDW2"), i);
    EXPECT_TRUE(manager.HaveCopy("HAVECOPY(USDW2)"));
    EXPECT_FALSE(manager.HaveCopy("HAVECOPY(USDW2C)"));
    EXPECT_FALSE(manager.HaveCopy("HAVECOPY(CA540)")) << "California is not part of the return";
    // The answer depends on where the interview stands: from copy 1 of 3 there is a next copy,
    // from copy 3 there is none. A copy number of 0 stands on no copy and also gives false,
    // although three copies exist.
    manager.m_curFormRec = CopyAt("USDW2", 1);
    EXPECT_TRUE(manager.HaveCopy("HAVENEXTCOPY(USDW2)"));
    manager.m_curFormRec = CopyAt("USDW2", 3);
    EXPECT_FALSE(manager.HaveCopy("HAVENEXTCOPY(USDW2)")) << "the last copy";
    manager.m_curFormRec.copyNumber = 0;
    EXPECT_FALSE(manager.HaveCopy("HAVENEXTCOPY(USDW2)"));
    EXPECT_FALSE(manager.HaveChildren("HAVECHILDREN(USF1040,1,USWOTHINC)"));
    // A copy not yet made cannot have children, so NEWCOPY gives false just as copy 1 does while
    // it has none.
    EXPECT_FALSE(manager.HaveChildren("HAVECHILDREN(USF1040,NEWCOPY,USWOTHINC)"));
}

}  // namespace

namespace {

// The override alerts are the review-alert generator's own questions.
TEST_F(Alerts, OverrideAlertsComeFromTheGenerator)
{
    // The factory is only stored here. The generator with its two alerts comes into being when
    // CreateAuditManager runs, which is why the first load below still fails.
    manager.SetAuditManagerFactory([] {
        auto generator = std::make_unique<AuditManager>();
        for (const char* name : {"O1", "O2"}) {
            stQuestion alert;
            alert.m_strScript = "AD_USOverrides";
            alert.m_strName = name;
            alert.m_strNav = "IDB_OVERRIDE";
            // The lists are reached through pointers, so they have to be created before a
            // condition can be added.
            alert.CreateLists();
            // This test enters no first name, so the condition of O1 does not hold. O1 passes the
            // walk on to O2, whose condition is TRUE.
            alert.m_conditions->push_back(std::string(name) == "O1" ? "IF USWTPINFO.TAXPAYERFNAME,1" : "TRUE");
            alert.m_strNextAudit = std::string(name) == "O1" ? "O2" : "";
            generator->AddQuestion(alert);
        }
        return generator;
    });
    // Three loads of the same name take away one obstacle at a time: first no generator, then a
    // generator with its category off, then both in place.
    EXPECT_FALSE(manager.LoadQuestion("AD_USOverrides_O1", 1)) << "no generator yet";
    manager.CreateAuditManager(&real.host, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(manager.LoadQuestion("AD_USOverrides_O1", 1)) << "the override category is off";
    // Override alerts have no switch of their own in these tests; the e-file switch turns them on.
    Switch("EFAlerts", 1);
    ASSERT_TRUE(manager.LoadQuestion("AD_USOverrides_O1", 1));
    // The name asked for was O1, but the current question is the alert the walk stopped at.
    EXPECT_EQ(CurrentName(), "AD_USOVERRIDES_O2") << "the first override whose condition holds";
    EXPECT_FALSE(manager.PassesEFAlerts("AD_USOverrides_O1")) << "an override alert applies";
}

TEST_F(Alerts, ChildCopiesUnderTheInterviewsCopy)
{
    IFormManager* forms = Federal()->GetFormManager();
    ICalcForm* parent = forms->GetFormCopyAt(forms->GetFormId("USF1040"), 1);
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(manager.HaveChildren("HAVECHILDREN(USF1040,1,USWOTHINC)"));
    // Passing the parent makes the new copy a child of that form copy. The same question was false
    // just before, so the link is what changes the answer.
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWOTHINC"), CalcModule::AddCopyMode::New, parent), nullptr);
    EXPECT_TRUE(manager.HaveChildren("HAVECHILDREN(USF1040,1,USWOTHINC)"));
    // CURRENTCOPY takes its copy from the interview's form record, so the record has to point at
    // the parent before the question is asked.
    manager.m_curFormRec = CopyAt("USF1040", 1);
    EXPECT_TRUE(manager.HaveChildren("HAVECHILDREN(USF1040,CURRENTCOPY,USWOTHINC)"));
    // The parent does have a child, but of another form, so the form named in the call is compared
    // too.
    EXPECT_FALSE(manager.HaveChildren("HAVECHILDREN(USF1040,CURRENTCOPY,USDW2)"));
}

}  // namespace

namespace {

// The same alert scripts as files beside the program and as compiled blocks
// of the New York module's data, walked by both loaders.
class AlertSources : public Alerts {
protected:
    void SetUp() override
    {
        Alerts::SetUp();
        // Each alert is red and gets the same layout, so only the name, the condition and the next
        // alert vary. An empty next alert ends the chain.
        const auto alert = [](const char* name, const char* condition, const char* next) {
            return std::string("<QUESTION>\n<NAME>\n") + name + "\n<ALERT TYPE>\nIDB_REDALERT\n<CONDITIONS>\n" +
                   condition + "\n\n<NEXT AUDIT>\n" + next + "\n</QUESTION>\n";
        };
        // In the walk script Q1 is FALSE and passes on to "q2", written small on purpose, while
        // the alert itself is named Q2. Jump is TRUE but goes to a script that does not exist, and
        // its next alert is missing as well. The loop script names itself.
        Publish({{"AD_NYWalk", alert("Q1", "FALSE", "q2") + alert("Q2", "TRUE", "") +
                                   alert("Jump", "IF TRUE GOTO IV_NYMissing_Q1", "AD_NYGone_Q1")},
                 {"AD_NYLoop", alert("Q1", "FALSE", "AD_NYLoop_Q1")}});
    }

    // Each text goes both into a file and through the compiler, so any difference the test finds
    // lies in the loaders and not in the scripts.
    void Publish(const std::vector<std::pair<std::string, std::string>>& scripts)
    {
        TaxModulesGen::DatWriter::Blobs blobs;
        for (const auto& [name, text] : scripts) {
            WriteScript(name, text);
            std::string error;
            // The compiled blocks are stored under the upper-cased script name, while the file is
            // written under the name as given.
            ASSERT_TRUE(TaxModulesGen::ScriptCompiler::Compile(text, blobs[AsciiUpper(name)], error))
                << name << ": " << error;
        }
        const std::string path = (folder / "walk.dat").string();
        std::string error;
        // The catalog is empty: the data file carries the scripts and no forms, which is all the
        // walk needs.
        ASSERT_TRUE(TaxModulesGen::DatWriter::Write(Engine::Catalog{}, path, error, blobs)) << error;
        // From here on the New York module reads its static data from this file, so Publish must
        // have finished before a script is loaded from the module.
        ASSERT_EQ(NewYork()->GetStaticData().Open(Tax::xstring(path)), 1);
    }

    CTaxModule* NewYork() { return real.host.FindModule("NY"); }
};

TEST_F(AlertSources, BothSourcesWalkOneChainWithTheirOwnOptions)
{
    enum Source { File, ModuleData };
    struct Case {
        Source source;
        const char* start;
        bool forceAlert;
        const char* shown;  // "" when no alert applies
        std::vector<const char*> logged;
    };
    // Q1 is FALSE, so both sources reach Q2, and the lower-case "q2" still finds it. Forced, the
    // module data stops at Q1 itself in spite of its condition, while the file goes on to Q2. Rows
    // with an empty name expect no alert and name the log lines that tell why.
    const Case cases[] = {
        // A next alert within the script: upper-cased from a file, as
        // written from module data.
        {File, "Q1", false, "AD_NYWALK_Q2", {}},
        {ModuleData, "Q1", false, "AD_NYWalk_q2", {}},
        // Forcing alerts shows the first alert of the chain only from module data.
        {File, "Q1", true, "AD_NYWALK_Q2", {}},
        {ModuleData, "Q1", true, "AD_NYWalk_Q1", {}},
        // Each source says in its own words which script it could not read.
        // (the jump's interview script, then the next alert script).
        {File, "Jump", false, "",
         {"IV_NYMISSING.ivs in InterviewManager::LoadQuestionFromFile",
          "AD_NYGONE.ivs in InterviewManager::LoadQuestionFromFile.  If you are running a local audit script"}},
        {ModuleData, "Jump", false, "",
         {"Error loading script from static data manager in InterviewManager::LoadQuestionFromRes"}},
        {File, "Q1@AD_NYLoop", false, "",
         {"InterviewManager::LoadQuestionFromFile the alert chain of AD_NYLOOP does not end; stopped"}},
        {ModuleData, "Q1@AD_NYLoop", false, "",
         {"InterviewManager::LoadQuestionFromRes the alert chain of AD_NYLOOP does not end; stopped"}},
    };
    for (const Case& c : cases) {
        const std::string start = c.start;
        // A start of "Q1@AD_NYLoop" splits into the alert Q1 and the script AD_NYLoop. Without the
        // sign the script is AD_NYWalk, and substr with npos returns the whole text as the name.
        const std::size_t at = start.find('@');
        const std::string script = at == std::string::npos ? "AD_NYWalk" : start.substr(at + 1);
        const std::string name = start.substr(0, at);
        const std::string label = std::string(c.source == File ? "file " : "module data ") + script + "_" + name +
                                  (c.forceAlert ? " forced" : "");
        // Every row uses the same manager, so both flags are set each time; otherwise a forced row
        // would also force the rows after it.
        manager.m_bInterviewScript = 0;
        manager.m_bForceAlert = c.forceAlert ? 1 : 0;
        // The capture starts anew for each row, so a message logged by the file loader cannot
        // satisfy the row for the module data.
        TestSupport::LogCapture log;
        // The file loader wants the name with its ending and the module loader the bare script
        // name. Both are called directly, so the source is fixed by the row and not chosen by
        // LoadQuestion.
        const std::unique_ptr<stQuestion> alert =
            c.source == File ? manager.LoadQuestionFromFile(script + ".ivs", name, NewYork())
                             : manager.LoadQuestionFromRes(script, name, NewYork());
        // A null result stands for no alert and is turned into an empty name, so one comparison
        // serves both outcomes.
        EXPECT_EQ(alert ? alert->FullName() : std::string(), c.shown) << label;
        for (const char* line : c.logged)
            EXPECT_TRUE(log.Contains(line)) << label << "\n" << log.Dump();
    }
}

}  // namespace
