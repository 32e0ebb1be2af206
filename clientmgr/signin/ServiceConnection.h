// Whether the program's web service (service 1 of the server table, its
// address override honoured) answers: one GET of its address, passed only
// by status 200 (a redirect, an error or no answer in time fail it).
#pragma once

#include <cstdint>

namespace OfflineSignIn {

inline constexpr std::uint32_t kServiceTestTimeoutMs = 60000;

bool TestServiceConnection(std::uint32_t timeoutMs = kServiceTestTimeoutMs);

}  // namespace OfflineSignIn
