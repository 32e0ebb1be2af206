// Loading questions, the rollback list, the history and the welcome-back
// slot of the interview manager.
#include <gtest/gtest.h>

#include "interview/scripts/ScriptFormat.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "tests/interview/scripts/InterviewFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using InterviewTest::InterviewFixture;

// A small interview script of the federal module, written beside the program.
const char* const kSmall =
    "<NAME>\nQ1\n<FORM>\nUSWTPINFO\n<CONTROLS>\n+ID_CONTINUE\n<WINDOWS>\nID_HTMLWND\n<NAV>\nIDB_STEP1\n"
    "<GUIDANCE>\nG1\n\n<SETFIELD>\nUSTOPICLIST.GUIDEME,CURRENTCOPY,1\n\n<CONDITIONS>\nGOTO Q2\n\n</QUESTION>\n"
    "<NAME>\nQ2\n<CONDITIONS>\nGOTO IV_USOther_R1\n<NEXT QUESTION>\nGOTO Q3\n\n</QUESTION>\n"
    "<NAME>\nQ3\n</QUESTION>\n"
    "<NAME>\nWELCOMEBACK\n<CONDITIONS>\nGOTO Q1\n\n</QUESTION>\n"
    "<NAME>\nWelcomeBackDesktop\n</QUESTION>\n";

// Gives the tests two scripts that jump into each other: IV_USSmall, whose Q2 leaves for the other
// script, and IV_USOther, whose global section sets a sub-navigation text. The base SetUp runs
// first because it points the manager at the folder they are written to.
class InterviewManagerTest : public InterviewFixture {
protected:
    void SetUp() override
    {
        InterviewFixture::SetUp();
        WriteScript("IV_USSmall", kSmall);
        WriteScript("IV_USOther",
                    "<GLOBAL>\n<SUBNAV>\nOther\n</GLOBAL>\n<NAME>\nR1\n</QUESTION>\n<NAME>\nR2\n</QUESTION>\n");
    }
};

// The second argument of LoadQuestion is a set of flags. The tests below use 1 for a link, 2 for a
// back move, 64 to allow a repeated rollback entry and 256 to keep the last entry on a back move.
TEST_F(InterviewManagerTest, AQuestionIsNamedInFullByTwoFieldsOrBareInTheCurrentScript)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    EXPECT_EQ(CurrentName(), "IV_USSMALL_Q1");
    EXPECT_EQ(manager.GetCurrentQuestion()->m_strFrom, "None");
    ASSERT_TRUE(manager.LoadQuestion("Q2", 1)) << "a bare name is a question of the current script";
    EXPECT_EQ(CurrentName(), "IV_USSMALL_Q2");
    // Not prefixed (the prefix test keeps its case): the first field is the script.
    EXPECT_FALSE(manager.LoadQuestion("iv_USSmall_Q1", 1));
    // With a record as third argument the question is read into it, and the manager's own position
    // stays put.
    stQuestion out;
    EXPECT_TRUE(manager.LoadQuestion("IV_USOther_R2", 1, &out));
    EXPECT_EQ(AsciiUpper(out.FullName()), "IV_USOTHER_R2");
    EXPECT_EQ(CurrentName(), "IV_USSMALL_Q2") << "a question read into a record does not become current";
    // The two entries are Q1 and Q2. Neither the failed load nor the read into the record added
    // one.
    EXPECT_EQ(manager.GetRollbackCount(), 2);
}

