/*
 * Builds the surroundings the interview mark-up tests run in: a module host over a copied program
 * folder, plain condition, loop and macro processors, and canned web answers. The factory gives
 * each processor the caller's scan cursor, so a processor consumes a token by moving that cursor,
 * and loops repeat by moving it back. Loop and macro text goes to the caller's output buffer. The
 * module list and its position belong to the factory and are only referred to by the loop
 * processors, so the factory must outlive them.
 */
#include "tests/interview/qrml/QrmlTestSupport.h"

#include <gtest/gtest.h>

#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/FilterOutputBuffer.h"
#include "interview/qrml/TagParser.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace QrmlTest {

// ----- the stand-in 1040 -----

StandIn1040::StandIn1040() : folder(TestSupport::MakeTempDir("program"))
{
    // Without copy options, copy_file throws when a source is missing or the target exists. That
    // ends the constructor before the program directory is changed.
    for (const char* file : {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_FEDERAL.DAT", "1040PrepModuleInfo16.ini",
                             "1040_CARULE.so", "1040_CA.DAT", "1040_NYRULE.so", "1040_NY.DAT",
                             "1040_FLRULE.so", "1040_FL.DAT"})
        std::filesystem::copy_file(std::filesystem::path(QUORIN_MODULE_DIR) / file, folder / file);
    // Must come before the load, so that the copied folder is already the program folder when the
    // modules are loaded.
    platform::SetProgramDirectory(folder.string());
    app.SetModuleManager(&host);
    host.SetAppObject(&app);
    host.SetDataManager(&store);
    // Forms are set up only if the load returned exactly 1. A failure is merely recorded, so a
    // test should check Loaded() before it asks for forms.
    loaded = host.LoadFederal(1, "") == 1 && host.InitModuleForms() == 1;
}

StandIn1040::~StandIn1040()
{
    // Modules go first, while the store and the callback object they were given are still open and
    // alive.
    host.UnloadAll();
    store.Close(true);
    platform::SetProgramDirectory("");
}

ICalcForm* StandIn1040::AddCopy(const char* formName)
{
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    return forms->AddFormCopy(forms->GetFormId(formName), CalcModule::AddCopyMode::New, nullptr);
}

ICalcForm* StandIn1040::Copy(const char* formName, int position)
{
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    return forms->GetFormCopyAt(forms->GetFormId(formName), position);
}

// The fatal assertion requires a void function and leaves only this one: after a misspelled field
// name nothing is written, but the calling test runs on unless it checks for the failure.
void StandIn1040::Enter(const char* formName, int position, const char* fieldName, const char* text, int row)
{
    FormLocator copy(&host, formName, static_cast<std::uint16_t>(position), true);
    ASSERT_NE(nullptr, copy.GetField(fieldName, static_cast<std::uint16_t>(row))) << formName << "." << fieldName;
    copy.SetText(fieldName, static_cast<std::uint16_t>(row), text);
}

// ----- condition tokens -----

bool TestConditions::ProcessToken()
{
    const char* at = tokenizer.GetCursor();
    using Quorin::TagParser;
    if (StrStartsWithNoCase(at, "<!IFTRUE>") || StrStartsWithNoCase(at, "<!IFFALSE>")) {
        const bool value = StrStartsWithNoCase(at, "<!IFTRUE>");
        // Each entry holds the combined state of its branch and all enclosing ones, so the last
        // entry alone answers IsLive. A true branch inside a false one is stored as false.
        branches.push_back(branches.empty() ? value : value && branches.back());
    } else if (StrStartsWithNoCase(at, "<!ELSE>")) {
        // An ELSE or ENDIF with no open branch changes nothing, yet is still consumed and counted.
        if (!branches.empty()) {
            const bool top = branches.back();
            // Popped before the new value is worked out, so that back() means the enclosing
            // branch. With true outside and false inside, ELSE gives true; with false outside, the
            // inner false flips to true but is and-ed back to false.
            branches.pop_back();
            branches.push_back(branches.empty() ? !top : !top && branches.back());
        }
    } else if (StrStartsWithNoCase(at, "<!ENDIF>")) {
        if (!branches.empty())
            branches.pop_back();
    } else {
        // The cursor has not moved and nothing is counted, which leaves the token for another
        // processor.
        return false;
    }
    ++tokensSeen;
    tokenizer.SkipTag(false);
    return true;
}

// ----- transaction loops -----

TestTransactions::TestTransactions(const char** cursor, FilterOutputBuffer& out, std::vector<TestModule>& list,
                                   int& sharedCursor)
    : TransactionProcessor(cursor), output(out), modules(list), moduleCursor(sharedCursor)
{
}

