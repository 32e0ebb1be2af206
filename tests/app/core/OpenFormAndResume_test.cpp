// Form copies opened as the caller asks (free-standing, linked under the copy
// on screen, the main form when no copy can be made) and the way back to the
// last place when a return is reopened, on the real main window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CFormsView.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class OpenFormAndResume : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    static IFormManager& Federal() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    static std::uint16_t FormId(const char* name) { return Federal().GetFormId(name); }
    static FormRec Rec(const char* form, int copy)
    {
        return FormRec{1, 1, FormId(form), static_cast<std::uint16_t>(copy), 0};
    }
    static ICalcForm* AddCopy(const char* form, ICalcForm* parent = nullptr)
    {
        return Federal().AddFormCopy(FormId(form), CalcModule::AddCopyMode::New, parent);
    }
    // The first W-2, with wages: a copy that holds nothing is dropped when
    // the form window closes it.
    static ICalcForm* FilledW2()
    {
        ICalcForm* w2 = AddCopy("USDW2");
        if (w2 != nullptr) FormLocator(&theModuleManager, "USDW2", w2->GetCopyNumber()).SetText("Wages", 0, "60000");
        return w2;
    }
    CFormsSplitterView* Forms() const
    {
        return Frame() ? dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()) : nullptr;
    }
    // "<form> <copy>" of the copy the forms view shows.
    std::string ShownCopy() const
    {
        if (Forms() == nullptr) return "(no forms view)";
        const CFormsView::FormRequest& shown = Forms()->GetFormsView()->GetRequestedForm();
        return shown.formName + " " + std::to_string(shown.copy);
    }
    static int FormsOpened()
    {
        InterfaceStats stats;
        InterfaceStats::Read(&theDataManager, stats);
        return stats.Get(InterfaceStats::FormsOpened);
    }
    static const InterviewHistoryEntry* NewestEntry()
    {
        return theInterviewManager.GetHistoryAt(theInterviewManager.GetHistoryCount() - 1);
    }
};

// Each request in turn, on one return: the copy shown, whether a copy was
// made, and the history entry it leaves.
TEST_F(OpenFormAndResume, FormCopiesAreOpenedAndMadeAsTheCallerAsks)
{
    NewReturn();
    ICalcForm* w2 = FilledW2();
    ASSERT_NE(w2, nullptr);
    const int w2Copy = w2->GetCopyNumber();
    while (Federal().GetCopyCount(FormId("USD1099GSTREF")) < Federal().GetMaxCopies(FormId("USD1099GSTREF")))
        ASSERT_NE(AddCopy("USD1099GSTREF"), nullptr);

    struct Step {
        const char* what;
        const char* form;
        int copy;  // 0: a new copy
        int flags;
        const char* shownForm;
        int madeOfForm;  // copies of the asked form made by the request
        int historyKind;
    };
    const Step steps[] = {
        {"an existing copy", "USDW2", w2Copy, 0, "USDW2", 0, InterviewHistoryEntry::kForm},
        {"a new free-standing copy", "USDW2", 0, 0, "USDW2", 1, InterviewHistoryEntry::kForm},
        {"a form at its copy limit gives the main form", "USD1099GSTREF", 0, 0, "USF1040", 0,
         InterviewHistoryEntry::kForm},
        {"a supporting form alone gives the main form", "USDW2C", 0, 0, "USF1040", 0, InterviewHistoryEntry::kForm},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = Federal().GetCopyCount(FormId(step.form));
        const int opened = FormsOpened();
        ASSERT_TRUE(app->Views().OpenForm(Rec(step.form, step.copy), true, step.flags, false));
        Pump();
        EXPECT_EQ(ShownCopy().rfind(std::string(step.shownForm) + " ", 0), 0u) << ShownCopy();
        EXPECT_EQ(Frame()->SendMessage(WindowMessage::CurrentModule),
                  reinterpret_cast<platform::ui::LRESULT>(theModuleManager.GetFederalModule()))
            << "the module of the copy shown";
        EXPECT_EQ(Federal().GetCopyCount(FormId(step.form)), before + step.madeOfForm);
        EXPECT_EQ(FormsOpened(), opened + 1) << "every opening is counted";
        ASSERT_NE(NewestEntry(), nullptr);
        EXPECT_EQ(NewestEntry()->kind, step.historyKind);
    }

    // A linked copy under the W-2 on screen (bit 1): made once, the parent
    // marked changed; the W-2 holds only one, so the next is refused.
    ASSERT_TRUE(app->Views().OpenForm(Rec("USDW2", w2Copy), false, 0, false));
    w2->SetFlags(CalcModule::CopyFlag::Changed, 0);
    ASSERT_TRUE(app->Views().OpenForm(Rec("USDW2C", 0), true, 1, false));
    Pump();
    ASSERT_EQ(Federal().GetChildCopiesOf(w2, FormId("USDW2C")), 1);
    EXPECT_EQ(ShownCopy().rfind("USDW2C ", 0), 0u) << ShownCopy();
    EXPECT_NE(w2->HasFlag(CalcModule::CopyFlag::Changed), 0) << "the parent is marked changed";
    ASSERT_NE(NewestEntry(), nullptr);
    EXPECT_EQ(NewestEntry()->kind, InterviewHistoryEntry::kFormWithFlags);
    EXPECT_EQ(NewestEntry()->flags, 1) << "going back makes the same link again";

    // New Copy from the linked copy (bit 2: the shown copy's parent) is
    // refused at the parent's limit with the warning; nothing else changes.
    const int entries = theInterviewManager.GetHistoryCount();
    const std::string shownBefore = ShownCopy();
    w2->SetFlags(CalcModule::CopyFlag::Changed, 0);
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to create and open form", platform::IDOK);
    EXPECT_FALSE(app->Views().OpenForm(Rec("USDW2C", 0), true, 2, false));
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(Federal().GetChildCopiesOf(w2, FormId("USDW2C")), 1);
    EXPECT_EQ(theInterviewManager.GetHistoryCount(), entries) << "no history entry";
    EXPECT_EQ(ShownCopy(), shownBefore) << "the view keeps what it showed";
    EXPECT_NE(w2->HasFlag(CalcModule::CopyFlag::Changed), 0) << "the parent is marked changed either way";
}

