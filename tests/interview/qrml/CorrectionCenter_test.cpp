// The keywords that ask a web service while a page is built: the
// correction centre (the e-file status service, a fake HTTPS server on this
// machine) and the prior prepaid card (an injected answer): answering,
// refusing and unanswered, the taxpayer's number enciphered in the body,
// one question per page build and the page's time-out passed on.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinConditions.h"
#include "interview/qrml/PrepaidCardEnrollment.h"
#include "interview/qrml/QRMLPageContext.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerMode.h"
#include "tests/interview/qrml/QrmlTestSupport.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/RecordedSessions.h"

namespace {

using TestSupport::FakeReply;

// An answer for which the correction centre is offered. The tests for failing connections send it
// too, so that a false there must come from the transport and not from the content.
constexpr const char* kRejected =
    "<SimpleStatus><TIN>x</TIN><Module><Name>FED</Name><Status>1</Status></Module>"
    "<Module><Name>NY</Name><Status>9</Status><CCError><ErrorCode>R0000-504</ErrorCode>"
    "<ErrorQuestion>IV_USEF_W2Wages</ErrorQuestion></CCError></Module></SimpleStatus>";

class CorrectionCenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
        app.Set("SERVICEADDRESS", "34", server.BaseUrl());
        // The server settings are held once read, so they have to be read again after the address
        // was pointed at the fake server.
        ServerMode::instance().readAgain();
        r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
        ICalcField* efin = r.host.GetFederalModule()->GetFormManager()->GetNameValuePair("EFIN");
        ASSERT_NE(nullptr, efin);
        efin->SetText("123456");
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    // The keyword's answer with the given time-out.
    bool Ask(std::uint32_t timeoutMs = 1000)
    {
        const char* cursor = "!IFCORRECTIONCENTER>";
        QRMLPageContext page;
        Quorin::ParseDesktopConditions conditions(&cursor, &r.host, nullptr, page, nullptr);
        conditions.statusTimeoutMs = timeoutMs;
        return conditions.handleIfCorrectionCenterTag();
    }
    // Builds a whole page: one filter, and so one page state, for all the tokens in the text.
    std::string Filter(const std::string& text)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        std::string out;
        filter.Filter(out, text);
        return out;
    }

    TestSupport::FakeAppServices app;
    QrmlTest::StandIn1040 r;
    QrmlTest::FakeMarkupServices services;
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(CorrectionCenter, OfferedForARejectionAskedOncePerPage)
{
    server.SetFallback(FakeReply::Text(kRejected));
    EXPECT_EQ("open the correction centre, open it",
              Filter("<!IFCORRECTIONCENTER>open the correction centre<!ELSE>nothing filed<!ENDIF>, "
                     "<!IFCORRECTIONCENTER>open it<!ENDIF>"));
    ASSERT_EQ(1u, server.RequestCount()) << "one question for the page, however often it is named";
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ("/secure_ef/16ef_simple_status.asp", request.path);
    // The number was entered with dashes, and the digits alone must not appear in the body either.
    // The TIN element is still required below, so leaving the number out altogether would not
    // pass.
    EXPECT_EQ(std::string::npos, request.body.find("400001234"));
    EXPECT_NE(std::string::npos, request.body.find("<EFIN>123456</EFIN>"));
    EXPECT_NE(std::string::npos, request.body.find("<ProductType>1</ProductType>"));
    EXPECT_NE(std::string::npos, request.body.find("<TIN>")) << request.body;

    // A new filter starts a new page, and the answer remembered for the last one does not carry
    // over.
    Filter("<!IFCORRECTIONCENTER>again<!ENDIF>");
    EXPECT_EQ(2u, server.RequestCount()) << "the next page asks again";
}

