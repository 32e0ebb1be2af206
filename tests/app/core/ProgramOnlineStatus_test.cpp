// The online practice record's storage mode, as the program's start-up
// records it for a session without a preparer: the fake practice service
// holding a practice wrongly marked local is told it is online, so no
// computer of the practice reads it as moved to local storage; without a
// session nothing is sent.
#include <gtest/gtest.h>

#include <string>

#include "app/core/ProgramOnlineSession.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"
#include "tests/support/QtApp.h"

namespace {

class ProgramOnlineStatus : public PrepDataTest::OnlinePracticeFolder {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    bool RecordedOnline()
    {
        return service.WithData("2016", [](auto& data) { return data.isOnline; });
    }
    std::size_t Sent()
    {
        std::size_t count = 0;
        for (const TestSupport::PracticeCall& call : service.Calls())
            if (call.endpoint.rfind("Firm/SetIs", 0) == 0) ++count;
        return count;
    }
};

TEST_F(ProgramOnlineStatus, TheOnlinePracticeIsRecordedOnline)
{
    service.WithData("2016", [](auto& data) { data.isOnline = false; });
    ProgramOnlineSession online(session, [] {});

    online.UpdateOnlineStatus();
    EXPECT_EQ(Sent(), 0u) << "no session signed in: nothing is sent";
    EXPECT_FALSE(RecordedOnline());

    session.setSessionToken("token", "ann");
    online.UpdateOnlineStatus();
    EXPECT_EQ(Sent(), 1u);
    EXPECT_TRUE(RecordedOnline());
}

}  // namespace
