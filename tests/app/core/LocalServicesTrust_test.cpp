// The switch that starts the program against the local services: taken out
// of the arguments (its file is never a return to open), and the authority
// it names trusted only when it is one.
#include "app/core/LocalServicesTrust.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "html/browser/BrowserEngine.h"
#include "platform/net/InternetSession.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(LocalServicesTrust, TakesTheSwitchAndItsFileOutOfTheArguments)
{
    struct Case {
        std::vector<std::string> given;
        std::string file;
        std::vector<std::string> left;
        bool error;
    };
    const Case cases[] = {
        {{"Lee.qa6"}, "", {"Lee.qa6"}, false},
        {{"--local-services-ca", "/run/ca.pem", "Lee.qa6"}, "/run/ca.pem", {"Lee.qa6"}, false},
        {{"-NoUpdateCheck", "--local-services-ca=/run/ca.pem"}, "/run/ca.pem", {"-NoUpdateCheck"}, false},
        {{"Lee.qa6", "--local-services-ca"}, "", {"Lee.qa6"}, true},
        {{"--local-services-ca="}, "", {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.given;
        std::string error;
        EXPECT_EQ(LocalServicesTrust::TakeSwitch(arguments, error), c.file) << c.given.front();
        EXPECT_EQ(arguments, c.left) << c.given.front();
        EXPECT_EQ(!error.empty(), c.error) << c.given.front() << ": " << error;
    }
}

class LocalServicesTrustFile : public testing::Test {
protected:
    void TearDown() override
    {
        platform::SetTrustedCaFile("");
        HtmlBrowser::SetLocalServicesAuthority("");
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::filesystem::path folder = TestSupport::MakeTempDir("trust");
};

TEST_F(LocalServicesTrustFile, TrustsAnAuthorityAndNothingElse)
{
    const std::string notACertificate = Write("notes.txt", "-----BEGIN PRIVATE KEY-----\nAAAA\n");
    const std::string tooLarge = Write("large.pem", "-----BEGIN CERTIFICATE-----\n" + std::string(70000, 'A'));
    for (const std::string& refused : {(folder / "missing.pem").string(), folder.string(), notACertificate, tooLarge}) {
        std::string error;
        EXPECT_FALSE(LocalServicesTrust::Trust(refused, error)) << refused;
        EXPECT_NE(error.find(refused), std::string::npos) << error;
        EXPECT_EQ(platform::TrustedCaFile(), "") << "nothing is trusted for " << refused;
    }

    std::string error;
    ASSERT_TRUE(LocalServicesTrust::Trust(TestSupport::FakeServer::CaFile(), error)) << error;
    EXPECT_EQ(platform::TrustedCaFile(), TestSupport::FakeServer::CaFile());
}

}  // namespace
