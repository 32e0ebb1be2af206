// The prepaid card for the refund against a fake card service: the exact
// request bodies and paths of each step, and what each status writes into the
// card fields of the stand-in federal module.
#include "partners/DebitCardClient.h"

#include "partners/AcaPremiumLookup.h"
#include "partners/VpsClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>

#include "efile/submit/StateTests.h"
#include "forms/validation/FieldValidation.h"
#include "foundation/serial/JsonDocument.h"
#include "modules/access/FormLocator.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerMode.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/partners/FederalModuleFixture.h"

namespace {

using Quorin::DebitCardClient;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// A federal 1040 return with a complete card applicant and a server that answers an empty JSON
// object unless a test says otherwise. The client reads its input from named fields of the return
// and writes its outcome into others, so the tests set fields, call one step and then compare both
// the request and the fields. The two fixtures further down build on this one.
class DebitCard : public PartnerTest::FederalModule {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoadFederal(1, "1040"));
        Serve("41", server);
        for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"DCSSN", "400-00-5678"}, {"DCFirstName", "Ann"}, {"DCLastName", "Lee"}, {"DCDOB", "01/02/1980"},
                 {"DCStreet", "1 Main St"}, {"DCCity", "Austin"}, {"DCState", "TX"}, {"DCZip", "78701"},
                 {"DCCountry", "US"}, {"DCEmail", "ann@example.com"}, {"DCPhone", "(512) 555-0100"},
                 {"DCIDNumber", "D123"}, {"DCIssue", "TX"}})
            Put(name, text);
        // An empty object with status 200 is the default; tests replace it before the call whose
        // reply matters.
        server.SetFallback(FakeReply::Json("{}"));
    }

    ICalcField* Field(const char* name)
    {
        // Uses EXPECT_NE because this helper returns a value and the ASSERT macros need a void
        // function.
        ICalcField* field = host.GetFederalModule()->GetFormManager()->GetNameValuePair(name);
        EXPECT_NE(nullptr, field) << name;
        return field;
    }
    void Put(const char* name, const char* text) { Field(name)->SetText(text); }
    // Reads through the module, so the text comes back as the return shows it.
    std::string Get(const char* name) { return host.GetModuleAt(1)->GetNamedTextString(name).c_str(); }
    int Flag(const char* name) { return host.GetModuleAt(1)->GetNamedInt(name); }
    Json::Value LastBody()
    {
        // Parses the body of the newest request. When one call sends several requests, this is the
        // last of them.
        const Tax::JsonDocument body(server.LastRequest().body);
        EXPECT_FALSE(body.HasError()) << server.LastRequest().body;
        return body.Root();
    }
};

TEST_F(DebitCard, TheExistingCardQuestionSendsTheApplicantAndTheYear)
{
    DebitCardClient client(&host);
    // A plain 200 is enough for a yes; the reply here is only "{}".
    EXPECT_TRUE(client.HasExistingAccount());
    EXPECT_EQ("/s_efbilling_api/Amex/ExistingAccount", server.LastRequest().path);
    EXPECT_EQ("{\"TaxYear\":\"2016\",\"Tin\":\"400-00-5678\"}\n", server.LastRequest().body);
    EXPECT_EQ("application/json; charset=UTF-8", server.LastRequest().Header("Content-Type"));

    // Both failures answer no, but they differ in what they leave behind: 503 sets DCConnectError,
    // while 404 is an ordinary no and raises no general error.
    server.SetFallback(FakeReply::Status(503));
    EXPECT_FALSE(client.HasExistingAccount());
    EXPECT_EQ(1, Flag("DCConnectError"));
    server.SetFallback(FakeReply::Status(404));
    EXPECT_FALSE(client.HasExistingAccount());
    EXPECT_EQ(0, Flag("DCGenError")) << "the question only answers no";
}

