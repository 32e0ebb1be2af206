#include "platform/ui/MessageMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMapBuilder.h"

namespace {

using namespace platform::ui;

// Private messages of the test's own classes.
constexpr unsigned int kBaseMessage = WM_USER + 1;
constexpr unsigned int kDerivedMessage = WM_USER + 2;
constexpr unsigned int kUnmappedMessage = WM_USER + 3;

// A base class and a derived class with tables chained the way program
// classes chain theirs; every handler records what ran.
class BaseTarget : public CmdTarget {
public:
    std::vector<std::string> log;

    void OnSave() { log.push_back("base save"); }
    void OnRange(CommandId id) { log.push_back("base range " + std::to_string(id)); }
    void OnUpdateSave(CmdUI& ui) { ui.Enable(false); }
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map = MessageMapBuilder<BaseTarget>(CmdTarget::GetMessageMap())
                                          .ON_COMMAND(ID_FILE_SAVE, &BaseTarget::OnSave)
                                          .ON_COMMAND_RANGE(181, 223, &BaseTarget::OnRange)
                                          .ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &BaseTarget::OnUpdateSave)
                                          .ON_MESSAGE(kBaseMessage, &BaseTarget::OnPrivate)
                                          .Build();
        return map;
    }
};

class DerivedTarget : public BaseTarget {
public:
    bool claimEx = true;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map =
            MessageMapBuilder<DerivedTarget>(BaseTarget::GetMessageMap())
                .ON_COMMAND(200, [](DerivedTarget& t) { t.log.push_back("derived lambda"); })
                // Overrides the base's range for one id of it.
                .ON_COMMAND(190, [](DerivedTarget& t) { t.log.push_back("derived 190"); })
                .ON_COMMAND_EX(300, [](DerivedTarget& t, CommandId) {
                    t.log.push_back("derived ex");
                    return t.claimEx;
                })
                .ON_UPDATE_COMMAND_UI_RANGE(400, 410, [](DerivedTarget&, CmdUI& ui) { ui.SetCheck(ui.Id() - 399); })
                .ON_UPDATE_COMMAND_UI(500, [](DerivedTarget&, CmdUI& ui) { ui.ContinueRouting(); })
                .ON_MESSAGE(kDerivedMessage, [](DerivedTarget&, WPARAM, LPARAM) { return LRESULT{42}; })
                .Build();
        return map;
    }
};

TEST(MessageMapTest, CommandsFindTheMostDerivedEntry)
{
    struct Case {
        const char* label;
        CommandId id;
        bool handled;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"base member handler", ID_FILE_SAVE, true, {"base save"}},
        {"base range passes the id", 181, true, {"base range 181"}},
        {"range end is inclusive", 223, true, {"base range 223"}},
        {"past the range", 224, false, {}},
        {"derived entry wins over base range", 190, true, {"derived 190"}},
        {"derived lambda", 200, true, {"derived lambda"}},
        {"ex handler claiming", 300, true, {"derived ex"}},
        {"no entry", 1, false, {}},
    };
    for (const Case& c : cases) {
        DerivedTarget target;
        EXPECT_EQ(target.OnCmdMsg(c.id, CmdCode::Command, nullptr), c.handled) << c.label;
        EXPECT_EQ(target.log, c.log) << c.label;
    }
}

TEST(MessageMapTest, ExHandlerAnsweringFalseLetsRoutingGoOn)
{
    DerivedTarget target;
    target.claimEx = false;
    EXPECT_FALSE(target.OnCmdMsg(300, CmdCode::Command, nullptr));
    EXPECT_EQ(target.log, std::vector<std::string>{"derived ex"});
}

TEST(MessageMapTest, FindHandlerRunsNothing)
{
    DerivedTarget target;
    EXPECT_TRUE(target.OnCmdMsg(ID_FILE_SAVE, CmdCode::FindHandler, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(300, CmdCode::FindHandler, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(2, CmdCode::FindHandler, nullptr));
    EXPECT_TRUE(target.log.empty());
}

TEST(MessageMapTest, UpdateRequestsReachTheirHandlers)
{
    DerivedTarget target;

    CmdUI save(ID_FILE_SAVE);
    EXPECT_TRUE(target.OnCmdMsg(ID_FILE_SAVE, CmdCode::UpdateUI, &save));
    EXPECT_FALSE(save.IsEnabled());

    CmdUI ranged(403);
    EXPECT_TRUE(target.OnCmdMsg(403, CmdCode::UpdateUI, &ranged));
    EXPECT_EQ(ranged.Check(), 4);

    CmdUI passing(500);
    EXPECT_FALSE(target.OnCmdMsg(500, CmdCode::UpdateUI, &passing)) << "ContinueRouting leaves it unanswered";

    CmdUI none(600);
    EXPECT_FALSE(target.OnCmdMsg(600, CmdCode::UpdateUI, &none));
    EXPECT_TRUE(none.IsEnabled());
}

TEST(MessageMapTest, DoUpdateDisablesItemsWithoutAnyHandler)
{
    DerivedTarget target;
    CmdUI handled(200);
    EXPECT_FALSE(handled.DoUpdate(target, true));
    EXPECT_TRUE(handled.IsEnabled());

    CmdUI orphan(250);
    EXPECT_FALSE(orphan.DoUpdate(target, true));
    EXPECT_FALSE(orphan.IsEnabled());

    CmdUI kept(250);
    EXPECT_FALSE(kept.DoUpdate(target, false));
    EXPECT_TRUE(kept.IsEnabled()) << "without auto-disable the item keeps its state";
}

TEST(MessageMapTest, MessagesFindEntriesAlongTheChain)
{
    DerivedTarget target;
    const MessageMap& map = target.GetMessageMap();
    const MessageMap::MessageEntry* own = map.FindMessage(kDerivedMessage);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->handler(target, 0, 0), 42);
    const MessageMap::MessageEntry* inherited = map.FindMessage(kBaseMessage);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->handler(target, 40, 2), 42);
    EXPECT_EQ(map.FindMessage(kUnmappedMessage), nullptr);
}

}  // namespace
