#include "tests/modules/returndata/FakeModuleHost.h"

#include <gtest/gtest.h>

#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::Return;

void CopyInto(const std::filesystem::path& folder, const char* source, const std::string& name)
{
    std::filesystem::copy_file(source, folder / name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

namespace ReturnDataTest {

FakeModuleHost::FakeModuleHost(int returnType) : folder(TestSupport::MakeTempDir("program"))
{
    const std::string prefix = Tax::ModulePrefix(returnType);
    libraries.Add(prefix + "FEDRULE.so", federal.Manager(), nullptr);
    libraries.Add(prefix + "FEDPAGES.so", nullptr, &federalPrinter);
    libraries.Add(prefix + "CARULE.so", ca.Manager(), &caPrinter);
    libraries.Add(prefix + "NYRULE.so", ny.Manager(), &nyPrinter);
    for (const char* module : {"FEDERAL", "CA", "NY"})
        CopyInto(folder, RETURNDATA_MODULE_DATA, prefix + module + ".DAT");
    for (auto* printer : {&federalPrinter, &caPrinter, &nyPrinter})
        ON_CALL(*printer, Initialize()).WillByDefault(Return(1));

    platform::SetProgramDirectory(folder.string());
    host.SetDataManager(&store);
    EXPECT_EQ(1, host.LoadFederal(returnType, ""));
}

FakeModuleHost::~FakeModuleHost()
{
    host.UnloadAll();
    store.Close(true);
    platform::SetProgramDirectory("");
}

bool FakeModuleHost::AddState(const char* code)
{
    return host.AddModule(code) == 1;
}

std::string FakeModuleHost::CreateReturnFile(const std::string& fileName)
{
    returnPath = (TestSupport::MakeTempDir("returns") / fileName).string();
    EXPECT_EQ(1, store.Create(returnPath));
    return returnPath;
}

bool FakeModuleHost::SaveCloseAndReopen()
{
    if (store.Save() != 1)
        return false;
    store.Close(true);
    return store.Open(returnPath, Tax::OpenFlags::OpenReadWrite) == 1;
}

}  // namespace ReturnDataTest
