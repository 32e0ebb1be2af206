// The condition language of the scripts, line by line, against a real 1040
// return: results, GOTO targets, and the error texts with their positions.
#include "interview/scripts/CompoundCondition.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "interview/qrml/MarkupServices.h"
#include "interview/scripts/AuditRegistrationQuery.h"
#include "interview/scripts/PredicateNames.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerMode.h"
#include "tests/interview/scripts/InterviewFixture.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/FakeW2Services.h"

namespace {

using InterviewTest::InterviewFixture;

// A return with a named taxpayer and two W-2 copies, of which only the first has wages. The
// question stands on the second copy, so a line that reads the wrong copy gives a different
// answer. Evaluate runs one line against this state and gathers what the condition reports.
class ConditionLines : public InterviewFixture {
protected:
    // The base fixture goes first because it prepares the host that the entries below are made in.
    // AddCopy answers with the new copy's number, and both copies must exist before the question
    // can point at the second.
    void SetUp() override
    {
        InterviewFixture::SetUp();
        Enter("USWTPINFO", 1, "TaxpayerFName", "Ann");
        ASSERT_EQ(AddCopy("USDW2"), 1);
        ASSERT_EQ(AddCopy("USDW2"), 2);
        Enter("USDW2", 1, "Wages", "100");
        question.m_strScript = "IV_USTest";
        question.m_strName = "Q1";
        question.m_formRec = CopyAt("USDW2", 2);
    }

    // Result, target and error are independent: a false line still has a target, and a line with
    // an error can still have result 1.
    struct Outcome {
        int result = 0;
        std::string target;
        int error = 0;
        std::string errorText;
    };

    // Each line gets a condition of its own, so no error text carries over. The getters are read
    // after Evaluate, which fills them. The last parameter chooses whose copy CURRENTCOPY means:
    // the question's, or the interview's for an alert script.
    Outcome Evaluate(const std::string& line, bool alertScript = false)
    {
        CCompoundCondition condition(line, manager, &real.host, question, 0, alertScript);
        Outcome out;
        out.result = condition.Evaluate();
        out.target = condition.GetGotoTarget();
        out.error = condition.GetErrorCode();
        out.errorText = condition.GetErrorText();
        return out;
    }

