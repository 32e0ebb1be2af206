// Auto-save in the running program: the real main window over the stand-in
// 1040 modules, offscreen, with the frame's timers on a manual clock. The
// save of a return without a file asks for one (a notice, then the file
// picker); that waits until no dialog is open and the user is not typing, and
// what was typed in the dialog is all there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "reports/tools/CCalculatorDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/ManualTimerClock.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;

class AutoSaveInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // The auto-save was turned on when the question was answered once.
    void BeforeStart() override
    {
        app->WriteProfileInt("SETTINGS", "AUTOSAVE", 1);
        app->WriteProfileInt("SETTINGS", "AUTOSAVEDLG", 1);
    }

    static std::string ClientData()
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }

    // Made before the program: the frame's timers run on it.
    TestSupport::ManualTimerClock clock_;
};

// The noncash-donation dialog once lost what was typed in it to the file
// name: the notice and the Save As came up over it. Here the loan
// calculator is typed in, key by key, for longer than the auto-save's
// three minutes; nothing comes up, every key is in the dialog, and the
// file is asked for once the dialog is closed and the keys have stopped,
// with the client's own name proposed.
TEST_F(AutoSaveInProgram, TypingInADialogPastTheDelayKeepsEveryKeyAndTheFileIsAskedForAfterwards)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Enter("USWTPINFO", "TaxpayerFName", "Zoe");
    Enter("USWTPINFO", "TaxpayerLName", "Young");
    app->SetModified(true);
    const platform::ui::Document* document = app->GetActiveDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(fs::path(document->GetPathName()).filename(), "Untitled");

    TestSupport::PromptScript prompts;
    const std::string typed = "Car loan for the spring";
    std::string inDialog;
    std::size_t promptsWhileOpen = 0;
    bool calculatorSeen = false;
    std::uint64_t typedFor = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* calculator = dynamic_cast<Reports::CCalculatorDlg*>(QApplication::activeModalWidget());
        if (calculator == nullptr || calculatorSeen) return;
        // Typed once the dialog has the keyboard, as a user would: under load
        // the dialog is active a moment before its first control has focus.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || !calculator->isAncestorOf(focus)) return;
        calculatorSeen = true;
        const std::uint64_t start = clock_.NowMs();
        // A key every fifteen seconds; the frame's ticks come in between.
        for (const char c : typed) {
            QTest::keyClick(QApplication::focusWidget(), c);
            clock_.Advance(15000);
        }
        typedFor = clock_.NowMs() - start;
        promptsWhileOpen = prompts.Prompts().size();
        if (auto* description = calculator->findChild<QComboBox*>(QStringLiteral("Description")))
            inDialog = description->currentText().toStdString();
        QTest::keyClick(calculator, Qt::Key_Escape);
    });
    watch.start();

    // Tools > Loan Calculator, by its letters; the dialog runs for real.
    TestSupport::RealModalDialogs real;
    QTest::keyClick(Frame(), Qt::Key_T, Qt::AltModifier);
    Pump();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Tools did not open";
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
    Pump();
    watch.stop();
    ASSERT_TRUE(calculatorSeen) << "the loan calculator did not open";
    EXPECT_GT(typedFor, CMainFrame::kAutoSavePeriodMs);
    EXPECT_EQ(inDialog, typed) << "the first control had the keyboard and kept every key";
    EXPECT_EQ(promptsWhileOpen, 0u) << "nothing came up over the dialog";
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());

    // Closed, the dialog's keys are the last ten seconds' work: one tick more.
    const fs::path chosen = fs::path(ClientData()) / "Zoe Young.qa6";
    prompts.Expect("AutoSave is turned ON.", platform::IDOK).ExpectFiles("", {chosen.string()});
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    EXPECT_EQ(prompts.Prompts().size(), 0u) << "asked at once after the keys";
    clock_.Advance(CMainFrame::kAutoSaveRetryMs);
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    const std::vector<TestSupport::RecordedPrompt> shown = prompts.Prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].proposed, "Zoe Young's 2016 1040 Tax Return.qa6");
    EXPECT_EQ(fs::path(shown[1].caption), fs::path(ClientData())) << "in the client data folder";
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
}

}  // namespace
