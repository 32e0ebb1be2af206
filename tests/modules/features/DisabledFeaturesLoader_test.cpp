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

// Forms and checks of every feature: a document read twice doubles them.
std::size_t Entries(const FeatureSwitchTable& table)
{
    std::size_t count = 0;
    for (const auto& [name, feature] : table.features) count += feature.forms.size() + feature.checks.size();
    return count;
}

TEST_F(LoaderTest, StartUpReadsItsTypeFirstAndEveryOtherDocumentOnceAfter)
{
    // 1120S and 1041 carry the same document as 1040.
    fs::copy_file(STUB_WITH_DOCUMENT, folder / "1120S_FEDRULE.so");
    fs::remove(folder / "1041_FEDRULE.so");
    fs::copy_file(STUB_WITH_DOCUMENT, folder / "1041_FEDRULE.so");
    FeatureSwitchTables tables;
    FeatureTablesRead read{};

    LoadStartupDisabledFeatures(tables, read, 2);
    EXPECT_EQ((FeatureTablesRead{false, true, false, false, false, false}), read);
    const std::size_t once = Entries(tables[1]);
    ASSERT_GT(once, 0u);
    EXPECT_TRUE(tables[1].features.at("EFILE").stopFeature);
    EXPECT_TRUE(tables[0].features.empty()) << "the other types wait";
    EXPECT_TRUE(tables[4].features.empty());

    LoadRemainingDisabledFeatures(tables, read);
    // The 1120's file is no library and the 990 is not installed: not read.
    EXPECT_EQ((FeatureTablesRead{true, true, false, true, true, false}), read);
    EXPECT_EQ(once, Entries(tables[0]));
    EXPECT_EQ(once, Entries(tables[4]));
    EXPECT_EQ(once, Entries(tables[1])) << "the start-up type is not read again";

    // Asked again (a return of another type opened during start-up, then
    // the first paint): nothing is read twice.
    LoadRemainingDisabledFeatures(tables, read);
    for (std::size_t at : {0u, 1u, 4u}) EXPECT_EQ(once, Entries(tables[at])) << at;

    // A type outside the six reads nothing at start-up and leaves all for later.
    FeatureSwitchTables fresh;
    LoadStartupDisabledFeatures(fresh, read, 0);
    EXPECT_EQ(FeatureTablesRead{}, read);
    for (const FeatureSwitchTable& table : fresh) EXPECT_TRUE(table.features.empty());
    LoadRemainingDisabledFeatures(fresh, read);
    EXPECT_EQ(once, Entries(fresh[0]));
}

// The modules of a type installed while the program runs: its switches are
// read when the type is first loaded, once.
TEST_F(LoaderTest, ATypeInstalledAfterStartUpGetsItsSwitchesWhenLoaded)
{
    FeatureSwitchTables tables;
    FeatureTablesRead read{};
    LoadStartupDisabledFeatures(tables, read, 1);
    LoadRemainingDisabledFeatures(tables, read);
    ASSERT_FALSE(read[1]) << "no 1120S yet";

    fs::copy_file(STUB_WITH_DOCUMENT, folder / "1120S_FEDRULE.so");
    LoadRemainingDisabledFeatures(tables, read);
    const std::size_t once = Entries(tables[1]);
    ASSERT_GT(once, 0u);
    DisabledFeatures features(&tables);
    features.setReturnType(2);
    EXPECT_TRUE(features.isFinal());

    LoadUnreadDisabledFeatures(tables, read, 2);
    EXPECT_EQ(once, Entries(tables[1])) << "read once";

    // Through the load of the type alone.
    FeatureSwitchTables other;
    FeatureTablesRead otherRead{};
    LoadStartupDisabledFeatures(other, otherRead, 1);
    LoadUnreadDisabledFeatures(other, otherRead, 2);
    EXPECT_EQ(once, Entries(other[1]));
    EXPECT_TRUE(other[4].features.empty()) << "only the type asked for";
    LoadUnreadDisabledFeatures(other, otherRead, 2);
    EXPECT_EQ(once, Entries(other[1]));
}

}  // namespace
