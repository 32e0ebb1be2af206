// The script predicates on e-file fees and MeF attachments answer from the
// same submission record as the page keywords: on every return the two
// agree, and each is true on one return and false on another.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ReturnSubmission.h"
#include "interview/scripts/CompoundCondition.h"
#include "interview/scripts/Question.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerMode.h"
#include "tests/interview/scripts/InterviewFixture.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"

namespace {

// Predicate and Keyword put one question to one host by two routes, the script condition and the
// page filter, so a test can hold the two answers side by side. A test prepares the return with
// Choose, SetNamed and QuestionOn, then asks. The return lives as long as the test, so what one
// table row enters is still there for the next row unless the loop takes it back.
class EfilePredicates : public InterviewTest::InterviewFixture {
public:
    void SetUp() override
    {
        InterviewFixture::SetUp();
        // Choose writes to copy 1 of this form, so the copy must exist before a test ticks
        // anything.
        ASSERT_EQ(AddCopy("USWEFOPTIONS"), 1);
        Activate("CA");  // active, chosen only where a case chooses it
        question.m_strScript = "IV_USSTEP6";
        question.m_strName = "FEES";
    }

    // The call is wrapped as a whole script line: HASUNPAIDFEE() is evaluated as "IF
    // HASUNPAIDFEE() GOTO T", and only a result of 1 counts as true. The error code is checked
    // because a call that failed to evaluate would otherwise look like an honest false.
    bool Predicate(const std::string& call)
    {
        CCompoundCondition condition("IF " + call + " GOTO T", manager, &real.host, question, 0, false);
        const int result = condition.Evaluate();
        EXPECT_EQ(0, condition.GetErrorCode()) << call << ": " << condition.GetErrorText();
        return result == 1;
    }
    // The keyword becomes a small page, such as "<!IFHASEFFILINGFEE>T<!ELSE>F<!ENDIF>", and the
    // branch that survives the filter is the answer. Only an output of exactly "T" is true; any
    // other output, even one holding both letters, reads as false without a failure of its own.
    bool Keyword(const std::string& keyword)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &real.host;
        std::string out;
        filter.Filter(out, "<" + keyword + ">T<!ELSE>F<!ENDIF>");
        return out == "T";
    }
    // An ASSERT here leaves only this helper: the test is marked as failed, but its caller goes on
    // with the field unset. A SetText that returns 0 counts as a failure, and the value is
    // committed before the helper returns.
    void SetNamed(const char* module, const char* name, const char* text)
    {
        CTaxModule* found = real.host.FindModule(module);
        ASSERT_NE(nullptr, found) << module;
        ICalcField* field = found->GetFormManager()->GetNameValuePair(name);
        ASSERT_NE(nullptr, field) << name;
        ASSERT_NE(0, field->SetText(text)) << name;
        field->Commit();
    }
    // Activating a module and choosing it for e-filing are separate steps: this one changes the
    // module, Choose ticks a box on the options form. The module must exist in the host, because
    // the found pointer is used at once.
    void Activate(const char* state) { real.host.FindModule(state)->SetActive(1); }
    void Choose(const char* option) { Enter("USWEFOPTIONS", 1, option, "X"); }
    // The question stands on a form of the module.
    void QuestionOn(const char* moduleName)
    {
        // Modules are numbered from 1 up to and including the count. When no name matches, the
        // question keeps the form record it had before.
        for (int i = 1; i <= real.host.GetModuleCount(); ++i) {
            if (std::string(real.host.GetModuleAt(i)->GetName().c_str()) == moduleName) {
                // The record holds the module index in one byte, so the position found has to fit
                // in 255.
                question.m_formRec.moduleIndex = static_cast<std::uint8_t>(i);
                question.m_formRec.formId = 1;
                question.m_formRec.copyNumber = 1;
            }
        }
    }

    stQuestion question;
};

using Arrange = std::function<void(EfilePredicates&)>;

