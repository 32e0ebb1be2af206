#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/modules/interface/ModuleMocks.h"
#include "tests/support/ModuleLibraries.h"

namespace AccessTest {

// The form manager and print manager of one mocked module, answering as a
// usable module of that name ("FEDERAL" or a state code).
struct MockModule {
    explicit MockModule(const std::string& moduleName);

    std::string name;
    ::testing::NiceMock<ModuleMocks::MockFormManager> forms;
    ::testing::NiceMock<ModuleMocks::MockPrintManager> printer;
};

// A real module host whose federal module (and, on request, CA) is a mock,
// loaded through copies of the test module library in a temporary program
// folder, with a real return store, set up as for a new return. Build it
// inside a test: the program folder is set for its lifetime.
class MockModuleHost {
public:
    MockModuleHost();
    ~MockModuleHost();
    MockModuleHost(const MockModuleHost&) = delete;
    MockModuleHost& operator=(const MockModuleHost&) = delete;

    // Loads the CA module and switches it on; its mocks are `ca`.
    bool AddCalifornia();

    const std::filesystem::path& ProgramFolder() const { return folder; }

    // Mocks first: the host releases them when it goes, so they must outlive it.
    MockModule federal{"FEDERAL"};
    MockModule ca{"CA"};
    Tax::DesktopDataManager store;
    CTaxModuleManager host;

private:
    std::filesystem::path folder;
    TestSupport::ModuleLibraries libraries{folder};
};

}  // namespace AccessTest
