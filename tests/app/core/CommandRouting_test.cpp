// Which part of the application carries out a command: the application's
// own map first, then each role's; a command split between two of them would
// run only in the first, its item enabled by the other.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <typeinfo>

#include "app/core/AppBackup.h"
#include "app/core/AppDiagnostics.h"
#include "app/core/AppEfile.h"
#include "app/core/AppHelp.h"
#include "app/core/AppHistory.h"
#include "app/core/AppOnline.h"
#include "app/core/AppPrinting.h"
#include "app/core/AppReturnMenu.h"
#include "app/core/AppStates.h"
#include "app/core/AppTopics.h"
#include "app/core/AppViews.h"
#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/StandardIds.h"

namespace {

using platform::ui::CmdTarget;
using platform::ui::CommandId;

// Checks command routing on a bare CTaxApp, without a window or a document. One test walks the
// whole range of command numbers and compares the owner found in the targets' message maps with
// the answer of HandlerOf. The next pins chosen commands to the role expected to handle them, and
// the last sends commands through OnCmdMsg, the way a menu reaches them. Together they tie the
// maps, the lookup and the dispatch to the same owner.
TEST(CommandRouting, EveryCommandAndItsItemBelongToOnePart)
{
    CTaxApp app;
    const auto targets = app.CommandTargets();
    ASSERT_EQ(targets.front(), &app) << "the application's own map comes first";
    int handled = 0;
    // The counter is an int and is cast for each lookup: a CommandId could not go past its own
    // maximum, so the loop would not end.
    for (int id = 1; id <= std::numeric_limits<CommandId>::max(); ++id) {
        const CmdTarget* commandOwner = nullptr;
        const CmdTarget* updateOwner = nullptr;
        for (const CmdTarget* target : targets) {
            const platform::ui::MessageMap& map = target->GetMessageMap();
            if (map.FindCommand(static_cast<CommandId>(id)) != nullptr) {
                // The message reads *commandOwner only when the check fails, which is when an
                // earlier target has already been found.
                EXPECT_EQ(commandOwner, nullptr) << "command " << id << " has two handlers: "
                                                 << typeid(*commandOwner).name() << " and " << typeid(*target).name();
                commandOwner = target;
            }
            if (map.FindUpdate(static_cast<CommandId>(id)) != nullptr) {
                EXPECT_EQ(updateOwner, nullptr) << "command " << id << " has two item updates";
                updateOwner = target;
            }
        }
        // The item's state is answered where the command is carried out.
        if (updateOwner != nullptr && commandOwner != nullptr) {
            EXPECT_EQ(updateOwner, commandOwner) << "command " << id;
        }
        if (commandOwner != nullptr) ++handled;
        // Covers unhandled numbers too: commandOwner is then null, and HandlerOf must return null
        // as well.
        EXPECT_EQ(app.HandlerOf(static_cast<CommandId>(id)), commandOwner) << "command " << id;
    }
    // With empty maps every check above would pass, so a minimum number of handled commands is
    // required.
    EXPECT_GT(handled, 100);
}

// A null target gives false, so a command nobody handles fails its row in the table below instead
// of crashing the test.
template <class Role>
bool Is(const CmdTarget* target)
{
    return dynamic_cast<const Role*>(target) != nullptr;
}

TEST(CommandRouting, EachMenuGoesToItsRole)
{
    CTaxApp app;
    struct Case {
        CommandId id;
        const char* role;
        // Points to the Is function for the row's role, which lets a plain table carry a type for
        // each command.
        bool (*is)(const CmdTarget*);
    };
    const Case cases[] = {
        {platform::ui::ID_FILE_NEW, "CTaxApp", Is<CTaxApp>},
        {platform::ui::ID_FILE_OPEN, "CTaxApp", Is<CTaxApp>},
        {ProgramCommand::GoBack, "AppHistory", Is<AppHistory>},
        {ProgramCommand::Home, "AppHistory", Is<AppHistory>},
        {ProgramCommand::Forms, "AppViews", Is<AppViews>},
        {ProgramCommand::FileElectronically, "AppEfile", Is<AppEfile>},
        {ProgramCommand::PrintReturn, "AppPrinting", Is<AppPrinting>},
        {ProgramCommand::HelpSearch, "AppHelp", Is<AppHelp>},
        {ProgramCommand::Backup, "AppBackup", Is<AppBackup>},
        {ProgramCommand::SelectState, "AppStates", Is<AppStates>},
        {ProgramCommand::CheckForUpdates, "AppOnline", Is<AppOnline>},
        {ProgramCommand::ImportCostBasis, "AppViews", Is<AppViews>},
        {ProgramCommand::BasicInformation, "AppReturnMenu", Is<AppReturnMenu>},
        {ProgramCommand::TopicList, "AppTopics", Is<AppTopics>},
        {ProgramCommand::ViewToolbar, "AppDiagnostics", Is<AppDiagnostics>},
    };
    // EXPECT lets the loop go on after a wrong row, so one run names every misrouted command.
    for (const Case& c : cases) EXPECT_TRUE(c.is(app.HandlerOf(c.id))) << c.id << " should go to " << c.role;
    // The document's own commands are not the application's.
    EXPECT_EQ(app.HandlerOf(platform::ui::ID_FILE_SAVE), nullptr);
}

// The application's routing reaches a role's item updates, and a command no
// part handles is left for the next target.
TEST(CommandRouting, TheApplicationAsksItsRolesInTurn)
{
    CTaxApp app;
    // The interview manager is shared by the whole process, so any history left in it is cleared
    // first.
    theInterviewManager.DeallocateHistoryList();
    platform::ui::CmdUI history(ProgramCommand::ViewHistory);
    // Starts out enabled, so the disabled state checked below can only come from the update
    // handler.
    history.Enable(true);
    EXPECT_TRUE(app.OnCmdMsg(ProgramCommand::ViewHistory, platform::ui::CmdCode::UpdateUI, &history));
    EXPECT_FALSE(history.IsEnabled()) << "no history to show";
    EXPECT_TRUE(app.OnCmdMsg(ProgramCommand::ViewToolbar, platform::ui::CmdCode::FindHandler, nullptr));
    // The false result leaves the command to another target, in line with the null HandlerOf gives
    // for Save above.
    EXPECT_FALSE(app.OnCmdMsg(platform::ui::ID_FILE_SAVE, platform::ui::CmdCode::FindHandler, nullptr));
}

}  // namespace
