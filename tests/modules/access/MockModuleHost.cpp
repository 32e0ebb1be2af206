#include "tests/modules/access/MockModuleHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ModuleMocks::WriteText;
using ::testing::_;
using ::testing::Invoke;
using ::testing::Return;

// File name of a library copy -> the mocks that copy hands out.
std::map<std::string, AccessTest::MockModule*>& FormLibraries()
{
    static std::map<std::string, AccessTest::MockModule*> libraries;
    return libraries;
}

std::map<std::string, AccessTest::MockModule*>& PrintLibraries()
{
    static std::map<std::string, AccessTest::MockModule*> libraries;
    return libraries;
}

void CopyInto(const std::filesystem::path& folder, const char* source, const std::string& name)
{
    std::filesystem::copy_file(source, folder / name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

extern "C" IFormManager* AccessTestFormManager(const char* libraryFileName)
{
    const auto found = FormLibraries().find(libraryFileName);
    return found != FormLibraries().end() ? &found->second->forms : nullptr;
}

extern "C" IPrintManager* AccessTestPrintManager(const char* libraryFileName)
{
    const auto found = PrintLibraries().find(libraryFileName);
    return found != PrintLibraries().end() ? &found->second->printer : nullptr;
}

namespace AccessTest {

MockModule::MockModule(const std::string& moduleName) : name(moduleName)
{
    const bool isFederal = name == "FEDERAL";
    ON_CALL(forms, Initialize()).WillByDefault(Return(1));
    ON_CALL(forms, Activate()).WillByDefault(Return(1));
    ON_CALL(forms, IsFederal()).WillByDefault(Return(isFederal ? 1 : 0));
    ON_CALL(forms, IsStateModule()).WillByDefault(Return(isFederal ? 0 : 1));
    ON_CALL(forms, GetModuleName(_, _)).WillByDefault(Invoke([this](char* buffer, std::uint32_t size) {
        return WriteText(name, buffer, size);
    }));
    ON_CALL(forms, GetModuleId(_, _)).WillByDefault(Invoke([](char* buffer, std::uint32_t size) {
        return WriteText("12/01/2016 1.0", buffer, size);
    }));
    ON_CALL(printer, Initialize()).WillByDefault(Return(1));
}

MockModuleHost::MockModuleHost() : folder(TestSupport::MakeTempDir("program"))
{
    CopyInto(folder, ACCESS_MOCK_LIBRARY, "1040_FEDRULE.so");
    CopyInto(folder, ACCESS_MOCK_LIBRARY, "1040_FEDPAGES.so");
    CopyInto(folder, ACCESS_MOCK_LIBRARY, "1040_CARULE.so");
    CopyInto(folder, ACCESS_MODULE_DATA, "1040_FEDERAL.DAT");
    CopyInto(folder, ACCESS_MODULE_DATA, "1040_CA.DAT");
    FormLibraries() = {{"1040_FEDRULE.so", &federal}, {"1040_CARULE.so", &ca}};
    PrintLibraries() = {{"1040_FEDPAGES.so", &federal}, {"1040_CARULE.so", &ca}};

    platform::SetProgramDirectory(folder.string());
    host.SetDataManager(&store);
    EXPECT_EQ(1, host.LoadFederal(1, ""));
    // As for a new return: the federal module takes part.
    if (host.GetFederalModule() != nullptr) {
        EXPECT_EQ(1, host.GetFederalModule()->ResetForReturn());
    }
}

MockModuleHost::~MockModuleHost()
{
    host.UnloadAll();
    FormLibraries().clear();
    PrintLibraries().clear();
    platform::SetProgramDirectory("");
}

bool MockModuleHost::AddCalifornia()
{
    return host.AddModule("CA") == 1;
}

}  // namespace AccessTest
