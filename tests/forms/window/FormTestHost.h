#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace FormTest {

// The built 1040 modules (federal and California) in a private program
// folder, loaded by the program's module host over a real return store.
class FormTestHost {
public:
    FormTestHost();
    ~FormTestHost();
    FormTestHost(const FormTestHost&) = delete;
    FormTestHost& operator=(const FormTestHost&) = delete;

    bool Loaded() const { return loaded; }
    // The address of copy `copy` of the form in the module (added when the
    // module does not have it yet); a cleared address when it cannot be made.
    FormRec Copy(const char* moduleName, const char* formName, int copy = 1);
    // Types a text into a field as the user would.
    void Enter(const FormRec& rec, const char* fieldName, const char* text, int row = 0);
    // The module data file's layout of a form.
    std::vector<unsigned char> LayoutOf(const char* moduleName, const char* formName);

    CTaxAppObject app;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;

private:
    std::filesystem::path folder;
    bool loaded = false;
};

}  // namespace FormTest
