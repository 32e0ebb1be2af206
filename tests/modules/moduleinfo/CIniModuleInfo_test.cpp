#include "modules/moduleinfo/CIniModuleInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A program folder of its own holding the module information files.
class ModuleInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(folder.string());
        app.SetReturnType(1);
    }
    void TearDown() override { platform::SetProgramDirectory(""); }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name) << text;
    }
    std::string FileIn(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    TestSupport::FakeAppServices app;
};

TEST_F(ModuleInfoTest, FileNameFollowsTheReturnType)
{
    EXPECT_EQ(MakeModuleInfoFileName("1120S"), "1120SPrepModuleInfo16.ini");
    CIniModuleInfo info;
    EXPECT_EQ(info.GetFilePath(), FileIn("1040PrepModuleInfo16.ini"));
    app.SetReturnType(0);
    CIniModuleInfo none;
    EXPECT_EQ(none.GetFilePath(), FileIn("PrepModuleInfo16.ini"));
}

TEST_F(ModuleInfoTest, BuildKey)
{
    const struct {
        const char* module;
        const char* name;
        const char* type;
        const char* key;
    } cases[] = {
        {"Fed", "VERSION", "1065", "1065PREP_VERSION"},
        {"FEDERAL", "VERSION", "", "1040PREP_VERSION"},
        {"fed", "DATE", "", "1040PREP_DATE"},
        {"NY", "VERSION", "1040", "NY1040PREP_VERSION"},
        {"CA", "DATE", "1120S", "CA1120SPREP_DATE"},
        {"FE", "VERSION", "990", "FE990PREP_VERSION"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIniInfo::BuildKey(c.module, c.name, c.type), c.key) << c.module << " " << c.type;
}

TEST_F(ModuleInfoTest, VersionsComeFromTheNamedTypesFile)
{
    WriteFile("1065PrepModuleInfo16.ini", "[VersionInfo]\n1065PREP_VERSION=16.3\n1040PREP_VERSION=stale\n");
    WriteFile("1040PrepModuleInfo16.ini",
              "[VersionInfo]\n1040PREP_VERSION=16.1\nNY1040PREP_VERSION=16.7\nCA1040PREP_DATE=12/01/2016\n");
    WriteFile("1120PrepModuleInfo16.ini", "[VersionInfo]\nCA1120PREP_VERSION=2.0\nCA1040PREP_DATE=11/11/2016\n");

    CIniModuleInfo info;
    EXPECT_EQ(info.GetVersion("Fed", "1065"), "16.3");
    // The object stays on the file last named; the key is the open product's.
    EXPECT_EQ(info.GetVersion("fed", ""), "stale");
    EXPECT_EQ(ModuleInfo::GetModuleVersion("fed"), "16.1") << "a fresh object reads the open product's file";
    EXPECT_EQ(ModuleInfo::GetModuleVersion("NY", "1040"), "16.7");
    EXPECT_EQ(ModuleInfo::GetModuleVersion("CT", "1040"), "");

    CIniModuleInfo other;
    EXPECT_EQ(other.GetVersion("CA", "1120"), "2.0");
    // The date is read from the 1120 file with the open product's key.
    EXPECT_EQ(other.GetDate("CA"), "11/11/2016");
}

TEST_F(ModuleInfoTest, InstalledOnlyForExactlyOne)
{
    WriteFile("1040PrepModuleInfo16.ini",
              "[PrepModules]\nCA=1\nNY=0\nAZ=\nGA=yes\nIL=\" 1\"\nOH=1\n[Modules]\nTX=1\n");
    CIniModuleInfo info;
    const std::pair<const char*, bool> cases[] = {{"CA", true},  {"NY", false}, {"AZ", false}, {"GA", false},
                                                  {"IL", false}, {"OH", true},  {"TX", false}, {"WI", false}};
    for (const auto& [code, installed] : cases)
        EXPECT_EQ(info.IsModuleInstalled(code, "1040"), installed) << code;
    EXPECT_FALSE(info.IsModuleInstalled("CA", "1120")) << "no 1120 file";
}

TEST_F(ModuleInfoTest, SetModuleInstalledWritesTheChosenSection)
{
    CIniModuleInfo info;
    info.SetModuleInstalled("AZ", false, true);
    info.SetModuleInstalled("CA", true, true);
    info.SetModuleInstalled("NY", true, false);
    const std::string file = info.GetFilePath();
    EXPECT_EQ(platform::GetPrivateProfileString("PrepModules", "AZ", "?", file), "0");
    EXPECT_EQ(platform::GetPrivateProfileString("PrepModules", "CA", "?", file), "1");
    EXPECT_EQ(platform::GetPrivateProfileString("Modules", "NY", "?", file), "1");
    EXPECT_TRUE(info.IsModuleInstalled("CA", ""));
    EXPECT_FALSE(info.IsModuleInstalled("NY", "")) << "the Modules section is never read";
}

TEST_F(ModuleInfoTest, LongValuesAreCut)
{
    const std::string value(300, 'v');
    WriteFile("1040PrepModuleInfo16.ini", "[VersionInfo]\n1040PREP_VERSION=" + value + "\n");
    EXPECT_EQ(ModuleInfo::GetModuleVersion("FED", "1040"), value.substr(0, 259));
}

TEST(CIniInfoTest, CurrentTypeTextFollowsTheApplicationsReturnType)
{
    TestSupport::FakeAppServices app;
    EXPECT_EQ(CIniInfo::CurrentTypeText(), "");
    app.SetReturnType(Tax::ReturnType::Form1120S);
    EXPECT_EQ(CIniInfo::CurrentTypeText(), "1120S");
}

}  // namespace
