#include "tests/modules/returndata/FakeModuleHost.h"

#include <gtest/gtest.h>

#include <map>

#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::Return;

std::map<std::string, IFormManager*>& FormLibraries()
{
    static std::map<std::string, IFormManager*> libraries;
    return libraries;
}

std::map<std::string, IPrintManager*>& PrintLibraries()
{
    static std::map<std::string, IPrintManager*> libraries;
    return libraries;
}

void CopyInto(const std::filesystem::path& folder, const char* source, const std::string& name)
{
    std::filesystem::copy_file(source, folder / name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

extern "C" IFormManager* ReturnDataTestFormManager(const char* libraryFileName)
{
    const auto found = FormLibraries().find(libraryFileName);
    return found != FormLibraries().end() ? found->second : nullptr;
}

extern "C" IPrintManager* ReturnDataTestPrintManager(const char* libraryFileName)
{
    const auto found = PrintLibraries().find(libraryFileName);
    return found != PrintLibraries().end() ? found->second : nullptr;
}

namespace ReturnDataTest {

FakeModuleHost::FakeModuleHost(int returnType) : folder(TestSupport::MakeTempDir("program"))
{
    const std::string prefix = Tax::ModulePrefix(returnType);
    CopyInto(folder, RETURNDATA_FAKE_LIBRARY, prefix + "FEDRULE.so");
    CopyInto(folder, RETURNDATA_FAKE_LIBRARY, prefix + "FEDPAGES.so");
    CopyInto(folder, RETURNDATA_FAKE_LIBRARY, prefix + "CARULE.so");
    CopyInto(folder, RETURNDATA_FAKE_LIBRARY, prefix + "NYRULE.so");
    for (const char* module : {"FEDERAL", "CA", "NY"})
        CopyInto(folder, RETURNDATA_MODULE_DATA, prefix + module + ".DAT");
    FormLibraries() = {{prefix + "FEDRULE.so", federal.Manager()},
                       {prefix + "CARULE.so", ca.Manager()},
                       {prefix + "NYRULE.so", ny.Manager()}};
    PrintLibraries() = {{prefix + "FEDPAGES.so", &federalPrinter},
                        {prefix + "CARULE.so", &caPrinter},
                        {prefix + "NYRULE.so", &nyPrinter}};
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
    FormLibraries().clear();
    PrintLibraries().clear();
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
