/*
 * Compares the addresses of the program's global objects to show that they are wired to one
 * another: the module host, the callback object, the return store and the interview manager must
 * each refer to the one shared instance. The tests make no start-up call of their own, so the
 * links have to be in place already.
 */
#include <gtest/gtest.h>

#include "app/core/CTaxApp.h"
#include "foundation/log/ILogger.h"
#include "app/core/StartupObjects.h"
#include "foundation/services/AppServices.h"
#include "interview/qrml/ProcessorFactory.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(StartupObjects, LoggerAndApplicationExistBeforeMain)
{
    ASSERT_NE(nullptr, Tax::GetDesktopLogger());
    EXPECT_NE(nullptr, dynamic_cast<Tax::DesktopLogger<int>*>(Tax::GetDesktopLogger()));
    EXPECT_EQ(&theApp, &Tax::AppServices());
}

TEST(StartupObjects, TheModuleHostReachesTheCallbackObjectAndTheReturnStore)
{
    // Cast to the interface first, so that both sides are compared as the same pointer type.
    EXPECT_EQ(static_cast<ITaxAppObject*>(&theAppObject), theModuleManager.GetAppObject());
    EXPECT_EQ(&theModuleManager, theAppObject.GetModuleManager());
    EXPECT_EQ(&theDataManager, theModuleManager.GetDataManager());
    // Holds only while nothing earlier in the process has left modules loaded in this shared host.
    EXPECT_EQ(0, theModuleManager.GetModuleCount());
}

TEST(StartupObjects, TheInterviewManagerWorksOverTheModuleHostAndServesTheMarkupProcessors)
{
    EXPECT_EQ(&theModuleManager, theInterviewManager.GetModuleManager());
    EXPECT_EQ(static_cast<Quorin::IInterviewState*>(&theInterviewManager), Quorin::ProgramInterviewManager());
    EXPECT_EQ(nullptr, theInterviewManager.GetCurrentQuestion());
}

TEST(StartupObjects, AFailureReportReachesTheApplicationLogWriter)
{
    TestSupport::LogCapture capture;
    Tax::Log(2, "StartupObjects::Test reported");
    EXPECT_TRUE(capture.Contains(2, "StartupObjects::Test reported")) << capture.Dump();
}

}  // namespace
