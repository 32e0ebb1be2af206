// The audit-assistance package's enrolment service (service 47) against a
// scripted fake: the exact requests, the replies that count, and the
// practice's token kept off plain http.
#include "partners/DedazoviruVeveClient.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/record/TransactionModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerMode.h"
#include "tests/partners/FederalModuleFixture.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"

namespace {

using Quorin::DedazoviruVeveClient;
using Quorin::DedazoviruVeveMember;
using Quorin::EroEnrollment;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Turns a plain map into the lookup the records are built from. A name the map lacks gives an
// empty string, so a test lists just the values it cares about and leaves the rest to the record's
// fallbacks. The map is captured by copy, because the returned function outlives the argument.
Quorin::NamedValues Values(std::map<std::string, std::string> values)
{
    return [values](const char* name) {
        const auto it = values.find(name);
        return it != values.end() ? it->second : std::string();
    };
}

// Gives a test its own HTTPS fake with service 47 pointed at it. The tests that need another
// server call Serve again with that server's address, and the client picks it up without being
// told.
class DedazoviruVeve : public ::testing::Test {
protected:
    void Serve(const std::string& address)
    {
        // The setting has to be written before ServerMode reads again. In the other order the
        // client would go on using the address of the previous call.
        app.Set("SERVICEADDRESS", "47", address);
        ServerMode::instance().readAgain();
    }
    void SetUp() override { Serve(server.BaseUrl()); }
    void TearDown() override
    {
        // ServerMode is one instance shared by the tests of the program, so clearing the settings
        // is not enough. The second read makes it drop this fake's address and the test mode
        // before the next test starts.
        app.ClearSettings();
        ServerMode::instance().readAgain();
    }

    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST(DedazoviruVeveRecords, EroEnrollmentTakesItsFallbacksAndKeepsTheMembersOrder)
{
    // Only three named values are given, so the expected text shows the fallbacks: company and
    // software become Quorin, the phone becomes (000)-000-0000, and the other missing values go
    // out as empty strings. The quote inside the token checks that values are escaped, and P-9
    // must appear twice, as prep_id and as account_code.
    const EroEnrollment e = EroEnrollment::FromNamed(
        Values({{"ZezavedAzezPrepName", "Ann Preparer"}, {"ZezavedAzezPrepEFIN", "123456"},
                {"ZezavedAzezPrepCity", "Austin"}}),
        "tok\"en", "F-17", "P-9");
    // The whole text is compared, not its parts, so a member that is moved, renamed or added fails
    // here.
    EXPECT_EQ(e.ToJson(),
              "{\"ero_name\":\"Ann Preparer\",\"company\":\"Quorin\",\"efin\":\"123456\",\"reports_to\":\"\","
              "\"contact_name\":\"\",\"phone\":\"(000)-000-0000\",\"addr1\":\"\",\"addr2\":\"\",\"city\":\"Austin\","
              "\"state\":\"\",\"zip\":\"\",\"efin_email\":\"\",\"software\":\"Quorin\",\"token\":\"tok\\\"en\","
              "\"firm_id\":\"F-17\",\"prep_id\":\"P-9\",\"account_code\":\"P-9\"}");
}

TEST(DedazoviruVeveRecords, MemberSplitsTheSsnAndNamesItsPackage)
{
    struct Case {
        const char* package;
        const char* expected;
    };
    // Only the package "1" means the bank package. An empty value, "0" and any other number such
    // as "2" fall to the non-bank name, so a new package number would silently become non-bank
    // until it gets its own case.
    for (const Case& c : {Case{"1", "Quorin-Preparer-Bank"}, Case{"", "Quorin-Preparer-Non-Bank"},
                          Case{"0", "Quorin-Preparer-Non-Bank"}, Case{"2", "Quorin-Preparer-Non-Bank"}}) {
        const DedazoviruVeveMember m = DedazoviruVeveMember::FromNamed(
            Values({{"ZezavedAzezSSN", "123-45-6789"}, {"ZezavedAzezPackage", c.package}}), "F-17");
        EXPECT_EQ(m.package, c.expected) << "package " << c.package;
        // One typed SSN feeds two members: 123-45-6789 gives the last four digits 6789, and the
        // tin 123456789 with the dashes removed.
        EXPECT_EQ(m.ssnLastFour, "6789");
        EXPECT_EQ(m.tin, "123456789");
    }
    // The numbers differ so that a mixed-up member shows. The productCode 30 goes out twice, as
    // DesktopcustomerId and as Platform, while the JSON member ProductCode carries
    // packageProductCode, here DV16. DatafileType "3" and TaxYear "2016" are expected although
    // nothing is set for them here.
    DedazoviruVeveMember m;
    m.efin = "123456";
    m.productType = 1;
    m.paymentType = 2;
    m.productCode = 30;
    m.edition = 3;
    m.packageProductCode = "DV16";
    m.moduleMasterId = 7;
    EXPECT_EQ(m.ToJson(),
              "{\"Efin\":\"123456\",\"Package\":\"\",\"FirstName\":\"\",\"LastName\":\"\",\"Address1\":\"\","
              "\"City\":\"\",\"State\":\"\",\"Zip\":\"\",\"EmailAddress\":\"\",\"Phone\":\"\",\"SsnLastFour\":\"\","
              "\"Tin\":\"\",\"FirmId\":\"\",\"ProductType\":1,\"PaymentType\":2,\"DatafileType\":\"3\","
              "\"DesktopcustomerId\":30,\"Platform\":30,\"Edition\":3,\"ProductCode\":\"DV16\",\"TaxYear\":\"2016\","
              "\"ModuleMasterId\":7}");
}

TEST(DedazoviruVeveRecords, OnlyAPositiveDecimalIdWithin32BitsIsAnId)
{
    struct Case {
        const char* text;
        std::uint32_t id;
    };
    // 0 stands for "no id", so every refused text gives 0. The largest accepted value is
    // 4294967295, which is 2^32 - 1, and one more no longer fits. The whole text must be digits: a
    // parser in the style of strtoul would read 12 from "12abc", skip the blank of " 12" and
    // accept the sign of "-5".
    for (const Case& c : {Case{"4711", 4711}, Case{"0", 0}, Case{"", 0}, Case{"12abc", 0}, Case{"-5", 0},
                          Case{"4294967295", 4294967295u}, Case{"4294967296", 0}, Case{" 12", 0}})
        EXPECT_EQ(DedazoviruVeveClient::MasterIdNumber(c.text), c.id) << '"' << c.text << '"';
}

TEST_F(DedazoviruVeve, TheThreeCallsPostTheirRecordsAndReadTheAnswers)
{
    // The first two calls get opposite answers, true and false, so a client that mixed up their
    // addresses or ignored the reply would fail one of them.
    server.Answer("POST", "/quorinapi/DedazoviruVeve/EnrollEro", FakeReply::Json("true"));
    server.Answer("POST", "/quorinapi/DedazoviruVeve/EroRegistrationValidation", FakeReply::Json("false"));
    server.Answer("POST", "/quorinapi/DedazoviruVeve/AddNewMember", FakeReply::Json(R"({"ModuleMasterId":"4711"})"));
    const DedazoviruVeveClient client;

    EroEnrollment ero;
    ero.token = "secret-token";
    const Quorin::DedazoviruVeveStatus enrolled = client.enrollEro(ero);
    EXPECT_FALSE(enrolled.error);
    EXPECT_TRUE(enrolled.value);
    // A fatal check, because the lines below read the last request and mean nothing if none
    // arrived or if a second one followed.
    ASSERT_EQ(server.RequestCount(), 1u);
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.Header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(request.query, "") << "the token travels only in the body";
    EXPECT_NE(request.body.find("\"token\":\"secret-token\""), std::string::npos);

    // The answer "false" is still an answer: error stays false and value carries the no. Callers
    // have to look at error first, since value is false in both situations.
    const Quorin::DedazoviruVeveStatus registered = client.validateEroRegistration("123456");
    EXPECT_FALSE(registered.error);
    EXPECT_FALSE(registered.value);
    EXPECT_EQ(server.LastRequest().body, "{\"Efin\":\"123456\"}");

    const Quorin::AddMemberResult member = client.addNewMember(DedazoviruVeveMember{});
    EXPECT_TRUE(member.ok);
    // The id is handed on as the text the service sent. Turning it into a number, and refusing a
    // bad one, is the work of MasterIdNumber.
    EXPECT_EQ(member.ModuleMasterId, "4711");
}

TEST_F(DedazoviruVeve, RepliesThatAreNoAnswerLeaveTheInitialResults)
{
    // A late reply has to be waited for, while a closed connection has to count as no answer. Both
    // carry the body "true", so the body alone cannot decide the result.
    FakeReply slow = FakeReply::Json("true");
    slow.delay = std::chrono::milliseconds(300);
    FakeReply dropped = FakeReply::Json("true");
    dropped.dropConnection = true;
    struct Case {
        const char* what;
        FakeReply reply;
        bool answered;
        bool value;
    };
    // Only a bare JSON true or false counts. Blanks around it are allowed, as in " false ", but a
    // quoted "true", the number 1 or an object holding a true is an error. The 403 case has a
    // valid body, which shows that the HTTP status is judged as well.
    const std::vector<Case> cases = {
        {"true", FakeReply::Json("true"), true, true},
        {"slow, then true", slow, true, true},
        {"false", FakeReply::Json(" false "), true, false},
        {"a text", FakeReply::Json("\"true\""), false, false},
        {"a number", FakeReply::Json("1"), false, false},
        {"an object", FakeReply::Json(R"({"value":true})"), false, false},
        {"not JSON", FakeReply::Text("<html>busy</html>"), false, false},
        {"empty", FakeReply::Text(""), false, false},
        {"refused", FakeReply::Json("true", 403), false, false},
        {"server error", FakeReply::Status(500), false, false},
        {"dropped", dropped, false, false},
    };
    for (const Case& c : cases) {
        server.Answer("POST", "/quorinapi/DedazoviruVeve/EroRegistrationValidation", c.reply);
        const Quorin::DedazoviruVeveStatus status = DedazoviruVeveClient().validateEroRegistration("123456");
        EXPECT_EQ(status.error, !c.answered) << c.what;
        // On an error the value must stay false, so a caller that forgets to look at error does
        // not take a failed call for a registration.
        EXPECT_EQ(status.value, c.value) << c.what;
    }
    // A member's reply must be a JSON object. An array, a failed status and an empty body each
    // leave ok false and the id empty.
    const std::vector<std::pair<const char*, FakeReply>> members = {
        {"not an object", FakeReply::Json("[1]")},
        {"server error", FakeReply::Status(500)},
        {"empty", FakeReply::Text("")},
    };
    for (const auto& [what, reply] : members) {
        server.Answer("POST", "/quorinapi/DedazoviruVeve/AddNewMember", reply);
        const Quorin::AddMemberResult result = DedazoviruVeveClient().addNewMember({});
        EXPECT_FALSE(result.ok) << what;
        EXPECT_EQ(result.ModuleMasterId, "") << what;
    }
    // An object with the id 0 is a proper reply, so ok is true. A caller therefore has to check
    // the number too, as ok alone does not say that there is an id to keep. The id is a JSON
    // number here and a string in the earlier test, and both are accepted.
    server.Answer("POST", "/quorinapi/DedazoviruVeve/AddNewMember", FakeReply::Json(R"({"ModuleMasterId":0})"));
    const Quorin::AddMemberResult zero = DedazoviruVeveClient().addNewMember({});
    EXPECT_TRUE(zero.ok);
    EXPECT_EQ(DedazoviruVeveClient::MasterIdNumber(zero.ModuleMasterId), 0u) << "an id of 0 keeps nothing";
}

TEST_F(DedazoviruVeve, TheTokenNeverGoesOverPlainHttpEvenInTestMode)
{
    // Test mode: the https address is used as it is.
    app.Set("SETTINGS", "TESTMODE", 1);
    ServerMode::instance().readAgain();
    server.Answer("POST", "/quorinapi/DedazoviruVeve/EnrollEro", FakeReply::Json("true"));
    EroEnrollment ero;
    ero.token = "secret-token";
    EXPECT_FALSE(DedazoviruVeveClient().enrollEro(ero).error);
    EXPECT_TRUE(server.LastRequest().secure);

    // An address that says http: the token stays home, the other calls go.
    FakeServer plain(FakeServer::Http);
    // This server would say true to whatever reaches it, so the error expected below can only come
    // from the client itself.
    plain.SetFallback(FakeReply::Json("true"));
    Serve(plain.BaseUrl());
    const Quorin::DedazoviruVeveStatus refused = DedazoviruVeveClient().enrollEro(ero);
    EXPECT_TRUE(refused.error);
    // The count shows that the call is turned down before anything is sent, not after a reply.
    EXPECT_EQ(plain.RequestCount(), 0u);
    // The same address serves a call that carries no token. This also proves that the plain server
    // can be reached, so the zero above is a refusal and not a failed connection.
    EXPECT_FALSE(DedazoviruVeveClient().validateEroRegistration("123456").error);
    EXPECT_EQ(plain.RequestCount(), 1u);
}

TEST_F(DedazoviruVeve, ACertificateForAnotherNameOrNoServerIsAnError)
{
    // The server would accept the call, and only the name in its certificate is wrong. The request
    // count of 0 shows that the connection ends before the token is written.
    FakeServer wrongName(FakeServer::Https, FakeServer::Certificate::WrongName);
    wrongName.SetFallback(FakeReply::Json("true"));
    Serve(wrongName.BaseUrl());
    EroEnrollment ero;
    ero.token = "secret-token";
    EXPECT_TRUE(DedazoviruVeveClient().enrollEro(ero).error);
    EXPECT_EQ(wrongName.RequestCount(), 0u) << "nothing is sent past a bad certificate";

    // The address is taken while the server still runs and is set again after the stop, because
    // the service still points at the wrongName server. Both calls then meet an address where
    // nothing answers, and have to report it in their own way: error for the status, ok false for
    // the member.
    const std::string address = server.BaseUrl();
    server.Stop();
    Serve(address);
    EXPECT_TRUE(DedazoviruVeveClient().validateEroRegistration("123456").error);
    EXPECT_FALSE(DedazoviruVeveClient().addNewMember({}).ok);
}

// Runs the enrolment against a loaded 1040 return and a transaction record that holds a federal
// item and one package item. EnrollMembers reads the return through host, sends the package item's
// values and writes the id it gets back into that item, which the tests watch through the item
// pointer.
class DedazoviruVeveMembers : public PartnerTest::FederalModule {
protected:
    void SetUp() override
    {
        // A fatal check inside LoadFederal only leaves that function. The wrapper makes SetUp stop
        // too, so that nothing below works on a module that did not load.
        ASSERT_NO_FATAL_FAILURE(LoadFederal(1, "1040"));
        Serve("47", server);
        record.AddOrUpdateItem("FED", 0, 0, 0, "", 0);
        record.AddOrUpdateItem("DEDAZOVIRUVEVE", 0, 0, 1, "", 0);
        item = record.FindModule("DEDAZOVIRUVEVE", 0);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsDedazoviruVeve());
        // The starting id 31 is none of the ids the replies give, so a replaced id can be told
        // from an untouched one.
        item->SetEnrolmentId(31);
        item->SetProductCode("DV16");
    }