TEST_F(DebitCard, TheApplicationCarriesTheApplicantAsThePagesHaveIt)
{
    DebitCardClient client(&host);
    client.SetPublicAddress("203.0.113.9");
    server.SetFallback(FakeReply::Json(R"({"AmexId":77,"RoutingNumber":"021000021","AccountNumber":"99887766"})"));
    EXPECT_TRUE(client.Apply());
    EXPECT_EQ("/s_efbilling_api/Amex/Application", server.LastRequest().path);
    const Json::Value body = LastBody();
    // "(512) 555-0100" loses its parentheses and its dash but not the blank, which gives "512
    // 5550100". The card payment further down sends the same phone without the blank.
    EXPECT_EQ("512 5550100", body["PhoneNumber"].asString()) << "marks removed, the blank kept";
    EXPECT_EQ("400-00-5678", body["SocialSecurityNumber"].asString());
    EXPECT_EQ("2016", body["TaxYear"].asString());
    EXPECT_EQ("203.0.113.9", body["IpAddress"].asString());
    EXPECT_TRUE(body["IsDriversLicense"].isInt());
    EXPECT_FALSE(body.isMember("RTN")) << "a new card has no bank data yet";
    EXPECT_FALSE(body.isMember("AcquisitionInfo")) << "the offer was not taken";
    // The count catches any member beyond those checked by name, together with the two that must
    // be absent.
    EXPECT_EQ(16u, body.size());

    EXPECT_EQ(1, Flag("DCQual"));
    EXPECT_EQ(77, Flag("DCAmExID"));
    EXPECT_EQ("021000021", Get("DebitCardRTN"));
    EXPECT_EQ("99887766", Get("DebitCardAcctNum"));
    // The name and number that qualified are kept beside the card data; a later Apply compares
    // against that number.
    EXPECT_EQ("Ann Lee", Get("DCQualName"));
    EXPECT_EQ("400-00-5678", Get("DCQualSSN"));

    // Qualified for this number: nothing is sent again; a new number applies again.
    const std::size_t sent = server.RequestCount();
    // The result is still true although no request goes out: the return is marked qualified and
    // DCQualSSN holds the number in DCSSN.
    EXPECT_TRUE(client.Apply());
    EXPECT_EQ(sent, server.RequestCount());
    // Now DCSSN no longer matches the qualified 400-00-5678, so the next Apply has to send.
    Put("DCSSN", "400-00-9999");
    // Taking the offer adds the AcquisitionInfo member that was missing from the first request.
    host.GetFederalModule()->GetFormManager()->GetNameValuePair("DiscAmExY")->SetInt(1);
    EXPECT_TRUE(client.Apply());
    EXPECT_EQ(sent + 1, server.RequestCount());
    EXPECT_EQ("QUORIN10_2017", LastBody()["AcquisitionInfo"]["SolicitationId"].asString());
}

