// The online practice's log of what went wrong on the desktop, kept below
// the practice's helpers so that the online client stores write to it too.
#pragma once

#include <map>
#include <string>

namespace PrepHelpers {

// One entry of the online practice's log; false at once without an online
// session, else whether the practice took it.
bool AddDesktopLog(const std::string& entry, const std::string& source,
                   const std::map<std::string, std::string>& additionalInfo);

}  // namespace PrepHelpers
