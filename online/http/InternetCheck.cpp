/*
 * Tests whether the main web host accepts a TCP connection, and reads two related settings.
 * IsInternetAvailable fixes one deadline, asks the dial guard, resolves the name on a helper
 * thread and tries the addresses in turn until one connects. Resolution and connecting share that
 * deadline: with 3000 ms, a lookup of 1200 ms leaves 1800 ms for all addresses together.
 */
#include "online/http/InternetCheck.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>

#include "foundation/services/AppServices.h"
#include "online/http/ServerInfo.h"
#include "online/http/ServiceAddress.h"
#include "platform/net/DialGuard.h"

namespace OnlineDesktop {

namespace {

using Clock = std::chrono::steady_clock;

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The name is resolved on a thread of its own: the system resolver has no
// time-out of its own, and the check must answer within its time.
AddressList Resolve(const std::string& host, const std::string& port, Clock::time_point deadline)
{
    // Shared with the detached thread, which may still set the value after this function has
    // returned; host and port are copied for the same reason.
    auto promise = std::make_shared<std::promise<addrinfo*>>();
    std::future<addrinfo*> result = promise->get_future();
    std::thread([promise, host, port] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        // A failed lookup passes null, which ends in an empty list and no attempts.
        if (getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0)
            list = nullptr;
        promise->set_value(list);
    }).detach();
    if (result.wait_until(deadline) != std::future_status::ready) {
        // The late answer is freed by nobody waiting for it: hand it over.
        std::thread([late = std::move(result)]() mutable {
            // get blocks this helper thread until the lookup ends, not the caller.
            if (addrinfo* list = late.get())
                freeaddrinfo(list);
        }).detach();
        return nullptr;
    }
    return AddressList(result.get());
}

bool ConnectOne(const addrinfo& address, Clock::time_point deadline)
{
    // Non-blocking, so a connect that takes time returns with EINPROGRESS and poll can limit the
    // wait.
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return false;
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiting{fd, POLLOUT, 0};
        // poll takes a negative time as no limit, so a deadline already passed must not reach it.
        if (left > 0 && ::poll(&waiting, 1, static_cast<int>(left)) == 1) {
            // A socket also turns writable when the connection fails; SO_ERROR tells the two
            // apart.
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    if (!connected)
        ::shutdown(fd, SHUT_WR);
    ::close(fd);
    return connected;
}

}  // namespace

bool IsInternetAvailable(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    ServerInfo server(Service::ServerQuorin);
    const std::string host = server.getHost();
    if (host.empty())
        return false;
    const std::uint16_t port = server.getPort() != 0 ? server.getPort() : 443;
    // Asked before resolving, so a refused host causes no lookup and no socket.
    if (!platform::MayDial(host, port))
        return false;
    AddressList list = Resolve(host, std::to_string(port), deadline);
    for (const addrinfo* address = list.get(); address; address = address->ai_next) {
        if (Clock::now() >= deadline)
            return false;
        if (ConnectOne(*address, deadline))
            return true;
    }
    return false;
}

std::string GetWebSiteHost(bool useServiceTable)
{
    if (useServiceTable)
        return ServerInfo(Service::ServerQuorin).getHost();
    return Tax::AppServices().GetProfileString("Settings", "WebSite", ServiceHosts::Current().mainWebHost);
}

bool IsUpdateRequired()
{
    return Tax::AppServices().GetProfileInt("SETTINGS", "UPDATEREQ", 0) != 0;
}

}  // namespace OnlineDesktop