void TestTransactions::Emit(const std::string& text)
{
    // Only the text depends on live; the callers move the cursor either way, so tags in a dead
    // branch are consumed too.
    if (live)
        output.Append(text);
}

// Moves before it looks, so a search from the first module starts at -1. With errors "", "E", ""
// and errorsOnly set, it stops at 1, then runs to 3 and returns false. Excluded modules are passed
// over even when they have an error.
bool TestTransactions::NextQualifying(bool errorsOnly)
{
    const int count = static_cast<int>(modules.size());
    while (moduleCursor < count) {
        ++moduleCursor;
        if (moduleCursor >= count)
            return false;
        const TestModule& module = modules[static_cast<std::size_t>(moduleCursor)];
        if (module.included && (!errorsOnly || !module.error.empty()))
            return true;
    }
    return false;
}

bool TestTransactions::Open(bool errorsOnly, const char* endTag)
{
    // Skipped first, so that the start kept below is the body and not the opening tag, which would
    // restart the loop on each pass.
    parser.SkipTag(false);
    moduleCursor = -1;
    if (NextQualifying(errorsOnly)) {
        loopStart = parser.GetCursor();
    } else {
        // With no module to show, the whole body is jumped together with its end tag, so Close
        // does not run for this loop.
        loopStart = nullptr;
        parser.FindText(endTag, true);
    }
    return true;
}

bool TestTransactions::Close(bool errorsOnly)
{
    // The start is tested first, so a closing tag without a running loop leaves the shared module
    // position alone. errorsOnly must match the value given to Open, or later passes would select
    // by another rule.
    if (loopStart != nullptr && NextQualifying(errorsOnly)) {
        // Back to the start of the body: the driver scans it again.
        parser.MoveTo(loopStart);
        return true;
    }
    loopStart = nullptr;
    parser.SkipTag(false);
    return true;
}

bool TestTransactions::ModuleName()
{
    parser.SkipTag(false);
    // The position is -1 before any loop and equals the module count after a finished one; in both
    // cases the tag vanishes without text.
    if (moduleCursor >= 0 && moduleCursor < static_cast<int>(modules.size()))
        Emit(modules[static_cast<std::size_t>(moduleCursor)].name + " Return");
    return true;
}

bool TestTransactions::ModuleErrorText()
{
    parser.SkipTag(false);
    if (moduleCursor >= 0 && moduleCursor < static_cast<int>(modules.size()))
        Emit(modules[static_cast<std::size_t>(moduleCursor)].error);
    return true;
}

bool TestTransactions::ModuleEfStatusLink()
{
    // Handled, but gives no text: only the tag is removed.
    parser.SkipTag(false);
    return true;
}

// ----- macros -----

int TestMacros::handlerCalls = 0;

void TestMacros::Emit(std::string_view text)
{
    output.Append(text);
}

// Defines a handler that counts its call and gives an empty text. The count is static because
// processors are made anew, so it runs on across tests unless one resets it.
#define QRML_TEST_EMPTY_MACRO(Name)  \
    std::string TestMacros::Name()   \
    {                                \
        ++handlerCalls;              \
        return {};                   \
    }
