// What pages hand the browser, read without a display: posted bodies, page
// buttons, local links, the page script's calls, page files and sources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "html/browser/BridgeCall.h"
#include "html/browser/BridgeMethods.h"
#include "html/browser/BridgeScript.h"
#include "html/browser/EngineStart.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageSource.h"
#include "html/browser/PageState.h"
#include "html/browser/PostedForm.h"
#include "tests/support/TestEnvironment.h"

using namespace HtmlBrowser;

namespace {

// One posted body and the fields it must yield. The name serves as the suffix of the generated
// test and as the text shown for the parameter. The body is a std::string rather than a C string,
// so that a case can hold a NUL byte with more text after it.
struct PostCase {
    const char* name;
    std::string body;
    PostedFields expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as PostCase. Without it a failure would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PostCase& c)
{
    return out << c.name;
}

// Empty on purpose: it only ties the parameter type to the suite, and GetParam() hands each run
// its row.
class PostedFormBodies : public ::testing::TestWithParam<PostCase> {};

TEST_P(PostedFormBodies, GiveTheirFields)
{
    EXPECT_EQ(ParsePostedForm(GetParam().body), GetParam().expected);
}

// The rows fix the order of work: split at '&', then at the first '=', and only then decode. So
// "x=a%26b=c&y=1" gives the pieces "x=a%26b=c" and "y=1", and the first becomes x with "a&b=c".
// Decoding happens once: "100%2525" stays "100%25". A broken escape empties a value but leaves a
// name as written. EndsAtNul passes the length 8, since a plain literal would be cut at the NUL
// and prove nothing. Row names must be unique and made of letters, digits or underscores, as
// GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PostedFormBodies,
    ::testing::Values(
        PostCase{"EscapedBlank", "a=1&b=%20x", {{"a", "1"}, {"b", " x"}}},
        PostCase{"EmptyPieceSkipped", "a=1&&b=2", {{"a", "1"}, {"b", "2"}}},
        PostCase{"LaterFieldWins", "a=1&a=2", {{"a", "2"}}},
        PostCase{"PlusIsBlank", "name=John+Q+Public", {{"name", "John Q Public"}}},
        // The fault mended: decoding before splitting made two fields of one value.
        PostCase{"EncodedAmpersandStaysInValue", "x=a%26b", {{"x", "a&b"}}},
        PostCase{"EncodedAmpersandBesideOthers", "x=a%26b=c&y=1", {{"x", "a&b=c"}, {"y", "1"}}},
        PostCase{"EncodedEqualsStaysInValue", "x=a%3Db", {{"x", "a=b"}}},
        PostCase{"OnlyOneDecoding", "x=100%2525", {{"x", "100%25"}}},
        PostCase{"NamesDecoded", "my+field%21=1", {{"my field!", "1"}}},
        PostCase{"BrokenEscapeEmptiesTheValue", "a=%zz&b=2", {{"a", ""}, {"b", "2"}}},
        PostCase{"BrokenEscapeInNameKeepsTheName", "a%z=1", {{"a%z", "1"}}},
        PostCase{"PieceWithoutEquals", "flag&b=2", {{"flag", "flag"}, {"b", "2"}}},
        PostCase{"EmptyValue", "a=", {{"a", ""}}},
        PostCase{"EndsAtNul", std::string("a=1\0&b=2", 8), {{"a", "1"}}},
        PostCase{"Empty", "", {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The escaped colon, %3A, belongs to the script and comes back as ':'. The next test shows what
// the same character does when it stands raw.
TEST(PageButtonUrl, GivesNameAndScript)
{
    const auto press = ParseButtonUrl("http://file.htmlbuttonclicked/buttonname/Continue/buttonscript/IV_USInterview%3AStep1");
    EXPECT_EQ(press.name, "Continue");
    EXPECT_EQ(press.script, "IV_USInterview:Step1");
}

// The script is cut at a raw colon before anything is decoded: "first:second" gives "first", and
// the rest is dropped without an error. Whoever builds such a URL must therefore escape colons.
TEST(PageButtonUrl, RawColonEndsTheScript)
{
    const auto press = ParseButtonUrl("http://file.htmlbuttonclicked/buttonname/Go/buttonscript/first:second");
    EXPECT_EQ(press.name, "Go");
    EXPECT_EQ(press.script, "first");
}

// Making and parsing must be inverses for text that would be damaged if it went in raw: the colon
// in 'a:b' would end the script, and blanks and the plus sign must come back as themselves.
TEST(PageButtonUrl, MadeUrlReadsBack)
{
    const std::string url = MakeButtonUrl("Next Page", "goNext('a:b', 1 + 2)");
    EXPECT_TRUE(IsButtonUrl(url));
    EXPECT_EQ(url.find(' '), std::string::npos);
    const auto press = ParseButtonUrl(url);
    EXPECT_EQ(press.name, "Next Page");
    EXPECT_EQ(press.script, "goNext('a:b', 1 + 2)");
    EXPECT_FALSE(IsButtonUrl("http://file.help.htm/"));
}

// Escaping works on bytes and writes lower-case hex, so the two UTF-8 bytes of one accented letter
// become %c3%a9.
TEST(UrlEscaping, EscapesAllButLettersAndDigits)
{
    EXPECT_EQ(UrlEscape("a b:c/\xC3\xA9"), "a%20b%3ac%2f%c3%a9");
    // Unescaping is lenient: '+' and %20 both give a blank, while an escape with bad digits (%zz)
    // or one cut short (%4) stays as it was written. Posted form values differ, where a broken
    // escape empties the value.
    EXPECT_EQ(UrlUnescape("a%20b+c%3A%zz%4"), "a b c:%zz%4");
}

TEST(LocalPageLinks, BecomePlainPageNames)
{
    EXPECT_EQ(LocalPageName("http://file.Help.htm/#Top"), "help.htm#top");
    EXPECT_EQ(LocalPageName("http://file.page.htm/"), "page.htm");
}

// The mark is recognised both as typed and with its brackets percent-escaped, the form it may take
// once it has been through a URL.
TEST(AsyncPosts, AreMarkedEitherWay)
{
    EXPECT_TRUE(IsAsyncPostUrl("save.htm[async]"));
    EXPECT_TRUE(IsAsyncPostUrl("quorin://app/save.htm%5Basync%5D"));
    EXPECT_FALSE(IsAsyncPostUrl("quorin://app/save.htm"));
    EXPECT_EQ(WithoutAsyncMark("save.htm[async]"), "save.htm");
    // The mark need not be at the end: the query behind it survives, and the hex digits of the
    // brackets may be in either case.
    EXPECT_EQ(WithoutAsyncMark("quorin://app/save.htm%5basync%5D?x=1"), "quorin://app/save.htm?x=1");
    // Every occurrence is taken out, whatever its case, not just the first or the last.
    EXPECT_EQ(WithoutAsyncMark("[async]a[ASYNC]"), "a");
}

// In the query t is the token, f the frame flag and each a one argument in order. The first
// character of an argument gives its type: s text, b truth, n number, u missing. The rest is the
// value, so "sfield%20one" is the text "field one".
TEST(BridgeRequests, DecodeNameTokenFrameAndTypedArguments)
{
    const auto request =
        DecodeBridgeRequest("/~bridge/CTB_ValidateKeyPress", "t=abc&f=1&a=sfield%20one&a=b1&a=n-7.9&a=u&a=s");
    // A refused request holds no value, so the test has to stop here before the arrow operator is
    // used on it.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "CTB_ValidateKeyPress");
    EXPECT_EQ(request->token, "abc");
    EXPECT_TRUE(request->fromFrame);
    ASSERT_EQ(request->arguments.size(), 5u);
    EXPECT_EQ(request->arguments[0].AsText(), "field one");
    EXPECT_TRUE(request->arguments[1].AsBool());
    // Numbers are cut toward zero, not rounded down: -7.9 gives -7, where a floor would give -8.
    EXPECT_EQ(request->arguments[2].AsInt(), -7);
    EXPECT_EQ(request->arguments[3].kind, BridgeValue::Kind::Missing);
    // A bare "s" is a text that happens to be empty. It is a different kind from the "u" before
    // it, which is an argument the page did not give.
    EXPECT_EQ(request->arguments[4].AsText(), "");
}

// A call may carry the page's latest state report, each report numbered.
TEST(BridgeRequests, DecodeACarriedStateReportAndNumbers)
{
    // The a values and the s values are collected apart, so the carried report does not add to the
    // call's arguments. The key c numbers the report that rides along, while o numbers a request
    // that is itself a report. That is why order stays empty here.
    const auto request = DecodeBridgeRequest("/~bridge/CTB_OnFocus", "t=abc&f=0&a=sname&c=12.3&s=sfocus&s=sname&s=n4");
    ASSERT_TRUE(request);
    ASSERT_EQ(request->arguments.size(), 1u);
    EXPECT_EQ(request->carriedOrder, "12.3");
    ASSERT_EQ(request->carriedState.size(), 3u);
    EXPECT_EQ(request->carriedState[0].AsText(), "focus");
    EXPECT_EQ(request->carriedState[2].AsInt(), 4);
    EXPECT_TRUE(request->order.empty());

    // The name _state is not in the method table, where each name begins with CTB_. Decoding only
    // checks the form of a request and leaves it to later steps whether the name means anything.
    const auto report = DecodeBridgeRequest("/~bridge/_state", "t=abc&a=sinput&o=12.4");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->order, "12.4");
    EXPECT_TRUE(report->carriedState.empty());
}

// A request that must be refused as a whole. The path and the query are bare pointers, so what
// they point to has to live as long as the tests; literals do, and the two long queries are kept
// in namespace-scope strings for that reason.
struct BadRequest {
    const char* name;
    const char* path;
    const char* query;
};

class BridgeRequestRefusals : public ::testing::TestWithParam<BadRequest> {};

TEST_P(BridgeRequestRefusals, AreRefused)
{
    // Refusal is all or nothing: one bad part yields no request at all, rather than one with the
    // bad part left out.
    EXPECT_FALSE(DecodeBridgeRequest(GetParam().path, GetParam().query));
}

// Builds a query with one value more than the limit, as the loop runs from 0 up to and including
// kMaxBridgeArguments. Each value is a valid "u" and the token is present, so the count is the
// only ground for refusing it.
std::string ManyValues(const char* key)
{
    std::string query = "t=x";
    for (std::size_t i = 0; i <= kMaxBridgeArguments; ++i) query += std::string("&") + key + "=u";
    return query;
}

// These must be defined at namespace scope and not built inside the list below, because the rows
// keep only the c_str() pointer.
const std::string kTooMany = ManyValues("a");
const std::string kTooManyCarried = ManyValues("s");

// Nearly every row has a good token and breaks a single rule, so a refusal points to that rule;
// keep it so when adding rows. Escapes are strict here, unlike in UrlUnescape: "s%2" is refused. A
// number may be left out, but "o=" with nothing behind it is refused. Arguments and carried values
// each have their own limit check.
INSTANTIATE_TEST_SUITE_P(
    Requests, BridgeRequestRefusals,
    ::testing::Values(BadRequest{"NotACall", "/page.html", "t=x"},
                      BadRequest{"NoName", "/~bridge/", "t=x"},
                      BadRequest{"NameWithPath", "/~bridge/a/b", "t=x"},
                      BadRequest{"NoToken", "/~bridge/CTB_IsValid", "a=u"},
                      BadRequest{"TwoTokens", "/~bridge/CTB_IsValid", "t=x&t=y"},
                      BadRequest{"BrokenEscape", "/~bridge/CTB_IsValid", "t=x&a=s%2"},
                      BadRequest{"UnknownTag", "/~bridge/CTB_IsValid", "t=x&a=q1"},
                      BadRequest{"BadTruth", "/~bridge/CTB_IsValid", "t=x&a=b2"},
                      BadRequest{"UnknownKey", "/~bridge/CTB_IsValid", "t=x&z=1"},
                      BadRequest{"PartWithoutEquals", "/~bridge/CTB_IsValid", "t=x&a"},
                      BadRequest{"BadFrameFlag", "/~bridge/CTB_IsValid", "t=x&f=2"},
                      BadRequest{"TooManyArguments", "/~bridge/CTB_IsValid", kTooMany.c_str()},
                      BadRequest{"TooManyCarriedValues", "/~bridge/CTB_IsValid", kTooManyCarried.c_str()},
                      BadRequest{"TwoNumbers", "/~bridge/_state", "t=x&o=1.1&o=1.2"},
                      BadRequest{"TwoCarriedNumbers", "/~bridge/CTB_IsValid", "t=x&c=1.1&c=1.2"},
                      BadRequest{"EmptyNumber", "/~bridge/_state", "t=x&o="},
                      BadRequest{"BadCarriedTag", "/~bridge/CTB_IsValid", "t=x&c=1.1&s=q"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Whole numbers follow the script language's 32-bit conversion: cut the fraction, then keep the
// low 32 bits. 4294967297.9 becomes 4294967297, which is 2^32 + 1, and so 1. NaN and Infinity give
// 0.
TEST(BridgeValues, ReadAsTheirOperationsExpect)
{
    const BridgeValue number{BridgeValue::Kind::Number, "4294967297.9"};
    EXPECT_EQ(number.AsInt(), 1);
    // The 16-bit reading wraps in the same way, so -1 becomes 65535.
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "-1"}).AsUInt16(), 0xFFFF);
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "NaN"}).AsInt(), 0);
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "Infinity"}).AsInt(), 0);
    // 2^31 wraps to the lowest int. It is written as a subtraction because 2147483648 does not fit
    // an int, so negating that literal would not be an int expression.
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "2147483648"}).AsInt(), -2147483647 - 1);
    // Text converts only as a whole: blanks around the digits are allowed, but "4x" gives 0 and
    // not 4.
    EXPECT_EQ(BridgeValue::FromText(" 42 ").AsInt(), 42);
    EXPECT_EQ(BridgeValue::FromText("4x").AsInt(), 0);
    EXPECT_EQ(BridgeValue::FromBool(true).AsText(), "true");
    // The number's text is kept as it was sent, so reading it as an int loses nothing for a later
    // reading as text.
    EXPECT_EQ(number.AsText(), "4294967297.9");
    // Only the truth value true is true: a page passes booleans as the table says.
    EXPECT_FALSE(BridgeValue::FromText("1").AsBool());
    EXPECT_FALSE((BridgeValue{BridgeValue::Kind::Number, "1"}).AsBool());
}