    stQuestion question;
};

struct Line {
    const char* text;
    int result;
    const char* target;
    int error;
};

TEST_F(ConditionLines, StatementsOperatorsAndOperands)
{
    // Operators apply strictly from left to right: TRUE OR FALSE gives TRUE, then AND FALSE gives
    // 0, while brackets around the last pair give 1. NOT only sets a mark, so NOT NOT TRUE is the
    // same as NOT TRUE. Targets come back in capitals, and a line that starts with TRUE ignores
    // its GOTO.
    const Line lines[] = {
        // Statement forms.
        {"", 0, "", 0},
        {"    ", 0, "", 0},
        {"Hello GOTO Q2", 0, "Q2", 0},
        {"IFGOTO Q5", 0, "Q5", 0},
        {"TRUE GOTO Q9", 1, "", 0},
        {"FALSE", 0, "", 0},
        {"// IF TRUE GOTO Q2", 0, "Q2", 0},
        {"goto q3", 1, "Q3", 0},
        {"  GOTO   IV_USSTEP7_States  ", 1, "IV_USSTEP7_STATES", 0},
        // Operators: no precedence, no short-circuit, NOT sets.
        {"IF NOT TRUE GOTO N", 0, "N", 0},
        {"IF NOT FALSE GOTO N", 1, "N", 0},
        {"IF NOT NOT TRUE GOTO N", 0, "N", 0},
        {"IF TRUE OR FALSE AND FALSE GOTO N", 0, "N", 0},
        {"IF TRUE || FALSE && FALSE GOTO N", 0, "N", 0},
        {"IF TRUE OR (FALSE AND FALSE) GOTO N", 1, "N", 0},
        {"IF FALSE & TRUE GOTO N", 1, "N", 0},
        {"IF TRUE &&& FALSE GOTO N", 0, "N", 0},
        {"IF TRUE & & FALSE GOTO N", 0, "N", 0},
        {"IF (TRUE GOTO N", 1, "N", 0},
        {"IF NOT(FALSE) GOTO N", 1, "N", 0},
        // Field operands: whether the field has a value.
        {"if uswtpinfo.taxpayerfname,1 goto next", 1, "NEXT", 0},
        {"IF USWTPINFO.TAXPAYERLNAME,1 GOTO N", 0, "N", 0},
        {"IF USDW2.WAGES,1 GOTO N", 1, "N", 0},
        {"IF USDW2.WAGES,2 GOTO N", 0, "N", 0},
        {"IF USDW2.WAGES,3 GOTO N", 0, "N", 0},
        {"IF USDW2.WAGES,CURRENTCOPY GOTO N", 0, "N", 0},
        {"IF USDW2.WAGES(0),1 GOTO N", 1, "N", 0},
        {"IF USDW2.WAGES(0) && TRUE GOTO N", 0, "N", 0},
        {"IF USDW2.NOSUCHFIELD,1 GOTO N", 0, "N", 0},
        {"IF ZZFORM.FIELD,1 GOTO N", 0, "N", 0},
        {"IF USDW2.WAGES,CHILDCOPY GOTO N", 0, "N", 0},
        // Predicates; a call text ends at the first ")".
        {"IF HAVECOPY(USDW2) GOTO N", 1, "N", 0},
        {"IF HAVECOPY(USDW2C) GOTO N", 0, "N", 0},
        {"IF HAVEMODULE(US) AND NOT HAVEMODULE(CA) GOTO N", 1, "N", 0},
        {"IF HAVECOPY(USDW2 AND TRUE GOTO N", 0, "N", 0},
        {"IF HAVECOPY(NOTHAVETPSSN) GOTO N", 1, "N", 0},
        {"IF ISQUICKENTRYALLOWED() AND HAVEPREPARER() GOTO N", 1, "N", 0},
        {"IF ISRETURNINGUSER() OR HAVEFILED(US) GOTO N", 0, "N", 0},
        {"IF HAVEGENERICSTATEMODULE_GTE(MA) GOTO IV_??INTERVIEW_STEP1", 0, "IV_??INTERVIEW_STEP1", 0},
        {"IF (AD_USREVIEW_RED1) GOTO AD_USREVIEW_RED1", 1, "AD_USREVIEW_RED1", 0},
        {"IF (AD_USREVIEW_NONE) GOTO X", 0, "X", 0},
    };
    for (const Line& line : lines) {
        const Outcome out = Evaluate(line.text);
        EXPECT_EQ(out.result, line.result) << line.text;
        // The target is compared for false lines too, since it is read from the line whatever the
        // condition gives.
        EXPECT_EQ(out.target, line.target) << line.text;
        EXPECT_EQ(out.error, line.error) << line.text << out.errorText;
    }
}

TEST_F(ConditionLines, ErrorsNameTheirPositionInTheRewrittenLine)
{
    struct Fault {
        const char* text;
        int result;
        int error;
        const char* errorText;
    };
    // A position counts in the rewritten line, but the message quotes the line as written.
    // USWTPINFO.NAME ends at character 17 and is reported near 19; after AND, USWTPINFO ends at
    // 21, or 20 once rewritten, and is reported near 22. When form and field are both missing,
    // both messages appear and the code is the field's, -9.
    const Fault faults[] = {
        {"IF 1 GOTO N", 0, -12, "\r\n\tInvalid Condition - invalid character in condition "},
        {"IF TRUE) GOTO N", 1, -12, "\r\n\tInvalid Condition - invalid character in condition "},
        {"IF TRUE AND _X GOTO N", 1, -12, "\r\n\tInvalid Condition - invalid character in condition "},
        {"IF TRUE AND USDW2.WAGES(1 GOTO N", 1, -11,
         "\r\n\tInvalid Condition - missing or invalid index  near position 27 (IF TRUE AND USDW2.WAGES(1 GOTO N)"},
        // " AND " is one character shorter once rewritten: the positions count there.
        {"IF TRUE AND USWTPINFO GOTO N", 1, -9,
         "\r\n\tInvalid Condition - missing or invalid form  near position 22 (IF TRUE AND USWTPINFO GOTO N)"
         "\r\n\tInvalid Condition - missing or invalid field  near position 22 (IF TRUE AND USWTPINFO GOTO N)"},
        {"IF USWTPINFO.NAME GOTO N", 0, -9,
         "\r\n\tInvalid Condition - missing or invalid field  near position 19 (IF USWTPINFO.NAME GOTO N)"},
        // "AND" right before "(" is no operator: it starts a field operand.
        {"IF TRUE AND(FALSE) GOTO N", 1, -9,
         "\r\n\tInvalid Condition - missing or invalid form  near position 18 (IF TRUE AND(FALSE) GOTO N)"
         "\r\n\tInvalid Condition - missing or invalid field  near position 20 (IF TRUE AND(FALSE) GOTO N)"},
        {"IF AD_USREVIEW_RED1 GOTO X", 0, -8,
         "\r\n\tInvalid Condition - missing or invalid form  near position 21 (IF AD_USREVIEW_RED1 GOTO X)"},
    };
    for (const Fault& fault : faults) {
        const Outcome out = Evaluate(fault.text);
        // The result reached before the fault is kept: "IF TRUE)" is 1 together with error -12. A
        // caller that looks only at the result would take such a line as passed.
        EXPECT_EQ(out.result, fault.result) << fault.text;
        EXPECT_EQ(out.error, fault.error) << fault.text;
        EXPECT_EQ(out.errorText, fault.errorText) << fault.text;
    }
}

TEST_F(ConditionLines, EveryPredicateOfTheLineRunsWhateverTheResult)
{
    ASSERT_EQ(Federal()->GetNamedInt("EFAlerts"), 0);
    // FALSE on the left already decides the line, but the predicate on the right is still called
    // and changes the return. Adding short-circuit evaluation would lose such effects.
    const Outcome out = Evaluate("IF FALSE AND PASSESEFALERTS() GOTO N");
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(Federal()->GetNamedInt("EFAlerts"), 1) << "the e-file check ran and switched the e-file alerts on";
}

TEST_F(ConditionLines, StatePredicatesFillTheTargetsPlaceholder)
{
    real.host.FindModule("NY")->SetActive(1);
    Outcome out = Evaluate("IF HAVEGENERICSTATEMODULE_GTE(MA) GOTO IV_??INTERVIEW_STEP1");
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.target, "IV_NYINTERVIEW_STEP1");
    real.host.FindModule("CA")->SetActive(1);
    out = Evaluate("IF HAVEGENERICSTATEMODULE_GTE(MA) GOTO IV_??INTERVIEW_STEP1");
    EXPECT_EQ(out.target, "IV_NYINTERVIEW_STEP1") << "CA lies before MA";
    // With A as the lower bound both active states qualify, and the first in order, CA, is taken.
    out = Evaluate("IF HAVEGENERICSTATEMODULE_GTE(A) GOTO IV_??INTERVIEW_STEP1");
    EXPECT_EQ(out.target, "IV_CAINTERVIEW_STEP1");
    out = Evaluate("IF HAVEGENERICSTATEMODULE_GTE(A) GOTO NOPLACEHOLDER");
    EXPECT_EQ(out.result, 0) << "without \"??\" the predicate answers FALSE";
    EXPECT_EQ(Evaluate("IF HAVESTATES() AND HASEFSTATE() AND HAVEMULTIEFSTATES() GOTO N").result, 1);
    // The modules stay as they were left between lines, so switching New York off leaves
    // California alone, and one state is not several.
    real.host.FindModule("NY")->SetActive(0);
    EXPECT_EQ(Evaluate("IF HAVEMULTIEFSTATES() GOTO N").result, 0);
}

