#include "view/controls/CStatusDialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "tests/view/controls/ControlsTestSupport.h"
#include "view/controls/DialogControls.h"

namespace {

using ControlsTest::DialogScript;
using ControlsTest::ManualClock;
using platform::ui::Dialog;

class CStatusDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ControlsTest::EnsureApplication(); }
    ManualClock clock;
};

TEST(CStatusDialogTexts, MessagesAndDelays)
{
    using K = CStatusDialog::JobKind;
    EXPECT_EQ(CStatusDialog::MessageFor(K::W2), "Downloading W2 data\r\n\r\nPlease wait...");
    EXPECT_EQ(CStatusDialog::MessageFor(K::Brokerage), "Downloading Gainskeeper data\r\n\r\nPlease wait...");
    EXPECT_EQ(CStatusDialog::MessageFor(K::Report), "Generating Report\r\n\r\nPlease wait...");
    EXPECT_EQ(CStatusDialog::MessageFor(K::None), "");
    EXPECT_EQ(CStatusDialog::StartDelayMs(K::W2), 1u);
    EXPECT_EQ(CStatusDialog::StartDelayMs(K::Brokerage), 1u);
    EXPECT_EQ(CStatusDialog::StartDelayMs(K::Report), 100u);
}

TEST_F(CStatusDialogTest, TheReportJobRunsAfterTheDialogShowsAndEndsItWithZero)
{
    int runs = 0;
    DialogScript script;
    script.Expect(CStatusDialog::IDD, [&](Dialog& dialog) -> std::optional<int> {
        auto& status = static_cast<CStatusDialog&>(dialog);
        EXPECT_EQ(status.GetMessageText(), "Generating Report\n\nPlease wait...");
        EXPECT_EQ(dialog.windowTitle(), QString("Processing"));
        EXPECT_FALSE(dialog.grab().toImage().isNull());
        clock.Advance(99);
        EXPECT_EQ(runs, 0) << "not before its 100 ms";
        clock.Advance(1);
        EXPECT_EQ(runs, 1);
        clock.Advance(500);
        EXPECT_EQ(runs, 1) << "the job runs once";
        return std::nullopt;
    });
    CStatusDialog dialog;
    dialog.SetReportJob([&](CStatusDialog&) { ++runs; });
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(CStatusDialogTest, DownloadJobsEndTheDialogThemselves)
{
    for (bool w2 : {true, false}) {
        DialogScript script;
        script.Expect(CStatusDialog::IDD, [&](Dialog& dialog) -> std::optional<int> {
            const auto* edit = Controls::FindControlAs<QPlainTextEdit>(&dialog, CStatusDialog::kMessageControl);
            EXPECT_TRUE(edit->isReadOnly());
            EXPECT_TRUE(edit->toPlainText().startsWith(w2 ? "Downloading W2 data" : "Downloading Gainskeeper data"));
            // A window timer's shortest period is 10 ms.
            clock.Advance(10);
            return std::nullopt;
        });
        CStatusDialog dialog;
        auto job = [](CStatusDialog& self) { self.EndDialog(platform::IDOK); };
        if (w2)
            dialog.SetW2Job(job);
        else
            dialog.SetBrokerageJob([](CStatusDialog& self) { self.EndDialog(0); });
        EXPECT_EQ(dialog.DoModal(), w2 ? platform::IDOK : 0);
    }
}

TEST_F(CStatusDialogTest, WithoutAJobNothingStarts)
{
    DialogScript script;
    script.Expect(CStatusDialog::IDD, [&](Dialog& dialog) -> std::optional<int> {
        EXPECT_EQ(static_cast<CStatusDialog&>(dialog).GetMessageText(), "");
        EXPECT_FALSE(dialog.HasTimer(CStatusDialog::kStartTimer));
        return platform::IDCANCEL;
    });
    CStatusDialog dialog;
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
}

}  // namespace