// Results use the same leading type letters as arguments, but the text behind the letter is not
// escaped: the '&' goes out as it is. Whoever reads a result must take everything after the first
// character literally.
TEST(BridgeResults, CarryTheirType)
{
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::FromText("a&b")), "sa&b");
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::FromBool(true)), "b1");
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::FromBool(false)), "b0");
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::Missing()), "u");
}

// A name that is not known gives -1. The ids are not positions in the list: there are 43 names,
// yet one of them has the id 44, so an id must not be used as an index.
TEST(BridgeNames, AreExactAndCaseSensitive)
{
    EXPECT_EQ(FindBridgeMethod("CTB_OnFocus"), 1);
    EXPECT_EQ(FindBridgeMethod("CTB_IsValid"), 32);
    EXPECT_EQ(FindBridgeMethod("CTB_PrintContents"), 42);
    EXPECT_EQ(FindBridgeMethod("CTB_SubmitOfxResponse"), 44);
    EXPECT_EQ(FindBridgeMethod("ctb_onfocus"), -1);
    EXPECT_EQ(FindBridgeMethod("CTB_Unknown"), -1);
    EXPECT_EQ(BridgeMethodNames().size(), 43u);
}

// Records each call it gets as "Name(argument|argument…)".
class RecordingCalls final : public IPageCalls {
public:
    // Holds the latest call only, since Note overwrites it. A test has to read it before the next
    // dispatch and clear it first if it wants to see that nothing ran.
    std::string last;
    // Writes the record and also returns it, so that operations answering with text give back
    // their own record, which a test can then expect as the result. The bar is left out before the
    // first argument by comparing addresses, not values, so two equal arguments still get one
    // between them. The record has at least the name and the brackets and is thus never empty.
    std::string Note(const std::string& name, std::initializer_list<std::string> arguments)
    {
        last = name + "(";
        for (const std::string& argument : arguments) last += (&argument == arguments.begin() ? "" : "|") + argument;
        last += ")";
        return last;
    }
    // B and N spell values out as text, so a record shows what type the dispatch passed: a truth
    // value reads "true" and a number 1 reads "1".
    static std::string B(bool value) { return value ? "true" : "false"; }
    static std::string N(int value) { return std::to_string(value); }

