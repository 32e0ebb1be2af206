// A 1040 return on a private copy of the stand-in 1040 modules, loaded by the
// real module host, for the benchmarks that fill or read one.
#pragma once

#include <filesystem>
#include <string>

#include "bench/support/StandInModules.h"
#include "modules/host/CTaxModuleManager.h"

class IFormManager;

namespace Bench {

// Loads the federal module of `moduleFolder`'s copy and resets it for a new
// return; error says what went wrong (empty when loaded). The destructor
// unloads the modules and removes the copy.
class StandIn1040Return {
public:
    explicit StandIn1040Return(const std::filesystem::path& moduleFolder);
    ~StandIn1040Return();
    StandIn1040Return(const StandIn1040Return&) = delete;
    StandIn1040Return& operator=(const StandIn1040Return&) = delete;

    QuietAppObject app;
    CTaxModuleManager host;
    std::filesystem::path folder;
    IFormManager* forms = nullptr;
    std::string error;
};

}  // namespace Bench
