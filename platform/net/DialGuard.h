// Whether this process may open a connection to a host: the one check every
// road to a server passes before it resolves or dials anything (the
// internet library's connections, the streamed upload, the internet check).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The program installs no guard, so every host may be reached. The tests
// install one that lets only this machine through and fails the test that
// tries anything else.
class IDialGuard {
public:
    virtual ~IDialGuard() = default;
    // The host as the caller names it (a name or a numeric address).
    virtual bool MayDial(const std::string& host, std::uint16_t port) = 0;
};

// Installs a guard (not owned; null removes it) and gives back the one
// installed before.
IDialGuard* SetDialGuard(IDialGuard* guard);

// The installed guard's answer; true without one.
bool MayDial(const std::string& host, std::uint16_t port);

}  // namespace platform