// A question's name may hold "_": a full name is its script up to the second
// "_" and the question after it, when loaded and when jumped to.
TEST_F(InterviewManagerTest, AQuestionNameWithUnderscoresIsReadWhole)
{
    WriteScript("IV_USFix", "<NAME>\nW2_Wages\n<CONDITIONS>\nGOTO IV_USOther_R1\n\n</QUESTION>\n"
                            "<NAME>\nStart\n<CONDITIONS>\nGOTO IV_USFix_W2_Wages\n\n</QUESTION>\n");
    // Cut at the second underscore, this is script IV_USFix and question W2_Wages. A cut at the
    // last one would look for a question Wages in a script IV_USFix_W2.
    ASSERT_TRUE(manager.LoadQuestion("IV_USFix_W2_Wages", 1));
    EXPECT_EQ(CurrentName(), "IV_USFIX_W2_WAGES");
    // The question name is held in upper case whatever the script wrote, so comparisons with it
    // need upper case too.
    EXPECT_EQ(manager.GetCurrentQuestion()->m_strName, "W2_WAGES");
    ASSERT_TRUE(manager.LoadQuestion("IV_USFix_Start", 1));
    ShowCurrent();
    // Start jumps by full name, so this covers the same split when the name comes from a condition
    // and not from a caller.
    EXPECT_EQ(AsciiUpper(Continue()), "IV_USFIX_W2_WAGES");
    EXPECT_EQ(AsciiUpper(Continue()), "IV_USOTHER_R1") << "on into another script";
}

TEST_F(InterviewManagerTest, AFileBesideTheProgramWinsOverTheCompiledScript)
{
    // Only compiled: the module data holds the federal interview.
    ASSERT_TRUE(manager.LoadQuestion("IV_USInterview_Step1", 1));
    stQuestion* compiled = manager.GetCurrentQuestion();
    EXPECT_EQ(compiled->m_bCompiled, 1);
    EXPECT_NE(compiled->m_strText.find("Let's start with you"), std::string::npos);

    // Both forms, differing: the file is read.
    real.host.FindModule("CA")->SetActive(1);
    // The first load finds just the module's California script. It sets the baseline for the
    // second load of the same name below.
    ASSERT_TRUE(manager.LoadQuestion("IV_CAInterview_Step1", 1));
    EXPECT_EQ(manager.GetCurrentQuestion()->m_bCompiled, 1);
    EXPECT_NE(manager.GetCurrentQuestion()->m_strText.find("California return"), std::string::npos);
    // Written between two loads of one name: the folder has to be looked at again on the second
    // load, and the earlier compiled result must not be reused.
    WriteScript("IV_CAInterview", "<NAME>\nStep1\n<TEXT>\nA local California page\n</TEXT>\n</QUESTION>\n");
    ASSERT_TRUE(manager.LoadQuestion("IV_CAInterview_Step1", 1));
    EXPECT_EQ(manager.GetCurrentQuestion()->m_bCompiled, 0);
    EXPECT_EQ(manager.GetCurrentQuestion()->m_strText, "A local California page");
}

TEST_F(InterviewManagerTest, AMissingScriptOrQuestionLeavesEverythingAsItWas)
{
    TestSupport::LogCapture log;
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    // Three kinds of failure follow: a question its script lacks, a script whose letters "ZZ"
    // match no module, and an empty name. The last two are told apart by their log lines.
    EXPECT_FALSE(manager.LoadQuestion("IV_USSmall_Nothing", 1));
    EXPECT_FALSE(manager.LoadQuestion("IV_ZZSmall_Q1", 1));
    EXPECT_TRUE(log.Contains("Invalid script in InterviewManager::LoadQuestion - Possibly missing US or State Abb"));
    EXPECT_FALSE(manager.LoadQuestion("", 1));
    EXPECT_TRUE(log.Contains("Invalid question in InterviewManager::LoadQuestion, aborting."));
    EXPECT_EQ(CurrentName(), "IV_USSMALL_Q1");
    // Both counts still come from the one successful load of Q1, so a failed load must not add an
    // entry before it knows the question exists.
    EXPECT_EQ(manager.GetRollbackCount(), 1);
    EXPECT_EQ(manager.GetHistoryCount(), 1);
}