TEST_F(DebitCard, EachApplicationStatusSetsItsFlag)
{
    FakeReply dropped = FakeReply::Json("{}");
    dropped.dropConnection = true;
    // The result tells whether the service gave a decision, not whether it was a good one: a
    // refusal (403) and an existing card (409) are true, while 503, 500, 400 and a dropped
    // connection are false. A 200 without an id is the odd one, true but with the general error
    // set.
    const struct {
        const char* name;
        FakeReply reply;
        bool result;
        const char* flag;
    } cases[] = {
        {"identity questions", FakeReply::Json(R"({"AmexId":5})", 209), true, "DCNeedKBA"},
        {"refused", FakeReply::Status(403), true, "DCNotQual"},
        {"holds a card", FakeReply::Json(R"({"AmexId":41})", 409), true, "DCExisting"},
        {"unavailable", FakeReply::Status(503), false, "DCConnectError"},
        {"server fault", FakeReply::Json(R"({"ErrorText":"Try later"})", 500), false, "DCGenError"},
        {"bad request", FakeReply::Json(R"({"ErrorText":"Bad zip"})", 400), false, "DCGenError"},
        {"dropped", dropped, false, "DCGenError"},
        {"qualified without an id", FakeReply::Json(R"({"RoutingNumber":"1"})"), true, "DCGenError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one return, and four of them expect DCGenError, so a flag left over from
        // the case before would let the next one pass without being set.
        for (const char* flag : {"DCQual", "DCNeedKBA", "DCNotQual", "DCExisting", "DCConnectError", "DCGenError"})
            host.GetFederalModule()->GetFormManager()->GetNameValuePair(flag)->SetInt(0);
        server.SetFallback(c.reply);
        EXPECT_EQ(c.result, DebitCardClient(&host).Apply());
        EXPECT_EQ(1, Flag(c.flag));
    }
    // Earlier cases brought "Try later" and "Bad zip", so an empty text here means the field was
    // cleared since.
    EXPECT_EQ("", Get("DCErrorText")) << "a qualification without an id is an error without a text";
    // The routing number "1" came in the reply without an id and must not be stored as card data.
    EXPECT_NE("1", Get("DebitCardRTN"));
    // The loop checked only the flag for this reply; here its text has to reach the error field.
    server.SetFallback(FakeReply::Json(R"({"ErrorText":"Bad zip"})", 400));
    DebitCardClient(&host).Apply();
    EXPECT_EQ("Bad zip", Get("DCErrorText"));
}

TEST_F(DebitCard, IdentityQuestionsLandInTheirFieldsAndTheAnswersGoBack)
{
    server.SetFallback(FakeReply::Json(R"({"AmexId":12,"KbaLocationRef":"L1","QuestionSetId":"Q9",
        "ReferenceNumber":"R1","RequestId":"Q2","TransactionId":"T3","QuestionSet":[
        {"Id":"q1","Text":"Who\\u0027s your bank?","Answers":[]},
        {"Id":"q2","Text":"Own a car?","Answers":[{"Id":"a1","Text":"Yes"},{"Id":"a2","Text":"No"}]},
        {"Id":"q3","Text":"City?","Answers":[{"Id":"c1","Text":"Austin"}]}]})",
                                       209));
    // The reply has three questions, so slot 5 is past its end and an old value there goes away
    // only if the unused slots are cleared too.
    Put("KBAQuestID5", "old");
    DebitCardClient client(&host);
    EXPECT_TRUE(client.Apply());
    EXPECT_EQ(1, Flag("DCNeedKBA"));
    EXPECT_EQ(12, Flag("DCAmExID"));
    EXPECT_EQ("Who's your bank?", Get("KBAQuestionText1"));
    // The answers of one question share a field, divided by "|". Ids and texts keep the same
    // order, so a1 belongs to Yes and a2 to No.
    EXPECT_EQ("a1|a2", Get("KBAAnswerID2"));
    EXPECT_EQ("Yes|No", Get("KBAAnswerText2"));
    // A question without listed answers leaves its answer field empty and still takes its slot, so
    // q2 stays in slot 2.
    EXPECT_EQ("", Get("KBAAnswerID1"));
    EXPECT_EQ("q3", Get("KBAQuestID3"));
    EXPECT_EQ("", Get("KBAQuestID4"));
    EXPECT_EQ("", Get("KBAQuestID5")) << "the earlier set is cleared";
    EXPECT_EQ("L1", Get("KbaLocationRef")) << "one field under both spellings";

    // The first question offered no answers, so "b7" matches nothing in the set; it is sent as it
    // stands.
    Put("KBASelectedAnswerID1", "b7");
    Put("KBASelectedAnswerID2", "a2");
    // Question 3 loses its text but keeps its id q3, and slot 4 gets a text behind the gap.
    // Neither may be sent, which shows that the text ends the list and that slots after the gap
    // are not looked at.
    Put("KBAQuestionText3", "");
    Put("KBAQuestionText4", "stray");
    server.SetFallback(FakeReply::Json(R"({"AmexId":12,"RoutingNumber":"021000021","AccountNumber":"55"})"));
    EXPECT_TRUE(client.AnswerKba());
    EXPECT_EQ("/s_efbilling_api/Amex/Kba", server.LastRequest().path);
    const Json::Value body = LastBody();
    EXPECT_EQ("12", body["AmexId"].asString());
    EXPECT_EQ("Q9", body["QuestionSetId"].asString());
    EXPECT_EQ("L1", body["KbaLocationRef"].asString());
    EXPECT_EQ("R1", body["ReferenceNumber"].asString());
    EXPECT_EQ("Q2", body["RequestId"].asString());
    EXPECT_EQ("T3", body["TransactionId"].asString());
    // Answers travel as an object with the question id as key and the chosen answer as value, not
    // as a list.
    Json::Value answers(Json::objectValue);
    answers["q1"] = "b7";
    answers["q2"] = "a2";
    EXPECT_EQ(answers, body["Answers"]) << "stops at the first empty question";
    // An accepted set of answers stores the card's numbers just as a direct approval of the
    // application does.
    EXPECT_EQ("55", Get("DebitCardAcctNum"));

    Put("KBAQuestionText1", "");
    client.AnswerKba();
    // With the very first question empty there are no answers at all. In jsoncpp isNull holds for
    // a member that is null and for one that is absent, so the check allows both.
    EXPECT_TRUE(LastBody()["Answers"].isNull());
    server.SetFallback(FakeReply::Status(403));
    // As in Apply, a refusal counts as a decision: the call gives true and the flag carries the
    // bad news.
    EXPECT_TRUE(client.AnswerKba());
    EXPECT_EQ(1, Flag("DCNotQual"));
}

