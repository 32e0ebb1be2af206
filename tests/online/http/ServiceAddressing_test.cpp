// Service ids to hosts, paths, schemes and browser addresses, in the three server modes and with the override setting.
#include <gtest/gtest.h>

#include "online/http/ServerBuilder.h"
#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"
#include "online/http/UrlBuilder.h"
#include "online/http/WebLinks.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace Service;

// Checks how a service id becomes a host, path, scheme and finally a browser address. ServerInfo
// and ServerBuilder choose by id and server mode, an override setting can replace host, port and
// scheme, and UrlBuilder and the web links compose full addresses on top of that. The mode is held
// by a shared ServerMode object, so it has to be read again after the setting changes; other
// settings take effect at the next call. Most tests are tables with one row for each combination,
// and the row's id and mode are printed on failure.
constexpr const char* kMain = "www.quorin.com";
constexpr const char* kPre = "preprod.quorin.com";
constexpr const char* kFixedTest = "test.quorin.com";

class ServiceAddressingTest : public ::testing::Test {
protected:
    // Stores the setting and then makes the shared mode object read it. Without the second step
    // the old mode would stay in force.
    void SetMode(int testMode)
    {
        app.Set("SETTINGS", "TESTMODE", testMode);
        ServerMode::instance().readAgain();
    }
    // Clearing comes first, so the mode read afterwards is the default one and does not leak into
    // the next test.
    void TearDown() override
    {
        app.ClearSettings();
        ServerMode::instance().readAgain();
    }

    TestSupport::FakeAppServices app;
};

TEST_F(ServiceAddressingTest, TestModeSettingChoosesTheMode)
{
    struct Case {
        int setting;
        bool test;
        bool pre;
    };
    // Only 1 and 2 select a special mode. An unknown value such as 7 falls back to production, and
    // exactly one of the three modes holds at a time.
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{7, false, false}}) {
        SetMode(c.setting);
        EXPECT_EQ(ServerMode::instance().isTest(), c.test) << c.setting;
        EXPECT_EQ(ServerMode::instance().isPreProduction(), c.pre) << c.setting;
        EXPECT_EQ(ServerMode::instance().isProduction(), !c.test && !c.pre) << c.setting;
    }
}

TEST_F(ServiceAddressingTest, HostsFollowTheRolesOfEachMode)
{
    // Set for all rows, but it shows only in mode 1 and only for services that follow the general
    // test host.
    app.Set("SETTINGS", "TestModeDomain", "mytest.example");
    struct Case {
        int id;
        int mode;
        std::string host;
    };
    // Services differ in how they react to a mode. QuorinApi moves in both special modes, the
    // upload service stays on the main host in test mode but moves in pre-production, and
    // serverOnlineBackupTaxFte never moves. Others have hosts of their own. An empty host is the
    // answer for a full address, an unknown id and the redirect service in test mode.
    const Case cases[] = {
        {QuorinApi, 0, kMain},
        {QuorinApi, 2, kPre},
        {QuorinApi, 1, "mytest.example"},
        {serverOCRW2Import, 1, kFixedTest},  // TestModeDomain does not apply
        {serverEFUploadUrl, 1, kMain},
        {serverEFUploadUrl, 2, kPre},
        {serverOnlineBackupTaxFte, 1, kMain},
        {serverOnlineBackupTaxFte, 2, kMain},
        {ServerTaxFte, 1, kMain},
        {ServerEFTransferFile, 0, "mef.quorin.com"},
        {ServerEFTransferFile, 2, "preprod-mef.quorin.com"},
        {ServerQuorinOnline, 1, "dev-online.quorin.com"},
        {serverDonationImporter, 2, "donate.quorin.com"},
        {ServerOfxImport, 1, "192.168.1.20"},
        {serverDiyQRRedirect, 1, ""},
        {ServerPrepAPI, 1, "mytest.example"},
        {urlFullPath, 0, ""},
        {99, 0, ""},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        EXPECT_EQ(ServerInfo(c.id).getHost(), c.host) << "id " << c.id << " mode " << c.mode;
    }
    // This setting outranks TestModeDomain for the practice service: its test host was
    // mytest.example in the table above and is the dev host now.
    app.Set("SETTINGS", "PREPONLINE_USE_DEV", 1);
    SetMode(1);
    EXPECT_EQ(ServerInfo(ServerPrepAPI).getHost(), "dev-practice.quorin.com");
    // An empty domain counts as not set, so the fixed test host is used. The mode is still 1 from
    // the call above.
    app.Set("SETTINGS", "TestModeDomain", "");
    EXPECT_EQ(ServerInfo(QuorinApi).getHost(), kFixedTest);
}

