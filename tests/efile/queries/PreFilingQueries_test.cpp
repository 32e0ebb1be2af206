// The pre-filing questions against the fake e-file services: the bodies
// sent, how each answer reads, the fields and messages the duplicate and
// state-only answers leave, and how a failed question lets the filing go on.

#include "efile/queries/PreFilingQueries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "efile/record/TransactionModule.h"
#include "modules/access/ModuleFieldSetters.h"
#include "tests/efile/queries/QueryFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using QueryTests::QueryFixture;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

constexpr const char* kAllAcceptedPath = "/s_state_download/isAllModulesAccepted.asp";
// Serves both forms of CheckEfPreFilingError; the checkFedOnly element in the body tells the
// federal-only question apart.
constexpr const char* kPreFilingPath = "/s_state_download/isModuleAccepted.asp";
// The short wait passed to each question, far below the 30 seconds of the slow reply used further
// down.
constexpr std::uint32_t kShort = 300;

class PreFiling : public QueryFixture {
protected:
    // Items count from 0 in the order the request bodies list them: 0 is FED, 1 is NY and 2 is CA.
    // The pointer is dereferenced at once, so the index must be one the record holds.
    const Quorin::TransactionModule& Item(int i) { return *record.GetModuleAt(i); }
};

TEST_F(PreFiling, RequestBodiesNameTheSelectedItems)
{
    // IsAllModulesAccepted needs exactly this text to return true, so the assertion below also
    // proves that the reply was read.
    server.SetFallback(FakeReply::Text("true"));
    ASSERT_TRUE(Quorin::IsAllModulesAccepted(record, kShort));
    const TestSupport::ReceivedRequest all = server.LastRequest();
    EXPECT_EQ("POST", all.method);
    EXPECT_TRUE(all.secure);
    EXPECT_EQ(kAllAcceptedPath, all.path);
    // These XML bodies go out without a content type, unlike the JSON calls.
    EXPECT_FALSE(all.HasHeader("Content-Type")) << all.Header("Content-Type");
    // The taxpayer number is sent here as digits alone, while the JSON services get it with
    // dashes. Each selected item becomes an element named after itself.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><productType>1</productType><tin>123456789</tin>"
              "<year>2016</year><modules><FED><name>FED</name><ReturnType>0</ReturnType></FED>"
              "<NY><name>NY</name><ReturnType>0</ReturnType></NY><CA><name>CA</name><ReturnType>0</ReturnType></CA>"
              "</modules><hasFed>1</hasFed></Request>",
              all.body);

    // The result is ignored because the fallback reply is no answer to this question; what matters
    // is the request it leaves on the server.
    Quorin::CheckEfPreFilingError(record, true, kShort);
    const TestSupport::ReceivedRequest pre = server.LastRequest();
    // Taken from the host rather than fixed, so the expected body holds for a preparer product and
    // any other.
    const std::string isPrep = real.host.GetProductInfo()->isPreparer() ? "1" : "0";
    EXPECT_EQ(kPreFilingPath, pre.path);
    EXPECT_FALSE(pre.HasHeader("Content-Type")) << pre.Header("Content-Type");
    // This body adds isPrep, a FedLinkType for each item and checkFedOnly to what the first
    // request holds.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><productType>1</productType><tin>123456789</tin>"
              "<year>2016</year><isPrep>" +
                  isPrep +
                  "</isPrep><modules>"
              "<FED><name>FED</name><FedLinkType>0</FedLinkType><ReturnType>0</ReturnType></FED>"
              "<NY><name>NY</name><FedLinkType>1</FedLinkType><ReturnType>0</ReturnType></NY>"
              "<CA><name>CA</name><FedLinkType>0</FedLinkType><ReturnType>0</ReturnType></CA>"
              "</modules><checkFedOnly>1</checkFedOnly><hasFed>1</hasFed></Request>",
              pre.body);

    // Without a selected federal item; an item name cannot open an element of its own.
    Quorin::QuorinTransactionManager states(&real.host);
    // A bar parts the items and semicolons part their fields, so this text selects two. The angle
    // brackets of the second must come out escaped in its tags as well as in its name, and hasFed
    // turns 0.
    states.ParseEFSubmissionText("NY;0;0;0;;0|C<x>;0;0;0;;0");
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request><productType>1</productType><tin>123456789</tin>"
              "<year>2016</year><modules><NY><name>NY</name><ReturnType>0</ReturnType></NY>"
              "<C&lt;x&gt;><name>C&lt;x&gt;</name><ReturnType>0</ReturnType></C&lt;x&gt;>"
              "</modules><hasFed>0</hasFed></Request>",
              Quorin::BuildAllAcceptedRequest(states));
}