TEST_F(DebitCard, SearchFindsQualifiesOrCompletesAnExistingCard)
{
    // A 200 with an empty body, so the client learns that the card exists but gets no data about
    // it.
    server.SetFallback(FakeReply::Text("", 200));
    DebitCardClient client(&host);
    // Filled beforehand to show that missing reply data does not overwrite what the return already
    // has.
    Put("DebitCardRTN", "keep");
    EXPECT_TRUE(client.Search());
    EXPECT_EQ("/s_efbilling_api/Amex/Search", server.LastRequest().path);
    const Json::Value body = LastBody();
    EXPECT_EQ("400-00-5678", body["Ssn"].asString());
    // The id is sent as a text here, although the return keeps it as a number.
    EXPECT_TRUE(body["AmexId"].isString());
    EXPECT_EQ(3u, body.size());
    EXPECT_EQ(1, Flag("DCQual"));
    EXPECT_EQ(1, Flag("DCExistingQual"));
    // Stands for a found card whose id the reply did not give, and so differs from the 0 of an
    // unset field.
    EXPECT_EQ(-1, Flag("DCAmExID"));
    EXPECT_EQ("keep", Get("DebitCardRTN")) << "an empty reply leaves the card's numbers";
    // Copied from the applicant's DCDOB, since the reply was empty and could not supply it.
    EXPECT_EQ("01/02/1980", Get("DCQualDOB"));

    server.SetFallback(FakeReply::Status(404));
    // Not finding a card is also a decision, so the call gives true and only DCExistingFail tells
    // the outcome.
    EXPECT_TRUE(client.Search());
    EXPECT_EQ(1, Flag("DCExistingFail"));

    // 412: the card's data is kept, then the holder is enrolled at once or
    // the debit-card worksheet must be completed first.
    server.ClearRequests();
    // Answers are set by path because one Search has to get two different replies: 412 for the
    // search itself and then 200 for the application that follows from it.
    server.Answer("POST", "/s_efbilling_api/Amex/Search", FakeReply::Json(R"({"AmexId":3,"RoutingNumber":"021000021","AccountNumber":"1"})", 412));
    server.Answer("POST", "/s_efbilling_api/Amex/Application",
                  FakeReply::Json(R"({"AmexId":3,"RoutingNumber":"021000021","AccountNumber":"1"})"));
    // The new return has no debit-card worksheet to complete.
    ASSERT_FALSE(Misc::IsDebitCardInfoMissing(&host));
    // The worksheet is not missing anything, so Search goes on to the application at once instead
    // of setting DCExistingNeedInfo.
    EXPECT_TRUE(client.Search());
    ASSERT_EQ(2u, server.RequestCount());
    EXPECT_EQ("/s_efbilling_api/Amex/Application", server.LastRequest().path);
    // This is where an existing card differs from a new one: the routing number from the 412 reply
    // has been stored and is sent along, while a first application has no RTN member.
    EXPECT_EQ("021000021", LastBody()["RTN"].asString()) << "the existing holder is enrolled with bank data";
    EXPECT_EQ(0, Flag("DCExistingNeedInfo"));
    EXPECT_EQ(1, Flag("DCExistingQual"));
}

