// A return on a private copy of the stand-in modules of its type, loaded by
// the real module host, for the benchmarks that fill or read one.
#pragma once

#include <filesystem>
#include <string>

#include "bench/support/StandInModules.h"
#include "modules/host/CTaxModuleManager.h"

class IFormManager;

namespace Bench {

// Loads the federal module of the type ("1040", "1065", ...; `returnType`
// its number, 1 to 6) from `moduleFolder`'s copy and resets it for a new
// return; error says what went wrong (empty when loaded). The destructor
// unloads the modules and removes the copy.
class StandInReturn {
public:
    StandInReturn(const std::filesystem::path& moduleFolder, const std::string& type, int returnType);
    ~StandInReturn();
    StandInReturn(const StandInReturn&) = delete;
    StandInReturn& operator=(const StandInReturn&) = delete;

    QuietAppObject app;
    CTaxModuleManager host;
    std::filesystem::path folder;
    IFormManager* forms = nullptr;
    std::string error;
};

class StandIn1040Return : public StandInReturn {
public:
    explicit StandIn1040Return(const std::filesystem::path& moduleFolder) : StandInReturn(moduleFolder, "1040", 1) {}
};

}  // namespace Bench
