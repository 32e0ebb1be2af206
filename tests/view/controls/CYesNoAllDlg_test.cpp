#include "view/controls/CYesNoAllDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/DialogControls.h"

namespace {

using ControlsTest::DialogScript;
using platform::ui::Dialog;

class CYesNoAllDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ControlsTest::EnsureApplication(); }
};

TEST_F(CYesNoAllDlgTest, EachButtonAnswersItsOwnId)
{
    const struct {
        int id;
        const char* text;
    } buttons[] = {{6, "&Yes"}, {1201, "Y&es to All"}, {7, "&No"}, {1202, "N&o to All"}};
    for (const auto& button : buttons) {
        DialogScript script;
        script.Expect(CYesNoAllDlg::IDD, [&button](Dialog& dialog) -> std::optional<int> {
            auto* push = Controls::FindControlAs<QPushButton>(&dialog, button.id);
            EXPECT_NE(push, nullptr);
            if (!push)
                return platform::IDCANCEL;
            EXPECT_EQ(push->text(), QString(button.text));
            push->click();
            return std::nullopt;
        });
        CYesNoAllDlg dialog("W2.txt already exists. Replace it?", "Import");
        EXPECT_EQ(dialog.DoModal(), button.id) << button.text;
    }
}

TEST_F(CYesNoAllDlgTest, TitleAndMessage)
{
    DialogScript script;
    script.Expect(CYesNoAllDlg::IDD, [](Dialog& dialog) -> std::optional<int> {
        EXPECT_EQ(dialog.windowTitle(), QString("Import"));
        EXPECT_EQ(Controls::FindControlAs<QLabel>(&dialog, CYesNoAllDlg::kMessageControl)->text(),
                  QString("Replace the client record of Smith?"));
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_GT(shot.width(), 0);
        return CYesNoAllDlg::kNoToAll;
    })
        .Expect(CYesNoAllDlg::IDD, [](Dialog& dialog) -> std::optional<int> {
            EXPECT_EQ(dialog.windowTitle(), QString()) << "no title, no caption";
            EXPECT_EQ(Controls::FindControlAs<QLabel>(&dialog, CYesNoAllDlg::kMessageControl)->text(), QString());
            return CYesNoAllDlg::kYes;
        });
    CYesNoAllDlg titled("Replace the client record of Smith?", "Import");
    EXPECT_EQ(titled.DoModal(), 1202);
    CYesNoAllDlg bare;
    EXPECT_EQ(bare.DoModal(), 6);
}

}  // namespace
