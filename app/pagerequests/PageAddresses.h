// Where an address a page supplies may be shown, and which parts of an
// address may name a module data file. A page is outside input: only the
// program's own pages open inside the program; web pages go to the user's
// browser; nothing else opens at all.
#pragma once

#include <string>

namespace PageRequests {

// The program's own pages: its page scheme ("quorin://app/…") and its
// resources ("res://…").
bool IsProgramPage(const std::string& address);
// http and https addresses (not the program's "http://file." requests).
bool IsWebAddress(const std::string& address);

enum class AddressPlace { ProgramDialog, UserBrowser, Refused };
AddressPlace PlaceOfPageAddress(const std::string& address);

// A part of an address that becomes part of a file name: not empty, no "..",
// no folder separators, drive marks or control characters.
bool IsSafeFileNamePart(const std::string& part);

}  // namespace PageRequests