TEST_F(InterviewManagerTest, TheRollbackListKeepsOneEntryPerRepeatedQuestionUnlessAskedForTwo)
{
    // The rollback count runs 1, 1, 2, 3, 3, 4 through this test. The second Q1 merges with the
    // first, and flag 64 lets the third stand beside it.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    EXPECT_EQ(manager.GetRollbackCount(), 1);
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1 | 64));
    EXPECT_EQ(manager.GetRollbackCount(), 2);
    // The newest rollback entry and the current question are one object, not two copies, so a
    // change made through either pointer shows in both.
    EXPECT_EQ(manager.GetRollbackAt(1), manager.GetCurrentQuestion());

    // A back move without the link flag drops the last entry first, unless
    // asked to keep it.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q2", 0));
    EXPECT_EQ(manager.GetRollbackCount(), 3);
    // Flag 2 alone removes Q2 and then adds Q3, so the count stays at 3.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q3", 2));
    EXPECT_EQ(manager.GetRollbackCount(), 3);
    EXPECT_EQ(manager.GetCurrentQuestion()->m_bFromHistory, 1);
    // With 256 added, Q3 is kept and Q1 goes after it, which makes 4.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 2 | 256));
    EXPECT_EQ(manager.GetRollbackCount(), 4);
}

TEST_F(InterviewManagerTest, AQuestionOfAnotherScriptLinksBackToTheOpenQuestion)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q2", 1));
    ASSERT_TRUE(manager.LoadQuestion("IV_USOther_R1", 1));
    // Entering a script records the question it was entered from. The very first question of an
    // interview has "None" there instead.
    EXPECT_EQ(AsciiUpper(manager.GetCurrentQuestion()->m_strFrom), "IV_USSMALL_Q2");
    ASSERT_TRUE(manager.LoadQuestion("IV_USOther_R2", 1));
    EXPECT_EQ(AsciiUpper(manager.GetCurrentQuestion()->m_strFrom), "IV_USSMALL_Q2")
        << "the link passes along the script";

    // A history move across scripts reopens the chain of back-links.
    manager.GetRollbackAt(0)->m_bDone = 1;
    // R2 links back to IV_USSmall_Q2, which is rollback entry 0. Following that link clears the
    // done mark set above and flags the entry as reopened.
    EXPECT_TRUE(manager.MarkBackLinkChain(manager.GetCurrentQuestion(), 0, true));
    EXPECT_EQ(manager.GetRollbackAt(0)->m_bDone, 0);
    EXPECT_EQ(manager.GetRollbackAt(0)->m_bReopened, 1);
}

TEST_F(InterviewManagerTest, TheHistoryKeepsAHundredEntriesAndRenumbersItsQuestions)
{
    TestSupport::LogCapture log;
    // Two names in turn, because the same question twice in a row makes a single history entry and
    // the list would never fill. Even turns load Q1, odd ones Q2.
    const char* names[] = {"IV_USSmall_Q1", "IV_USSmall_Q2"};
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(manager.LoadQuestion(names[i % 2], 1));
    ASSERT_EQ(manager.GetHistoryCount(), 100);
    EXPECT_EQ(manager.GetHistoryPosition(), 99);
    // A history copy does not learn its place when it is added; numbers are given out once an old
    // entry has been dropped. Before that, even the last entry reads 0.
    EXPECT_EQ(manager.GetHistoryAt(99)->question->m_nHistoryIndex, 0) << "as copied, before any drop";
    EXPECT_EQ(AsciiUpper(manager.GetHistoryAt(0)->question->m_strName), "Q1");

    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q3", 1));  // the 101st
    ASSERT_EQ(manager.GetHistoryCount(), 100);
    // The first Q1 left, so the Q2 of the second load moved from index 1 to 0.
    EXPECT_EQ(AsciiUpper(manager.GetHistoryAt(0)->question->m_strName), "Q2") << "the oldest went";
    EXPECT_EQ(AsciiUpper(manager.GetHistoryAt(99)->question->m_strName), "Q3");
    EXPECT_EQ(manager.GetHistoryPosition(), 99);
    // The loop stops short of index 99, the entry just added, whose number is not checked.
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(manager.GetHistoryAt(i)->question->m_nHistoryIndex, i) << "renumbered";
    EXPECT_EQ(manager.GetHistoryAt(5)->kind, InterviewHistoryEntry::kQuestion);
    EXPECT_FALSE(manager.GetHistoryAt(5)->question->HasAnyList()) << "a history copy carries no lists";
    // The copy kept in the history is marked as coming from it, although the question was loaded
    // by an ordinary link.
    EXPECT_EQ(manager.GetHistoryAt(5)->question->m_bFromHistory, 1);
    EXPECT_EQ(manager.GetHistoryAt(5)->moduleName, "FEDERAL");
    EXPECT_TRUE(log.Contains("History added via add--index = 99;  IV_USSMALL_Q3"));
}

