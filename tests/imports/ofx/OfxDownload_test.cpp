// The broker download over the request layer: the directory and the
// broker's OFX server are fakes on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "imports/ofx/Ofx.h"
#include "platform/net/InternetException.h"
#include "platform/net/InternetSession.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeOfxServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordedSessions.h"

namespace {

using TestSupport::FakeOfxServer;
using TestSupport::FakeReply;
using TestSupport::FakeServer;
using TestSupport::OfxSale;
using TestSupport::OfxStatement;

// Drives the broker adapters through their two exchanges, first the directory that names the
// broker's server and then the OFX sign-on there, with both ends played by fakes. A test sets the
// replies, calls RequestTax1099 and looks at the error text, the records and what each fake
// received. The fixture points the services at the fakes in its constructor, before a test body
// runs. Failure tests also count requests, since a login must not reach the broker once an earlier
// step has failed. RefusedPort stands between the client and the transport to make one port
// unusable.
constexpr const char* kConnectionError = "Connection Error";

OfxSale Sale(const std::string& name, const std::string& proceeds)
{
    return {{"SECNAME", name}, {"SALESPR", proceeds}};
}

// Two statements of two sales each, so four records show that reading goes on past the first
// statement.
std::string FourSales()
{
    return FakeOfxServer::SalesReply(
        std::vector<OfxStatement>{{Sale("A", "1"), Sale("B", "2")}, {Sale("C", "3"), Sale("D", "4")}});
}

// The whole expected body, compared character for character; a change in the XML declaration or
// the element order shows up as a failure.
std::string DirectoryBody(const std::string& brokerId)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><company>" + brokerId +
           "</company><year>2016</year></request>";
}

// The USERID element of the body the OFX server received.
std::string SentUserId(const std::string& body)
{
    const std::size_t from = body.find("<USERID>");
    const std::size_t to = body.find("</USERID>");
    if (from == std::string::npos || to == std::string::npos)
        return "?";
    // 8 is the length of the opening tag. An empty element gives empty text, while a missing one
    // gives "?" above, so a test for an empty user id cannot pass by mistake on a body without the
    // element.
    return body.substr(from + 8, to - from - 8);
}

class OfxDownloadTest : public ::testing::Test {
protected:
    OfxDownloadTest() { brokers.PointServices(app); }
    // For the tests that give one of the two servers a certificate with the wrong name. The
    // services must be pointed at the fakes here as well.
    explicit OfxDownloadTest(FakeOfxServer::Certificates certificates) : brokers(certificates)
    {
        brokers.PointServices(app);
    }

    // The limits of a case: short time-outs for a slow fake, which answers
    // long after them; the program's own for the rest, so a loaded machine
    // cannot turn a prompt answer into a time-out.
    static Tax::OfxLimits LimitsFor(const TestSupport::FakeReply& reply)
    {
        Tax::OfxLimits limits;
        // A reply delayed by 20 seconds meets a receive time-out of 300 ms and a deadline of 2000
        // ms, so it fails without the test waiting for it.
        if (reply.delay.count() > 0) {
            limits.receiveTimeoutMs = 300;
            limits.deadlineMs = 2000;
        }
        return limits;
    }

    TestSupport::FakeAppServices app;
    TestSupport::LogCapture log;
    FakeOfxServer brokers;
    TestSupport::TrustFakeServers trust;
};

// The page's value and the directory's id are separate fields because they can differ: form8949 is
// asked for as ofx8949. That adapter also puts "d-" before the user id, so "u&1" is sent as
// "d-u&1".
struct AdapterCase {
    const char* brokerage;  // the import page's value
    const char* brokerId;   // what the directory is asked
    const char* userIdField;
    const char* passwordField;
    const char* sentUserId;  // for the typed "u&1"
};

class BrokerAdapterTest : public OfxDownloadTest, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(BrokerAdapterTest, SignsOnThroughTheDirectoryWithItsBrokerId)
{
    const AdapterCase& broker = GetParam();
    brokers.OfxAnswers(FourSales());
    Tax::BrokerLogin login = Tax::MakeBrokerAdapter(broker.brokerage);
    // Stops the test here for an unknown value; the lines below use the adapter without a further
    // check.
    ASSERT_NE(login.adapter, nullptr);
    EXPECT_EQ(login.userIdField, broker.userIdField);
    EXPECT_EQ(login.passwordField, broker.passwordField);