    void CTB_SetModified() override { Note("SetModified", {}); }
    std::string CTB_OnFocus(const std::string& f) override { return Note("OnFocus", {f}); }
    void CTB_OnQuestionCaptured(const std::string& t) override { Note("OnQuestionCaptured", {t}); }
    void CTB_OnCheckboxClicked(const std::string& f, bool c) override { Note("OnCheckboxClicked", {f, B(c)}); }
    // Operations that answer with a truth value test the record for being non-empty. As it is
    // never empty this gives true, while the call is still recorded.
    bool CTB_FieldHasDetails(const std::string& f) override { return !Note("FieldHasDetails", {f}).empty(); }
    // The one truth operation here without the negation, so it answers false where the others
    // answer true.
    bool CTB_FieldFromVellumgate(const std::string& f) override { return Note("FieldFromVellumgate", {f}).empty(); }
    bool CTB_OnDetailsClicked(const std::string& f) override { return !Note("OnDetailsClicked", {f}).empty(); }
    std::string CTB_ValidateFieldValue(const std::string& f, const std::string& v) override
    {
        return Note("ValidateFieldValue", {f, v});
    }
    // The order of the parameters is what the table test spells as "sssnsnn": three texts, a
    // number, a text and two numbers. Changing a type here means changing that string and the
    // pages' calls with it.
    std::string CTB_ValidateKeyPress(const std::string& f, const std::string& v, const std::string& k, int c,
                                     const std::string& s, int a, int b) override
    {
        return Note("ValidateKeyPress", {f, v, k, N(c), s, N(a), N(b)});
    }
    void CTB_ValidateCombo(const std::string& f, int i) override { Note("ValidateCombo", {f, N(i)}); }
    void CTB_OnCLClicked(const std::string& t) override { Note("OnCLClicked", {t}); }
    std::string CTB_GetAppName() override { return Note("GetAppName", {}); }
    void CTB_HideCalendar() override { Note("HideCalendar", {}); }
    void CTB_PrintHTML(const std::string& n, const std::string& p) override { Note("PrintHTML", {n, p}); }
    std::string CTB_ShowFontDlg() override { return Note("ShowFontDlg", {}); }
    void CTB_ShowCalendar(const std::string& t) override { Note("ShowCalendar", {t}); }
    std::string CTB_GetDropdownLong(const std::string& t) override { return Note("GetDropdownLong", {t}); }
    bool CTB_IsInterview() override { return !Note("IsInterview", {}).empty(); }
    bool CTB_IsStockAssistant() override { return !Note("IsStockAssistant", {}).empty(); }
    std::string CTB_GetTitle() override { return Note("GetTitle", {}); }
    void CTB_PrintBlankForm(const std::string& f, const std::string& t) override { Note("PrintBlankForm", {f, t}); }
    std::string CTB_BrowseDirectory(const std::string& f, const std::string& t) override
    {
        return Note("BrowseDirectory", {f, t});
    }
    bool CTB_DITest(const std::string& t) override { return !Note("DITest", {t}).empty(); }
    // The count is already 16 bits wide when it gets here, so the record shows what is left after
    // the narrowing: 65537 arrives as 1.
    void CTB_DeleteForms(std::uint16_t c, const std::string& f) override { Note("DeleteForms", {N(c), f}); }
    void CTB_SetCustomBool(const std::string& m, const std::string& f, bool v) override
    {
        Note("SetCustomBool", {m, f, B(v)});
    }
    void CTB_SetCustomString(const std::string& m, const std::string& f, const std::string& v) override
    {
        Note("SetCustomString", {m, f, v});
    }
    bool CTB_XDomainRequestsAllowed() override { return !Note("XDomainRequestsAllowed", {}).empty(); }
    void CTB_LoadHelpUrl(const std::string& u) override { Note("LoadHelpUrl", {u}); }
    void CTB_ShowMessage(const std::string& t, bool q) override { Note("ShowMessage", {t, B(q)}); }
    bool CTB_IsValid() override { return !Note("IsValid", {}).empty(); }
    std::string CTB_DoAttachmentFunction(const std::string& f, const std::string& a) override
    {
        return Note("DoAttachmentFunction", {f, a});
    }
    std::string CTB_ShowBookmark() override { return Note("ShowBookmark", {}); }
    std::string CTB_OnProcessBookmark(const std::string& a, const std::string& b, const std::string& c) override
    {
        return Note("OnProcessBookmark", {a, b, c});
    }
    bool CTB_IsIVDebugMode() override { return !Note("IsIVDebugMode", {}).empty(); }
    void CTB_OnIframeLoaded() override { Note("OnIframeLoaded", {}); }
    void CTB_OnContinueBtn() override { Note("OnContinueBtn", {}); }
    void CTB_OnBackBtn() override { Note("OnBackBtn", {}); }
    void CTB_PrintContents(const std::string& h, const std::string& f) override { Note("PrintContents", {h, f}); }
    void CTB_SubmitOfxResponse(const std::string& r) override { Note("SubmitOfxResponse", {r}); }
    void CTB_OnButtonClicked(const std::string& t, const std::string& u) override { Note("OnButtonClicked", {t, u}); }
    void CTB_SetEfProcessingStatus(const std::string& m, int s) override { Note("SetEfProcessingStatus", {m, N(s)}); }
    void CTB_SetTypeDisplayed(const std::string& w) override { Note("SetTypeDisplayed", {w}); }
    bool CTB_InInterview() override { return !Note("InInterview", {}).empty(); }
};