// The last place by the kind of the history's entry at the position.
TEST_F(OpenFormAndResume, TheLastPlaceIsFoundByTheKindOfTheEntry)
{
    NewReturn();
    ICalcForm* w2 = FilledW2();
    ASSERT_NE(w2, nullptr);
    const auto question = [](const char* script, const char* name) {
        auto entry = std::make_unique<InterviewHistoryEntry>();
        entry->kind = InterviewHistoryEntry::kQuestion;
        entry->moduleName = "FEDERAL";
        entry->question = std::make_unique<stQuestion>(MakeQuestionRequest(script, name));
        return entry;
    };
    const auto form = [&](const char* moduleName) {
        auto entry = std::make_unique<InterviewHistoryEntry>();
        entry->kind = InterviewHistoryEntry::kForm;
        entry->moduleName = moduleName;
        entry->formRec = Rec("USDW2", w2->GetCopyNumber());
        return entry;
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<InterviewHistoryEntry>()> newest;
        std::string interviewShows;  // empty: the forms view shows `formShown`
        std::string formShown;
    };
    const Case cases[] = {
        {"a question is shown again", [&] { return question("IV_USInterview", "Address"); }, "IV_USINTERVIEW_ADDRESS", ""},
        {"the filing step's exit page goes home", [&] { return question("IV_USSTEP7", "exit"); },
         "IV_USINTERVIEW_STEP1", ""},
        {"an e-file page goes to the refund step", [&] { return question("IV_USEFINFO", "Consent"); },
         "IV_USINTERVIEW_STEP6", ""},
        {"a form copy of the same module", [&] { return form("FEDERAL"); }, "", "USDW2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->Views().GotoInterviewQuestion("IV_USInterview", "Spouse");
        Pump();
        theInterviewManager.DeallocateHistoryList();
        theInterviewManager.AddHistory(question("IV_USInterview", "FilingStatus"));
        theInterviewManager.SetHistoryPosition(theInterviewManager.AddHistory(c.newest()));
        app->History().ResumeLastPlace();
        Pump();
        if (!c.interviewShows.empty()) {
            EXPECT_EQ(Shown(), c.interviewShows);
        } else {
            EXPECT_EQ(ShownCopy(), std::string(c.formShown) + " " + std::to_string(w2->GetCopyNumber()));
        }
    }
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("EFAlerted"), 1) << "the e-file alerts come again";
}

