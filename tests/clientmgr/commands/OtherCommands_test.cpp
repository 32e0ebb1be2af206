// The addresses of the client manager's smaller commands: the e-file status
// page keeps a balance due's sign and encodes what it carries; the
// Professional Reports token travels in the POST body, never in the address.
#include <gtest/gtest.h>

#include "clientmgr/commands/OtherCommands.h"

namespace {

TEST(EfStatusPage, RefundTextIsWholeDollarsWithTheSignKept)
{
    const struct {
        std::int64_t cents;
        const char* text;
    } cases[] = {
        {0, "0"}, {99, "0"}, {123456, "1234"}, {-123456, "-1234"}, {-99, "0"}, {-100, "-1"},
        {INT64_MAX, "92233720368547758"}, {INT64_MIN, "-92233720368547758"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClientMgr::EfStatusRefundText(c.cents), c.text) << c.cents;
}

TEST(EfStatusPage, NeedsTheDownloadedNumberAndEncodesIt)
{
    EXPECT_EQ(ClientMgr::EfStatusPage("", 5000), "") << "no status downloaded: no page";
    EXPECT_EQ(ClientMgr::EfStatusPage("AbC123", -123456), "secure_ef/xt_efstatus.asp?ssn=AbC123&refund=-1234");
    // A number that holds query marks cannot add parameters of its own.
    EXPECT_EQ(ClientMgr::EfStatusPage("a&refund=9 +/=", 100),
              "secure_ef/xt_efstatus.asp?ssn=a%26refund%3D9%20%2B%2F%3D&refund=1");
}

TEST(ProReportsRequest, TheTokenGoesInTheBodyOnly)
{
    const std::string link = "https://www.example.test/tax_redirect.asp?link=2016_PrepReports";
    const ClientMgr::ProReportsRequest request = ClientMgr::MakeProReportsRequest(link, "tok+en/=1", 4021);
    EXPECT_EQ(request.address, link);
    EXPECT_EQ(request.address.find("tok"), std::string::npos);
    EXPECT_EQ(request.body, "wayptoken=tok%2ben%2f%3d1&firmid=4021&prepRole=Preparer%2fPracticeManager");

    // Without a signed-in session there is nothing to ask for.
    EXPECT_EQ(ClientMgr::MakeProReportsRequest(link, "", 4021).address, "");
    EXPECT_EQ(ClientMgr::MakeProReportsRequest("", "token", 4021).body, "");
}

}  // namespace