    // User id and password hold characters with a meaning in markup. The body is compared with
    // BuildRequestBody for the same values, so this pins down which login is sent and leaves the
    // escaping to that method.
    login.adapter->RequestTax1099("u&1", "p<w>", "T", nullptr);
    ASSERT_FALSE(login.adapter->HasError()) << login.adapter->ErrorText() << log.Dump();
    EXPECT_EQ(login.adapter->Records().size(), 4u);

    const TestSupport::ReceivedRequest asked = brokers.Directory().LastRequest();
    EXPECT_EQ(asked.method, "POST");
    EXPECT_EQ(asked.path, FakeOfxServer::kDirectoryPath);
    EXPECT_EQ(asked.body, DirectoryBody(broker.brokerId));
    const TestSupport::ReceivedRequest signOn = brokers.Ofx().LastRequest();
    EXPECT_TRUE(signOn.secure);
    EXPECT_EQ(signOn.path, FakeOfxServer::kOfxPath);
    EXPECT_EQ(signOn.body, Tax::Ofx::BuildRequestBody(broker.sentUserId, "p<w>"));
    EXPECT_EQ(signOn.Header("Content-Type"), "application/x-ofx");
    // The login travels only inside the body.
    EXPECT_FALSE(signOn.HasHeader("Authorization"));
    // An @ in the target would mean a login written into the address.
    EXPECT_EQ(signOn.target.find('@'), std::string::npos);
}

// The last argument names each test after its brokerage value, so the values have to differ from
// each other and consist of characters that GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(
    Adapters, BrokerAdapterTest,
    ::testing::Values(
        AdapterCase{"form8949", "ofx8949", "form8949_fileNumber", "form8949_passcode", "d-u&1"},
        AdapterCase{"gainskeeper", "gainskeeper", "gainskeeper_loginID", "gainskeeper_password", "u&1"},
        AdapterCase{"capitaloneinvesting", "capitaloneinvesting", "capitaloneinvesting_acctNum",
                    "capitaloneinvesting_docID", "u&1"},
        AdapterCase{"tdameritrade", "TD", "tdameritrade_acctNum", "tdameritrade_docID", "u&1"},
        AdapterCase{"betterment", "betterment", "betterment_email", "betterment_password", "u&1"},
        AdapterCase{"raymondjames", "raymondjames", "raymondjames_login", "raymondjames_password", "u&1"},
        AdapterCase{"wisebanyan", "wiseBanyan", "wisebanyan_login", "wisebanyan_password", "u&1"},
        AdapterCase{"ubs", "ubs", "ubs_acctNum", "ubs_docID", "u&1"}),
    [](const testing::TestParamInfo<AdapterCase>& row) { return std::string(row.param.brokerage); });

TEST_F(OfxDownloadTest, UnknownBrokerageValuesHaveNoAdapter)
{
    // The match is exact in case, and ids meant for the directory, such as ofx8949, are not
    // accepted as page values.
    for (const char* value : {"", "TD", "TDAmeritrade", "wiseBanyan", "Form8949", "ofx8949"})
        EXPECT_EQ(Tax::MakeBrokerAdapter(value).adapter, nullptr) << value;
}

TEST_F(OfxDownloadTest, AnEmptyUserIdGetsNoPrefixAndEachSignOnStartsAfresh)
{
    brokers.OfxAnswers(FourSales());
    Tax::Ofx8949DotCom empty;
    empty.RequestTax1099("", "pw", "", nullptr);
    EXPECT_EQ(SentUserId(brokers.Ofx().LastRequest().body), "");
    // Two rounds, each with a new adapter: the id must come out as "d-123" both times, not with a
    // second prefix in the second round.
    for (int time = 0; time < 2; ++time) {
        Tax::BrokerLogin login = Tax::MakeBrokerAdapter("form8949");
        login.adapter->RequestTax1099("123", "pw", "", nullptr);
        EXPECT_EQ(SentUserId(brokers.Ofx().LastRequest().body), "d-123");
    }
}

