#include "view/controls/CTaxButton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "foundation/constants/WindowMessages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMapBuilder.h"
#include "tests/view/controls/ControlsTestSupport.h"

namespace {

// The form window stand-in: records the messages its button sends.
class FormSink : public platform::ui::Dialog {
public:
    std::vector<std::pair<unsigned, platform::ui::WPARAM>> messages;

    const platform::ui::MessageMap& GetMessageMap() const override
    {
        static const platform::ui::MessageMap map =
            platform::ui::MessageMapBuilder<FormSink>(platform::ui::Dialog::GetMessageMap())
                .ON_MESSAGE(WindowMessage::GoToItem,
                            [](FormSink& self, platform::ui::WPARAM w, platform::ui::LPARAM) {
                                self.messages.emplace_back(WindowMessage::GoToItem, w);
                                return platform::ui::LRESULT(0);
                            })
                .ON_MESSAGE(WindowMessage::CommitAndGoBack,
                            [](FormSink& self, platform::ui::WPARAM w, platform::ui::LPARAM) {
                                self.messages.emplace_back(WindowMessage::CommitAndGoBack, w);
                                return platform::ui::LRESULT(0);
                            })
                .Build();
        return map;
    }
};

TEST(CTaxButtonTest, TabShiftTabAndEnterGoToTheParent)
{
    ControlsTest::EnsureApplication();
    FormSink form;
    form.resize(300, 200);
    form.show();
    CTaxButton button;
    ASSERT_TRUE(button.Create(10, 10, &form, 5, "IDB_SLDKBTN", 0x1F, 1));
    QSignalSpy moves(&button, &CTaxButton::moveFocusRequested);
    button.setFocus();

    QTest::keyClick(&button, Qt::Key_Tab);
    QTest::keyClick(&button, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(&button, Qt::Key_Return);

    using Message = std::pair<unsigned, platform::ui::WPARAM>;
    EXPECT_EQ(form.messages, (std::vector<Message>{{WindowMessage::GoToItem, 0}, {WindowMessage::GoToItem, 1}, {WindowMessage::CommitAndGoBack, 0}}));
    ASSERT_EQ(moves.count(), 2);
    EXPECT_FALSE(moves.at(0).at(0).toBool());
    EXPECT_TRUE(moves.at(1).at(0).toBool());
    EXPECT_EQ(form.focusWidget(), &button) << "Tab does not run the window's own focus chain";
}

TEST(CTaxButtonTest, OtherKeysBehaveAsOnAnyBitmapButton)
{
    ControlsTest::EnsureApplication();
    FormSink form;
    form.show();
    CTaxButton button;
    ASSERT_TRUE(button.Create(0, 0, &form, 5, "IDB_SLDKBTN", 0x1F, 1));
    QSignalSpy commands(&button, &CDIBButton::commanded);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(commands.count(), 1);
    EXPECT_TRUE(form.messages.empty());
}

}  // namespace
