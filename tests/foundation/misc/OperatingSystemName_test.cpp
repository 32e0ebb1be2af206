// The system's name from an os-release file.
#include "foundation/misc/OperatingSystemName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TestEnvironment.h"

namespace {

TEST(OperatingSystemName, ReadFromTheOsReleaseFile)
{
    struct Case {
        const char* name;
        std::string file;
        bool found;
        const char* expected;
    };
    const Case cases[] = {
        {"pretty name wins", "NAME=\"Ubuntu\"\nVERSION=\"24.04.1 LTS (Noble Numbat)\"\nPRETTY_NAME=\"Ubuntu 24.04.1 LTS\"\n",
         true, "Ubuntu 24.04.1 LTS"},
        {"name and version without a pretty name", "NAME=Fedora\nVERSION='40 (Workstation Edition)'\n", true,
         "Fedora 40 (Workstation Edition)"},
        {"name alone", "# comment\nNAME=\"Alpine Linux\"\nID=alpine\n", true, "Alpine Linux"},
        {"lines ended for another system", "NAME=Debian\r\nPRETTY_NAME=\"Debian GNU/Linux 12\"\r\n", true,
         "Debian GNU/Linux 12"},
        {"escaped quote kept", "PRETTY_NAME=\"My \\\"Own\\\" OS\"\n", true, "My \"Own\" OS"},
        {"empty pretty name falls back", "PRETTY_NAME=\"\"\nNAME=Arch\n", true, "Arch"},
        {"nothing named", "ID=unknown\nVERSION=1\n", false, "unchanged"},
        {"empty file", "", false, "unchanged"},
    };
    const std::filesystem::path folder = TestSupport::MakeTempDir("osrelease");
    for (const Case& c : cases) {
        const std::string path = (folder / "os-release").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        std::string name = "unchanged";
        EXPECT_EQ(Misc::GetOperatingSystemName(name, path), c.found) << c.name;
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST(OperatingSystemName, AMissingFileNamesNothing)
{
    std::string name = "unchanged";
    EXPECT_FALSE(Misc::GetOperatingSystemName(name, "/nonexistent/os-release"));
    EXPECT_EQ(name, "unchanged");
}

// Only the first 64 KiB are read: a name after that is not seen.
TEST(OperatingSystemName, AHugeFileIsReadOnlyAsFarAsTheLimit)
{
    const std::string path = (TestSupport::MakeTempDir("osrelease") / "os-release").string();
    std::ofstream(path, std::ios::binary) << "NAME=Near\n" << std::string(70 * 1024, '#') << "\nPRETTY_NAME=Far\n";
    std::string name;
    ASSERT_TRUE(Misc::GetOperatingSystemName(name, path));
    EXPECT_EQ(name, "Near");
}

}  // namespace
