#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace EndToEnd {

// The module files of the 1040 federal module and its installed states, as
// the build puts them into the program folder.
std::vector<std::string> Files1040(bool withStates = true);
std::vector<std::string> Files1120S();
// The federal module files of any return type ("1065", "990", ...).
std::vector<std::string> FederalFiles(const std::string& type);

// A program folder holding copies of the named files of the built stand-in
// modules, and the program's module host over it with a real return store
// and callback object. The folder is the program folder for the object's
// lifetime; the modules of the type load at construction.
class RealModuleHost {
public:
    RealModuleHost(int returnType, const std::vector<std::string>& files);
    ~RealModuleHost();
    RealModuleHost(const RealModuleHost&) = delete;
    RealModuleHost& operator=(const RealModuleHost&) = delete;

    // Whether LoadFederal succeeded.
    bool Loaded() const { return loaded; }
    // A new return file under the temporary folder, created in the store.
    std::string CreateReturnFile(const std::string& fileName);
    // Saves the modules into the store and the store to its file, closes it.
    bool SaveAndClose();
    // Opens the file into the store and the store into the modules; the
    // answer of ReturnData::Load, or -1 when the file did not open.
    int Open(const std::string& path);

    // A new copy of the federal form; its 1-based position.
    int AddFederalCopy(const char* formName);
    // Writes a text into a federal field as the user would.
    void Enter(const char* formName, int position, const char* fieldName, const char* text);
    std::string Read(const char* formName, int position, const char* fieldName);
    std::int64_t FederalAmount(const char* name);

    CTaxAppObject app;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;

private:
    std::filesystem::path folder;
    bool loaded = false;
};

}  // namespace EndToEnd
