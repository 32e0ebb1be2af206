#include "view/controls/CGenericEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMapBuilder.h"
#include "tests/view/controls/ControlsTestSupport.h"

namespace {

using platform::ui::LPARAM;
using platform::ui::WPARAM;

struct Message {
    unsigned id;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

// A dialog holding the edit: records what the edit tells it.
class EditOwner : public platform::ui::Dialog {
public:
    std::vector<Message> messages;

    const platform::ui::MessageMap& GetMessageMap() const override
    {
        static const platform::ui::MessageMap map = [this] {
            platform::ui::MessageMapBuilder<EditOwner> builder(platform::ui::Dialog::GetMessageMap());
            for (unsigned id : {WindowMessage::GoToItem, WindowMessage::ShowEntryHint, WindowMessage::HideEntryHint,
                                WindowMessage::CommitEntry})
                builder.ON_MESSAGE(id, [id](EditOwner& self, WPARAM w, LPARAM l) {
                    self.messages.push_back({id, w, l});
                    return platform::ui::LRESULT(0);
                });
            return builder.Build();
        }();
        return map;
    }
};

struct Fixture {
    Fixture(const std::string& mask, int type)
    {
        ControlsTest::EnsureApplication();
        edit = new CGenericEdit(mask, &owner);
        edit->SetFieldType(type);
        edit->setMaxLength(static_cast<int>(mask.size()));
        owner.show();
        edit->setFocus();
    }
    std::vector<Message> Refusals() const
    {
        std::vector<Message> refusals;
        for (const Message& m : owner.messages)
            if (m.id == WindowMessage::ShowEntryHint)
                refusals.push_back(m);
        return refusals;
    }
    EditOwner owner;
    CGenericEdit* edit;
};

TEST(CGenericEditTest, TypedDatesCompleteAndBadMonthsAreRefused)
{
    Fixture f("##/##/####", 3);
    QTest::keyClicks(f.edit, "01052016");
    EXPECT_EQ(f.edit->text().toStdString(), "01/05/2016");
    EXPECT_TRUE(f.edit->isModified());
    EXPECT_TRUE(f.Refusals().empty());

    f.edit->clear();
    QTest::keyClicks(f.edit, "135");
    EXPECT_EQ(f.edit->text().toStdString(), "13");
    EXPECT_EQ(f.edit->cursorPosition(), 2);
    const LPARAM handle = static_cast<LPARAM>(f.edit->Handle());
    EXPECT_EQ(f.Refusals(), (std::vector<Message>{{WindowMessage::ShowEntryHint, 1, handle}}));
    EXPECT_TRUE(f.edit->IsErrorPending());
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_FALSE(f.edit->IsErrorPending()) << "the next key clears the pending error";
}

TEST(CGenericEditTest, DeletionsAreNeverReformatted)
{
    Fixture f("##/##/####", 3);
    QTest::keyClicks(f.edit, "1/");
    ASSERT_EQ(f.edit->text().toStdString(), "01/");
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    EXPECT_EQ(f.edit->text().toStdString(), "01");
    f.edit->setCursorPosition(0);
    QTest::keyClick(f.edit, Qt::Key_Delete);
    EXPECT_EQ(f.edit->text().toStdString(), "1");
    f.edit->selectAll();
    f.edit->OnCmdMsg(ProgramCommand::DeleteText, platform::ui::CmdCode::Command, nullptr);
    EXPECT_TRUE(f.edit->text().isEmpty());
    EXPECT_TRUE(f.Refusals().empty());
}

TEST(CGenericEditTest, TelephoneNumbersTakeTheirPunctuationByThemselves)
{
    Fixture f("(###)###-####", 10);
    QTest::keyClicks(f.edit, "5551234567");
    EXPECT_EQ(f.edit->text().toStdString(), "(555)123-4567");
    QTest::keyClicks(f.edit, "8");
    EXPECT_EQ(f.edit->text().toStdString(), "(555)123-4567") << "the text limit holds";
}

TEST(CGenericEditTest, EnterEscapeAndFocusLossGoToTheOwner)
{
    Fixture f("###########", 1);
    bool ended = false;
    QObject::connect(&f.owner, &QDialog::finished, [&ended] { ended = true; });
    QApplication::setActiveWindow(&f.owner);
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_FALSE(ended) << "Enter is not passed on to the dialog";
    f.edit->clearFocus();
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_Escape);
    const WPARAM handle = static_cast<WPARAM>(f.edit->Handle());
    ASSERT_GE(f.owner.messages.size(), 3u);
    EXPECT_EQ(std::vector<Message>(f.owner.messages.begin(), f.owner.messages.begin() + 3),
              (std::vector<Message>{{WindowMessage::GoToItem, 0, 0},
                                    {WindowMessage::CommitEntry, handle, 0},
                                    {WindowMessage::HideEntryHint, 0, 0}}));
}

}  // namespace