TEST_F(EfilePredicates, FeePredicatesAgreeWithThePageKeywords)
{
    // The unpaid answer has its own column because it can differ from the filing fee: the debit
    // card row expects a filing fee but nothing unpaid.
    struct Case {
        const char* label;
        Arrange arrange;
        bool filingFee;
        bool onlyDebitCard;
        bool unpaid;
    };
    const Case cases[] = {
        {"nothing chosen", [](EfilePredicates&) {}, false, false, false},
        {"federal owes its fee",
         [](EfilePredicates& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "EFFee", "25.00"); }, true, false, true},
        {"federal fee paid",
         [](EfilePredicates& t) {
             // The fee is the same 25.00 as in the row before; only the paid mark is added, and it
             // turns both the filing fee and the unpaid fee to false.
             t.Choose("Fed");
             t.SetNamed("FEDERAL", "EFFee", "25.00");
             t.SetNamed("FEDERAL", "EFFeePaid", "1");
         },
         false, false, false},
        {"fee of a state not chosen",
         [](EfilePredicates& t) { t.Activate("CA"); t.SetNamed("CA", "EFFee", "10.00"); }, false, false, false},
        {"state alone with a debit card",
         [](EfilePredicates& t) {
             // No EFFee is entered in this row, and the reset after the row before left
             // California's at 0. The two true answers therefore come from the chosen state
             // together with the two bank product values.
             t.Activate("CA");
             t.Choose("CA");
             t.SetNamed("FEDERAL", "BankProdStateRPT", "1");
             t.SetNamed("FEDERAL", "BankProdDebitCardSelected", "1");
         },
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The row acts on the running fixture itself, not on a fresh return, so it starts from
        // whatever the reset at the end of the loop left behind.
        c.arrange(*this);
        EXPECT_EQ(c.filingFee, Predicate("HASEFFILINGFEE()"));
        EXPECT_EQ(c.filingFee, Keyword("!IFHASEFFILINGFEE"));
        EXPECT_EQ(c.onlyDebitCard, Predicate("HASONLYDEBITCARDFEE()"));
        EXPECT_EQ(c.onlyDebitCard, Keyword("!IFHASONLYDEBITCARDFEE"));
        EXPECT_EQ(c.unpaid, Predicate("HASUNPAIDFEE()"));
        // Every choice and value a row can set is taken back here. A new row that sets another
        // field needs a matching line, or its value leaks into the rows below. California stays
        // active, as SetUp left it.
        Enter("USWEFOPTIONS", 1, "Fed", "");
        Enter("USWEFOPTIONS", 1, "CA", "");
        SetNamed("FEDERAL", "EFFee", "0");
        SetNamed("FEDERAL", "EFFeePaid", "0");
        SetNamed("FEDERAL", "BankProdStateRPT", "0");
        SetNamed("FEDERAL", "BankProdDebitCardSelected", "0");
        SetNamed("CA", "EFFee", "0");
    }
}

// The question's form names the module whose fee is asked about.
TEST_F(EfilePredicates, ModuleFeeOfTheQuestionsModule)
{
    Activate("CA");
    Choose("CA");
    SetNamed("CA", "EFFee", "10.00");
    // From here to the next SetNamed only the question's form record moves. California is chosen
    // and owes 10.00, so the answer turns from true to false merely because the question now
    // stands on a federal form.
    QuestionOn("CA");
    EXPECT_TRUE(Predicate("MODULEHASFILINGFEE()"));
    QuestionOn("FEDERAL");
    EXPECT_FALSE(Predicate("MODULEHASFILINGFEE()")) << "the federal return owes nothing";
    // The fee and the choice arrive one at a time to show that both are needed: 25.00 alone gives
    // false, and ticking Fed afterwards gives true.
    SetNamed("FEDERAL", "EFFee", "25.00");
    EXPECT_FALSE(Predicate("MODULEHASFILINGFEE()")) << "a fee of a return not chosen is not due";
    Choose("Fed");
    EXPECT_TRUE(Predicate("MODULEHASFILINGFEE()"));
    // Both returns are still chosen and both fees still stand, so the false answer can come only
    // from the emptied record.
    question.m_formRec = FormRec{};
    EXPECT_FALSE(Predicate("MODULEHASFILINGFEE()")) << "a question on no form names no module";
}

// RequiredOnly is a free function without state of its own, so it leaves the queries here in the
// order they arrive. The list outlives a test and has to be cleared before it is counted.
std::vector<std::string> asked;
// Each query is recorded before it is answered, so refused ones are counted too. Searching
// backwards from position 0 makes rfind a test of the beginning of the text: only a query that
// starts with the required-attachments name gets true.
bool RequiredOnly(const std::string& query, CTaxModuleManager*)
{
    asked.push_back(query);
    return query.rfind("HAVEMEFREQUIREDATTACHMENTS(", 0) == 0;
}

