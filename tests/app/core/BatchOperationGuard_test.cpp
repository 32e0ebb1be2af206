/*
 * Checks that a guard holds the app in no-prompt mode for exactly its own scope, whatever the flag
 * was before.
 */
#include "app/core/BatchOperationGuard.h"

#include <gtest/gtest.h>

#include "app/core/CTaxApp.h"

namespace {

TEST(BatchOperationGuard, SetsTheFlagForItsScopeAndClearsItAfter)
{
    CTaxApp app;
    {
        BatchOperationGuard guard(app);
        EXPECT_TRUE(app.IsNoPromptMode());
    }
    EXPECT_FALSE(app.IsNoPromptMode());
}

TEST(BatchOperationGuard, ClearsRatherThanRestoresAnEarlierFlag)
{
    CTaxApp app;
    app.SetBatchOperation(true);
    {
        BatchOperationGuard guard(app);
        EXPECT_TRUE(app.IsNoPromptMode());
    }
    // The flag was true before the guard, so a caller that set it itself must set it again
    // afterwards.
    EXPECT_FALSE(app.IsNoPromptMode());
}

}  // namespace
