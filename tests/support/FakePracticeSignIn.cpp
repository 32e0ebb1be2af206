// The fake practice service's sign-in: the account route outside the
// service's path and the sign-in endpoints of a year.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

std::optional<FakeReply> FakePracticeServer::ServeAccount(const ReceivedRequest&)
{
    return std::nullopt;
}

std::optional<FakeReply> FakePracticeServer::ServeSignIn(const std::string&, const Json::Value&, YearData&)
{
    return std::nullopt;
}

}  // namespace TestSupport
