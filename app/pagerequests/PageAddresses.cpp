/*
 * Decides where an address supplied by a page may open, and whether a part of one can serve in a
 * file name, by checking the text alone; whatever matches no rule is refused.
 */
#include "app/pagerequests/PageAddresses.h"

#include "foundation/strings/StrHelpers.h"

namespace PageRequests {

bool IsProgramPage(const std::string& address)
{
    if (StrStartsWithNoCase(address, 0, "res://")) return address.find("..") == std::string::npos;
    if (!StrStartsWithNoCase(address, 0, "quorin://app/")) return false;
    // No way out of the program's pages through dot segments, however encoded.
    return address.find("..") == std::string::npos && !StrContainsNoCase(address, "%2e%2e") &&
           !StrContainsNoCase(address, ".%2e") && !StrContainsNoCase(address, "%2e.");
}

bool IsWebAddress(const std::string& address)
{
    if (StrStartsWithNoCase(address, 0, "http://file.")) return false;
    const bool web = StrStartsWithNoCase(address, 0, "http://") || StrStartsWithNoCase(address, 0, "https://");
    if (!web) return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and being
    // taken for control characters.
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
    const std::size_t host = address.find("//") + 2;
    return host < address.size() && address[host] != '/';
}

AddressPlace PlaceOfPageAddress(const std::string& address)
{
    if (IsProgramPage(address)) return AddressPlace::ProgramDialog;
    if (IsWebAddress(address)) return AddressPlace::UserBrowser;
    return AddressPlace::Refused;
}

bool IsSafeFileNamePart(const std::string& part)
{
    if (part.empty() || part.find("..") != std::string::npos) return false;
    for (const char c : part)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace PageRequests