TEST_F(InterviewManagerTest, AddingInTheMiddleDropsTheForwardEntriesAndARepeatReplacesTheLast)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q2", 1));
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q3", 1));
    ASSERT_EQ(manager.GetHistoryCount(), 3);
    // With the position moved back to the first of three entries, the next addition cuts off Q2
    // and Q3 and lands at index 1, leaving two entries.
    manager.SetHistoryPosition(0);
    const FormRec copy = CopyAt("USWTPINFO", 1);
    // The return value is the index of the new entry, or -1 when nothing was added.
    EXPECT_EQ(manager.AddFormHistory(copy, 0), 1);
    EXPECT_EQ(manager.GetHistoryCount(), 2);
    EXPECT_EQ(manager.GetHistoryAt(1)->kind, InterviewHistoryEntry::kForm);
    EXPECT_EQ(manager.GetHistoryAt(1)->moduleName, "FEDERAL");
    // The same copy with flags is another kind of entry, so it does not count as a repeat and gets
    // index 2.
    EXPECT_EQ(manager.AddFormHistory(copy, 3), 2);
    EXPECT_EQ(manager.GetHistoryAt(2)->kind, InterviewHistoryEntry::kFormWithFlags);
    EXPECT_EQ(manager.GetHistoryAt(2)->flags, 3);
    FormRec missing = copy;
    // Copy 99 does not exist, and a form entry is refused unless its copy can be found.
    missing.copyNumber = 99;
    EXPECT_EQ(manager.AddFormHistory(missing, 0), -1);

    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    // Flag 64 allows a repeat in the rollback list alone. The history merges the two loads anyway:
    // three entries plus one Q1 make 4.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1 | 64));
    EXPECT_EQ(manager.GetHistoryCount(), 4) << "the same question twice in a row is one entry";
}

TEST_F(InterviewManagerTest, TheWelcomeBackQuestionStaysOutOfTheListsAndHasItsOwnSlot)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_WELCOMEBACK", 1));
    EXPECT_EQ(CurrentName(), "IV_USSMALL_WELCOMEBACK");
    // The current question can live outside the rollback list: here it is the object in the slot,
    // while the list still ends with Q1.
    EXPECT_EQ(manager.GetWelcomeBack(), manager.GetCurrentQuestion());
    EXPECT_EQ(manager.GetRollbackCount(), 1);
    EXPECT_EQ(manager.GetHistoryCount(), 1);
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_WelcomeBackDesktop", 1));
    // Loading the second welcome-back question replaced the first, so a pointer to the earlier one
    // must not be kept.
    EXPECT_EQ(AsciiUpper(manager.GetWelcomeBack()->m_strName), "WELCOMEBACKDESKTOP") << "the slot holds one";
    EXPECT_EQ(manager.GetRollbackCount(), 1);

    // Continue from the slot goes on through its conditions.
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_WELCOMEBACK", 1));
    // The slot's question has the condition GOTO Q1, and Continue works from it just as from a
    // listed question.
    EXPECT_EQ(Continue(), "IV_USSMALL_Q1");
    EXPECT_EQ(manager.GetRollbackCount(), 1) << "Q1 replaced Q1";
}

TEST_F(InterviewManagerTest, ProbingAnswersWhetherAQuestionLoadsAndChangesNothing)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q2", 1));
    // Set by hand so that a probe which cleared or used up the return target would be noticed.
    manager.m_strReturnTo = "IV_USSmall_Q1";
    EXPECT_TRUE(manager.QuestionExists("IV_USOther_R1"));
    // The script exists but holds no R9, so the probe has to look inside the script and not merely
    // for its file.
    EXPECT_FALSE(manager.QuestionExists("IV_USOther_R9"));
    EXPECT_TRUE(manager.QuestionExists("AD_USReview_Red1")) << "an alert of the chain applies (no SSN)";
    EXPECT_EQ(manager.m_bInterviewScript, 1) << "the probed alert script leaves the interview's state alone";
    EXPECT_EQ(manager.m_strReturnTo, "IV_USSmall_Q1");
    // IV_USOther sets "Other" as its sub-navigation, and IV_USSmall has no global section. A leak
    // from the probe would show here as "Other".
    EXPECT_EQ(manager.GetGlobalSubNav(), "") << "the probed script's globals are not kept";
    EXPECT_EQ(CurrentName(), "IV_USSMALL_Q2");
    EXPECT_EQ(manager.GetRollbackCount(), 1);
    EXPECT_EQ(manager.GetHistoryCount(), 1);
}

