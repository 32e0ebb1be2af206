// The condition tokens and the transaction tags of the mark-up as the driver
// runs them with the program's own processors: the expression syntax and the
// branch stack (golden strings), branches carried across passes, keywords of
// dead branches never asked, the e-file module loops over a submission, and
// a keyword table against the stand-in 1040 return.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "interview/qrml/FilterOutputBuffer.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/ParseQuorinConditions.h"
#include "interview/qrml/ParseQuorinTransactions.h"
#include "interview/qrml/ProcessorFactory.h"
#include "interview/qrml/QRMLPageContext.h"
#include "interview/qrml/SubmissionRecord.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "practice/services/PreparerData.h"
#include "tests/interview/qrml/QrmlTestSupport.h"

namespace {

using QrmlTest::StandIn1040;

// Runs one text through a fresh filter, so no open branch or page state carries over from an
// earlier call. The host pointer goes in before Filter runs; null stands for no return, which is
// enough for keywords with a constant answer.
std::string Filtered(const std::string& text, CTaxModuleManager* host = nullptr)
{
    HTMLTextFilter filter;
    filter.m_pModuleManager = host;
    std::string out;
    filter.Filter(out, text);
    return out;
}

// One golden-string row, shared by the condition table and the transaction table. The name appears
// only in the failure trace.
struct Case {
    const char* name;
    const char* text;
    const char* expected;
};

// "!IFPREPARER" always answers true and "!IFONLINE" always false: the
// expression cases below need no return.
TEST(ConditionTokens, ExpressionsAndBranches)
{
    // Operators have no precedence: true OR false AND false is read as (true OR false) AND false,
    // hence "n", where the usual rule would give "y". An operator stays in force until another
    // replaces it, so AND also joins a third operand that follows a mere blank. With no operator
    // at all, a later keyword replaces the result so far. In the argument-list row the first ')'
    // ends the list and the second ends the token, so the rest of the condition comes out as text
    // inside a live branch.
    const Case cases[] = {
        {"no token", "plain <b>text</b>", "plain <b>text</b>"},
        {"empty", "", ""},
        {"true branch", "a<!IFPREPARER>b<!ELSE>c<!ENDIF>d", "abd"},
        {"false branch", "a<!IFONLINE>b<!ELSE>c<!ENDIF>d", "acd"},
        {"keyword in lower case", "<!ifpreparer>x<!endif>", "x"},
        {"keyword with an extra letter is text", "<!IFPREPARERS>x<!ENDIF>y", "<!IFPREPARERS>xy"},
        {"A or B and C, left to right", "<!IFPREPARER OR !IFONLINE AND !IFOCR>y<!ELSE>n<!ENDIF>", "n"},
        {"A or B and C true", "<!IFONLINE OR !IFPREPARER AND !IFQUICKENTRYALLOWED>y<!ELSE>n<!ENDIF>", "y"},
        {"operator carries to a third operand", "<!IFPREPARER AND !IFPREPARER !IFONLINE>y<!ELSE>n<!ENDIF>", "n"},
        {"not before a group: both false", "<NOT (!IFONLINE OR !IFOCR)>y<!ELSE>n<!ENDIF>", "y"},
        {"not before a group: one true", "<NOT (!IFONLINE OR !IFPREPARER)>y<!ELSE>n<!ENDIF>", "n"},
        {"not negates only its keyword", "<!IFPREPARER AND NOT !IFONLINE>y<!ELSE>n<!ENDIF>", "y"},
        {"not before the second of two", "<!IFONLINE AND NOT !IFPREPARER>y<!ELSE>n<!ENDIF>", "n"},
        {"two keywords with a blank: the second counts", "<!IFPREPARER !IFONLINE>y<!ELSE>n<!ENDIF>", "n"},
        {"blank before the keyword: no token", "< !IFPREPARER>x<!ENDIF>", "< !IFPREPARER>x"},
        {"nested: dead outer hides all", "<!IFONLINE>x<!IFPREPARER>y<!ELSE>z<!ENDIF>w<!ENDIF>.", "."},
        {"nested: live outer, dead inner", "<!IFPREPARER>x<!IFONLINE>y<!ELSE>z<!ENDIF>w<!ENDIF>.", "xzw."},
        {"second else switches back", "<!IFPREPARER>a<!ELSE>b<!ELSE>c<!ENDIF>", "ac"},
        {"else and end at depth zero", "a<!ELSE>b<!ENDIF>c", "abc"},
        {"else tag with a longer name", "<!IFPREPARER>a<!ELSEWHERE>b<!ENDIF>", "a"},
        {"argument list skipped to its first ')'", "<NOT !IFSTOPVIEW(a(b)) AND !IFONLINE>y<!ENDIF>",
         " AND !IFONLINE>y"},
        {"unknown keyword: its else acts on the enclosing branch", "<!IFPREPARER><!IFNOSUCH>a<!ELSE>b<!ENDIF>c",
         "<!IFNOSUCH>ac"},
        {"text ending inside a token", "x<!IFPREPARER AND", "x"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, since all rows share the one assertion below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Filtered(c.text));
    }
}

// The branch stack belongs to the filter, so one object must serve all the passes; the helper
// above would start with an empty stack each time.
TEST(ConditionTokens, OpenBranchCarriesToTheNextPassUntilReset)
{
    HTMLTextFilter filter;
    std::string out;
    filter.Filter(out, "first<!IFONLINE>hidden");
    EXPECT_EQ("first", out);
    // The first pass left a dead branch open, so this text starts hidden. The else revives it and
    // a second, live branch opens inside. Filter replaces the contents of out and does not append,
    // which is why "first" is gone from the result.
    filter.Filter(out, "still hidden<!ELSE>shown<!IFPREPARER>inner");
    EXPECT_EQ("showninner", out);
    // Two branches are still open here, the inner one live, and the two end tags close both.
    filter.Filter(out, " more<!ENDIF><!ENDIF> after");
    EXPECT_EQ(" more after", out);

    filter.Filter(out, "<!IFONLINE>open");
    // Without the reset the dead branch opened just above would swallow the next text.
    filter.Reset();
    filter.Filter(out, "live again");
    EXPECT_EQ("live again", out);
}

// Counts the keywords that would ask a web service.
class CountingConditions final : public Quorin::ParseDesktopConditions {
public:
    using ParseDesktopConditions::ParseDesktopConditions;
    // The two overrides give opposite answers, so in an OR the first operand already settles the
    // result. A count of two then proves that the second was asked as well.
    bool handleIfCorrectionCenterTag() override
    {
        ++calls;
        return true;
    }
    bool handleIfHavePriorAmexCardTag() override
    {
        ++calls;
        return false;
    }
    // Static because the factory hands each conditions object over in a unique_ptr, leaving the
    // test no instance to read. The count therefore survives from one filter to the next and has
    // to be zeroed before use.
    static int calls;
};
int CountingConditions::calls = 0;

// Installs itself as the processor factory for its own lifetime and puts the previous one back on
// destruction. Nested factories must end in reverse order, which plain local variables ensure.
class CountingFactory final : public Quorin::IProcessorFactory {
public:
    CountingFactory() { previous = Quorin::SetProcessorFactory(this); }
    ~CountingFactory() override { Quorin::SetProcessorFactory(previous); }
    std::unique_ptr<Quorin::ConditionProcessor> MakeConditions(const char** cursor, CTaxModuleManager* modules,
                                                               Quorin::IInterviewState* interview,
                                                               QRMLPageContext& page) override
    {
        // The cursor is passed on as a pointer to the caller's pointer, so the processor reads and
        // advances the same position in the text as the driver.
        return std::make_unique<CountingConditions>(cursor, modules, interview, page, nullptr);
    }
    std::unique_ptr<Quorin::TransactionProcessor> MakeTransactions(const char**, CTaxModuleManager*,
                                                                   FilterOutputBuffer&) override
    {
        // The texts run under this factory hold condition tokens only, so no transaction or macro
        // processor is supplied.
        return nullptr;
    }
    std::unique_ptr<Quorin::MacroProcessor> MakeMacros(const char**, ICalcForm*, CTaxModuleManager*,
                                                       Quorin::IInterviewState*, FilterOutputBuffer&) override
    {
        return nullptr;
    }

private:
    Quorin::IProcessorFactory* previous = nullptr;
};

TEST(ConditionTokens, ServiceKeywordsOfDeadBranchesAreNotAsked)
{
    CountingFactory factory;
    CountingConditions::calls = 0;
    // The outer branch is dead, so the inner token is followed only to keep the nesting right: its
    // else and its end tag belong to it and must not revive the outer branch.
    EXPECT_EQ(".", Filtered("<!IFONLINE><!IFCORRECTIONCENTER OR !IFHAVEPRIORAMEXCARD>x<!ELSE>y<!ENDIF><!ENDIF>."));
    EXPECT_EQ(0, CountingConditions::calls);
    // In a live token every operand is asked, even once the answer is known.
    EXPECT_EQ("x", Filtered("<!IFCORRECTIONCENTER OR !IFHAVEPRIORAMEXCARD>x<!ELSE>y<!ENDIF>"));
    EXPECT_EQ(2, CountingConditions::calls);
}

TEST(ConditionTokens, DeeplyNestedGroupsDoNotExhaustTheStack)
{
    // Every group ends at the token's '>' too, so the outer groups read on
    // to the end of the text.
    const std::string text = "x<!IFPREPARER AND " + std::string(200000, '(') + "!IFONLINE>y<!ENDIF>z";
    EXPECT_EQ("x", Filtered(text));
}

// ----- the submission's modules -----

class TestModule final : public Quorin::ISubmissionModule {
public:
    // The federal flag comes last and defaults to false, so a state needs only name, inclusion and
    // status, while a federal row must spell out an empty error text to reach the flag.
    TestModule(std::string moduleName, bool isIncluded, int code, std::string errorText = {}, bool isFederal = false)
        : name(std::move(moduleName)), included(isIncluded), status(code), error(std::move(errorText)),
          federal(isFederal)
    {
    }
    bool IsIncluded() const override { return included; }
    bool IsFederal() const override { return federal; }
    int GetStatus() const override { return status; }
    std::string GetErrorText() const override { return error; }
    std::string GetDisplayName(bool withSuffix) const override { return withSuffix ? name + " Return" : name; }
    std::string GetStatusLink() const override
    {
        // The link carries the bare name, without the " Return" suffix, and an excluded module has
        // no link at all.
        return included ? "<qr-link href=\"ConsumerEFStatus:" + name + "\">Accepted</qr-link>" : std::string();
    }