TEST_F(OfxDownloadTest, TheBaseObjectKnowsNoServerAndSendsNothing)
{
    Tax::Ofx ofx;
    // Fails at once with the same text as a broken connection, so a caller does not see which of
    // the two it was.
    ofx.RequestTax1099("user", "pw", "", nullptr);
    EXPECT_TRUE(ofx.HasError());
    EXPECT_EQ(ofx.ErrorText(), kConnectionError);
    EXPECT_EQ(brokers.Directory().RequestCount(), 0u);
    EXPECT_EQ(brokers.Ofx().RequestCount(), 0u);
}

FakeReply Slow()
{
    FakeReply reply = FakeReply::Text("late");
    reply.delay = std::chrono::seconds(20);
    return reply;
}

FakeReply Dropped()
{
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

// Every way the directory fails: no OFX request follows.
TEST_F(OfxDownloadTest, DirectoryFailuresSendNothingToTheBroker)
{
    struct Case {
        const char* name;
        FakeReply reply;
        const char* error;
    };
    // A refusal text wins even when a usable address comes with it. The last two cases name a host
    // with a port and a host with a scheme; both count as connection errors, so the host has to
    // come bare.
    const std::vector<Case> cases = {
        {"refused",
         FakeReply::Text(FakeOfxServer::DirectoryText("", "", "Broker unavailable until February 15")),
         "Broker unavailable until February 15"},
        {"refused with an address",
         FakeReply::Text(FakeOfxServer::DirectoryText(FakeServer::kHost, FakeOfxServer::kOfxPath, "closed")),
         "closed"},
        {"500", FakeReply::Status(500), kConnectionError},
        {"slow", Slow(), kConnectionError},
        {"dropped", Dropped(), kConnectionError},
        {"another host with a port",
         FakeReply::Text(FakeOfxServer::DirectoryText("ofx.example:8443", FakeOfxServer::kOfxPath, "")),
         kConnectionError},
        {"a scheme",
         FakeReply::Text(FakeOfxServer::DirectoryText("http://127.0.0.1", FakeOfxServer::kOfxPath, "")),
         kConnectionError},
    };
    // The broker is ready to answer with sales, so a request that slipped through would show in
    // the records as well as in the count. The count runs over all cases and must still be 0 after
    // the last.
    brokers.OfxAnswers(FourSales());
    for (const Case& c : cases) {
        brokers.DirectoryReply(c.reply);
        Tax::OfxUbs ubs;
        ubs.SetLimits(LimitsFor(c.reply));
        ubs.RequestTax1099("user", "pw", "", nullptr);
        EXPECT_TRUE(ubs.HasError()) << c.name;
        EXPECT_EQ(ubs.ErrorText(), c.error) << c.name;
        EXPECT_TRUE(ubs.Records().empty()) << c.name;
        EXPECT_EQ(brokers.Ofx().RequestCount(), 0u) << c.name;
    }
}

// Every way the broker's server fails.
TEST_F(OfxDownloadTest, BrokerFailuresAreConnectionErrorsOrTheStatusMessage)
{
    // The 4096 blanks take the reply past the limit set below, which leaves 100 bytes above the
    // sales. The sales in front are complete, yet none may be kept.
    FakeReply tooLong = FakeReply::Text(FourSales() + std::string(4096, ' '));
    struct Case {
        const char* name;
        FakeReply reply;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"refused", FakeReply::Text(FakeOfxServer::StatusReply("Invalid login &amp; password")),
         "Invalid login & password"},
        {"500 with sales", FakeReply::Text(FourSales(), 500), kConnectionError},
        {"slow", Slow(), kConnectionError},
        {"dropped", Dropped(), kConnectionError},
        {"longer than the limit", tooLong, kConnectionError},
    };
    for (const Case& c : cases) {
        brokers.OfxReply(c.reply);
        Tax::OfxTD td;
        Tax::OfxLimits limits = LimitsFor(c.reply);
        // Sized from the sales text, so the 500 reply with the same sales fits and fails for its
        // status, not for its length.
        limits.maxReplyBytes = FourSales().size() + 100;
        td.SetLimits(limits);
        td.RequestTax1099("user", "pw", "", nullptr);
        EXPECT_TRUE(td.HasError()) << c.name;
        EXPECT_EQ(td.ErrorText(), c.error) << c.name;
        EXPECT_EQ(td.GetResultText(), c.error) << c.name;
        EXPECT_TRUE(td.Records().empty()) << c.name;
    }
    // One request per case: a failed sign-on is not tried again.
    EXPECT_EQ(brokers.Ofx().RequestCount(), cases.size());
}