// Stands in for a decoded request, so that the dispatch can be tested without writing a query. The
// request is not from a frame and has no report number and no carried report.
BridgeRequest Call(std::string method, std::vector<BridgeValue> arguments)
{
    return BridgeRequest{std::move(method), "token", false, std::move(arguments), {}, {}, {}};
}

// Needed because FromText makes a value of the text kind. The digits are kept as given, so "51.9"
// reaches the dispatch uncut and the conversion under test does the cutting.
BridgeValue Number(std::string text)
{
    return BridgeValue{BridgeValue::Kind::Number, std::move(text)};
}

// The one table: every name once, every id once, its argument types read
// from the operation it runs, and the ids the pages were written against.
TEST(BridgeTable, OneEntryPerNameWithTheOperationsArgumentTypes)
{
    // The set holds views and not copies, so the names must live in storage that outlasts the
    // loop, as the table's do.
    std::set<std::string_view> names;
    std::set<int> ids;
    for (const BridgeMethod& method : BridgeMethods()) {
        // insert reports false in second when the value was there already, which is how a repeated
        // name or id shows up.
        EXPECT_TRUE(names.insert(method.name).second) << method.name;
        EXPECT_TRUE(ids.insert(method.id).second) << method.name;
        EXPECT_EQ(FindBridgeMethod(method.name), method.id) << method.name;
        // Compares addresses: the lookup must return the entry in the table itself, not a copy,
        // and BridgeMethods() must give the same storage at each call.
        EXPECT_EQ(FindBridgeMethodEntry(method.name), &method) << method.name;
        EXPECT_EQ(method.name.substr(0, 4), "CTB_");
    }
    EXPECT_EQ(names.size(), BridgeMethodNames().size());
    // A sample of entries written out by hand, so that a change of id or signature fails even if
    // the table still agrees with itself. The letters stand for text (s), number (n), truth value
    // (b) and 16-bit count (w).
    const struct {
        const char* name;
        int id;
        const char* types;
    } known[] = {{"CTB_OnFocus", 1, "s"},          {"CTB_ValidateKeyPress", 7, "sssnsnn"},
                 {"CTB_SetTypeDisplayed", 11, "s"}, {"CTB_DeleteForms", 18, "ws"},
                 {"CTB_SetCustomBool", 25, "ssb"},  {"CTB_IsValid", 32, ""},
                 {"CTB_SubmitOfxResponse", 44, "s"}};
    for (const auto& k : known) {
        const BridgeMethod* method = FindBridgeMethodEntry(k.name);
        ASSERT_NE(method, nullptr) << k.name;
        EXPECT_EQ(method->id, k.id) << k.name;
        EXPECT_EQ(method->argumentTypes, k.types) << k.name;
    }
    EXPECT_EQ(FindBridgeMethodEntry("CTB_Unknown"), nullptr);
}