TEST_F(DebitCard, TheTestServerServesTheCardPagesAtItsRoot)
{
    // The mode is held by a single shared object, so the changed setting counts only after it has
    // been told to read again.
    app.Set("SETTINGS", "TESTMODE", 1);
    ServerMode::instance().readAgain();
    DebitCardClient client(&host);
    client.Search();
    EXPECT_EQ("/Amex/Search", server.LastRequest().path);
    client.HasExistingAccount();
    EXPECT_EQ("/Amex/ExistingAccount", server.LastRequest().path);
    // A number that is already qualified is not applied for again, so another one than the search
    // used makes sure a request goes out.
    Put("DCSSN", "400-00-0001");
    client.Apply();
    // The application keeps a path prefix of its own in test mode, unlike the search and the
    // existing-account question, which have none.
    EXPECT_EQ("/s_test_billingapi/Amex/Application", server.LastRequest().path);
}

// The marketplace premiums of a 1095-A statement.
class MarketplacePremiums : public DebitCard {
protected:
    void SetUp() override
    {
        // The base set-up loads the return and starts from its server, so it has to run before the
        // lines below use either.
        DebitCard::SetUp();
        app.Set("SERVICEADDRESS", "43", server.BaseUrl());
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        // The residence is a required form: the return has its copy.
        taxpayer = forms->GetFormCopyAt(forms->GetFormId("USWTaxpayer"), 1);
        // The form manager keeps the new copies; the fixture only holds plain pointers to them for
        // the length of the test.
        credit = forms->AddFormCopy(forms->GetFormId("USF8962"), CalcModule::AddCopyMode::New, nullptr);
        statement = forms->AddFormCopy(forms->GetFormId("USD1095A"), CalcModule::AddCopyMode::New, nullptr);
        ASSERT_TRUE(taxpayer && credit && statement);
        Set(taxpayer, "StateAbb", 0, "TX");
        Set(taxpayer, "ZipCode", 0, "78701");
        // Given in cents: 4250075 is 42,500.75 dollars, the income expected in the request.
        credit->GetField(forms->GetFieldId(credit->GetFormId(), "HouseInc", 0))->SetAmount(4250075);
        // One row for each person. The second age has letters behind the number, and 43 is what
        // the request must carry.
        Set(statement, "SendAge", 0, "45");
        Set(statement, "SendAge", 1, "43yrs");
    }
    void Set(ICalcForm* copy, const char* field, int row, const char* text)
    {
        // Field ids depend on the form and the row, so both are looked up on each call; row 1 of
        // SendAge is the second person.
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        copy->GetField(forms->GetFieldId(copy->GetFormId(), field, static_cast<std::uint16_t>(row)))->SetText(text);
    }
    std::int64_t Amount(const char* field)
    {
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        // Row 0 of the statement, in cents.
        return statement->GetField(forms->GetFieldId(statement->GetFormId(), field, 0))->GetAmount();
    }

    // Counts the return marked modified by an entry.
    struct CountingEntries : Forms::NullEntryServices {
        // Replaces the empty service of the base, so the test can count how often storing an entry
        // reports a change.
        void SetReturnModified() override { ++modified; }
        int modified = 0;
    };