// The transport underneath, except that the client refuses every
// connection to one port (as it refuses a server it cannot use).
class RefusedPort : public platform::IInternetProvider {
public:
    // Installs itself on construction and keeps the provider it displaced, which the destructor
    // puts back. The object must therefore exist before the session is opened, and nested ones
    // must end in reverse order. Copying is ruled out because the registered pointer is this very
    // object.
    explicit RefusedPort(int port) : port_(port), previous_(platform::SetInternetProvider(this)) {}
    ~RefusedPort() override { platform::SetInternetProvider(previous_); }
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    std::unique_ptr<platform::InternetSession> OpenSession(const std::string& agent) override
    {
        // The built-in transport is reached with no provider installed: step
        // aside for the one call (the tests open sessions from one thread).
        platform::SetInternetProvider(previous_);
        std::unique_ptr<platform::InternetSession> inner;
        try {
            inner = platform::OpenInternetSession(agent);
        } catch (...) {
            // Put back before the exception goes on; otherwise later sessions would bypass the
            // refusal while this object still exists.
            platform::SetInternetProvider(this);
            throw;
        }
        platform::SetInternetProvider(this);
        return std::make_unique<Session>(port_, std::move(inner));
    }

private:
    class Session : public platform::InternetSession {
    public:
        Session(int port, std::unique_ptr<platform::InternetSession> inner) : port_(port), inner_(std::move(inner)) {}
        platform::SessionOptions& Options() override { return inner_->Options(); }
        std::unique_ptr<platform::HttpConnection> GetHttpConnection(const std::string& host,
                                                                    std::uint16_t port) override
        {
            // Other ports go to the real session, so the directory can still be asked. The refused
            // one gets what a failing client gives: a null connection with the reason left in the
            // last error.
            if (port != port_)
                return inner_->GetHttpConnection(host, port);
            platform::SetLastError(static_cast<unsigned long>(platform::InternetError::CannotConnect));
            return nullptr;
        }
        void Close() override { inner_->Close(); }

    private:
        int port_;
        std::unique_ptr<platform::InternetSession> inner_;
    };

    int port_;
    platform::IInternetProvider* previous_;
};

// The client refusing the broker's server, or the path the directory named,
// is told apart from a failed exchange; nothing reaches the broker.
TEST_F(OfxDownloadTest, ARefusedServerOrPathIsToldApartFromAConnectionError)
{
    brokers.OfxAnswers(FourSales());
    {
        // Lasts to the end of this block. The path cases after it run on the plain transport, so
        // their failure comes from the path and not from the port.
        const RefusedPort refused(brokers.Ofx().Port());
        Tax::OfxTD td;
        td.RequestTax1099("user", "pw", "", nullptr);
        EXPECT_EQ(td.ErrorText(), "GetHttpConnection Failed");
        EXPECT_EQ(brokers.Directory().RequestCount(), 1u) << "the directory is asked on another port";
    }
    // A blank or a line break inside the path would break up the request line, and the second
    // would add a header. Both are refused when the request is opened, before the login is sent.
    for (const char* path : {"/ofx/tax 1099.ofx", "/ofx\r\nX-Injected: 1"}) {
        brokers.DirectoryReply(FakeReply::Text(FakeOfxServer::DirectoryText(FakeServer::kHost, path, "")));
        Tax::OfxTD td;
        td.RequestTax1099("user", "pw", "", nullptr);
        EXPECT_TRUE(td.HasError()) << path;
        EXPECT_EQ(td.ErrorText(), "OpenRequest Failed") << path;
        EXPECT_EQ(td.GetResultText(), "OpenRequest Failed") << path;
    }
    EXPECT_EQ(brokers.Ofx().RequestCount(), 0u);
}

