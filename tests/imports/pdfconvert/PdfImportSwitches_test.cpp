// The two switches of the prior-year PDF import against their fakes: what
// each asks, and what each answer turns on or off.

#include <gtest/gtest.h>

#include <string>

#include "imports/pdfconvert/PdfImportSwitches.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeConversionServices.h"
#include "tests/support/LogCapture.h"

namespace {

using TestSupport::FakeConversionServices;
using TestSupport::FakeReply;

class PdfImportSwitchesTest : public ::testing::Test {
protected:
    // The constructor body runs after the members are built, so app and services both exist when
    // they are joined here, before the test's first call.
    PdfImportSwitchesTest() { services.PointServices(app); }

    TestSupport::FakeAppServices app;
    FakeConversionServices services;
    TestSupport::TrustFakeServers trust;
    TestSupport::LogCapture log;
};

TEST_F(PdfImportSwitchesTest, OnlineSwitchPostsItsNameToThePathWithItsBackslash)
{
    // Starting from "unset" shows that the call itself writes the message, even when it leaves it
    // empty.
    std::string message = "unset";
    EXPECT_TRUE(ImportModel::IsPDFImportOnline(message));
    EXPECT_EQ(message, "Online");
    ASSERT_EQ(services.SwitchRequests().size(), 1u);
    EXPECT_EQ(services.SwitchRequests()[0].first, FakeConversionServices::kOnlineTarget);
    EXPECT_EQ(services.SwitchRequests()[0].second, "IsPDFImportOnline");
}

TEST_F(PdfImportSwitchesTest, OnlineSwitchAnswers)
{
    struct Case {
        const char* name;
        FakeReply reply;
        bool online;
        const char* message;
    };
    FakeReply dropped;
    dropped.dropConnection = true;
    // Only an answer that arrives can turn the import off. A status of 500 or a dropped connection
    // leaves it on with an empty message, even though the refused reply carries the text "Online".
    // The text is compared with its case, after line breaks are removed: "On\r\nline\r\n" passes
    // and "online" does not.
    const Case cases[] = {
        {"Online", FakeReply::Text("Online"), true, "Online"},
        {"LineBreaksDropped", FakeReply::Text("On\r\nline\r\n"), true, "Online"},
        {"OtherText", FakeReply::Text("Conversion is down for maintenance."), false,
         "Conversion is down for maintenance."},
        {"OtherCase", FakeReply::Text("online"), false, "online"},
        {"Refused", FakeReply::Text("Online", 500), true, ""},
        {"Dropped", dropped, true, ""},
    };
    for (const Case& c : cases) {
        services.OnlineReply(c.reply);
        std::string message = "unset";
        EXPECT_EQ(ImportModel::IsPDFImportOnline(message), c.online) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST_F(PdfImportSwitchesTest, EnabledSwitchIsOffOnlyFor403)
{
    EXPECT_TRUE(ImportModel::IsPdfImportEnabled());
    // The request is checked before the loop below, while it is still the only one recorded.
    ASSERT_EQ(services.SwitchRequests().size(), 1u);
    EXPECT_EQ(services.SwitchRequests()[0].first, FakeConversionServices::kEnabledPath);
    EXPECT_EQ(services.SwitchRequests()[0].second, "=2016");
    EXPECT_EQ(services.Switches().LastRequest().Header("Content-Type"),
              "application/x-www-form-urlencoded; charset=UTF-8");

    // 403 is the one status that says no; 404 and 500 count as yes.
    for (int status : {403, 404, 500}) {
        services.EnabledStatus(status);
        EXPECT_EQ(ImportModel::IsPdfImportEnabled(), status != 403) << status;
    }
    // Stopping the server comes last because nothing can answer afterwards. No answer at all also
    // leaves the import enabled.
    services.Switches().Stop();
    EXPECT_TRUE(ImportModel::IsPdfImportEnabled());
}

}  // namespace