// The dispatch reads each argument as its operation's type (missing ones
// as empty, false or 0) and answers the operation's result with its type.
TEST(BridgeTable, DispatchReadsArgumentsAsTheOperationTakesThem)
{
    RecordingCalls calls;
    // In the seven-argument row each value is read as the parameter's type and not as its own:
    // 51.9 becomes 51, -1 stays, and the truth value true read as a number gives 1. The empty text
    // leaves nothing between two bars. The text "true" is still false as a truth value. Operations
    // without a result must answer Missing, which is not the same as an empty text.
    const struct {
        const char* what;
        BridgeRequest request;
        std::string recorded;
        BridgeValue result;
    } cases[] = {
        {"text in, text out", Call("CTB_OnFocus", {BridgeValue::FromText("Line1")}), "OnFocus(Line1)",
         BridgeValue::FromText("OnFocus(Line1)")},
        {"seven arguments of three types",
         Call("CTB_ValidateKeyPress", {BridgeValue::FromText("f"), BridgeValue::FromText("12"),
                                       BridgeValue::FromText("3"), Number("51.9"), BridgeValue::FromText(""),
                                       Number("-1"), BridgeValue::FromBool(true)}),
         "ValidateKeyPress(f|12|3|51||-1|1)", BridgeValue::FromText("ValidateKeyPress(f|12|3|51||-1|1)")},
        {"a 16-bit count keeps its low bits", Call("CTB_DeleteForms", {Number("65537"), BridgeValue::FromText("W2")}),
         "DeleteForms(1|W2)", BridgeValue::Missing()},
        {"only true reads as true", Call("CTB_SetCustomBool", {BridgeValue::FromText("fed"), BridgeValue::FromText("x"),
                                                                BridgeValue::FromText("true")}),
         "SetCustomBool(fed|x|false)", BridgeValue::Missing()},
        {"missing arguments", Call("CTB_ShowMessage", {}), "ShowMessage(|false)", BridgeValue::Missing()},
        {"a truth value back", Call("CTB_IsValid", {}), "IsValid()", BridgeValue::FromBool(true)},
        {"extra arguments are ignored", Call("CTB_OnBackBtn", {BridgeValue::FromText("x")}), "OnBackBtn()",
         BridgeValue::Missing()},
    };
    for (const auto& c : cases) {
        // Without this a dispatch that ran nothing could pass on the record left by the case
        // before it.
        calls.last.clear();
        const BridgeValue result = DispatchBridgeMethod(calls, c.request);
        EXPECT_EQ(calls.last, c.recorded) << c.what;
        EXPECT_EQ(result.kind, c.result.kind) << c.what;
        EXPECT_EQ(result.text, c.result.text) << c.what;
    }
    calls.last.clear();
    // An unknown name answers Missing, just as an operation without a result does. The answer
    // alone cannot tell the two apart, so the empty record has to show that nothing was called.
    EXPECT_EQ(DispatchBridgeMethod(calls, Call("ctb_isvalid", {})).kind, BridgeValue::Kind::Missing);
    EXPECT_EQ(calls.last, "") << "a name in another case runs nothing";
}