TEST_F(ServiceAddressingTest, PathsAndSchemesPerMode)
{
    struct Case {
        int id;
        int mode;
        std::string path;
        bool secure;
    };
    // The paths are compared exactly as stored: some start with a slash, most do not, and one
    // contains a backslash. Code that joins them to a host has to cope with each form. Test mode
    // can change the path, the scheme, or neither: ServerQRDApi loses https there while QuorinApi
    // keeps it. An unknown id gives an empty path and counts as secure.
    const Case cases[] = {
        {ServerHasUpdate, 0, "tcsv2/api/ordersys/DesktopUpdate", true},
        {ServerEFTransferFile, 0, "/s_TaxMef_2016/taxmef2016.dll", true},
        {ServerEFTransferFile, 1, "/s_Test_TaxMef_2016/taxmef2016.dll", true},
        {ServerEFTransferFile, 2, "/s_TaxMef_2016/taxmef2016.dll", true},
        {serverGetMEFTimes, 1, "statelookup\\2016desktopmisc.asp?function=GetProcessingStatus", true},
        {ServerQRDApi, 0, "quorinapi/Qrd/QrdRegister", true},
        {ServerQRDApi, 1, "quorinapi/Qrd/QrdRegister", false},
        {ServerDedazoviruVeveApi, 1, "quorinapi/DedazoviruVeve", true},
        {QuorinApi, 1, "quorinapi", true},
        {ServerQuorin, 0, "", true},
        {99, 0, "", true},
        {ServerSourceCodeLookup, 0,
         "s_state_download/2016desktopmisc.asp?function=SourceCode&testURL=https://www.quorin.com/s_qrbilling/"
         "read_cookie.asp?strURL=https://www.quorin.com/s_state_download/SourceCode.asp",
         true},
        {ServerSourceCodeLookup, 1,
         "s_state_download/2016desktopmisc.asp?function=SourceCode&testURL=http://test.quorin.com/read_cookie.asp?"
         "strURL=http://test.quorin.com/s_state_download/SourceCode.asp",
         true},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        ServerBuilder server(c.id);
        EXPECT_EQ(server.getPath(), c.path) << "id " << c.id << " mode " << c.mode;
        EXPECT_EQ(server.isSecure(), c.secure) << "id " << c.id << " mode " << c.mode;
    }
}

