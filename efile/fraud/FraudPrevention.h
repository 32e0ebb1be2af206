// The rules of the fraud-prevention data an electronic return carries: which
// client addresses may be recorded, routing numbers, the ISO time stamps and
// the return's submission history. Pure logic over texts.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace Misc {

// True for an address that must not be recorded: not four dotted parts, or
// in a private, loopback, link-local, shared, documentation, benchmark,
// relay or reserved range (0/8, 10/8, 127/8, 100.64/10, 169.254/16,
// 172.16/12, 192.0.0/24, 192.0.2/24, 192.31.196/24, 192.52.193/24,
// 192.88.99/24, 192.175.48/24, 192.168/16, 198.18/15, 198.51.100/24,
// 203.0.113/24, 240/4 and above). Multicast addresses are not reserved.
bool IsReservedIpAddress(const std::string& address);

// The ABA rule: nine digits (other characters ignored), a first pair in 01
// to 12 or 21 to 32, and the check digit of weights 3, 7, 1.
bool IsValidRoutingNumber(const std::string& text);

// The local time as "%Y-%m-%dT%H:%M:%S" followed by the offset of local
// standard time ("-05:00"); daylight saving is not applied.
std::string FormatIsoTime(std::time_t when);

// One submitted item of the history.
struct SubmittedItem {
    std::string name;
    int returnType = 0;
    std::string qualifier;
};

// The history with each item's entry "name;ReturnType;qualifier;date|"
// added, or put in place of the entry of the same name and ReturnType.
std::string UpdatedSubmissionHistory(std::string history, const std::vector<SubmittedItem>& items,
                                     const std::string& date);

}  // namespace Misc