TEST_F(OpenFormAndResume, AHistoryRecordedWithAnotherModuleAtAFormsPlaceIsDropped)
{
    NewReturn();
    ICalcForm* w2 = FilledW2();
    ASSERT_NE(w2, nullptr);
    theInterviewManager.DeallocateHistoryList();
    auto entry = std::make_unique<InterviewHistoryEntry>();
    entry->kind = InterviewHistoryEntry::kForm;
    entry->moduleName = "CA";  // module 1 is the federal one now
    entry->formRec = Rec("USDW2", w2->GetCopyNumber());
    theInterviewManager.SetHistoryPosition(theInterviewManager.AddHistory(std::move(entry)));
    app->History().ResumeLastPlace();
    Pump();
    EXPECT_EQ(Forms(), nullptr) << "the copy is not opened";
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1") << "the user starts at home";
    for (int i = 0; i < theInterviewManager.GetHistoryCount(); ++i)
        EXPECT_NE(theInterviewManager.GetHistoryAt(i)->moduleName, "CA") << "the old history is gone";
}

// Save, open another return, open the saved one again (File > Open, or its
// entry in the File menu's recent files): the welcome-back page, and its
// button takes the user to the question he saved at; with the page switched
// off he goes there at once. (A recent file once opened without the page.)
TEST_F(OpenFormAndResume, AReopenedReturnGoesBackToTheSavedQuestion)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    Enter("USWTPINFO", "TaxpayerFName", "Robin");
    Click(Interview()->ContinueButton());
    Click(Interview()->ContinueButton());
    const std::string saved = Shown();
    ASSERT_NE(saved, "IV_USINTERVIEW_STEP1");
    ASSERT_NE(saved, "IV_USINTERVIEW_FILINGSTATUS");
    auto* document = dynamic_cast<CTaxDoc*>(Interview()->GetDocument());
    ASSERT_NE(document, nullptr);
    const std::string path = (TestSupport::MakeTempDir("returns") / "Robin.q16").string();
    ASSERT_TRUE(document->OnSaveDocument(path));

    struct Road {
        const char* name;
        std::function<void()> open;
    };
    const Road roads[] = {
        {"File > Open",
         [&] {
             // The Add Client dialog comes with its open option chosen.
             TestSupport::DialogScript dialogs;
             dialogs.Expect("CAddClientDlg", platform::IDOK);
             TestSupport::PromptScript prompts;
             prompts.ExpectFiles("Open", {path});
             Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_OPEN);
         }},
        {"the newest recent file", [&] { Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_MRU_FILE1); }},
    };
    for (const Road& road : roads)
        for (const int showWelcomeBack : {1, 0}) {
            SCOPED_TRACE(std::string(road.name) + (showWelcomeBack ? ", with the page" : ", without the page"));
            app->WriteProfileInt("SETTINGS", "SHOWWELCOMEBACK", showWelcomeBack);
            NewReturn();
            ASSERT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
            road.open();
            Pump();
            ASSERT_NE(Interview(), nullptr);
            ASSERT_EQ(Frame()->GetActiveDocument()->GetPathName(), path);
            if (showWelcomeBack) {
                ASSERT_EQ(Shown(), "IV_USINTERVIEW_WELCOMEBACKDESKTOP");
                EXPECT_NE(Interview()->PageHost().Html().find("IDC_LEFTOFF"), std::string::npos) << "the page offers the way back";
                Interview()->OnHtmlButton("IDC_LEFTOFF", "");
                Pump();
            }
            EXPECT_EQ(Shown(), saved);
        }
}

// A new return starts on the interview's first question even for a
// preparer whose returns open in the forms view.
TEST_F(OpenFormAndResume, ANewReturnStartsOnTheFirstQuestion)
{
    Tax::LocalPreparerData formsFirst;  // InitialReturnView 2: the forms view
    Tax::IPreparerData* previous = Tax::SetPreparerData(&formsFirst);
    NewReturn();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    Tax::SetPreparerData(previous);
}

}  // namespace