// The return's recommended states (home state and W-2 states) and the state
// chosen online fill the target's placeholder: the first recommended state in
// the product's order; the chosen state only while its module is on.
TEST_F(ConditionLines, RecommendedAndChosenStatesFillTheTargetsPlaceholder)
{
    const std::string recommended = "IF HAVEUSWRECSTATE() GOTO IV_??INTERVIEW_STEP1";
    EXPECT_EQ(Evaluate(recommended).result, 0) << "no home state and no W-2 state";
    // The state is entered in small letters on the second W-2 and comes back as NY in the target.
    // No state module has been switched on yet, so a recommendation rests on the entered states
    // and not on active modules.
    Enter("USDW2", 2, "St", "ny");
    Outcome out = Evaluate(recommended);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.target, "IV_NYINTERVIEW_STEP1");
    Enter("USWTPINFO", 1, "State", "CA");
    EXPECT_EQ(Evaluate(recommended).target, "IV_CAINTERVIEW_STEP1") << "CA stands before NY in the product's list";
    EXPECT_EQ(Evaluate("IF HAVEUSWRECSTATE() GOTO NOPLACEHOLDER").result, 0);

    const std::string chosen = "IF SELECTEDANDHAVEMODULE() GOTO IV_??INTERVIEW_STEP1";
    EXPECT_EQ(Evaluate(chosen).result, 0) << "no state chosen";
    ICalcField* state = Federal()->GetFormManager()->GetNameValuePair("OLState");
    ASSERT_NE(state, nullptr);
    // SetText answers 0 when it refuses the text, which would leave no state chosen and make the
    // next check pass for the wrong reason.
    ASSERT_NE(state->SetText("ny"), 0);
    state->Commit();
    EXPECT_EQ(Evaluate(chosen).result, 0) << "the New York module is off";
    real.host.FindModule("NY")->SetActive(1);
    out = Evaluate(chosen);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.target, "IV_NYINTERVIEW_STEP1");
}