TEST_F(PreFiling, OnlyTheExactTrueIsAllAccepted)
{
    // The reply text is compared exactly, so a capital letter or a leading space is a no. An empty
    // text reply is a no as well, but status 204 counts as a failed question and, like 404 and
    // 500, gives true so that the filing goes on.
    const struct {
        FakeReply reply;
        bool accepted;
    } cases[] = {
        {FakeReply::Text("true"), true},   {FakeReply::Text("True"), false},
        {FakeReply::Text("false"), false}, {FakeReply::Text(""), false},
        {FakeReply::Text(" true"), false}, {FakeReply::Status(500), true},
        {FakeReply::Status(404), true},    {FakeReply::Status(204), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body + " / " + std::to_string(c.reply.status));
        server.SetFallback(c.reply);
        EXPECT_EQ(c.accepted, Quorin::IsAllModulesAccepted(record, kShort));
    }
}

TEST_F(PreFiling, DuplicateFederalAndStateOnlyNewYork)
{
    // The answer's elements carry the item's name followed by 0, such as FED0, where the request
    // had FED. CA is left out on purpose.
    server.Answer("POST", kPreFilingPath,
                  FakeReply::Text("<Response><hasAcceptedFed>0</hasAcceptedFed><modules>"
                                  "<FED0><duplicateReturn>1</duplicateReturn><requiredFedError>0</requiredFedError></FED0>"
                                  "<NY0><duplicateReturn>0</duplicateReturn><requiredFedError>1</requiredFedError></NY0>"
                                  "</modules></Response>"));
    // Marked beforehand, so that the 0 expected below shows a real clearing and not a field that
    // was empty from the start.
    ModuleAccess::SetFieldText(Module("CA"), "DuplicateReturn", "1", 0);
    // Must exist before the question is asked, or the checks at the end would miss what it logs.
    TestSupport::LogCapture log;
    EXPECT_TRUE(Quorin::CheckEfPreFilingError(record, false, kShort));

    // Each item gets its own pair of marks from its own element: FED is just a duplicate, NY just
    // lacks its federal return.
    EXPECT_EQ(1, Named("FEDERAL", "DuplicateReturn"));
    EXPECT_EQ(0, Named("FEDERAL", "StReqFedAccept"));
    EXPECT_EQ(0, Named("NY", "DuplicateReturn"));
    EXPECT_EQ(1, Named("NY", "StReqFedAccept"));
    EXPECT_EQ(0, Named("CA", "DuplicateReturn")) << "an answer without the item clears its mark";

    const std::string federal = Item(0).GetServerMessage();
    EXPECT_TRUE(federal.starts_with("The Taxpayer Identification Number for the primary taxpayer on this return has "
                                    "already been used on a return filed with the IRS for the current year."
                                    "<qr-break></qr-break><qr-break></qr-break>"))
        << federal;
    // The spacing inside this literal is part of the text compared, so tidying it here alone would
    // fail the test.
    EXPECT_NE(std::string::npos,
              federal.find("(OR the return submitted under your Taxpayer Identification Number).You are entitled to "
                           "file your return correctly. If you have verified  your taxpayer identification number"));
    EXPECT_TRUE(federal.ends_with("choose the state(s) you wish to file (except AR) and resubmit your return."));
    EXPECT_EQ("The state no longer allows the electronic filing of state only returns. You will need to repeat the "
              "Filing Step to file your Federal and State return together.  If you do not wish to file a Federal "
              "return, or you cannot electronically file your Federal return, you will need to file a PAPER state "
              "return.",
              Item(1).GetServerMessage());
    // CA lost its mark and had no problem in the answer, so it has no message.
    EXPECT_EQ("", Item(2).GetServerMessage());
    EXPECT_FALSE(log.Contains("123456789")) << "the taxpayer number is never logged";
    EXPECT_FALSE(log.Contains("123-45-6789"));
}

