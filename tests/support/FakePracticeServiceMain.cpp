// The fake practice service on its own, for a walk of the running program by
// hand: plain HTTP on 127.0.0.1 (the program trusts no test authority), the
// account "duo" (password "pw-duo") of the firm "Duo Tax" with the preparers
// Dee Duo (8) and Olga Other (9) and a client of each. Given a HOME, it
// points that home's program settings at itself; given two returns the
// program saved, it also writes them as last year's returns beside them.
// Serves until its standard input ends.
//
//   FAKE_PRACTICE_HOME=DIR FAKE_PRACTICE_PRIOR=A.qa6:B.qa6 fake_practice_service
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/core/SettingsStore.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/OnlinePracticeClients.h"
#include "tests/support/FakePracticeServer.h"

namespace {

// A return the program saved, written again as a 2015 individual return.
bool WritePriorYear(const std::string& saved)
{
    Tax::DesktopDataManager file;
    if (file.Open(saved.c_str(), 0) != 1) return false;
    file.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
    const std::string prior = std::filesystem::path(saved).replace_extension(".qa5").string();
    const bool written = file.Retarget(prior.c_str()) == 1 && file.Save() == 1;
    file.Close(true);
    if (written) std::cout << "last year's return: " << prior << std::endl;
    return written;
}

}  // namespace

// One case that serves until standard input ends: the tests' own main sets
// up the private folders and the guard that keeps every request on this
// machine. FAKE_PRACTICE_HOME names the home whose program settings are
// pointed here; FAKE_PRACTICE_PRIOR the saved returns (":" between them).
TEST(FakePracticeServiceForAWalk, Serves)
{
    const char* prior = std::getenv("FAKE_PRACTICE_PRIOR");
    std::string saved = prior != nullptr ? prior : "";
    for (std::size_t at = 0; at < saved.size();) {
        const std::size_t end = std::min(saved.find(':', at), saved.size());
        ASSERT_TRUE(WritePriorYear(saved.substr(at, end - at))) << "could not write last year's return";
        at = end + 1;
    }

    TestSupport::FakePracticeServer service(TestSupport::FakeServer::Http);
    service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(21, 8, "Duo Tax")});
    service.WithData("2016", [](TestSupport::FakePracticeServer::YearData& data) {
        data.preparers[8] = OnlinePracticeTest::PersonJson(8, "Dee", "Duo");
        data.preparers[9] = OnlinePracticeTest::PersonJson(9, "Olga", "Other");
        data.clients[41] = OnlinePracticeTest::ClientJson(41, "Amy", "Zeller", 8);
        data.clients[42] = OnlinePracticeTest::ClientJson(42, "Bo", "Baker", 9);
    });
    const std::string address = service.Server().BaseUrl();
    if (const char* home = std::getenv("FAKE_PRACTICE_HOME")) {
        setenv("HOME", home, 1);
        unsetenv("XDG_CONFIG_HOME");
        platform::SettingsStore& settings = platform::UserSettings();
        EXPECT_TRUE(settings.WriteString("SERVICEADDRESS", "1", address));
        EXPECT_TRUE(settings.WriteString("SERVICEADDRESS", "37", address));
        EXPECT_TRUE(settings.WriteInt("SETTINGS", "CHECKFORUPDATES", 0));
    }
    std::cout << "fake practice service at " << address << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}
