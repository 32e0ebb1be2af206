/*
 * Builds a real module host whose libraries hand out mock managers in place of calculating
 * modules. The constructor registers the mocks under library file names, puts the data files into
 * a temporary program folder, points the platform at it and then loads and resets the federal
 * module; California is registered as well but loaded on request. The destructor unloads the
 * modules before it clears the program folder.
 */
#include "tests/modules/access/MockModuleHost.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ModuleMocks::WriteText;
using ::testing::_;
using ::testing::Invoke;
using ::testing::Return;

// An existing file of that name is replaced, so the copy does not fail on one already there.
void CopyInto(const std::filesystem::path& folder, const char* source, const std::string& name)
{
    std::filesystem::copy_file(source, folder / name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

namespace AccessTest {

MockModule::MockModule(const std::string& moduleName) : name(moduleName)
{
    // The name alone decides the role: "FEDERAL" answers as the federal module, and any other name
    // as a state module.
    const bool isFederal = name == "FEDERAL";
    ON_CALL(forms, Initialize()).WillByDefault(Return(1));
    ON_CALL(forms, Activate()).WillByDefault(Return(1));
    ON_CALL(forms, IsFederal()).WillByDefault(Return(isFederal ? 1 : 0));
    ON_CALL(forms, IsStateModule()).WillByDefault(Return(isFederal ? 0 : 1));
    // The answer reads the member through this, so the object must stay at the address where it
    // was built.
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
    // The federal module is split over two libraries, one for the form manager and one for the
    // print manager, while the California library supplies both.
    libraries.Add("1040_FEDRULE.so", &federal.forms, nullptr);
    libraries.Add("1040_FEDPAGES.so", nullptr, &federal.printer);
    libraries.Add("1040_CARULE.so", &ca.forms, &ca.printer);
    CopyInto(folder, ACCESS_MODULE_DATA, "1040_FEDERAL.DAT");
    CopyInto(folder, ACCESS_MODULE_DATA, "1040_CA.DAT");

    platform::SetProgramDirectory(folder.string());
    host.SetDataManager(&store);
    // A failed load is reported without stopping the constructor, hence the null check before the
    // reset.
    EXPECT_EQ(1, host.LoadFederal(1, ""));
    // As for a new return: the federal module takes part.
    if (host.GetFederalModule() != nullptr) {
        EXPECT_EQ(1, host.GetFederalModule()->ResetForReturn());
    }
}

MockModuleHost::~MockModuleHost()
{
    // Must come first, while the mocks that the modules refer to are still alive.
    host.UnloadAll();
    platform::SetProgramDirectory("");
}

bool MockModuleHost::AddCalifornia()
{
    return host.AddModule("CA") == 1;
}

}  // namespace AccessTest
