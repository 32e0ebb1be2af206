// The fake practice service's activity, e-file and desktop logs.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

std::optional<FakeReply> FakePracticeServer::ServeLogs(const std::string&, const Json::Value&, YearData&)
{
    return std::nullopt;
}

}  // namespace TestSupport