// As root the engine starts without its sandbox, which it would otherwise
// refuse by ending the process; the engine's own chatter is quietened
// unless the flags name a log level already; its views draw in software
// unless a scene-graph backend is named already.
TEST(EngineStart, RootTurnsTheSandboxOffAndEveryStartIsQuietAndDrawsInSoftware)
{
    using Variables = std::vector<std::pair<std::string, std::string>>;
    const std::pair<std::string, std::string> software{kQuickBackendVariable, "software"};
    // A null pointer is a variable that is not set, and for the sandbox and the backend an empty
    // one counts the same. The plan lists only what has to be set, and vectors compare in order,
    // so the sequence sandbox, flags, backend matters. Flags without a log level are kept and
    // extended: "--disable-gpu" becomes "--disable-gpu --log-level=3". Root is warned even when
    // the sandbox was off already and that variable needs no change.
    const struct {
        const char* what;
        unsigned uid;
        const char* sandbox;
        const char* flags;
        const char* backend;
        Variables variables;
        bool warned;
    } cases[] = {
        {"root", 0, nullptr, nullptr, nullptr,
         {{kDisableSandboxVariable, "1"}, {kChromiumFlagsVariable, "--log-level=3"}, software}, true},
        {"root with an empty variable", 0, "", "--disable-gpu", "",
         {{kDisableSandboxVariable, "1"}, {kChromiumFlagsVariable, "--disable-gpu --log-level=3"}, software}, true},
        {"root, sandbox off already", 0, "1", "--log-level=0", nullptr, {software}, true},
        {"a user", 1000, nullptr, nullptr, nullptr, {{kChromiumFlagsVariable, "--log-level=3"}, software}, false},
        {"a user with flags of his own", 1000, nullptr, "--log-level=1 --disable-gpu", nullptr, {software}, false},
        {"a user who named the scene graph's backend", 1000, nullptr, "--log-level=1", "opengl", {}, false},
    };
    for (const auto& c : cases) {
        const EngineStartPlan plan = PlanEngineStart(c.uid, c.sandbox, c.flags, c.backend);
        EXPECT_EQ(plan.variables, c.variables) << c.what;
        // An assertion and not an expectation, because the next lines index the first warning and
        // would read past the end of an empty list.
        ASSERT_EQ(plan.warnings.size(), c.warned ? 1u : 0u) << c.what;
        if (c.warned) {
            EXPECT_NE(plan.warnings[0].find("without its sandbox"), std::string::npos) << c.what;
        }
        EXPECT_NE(plan.loggingRules.find("qt.webenginecontext.info=false"), std::string::npos) << c.what;
        EXPECT_EQ(plan.loggingRules.find("critical"), std::string::npos) << "errors stay visible";
    }
}