TEST_F(CorrectionCenter, AnyStatusOffersItNoStatusOrNoAnswerNothing)
{
    // Neither module has an error element or a rejection, yet the centre is offered: having a
    // module status at all is what counts.
    server.SetFallback(FakeReply::Text("<SimpleStatus><Module><Name>FED</Name><Status>9</Status></Module>"
                                       "<Module><Name>NY</Name><Status>8</Status></Module></SimpleStatus>"));
    EXPECT_TRUE(Ask()) << "accepted statuses, shown by the center";
    server.SetFallback(FakeReply::Text("<SimpleStatus><TIN>x</TIN></SimpleStatus>"));
    EXPECT_FALSE(Ask()) << "nothing filed";
    // A status line without a usable answer counts as nothing filed, whether it reports an error
    // or, with 204, success without content.
    for (const int status : {204, 404, 500}) {
        server.SetFallback(FakeReply::Status(status));
        EXPECT_FALSE(Ask()) << status;
    }
    FakeReply dropped = FakeReply::Text(kRejected);
    dropped.dropConnection = true;
    server.SetFallback(dropped);
    EXPECT_FALSE(Ask());

    FakeReply slow = FakeReply::Text(kRejected);
    // Far longer than the 300 ms allowed below, so the false can come only from the time-out.
    slow.delay = std::chrono::minutes(10);
    server.SetFallback(slow);
    // Must exist before the question is asked, as it records the options of the sessions opened
    // meanwhile.
    TestSupport::RecordedSessions sessions;
    EXPECT_FALSE(Ask(300));
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(sessions.Taken().empty());
    for (const platform::SessionOptions& taken : sessions.Taken()) EXPECT_EQ(300, taken.receiveTimeoutMs);
}

TEST_F(CorrectionCenter, NoNumberNoRequest)
{
    server.SetFallback(FakeReply::Text(kRejected));
    // Clears the number that SetUp entered. The server would still offer the centre, so the false
    // answer and the zero count show that the question was never sent.
    r.Enter("USWTPINFO", 1, "TaxpayerSSN", "");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(CorrectionCenter, OnlyAVerifiedTlsServiceIsAsked)
{
    TestSupport::FakeServer wrongName(TestSupport::FakeServer::Https, TestSupport::FakeServer::Certificate::WrongName);
    TestSupport::FakeServer plain(TestSupport::FakeServer::Http);
    // Both servers would answer with the offering text, so a false means that the connection was
    // refused and not that the reply was negative.
    for (TestSupport::FakeServer* other : {&wrongName, &plain}) {
        other->SetFallback(FakeReply::Text(kRejected));
        app.Set("SERVICEADDRESS", "34", other->BaseUrl());
        ServerMode::instance().readAgain();
        EXPECT_FALSE(Ask()) << other->BaseUrl();
    }
    EXPECT_EQ(0u, plain.RequestCount()) << "plain HTTP is never asked";
}

// The prepaid-card partner service: only success is an existing account.
class PriorCard : public CorrectionCenter {
protected:
    // Like Ask, it uses a new page context per call, so every call puts its question again.
    bool AskCard(std::uint32_t timeoutMs = Quorin::PrepaidCardEnrollment::kTimeoutMs)
    {
        const char* cursor = "!IFHAVEPRIORAMEXCARD>";
        QRMLPageContext page;
        Quorin::ParseDesktopConditions conditions(&cursor, &r.host, nullptr, page, nullptr);
        conditions.cardTimeoutMs = timeoutMs;
        return conditions.handleIfHavePriorAmexCardTag();
    }
};

TEST_F(PriorCard, OnlySuccessIsAnAccount)
{
    ICalcField* applicant = r.host.GetFederalModule()->GetFormManager()->GetNameValuePair("DCSSN");
    ASSERT_NE(nullptr, applicant);
    // Differs from the taxpayer's number entered in SetUp, so the body checked below shows which
    // of the two was sent.
    applicant->SetText("400-00-5678");
    const struct {
        int status;
        bool account;
    } cases[] = {{200, true}, {503, false}, {500, false}, {0, false}};
    for (const auto& c : cases) {
        services.cardStatus = c.status;
        EXPECT_EQ(c.account, AskCard(300)) << c.status;
    }
    // One question per row, four in all. The check is fatal because the next line takes the last
    // recorded call, which needs a list that is not empty.
    ASSERT_EQ(std::size(cases), services.Count("card"));
    const QrmlTest::FakeMarkupServices::Call& call = services.calls.back();
    EXPECT_EQ(300u, call.timeoutMs);
    // The card pages' applicant, not the return's taxpayer, and the tax year.
    EXPECT_EQ(R"({"TaxYear":"2016","Tin":"400-00-5678"})", call.carried);

    applicant->SetText("");
    // The service would now confirm an account, and the taxpayer's number is still on the return.
    // The false therefore shows that an empty applicant field is not replaced by the taxpayer.
    services.cardStatus = 200;
    EXPECT_FALSE(AskCard());
    EXPECT_EQ(std::size(cases), services.Count("card")) << "no number, no question";
}

}  // namespace