// HAVEFILED asks for the module's e-file or print stamp; a stamp stored
// without any text is no stamp. "US" names the federal module.
TEST_F(ConditionLines, FiledMeansAStampWithItsTime)
{
    struct Case {
        const char* key;
        // The number of bytes of the stamp that are stored: 23 is its 22 characters and the
        // terminating zero, and 0 creates the key with nothing in it.
        std::size_t size;
        const char* line;
        int result;
    };
    const Case cases[] = {
        {nullptr, 0, "IF HAVEFILED(US) GOTO N", 0},
        {"MODEFILE_FEDERAL", 0, "IF HAVEFILED(US) GOTO N", 0},
        {"MODPRINT_FEDERAL", 0, "IF HAVEFILED(US) GOTO N", 0},
        {"MODEFILE_FEDERAL", 23, "IF HAVEFILED(US) GOTO N", 1},
        {"MODPRINT_NY", 23, "IF HAVEFILED(NY) GOTO N", 1},
        {"MODPRINT_NY", 23, "IF HAVEFILED(CA) GOTO N", 0},
    };
    const char stamp[] = "04/01/2016 10:00:00 AM";
    for (const Case& c : cases) {
        // Clears the stamps of earlier cases. Without this the federal e-file stamp would still be
        // there in a later case and could answer for a key that the case does not set.
        for (const char* key : {"MODEFILE_FEDERAL", "MODPRINT_FEDERAL", "MODPRINT_NY"})
            real.store.DeleteData(key);
        if (c.key != nullptr) {
            ASSERT_EQ(real.store.SetData(c.key, stamp, c.size), 1);
        }
        EXPECT_EQ(Evaluate(c.line).result, c.result) << c.line << " with " << (c.key ? c.key : "no stamp") << ", "
                                                     << c.size << " bytes";
    }
}

TEST_F(ConditionLines, TheCopyOfAnAlertLineIsTheInterviewsCopy)
{
    // The interview now stands on copy 1, which has wages, and the question on copy 2, which has
    // none, so the same line tells by its result which copy was read.
    manager.m_curFormRec = CopyAt("USDW2", 1);
    EXPECT_EQ(Evaluate("IF USDW2.WAGES,CURRENTCOPY GOTO N", true).result, 1);
    EXPECT_EQ(Evaluate("IF USDW2.WAGES,CURRENTCOPY GOTO N", false).result, 0) << "the question's own copy 2";
}

