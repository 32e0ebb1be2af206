// Last year's preparer data folder, read from last year's settings and INI
// file without writing either.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/base/PriorYearFolder.h"
#include "prepdata/base/PriorYearSettings.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Looks up last year's data folder in a temporary tree that stands for this year's settings root
// and the Windows directory. SetPriorSetting and SetIni plant the two possible sources, and the
// tests check which one wins, how the folder is completed and what comes back when neither exists.
// Both roots are overrides outside the fixture, so TearDown resets them.
class PriorYearFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestSupport::MakeTempDir("prioryear");
        platform::SetSettingsRoot(root / "Quorin" / "Quorin 2016" / "");
        platform::SetWindowsDirectory((root / "windows").string() + "/");
    }
    void TearDown() override
    {
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory({});
    }
    // Writes into the 2015 folder beside the 2016 root set above, which is where the lookup has to
    // find it. A failed assertion here ends only the helper, not the calling test.
    void SetPriorSetting(const std::string& value)
    {
        platform::SettingsStore store(root / "Quorin" / "Quorin 2015" / "user.settings");
        ASSERT_TRUE(store.WriteString("MASTERFORM", "PREPDATAPATH", value));
    }
    void SetIni(const char* key, const std::string& value)
    {
        ASSERT_TRUE(platform::WritePrivateProfileString("Quorin15", key, value, "Quorin15.ini"));
    }

    fs::path root;
};

TEST_F(PriorYearFolderTest, NothingKnownGivesNothingAndLeavesNoFile)
{
    EXPECT_EQ(Tax::FindPriorYearPrepDataPath(), "");
    EXPECT_EQ(Tax::GetPriorYearPrepDataPath(1), "");
    EXPECT_FALSE(fs::exists(Tax::PriorYearSettings::UserSettingsFile())) << "reading never creates last year's file";
}

TEST_F(PriorYearFolderTest, TheSettingIsUsedAsStoredBeforeTheIniFile)
{
    SetIni("1040Prep_Maindir", "/opt/q15");
    SetPriorSetting("/data/prep15");
    EXPECT_EQ(Tax::GetPriorYearPrepDataPath(1), "/data/prep15") << "no separator added";
    EXPECT_EQ(Tax::FindPriorYearPrepDataPath(), "/data/prep15");
}

TEST_F(PriorYearFolderTest, AnIniFolderGetsItsSeparatorAndClientData)
{
    SetIni("1065Prep_Maindir", "/opt/q15/1065");
    SetIni("1120SPrep_Maindir", "/opt/q15/s/");
    // One folder was stored without a final slash and one with it; both results have exactly one
    // before Client Data.
    EXPECT_EQ(Tax::GetPriorYearPrepDataPath(4), "/opt/q15/1065/Client Data/");
    EXPECT_EQ(Tax::GetPriorYearPrepDataPath(2), "/opt/q15/s/Client Data/");
    EXPECT_EQ(Tax::GetPriorYearPrepDataPath(1), "");
    EXPECT_EQ(Tax::GetPriorYearPrepDataPath(9), "") << "a type outside the table";
    // The search does not follow the type numbers: 1065 is type 4 and 1120S is type 2, yet 1065
    // wins.
    EXPECT_EQ(Tax::FindPriorYearPrepDataPath(), "/opt/q15/1065/Client Data/") << "1065 comes before 1120S";
    EXPECT_EQ(Tax::PriorYearPrepDataFilePath(Tax::kPriorYearMasterFileName),
              "/opt/q15/1065/Client Data/pr15master.dat");
}

TEST_F(PriorYearFolderTest, NoFolderMeansNoFileToImport)
{
    // With no folder the result is empty rather than the bare file name, which would point into
    // the working directory.
    EXPECT_EQ(Tax::PriorYearPrepDataFilePath(Tax::kPriorYearMasterFileName), "");
}

}  // namespace