TEST_F(OfxDownloadTest, TheInjectedTimeOutsReachBothExchanges)
{
    brokers.OfxAnswers(FourSales());
    // Has to exist before the request, as it records the options of the sessions opened from here
    // on.
    TestSupport::RecordedSessions sessions;
    Tax::OfxBetterment betterment;
    Tax::OfxLimits limits;
    limits.receiveTimeoutMs = 4321;
    limits.deadlineMs = 9876;
    betterment.SetLimits(limits);
    betterment.RequestTax1099("user", "pw", "", nullptr);
    EXPECT_FALSE(betterment.HasError()) << betterment.ErrorText();
    const std::vector<platform::SessionOptions> taken = sessions.Taken();
    // One session for the directory and one for the broker, which is why both entries are checked
    // against the same two limits.
    ASSERT_EQ(taken.size(), 2u);
    for (const platform::SessionOptions& options : taken) {
        EXPECT_EQ(options.receiveTimeoutMs, 4321);
        EXPECT_EQ(options.deadlineMs, 9876);
    }
    // The reply limit was not set above, so the broker's session shows the default: 16 * 1024 *
    // 1024 = 16777216 bytes.
    EXPECT_EQ(taken[1].maxBodyBytes, 16u * 1024u * 1024u);
}

TEST_F(OfxDownloadTest, TheLoginIsNeverLogged)
{
    // A failed and a successful sign-on are both made, as an error path may log more than a good
    // one.
    brokers.OfxReply(FakeReply::Status(500));
    Tax::OfxRaymondJames failing;
    failing.RequestTax1099("the-user-id", "the-password", "", nullptr);
    brokers.OfxAnswers(FourSales());
    Tax::OfxRaymondJames answered;
    answered.RequestTax1099("the-user-id", "the-password", "", nullptr);
    EXPECT_TRUE(failing.HasError());
    EXPECT_FALSE(answered.HasError());
    // Shows first that the request did write to the log; against an empty log the two checks below
    // would prove nothing.
    EXPECT_TRUE(log.Contains("Tax::Ofx::RequestTax1099")) << log.Dump();
    EXPECT_FALSE(log.Contains("the-user-id")) << log.Dump();
    EXPECT_FALSE(log.Contains("the-password")) << log.Dump();
}

class WrongNameDirectoryTest : public OfxDownloadTest {
protected:
    // The first certificate belongs to the directory, the second to the broker's server.
    WrongNameDirectoryTest() : OfxDownloadTest({FakeServer::Certificate::WrongName, FakeServer::Certificate::Valid}) {}
};

TEST_F(WrongNameDirectoryTest, IsNotAskedAndNothingIsSent)
{
    brokers.OfxAnswers(FourSales());
    Tax::OfxGainskeeper gainskeeper;
    gainskeeper.RequestTax1099("user", "pw", "", nullptr);
    EXPECT_EQ(gainskeeper.ErrorText(), kConnectionError);
    // The connection is given up at the certificate, so not even the directory question arrives.
    // Without its answer no broker address is known and the second count stays 0 too.
    EXPECT_EQ(brokers.Directory().RequestCount(), 0u);
    EXPECT_EQ(brokers.Ofx().RequestCount(), 0u);
}

class WrongNameBrokerTest : public OfxDownloadTest {
protected:
    WrongNameBrokerTest() : OfxDownloadTest({FakeServer::Certificate::Valid, FakeServer::Certificate::WrongName}) {}
};

TEST_F(WrongNameBrokerTest, GetsNoLogin)
{
    brokers.OfxAnswers(FourSales());
    Tax::OfxSharebuilder sharebuilder;
    sharebuilder.RequestTax1099("user", "pw", "", nullptr);
    EXPECT_EQ(sharebuilder.ErrorText(), kConnectionError);
    // The directory has a valid certificate and is asked once; the exchange ends at the broker's
    // certificate, before the body with the login goes out.
    EXPECT_EQ(brokers.Directory().RequestCount(), 1u);
    EXPECT_EQ(brokers.Ofx().RequestCount(), 0u);
}

}  // namespace