TEST_F(EfilePredicates, AttachmentQuestionsReachTheInstalledAnswer)
{
    // These two checks must come before the query function is installed, since they show the
    // answer given without one.
    EXPECT_FALSE(Predicate("HAVEMEFREQUIREDATTACHMENTS()")) << "no attachments layer, no attachments";
    EXPECT_FALSE(Keyword("!IFHAVEMEFREQUIREDATTACHMENTS"));

    asked.clear();
    // The setter hands back the function it replaces, which is put back after the last question.
    // The checks in between are EXPECTs, which do not leave the test, so a mismatch cannot skip
    // the restoring call.
    const Quorin::MefAttachmentQuery before = Quorin::SetMefAttachmentQuery(&RequiredOnly);
    EXPECT_TRUE(Predicate("HAVEMEFREQUIREDATTACHMENTS()"));
    EXPECT_TRUE(Keyword("!IFHAVEMEFREQUIREDATTACHMENTS"));
    EXPECT_FALSE(Predicate("HAVEMEFOPTIONALATTACHMENTSALLMODULES()"));
    EXPECT_FALSE(Keyword("!IFHAVEMEFOPTIONALATTACHMENTS"));
    EXPECT_FALSE(Predicate("HAVEMEFORPHANEDATTACHMENTS()"));
    Quorin::SetMefAttachmentQuery(before);

    // Five questions were asked above and each must have reached the function once. This is an
    // ASSERT because the lines below index the list up to 4.
    ASSERT_EQ(5u, asked.size());
    EXPECT_EQ(0u, asked[0].find("HAVEMEFREQUIREDATTACHMENTS("));
    // The page keyword sends the bare name with an open parenthesis and nothing after it, so the
    // whole text is compared. For the script predicates only the beginning is checked.
    EXPECT_EQ("HAVEMEFREQUIREDATTACHMENTS(", asked[1]);
    // The parenthesis in the expected text matters: without it the shorter
    // HAVEMEFOPTIONALATTACHMENTS would also match the beginning of the all-modules query.
    EXPECT_EQ(0u, asked[2].find("HAVEMEFOPTIONALATTACHMENTSALLMODULES("));
    EXPECT_EQ("HAVEMEFOPTIONALATTACHMENTS(", asked[3]);
    EXPECT_EQ(0u, asked[4].find("HAVEMEFORPHANEDATTACHMENTS("));
}

// The questions a rejection names load with their form and end on EFCorrect,
// which carries the Submit that sends the return again; the status page
// follows it.
TEST_F(EfilePredicates, TheCorrectionQuestionsEndOnEFCorrect)
{
    ASSERT_EQ(AddCopy("USDW2"), 1);
    for (const char* name : {"IV_USEF_W2Wages", "IV_USEF_TPInfo"}) {
        SCOPED_TRACE(name);
        // The steps below act on the loaded question, so a failed load has to end the test here.
        ASSERT_TRUE(manager.LoadQuestion(name, 1));
        ShowCurrent();
        EXPECT_EQ(AsciiUpper(name), CurrentName());
        // Each Continue moves the interview one question on, so these two lines depend on their
        // order: the first leaves the correction question, the second leaves EFCorrect.
        EXPECT_EQ("IV_USEF_EFCORRECT", AsciiUpper(Continue()));
        EXPECT_EQ("IV_USSTEP7_STATUS", AsciiUpper(Continue()));
    }
}

