// Nothing in the tests leaves the machine: every service a test talks to is a
// fake on this computer. The guard refuses any other host at the request
// layer and fails the test that asked for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/net/DialGuard.h"

namespace TestSupport {

// 127.0.0.1, localhost and ::1 (also bracketed) pass; any other host is
// refused and fails the running test, naming the host and port.
class LocalNetworkGuard : public platform::IDialGuard {
public:
    bool MayDial(const std::string& host, std::uint16_t port) override;
    static bool IsThisMachine(const std::string& host);
};

// The test environment that installs the guard for the whole test program
// (the test main adds it to every one) and removes it at the end.
::testing::Environment* NewLocalNetworkEnvironment();

}  // namespace TestSupport
