#include "modules/features/DisabledFeaturesLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "modules/features/DisabledFeatures.h"
#include "modules/features/FeatureNames.h"
#include "platform/core/Folders.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A program folder holding one library per situation: 1040 with a document,
// 1041 without the resource, 1065 with a document that is not JSON, 1120 a
// file that is no library at all; 1120S and 990 are not installed.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("features");
        fs::copy_file(STUB_WITH_DOCUMENT, folder / "1040_FEDRULE.so");
        fs::copy_file(STUB_WITHOUT_RESOURCE, folder / "1041_FEDRULE.so");
        fs::copy_file(STUB_NOT_JSON, folder / "1065_FEDRULE.so");
        std::ofstream(folder / "1120_FEDRULE.so") << "not a library";
        platform::SetProgramDirectory(folder.string());
    }
    void TearDown() override { platform::SetProgramDirectory(""); }

    fs::path folder;
};

TEST_F(LoaderTest, EachTypeGetsItsOwnLibrarysDocument)
{
    TestSupport::LogCapture log;
    FeatureSwitchTables tables;
    LoadDisabledFeatures(tables);

    DisabledFeatures features(&tables);
    features.setReturnType(1);
    EXPECT_TRUE(features.isFeatureDisabled(Tax::FeatureName::EFILE));
    EXPECT_TRUE(features.isFinal());
    EXPECT_EQ(2, tables[0].version);
    EXPECT_TRUE(features.isFormPrintDisabled("USF8879"));
    EXPECT_FALSE(features.isFormDisabled("USF8879"));

    // Every other type: nothing switched off but the W-2 import.
    for (int type = 2; type <= 6; ++type) {
        SCOPED_TRACE(type);
        features.setReturnType(type);
        EXPECT_TRUE(tables[static_cast<std::size_t>(type - 1)].features.empty());
        EXPECT_FALSE(features.isFeatureDisabled(Tax::FeatureName::EFILE));
        EXPECT_FALSE(features.isFinal());
        EXPECT_TRUE(features.isFeatureDisabled(Tax::FeatureName::W2IMPORT));
    }

    // Only the document that is not JSON is reported, naming its type.
    ASSERT_EQ(1u, log.lines().size()) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(0u, log.lines()[0].text.find("JSON parse error for 1065disabled features: "));
}

TEST_F(LoaderTest, OneTypeLoadsIntoTheTableItIsGiven)
{
    FeatureSwitchTable table;
    LoadDisabledFeaturesForType(1, table, "1040");
    EXPECT_TRUE(table.features.at("EFILE").stopFeature);

    FeatureSwitchTable missing;
    LoadDisabledFeaturesForType(6, missing, "990");
    EXPECT_TRUE(missing.features.empty());
    LoadDisabledFeaturesForType(0, missing, "");
    EXPECT_TRUE(missing.features.empty());
}

}  // namespace
