// The practice's copy beside its progress window: a busy bar over the master
// data, then each stage of clients under its own title and range, the
// copy's errors handed back.
#include "clientmgr/migration/MigrationProgress.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QProgressBar>
#include <string>
#include <vector>

#include "tests/support/QtApp.h"
#include "view/controls/ProgressBarThread.h"

namespace {

using Tax::PrepImport::ErrorList;
using Tax::PrepImport::ProgressStep;
using Tax::PrepImport::TransferStage;

TEST(MigrationProgress, EachStageOfClientsShowsItsTitleAndRangeAndTheCopysErrorsComeBack)
{
    TestSupport::EnsureQtApplication();
    ProgressBarThread* window = nullptr;
    std::vector<std::string> seen;
    // What the window shows once everything posted before has been applied.
    const auto look = [&] {
        QMetaObject::invokeMethod(
            &window->Dialog(),
            [&] {
                const QProgressBar& bar = *window->Dialog().Progress();
                seen.push_back(window->Dialog().windowTitle().toStdString() + " " + std::to_string(bar.value()) +
                               "/" + std::to_string(bar.maximum()));
            },
            Qt::BlockingQueuedConnection);
    };
    const ErrorList errors = ClientMgr::CopyWithProgress(
        [&](const ProgressStep& step) {
            look();
            step(TransferStage::GettingClients, 0, 3);
            step(TransferStage::GettingClients, 1, 3);
            look();
            step(TransferStage::GettingClients, 3, 3);
            // One return was missing: two to save.
            step(TransferStage::SavingClients, 0, 2);
            look();
            step(TransferStage::SavingClients, 2, 2);
            look();
            return ErrorList{"Could not open Client Return: Dora Dunn's Tax Return (1040)"};
        },
        [&](ProgressBarThread& shown) { window = &shown; });
    EXPECT_EQ((std::vector<std::string>{"Preparer Data Migration 0/0", "Getting Client Returns 1/3",
                                        "Saving Client Returns 0/2", "Saving Client Returns 2/2"}),
              seen);
    EXPECT_EQ((ErrorList{"Could not open Client Return: Dora Dunn's Tax Return (1040)"}), errors);
}

}  // namespace