TEST_F(PreFiling, BothProblemsOnOneStateJoinWithABreakPair)
{
    // The modules element is the root here, with no Response around it, and is still found.
    server.SetFallback(FakeReply::Text("<modules><CA0><duplicateReturn>1</duplicateReturn>"
                                       "<requiredFedError>1</requiredFedError></CA0></modules>"));
    EXPECT_TRUE(Quorin::CheckEfPreFilingError(record, false, kShort));
    // The order is fixed: the duplicate message, two breaks, then the state-only message. For the
    // duplicate text, false asks for the state wording.
    EXPECT_EQ(Quorin::DuplicateReturnMessage(false, true) + "<qr-break></qr-break><qr-break></qr-break>" +
                  Quorin::StateOnlyMessage(),
              Item(2).GetServerMessage());
    EXPECT_TRUE(Quorin::DuplicateReturnMessage(false, true)
                    .find("with the State Revenue Agency for the current year.<qr-break></qr-break>") !=
                std::string::npos);
    // The answer has no FED0, so the federal item gets no message from the state's problems.
    EXPECT_EQ("", Item(0).GetServerMessage());
}

TEST_F(PreFiling, BusinessReturnsLeaveOutThePrimaryTaxpayerAndArkansas)
{
    // The second argument is false throughout, which drops both phrases from the federal and the
    // state wording alike.
    for (const bool federal : {true, false}) {
        const std::string text = Quorin::DuplicateReturnMessage(federal, false);
        EXPECT_EQ(std::string::npos, text.find("the primary taxpayer on ")) << federal;
        EXPECT_EQ(std::string::npos, text.find("(except AR) ")) << federal;
        EXPECT_NE(std::string::npos, text.find("verified  your"));
    }
    // Shows that the sentence closes up where the phrase about AR was, with a single space left
    // between the words.
    EXPECT_TRUE(Quorin::DuplicateReturnMessage(true, false).ends_with("wish to file and resubmit your return."));
}