    std::string name;
    bool included;
    int status;
    std::string error;
    bool federal;
};

// A list of modules with one cursor, installed as the program's submission record while the object
// lives and replaced by the previous record afterwards. The cursor runs from -1, before the first
// module, to the list's size, past the last. NextModule also hands out excluded modules, so
// skipping them is left to the code under test.
class TestSubmission final : public Quorin::ISubmissionRecord {
public:
    TestSubmission() { previous = Quorin::SetProgramSubmission(this); }
    ~TestSubmission() override { Quorin::SetProgramSubmission(previous); }
    void ResetModuleIterator() override { cursor = -1; }
    Quorin::ISubmissionModule* NextModule(int) override
    {
        // The cast matters: compared with an unsigned size, -1 would turn into a huge number and
        // the cursor would never leave its start. The check also stops the cursor one past the
        // end, so further calls keep returning null.
        if (cursor < static_cast<int>(modules.size()))
            ++cursor;
        return GetCurrentModule();
    }
    Quorin::ISubmissionModule* GetCurrentModule() override
    {
        // The address points into the vector, so it is good only until the test assigns or resizes
        // the list.
        return cursor >= 0 && cursor < static_cast<int>(modules.size()) ? &modules[cursor] : nullptr;
    }

    std::vector<TestModule> modules;
    int cursor = -1;

private:
    Quorin::ISubmissionRecord* previous = nullptr;
};

TEST(TransactionTags, LoopsOverTheIncludedModules)
{
    TestSubmission submission;
    // CA is excluded and is the only module with an error text, so a loop that forgot to check
    // inclusion would show up in both the module rows and the error row.
    submission.modules = {{"Federal", true, 1, "", true}, {"CA", false, 1, "Missing W-2"}, {"NY", true, 1}};
    // The loops write their body once per included module, here Federal and NY. Without an end tag
    // there is nothing to send the reader back to the start, so the body is written for Federal
    // only. After a finished loop the cursor stands past the last module, and a module tag finds
    // nothing to write.
    const Case cases[] = {
        {"module loop, one excluded: body twice",
         "[<!ForEachEfModule><li><!ModuleName></li></!ForEachEfModule>]",
         "[<li>Federal Return</li><li>NY Return</li>]"},
        {"lower-case loop tags", "<!foreachefmodule><!ModuleName>;</!FOREACHEFMODULE>",
         "Federal Return;NY Return;"},
        {"status links pass as the program made them", "<!ForEachEfModule><!ModuleEfStatusLink></!ForEachEfModule>",
         "<qr-link href=\"ConsumerEFStatus:Federal\">Accepted</qr-link>"
         "<qr-link href=\"ConsumerEFStatus:NY\">Accepted</qr-link>"},
        {"error loop: excluded module's error not shown", "<!ForEachEfError>x</!ForEachEfError>.", "."},
        {"module tag after the loop writes nothing", "<!ForEachEfModule></!ForEachEfModule><!ModuleErrorText>|", "|"},
        {"conditions inside the body run per module",
         "<!ForEachEfModule><!IFPREPARER>+<!ELSE>-<!ENDIF></!ForEachEfModule>", "++"},
        {"dead loop writes nothing", "<!IFONLINE><!ForEachEfModule>x</!ForEachEfModule><!ENDIF>.", "."},
        {"missing end tag: the body runs once", "<!ForEachEfModule><!ModuleName>", "Federal Return"},
        {"stray end tag is skipped", "a</!ForEachEfModule>b", "ab"},
        {"loop tag with a blank is no loop", "<!ForEachEfModule >x", "<!ForEachEfModule >x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Filtered(c.text));
    }

    // A dead loop still walks: the cursor ends past the last module.
    submission.cursor = 0;
    Filtered("<!IFONLINE><!ForEachEfModule>x</!ForEachEfModule><!ENDIF>");
    EXPECT_EQ(nullptr, submission.GetCurrentModule());
}

TEST(TransactionTags, ErrorLoopEscapesTheErrorTexts)
{
    TestSubmission submission;
    // Federal is included but has no error text, so the error loop passes over it and only CA and
    // NY produce a body.
    submission.modules = {{"Federal", true, 1, "", true},
                          {"CA", true, 1, "Missing <W-2> & \"1099\""},
                          {"NY", true, 1, "Bad ZIP"}};
    EXPECT_EQ("<p>CA Return: Missing &lt;W-2&gt; &amp; &quot;1099&quot;</p><p>NY Return: Bad ZIP</p>",
              Filtered("<!ForEachEfError><p><!ModuleName>: <!ModuleErrorText></p></!ForEachEfError>"));
    // The program's own texts break their lines with the interview's break
    // element, which stays mark-up; nothing else of a text does.
    submission.modules[2].error = "Duplicate.<qr-break></qr-break><qr-break></qr-break>Call <qr-break>us</qr-break>";
    EXPECT_EQ("<p>CA Return: Missing &lt;W-2&gt; &amp; &quot;1099&quot;</p>"
              "<p>NY Return: Duplicate.<qr-break></qr-break><qr-break></qr-break>Call "
              "&lt;qr-break&gt;us&lt;/qr-break&gt;</p>",
              Filtered("<!ForEachEfError><p><!ModuleName>: <!ModuleErrorText></p></!ForEachEfError>"));
    // An error loop nested in a module loop leaves the cursor past the last
    // module: the outer body runs once.
    EXPECT_EQ("(ee).", Filtered("<!ForEachEfModule>(<!ForEachEfError>e</!ForEachEfError>)</!ForEachEfModule>."));
}

// No record is installed in this test. The loop then runs its body zero times and the module tag
// writes nothing, so only the brackets and the full stop remain.
TEST(TransactionTags, NoSubmissionRecordFindsNoModule)
{
    EXPECT_EQ("[].", Filtered("[<!ForEachEfModule>x</!ForEachEfModule>]<!ModuleName>."));
}

// ----- keywords against the stand-in 1040 return -----

class ConditionKeywords : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a return that did not load.
    void SetUp() override { ASSERT_TRUE(r.Loaded()); }

    // Whether the keyword expression is true on the page.
    bool True(const std::string& expression)
    {
        HTMLTextFilter filter;
        filter.m_pModuleManager = &r.host;
        filter.m_pFormManager = pageForms;
        filter.m_pFormCopy = pageCopy;
        std::string out;
        // The expression goes between the angle brackets without any of its own. An unknown
        // keyword cannot pass for a false one: "!IFNOSUCH" would stay as text and its else would
        // do nothing at depth zero, giving "<!IFNOSUCH>TF", which the check below reports.
        filter.Filter(out, "<" + expression + ">T<!ELSE>F<!ENDIF>");
        EXPECT_TRUE(out == "T" || out == "F") << expression << " gave " << out;
        return out == "T";
    }

    StandIn1040 r;
    // The page on which an expression is read, passed to the filter by True. While both are null
    // there is no current copy, and a field reference without a copy number reads the first copy.
    IFormManager* pageForms = nullptr;
    ICalcForm* pageCopy = nullptr;
};

TEST_F(ConditionKeywords, ReturnTypes)
{
    struct Row {
        int type;
        const char* trueKeyword;
    };
    const Row rows[] = {{1, "!IFINDIVIDUAL"}, {2, "!IFSCORPORATION"}, {3, "!IFCCORPORATION"},
                        {4, "!IFPARTNERSHIP"}, {5, "!IFESTATES"},    {6, "!IFEXEMPT"}};
    const char* keywords[] = {"!IFINDIVIDUAL", "!IFSCORPORATION", "!IFCCORPORATION",
                              "!IFPARTNERSHIP", "!IFESTATES", "!IFEXEMPT"};
    // This object belongs to the host that True passes to its filters, so a type set here is seen
    // by the next expression.
    Tax::QuorinProductInfo* info = r.host.GetProductInfo();
    for (const Row& row : rows) {
        info->setReturnType(row.type);
        SCOPED_TRACE(row.type);
        // Every type is tried with all six keywords, 36 checks in all, so a keyword that is true
        // for a second type fails as well as one that misses its own.
        for (const char* keyword : keywords)
            EXPECT_EQ(std::string(keyword) == row.trueKeyword, True(keyword)) << keyword;
        EXPECT_EQ(row.type != 1, True("!IFBUSINESS"));
        EXPECT_EQ(row.type != 6, True("!IFHASGUIDANCE"));  // the desktop's answer
    }
    info->setReturnType(1);
}

TEST_F(ConditionKeywords, GuidanceForEstatesOnlyOnTheDesktop)
{
    r.host.GetProductInfo()->setReturnType(5);
    const char* text = "!IFHASGUIDANCE";
    QRMLPageContext page;
    const char* cursor = text;
    // Both classes are asked directly, without a filter, on the same return of type 5. The
    // difference in their answers can then come only from the desktop class.
    Quorin::ParseQuorinConditions plain(&cursor, &r.host, nullptr, page, nullptr);
    Quorin::ParseDesktopConditions desktop(&cursor, &r.host, nullptr, page, nullptr);
    EXPECT_FALSE(plain.handleIfHasGuidanceTag());
    EXPECT_TRUE(desktop.handleIfHasGuidanceTag());
    r.host.GetProductInfo()->setReturnType(1);
}

TEST_F(ConditionKeywords, StatesAndModules)
{
    EXPECT_FALSE(True("!IFHAVESTATES"));
    EXPECT_FALSE(True("!IF module=ca"));
    // CA is the only state added, so NY and the made-up ZZ stay false below. The module name in
    // the expression is matched without regard to case.
    ASSERT_EQ(1, r.host.AddModule("CA"));
    EXPECT_TRUE(True("!IFHAVESTATES"));
    EXPECT_TRUE(True("!IF module=ca"));
    EXPECT_FALSE(True("!IF module=NY"));
    EXPECT_FALSE(True("!IF module=ZZ"));
}

TEST_F(ConditionKeywords, FieldsAndCopies)
{
    // The form and the field exist at this point, but nothing has been entered, and an empty field
    // counts as false.
    EXPECT_FALSE(True("!IF field=USWTPINFO.TaxpayerSSN"));
    EXPECT_FALSE(True("!IF field=\"\""));
    r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
    EXPECT_TRUE(True("!IF field=USWTPINFO.TaxpayerSSN"));
    EXPECT_TRUE(True("!IF field=uswtpinfo.TaxpayerSSN"));
    // An unknown field name is simply false; it does not turn the token into text.
    EXPECT_FALSE(True("!IF field=USWTPINFO.NoSuchField"));

    ASSERT_NE(nullptr, r.AddCopy("USDW2"));
    ASSERT_NE(nullptr, r.AddCopy("USDW2"));
    // Only the second copy gets an amount, so the answer shows which copy was read. Copy numbers
    // start at 1, and 0 and 3 are false instead of falling back to a copy that exists.
    r.Enter("USDW2", 2, "Wages", "100");
    EXPECT_FALSE(True("!IF field=USDW2.Wages"));  // first copy
    EXPECT_FALSE(True("!IF field=USDW2.Wages,0"));
    EXPECT_FALSE(True("!IF field=USDW2.Wages,1"));
    EXPECT_TRUE(True("!IF field=USDW2.Wages,2"));
    EXPECT_FALSE(True("!IF field=USDW2.Wages,3"));

    // On a page of the second copy the bare reference means that copy.
    pageForms = r.host.GetFederalModule()->GetFormManager();
    // The form manager and the copy together describe the page. From here on a bare reference to
    // this form reads copy 2, the one with the amount.
    pageCopy = r.Copy("USDW2", 2);
    EXPECT_TRUE(True("!IF field=USDW2.Wages"));
    EXPECT_TRUE(True("!IF field=USDW2.Wages,CurrentCopy"));
    // On a page of another form, the first copy.
    pageCopy = r.Copy("USWTPINFO", 1);
    EXPECT_FALSE(True("!IF field=USDW2.Wages"));

    // Each keyword of a token reads only its own attributes.
    EXPECT_TRUE(True("!IF field=USDW2.Wages,2 OR !IF field=USDW2.Wages,1"));
    EXPECT_FALSE(True("!IF field=USDW2.Wages,1 AND !IF field=USDW2.Wages,2"));
    // The NOT covers only the first keyword: copy 1 is empty, so its false becomes true, and copy
    // 2 is true by itself. Had the second keyword reused the first one's copy number, the result
    // would be false.
    EXPECT_TRUE(True("NOT !IF field=USDW2.Wages,1 AND !IF field=USDW2.Wages,2"));
}

TEST_F(ConditionKeywords, StatusFlags)
{
    ASSERT_NE(nullptr, r.AddCopy("USDW2"));
    // The copy exists but is untouched, so its mere presence sets no status.
    EXPECT_FALSE(True("!IF status=USERMODIFIED field=USDW2.Wages"));
    EXPECT_FALSE(True("!IF status=edited form=USDW2"));
    r.Enter("USDW2", 1, "Wages", "100");
    EXPECT_TRUE(True("!IF status=USERMODIFIED field=USDW2.Wages"));
    EXPECT_TRUE(True("!IF status=edited field=USDW2.Wages"));
    EXPECT_FALSE(True("!IF status=imported field=USDW2.Wages"));
    // One field with the status is enough for the whole form: only the wages were entered.
    EXPECT_TRUE(True("!IF status=edited form=USDW2"));
    EXPECT_TRUE(True("!IF status=usermodified form=USDW2,1"));
    // There is one copy, so number 2 names none and the answer is false.
    EXPECT_FALSE(True("!IF status=usermodified form=USDW2,2"));
    EXPECT_FALSE(True("!IF status=imported form=USDW2"));
    ICalcField* wages = r.Copy("USDW2", 1)->GetField(
        r.host.GetFederalModule()->GetFormManager()->GetFieldId(r.Copy("USDW2", 1)->GetFormId(), "Wages", 0));
    ASSERT_NE(nullptr, wages);
    // Entering a value does not mark it as imported, as the checks above show, so the flag is set
    // on the field itself.
    wages->SetFlags(CalcModule::FieldFlag::Imported, 1);
    EXPECT_TRUE(True("!IF status=imported field=USDW2.Wages"));
    EXPECT_FALSE(True("!IF status=imported"));  // neither field nor form
}

TEST_F(ConditionKeywords, FeatureSwitches)
{
    // The stop keywords answer from the table of disabled features, so it is loaded and given the
    // individual return type before the first question.
    LoadDisabledFeatures();
    r.host.GetDisabledFeatures()->setReturnType(1);
    EXPECT_TRUE(True("!IFSTOPVIEW(USF1040SS)"));
    EXPECT_FALSE(True("!IFSTOPVIEW(USDW2)"));
    EXPECT_TRUE(True("!IFSTOPVIEW(USF1040SS,USDW2)"));
    EXPECT_FALSE(True("!IFSTOPVIEW(USDW2, USF1040SS)"));  // only the first counts
    // A keyword without an argument names nothing that could be stopped and is false, as is the
    // empty list further down.
    EXPECT_FALSE(True("!IFSTOPVIEW"));
    EXPECT_TRUE(True("!IFSTOPFEATURE(FAFSA)"));
    EXPECT_FALSE(True("!IFSTOPFEATURE(F1040SS)"));
    EXPECT_FALSE(True("!IFSTOPFEATURE()"));
    EXPECT_FALSE(True("!IFSTOPEFILE"));
    EXPECT_FALSE(True("!IFSTOPPRINT"));
    EXPECT_FALSE(True("!IFPLANNING"));
}

TEST_F(ConditionKeywords, SubmissionStatuses)
{
    TestSubmission submission;
    // With no modules there is no status to object to, so both keywords start out true.
    EXPECT_TRUE(True("!IFVALIDEFILESTATUSES"));
    EXPECT_TRUE(True("!IFSHOWSOCIALMEDIA"));
    submission.modules = {{"Federal", true, 0, "", true}};
    EXPECT_FALSE(True("!IFVALIDEFILESTATUSES"));
    // CA has the same status 0 that made the federal module fail just before, but it is excluded
    // and so does not count. Assigning a new list does not move the cursor, so a keyword has to
    // rewind it before walking.
    submission.modules = {{"Federal", true, 1, "", true}, {"CA", false, 0}};
    EXPECT_TRUE(True("!IFVALIDEFILESTATUSES"));
    submission.modules = {{"Federal", true, 31, "", true}};
    EXPECT_FALSE(True("!IFVALIDEFILESTATUSES"));

    // Rejected (9): hides the offer for the federal return only.
    submission.modules = {{"Federal", true, 9, "", true}};
    EXPECT_FALSE(True("!IFSHOWSOCIALMEDIA"));
    submission.modules = {{"CA", true, 9}};
    EXPECT_TRUE(True("!IFSHOWSOCIALMEDIA"));
    // Neither module is federal, and CA alone at 9 left the offer standing. It is NY at 24 that
    // hides it.
    submission.modules = {{"CA", true, 9}, {"NY", true, 24}};
    EXPECT_FALSE(True("!IFSHOWSOCIALMEDIA"));
}

// The bank-product deadline against a fixed clock.
class ClockConditions final : public Quorin::ParseDesktopConditions {
public:
    // No return is passed, so the answer rests on the injected time.
    ClockConditions(const char** cursor, QRMLPageContext& page, std::time_t at)
        : ParseDesktopConditions(cursor, nullptr, nullptr, page, nullptr), now(at)
    {
    }

protected:
    std::time_t Now() const override { return now; }

private:
    std::time_t now;
};

TEST(ConditionKeywordsClock, BankProductOfferEndsAtTheDeadline)
{
    // The braces zero the hour, minute and second, which makes this midnight local time. Months
    // count from zero, so 9 is the tenth, and -1 leaves it to mktime to decide on daylight saving.
    std::tm deadline{};
    deadline.tm_year = 2017 - 1900;
    deadline.tm_mon = 9;
    deadline.tm_mday = 21;
    deadline.tm_isdst = -1;
    const std::time_t at = std::mktime(&deadline);
    QRMLPageContext page;
    const char* cursor = "";
    // The limit itself is excluded: one second before it the offer still stands, and at the exact
    // second it is gone.
    EXPECT_TRUE(ClockConditions(&cursor, page, at - 1).handleIfOfferBankProdTag());
    EXPECT_FALSE(ClockConditions(&cursor, page, at).handleIfOfferBankProdTag());
}

TEST_F(ConditionKeywords, FixedAnswers)
{
    // The last of these is true only with the default preferences; the next test switches it off.
    for (const char* keyword : {"!IFPREPARER", "!IFQUICKENTRYALLOWED", "!IFOFFERDEBITCARD", "!IFSHOWQRD"})
        EXPECT_TRUE(True(keyword)) << keyword;
    // Three of these do not begin with "!IF", so keywords cannot be recognised by that prefix. The
    // bank-product offer belongs here because it stays off once its deadline has passed.
    for (const char* keyword :
         {"!IFONLINE", "!IFFLASH", "!IFOCR", "!IFAPPLE", "!IFANDROID", "!IFKINDLE", "!IFMOBILE", "!OFFERW2IMPORT",
          "!IFVALIDATEDEMAIL", "!IFIRSDELAY", "!ISLYSSN", "!ISLYAGIPIN", "!IFISOPTOUT", "!IFTESTGROUP",
          "!IFHASPAPERFILINGFEE", "!IFHASUNFUNDEDBANKFEE", "!IFPRIORYEARUNFILEDSTATE",
          "!IFHASDONATIONASSISTANTACCOUNT", "!IFSHOWREFUNDSTATUSAPI", "!ISDUPLICATESSN", "!IFIRACOMMUNICATIONERROR",
          "!ISIRSPINNOTLIVE", "!IFALLOWW2IMPORT", "!IFOFFERBANKPROD", "!IFPREPONLINE", "!IFCORRECTION"})
        EXPECT_FALSE(True(keyword)) << keyword;
}

TEST_F(ConditionKeywords, QrdOfferFollowsThePreparerPreference)
{
    struct Preferences : Tax::LocalPreparerData {
        Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override
        {
            // Keeps the name each caller passes in, so the test can check both how often the
            // preference was read and on whose behalf.
            callers.push_back(caller);
            Tax::PrepPreferences prefs;
            prefs.showQRDOffer = show;
            return prefs;
        }
        bool show = false;
        std::vector<std::string> callers;
    } preferences;
    Tax::IPreparerData* previous = Tax::SetPreparerData(&preferences);
    EXPECT_FALSE(True("!IFSHOWQRD"));
    preferences.show = true;
    EXPECT_TRUE(True("!IFSHOWQRD"));
    // The provider is a local object registered by pointer, so the previous one must be back
    // before this function returns.
    Tax::SetPreparerData(previous);
    // Two expressions gave two reads. The preference is fetched anew for each, which is why the
    // change between them took effect.
    ASSERT_EQ(preferences.callers.size(), 2u);
    EXPECT_EQ(preferences.callers[0], "Quorin::ParseQuorinConditions::handleIfShowQRDTag");
}

}  // namespace
