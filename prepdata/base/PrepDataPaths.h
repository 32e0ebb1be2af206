#pragma once

#include <string>

#include "foundation/strings/xstring.h"

namespace Tax {

// The practice's data files in the client data folder.
inline constexpr const char* kMasterFileName = "pr16master.dat";
inline constexpr const char* kPriorYearMasterFileName = "pr15master.dat";
inline constexpr const char* kOfflineFileName = "pr16local.dat";

// The client data folder + name.
xstring PrepDataFilePath(const std::string& name);
// Last year's preparer data folder + name; empty when no such folder is
// known.
xstring PriorYearPrepDataFilePath(const std::string& name);

}  // namespace Tax
