#include <gtest/gtest.h>

#include "app/core/CTaxApp.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(StartupObjects, LoggerAndApplicationExistBeforeMain)
{
    ASSERT_NE(nullptr, Tax::GetDesktopLogger());
    EXPECT_NE(nullptr, dynamic_cast<Tax::DesktopLogger<int>*>(Tax::GetDesktopLogger()));
    EXPECT_EQ(&theApp, &Tax::AppServices());
}

TEST(StartupObjects, AFailureReportReachesTheApplicationLogWriter)
{
    TestSupport::LogCapture capture;
    Tax::Log(2, "StartupObjects::Test reported");
    EXPECT_TRUE(capture.Contains(2, "StartupObjects::Test reported")) << capture.Dump();
}

}  // namespace