// A probe walks alert chains like a load, but leaves the rollback list, the
// current question and the return's e-file mark alone.
TEST_F(InterviewManagerTest, AProbeThroughAnAlertChainWritesNothing)
{
    // With a number entered, the alert about the missing SSN no longer applies, so the chain goes
    // past its first alert.
    Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
    // Position 1 shows that there was no W-2 before, so the blank copy is the one the alert finds.
    ASSERT_EQ(AddCopy("USDW2"), 1);  // no employer number: the alert jumps to the W-2 question
    ModuleAccess::SetFieldValue(Federal(), "EFAlerts", 1, 0);
    ASSERT_EQ(Federal()->GetNamedInt("EFAlerts"), 1);
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q2", 1));
    // The pointer is kept to check below that the same object is still current, and not an equal
    // one loaded anew.
    stQuestion* current = manager.GetCurrentQuestion();

    EXPECT_TRUE(manager.QuestionExists("AD_USReview_Red1"));
    EXPECT_EQ(manager.GetRollbackCount(), 1) << "the alert that jumped stays out of the list";
    EXPECT_EQ(manager.GetCurrentQuestion(), current);
    EXPECT_TRUE(manager.QuestionExists("AD_USEFAlerts_EF1"));
    // Probing EF1 succeeds without setting EFAlerted. The real load below sets it to 1, so this
    // check proves that the mark depends on the load.
    EXPECT_EQ(Federal()->GetNamedInt("EFAlerted"), 0);

    // The same loads for real.
    ASSERT_TRUE(manager.LoadQuestion("AD_USEFAlerts_EF1", 0));
    EXPECT_EQ(Federal()->GetNamedInt("EFAlerted"), 1);
    ASSERT_TRUE(manager.LoadQuestion("AD_USReview_Red1", 1));
    // The load asked for Red1 but ends two steps on: Red1 does not apply, and Red2 does and jumps
    // to the W-2 review question.
    EXPECT_EQ(CurrentName(), "IV_USINTERVIEW_W2REVIEW");
    ASSERT_GE(manager.GetRollbackCount(), 2);
    // In a real load the alert that jumped does stay in the list, directly before the question it
    // led to, so going back can reach it.
    EXPECT_EQ(AsciiUpper(manager.GetRollbackAt(manager.GetRollbackCount() - 2)->FullName()), "AD_USREVIEW_RED2");
}