TEST_F(ConditionLines, CallArgumentsRespectNestingAndQuotes)
{
    // Arguments are numbered from 1 and lose the blanks around them. Commas inside inner brackets
    // or quotes do not separate, so the second text has two arguments, a(b,c) and d,e, the latter
    // without its quotes. A number past the last argument, or a text without brackets, gives an
    // empty string.
    EXPECT_EQ(CCompoundCondition::CallArgument("HAVECHILDREN(USF1040, CURRENTCOPY ,USWOTHINC)", 2), "CURRENTCOPY");
    EXPECT_EQ(CCompoundCondition::CallArgument("F(a(b,c),\"d,e\")", 1), "a(b,c)");
    EXPECT_EQ(CCompoundCondition::CallArgument("F(a(b,c),\"d,e\")", 2), "d,e");
    EXPECT_EQ(CCompoundCondition::CallArgument("F(a)", 2), "");
    EXPECT_EQ(CCompoundCondition::CallArgument("F", 1), "");
}

}  // namespace

namespace {

// The line-item details of a whole-dollar field are rounded to dollars before
// they are compared with the field.
TEST_F(ConditionLines, DetailsAreComparedWithTheFieldInWholeDollars)
{
    real.CreateReturnFile("details.q16");
    ASSERT_EQ(AddCopy("USSCHA"), 1);
    Enter("USSCHA", 1, "StateLocalTax", "124");
    const Tax::xstring key("DL_FEDERAL_USSCHA_001_STATELOCALTAX_000");
    // Builds the stored form by hand: one leading byte, then 144 bytes per record with the amount
    // at offset 132 as eight bytes, lowest first. For 12000, hexadecimal 2EE0, byte 133 is E0 and
    // byte 134 is 2E; the second record's amount starts at 1 + 144 + 132 = 277. Everything else
    // stays zero.
    const auto details = [&](std::vector<std::int64_t> amounts) {
        std::vector<unsigned char> blob(1 + 144 * amounts.size(), 0);
        for (std::size_t i = 0; i < amounts.size(); ++i)
            for (int b = 0; b < 8; ++b)
                blob[1 + 144 * i + 132 + static_cast<std::size_t>(b)] =
                    static_cast<unsigned char>(static_cast<std::uint64_t>(amounts[i]) >> (8 * b));
        ASSERT_EQ(real.store.SetData(key, blob), 1);
    };
    const char* line = "IF INVALIDDETAILS(USSCHA.STATELOCALTAX,1) GOTO N";
    EXPECT_EQ(Evaluate(line).result, 1) << "a value and no details";
    // The total is rounded, not each line: 12000 + 350 = 12350 cents becomes 124 dollars, the
    // amount entered in the field.
    details({12000, 350});
    EXPECT_EQ(Evaluate(line).result, 0) << "12350 cents round to 124 dollars";
    // Replaces the earlier details under the same key, so just this one line counts.
    details({12349});
    EXPECT_EQ(Evaluate(line).result, 1) << "12349 cents round to 123 dollars";
    EXPECT_EQ(Evaluate("IF INVALIDDETAILS(USSCHA.STATELOCALTAX,2) GOTO N").result, 0) << "no second copy";
}

TEST_F(ConditionLines, EveryPredicateAnswersFromItsTableEntry)
{
    // One active state is enough for HAVESTATES and HASEFSTATE, while HAVEMULTIEFSTATES stays with
    // the unlisted predicates that answer 0.
    real.host.FindModule("NY")->SetActive(1);
    // The interview stands on the first of the two W-2 copies, so that another one follows it.
    manager.m_curFormRec = CopyAt("USDW2", 1);
    // The pre-filing predicates ask the e-file services: here a fake on this
    // machine that knows nothing, so the filing goes on.
    TestSupport::FakeAppServices app;
    TestSupport::FakeServer services(TestSupport::FakeServer::Https);
    TestSupport::TrustFakeServers trust;
    services.SetFallback(TestSupport::FakeReply::Status(404));
    for (const char* service : {"11", "33", "45"})
        app.Set("SERVICEADDRESS", service, services.BaseUrl());
    // The addresses of the fake have to be set before this, as the settings are read again here.
    ServerMode::instance().readAgain();
    int saves = 0;
    manager.SetSaveReturnHandler([&saves] {
        ++saves;
        return true;
    });
    // Call texts and their answers on this return; every predicate not
    // listed answers FALSE to a call without arguments.
    const std::map<std::string, int> answers = {
        {"NOTHAVETPSSN()", 1},
        {"HAVEPREPARER()", 1},
        {"HASEFSTATE()", 1},
        {"HAVESTATES()", 1},
        {"ISQUICKENTRYALLOWED()", 1},
        {"ISRETURNSAVED()", 1},
        {"HAVEMODULE(US)", 1},
        {"HAVEMODULE(NY)", 1},
        {"HAVEMODULE(CA)", 0},
        {"HAVEMODULE(U)", 0},
        {"HAVEFILED(US)", 0},
        {"HAVEUSERMODIFIEDFORM(USDW2)", 1},
        {"HAVECHILDREN(USF1040,1,USWOTHINC)", 0},
        {"HAVECOPY(USDW2)", 1},
        {"HAVECOPY(USDW2C)", 0},
        {"HAVENEXTCOPY(USDW2)", 1},
        {"INVALIDDETAILS(USDW2.WAGES,1)", 1},
        {"ISSTOPVIEW(USDW2)", 0},
        {"HASK1IMPORTFILE1041(X)", 0},
        {"CANFILESTATEONLY()", 1},
        {"CHECKALLMODULESACCEPTED()", 1},
        // Unknown names and names not upper-cased answer FALSE.
        {"NOSUCHPREDICATE()", 0},
        {"havemodule(us)", 0},
        // The first name of the list found anywhere in the text decides.
        {"SELECTEDANDNOTHAVEMODULE(US)", 0},
        {"XHAVEPREPARERX", 1},
        {"HAVECOPY(NOTHAVETPSSN)", 1},
    };
    // The line TRUE is only there to construct the condition; it is never evaluated. The call text
    // goes straight to the predicate lookup, without the capitals and bracket handling of a full
    // line, which is why a name in small letters finds nothing.
    const auto solve = [&](const std::string& text) {
        CCompoundCondition condition("TRUE", manager, &real.host, question, 0, false);
        return condition.SolveInterviewFunction(text);
    };
    // Walks the program's own list of names, so a predicate added there is tested at once and must
    // answer 0 without arguments or be entered in the map.
    for (const char* name : InterviewPredicates::kNames) {
        const std::string text = std::string(name) + "()";
        const auto listed = answers.find(text);
        EXPECT_EQ(solve(text), listed != answers.end() ? listed->second : 0) << text;
    }
    for (const auto& [text, answer] : answers)
        EXPECT_EQ(solve(text), answer) << text;
    // ISRETURNSAVED() is solved once in the loop over the names and once in the loop over the map,
    // and each call runs the save handler.
    EXPECT_EQ(saves, 2) << "ISRETURNSAVED saves the return each time";
    ServerMode::instance().readAgain();
}

// ISZEZAVEDAZEZREG asks about the return's EFIN and keeps the answer in the
// return: the connection error and the registration, true only for a
// registration the service answered. Without an installed service it counts
// as unreachable.
TEST_F(ConditionLines, EfinRegistrationAsksTheServiceAndKeepsItsAnswer)
{
    // Gives back a preset answer and notes the EFIN of each request, so the test can check both
    // what was asked and how often.
    class ScriptedRegistration final : public Tax::IAuditRegistrationQuery {
    public:
        Tax::AuditRegistrationAnswer IsEfinRegistered(const std::string& efin) override
        {
            asked.push_back(efin);
            return answer;
        }
        Tax::AuditRegistrationAnswer answer;
        std::vector<std::string> asked;
    };
    ICalcField* efin = Federal()->GetFormManager()->GetNameValuePair("ZezavedAzezEFIN");
    ASSERT_NE(efin, nullptr) << "the return keeps the EFIN the service is asked about";
    efin->SetText("123456");
    const auto solve = [&] {
        CCompoundCondition condition("TRUE", manager, &real.host, question, 0, false);
        return condition.SolveInterviewFunction("ISZEZAVEDAZEZREG()");
    };

    // Runs before any service is installed, so it is not among the requests counted later.
    EXPECT_EQ(solve(), 0);
    EXPECT_EQ(Federal()->GetNamedInt("PPRegAPIConnectError"), 1) << "no service installed";

    ScriptedRegistration service;
    // The installed query is a plain pointer to a local object. The earlier one is kept and put
    // back, so that nothing points to the object after the test.
    Tax::IAuditRegistrationQuery* previous = Tax::SetAuditRegistrationQuery(&service);
    struct Case {
        bool error;
        bool registered;
        int result;
    };
    // A registration counts only without a connection error: the pair error and registered still
    // gives 0.
    for (const Case c : {Case{false, true, 1}, Case{false, false, 0}, Case{true, false, 0}, Case{true, true, 0}}) {
        service.answer = {c.error, c.registered};
        EXPECT_EQ(solve(), c.result) << c.error << c.registered;
        EXPECT_EQ(Federal()->GetNamedInt("PPRegAPIConnectError"), c.error ? 1 : 0) << c.error << c.registered;
        // The return keeps the predicate's result and not the service's raw answer, so a
        // registration reported along with an error is stored as 0.
        EXPECT_EQ(Federal()->GetNamedInt("ZezavedAzezReg"), c.result) << c.error << c.registered;
    }
    Tax::SetAuditRegistrationQuery(previous);
    ASSERT_EQ(service.asked.size(), 4u);
    EXPECT_EQ(service.asked.front(), "123456");

    // A condition line reads the kept answer on its way.
    service.answer = {false, true};
    Tax::SetAuditRegistrationQuery(&service);
    // The last case above left the kept registration at 0. The line can be 1 only if the predicate
    // runs first and stores 1 before the operand to its right reads the value, so the order from
    // left to right matters here.
    EXPECT_EQ(Evaluate("IF ISZEZAVEDAZEZREG() AND USNamedValues.ZezavedAzezReg,1 GOTO Done").result, 1);
    Tax::SetAuditRegistrationQuery(previous);
}

// IFALLOWW2IMPORT is never true; it asks the W-2 import service about the
// employer of the question's own W-2 copy.
TEST_F(ConditionLines, AllowW2ImportChecksTheEmployerOfTheQuestionsW2)
{
    TestSupport::ScriptedW2Transport service;
    // The two copies get different EINs, so the one in the request shows which copy was read.
    Enter("USDW2", 1, "EIN", "11-1111111");
    Enter("USDW2", 2, "EIN", "22-2222222");
    CCompoundCondition condition("TRUE", manager, &real.host, question, 0, false);
    EXPECT_EQ(condition.SolveInterviewFunction("IFALLOWW2IMPORT()"), 0);
    // No answer has been scripted for the service; the request is still recorded, and that is what
    // the test looks at.
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].path, "/W2Import/IsEinValid?isTest=false&ein=22-2222222&olTaxId=0");
}

// The predicate answers what the program's Save did: a refused or failed
// save, or no Save at all, is FALSE.
TEST_F(ConditionLines, ReturnSavedAnswersWhatTheSaveDid)
{
    const auto solve = [&] {
        CCompoundCondition condition("TRUE", manager, &real.host, question, 0, false);
        return condition.SolveInterviewFunction("ISRETURNSAVED()");
    };
    EXPECT_EQ(solve(), 0) << "no Save installed: nothing was saved";
    int saves = 0;
    bool succeeds = false;
    // The handler reads succeeds by reference, so changing the variable later changes the outcome
    // of the next save without installing another handler.
    manager.SetSaveReturnHandler([&] {
        ++saves;
        return succeeds;
    });
    EXPECT_EQ(solve(), 0) << "the save failed";
    succeeds = true;
    EXPECT_EQ(solve(), 1);
    // The first call ran before a handler was installed and saved nothing; the failed and the
    // successful save make the two.
    EXPECT_EQ(saves, 2);
}

}  // namespace
