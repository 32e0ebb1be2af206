#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <string>

#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/modules/features/FakeModule.h"
#include "tests/support/ModuleLibraries.h"

namespace ReturnDataTest {

// A real module host over fake modules held in memory: the federal module,
// CA and NY of one return type, loaded through copies of the test module
// library in a temporary program folder, with a real return store. The federal module
// is loaded at construction; states load when a test adds them.
class FakeModuleHost {
public:
    explicit FakeModuleHost(int returnType = 1);
    ~FakeModuleHost();
    FakeModuleHost(const FakeModuleHost&) = delete;
    FakeModuleHost& operator=(const FakeModuleHost&) = delete;

    // Loads the state and switches it on; false when it cannot be loaded.
    bool AddState(const char* code);
    // A new return file in the temporary folder: the store is created there.
    std::string CreateReturnFile(const std::string& fileName = "return.qa6");
    // Writes the store, closes it and opens the file again into the store.
    bool SaveCloseAndReopen();

    const std::filesystem::path& ProgramFolder() const { return folder; }

    // Fakes and print mocks first: the host releases them when it goes.
    FakeModules::FakeModule federal{"FEDERAL", "12/01/2016 1.0", true};
    FakeModules::FakeModule ca{"CA", "12/01/2016 1.0", false};
    FakeModules::FakeModule ny{"NY", "12/01/2016 1.0", false};
    ::testing::NiceMock<ModuleMocks::MockPrintManager> federalPrinter;
    ::testing::NiceMock<ModuleMocks::MockPrintManager> caPrinter;
    ::testing::NiceMock<ModuleMocks::MockPrintManager> nyPrinter;
    Tax::DesktopDataManager store;
    CTaxModuleManager host;

private:
    std::filesystem::path folder;
    TestSupport::ModuleLibraries libraries{folder};
    std::string returnPath;
};

}  // namespace ReturnDataTest