// Each handler the class declares needs exactly one definition, here or among the three written
// out below; a missing one fails at link time.
QRML_TEST_EMPTY_MACRO(FormField)
QRML_TEST_EMPTY_MACRO(PrintBlankFormLink)
QRML_TEST_EMPTY_MACRO(LoadContent)
QRML_TEST_EMPTY_MACRO(StopEfileReasons)
QRML_TEST_EMPTY_MACRO(StopPrintReasons)
QRML_TEST_EMPTY_MACRO(LastYear)
QRML_TEST_EMPTY_MACRO(Last2Year)
QRML_TEST_EMPTY_MACRO(Last3Year)
QRML_TEST_EMPTY_MACRO(NextYear)
QRML_TEST_EMPTY_MACRO(Next2Year)
QRML_TEST_EMPTY_MACRO(TodaysDate)
QRML_TEST_EMPTY_MACRO(BookmarkNum)
QRML_TEST_EMPTY_MACRO(StateReleaseDate)
QRML_TEST_EMPTY_MACRO(StateSummaryText)
QRML_TEST_EMPTY_MACRO(StatePlannerSummary)
QRML_TEST_EMPTY_MACRO(StateDirectDepositText)
QRML_TEST_EMPTY_MACRO(Edition)
QRML_TEST_EMPTY_MACRO(Product)
QRML_TEST_EMPTY_MACRO(WebSite)
QRML_TEST_EMPTY_MACRO(AppStoreName)
QRML_TEST_EMPTY_MACRO(PhoneApp)
QRML_TEST_EMPTY_MACRO(PyDesktopFileExtension)
QRML_TEST_EMPTY_MACRO(W2Instructions)
QRML_TEST_EMPTY_MACRO(W2Help)
QRML_TEST_EMPTY_MACRO(W2Authentication)
QRML_TEST_EMPTY_MACRO(WelcomeBackMessage)
QRML_TEST_EMPTY_MACRO(Submitted)
QRML_TEST_EMPTY_MACRO(ForgotLyPassword)
QRML_TEST_EMPTY_MACRO(ForgotLyUsername)
QRML_TEST_EMPTY_MACRO(SalesPhone)
QRML_TEST_EMPTY_MACRO(TallowSalesPhone)
QRML_TEST_EMPTY_MACRO(TechSupportPhone)
QRML_TEST_EMPTY_MACRO(CustomerServicePhone)
QRML_TEST_EMPTY_MACRO(CorporatePhone)
QRML_TEST_EMPTY_MACRO(FaxNumber)
QRML_TEST_EMPTY_MACRO(ConsumerEfStatus)
QRML_TEST_EMPTY_MACRO(ConsumerEfExtStatus)
QRML_TEST_EMPTY_MACRO(RealtimeStatuses)
QRML_TEST_EMPTY_MACRO(FederalEfStatus)
QRML_TEST_EMPTY_MACRO(StateEfStatus)
QRML_TEST_EMPTY_MACRO(SpecialStateEfStatus)
QRML_TEST_EMPTY_MACRO(UpdatedEfStatus)
QRML_TEST_EMPTY_MACRO(EfStatusWebLink)
QRML_TEST_EMPTY_MACRO(WelcomeMsg)
QRML_TEST_EMPTY_MACRO(ImportReturnForm)
QRML_TEST_EMPTY_MACRO(ImportReturnConfirm)
QRML_TEST_EMPTY_MACRO(RefundOweInfo)
QRML_TEST_EMPTY_MACRO(FormViewDisabledDisplayMessage)
#undef QRML_TEST_EMPTY_MACRO

std::string TestMacros::Year()
{
    ++handlerCalls;
    return "2016";
}

std::string TestMacros::State()
{
    ++handlerCalls;
    // Reading the tag does not move the cursor, so the answer is the text being replaced.
    return parser.GetSimpleTag();
}

std::string TestMacros::Company()
{
    ++handlerCalls;
    // Has both an element and an entity, so a second scan of the output would show as changed
    // text.
    return "<qr-bold>Quorin</qr-bold> &frac12;";
}

// ----- the factory -----

std::unique_ptr<Quorin::ConditionProcessor> TestProcessors::MakeConditions(const char** cursor, CTaxModuleManager*,
                                                                           Quorin::IInterviewState*, QRMLPageContext&)
{
    ++conditionsMade;
    return std::make_unique<TestConditions>(cursor);
}

std::unique_ptr<Quorin::TransactionProcessor> TestProcessors::MakeTransactions(const char** cursor,
                                                                               CTaxModuleManager*,
                                                                               FilterOutputBuffer& output)
{
    return std::make_unique<TestTransactions>(cursor, output, modules, moduleCursor);
}

std::unique_ptr<Quorin::MacroProcessor> TestProcessors::MakeMacros(const char** cursor, ICalcForm*,
                                                                   CTaxModuleManager*, Quorin::IInterviewState*,
                                                                   FilterOutputBuffer& output)
{
    return std::make_unique<TestMacros>(cursor, output);
}

// ----- the web services -----

std::string FakeMarkupServices::WebPageAddress(const std::string& page, bool secure)
{
    return std::string(secure ? "https" : "http") + "://web.test/" + page;
}

std::string FakeMarkupServices::WebLinkAddress(const std::string& name)
{
    // The length test turns the prefix match into a whole-name match without regard to case:
    // "HomePage" passes, "homepage2" with its 9 characters does not.
    return StrStartsWithNoCase(name, "homepage") && name.size() == 8
               ? "https://web.test/tax_redirect.asp?link=HomePage"
               : "";
}

bool FakeMarkupServices::TestEfileConnection(std::uint32_t timeoutMs)
{
    // Recorded before answering, so a refused question counts as well.
    calls.push_back({"connection", "", timeoutMs});
    return connectionAnswers;
}

int FakeMarkupServices::AskPriorCardAccount(const std::string& requestJson, std::uint32_t timeoutMs)
{
    calls.push_back({"card", requestJson, timeoutMs});
    return cardStatus;
}

std::size_t FakeMarkupServices::Count(const std::string& service) const
{
    std::size_t count = 0;
    for (const Call& call : calls)
        count += call.service == service ? 1 : 0;
    return count;
}

}  // namespace QrmlTest
