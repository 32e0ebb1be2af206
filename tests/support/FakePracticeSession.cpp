// The fake practice service's session routes: the broadcast list of a year
// (YearData::systemMessages, sent as it stands), and the web site's home
// page the connection test reads.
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

void FakePracticeServer::SetHomeReply(FakeReply reply)
{
    std::lock_guard lock(m_mutex);
    m_home = std::move(reply);
}

std::optional<FakeReply> FakePracticeServer::ServeHome(const ReceivedRequest& request)
{
    if (request.path != "/" || request.method != "GET") return std::nullopt;
    return m_home;
}

}  // namespace TestSupport
