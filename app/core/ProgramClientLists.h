// The practice's client lists in the program: the client list factory's
// online store and the client manager list's online service, both over the
// application's online practice session.
#pragma once

namespace ProgramClientLists {

void Install();

}  // namespace ProgramClientLists
