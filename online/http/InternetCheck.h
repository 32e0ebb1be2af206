// Whether the web site can be reached, its host name, and whether an update is required.
#pragma once

#include <chrono>
#include <string>

namespace OnlineDesktop {

// True when a TCP connection to the main web host (service 1's host and
// port, 443 unless an address override names another) opens within the
// time-out; name resolution counts against it. Nothing is sent. Never throws.
bool IsInternetAvailable(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

// With useServiceTable the host of service 1 for the server mode; else the
// setting Settings/WebSite, whose default is the main web host.
std::string GetWebSiteHost(bool useServiceTable);

// The setting SETTINGS/UPDATEREQ (default 0) as a truth value.
bool IsUpdateRequired();

}  // namespace OnlineDesktop
