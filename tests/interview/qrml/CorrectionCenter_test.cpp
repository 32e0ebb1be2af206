// The keywords that ask a web service while a page is built: the
// correction centre (the e-file status service) and the prior prepaid card,
// with injected answers: answering, refusing and unanswered, the taxpayer's
// number enciphered in the body, and the page's time-out passed on. The
// requests themselves are tested with the services over the request layer.

#include <gtest/gtest.h>

#include <string>

#include "interview/qrml/EfileStatusRequest.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinConditions.h"
#include "interview/qrml/PrepaidCardEnrollment.h"
#include "interview/qrml/QRMLPageContext.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

class CorrectionCenter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.Loaded());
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
    QrmlTest::FakeMarkupServices services;
};

TEST_F(CorrectionCenter, AnsweringServiceListsModules)
{
    services.statusReply = "<SimpleStatus><Status><Module>Accepted</Module><Module>Rejected</Module></Status>"
                           "</SimpleStatus>";
    HTMLTextFilter filter;
    filter.m_pModuleManager = &r.host;
    std::string out;
    filter.Filter(out, "<!IFCORRECTIONCENTER>open the correction centre<!ELSE>nothing filed<!ENDIF>");
    EXPECT_EQ("open the correction centre", out);

    ASSERT_EQ(1u, services.Count("status"));
    const std::string body = services.calls.back().carried;
    EXPECT_EQ(Quorin::EFileStatusRequest::kTimeoutMs, services.calls.back().timeoutMs);
    EXPECT_EQ(std::string::npos, body.find("400001234"));
    EXPECT_NE(std::string::npos, body.find("<EFIN>123456</EFIN>"));
    EXPECT_NE(std::string::npos, body.find("<ReturnType>1</ReturnType>"));
    EXPECT_NE(std::string::npos, body.find("<TIN>")) << body;
}

TEST_F(CorrectionCenter, ReplyWithoutModulesOrNoReplyIsFalse)
{
    services.statusReply = "<SimpleStatus><Status></Status></SimpleStatus>";
    EXPECT_FALSE(Ask());
    services.statusReply.reset();
    EXPECT_FALSE(Ask(300));
    EXPECT_EQ(300u, services.calls.back().timeoutMs);
}

TEST_F(CorrectionCenter, NoNumberNoRequest)
{
    r.Enter("USWTPINFO", 1, "TaxpayerSSN", "");
    EXPECT_FALSE(Ask());
    EXPECT_EQ(0u, services.calls.size());
}

// The prepaid-card partner service: only success is an existing account.
class PriorCard : public CorrectionCenter {
protected:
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
    applicant->SetText("400-00-5678");
    const struct {
        int status;
        bool account;
    } cases[] = {{200, true}, {503, false}, {500, false}, {0, false}};
    for (const auto& c : cases) {
        services.cardStatus = c.status;
        EXPECT_EQ(c.account, AskCard(300)) << c.status;
    }
    ASSERT_EQ(std::size(cases), services.Count("card"));
    const QrmlTest::FakeMarkupServices::Call& call = services.calls.back();
    EXPECT_EQ(300u, call.timeoutMs);
    // The card pages' applicant, not the return's taxpayer, and the tax year.
    EXPECT_EQ(R"({"TaxYear":"2016","Tin":"400-00-5678"})", call.carried);

    applicant->SetText("");
    services.cardStatus = 200;
    EXPECT_FALSE(AskCard());
    EXPECT_EQ(std::size(cases), services.Count("card")) << "no number, no question";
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