    // Null until SetUp has found or added the copies.
    ICalcForm* taxpayer = nullptr;
    ICalcForm* credit = nullptr;
    ICalcForm* statement = nullptr;
    CountingEntries entries;
};

TEST_F(MarketplacePremiums, EachPlanIsAskedWithTheHouseholdAndTheAnswersAreStored)
{
    // The two premiums have paths of their own and get different replies, so a mix-up would show
    // in the stored amounts. The first one has a thousands comma that must not end the number.
    server.Answer("POST", "/quorinapi/aca/getslcsp", FakeReply::Json(R"({"Premium":"5,123.40"})"));
    server.Answer("POST", "/quorinapi/aca/getlcbp", FakeReply::Json(R"({"Premium":"3000"})"));
    Quorin::StoreMarketplacePremiums(&host, 1, entries);
    // One request for each premium; the body below is that of the second, and both checks of the
    // household rest on it.
    ASSERT_EQ(2u, server.RequestCount());
    const Json::Value body = LastBody();
    // The module keeps cents; the service is sent dollars.
    EXPECT_DOUBLE_EQ(42500.75, body["household"]["income"].asDouble());
    ASSERT_EQ(2u, body["household"]["people"].size());
    EXPECT_EQ(43, body["household"]["people"][1]["age"].asInt());
    EXPECT_FALSE(body["household"]["people"][0]["uses_tobacco"].asBool());
    // The test gives no county, and the member is sent as an empty text instead of being left out.
    EXPECT_EQ("", body["place"]["countyfips"].asString());
    EXPECT_EQ("78701", body["place"]["zipCode"].asString());
    EXPECT_EQ("2016", body["year"].asString());
    // "5,123.40" becomes 512340 cents and "3000" becomes 300000.
    EXPECT_EQ(512340, Amount("SLCSPremPrice"));
    EXPECT_EQ(300000, Amount("LCBPremPrice"));

    // Refused, failing or dropped: both premiums become 0.
    FakeReply dropped = FakeReply::Json("{}");
    dropped.dropConnection = true;
    // The first round starts from the amounts stored above, so its zeros prove that old premiums
    // are overwritten. The 500 reply holds a premium of 9 that must not be taken, as the status
    // counts before the body.
    for (FakeReply reply : {FakeReply::Status(404), FakeReply::Json(R"({"Premium":"9"})", 500), dropped,
                            FakeReply::Json("not json")}) {
        server.Answer("POST", "/quorinapi/aca/getslcsp", reply);
        server.Answer("POST", "/quorinapi/aca/getlcbp", reply);
        Quorin::StoreMarketplacePremiums(&host, 1, entries);
        EXPECT_EQ(0, Amount("SLCSPremPrice"));
        EXPECT_EQ(0, Amount("LCBPremPrice"));
    }
}

// The premiums are stored as the user's entries: each carries the user-entry
// mark, the return is marked modified and recalculates, so the premium tax
// credit's annual premium follows the statement.
TEST_F(MarketplacePremiums, ThePremiumsAreStoredAsEntriesAndTheReturnRecalculates)
{
    server.Answer("POST", "/quorinapi/aca/getslcsp", FakeReply::Json(R"({"Premium":"5,123.40"})"));
    server.Answer("POST", "/quorinapi/aca/getlcbp", FakeReply::Json(R"({"Premium":"3000"})"));
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    // The same field object is read before and after the call; it starts at 0, so the later amount
    // can only come from the recalculation.
    ICalcField* annual = credit->GetField(forms->GetFieldId(credit->GetFormId(), "AnnualSLCSP", 0));
    ASSERT_NE(annual, nullptr);
    EXPECT_EQ(0, annual->GetAmount());
    Quorin::StoreMarketplacePremiums(&host, 1, entries);
    for (const char* name : {"SLCSPremPrice", "LCBPremPrice"}) {
        ICalcField* premium = statement->GetField(forms->GetFieldId(statement->GetFormId(), name, 0));
        // HasFlag gives a number and not a bool here, so the mark is tested against 0.
        EXPECT_NE(0, premium->HasFlag(CalcModule::FieldFlag::UserEntry)) << name;
    }
    // The annual premium takes the whole SLCSPremPrice of 5,123.40 dollars, though nobody writes
    // to this field directly.
    EXPECT_EQ(512340, annual->GetAmount()) << "the return was recalculated";
    // Two premiums are stored, and each reports one change.
    EXPECT_EQ(2, entries.modified) << "each entry marks the return modified";
}

