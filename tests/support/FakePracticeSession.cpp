// The fake practice service's session routes: the broadcast list of a year
// (YearData::systemMessages, sent as it stands).
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

using namespace PracticeRoutes;

std::optional<FakeReply> FakePracticeServer::ServeSession(const std::string& endpoint, const Json::Value&,
                                                          YearData& data)
{
    if (endpoint == "Application/GetSystemMessageList") return JsonReply(data.systemMessages);
    return std::nullopt;
}

}  // namespace TestSupport
