/*
 * Keeps the one process-wide guard in an atomic pointer, so that installing it and asking it may
 * happen on different threads.
 */
#include "platform/net/DialGuard.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<IDialGuard*> g_guard{nullptr};
}  // namespace

IDialGuard* SetDialGuard(IDialGuard* guard)
{
    return g_guard.exchange(guard);
}

bool MayDial(const std::string& host, std::uint16_t port)
{
    IDialGuard* guard = g_guard.load();
    return guard == nullptr || guard->MayDial(host, port);
}

}  // namespace platform
