// The built test libraries loaded the way the host loads a module: dlopen,
// the exported entry points, and the data file found beside the library.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "modules/interface/ModuleExports.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

using namespace CalcModule;
using EngineTest::ManagerPtr;
using EngineTest::PrintPtr;

class Library {
public:
    explicit Library(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    void* Symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }
    template <typename Fn>
    Fn Function(const char* name) const
    {
        return reinterpret_cast<Fn>(Symbol(name));
    }
    void* handle;
};

std::string ModulePath(const char* file)
{
    return std::string(ENGINE_TEST_MODULES) + "/" + file;
}

TEST(ModuleLibrary, FederalLibraryMakesItsFormManager)
{
    Library library(ModulePath("1040_FEDRULE.so"));
    ASSERT_NE(nullptr, library.handle) << dlerror();
    auto make = library.Function<MakeFormManagerFn>(MakeFormManagerSymbol);
    ASSERT_NE(nullptr, make);
    ManagerPtr manager(make());
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(1, manager->Initialize());
    char name[64];
    manager->GetModuleName(name, sizeof name);
    EXPECT_STREQ("FEDERAL", name);
    EXPECT_EQ(1, manager->Activate());
    EXPECT_EQ(1, manager->GetNamedInt("HasRestartedQNA"));

    // Only the entry points are visible; the engine stays inside.
    EXPECT_EQ(nullptr, library.Symbol("_ZN6Engine11CreateRulesEv"));
    EXPECT_EQ(nullptr, library.Symbol(MakePrintManagerSymbol));
}

TEST(ModuleLibrary, FederalLibraryCarriesTheFeatureSwitches)
{
    Library library(ModulePath("1040_FEDRULE.so"));
    auto resource = library.Function<GetResourceTextFn>(GetResourceTextSymbol);
    ASSERT_NE(nullptr, resource);
    std::size_t length = 99;
    const char* text = resource(DisabledFeaturesResourceId, DisabledFeaturesResourceType, &length);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(EngineTest::ReadFile(EngineTest::DataPath("1040_features.json")), std::string(text, length));
    EXPECT_EQ(nullptr, resource(102, DisabledFeaturesResourceType, &length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(nullptr, resource(DisabledFeaturesResourceId, "OTHER", nullptr));
}

TEST(ModuleLibrary, StateLibraryMakesBothManagers)
{
    Library library(ModulePath("1040_CARULE.so"));
    ASSERT_NE(nullptr, library.handle) << dlerror();
    ManagerPtr forms(library.Function<MakeFormManagerFn>(MakeFormManagerSymbol)());
    ASSERT_EQ(1, forms->Initialize());
    EXPECT_EQ(1, forms->IsStateModule());
    auto makePrint = library.Function<MakePrintManagerFn>(MakePrintManagerSymbol);
    ASSERT_NE(nullptr, makePrint);
    PrintPtr print(makePrint());
    EXPECT_EQ(1, print->Initialize());
    std::size_t length = 5;
    EXPECT_EQ(nullptr, library.Function<GetResourceTextFn>(GetResourceTextSymbol)(101, "DISABLED_FEATURES", &length));
    EXPECT_EQ(0u, length);
}

TEST(ModuleLibrary, PrintLibraryMakesThePrintManager)
{
    Library library(ModulePath("1040_FEDPAGES.so"));
    ASSERT_NE(nullptr, library.handle) << dlerror();
    auto make = library.Function<MakePrintManagerFn>(MakePrintManagerSymbol);
    ASSERT_NE(nullptr, make);
    PrintPtr print(make());
    EXPECT_EQ(1, print->Initialize());
    EXPECT_EQ(nullptr, library.Symbol(MakeFormManagerSymbol));
}

TEST(ModuleLibrary, LibraryWithoutItsDataFileDoesNotInitialize)
{
    // A copy of the state library in a folder of its own, first alone, then
    // with its data file (named in another letter case).
    const auto folder = TestSupport::MakeTempDir("lib");
    std::filesystem::copy_file(ModulePath("1040_CARULE.so"), folder / "1040_CARULE.so");
    {
        Library library((folder / "1040_CARULE.so").string());
        ASSERT_NE(nullptr, library.handle) << dlerror();
        ManagerPtr forms(library.Function<MakeFormManagerFn>(MakeFormManagerSymbol)());
        ASSERT_NE(nullptr, forms);
        EXPECT_EQ(0, forms->Initialize());
    }
    std::filesystem::copy_file(ModulePath("1040_CA.DAT"), folder / "1040_ca.dat");
    std::filesystem::copy_file(ModulePath("1040_CARULE.so"), folder / "1040_CARULE2.so");
    Library library((folder / "1040_CARULE2.so").string());
    ManagerPtr forms(library.Function<MakeFormManagerFn>(MakeFormManagerSymbol)());
    EXPECT_EQ(1, forms->Initialize());
}

}  // namespace
