#include "platform/ui/AcceleratorTable.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

using platform::ui::AcceleratorTable;
using platform::ui::CommandId;

TEST(AcceleratorTableTest, KeyTextsParseAsOneCombination)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"Ctrl+S", true}, {"F2", true}, {"Shift+Del", true}, {"Ctrl+Shift+F5", true}, {"Alt+F4", true},
        {"", false},      {"Ctrl+S, Ctrl+T", false},        {"NoSuchKey", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceleratorTable::ParseKeys(c.text).has_value(), c.valid) << c.text;
}

TEST(AcceleratorTableTest, KeyPressesFindTheirCommand)
{
    AcceleratorTable table;
    ASSERT_TRUE(table.Add("Ctrl+S", 57603));
    ASSERT_TRUE(table.Add("F3", 3404));
    ASSERT_TRUE(table.Add("Ctrl+S", 57604));  // replaces the earlier entry
    EXPECT_EQ(table.Entries().size(), 2u);

    struct Case {
        const char* label;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<CommandId> expected;
    };
    const std::vector<Case> cases = {
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, CommandId{57604}},
        {"S alone", Qt::Key_S, Qt::NoModifier, std::nullopt},
        {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {"F3", Qt::Key_F3, Qt::NoModifier, CommandId{3404}},
        {"F3 on the keypad flag", Qt::Key_F3, Qt::KeypadModifier, CommandId{3404}},
        {"the Control key itself", Qt::Key_Control, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(table.Find(event), c.expected) << c.label;
    }
}

TEST(AcceleratorTableTest, TablesAreRegisteredById)
{
    AcceleratorTable table;
    table.Add("F2", 148);
    AcceleratorTable::Register(128, table);
    ASSERT_TRUE(AcceleratorTable::Registered(128).has_value());
    EXPECT_EQ(AcceleratorTable::Registered(128)->Entries().size(), 1u);
    AcceleratorTable::Unregister(128);
    EXPECT_FALSE(AcceleratorTable::Registered(128).has_value());
}

}  // namespace