TEST_F(InterviewManagerTest, ListsOfAHistoryCopyAreLoadedOnFirstUse)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    // The record is copied so that filling its lists leaves the history entry itself without any.
    stQuestion copy = *manager.GetHistoryAt(0)->question;
    ASSERT_FALSE(copy.HasAnyList());
    // Asking for the size is enough to read the script again and fill the lists of this record.
    EXPECT_EQ(manager.GetConditionsSize(&copy), 1);
    EXPECT_EQ(manager.GetConditionAt(&copy, 0), "GOTO Q2");
    EXPECT_EQ(manager.GetSetFieldAt(&copy, 0), "USTOPICLIST.GUIDEME,CURRENTCOPY,1");
    // An index past the end gives an empty text and no failure. A section the script does not have
    // counts as size 0, as the next check shows.
    EXPECT_EQ(manager.GetSetFieldAt(&copy, 5), "");
    EXPECT_EQ(manager.GetContinueSetFieldSize(&copy), 0);

    // From module data too.
    stQuestion compiled = MakeQuestionRequest("IV_USInterview", "Step3");
    EXPECT_EQ(manager.GetConditionsSize(&compiled), 4);
    EXPECT_EQ(manager.GetConditionAt(&compiled, 2), "IF HASK1IMPORTFILE() GOTO IV_USBUSINC_K1IMPORT");
    EXPECT_EQ(manager.GetConditionAt(&compiled, 3), "GOTO INTEREST");

    TestSupport::LogCapture log;
    // A null question is answered with 0 or an empty text and a log line, so callers need no check
    // of their own, but a real empty list looks the same to them.
    EXPECT_EQ(manager.GetNextConditionsSize(nullptr), 0);
    EXPECT_EQ(manager.GetConditionAt(nullptr, 4), "");
    EXPECT_TRUE(log.Contains("InterviewManager::GetNextConditionsSize - DEBUG LOG ENTRY - failed"));
    EXPECT_TRUE(log.Contains("InterviewManager::GetConditionAt - DEBUG LOG ENTRY - failed checking index: 4"));
    // The size query above has already filled this record. Reading into it directly is refused, as
    // the function expects a record whose lists are still unset.
    EXPECT_FALSE(manager.LoadConditionFromFile(compiled, Federal()));
    EXPECT_TRUE(log.Contains("Invalid use of LoadConditionFromFile - the arrays are not null"));
}

TEST_F(InterviewManagerTest, StatusQueriesReadTheCurrentQuestion)
{
    TestSupport::LogCapture log;
    // Without a current question the query logs and answers false, the same answer as for a
    // control that is switched off.
    EXPECT_FALSE(manager.GetControlStatus("+ID_CONTINUE"));
    EXPECT_TRUE(log.Contains("Invalid m_pCurQuestion in InterviewManager::GetControlStatus"));
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    // The name is matched as written in the script, including the leading plus sign.
    EXPECT_TRUE(manager.GetControlStatus("+ID_CONTINUE"));
    EXPECT_FALSE(manager.GetControlStatus("+id_continue")) << "case counts";
    EXPECT_TRUE(manager.GetWindowStatus("ID_HTMLWND"));
    EXPECT_FALSE(manager.GetWindowStatus("ID_FORMWND"));
    // The script says IDB_STEP1, but the caller passes the name without its IDB_ prefix.
    EXPECT_TRUE(manager.GetImageStatus("STEP1"));
    EXPECT_TRUE(manager.HaveGuidanceTopic());
    EXPECT_FALSE(manager.HaveBrightpathTopic());

    view.current = false;
    // The question is still loaded. The manager asks the view whether it is the current one and
    // hands out null while it is not.
    EXPECT_EQ(manager.GetCurrentQuestion(), nullptr);
    EXPECT_TRUE(log.Contains("Attempting to retrieve a question when the interview is not active"));
}

TEST_F(InterviewManagerTest, TheFormRecordGoesToTheQuestionOfTheSameHistoryEntry)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    stQuestion* question = manager.GetCurrentQuestion();
    const FormRec rec = CopyAt("USWTPINFO", 1);
    manager.SetFormRec(question, &rec);
    // One call stores the record in two places, the manager's current record and the question, and
    // later steps may read either.
    EXPECT_EQ(manager.m_curFormRec, rec);
    EXPECT_EQ(question->m_formRec, rec);
    // The history has its own copy of the question, reached by its index and not by the question
    // pointer.
    manager.SetHistoryFormRec(0, &rec);
    EXPECT_EQ(manager.GetHistoryAt(0)->question->m_formRec, rec);

    TestSupport::LogCapture log;
    manager.SetFormRec(nullptr, &rec);
    EXPECT_TRUE(log.Contains("Invalid parameters used in InterviewManager::SetFormRec"));
}

TEST_F(InterviewManagerTest, ReleasingTheListsLeavesNoCurrentQuestion)
{
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q1", 1));
    ASSERT_TRUE(manager.LoadQuestion("IV_USSmall_Q2", 1));
    // Despite its name this empties the rollback list as well, and with it goes the current
    // question. Pointers obtained before are not to be used afterwards.
    manager.DeallocateHistoryList();
    EXPECT_EQ(manager.GetRollbackCount(), 0);
    EXPECT_EQ(manager.GetHistoryCount(), 0);
    // Position 0 is also the position of a first entry, so the count has to be asked to tell an
    // empty history from one with an entry.
    EXPECT_EQ(manager.GetHistoryPosition(), 0);
    EXPECT_EQ(manager.GetCurrentQuestion(), nullptr);
    EXPECT_EQ(manager.NextQuestion(0), 0);
}

