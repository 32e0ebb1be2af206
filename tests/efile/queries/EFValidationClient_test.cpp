// The rejection services against the fake server: the bodies of the three
// calls, the rules filled from the return between them, and every failure
// read as nothing found.

#include "efile/validation/EFValidationClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "foundation/serial/JsonDocument.h"
#include "tests/efile/queries/QueryFixture.h"

namespace {

using QueryTests::QueryFixture;
using TestSupport::FakeReply;

// The short wait given to the fixture's client. The failure test counts on it being far below the
// 30 seconds its slow reply takes.
constexpr std::uint32_t kShort = 300;

// Fixture whose client works on the real module host while the fake server answers. A test sets
// the server's reply, calls the client, then compares both the returned JSON and the request the
// server received.
class Validation : public QueryFixture {
protected:
    Quorin::EFValidationClient client{&real.host, kShort};
};

Json::Value Parse(const char* text)
{
    return Tax::JsonDocument(text).GetValue();
}

TEST_F(Validation, RejectionRulesAreAskedWithTheNumberAsTheReturnHoldsIt)
{
    server.SetFallback(FakeReply::Json(R"({"Rules":[{"Id":7,"FormFields":[]}]})"));
    const Json::Value rules = client.GetEfRejections();
    EXPECT_EQ(7, rules["Rules"][0]["Id"].asInt());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("/quorinapi/EFValidation/GetEfRejections", request.path);
    EXPECT_TRUE(request.secure);
    EXPECT_EQ("application/json; charset=UTF-8", request.Header("Content-Type"));
    // Compared as exact text: the names stand in alphabetical order, the number keeps its dashes
    // and the body ends with a line break.
    EXPECT_EQ("{\"ProductType\":1,\"TaxYear\":2016,\"Tin\":\"123-45-6789\"}\n", request.body);

    EXPECT_EQ("{\"ProductType\":0,\"TaxYear\":2016}\n", Quorin::EFValidationClient(nullptr).BuildRejectionsBody())
        << "without a federal module only the product and the year";
}

TEST_F(Validation, TheRulesAreFilledFromTheReturnAndSentBack)
{
    real.Enter("USWTPINFO", 1, "TaxpayerFName", "Ada");
    // One field that can be filled and three that cannot, each for a different reason. Batch
    // stands beside the rules to show that other members travel along.
    Json::Value rules = Parse(R"({"Rules":[{"Id":1,"FormFields":[
        {"Form":"USWTPINFO","Field":"TaxpayerFName"},
        {"Form":"USNOSUCHFORM","Field":"X"},
        {"Form":"USWTPINFO","Field":"NoSuchField"},
        {"Form":"USDW2","Field":"EmpName"}]}],"Batch":"b1"})");
    Quorin::FillRejectionRuleValues(rules, Module("FEDERAL"));
    const Json::Value& fields = rules["Rules"][0]["FormFields"];
    // A filled entry is replaced as a whole: Form and Field are gone and Value alone remains. The
    // entries that could not be filled keep their Form and Field.
    EXPECT_EQ(Parse(R"({"Value":"Ada"})"), fields[0]);
    EXPECT_EQ(Parse(R"({"Form":"USNOSUCHFORM","Field":"X"})"), fields[1]) << "a form the module lacks";
    EXPECT_EQ(Parse(R"({"Form":"USWTPINFO","Field":"NoSuchField"})"), fields[2]);
    EXPECT_EQ(Parse(R"({"Form":"USDW2","Field":"EmpName"})"), fields[3]) << "a form without copies";

    // Just the second entry has a question that is text. The one without the member and the one
    // holding null are skipped.
    server.SetFallback(FakeReply::Json(R"([{"Id":1},{"QrmlQuestion":"IV_USEF_W2Wages"},{"QrmlQuestion":null}])"));
    const Json::Value reply = client.ValidateEfRejectionFields(rules);
    EXPECT_EQ(std::vector<std::string>({"IV_USEF_W2Wages"}), Quorin::FailingRuleQuestions(reply));
    const Json::Value sent = Parse(server.LastRequest().body.c_str());
    EXPECT_EQ("/quorinapi/EFValidation/ValidateEfRejectionFields", server.LastRequest().path);
    // The rules held no TaxYear, so the body gained one.
    EXPECT_EQ(2016, sent["TaxYear"].asInt());
    EXPECT_EQ("b1", sent["Batch"].asString());
    EXPECT_EQ(rules["Rules"], sent["Rules"]);
    EXPECT_FALSE(sent.isMember("Tin")) << "the check carries no taxpayer number";

    // An array has no place for a TaxYear member, so it goes out unchanged.
    EXPECT_EQ("[1,2]\n", Quorin::EFValidationClient::BuildValidationBody(Parse("[1,2]")))
        << "rules that are not an object are the body";
    // A year the rules already hold is kept, so 2016 is filled in only where none is given.
    EXPECT_EQ("{\"TaxYear\":2015}\n", Quorin::EFValidationClient::BuildValidationBody(Parse(R"({"TaxYear":2015})")));
}

TEST_F(Validation, FailuresReadAsNothingFound)
{
    // The slow and the dropped reply carry a well-formed state list, so an empty result shows that
    // their content was not used.
    FakeReply slow = FakeReply::Json(R"([{"Module":"PA"}])");
    slow.delay = std::chrono::seconds(30);
    FakeReply dropped = FakeReply::Json(R"([{"Module":"PA"}])");
    dropped.dropConnection = true;
    // The broken JSON arrives as an ordinary reply, so it tests the parsing, whereas the others
    // fail by status, time or connection.
    const FakeReply failures[] = {FakeReply::Status(204), FakeReply::Status(404), FakeReply::Status(500),
                                  FakeReply::Json("{not json"), slow, dropped};
    for (const FakeReply& failure : failures) {
        SCOPED_TRACE(std::to_string(failure.status) + " " + failure.body);
        server.SetFallback(failure);
        EXPECT_TRUE(client.GetEfRejections().isNull());
        EXPECT_TRUE(client.ValidateEfRejectionFields(Parse(R"({"Rules":[]})")).isNull());
        EXPECT_TRUE(client.GetFullYearResidentStates().empty());
    }
    // A successful but empty list gives the same result as a failure, so callers cannot tell the
    // two apart.
    server.SetFallback(FakeReply::Json("[]"));
    EXPECT_TRUE(client.GetFullYearResidentStates().empty());
}

TEST(ValidationReplies, StateListsKeepOnlyModuleTexts)
{
    // The number and the bare string are skipped without spoiling the rest of the list, and pa
    // keeps its case.
    EXPECT_EQ(std::vector<std::string>({"NJ", "pa"}),
              Quorin::EFValidationClient::ParseStateList(R"([{"Module":"NJ"},{"Module":3},"x",{"Module":"pa"}])"));
    // A single object is not taken for a list, even though its Module is text.
    EXPECT_TRUE(Quorin::EFValidationClient::ParseStateList(R"({"Module":"NJ"})").empty());
    EXPECT_TRUE(Quorin::FailingRuleQuestions(Json::Value("text")).empty());
    // Here an object is accepted as well as an array: its member values are searched, so the
    // question under a is found.
    EXPECT_EQ(std::vector<std::string>({"Q"}), Quorin::FailingRuleQuestions(Parse(R"({"a":{"QrmlQuestion":"Q"}})")));
}

}  // namespace