// The preparer's bank-product price is the one the return's submission
// record holds; the predicate reads the record as rebuilt from the return.
TEST_F(EfilePredicates, PreparerBankPriceComesFromTheSubmissionRecord)
{
    Quorin::QuorinTransactionManager* record = Quorin::QuorinTransactionManager::ForHost(&real.host);
    ASSERT_NE(nullptr, record);
    // The answer is true for a price above zero: one cent is enough, while zero and a negative
    // price both give false.
    const struct {
        double price;
        bool answer;
    } cases[] = {{0.0, false}, {34.95, true}, {0.01, true}, {-5.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        record->SetBankProductPrice(c.price);
        EXPECT_EQ(c.answer, Predicate("HASPREPBANKPRICE()"));
    }
    // A price stored with the return survives the record's rebuilding.
    record->SetBankProductPrice(12.5);
    ASSERT_EQ(1, record->Save());
    // The price in memory is overwritten with zero between Save and Load. Without this step the
    // check would pass on the 12.5 still in memory, even if Load brought nothing back.
    record->SetBankProductPrice(0.0);
    record->Load();
    EXPECT_TRUE(Predicate("HASPREPBANKPRICE()"));
    record->SetBankProductPrice(0.0);
}

// The pre-filing predicates ask the e-file services about the return's
// chosen returns, here a fake HTTPS server on this machine.
// The action predicates of the filing pages change the return's own values
// and answer false, so a line holding one never jumps.
TEST_F(EfilePredicates, ActionsChangeTheReturnAndAnswerFalse)
{
    const auto named = [this](const char* name) { return Federal()->GetNamedInt(name); };
    // A new locator is built on each call, so the box is read as it stands at that moment, both
    // before and after the action.
    const auto efMaxTicked = [this] { return FormLocator(&real.host, "USWEFQual", 1).HasValue("EFMax", 0); };
    // The date is formatted in local time as month, day and four-digit year, ten characters plus
    // the terminator, to match the text expected in efdate.
    const auto today = [] {
        char text[16];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "%m/%d/%Y", &local);
        return std::string(text);
    };
    // The box is ticked, and seen to be ticked, before the actions run; otherwise finding it empty
    // afterwards would prove nothing. The two PIN fields are filled for the same reason.
    Enter("USWEFQual", 1, "EFMax", "X");
    ASSERT_TRUE(efMaxTicked());
    SetNamed("FEDERAL", "eftpsspin", "12345");
    SetNamed("FEDERAL", "efspsspin", "54321");

    const struct {
        const char* call;
        std::function<bool()> done;
    } cases[] = {
        {"RESETFEDEFCHECKBOXES()",
         [&] { return named("FedOnlyEF") == 1 && named("FedOptionEF") == 1 && named("ClearSOStateExt") == 1; }},
        {"TESTFORMAXEFRETURNS()", [&] { return !efMaxTicked(); }},
        {"CLEARSSPIN()",
         [&] {
             // The action has to do two opposite things: empty both PIN fields and fill efdate
             // with the current day.
             return Federal()->GetNamedTextString("eftpsspin").IsEmpty() &&
                    Federal()->GetNamedTextString("efspsspin").IsEmpty() &&
                    std::string(Federal()->GetNamedTextString("efdate").c_str()) == today();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // This call performs the action as well as checking its false answer, so it must run
        // before done() looks at the return.
        EXPECT_FALSE(Predicate(c.call));
        EXPECT_TRUE(c.done());
    }
}

// The filing pages ask about the state refund's bank product only when a
// state return goes with a federal return filed with a refund transfer.
TEST_F(EfilePredicates, StateBankReportAskedWhenTheStateGoesWithTheFederalTransfer)
{
    const struct {
        const char* label;
        Arrange arrange;
        int ask;
    } cases[] = {
        {"nothing chosen", [](EfilePredicates&) {}, 0},
        {"federal transfer alone",
         [](EfilePredicates& t) { t.Choose("Fed"); t.SetNamed("FEDERAL", "BankProdFedRPT", "1"); }, 0},
        {"state with the federal transfer",
         [](EfilePredicates& t) {
             // This is the one row with all three parts: Fed chosen, CA chosen and the federal
             // transfer set. Each of the other rows lacks at least one of them and expects 0.
             t.Choose("Fed");
             t.Choose("CA");
             t.SetNamed("FEDERAL", "BankProdFedRPT", "1");
         },
         1},
        {"federal and state without a transfer", [](EfilePredicates& t) { t.Choose("Fed"); t.Choose("CA"); }, 0},
        {"state alone with its own transfer",
         [](EfilePredicates& t) { t.Choose("CA"); t.SetNamed("FEDERAL", "BankProdStateRPT", "1"); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The field starts at the opposite of the expected value: "0" where 1 is expected and "1"
        // where 0 is. An action that left the field alone would therefore fail in every row.
        SetNamed("FEDERAL", "AskStateRpt", c.ask != 0 ? "0" : "1");
        c.arrange(*this);
        EXPECT_FALSE(Predicate("CHECKBANKSTATEQUALIFIES()"));
        EXPECT_EQ(c.ask, Federal()->GetNamedInt("AskStateRpt"));
        Enter("USWEFOPTIONS", 1, "Fed", "");
        Enter("USWEFOPTIONS", 1, "CA", "");
        SetNamed("FEDERAL", "BankProdFedRPT", "0");
        SetNamed("FEDERAL", "BankProdStateRPT", "0");
    }
}

// One local server plays all the services these predicates call. The members are built before
// SetUp runs, so the server's address is known when the settings are written, and SetUp then
// leaves a return with a social security number and both Fed and CA chosen.
class PreFilingPredicates : public EfilePredicates {
public:
    void SetUp() override
    {
        EfilePredicates::SetUp();
        // All three services get the same base address, so the fake server tells the requests
        // apart by their path alone.
        for (const char* service : {"11", "33", "45"})
            app.Set("SERVICEADDRESS", service, server.BaseUrl());
        // The settings are read again only after the loop, once all three addresses are in place.
        ServerMode::instance().readAgain();
        Enter("USWTPINFO", 1, "TaxpayerSSN", "123-45-6789");
        Choose("Fed");
        Choose("CA");
    }
    void TearDown() override { ServerMode::instance().readAgain(); }
    // This covers only the paths under /s_state_download/. Registering a path a second time is how
    // the test changes a service's answer halfway through.
    void Reply(const char* path, const char* body)
    {
        server.Answer("POST", std::string("/s_state_download/") + path, TestSupport::FakeReply::Text(body));
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(PreFilingPredicates, AnswerFromTheServices)
{
    Reply("isModuleAccepted.asp", "<r><hasAcceptedFed>1</hasAcceptedFed><modules><FED0><duplicateReturn>1"
                                  "</duplicateReturn></FED0></modules></r>");
    Reply("isAllModulesAccepted.asp", "false");
    server.Answer("POST", "/quorinapi/EFValidation/GetFullYearResidentStates",
                  TestSupport::FakeReply::Json(R"([{"Module":"NY"},{"Module":"PA"}])"));

    EXPECT_TRUE(Predicate("CHECKEFPREFILINGERROR"));
    // The predicate does more than answer: the duplicateReturn of 1 in the reply ends up in the
    // federal return's DuplicateReturn.
    EXPECT_EQ(1, Federal()->GetNamedInt("DuplicateReturn"));
    // This has to be read before the next predicate runs, because it looks at the most recent
    // request and another call to a service would replace it.
    EXPECT_NE(std::string::npos, server.LastRequest().body.find("<CA><name>CA</name>"));
    EXPECT_TRUE(Predicate("CANFILESTATEONLY")) << "the federal return was accepted";
    EXPECT_FALSE(Predicate("CHECKALLMODULESACCEPTED"));
    EXPECT_FALSE(Predicate("CHECKFYRSTATEERROR")) << "CA is no full-year state: nothing to count";
    // With California marked there are three full-year states, one from the return and two from
    // the service. Before that the same reply of NY and PA gave false.
    SetNamed("CA", "FullYearState", "1");
    EXPECT_TRUE(Predicate("CHECKFYRSTATEERROR")) << "CA, then NY and PA from the service";

    // This reply has no modules element at all, and DuplicateReturn is expected to go back from 1
    // to 0 and not to keep the earlier finding.
    Reply("isModuleAccepted.asp", "<r><hasAcceptedFed>0</hasAcceptedFed></r>");
    Reply("isAllModulesAccepted.asp", "true");
    EXPECT_FALSE(Predicate("CHECKEFPREFILINGERROR"));
    EXPECT_EQ(0, Federal()->GetNamedInt("DuplicateReturn"));
    EXPECT_FALSE(Predicate("CANFILESTATEONLY"));
    EXPECT_TRUE(Predicate("CHECKALLMODULESACCEPTED"));

    // Services that do not answer let the filing go on.
    server.Stop();
    EXPECT_FALSE(Predicate("CHECKEFPREFILINGERROR"));
    // The last reply before the stop made this predicate false, so true now shows the answer used
    // when the service is silent and not a remembered one.
    EXPECT_TRUE(Predicate("CANFILESTATEONLY"));
    EXPECT_TRUE(Predicate("CHECKALLMODULESACCEPTED"));
    // California is still marked as a full-year state, so the false answer comes from the lost
    // service and not from a change in the return.
    EXPECT_FALSE(Predicate("CHECKFYRSTATEERROR"));
}

}  // namespace
