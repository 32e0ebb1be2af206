// The fake practice service's client list, client returns and check-outs.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

std::optional<FakeReply> FakePracticeServer::ServeClients(const std::string&, const Json::Value&, YearData&, bool&)
{
    return std::nullopt;
}

}  // namespace TestSupport
