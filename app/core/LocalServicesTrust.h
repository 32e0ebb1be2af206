// The program started against the local services (scripts/run
// --local-services): the certificate authority made for that run is
// trusted, by the internet library and the web engine, for this run only.
// Without the switch nothing changes: an installed program's normal start
// trusts the system's authorities alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace LocalServicesTrust {

// "--local-services-ca FILE" or "--local-services-ca=FILE".
inline constexpr const char* kSwitch = "--local-services-ca";
// A certificate authority's file is a few kilobytes; anything larger is not one.
inline constexpr std::size_t kMaxAuthorityBytes = 64 * 1024;

// Takes the switch and its file out of `arguments`, so the file is never
// read as a return to open. The file named last; empty when the switch is
// absent. A switch without a file sets `error`.
std::string TakeSwitch(std::vector<std::string>& arguments, std::string& error);

// Reads the authority (PEM certificates, at most kMaxAuthorityBytes) and
// trusts it from now on in place of the system's authorities; must run
// before the web engine starts. False with the reason when the file cannot
// be read or holds no certificate: nothing is trusted then.
bool Trust(const std::string& file, std::string& error);

}  // namespace LocalServicesTrust
