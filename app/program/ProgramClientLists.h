// The practice's client lists in the program: the client list factory's
// online store and the client manager list's online service, both over the
// application's online practice session.
#pragma once

namespace ProgramClientLists {

// The list's failure line for an online account not linked to a preparer.
inline constexpr const char* kNoPreparerText =
    "This account is not assigned to a preparer of the practice yet: the setup wizard assigns one.";

void Install();

}  // namespace ProgramClientLists
