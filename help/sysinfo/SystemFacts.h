// What the System Information page shows, gathered from the running program
// and machine: the installed modules, the system, the folders, the secure
// connection test (a network request, answered before the page shows).
#pragma once

#include <string>

#include "help/sysinfo/SystemInformation.h"

class CTaxModuleManager;

namespace Tax {
class ProductInfo;
}

namespace SysInfo {

// `running`: the running product (its editions), null before one is set;
// `host`: the open return's modules, for their versions (null: none).
SystemFacts GatherSystemFacts(const Tax::ProductInfo* running, CTaxModuleManager* host = nullptr);
// The page of the facts gathered now, under the wait cursor.
std::string BuildSystemInformationPage(const Tax::ProductInfo* running, CTaxModuleManager* host = nullptr);

}  // namespace SysInfo