TEST_F(MarketplacePremiums, IncompleteDataAsksNothing)
{
    // Without a ZIP code the place is unknown, and one missing value is enough to stop the whole
    // request.
    Set(taxpayer, "ZipCode", 0, "");
    Quorin::AcaPremiumLookup lookup(&host, 1);
    EXPECT_EQ("", lookup.BuildRequestBody());
    // Gives an empty text and never reaches the server, as the count below shows.
    EXPECT_EQ("", lookup.GetPremium(Quorin::AcaPremiumLookup::SecondLowestCostSilver));
    EXPECT_EQ(0u, server.RequestCount());
    // Read again after an incomplete load; kept once complete.
    Set(taxpayer, "ZipCode", 0, "78701");
    EXPECT_TRUE(lookup.LoadReturnData());
    // Adds a third person after a complete load. The lookup still has two ages afterwards, so
    // later changes of the return need a new lookup object.
    Set(statement, "SendAge", 2, "7");
    EXPECT_TRUE(lookup.LoadReturnData());
    EXPECT_EQ(2u, lookup.Ages().size());
    EXPECT_EQ(0u, server.RequestCount());
}

// Card payment of the tax due or of the extension payment; the card is
// typed on the e-file worksheet.
class CardPayment : public DebitCard {
protected:
    void SetUp() override
    {
        DebitCard::SetUp();
        // Points the payment service at the same fake server, so its requests are seen by the
        // helpers of the base fixture.
        app.Set("SERVICEADDRESS", "42", server.BaseUrl());
        for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"VPSType", "1040"}, {"VPSSSN", "400-00-5678"}, {"VPSZip", "78701-1234"},
                 {"VPSPhone", "(512) 555-0100"}, {"VPSCCExp", "12/19"}})
            Put(name, text);
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        // The worksheet must exist before PutCard can write to it, since the card number and
        // security code are kept on that form.
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFWKSHT"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        PutCard("VPSCCNumber", "4111 1111 1111 1234");
        PutCard("VPSCCCCVNumber", "987");
        // The two kinds of payment get different amounts, so the request shows which one was
        // chosen.
        Field("VPSCCPayAmt")->SetAmount(123456);
        Field("VPSCCPayAmt4868")->SetAmount(50000);
    }
    // Card number and code are reached by form, copy and row, not by name as the other fields are.
    void PutCard(const char* name, const char* text) { FormLocator(&host, "USWEFWKSHT", 1).SetText(name, 0, text); }
    std::string Card(const char* name) { return FormLocator(&host, "USWEFWKSHT", 1).GetText(name, 0).c_str(); }
};