// Only the engine's notices of the software drawing are passed over, not
// its other warnings nor lines that merely mention graphics.
TEST(EngineStart, OnlyTheSoftwareDrawingNoticesArePassedOver)
{
    // The match is on the whole line, with a line end at its close allowed. The printer row begins
    // with a notice that is passed over and still has to be shown, so matching by prefix would be
    // wrong.
    const struct {
        const char* line;
        bool passedOver;
    } cases[] = {
        {"Qt WebEngine seems to be initialized from a plugin. Please set Qt::AA_ShareOpenGLContexts using "
         "QCoreApplication::setAttribute before constructing QGuiApplication.",
         true},
        {"No suitable graphics backend found", true},
        {"No suitable graphics backend found\n", true},
        {"No suitable graphics backend found for the printer", false},
        {"WebEngineContext used before QtWebEngineCore::initialize() or OpenGL context creation failed.", false},
        {"Release of profile requested but WebEnginePage still not deleted. Expect troubles !", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSoftwareDrawingNotice(c.line), c.passedOver) << c.line;
}

// The names are looked for with their quotes, so that one name cannot be found merely as part of a
// longer one. A method added to the table must therefore appear in the script as a quoted string.
TEST(BridgeScript, NamesEveryCallAndActsOnlyInProgramPages)
{
    const std::string script = BridgeScriptSource("quorin", "quorin://app", "0123abcd");
    EXPECT_NE(script.find("window.location.protocol !== 'quorin:'"), std::string::npos);
    EXPECT_NE(script.find("'quorin://app/~bridge/'"), std::string::npos);
    EXPECT_NE(script.find("'0123abcd'"), std::string::npos);
    for (const auto name : BridgeMethodNames())
        EXPECT_NE(script.find("'" + std::string(name) + "'"), std::string::npos) << name;
    // The finished script may not hold this character anywhere, so text added to the script, even
    // a comment in it, must do without it.
    EXPECT_EQ(script.find('@'), std::string::npos);
}

TEST(MarkOfTheWeb, FollowsTheDeclaration)
{
    EXPECT_EQ(WithMarkOfTheWeb("<!DOCTYPE html><p>x</p>"),
              "<!DOCTYPE html>\r\n<!-- saved from url=(0014)www.quorin.com -->\r\n<p>x</p>");
    EXPECT_EQ(WithMarkOfTheWeb("<p>x</p>"), "<!-- saved from url=(0014)www.quorin.com -->\r\n<p>x</p>");
    EXPECT_EQ(WithMarkOfTheWeb("ab<!DOCTYPE html>c"),
              "ab<!DOCTYPE html>\r\n<!-- saved from url=(0014)www.quorin.com -->\r\nc");
    EXPECT_EQ(WithMarkOfTheWeb("<p>", "a.b"), "<!-- saved from url=(0003)a.b -->\r\n<p>");
    // Not the declaration in another case.
    EXPECT_EQ(WithMarkOfTheWeb("<!doctype html>", "h"), "<!-- saved from url=(0001)h -->\r\n<!doctype html>");
}

TEST(ScriptStrings, CannotEndTheStringOrTheScriptElement)
{
    EXPECT_EQ(JsStringLiteral("a\"b\\c\n</script>'&"),
              "\"a\\\"b\\\\c\\n\\u003c/script\\u003e\\u0027\\u0026\"");
    // Characters past ASCII are written as UTF-16 units. The second one here, U+1F600, needs a
    // pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give d83d and whose lower ten give
    // de00.
    EXPECT_EQ(JsStringLiteral("\xC3\xA9\xF0\x9F\x98\x80"), "\"\\u00e9\\ud83d\\ude00\"");
    // A byte that is not valid UTF-8 becomes the replacement character, so bad input still gives a
    // well-formed literal.
    EXPECT_EQ(JsStringLiteral("\xFF"), "\"\\ufffd\"");
}

// For an INPUT the type decides, and a TEXTAREA counts as a text field. The DIV still has the type
// "textarea" from the step before and is refused, which shows that the type alone is not enough.
// Being editable makes it one.
TEST(PageElements, KnowTextFields)
{
    PageElement element;
    element.tagName = "INPUT";
    element.type = "text";
    EXPECT_TRUE(element.IsTextField());
    element.type = "checkbox";
    EXPECT_FALSE(element.IsTextField());
    element.tagName = "TEXTAREA";
    element.type = "textarea";
    EXPECT_TRUE(element.IsTextField());
    element.tagName = "DIV";
    EXPECT_FALSE(element.IsTextField());
    element.contentEditable = true;
    EXPECT_TRUE(element.IsTextField());
}

// Reports that do not wait may arrive after a newer one that rode on a
// call: the newest of a document stands; another document starts afresh.
TEST(PageReports, TheNewestOfADocumentStands)
{
    struct Step {
        const char* order;
        bool taken;
    };
    // The rows share one state, so their order matters. Counts compare as numbers: 41.10 is newer
    // than 41.2, though as text it would sort before it. 77.1 changes the document, so 41.11 then
    // counts as a fresh start. An order that is empty or malformed is taken but leaves the state
    // alone, which is why the last row, 41.11 again, is still refused as a repeat.
    const Step steps[] = {
        {"41.2", true},  {"41.1", false}, {"41.2", false}, {"41.10", true},
        {"77.1", true},  {"41.11", true}, {"", true},      {"no-number", true},
        {"41.x", true},  {".3", true},    {"41.11", false},
    };
    ReportOrder last;
    for (const Step& step : steps) EXPECT_EQ(TakeNewerReport(last, step.order), step.taken) << step.order;
    EXPECT_EQ(last.document, "41");
    EXPECT_EQ(last.count, 11u);
}

TEST(PageReports, ACarriedFocusFillsTheMirror)
{
    // A report is a flat list read by position: the kind comes first, then id, tag, type and
    // value. Index 6 is the top edge and index 7 the width, and the document mode is at index 10.
    // A new value put in the middle would shift all that follow.
    PageState state;
    const std::vector<BridgeValue> focus{BridgeValue::FromText("focus"), BridgeValue::FromText("wages"),
                                         BridgeValue::FromText("INPUT"),  BridgeValue::FromText("text"),
                                         BridgeValue::FromText("61000"),  {BridgeValue::Kind::Number, "5"},
                                         {BridgeValue::Kind::Number, "6"}, {BridgeValue::Kind::Number, "70"},
                                         {BridgeValue::Kind::Number, "20"}, BridgeValue::FromText(""),
                                         BridgeValue::FromText("CSS1Compat"), BridgeValue::FromBool(false)};
    ApplyStateReport(state, focus, true);
    EXPECT_EQ(state.focused.id, "wages");
    EXPECT_EQ(state.focused.value, "61000");
    EXPECT_EQ(state.focused.width, 70);
    EXPECT_TRUE(state.focused.IsTextField());
    EXPECT_EQ(state.documentMode, "CSS1Compat");
    // A scroll moves the focused box; another element's scroll report (the
    // frame's body) leaves the focus as it was.
    std::vector<BridgeValue> scroll = focus;
    // The scroll report has the same layout as the focus report, so a copy with the kind and the
    // top edge changed is enough.
    scroll[0] = BridgeValue::FromText("scroll");
    scroll[6] = {BridgeValue::Kind::Number, "-40"};
    ApplyStateReport(state, scroll, true);
    EXPECT_EQ(state.focused.id, "wages");
    EXPECT_EQ(state.focused.top, -40);
    // Now the report names an element with no id and another tag. It must be told apart from the
    // focused one by these, or its top edge of 0 would replace the -40 set above.
    scroll[1] = BridgeValue::FromText("");
    scroll[2] = BridgeValue::FromText("BODY");
    scroll[6] = {BridgeValue::Kind::Number, "0"};
    ApplyStateReport(state, scroll, true);
    EXPECT_EQ(state.focused.tagName, "INPUT");
    EXPECT_EQ(state.focused.top, -40);
    // A blur carries nothing but its kind, so it must be handled before any of the later positions
    // are read.
    ApplyStateReport(state, {BridgeValue::FromText("blur")}, true);
    EXPECT_TRUE(state.focused.id.empty());
}

// Sets up a real folder with one file that may be served and, beside it, things that exist but
// must be refused.
class TempFolderSource : public ::testing::Test {
protected:
    // The output streams are temporaries, closed at the end of their statement, so the contents
    // are on disk before a test reads them.
    void SetUp() override
    {
        folder_ = TestSupport::ProcessTempRoot() / "pages";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "page.html") << "<p>hello</p>";
        std::ofstream(folder_ / ".hidden.html") << "secret";
        std::filesystem::create_directories(folder_ / "sub");
        std::ofstream(folder_ / "sub" / "inner.html") << "inner";
        // This file has to exist: otherwise the refusals of "../outside.html" and of the link
        // could come from a missing file rather than from the rule.
        std::ofstream(TestSupport::ProcessTempRoot() / "outside.html") << "outside";
        // create_symlink throws if the name is taken, so a link left by an earlier set-up has to
        // go first. remove deletes the link itself and not the file it points to.
        std::filesystem::remove(folder_ / "link.html");
        std::filesystem::create_symlink(TestSupport::ProcessTempRoot() / "outside.html", folder_ / "link.html");
    }
    std::filesystem::path folder_;
};

