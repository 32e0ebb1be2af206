#include "view/controls/CDoNotShowAgain.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/core/Prompt.h"
#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/DialogControls.h"

namespace {

using ControlsTest::DialogScript;
using platform::ui::Dialog;

void Tick(Dialog& dialog)
{
    Controls::FindControlAs<QCheckBox>(&dialog, CDoNotShowAgain::kCheckBox)->setChecked(true);
}

void Press(Dialog& dialog, int id)
{
    Controls::FindControlAs<QPushButton>(&dialog, id)->click();
}

class CDoNotShowAgainTest : public ::testing::Test {
protected:
    void SetUp() override { ControlsTest::EnsureApplication(); }
};

TEST_F(CDoNotShowAgainTest, AnswersAndSuppressFlag)
{
    struct Case {
        const char* name;
        bool yesNo;
        bool tick;
        int button;  // 0: the responder answers IDCANCEL (Escape)
        int result;
        int suppress;
    };
    const Case cases[] = {
        {"OK", false, false, CDoNotShowAgain::kOkButton, platform::IDOK, 0},
        {"OK ticked", false, true, CDoNotShowAgain::kOkButton, platform::IDOK, 1},
        {"Yes", true, false, CDoNotShowAgain::kYesButton, platform::IDOK, 0},
        {"Yes ticked", true, true, CDoNotShowAgain::kYesButton, platform::IDOK, 1},
        {"No ticked", true, true, CDoNotShowAgain::kNoButton, platform::IDCANCEL, 1},
        {"No", true, false, CDoNotShowAgain::kNoButton, platform::IDCANCEL, 0},
        {"Escape ticked", true, true, 0, platform::IDCANCEL, 0},
    };
    for (const auto& c : cases) {
        DialogScript script;
        script.Expect(CDoNotShowAgain::IDD, [&c](Dialog& dialog) -> std::optional<int> {
            if (c.tick)
                Tick(dialog);
            if (c.button == 0)
                return platform::IDCANCEL;
            Press(dialog, c.button);
            return std::nullopt;
        });
        CDoNotShowAgain dialog;
        dialog.SetMessage("Your return has been saved.");
        dialog.SetYesNo(c.yesNo);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_EQ(dialog.GetSuppress(), c.suppress) << c.name;
    }
}

TEST_F(CDoNotShowAgainTest, ModeShowsEitherOkOrYesAndNo)
{
    for (bool yesNo : {false, true}) {
        DialogScript script;
        script.Expect(CDoNotShowAgain::IDD, [yesNo](Dialog& dialog) -> std::optional<int> {
            EXPECT_EQ(Controls::FindControl(&dialog, CDoNotShowAgain::kOkButton)->isVisibleTo(&dialog), !yesNo);
            EXPECT_EQ(Controls::FindControl(&dialog, CDoNotShowAgain::kYesButton)->isVisibleTo(&dialog), yesNo);
            EXPECT_EQ(Controls::FindControl(&dialog, CDoNotShowAgain::kNoButton)->isVisibleTo(&dialog), yesNo);
            EXPECT_FALSE(Controls::FindControlAs<QCheckBox>(&dialog, CDoNotShowAgain::kCheckBox)->isChecked());
            return platform::IDCANCEL;
        });
        CDoNotShowAgain dialog;
        dialog.SetYesNo(yesNo);
        dialog.DoModal();
    }
}

TEST_F(CDoNotShowAgainTest, AFourLineMessageGrowsTheDialog)
{
    auto layoutFor = [](const std::string& message) {
        DoNotShowAgainLayout layout;
        DialogScript script;
        script.Expect(CDoNotShowAgain::IDD, platform::IDOK);
        CDoNotShowAgain dialog;
        dialog.SetMessage(message);
        dialog.DoModal();
        layout = dialog.Layout();
        return layout;
    };
    const auto one = layoutFor("One line.");
    const auto four = layoutFor("First line.\nSecond line.\nThird line.\nFourth line.");
    const int extra = four.message.height - one.message.height;
    EXPECT_GT(extra, 0);
    EXPECT_EQ(four.checkBox.y - one.checkBox.y, extra);
    EXPECT_EQ(four.ok.y - one.ok.y, extra);
    EXPECT_EQ(four.dialogHeight - one.dialogHeight, extra);
    const auto base = DoNotShowAgainLayout::Template();
    EXPECT_EQ(four.checkBox.y - base.checkBox.y, four.message.height - base.message.height + 10)
        << "pushed down by the extra height plus 10 pixels";
}

TEST_F(CDoNotShowAgainTest, RendersItsTexts)
{
    const std::string message = "Backups of your return are kept in the Backup folder.";
    DialogScript script;
    script.Expect(CDoNotShowAgain::IDD, [&](Dialog& dialog) -> std::optional<int> {
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), dialog.size());
        EXPECT_EQ(dialog.windowTitle(), QString("Quorin"));
        EXPECT_FALSE(dialog.windowIcon().isNull());
        EXPECT_EQ(Controls::FindControlAs<QLabel>(&dialog, CDoNotShowAgain::kMessageControl)->text().toStdString(),
                  message);
        EXPECT_EQ(Controls::FindControlAs<QCheckBox>(&dialog, CDoNotShowAgain::kCheckBox)->text(),
                  QString("Don't display in the future"));
        return platform::IDOK;
    });
    CDoNotShowAgain dialog;
    dialog.SetMessage(message);
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
}

}  // namespace
