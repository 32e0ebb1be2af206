#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/host/CTaxModuleManager.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace HostTest {

// One stub module: the mocks its libraries hand out and every call of
// interest recorded as "<name> <call>" in the fixture's event list.
struct StubModule {
    StubModule(std::string moduleName, std::vector<std::string>* eventList);

    std::string name;
    testing::NiceMock<ModuleMocks::MockFormManager> forms;
    testing::NiceMock<ModuleMocks::MockPrintManager> print;
    std::vector<std::string>* events;
};

enum class Variant {
    Full,
    // The library lacks the export.
    NoFormExport,
    NoPrintExport,
    // The export answers null.
    NullFormManager,
    NullPrintManager,
};

// A temporary program folder into which the tests stage stub modules under
// the real module file names, with the installed-module information.
class HostStubTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies a stub library for the module (name "FEDERAL" or a state code)
    // and, unless told otherwise, its data file (and for the federal module
    // its print library), then hands it its mocks.
    StubModule& Stage(const std::string& name, int returnType = 1, Variant variant = Variant::Full,
                      bool withDataFile = true, bool withPrintLibrary = true);
    // Writes "<type>PrepModuleInfo16.ini" listing the codes as installed.
    void Install(const std::vector<std::string>& codes, const std::string& typeText = "1040");
    // The program folder with its trailing '/'.
    std::string Folder() const;
    // Events whose text contains the part, in order.
    std::vector<std::string> EventsWith(const std::string& part) const;

    std::filesystem::path folder;
    std::vector<std::string> events;
    std::vector<std::unique_ptr<StubModule>> stubs;
    std::vector<void*> handles;
    // Declared last: destroyed (modules released) before the mocks go.
    std::unique_ptr<CTaxModuleManager> host;
};

}  // namespace HostTest