// Script names become file names: from the scripts' own jumps and from the
// bookmarks a return file carries. Only letters, digits, "_" and "-" pass.
TEST_F(InterviewManagerTest, ScriptNamesThatAreNoPlainFileNamesAreRefused)
{
    // Opening a file for writing does not create its folder, so this one has to exist before the
    // script is written into it.
    std::filesystem::create_directories(folder / "sub");
    WriteScript("sub/IV_USEvil", "<NAME>\nQ1\n</QUESTION>\n");
    TestSupport::LogCapture log;
    // The names bring in slashes, a dot and a space. Loading and probing are both tried because
    // each takes a name from outside.
    for (const char* name : {"IV_US/../sub/IV_USEvil_Q1", "IV_USEvil/x_Q1", "IV_US.Evil_Q1", "IV_US Small_Q1"}) {
        EXPECT_FALSE(manager.LoadQuestion(name, 1)) << name;
        EXPECT_FALSE(manager.QuestionExists(name)) << name;
    }
    EXPECT_TRUE(log.Contains("DesktopInterviewManager::ScriptFileExists refused the script name")) << log.Dump();
    // A refused name gives an empty path, so callers must check for that before they open a file.
    EXPECT_EQ(manager.GetScriptPath("IV_US/../../etc/passwd"), "");
    EXPECT_TRUE(log.Contains("DesktopInterviewManager::GetScriptPath refused the script name"));
    EXPECT_TRUE(DesktopInterviewManager::IsSafeScriptName("IV_USEFAuditList"));
    EXPECT_TRUE(DesktopInterviewManager::IsSafeScriptName("AD_US-Extra_2"));
    // The extension may be given or left out: both forms end in a single ".ivs". The dot is
    // accepted here because it starts the extension, while a dot inside a name is refused.
    EXPECT_EQ(manager.GetScriptPath("AD_USOverrides.ivs"), (folder / "tmp" / "AD_USOverrides.ivs").string())
        << "the generated override alerts live in the temporary folder";
    EXPECT_EQ(manager.GetScriptPath("AD_CAOverrides"), (folder / "tmp" / "AD_CAOverrides.ivs").string());
}

}  // namespace

namespace {

// The forms name the interview questions that enter and review them, and
// those questions exist in the scripts the modules carry.
TEST_F(InterviewManagerTest, TheFormsNameTheirInterviewQuestions)
{
    real.host.FindModule("CA")->SetActive(1);
    real.host.FindModule("NY")->SetActive(1);
    struct Form {
        const char* module;
        const char* form;
        const char* entry;
        const char* guidance;
    };
    // One row per form, with the values expected from its module. A row added for another state
    // also needs that module activated above.
    const Form forms[] = {
        {"FEDERAL", "USWTPINFO", "IV_USInterview_Step1", "GUIDE_PERSONAL_INFO"},
        {"FEDERAL", "USWDEPENDENTS", "IV_USInterview_DependentEntry", "GUIDE_DEPENDENTS"},
        {"FEDERAL", "USDW2", "IV_USInterview_W2Entry", "GUIDE_W2"},
        {"FEDERAL", "USD1099INT", "IV_USInterview_InterestEntry", "GUIDE_INTEREST"},
        {"FEDERAL", "USSCHA", "IV_USInterview_Itemized", "GUIDE_ITEMIZED"},
        {"CA", "CA540", "IV_CAInterview_Step1", "GUIDE_CA540"},
        {"NY", "NYIT201", "IV_NYInterview_Step1", "GUIDE_IT201"},
    };
    for (const Form& f : forms) {
        IFormManager* module = real.host.FindModule(f.module)->GetFormManager();
        const std::uint16_t formId = module->GetFormId(f.form);
        // Cleared in each round, so an entry question that was not filled in shows as empty text
        // and not as the one from the form before.
        char text[256] = {};
        module->GetQnaEntry(text, sizeof text, formId);
        EXPECT_STREQ(text, f.entry);
        EXPECT_TRUE(manager.QuestionExists(text)) << text;
        module->GetQnaReviewEntry(text, sizeof text, formId);
        // The table has no column for the review question, so it is checked just for being
        // loadable. The instruction topic likewise needs no more than some text.
        EXPECT_TRUE(manager.QuestionExists(text)) << text;
        module->GetFormGuidanceTopic(text, sizeof text, formId);
        EXPECT_STREQ(text, f.guidance);
        module->GetFormInstructionTopic(text, sizeof text, formId);
        EXPECT_NE(text[0], '\0') << f.form;
    }
}

}  // namespace