    // The base class is built before this member, so host already exists when its address is
    // passed here.
    Quorin::QuorinTransactionManager record{&host};
    // Found in record by SetUp and not owned by the fixture, which never deletes it.
    Quorin::TransactionModule* item = nullptr;
};

TEST_F(DedazoviruVeveMembers, ThePackageItemKeepsOnlyAPositiveIdTheServiceGives)
{
    struct Case {
        const char* what;
        FakeReply reply;
        bool enrolled;
        std::uint32_t kept;
    };
    // The order of the cases matters, because one item goes through all of them. Its id runs from
    // 31 to 4711 and then to 4712, and the three failing replies must leave 4712 in place, not
    // reset it to 0.
    const std::vector<Case> cases = {
        {"an id", FakeReply::Json(R"({"ModuleMasterId":"4711"})"), true, 4711},
        {"a number", FakeReply::Json(R"({"ModuleMasterId":4712})"), true, 4712},
        {"zero", FakeReply::Json(R"({"ModuleMasterId":"0"})"), false, 4712},
        {"not numeric", FakeReply::Json(R"({"ModuleMasterId":"12abc"})"), false, 4712},
        {"server error", FakeReply::Status(500), false, 4712},
    };
    for (const Case& c : cases) {
        server.Answer("POST", "/quorinapi/DedazoviruVeve/AddNewMember", c.reply);
        EXPECT_EQ(DedazoviruVeveClient().EnrollMembers(host, record, "F-17"), c.enrolled) << c.what;
        EXPECT_EQ(item->GetEnrolmentId(), c.kept) << c.what;
    }
    // The item's own values travel with the member.
    const std::string body = server.LastRequest().body;
    EXPECT_NE(body.find("\"ProductCode\":\"DV16\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"FirmId\":\"F-17\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"ProductType\":1,"), std::string::npos) << body;
    EXPECT_NE(body.find("\"ModuleMasterId\":4712}"), std::string::npos) << body;
}

// The return keeps both records' values: a client's member and the
// practice's enrolment are read from the 1040's named values as the user
// typed them, the empty ones sent as their fallbacks.
TEST_F(DedazoviruVeveMembers, TheRecordsAreReadFromTheReturnsNamedValues)
{
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    // Sets a value as typed text and commits it. The fatal check works here because the lambda
    // returns nothing, and it only leaves the lambda, so the loop below wraps each call to stop
    // the test.
    const auto type = [&](const char* name, const char* text) {
        ICalcField* field = forms->GetNameValuePair(name);
        ASSERT_NE(field, nullptr) << name << " is not kept by the return";
        field->SetText(text);
        field->Commit();
    };
    // The client and the preparer get different values where they share a kind of field: EFIN
    // 654321 against 123456, state IL against TX. A record that read the other one's names would
    // show it.
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"ZezavedAzezEFIN", "654321"}, {"ZezavedAzezPackage", "1"}, {"ZezavedAzezFName", "Robin"},
             {"ZezavedAzezLName", "Example"}, {"ZezavedAzezAddress", "12 Elm Street"},
             {"ZezavedAzezCity", "Springfield"}, {"ZezavedAzezState", "IL"}, {"ZezavedAzezZip", "62704"},
             {"ZezavedAzezEmail", "robin@example.com"}, {"VUZPhone", "(555) 010-1234"},
             {"ZezavedAzezSSN", "123-45-6789"}, {"ZezavedAzezPrepName", "Ann Preparer"},
             {"ZezavedAzezPrepEFIN", "123456"}, {"ZezavedAzezPrepContact", "Ann"}, {"ZezavedAzezPrepState", "TX"}})
        ASSERT_NO_FATAL_FAILURE(type(name, text));

    server.Answer("POST", "/quorinapi/DedazoviruVeve/AddNewMember", FakeReply::Json(R"({"ModuleMasterId":"9"})"));
    ASSERT_TRUE(DedazoviruVeveClient().EnrollMembers(host, record, "F-17"));
    const std::string member = server.LastRequest().body;
    for (const char* part :
         {R"("Efin":"654321")", R"("Package":"Quorin-Preparer-Bank")", R"("FirstName":"Robin")",
          R"("LastName":"Example")", R"("Address1":"12 Elm Street")", R"("City":"Springfield")", R"("State":"IL")",
          R"("Zip":"62704")", R"("EmailAddress":"robin@example.com")", R"("Phone":"(555) 010-1234")",
          R"("SsnLastFour":"6789")", R"("Tin":"123456789")"})
        EXPECT_NE(member.find(part), std::string::npos) << part << " in " << member;

    // The token and the preparer id are passed empty, as only the values from the return are
    // checked. The preparer's phone was not typed, so its fallback must appear, and not the
    // client's number from VUZPhone.
    const std::string ero = EroEnrollment::FromReturn(*host.GetFederalModule(), "", "F-17", "").ToJson();
    for (const char* part : {R"("ero_name":"Ann Preparer")", R"("company":"Quorin")", R"("efin":"123456")",
                             R"("contact_name":"Ann")", R"("phone":"(000)-000-0000")", R"("state":"TX")"})
        EXPECT_NE(ero.find(part), std::string::npos) << part << " in " << ero;
}

}  // namespace