// The name must be a single plain file directly in the folder. The first check proves that reading
// works at all, without which each refusal below would mean nothing. The empty name is tried
// because, joined to the folder, it would mean the folder itself.
TEST_F(TempFolderSource, ServesOnlyPlainFilesOfTheFolder)
{
    const std::string folder = folder_.string();
    EXPECT_EQ(ReadPlainFile(folder, "page.html"), std::optional<std::string>("<p>hello</p>"));
    EXPECT_FALSE(ReadPlainFile(folder, "../outside.html"));
    EXPECT_FALSE(ReadPlainFile(folder, "sub/inner.html"));
    EXPECT_FALSE(ReadPlainFile(folder, ".hidden.html"));
    EXPECT_FALSE(ReadPlainFile(folder, "link.html"));
    EXPECT_FALSE(ReadPlainFile(folder, "sub"));
    EXPECT_FALSE(ReadPlainFile(folder, "missing.html"));
    EXPECT_FALSE(ReadPlainFile(folder, ""));
}

// The extension is matched in either case. Text types name UTF-8 as their character set while
// images do not, and a name without an extension falls back to plain bytes rather than to HTML.
TEST(PageTypes, FollowTheExtension)
{
    EXPECT_EQ(MimeTypeForName("a.HTM"), "text/html; charset=utf-8");
    EXPECT_EQ(MimeTypeForName("lightwindow.css"), "text/css; charset=utf-8");
    EXPECT_EQ(MimeTypeForName("logo.PNG"), "image/png");
    EXPECT_EQ(MimeTypeForName("noextension"), "application/octet-stream");
}

}  // namespace