namespace {

// Dynamic entries read with a question's lists pass through the mark-up
// driver: a field element becomes the renderer's element (here the warning of
// a field that does not resolve); without a filter they are kept as written.
class MarkupJoin : public InterviewFixture {};

// The record is filled directly through LoadConditionFromFile, so the entry can be examined
// without making a question current.
TEST_F(MarkupJoin, DynamicEntriesPassThroughTheMarkupDriver)
{
    const std::string entry = "<qr-input form-field=\"USNOSUCHFORM.Field\"></qr-input>";
    WriteScript("IV_USDynamic", "<NAME>\nQ1\n<DYNAMIC>\n" + entry + "\n\n</QUESTION>\n");
    stQuestion request = MakeQuestionRequest("IV_USDynamic", "Q1");
    ASSERT_TRUE(manager.LoadConditionFromFile(request, Federal()));
    ASSERT_TRUE(request.m_dynamic);
    ASSERT_EQ(request.m_dynamic->size(), 1u);
    // Put in upper case so that the searches do not depend on how the driver spells its output.
    const std::string filtered = AsciiUpper(request.m_dynamic->front());
    EXPECT_EQ(filtered.find("<QR-INPUT"), std::string::npos) << filtered;
    EXPECT_NE(filtered.find("WARNING"), std::string::npos) << filtered;

    // An empty filter switches the driver off for later reads. The first record keeps its filtered
    // entry, and a fresh one is needed since filled records are refused.
    manager.SetMarkupFilter({});
    stQuestion plain = MakeQuestionRequest("IV_USDynamic", "Q1");
    ASSERT_TRUE(manager.LoadConditionFromFile(plain, Federal()));
    ASSERT_TRUE(plain.m_dynamic);
    // The entry is still stored in upper case. What stays untouched without the filter is the
    // mark-up itself.
    EXPECT_EQ(plain.m_dynamic->front(), AsciiUpper(entry)) << "kept as written";
}

// What the page elements read of the current question through the
// manager's role: nothing while the interview is idle, then the script, the
// name, the alert type and the module of the question's form copy.
TEST_F(InterviewManagerTest, ThePagesSeeTheCurrentQuestion)
{
    // The same manager seen through the interface the page elements use, so what is loaded below
    // is visible through the role at once.
    Quorin::IInterviewState& role = manager;
    Quorin::PageQuestion question;
    EXPECT_FALSE(role.GetPageQuestion(question));
    WriteScript("IV_USPage", "<NAME>\nA1\n<FORM>\nUSWTPINFO\n<ALERT TYPE>\nIDB_YELLOWALERT\n</QUESTION>\n");
    ASSERT_TRUE(manager.LoadQuestion("IV_USPage_A1", 1));
    ASSERT_TRUE(role.GetPageQuestion(question));
    EXPECT_EQ(AsciiUpper(question.script), "IV_USPAGE");
    EXPECT_EQ(AsciiUpper(question.name), "A1");
    EXPECT_EQ(question.alertType, "IDB_YELLOWALERT");
    // Compared with the question's own record and not with a fixed number, because ShowCurrent has
    // not run and the form copy is whatever the load left.
    EXPECT_EQ(question.moduleIndex, manager.GetCurrentQuestion()->m_formRec.moduleIndex);
    EXPECT_FALSE(role.CanBookmark(question)) << "no bookmark list yet";
}

}  // namespace