TEST_F(ServiceAddressingTest, CredentialsOnlyForTheUploadServiceAndFromSettings)
{
    app.Set("EFUPLOAD", "Credential1", "00112233445566778899AABBCCDDEEFF");
    app.Set("EFUPLOAD", "Credential2", "FFEEDDCCBBAA99887766554433221100");
    EXPECT_EQ(ServerInfo(serverEFUploadUrl).getFirstCredential(), "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(ServerInfo(serverEFUploadUrl).getSecondCredential(), "FFEEDDCCBBAA99887766554433221100");
    // Both settings are filled at this point, so the empty text shows that the id decides who gets
    // them.
    EXPECT_EQ(ServerInfo(QuorinApi).getFirstCredential(), "");
}

TEST_F(ServiceAddressingTest, OverridePointsAServiceAtAnotherHostPortAndScheme)
{
    app.Set(kServiceAddressSection, "45", "http://127.0.0.1:8080");
    // Blanks around the address and a closing slash are accepted. No scheme is given, so the
    // service keeps its own, which is https here.
    app.Set(kServiceAddressSection, "29", " 127.0.0.1:4443/ ");
    ServerBuilder api(QuorinApi);
    EXPECT_EQ(api.getHost(), "127.0.0.1");
    EXPECT_EQ(api.getPort(), 8080);
    EXPECT_FALSE(api.isSecure());
    // An override changes where the service is reached, not which path is asked for.
    EXPECT_EQ(api.getPath(), "quorinapi");
    ServerBuilder update(ServerHasUpdate);
    EXPECT_EQ(update.getHost(), "127.0.0.1");
    EXPECT_EQ(update.getPort(), 4443);
    EXPECT_TRUE(update.isSecure());
    ServerBuilder other(ServerAmex);
    EXPECT_EQ(other.getHost(), kMain);
    // Port 0 means that no port was set.
    EXPECT_EQ(other.getPort(), 0);

    TestSupport::LogCapture log;
    app.Set(kServiceAddressSection, "45", "http://user@evil.example/");
    // An address with a user part is refused as a whole. The service goes back to its normal host
    // instead of using the pieces that could be read, and a log line names the service id.
    EXPECT_EQ(ServerBuilder(QuorinApi).getHost(), kMain);
    EXPECT_TRUE(log.Contains(2, "ServiceAddressOverride ignores the address of service 45")) << log.Dump();
}

TEST(ServiceAddressTest, ParsesOnlyPlainAddresses)
{
    struct Case {
        const char* text;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
    };
    // Scheme and host are put in lower case. A missing scheme stays empty and a missing port is 0,
    // which leaves both to the caller. Since 0 has that meaning, it is refused as a written port;
    // the range is 1 to 65535. A single closing slash is allowed, but a path, query, user part or
    // second port is not.
    const Case cases[] = {
        {"127.0.0.1:8080", true, "", "127.0.0.1", 8080},
        {"HTTPS://Www.Example.COM", true, "https", "www.example.com", 0},
        {"http://localhost:1/", true, "http", "localhost", 1},
        {"", false, "", "", 0},
        {"ftp://host", false, "", "", 0},
        {"host:0", false, "", "", 0},
        {"host:65536", false, "", "", 0},
        {"host:80:81", false, "", "", 0},
        {"host/path", false, "", "", 0},
        {"user@host", false, "", "", 0},
        {"host:8a", false, "", "", 0},
        {"host?x=1", false, "", "", 0},
        {"http://", false, "", "", 0},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<ServiceAddress> address = ParseServiceAddress(c.text, error);
        // Has to stop the test on a mismatch, because the address is dereferenced next.
        ASSERT_EQ(address.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address->scheme, c.scheme) << c.text;
            EXPECT_EQ(address->host, c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        } else {
            // A refusal must come with a reason, which the caller can put in its log.
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST_F(ServiceAddressingTest, UrlBuilderComposesAddresses)
{
    struct Case {
        const char* name;
        int mode;
        int id;
        std::string page;
        bool secure;
        std::string url;
    };
    // The table shows three rules. Pages ending in .asp on the main host get the source mark,
    // joined with ? or, if a query is there already, with &. Addresses on the program's own hosts
    // are normalized: the host goes to lower case and http becomes https in production, even
    // though secure is false in every row. Foreign addresses and the unknown service are left as
    // they are.
    const Case cases[] = {
        {"asp page in production", 0, ServerQuorin, "help/page.asp", false,
         "https://www.quorin.com/help/page.asp?source=QuorinDesktop"},
        {"asp page with a query", 0, ServerQuorin, "page.asp?a=1", false,
         "https://www.quorin.com/page.asp?a=1&source=QuorinDesktop"},
        {"online page in test mode", 1, ServerQuorinOnline, "start.html", false,
         "http://dev-online.quorin.com/online2016/start.html"},
        {"full address on the online pages", 0, urlFullPath, "https://WWW.quorin.com/online2016/Start.html", false,
         "https://www.quorin.com/online2016/Start.html"},
        {"full address on the main host", 0, urlFullPath, "http://www.quorin.com/x/y.asp?k=v", false,
         "https://www.quorin.com/x/y.asp?k=v&source=QuorinDesktop"},
        {"full address elsewhere", 0, urlFullPath, "https://other.example/a.asp", false,
         "https://other.example/a.asp"},
        {"unknown service keeps the page", 0, urlUnknown, "https://x.example/p", false, "https://x.example/p"},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        // The third argument is false, so the address is only composed and no browser is opened.
        EXPECT_EQ(UrlBuilder(c.id, c.page, false, c.secure).url, c.url) << c.name;
    }
    app.Set(kServiceAddressSection, "1", "http://127.0.0.1:8080");
    SetMode(0);
    // The override's http wins over the true passed for secure, and its port becomes part of the
    // address.
    EXPECT_EQ(UrlBuilder(ServerQuorin, "a.asp", false, true).url, "http://127.0.0.1:8080/a.asp?source=QuorinDesktop");
}

TEST_F(ServiceAddressingTest, WebLinksByNameAndCode)
{
    EXPECT_EQ(GetWebLinkId("efstatus"), 4);
    // The lookup ignores case, and 0 stands for a name that is not in the table.
    EXPECT_EQ(GetWebLinkId("EFSTATUS"), 4);
    EXPECT_EQ(GetWebLinkId("EFStatus"), 4);
    EXPECT_EQ(GetWebLinkId("NoSuchLink"), 0);
    EXPECT_EQ(GetWebLinkId("PrepEFStatus_990"), 74);

    SetMode(0);
    EXPECT_EQ(GetWebLinkPath(6, ""), "https://www.quorin.com/tax_redirect.asp?link=201612&source=QuorinDesktop");
    EXPECT_EQ(GetWebLinkPath(81, ""),
              "https://www.quorin.com/tax_redirect.asp?link=2016_SIGNIN_DESKTOP&source=QuorinDesktop");
    // A code without a link of its own leads to the site's root, or to the given page below it.
    EXPECT_EQ(GetWebLinkPath(200, ""), "https://www.quorin.com/");
    EXPECT_EQ(GetWebLinkPath(200, "help/index.html"), "https://www.quorin.com/help/index.html");
    // The link of code 45 depends on the current return type, so the type has to be set before the
    // path is asked for.
    app.SetReturnType(Tax::ReturnType::Form1065);
    EXPECT_EQ(GetWebLinkPath(45, ""),
              "https://www.quorin.com/tax_redirect.asp?link=2016_referAFriend&sc=1608334360032&source=QuorinDesktop"
              "&sc=1608334360032");
}

TEST_F(ServiceAddressingTest, OpenWebLinkOpensTheRedirectPageInTheBrowser)
{
    SetMode(0);
    {
        TestSupport::PromptScript prompts;
        // In production the opened text is the link's path followed by a source mark and prep=yes.
        // In test mode, below, only prep=yes is added.
        prompts.ExpectOpen(
            "https://www.quorin.com/tax_redirect.asp?link=201612&source=QuorinDesktop&source=QuorinDesktop&prep=yes");
        OpenWebLink(6, "");
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text,
                  "https://www.quorin.com/tax_redirect.asp?link=201612&source=QuorinDesktop&source=QuorinDesktop&prep=yes");
    }
    // The first PromptScript is gone by now, so each mode has its own script and the index 0 below
    // is the first prompt of this mode.
    SetMode(1);
    {
        // On the test host the address is opened as built, marked as the
        // preparer program's.
        TestSupport::PromptScript prompts;
        // Only the beginning of the address is given here; the full text is compared after the
        // call.
        prompts.ExpectOpen("http://test.quorin.com/");
        OpenWebLink(4, "");
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, GetWebLinkPath(4, "") + "&prep=yes");
        EXPECT_EQ(prompts.Prompts()[0].text,
                  "http://test.quorin.com/tax_redirect.asp?link=EFSTATUS_16&source=QuorinDesktop&prep=yes");
    }
}

TEST_F(ServiceAddressingTest, OnlyWebAddressesReachTheBrowser)
{
    TestSupport::PromptScript prompts;
    TestSupport::LogCapture log;
    // With true as the third argument the constructor itself opens the address, so the temporary
    // object is enough. The unknown service passes the page on unchanged, which lets these schemes
    // get as far as the browser step, where they are refused.
    UrlBuilder(urlUnknown, "file:///etc/passwd", true, false);
    UrlBuilder(urlUnknown, "javascript:alert(1)", true, false);
    EXPECT_TRUE(prompts.Prompts().empty());
    // One log line for each refused address, so nothing is dropped silently.
    EXPECT_EQ(log.Count("OpenInExternalBrowser refuses"), 2) << log.Dump();
}

}  // namespace
