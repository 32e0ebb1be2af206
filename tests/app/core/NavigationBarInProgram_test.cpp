// The navigation bar's twelve buttons on the real main window, offscreen:
// each idle pass sets every button as its command allows in the view the
// user is in, and the bar follows the user from view to view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "interview/scripts/InterviewManager.h"
#include "platform/ui/StandardIds.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class NavigationBarInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void Idle()
    {
        Frame()->SendMessage(WindowMessage::ValuesChanged);
        Pump();
    }
    void Command(platform::ui::CommandId id)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, id, 0);
        Pump();
        Idle();
    }
    bool On(int id) const
    {
        CDIBButton* button = Frame()->GetTaxBar()->Button(id);
        EXPECT_NE(button, nullptr) << id;
        return button != nullptr && button->isEnabled();
    }
};

// Per view: which of the five buttons with rules of their own are enabled;
// the other seven follow their commands, which every view offers.
TEST_F(NavigationBarInTheProgram, EachButtonFollowsTheViewTheUserIsIn)
{
    NewReturn();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(CTaxBar::Buttons().size(), 12u);

    struct Step {
        const char* label;
        platform::ui::CommandId command;
        bool clientManager;
        bool questions;
    };
    const Step steps[] = {
        {"interview", ProgramCommand::QuestionsAndAnswers, true, false},
        {"forms explorer", ProgramCommand::Forms, true, true},
        {"client manager", ProgramCommand::ClientManager, false, true},
        {"interview again", ProgramCommand::QuestionsAndAnswers, true, false},
    };
    const int followers[] = {platform::ui::ID_FILE_SAVE,       ProgramCommand::RunAlertsButton,
                             ProgramCommand::ToolsCenter,      ProgramCommand::EfileCenterButton,
                             ProgramCommand::PrintCenter,      ProgramCommand::Bookmarks,
                             platform::ui::ID_HELP};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        Command(step.command);
        EXPECT_EQ(On(ProgramCommand::ClientManager), step.clientManager);
        EXPECT_EQ(On(ProgramCommand::QuestionsAndAnswers), step.questions);
        EXPECT_TRUE(On(ProgramCommand::Forms)) << "Forms is always offered";
        for (int id : followers) EXPECT_TRUE(On(id)) << id;
    }
}

// Back and Forward follow the history: Back once there is an earlier place,
// Forward only after going back; a click moves the user and the bar follows.
TEST_F(NavigationBarInTheProgram, BackAndForwardFollowTheHistory)
{
    NewReturn();
    theInterviewManager.DeallocateHistoryList();
    Interview()->GoToQuestion("IV_USInterview", "Step1", 1);
    Pump();
    Idle();
    EXPECT_FALSE(On(ProgramCommand::GoBack)) << "the first place";
    EXPECT_FALSE(On(ProgramCommand::GoForward));

    Interview()->GoToQuestion("IV_USInterview", "Step2", 1);
    Pump();
    Idle();
    EXPECT_TRUE(On(ProgramCommand::GoBack));
    EXPECT_FALSE(On(ProgramCommand::GoForward)) << "nothing after the newest place";

    QTest::mouseClick(Frame()->GetTaxBar()->Button(ProgramCommand::GoBack), Qt::LeftButton);
    Pump();
    Idle();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    EXPECT_FALSE(On(ProgramCommand::GoBack));
    EXPECT_TRUE(On(ProgramCommand::GoForward));

    QTest::mouseClick(Frame()->GetTaxBar()->Button(ProgramCommand::GoForward), Qt::LeftButton);
    Pump();
    Idle();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
    EXPECT_TRUE(On(ProgramCommand::GoBack));
    EXPECT_FALSE(On(ProgramCommand::GoForward));
}

}  // namespace
