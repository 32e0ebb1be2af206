// The correction-centre keyword asks the e-file status service while a page
// is built: against the fake server answering, down and slower than the
// time-out; the taxpayer's number travels enciphered in the body only.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "interview/qrml/EfileStatusRequest.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinConditions.h"
#include "interview/qrml/QRMLPageContext.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

constexpr const char* kStatusPath = "/secure_ef/16ef_simple_status.asp";

class CorrectionCenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        app.Set("SERVICEADDRESS", "34", server.BaseUrl());
        r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
        ICalcField* efin = r.host.GetFederalModule()->GetFormManager()->GetNameValuePair("EFIN");
        ASSERT_NE(nullptr, efin);
        efin->SetText("123456");
    }

    // The keyword's answer with the given time-out.
    bool Ask(std::uint32_t timeoutMs = Quorin::EFileStatusRequest::kTimeoutMs)
    {
        const char* cursor = "!IFCORRECTIONCENTER>";
        QRMLPageContext page;
        Quorin::ParseDesktopConditions conditions(&cursor, &r.host, nullptr, page, nullptr);
        conditions.statusTimeoutMs = timeoutMs;
        return conditions.handleIfCorrectionCenterTag();
    }

    QrmlTest::StandIn1040 r;
    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(CorrectionCenter, AnsweringServiceListsModules)
{
    server.Answer("POST", kStatusPath,
                  FakeReply::Text("<SimpleStatus><Status><Module>Accepted</Module><Module>Rejected</Module></Status>"
                                  "</SimpleStatus>"));
    HTMLTextFilter filter;
    filter.m_pModuleManager = &r.host;
    std::string out;
    filter.Filter(out, "<!IFCORRECTIONCENTER>open the correction centre<!ELSE>nothing filed<!ENDIF>");
    EXPECT_EQ("open the correction centre", out);

    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ("", request.query);
    EXPECT_EQ(std::string::npos, request.body.find("400001234"));
    EXPECT_NE(std::string::npos, request.body.find("<EFIN>123456</EFIN>"));
    EXPECT_NE(std::string::npos, request.body.find("<ReturnType>1</ReturnType>"));
    EXPECT_NE(std::string::npos, request.body.find("<TIN>")) << request.body;
}

TEST_F(CorrectionCenter, ReplyWithoutModulesIsFalse)
{
    server.Answer("POST", kStatusPath, FakeReply::Text("<SimpleStatus><Status></Status></SimpleStatus>"));
    EXPECT_FALSE(Ask());
    server.Answer("POST", kStatusPath, FakeReply::Text("<Modules/>", 500));
    EXPECT_FALSE(Ask());
}

TEST_F(CorrectionCenter, ServiceDownIsFalse)
{
    server.Stop();
    EXPECT_FALSE(Ask());
}

TEST_F(CorrectionCenter, SlowServiceIsCutAtTheTimeOut)
{
    FakeReply slow = FakeReply::Text("<SimpleStatus><Status><Module>Accepted</Module></Status></SimpleStatus>");
    slow.delay = std::chrono::milliseconds(3000);
    server.Answer("POST", kStatusPath, slow);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Ask(300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST_F(CorrectionCenter, NoNumberNoRequest)
{
    r.Enter("USWTPINFO", 1, "TaxpayerSSN", "");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(0u, server.RequestCount());
}

// The prepaid-card partner service: any success is an existing account.
class PriorCard : public CorrectionCenter {
protected:
    bool AskCard(std::uint32_t timeoutMs = 120000)
    {
        app.Set("SERVICEADDRESS", "41", server.BaseUrl());
        const char* cursor = "!IFHAVEPRIORAMEXCARD>";
        QRMLPageContext page;
        Quorin::ParseDesktopConditions conditions(&cursor, &r.host, nullptr, page, nullptr);
        conditions.cardTimeoutMs = timeoutMs;
        return conditions.handleIfHavePriorAmexCardTag();
    }
};

TEST_F(PriorCard, AnsweringDownAndSlow)
{
    server.SetFallback(FakeReply::Json(R"({"Success":true})"));
    EXPECT_TRUE(AskCard());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_TRUE(request.secure);
    EXPECT_EQ("", request.query);
    EXPECT_NE(std::string::npos, request.path.find("Amex/ExistingAccount")) << request.path;
    EXPECT_EQ(std::string::npos, request.body.find("400001234"));
    EXPECT_EQ("application/json; charset=UTF-8", request.Header("Content-Type"));

    server.SetFallback(FakeReply::Status(503));
    EXPECT_FALSE(AskCard());

    FakeReply slow = FakeReply::Json("{}");
    slow.delay = std::chrono::milliseconds(3000);
    server.SetFallback(slow);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(AskCard(300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));

    server.Stop();
    EXPECT_FALSE(AskCard());
}

TEST(EfileStatusReply, ModulesCounted)
{
    using Quorin::EFileStatusRequest;
    EXPECT_EQ(2u, EFileStatusRequest::ParseStatuses("<S><Module>A</Module><Modules>x</Modules><Module/></S>").size());
    EXPECT_TRUE(EFileStatusRequest::ParseStatuses("<S><ModuleList></ModuleList></S>").empty());
    EXPECT_TRUE(EFileStatusRequest::ParseStatuses("<Module").empty());
    EXPECT_EQ("A&amp;B", EFileStatusRequest::ParseStatuses("<Module id=\"1\">A&amp;B</Module>").at(0));
}

}  // namespace