TEST_F(PreFiling, TheFederalOnlyQuestionReadsTheAcceptedFederalReturn)
{
    // Just a hasAcceptedFed of 1 clears the problem. A missing element and text that is no XML
    // both count as not accepted, so an answer that arrives but says nothing useful is a problem,
    // while a question that fails outright is not.
    const struct {
        const char* reply;
        bool problem;
    } cases[] = {
        {"<r><hasAcceptedFed>1</hasAcceptedFed></r>", false},
        {"<r><hasAcceptedFed>0</hasAcceptedFed></r>", true},
        {"<r></r>", true},
        {"not xml at all", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        server.SetFallback(FakeReply::Text(c.reply));
        EXPECT_EQ(c.problem, Quorin::CheckEfPreFilingError(record, true, kShort));
        EXPECT_EQ(0, Named("FEDERAL", "DuplicateReturn")) << "the federal question changes nothing";
    }
}

// Every way a question can fail lets the filing go on, soon, and no
// question with a taxpayer number is ever put to a server that is not
// verified or not reached over TLS.
struct Question {
    // Shown in the trace or message of a failing check, since one loop runs all the questions.
    const char* name;
    std::function<bool(Quorin::QuorinTransactionManager&)> ask;
    // The result that lets the filing go on. It is true for the question that asks about
    // acceptance and false for the two that report a problem.
    bool whenFailed;
};

// Shared by the failure, wrong-certificate and plain HTTP tests, so a question added here is run
// against all three.
const Question kQuestions[] = {
    {"all accepted", [](auto& r) { return Quorin::IsAllModulesAccepted(r, kShort); }, true},
    {"pre-filing", [](auto& r) { return Quorin::CheckEfPreFilingError(r, false, kShort); }, false},
    {"federal accepted", [](auto& r) { return Quorin::CheckEfPreFilingError(r, true, kShort); }, false},
};

// Chosen so that reading it would turn each result around: it is not the text true, it marks FED
// as a duplicate, and it holds no hasAcceptedFed. A result equal to whenFailed therefore shows
// that the answer was not used.
const char* kDuplicate = "<modules><FED0><duplicateReturn>1</duplicateReturn></FED0></modules>";

TEST_F(PreFiling, FailedQuestionsLetTheFilingGoOn)
{
    FakeReply slow = FakeReply::Text(kDuplicate);
    // Far longer than kShort, so the question has to give up by itself instead of waiting for the
    // reply.
    slow.delay = std::chrono::seconds(30);
    FakeReply dropped = FakeReply::Text(kDuplicate);
    dropped.dropConnection = true;
    const FakeReply failures[] = {FakeReply::Status(404), FakeReply::Status(500), FakeReply::Status(204), slow,
                                  dropped};
    // Three questions against five failures make fifteen rounds on the same record, so a mark left
    // by an early round would still be there at the end.
    for (const Question& q : kQuestions) {
        for (const FakeReply& failure : failures) {
            SCOPED_TRACE(std::string(q.name) + " " + std::to_string(failure.status));
            server.SetFallback(failure);
            EXPECT_EQ(q.whenFailed, q.ask(record));
        }
    }
    // None of the rounds may have left the duplicate message behind, although two of the replies
    // carried one.
    EXPECT_EQ("", Item(0).GetServerMessage());
}

// Fixture whose server speaks TLS but shows a certificate made out to another name, so the
// connection fails at verification.
class PreFilingWrongCertificate : public QueryFixture {
protected:
    PreFilingWrongCertificate() : QueryFixture(FakeServer::Https, FakeServer::Certificate::WrongName) {}
};

TEST_F(PreFilingWrongCertificate, IsNeverAnswered)
{
    server.SetFallback(FakeReply::Text(kDuplicate));
    // The server stands ready with a duplicate answer, so a client that skipped the name check
    // would get the opposite results.
    for (const Question& q : kQuestions) EXPECT_EQ(q.whenFailed, q.ask(record)) << q.name;
}

// Fixture whose server speaks plain HTTP, without TLS.
class PreFilingOverHttp : public QueryFixture {
protected:
    PreFilingOverHttp() : QueryFixture(FakeServer::Http) {}
};

TEST_F(PreFilingOverHttp, IsNeverAskedTestModeIncluded)
{
    app.Set("SETTINGS", "TESTMODE", 1);
    // Has to follow the setting, so that the shared ServerMode instance takes up test mode before
    // the questions are put.
    ServerMode::instance().readAgain();
    server.SetFallback(FakeReply::Text(kDuplicate));
    for (const Question& q : kQuestions) EXPECT_EQ(q.whenFailed, q.ask(record)) << q.name;
    // The results above would look the same if a request had been sent and had failed. The count
    // proves that nothing, and so no taxpayer number, left the program.
    EXPECT_EQ(0u, server.RequestCount());
}

// ---- full-year resident states

class FullYearStates : public QueryFixture {
protected:
    // Marks the state's module as a full-year one. The module is looked up by the state's name, so
    // it must be one the host can supply.
    void FullYear(const char* state) { ModuleAccess::SetModuleFieldValue(Module(state), "FullYearState", 1, 0, false); }
};

TEST_F(FullYearStates, TheReturnsOwnStatesFirstThenTheServiceList)
{
    // The lower-case ny must match the return's own NY, or it would be counted as a further state.
    server.SetFallback(FakeReply::Json(R"([{"Module":"ny"},{"Module":"PA"},{"Module":"NJ"}])"));
    EXPECT_FALSE(Quorin::HasMoreThanTwoFullYearStates(record, kShort)) << "no full-year state: nothing asked";
    EXPECT_EQ(0u, server.RequestCount());

    FullYear("NY");
    // One state of the return and two new ones from the service make three, which is more than
    // two.
    EXPECT_TRUE(Quorin::HasMoreThanTwoFullYearStates(record, kShort)) << "NY, and PA and NJ from the service";
    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("/quorinapi/EFValidation/GetFullYearResidentStates", request.path);
    EXPECT_EQ("{\"FirmId\":0,\"ProductType\":1,\"TaxYear\":2016,\"Tin\":\"123-45-6789\"}\n", request.body);

    // CA is not marked as full-year, yet the service's Ca adds nothing because the return holds
    // that state itself. That leaves NY and PA, which is two and not more than two.
    server.SetFallback(FakeReply::Json(R"([{"Module":"ny"},{"Module":"Ca"},{"Module":"PA"}])"));
    EXPECT_FALSE(Quorin::HasMoreThanTwoFullYearStates(record, kShort)) << "the return's own names count once";

    // A failed call adds no states, so NY stands alone.
    server.SetFallback(FakeReply::Status(404));
    EXPECT_FALSE(Quorin::HasMoreThanTwoFullYearStates(record, kShort));

    FullYear("CA");
    FullYear("FL");
    // Adds FL to the record's items. NY and CA stay, and with both newly marked the return has
    // three full-year states of its own.
    record.ParseEFSubmissionText("FL;0;0;0;;0");
    // Empties the server's record of earlier calls, so the count below speaks for the last
    // question alone.
    server.ClearRequests();
    EXPECT_TRUE(Quorin::HasMoreThanTwoFullYearStates(record, kShort));
    EXPECT_EQ(0u, server.RequestCount()) << "three of the return's own: the service is not asked";
}

}  // namespace
