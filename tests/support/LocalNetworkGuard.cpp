/*
 * Puts a host check in front of the program's dialing for the length of a test run: set-up
 * installs the guard and keeps the one it replaces, and tear-down puts that one back.
 */
#include "tests/support/LocalNetworkGuard.h"

namespace TestSupport {

namespace {

class LocalNetworkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { previous_ = platform::SetDialGuard(&guard_); }
    void TearDown() override { platform::SetDialGuard(previous_); }

private:
    LocalNetworkGuard guard_;
    platform::IDialGuard* previous_ = nullptr;
};

}  // namespace

bool LocalNetworkGuard::IsThisMachine(const std::string& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]";
}

bool LocalNetworkGuard::MayDial(const std::string& host, std::uint16_t port)
{
    if (IsThisMachine(host))
        return true;
    // ADD_FAILURE records the failure without leaving the function, so the refusal below is still
    // returned.
    ADD_FAILURE() << "A test asked for " << host << ":" << port
                  << "; every service in the tests is a fake on 127.0.0.1 (point the service at one with "
                     "SERVICEADDRESS/<id>).";
    return false;
}

::testing::Environment* NewLocalNetworkEnvironment()
{
    return new LocalNetworkEnvironment;
}

}  // namespace TestSupport
