// The page resources of the built stand-in modules, reached as the pages reach
// them: a res: address naming the loaded library.
#include "html/browser/ModuleResources.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "modules/host/CTaxModuleManager.h"

namespace {

// Loads one real library and registers it for res: lookups. Setup registers after loading;
// teardown withdraws the lookup first, so it never refers to unloaded libraries.
class ModuleResourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = std::string(QUORIN_MODULE_DIR) + "/";
        // The skip returns from SetUp at once. TearDown still runs, with previous still null and
        // nothing loaded.
        if (!std::filesystem::exists(folder + "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << folder;
        ASSERT_EQ(host.LoadFederal(1, folder.c_str()), 1);
        previous = Html::SetResourceModules(&resources);
    }
    void TearDown() override
    {
        Html::SetResourceModules(previous);
        host.UnloadAll();
    }

    // Must stay above resources, which is constructed with this host; members are destroyed in
    // reverse order.
    CTaxModuleManager host;
    Html::ModuleResources resources{host};
    Html::IResourceModules* previous = nullptr;
};

TEST_F(ModuleResourcesTest, ImageAndPageOfTheLoadedLibrary)
{
    EXPECT_EQ(Html::ModuleResources::LibraryFileName(host.GetFederalModule()->GetLibraryHandle()), "1040_FEDRULE.so");

    // Library, type and name are all found in lower case. The check below starts at byte 1 because
    // a PNG signature opens with a non-letter byte.
    const auto seal = Html::ServeResourceUrl("res://1040_fedrule.so/png/idp_module-seal");
    ASSERT_TRUE(seal.has_value());
    EXPECT_EQ(seal->mimeType, "image/png");
    EXPECT_EQ(seal->bytes.substr(1, 3), "PNG");

    // Decodes to type #23 and name #5001.
    const auto page = Html::ServeResourceUrl("res://1040_FEDRULE.SO/%2323/%235001");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->mimeType, "text/html");
    EXPECT_NE(page->bytes.find("IDP_MODULE-SEAL"), std::string::npos);
}

TEST_F(ModuleResourcesTest, UnknownLibraryOrResourceGivesNothing)
{
    // Three different misses: a name the loaded library lacks, a library that was not loaded, and
    // a system library that is not one of the host's modules.
    EXPECT_FALSE(Html::ServeResourceUrl("res://1040_FEDRULE.SO/PNG/IDP_NONE").has_value());
    EXPECT_FALSE(Html::ServeResourceUrl("res://1040_CARULE.SO/PNG/IDP_MODULE-SEAL").has_value());
    EXPECT_FALSE(Html::ServeResourceUrl("res://LIBC.SO.6/PNG/IDP_MODULE-SEAL").has_value());
}

}  // namespace