TEST_F(CardPayment, AnApprovalKeepsOnlyTheLastDigitsAndTheConfirmation)
{
    server.SetFallback(FakeReply::Json(R"({"IsApproved":true,"VpsTransactionId":"T-1","ErrorText":""})"));
    // Set beforehand so the test sees that an approval also clears the mark of an earlier failure.
    Put("VPSPaymentFailed", "1");
    EXPECT_TRUE(Quorin::VpsClient(&host).Submit());
    EXPECT_EQ("/s_efbilling_api/Vps/Submit", server.LastRequest().path);
    const Json::Value body = LastBody();
    // Only the five digits before the dash of "78701-1234" are sent, for both addresses.
    EXPECT_EQ("78701", body["ZipCode"].asString());
    EXPECT_EQ("78701", body["BillingZipCode"].asString());
    // Everything but the digits is removed, the blank included.
    EXPECT_EQ("5125550100", body["PhoneNumber"].asString());
    // Sent in cents, as the return keeps it; the premium lookup sends dollars instead.
    EXPECT_EQ(123456, body["PaymentAmount"].asInt64());
    EXPECT_EQ("4111 1111 1111 1234", body["CardNumber"].asString());
    EXPECT_EQ("987", body["Cvv"].asString());
    // No earlier attempt has left a transaction id, so the member is present but empty.
    EXPECT_EQ("", body["VpsTransactionId"].asString());
    EXPECT_EQ(19u, body.size());

    EXPECT_EQ(1, Flag("VPSPaymentApproved"));
    EXPECT_EQ(0, Flag("VPSPaymentFailed"));
    EXPECT_EQ("T-1", Get("VPSTransID"));
    // What was approved is copied to fields of its own, so a later change of the amount to pay
    // does not alter the record.
    EXPECT_EQ(123456, host.GetModuleAt(1)->GetNamedAmount("AuthVPSCCPayAmt"));
    // Of "4111 1111 1111 1234" only the last four digits remain. The security code has a field of
    // the same kind, but it stays empty.
    EXPECT_EQ("1234", Card("AuthVPSCCNumber"));
    EXPECT_EQ("", Card("AuthVPSCCCCVNumber"));
    EXPECT_EQ("12/19", Get("AuthVPSCCExp"));
    EXPECT_EQ("", Card("VPSCCNumber")) << "the card number leaves the return";
    EXPECT_EQ("", Card("VPSCCCCVNumber")) << "the security code leaves the return";
}

TEST_F(CardPayment, RefusalsAndFailuresSetTheFlagsOfThePaymentKind)
{
    // The type picks the set of fields: "1040" uses the plain names and "10402" those with 4868,
    // for the amount, the transaction id, the flags and the error text.
    Put("VPSType", "10402");
    Put("VPSTransID4868", "T-0");
    server.SetFallback(FakeReply::Json(R"({"IsApproved":false,"ErrorText":"Card declined"})"));
    EXPECT_FALSE(Quorin::VpsClient(&host).Submit());
    EXPECT_EQ(50000, LastBody()["PaymentAmount"].asInt64());
    // The id from an earlier attempt goes with the new request, unlike the empty one of a first
    // payment.
    EXPECT_EQ("T-0", LastBody()["VpsTransactionId"].asString());
    EXPECT_EQ(1, Flag("VPSPaymentFailed4868"));
    EXPECT_EQ("Card declined", Get("VPS4868ErrorText"));
    EXPECT_EQ(0, Flag("VPSPaymentFailed")) << "the balance-due fields are untouched";

    FakeReply dropped = FakeReply::Json("{}");
    dropped.dropConnection = true;
    for (FakeReply reply : {FakeReply::Status(403), FakeReply::Status(500), dropped}) {
        // Typed in again for each round, because every failed attempt empties it too; without this
        // the check at the end would pass on a field that was already empty.
        PutCard("VPSCCNumber", "4111111111111234");
        EXPECT_FALSE(Quorin::VpsClient(&host).Submit());
        // None of these replies brings an error text, so the one from the refusal above stays.
        EXPECT_EQ("Card declined", Get("VPS4868ErrorText")) << "a failed request keeps the earlier text";
        EXPECT_EQ("", Card("VPSCCNumber"));
    }
    // A 200 without IsApproved is not an approval: the member has to be there and true.
    server.SetFallback(FakeReply::Json("{}"));
    Put("VPSPaymentApproved4868", "0");
    EXPECT_FALSE(Quorin::VpsClient(&host).Submit());
    EXPECT_EQ(0, Flag("VPSPaymentApproved4868"));
}

}  // namespace
