// What pages hand the browser, read without a display: posted bodies, page
// buttons, local links, the page script's calls, page files and sources.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "html/browser/BridgeCall.h"
#include "html/browser/BridgeScript.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageSource.h"
#include "html/browser/PageState.h"
#include "html/browser/PostedForm.h"
#include "tests/support/TestEnvironment.h"

using namespace HtmlBrowser;

namespace {

struct PostCase {
    const char* name;
    std::string body;
    PostedFields expected;
};

std::ostream& operator<<(std::ostream& out, const PostCase& c)
{
    return out << c.name;
}

class PostedFormBodies : public ::testing::TestWithParam<PostCase> {};

TEST_P(PostedFormBodies, GiveTheirFields)
{
    EXPECT_EQ(ParsePostedForm(GetParam().body), GetParam().expected);
}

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

TEST(PageButtonUrl, GivesNameAndScript)
{
    const auto press = ParseButtonUrl("http://file.htmlbuttonclicked/buttonname/Continue/buttonscript/IV_USInterview%3AStep1");
    EXPECT_EQ(press.name, "Continue");
    EXPECT_EQ(press.script, "IV_USInterview:Step1");
}

TEST(PageButtonUrl, RawColonEndsTheScript)
{
    const auto press = ParseButtonUrl("http://file.htmlbuttonclicked/buttonname/Go/buttonscript/first:second");
    EXPECT_EQ(press.name, "Go");
    EXPECT_EQ(press.script, "first");
}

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

TEST(UrlEscaping, EscapesAllButLettersAndDigits)
{
    EXPECT_EQ(UrlEscape("a b:c/\xC3\xA9"), "a%20b%3ac%2f%c3%a9");
    EXPECT_EQ(UrlUnescape("a%20b+c%3A%zz%4"), "a b c:%zz%4");
}

TEST(LocalPageLinks, BecomePlainPageNames)
{
    EXPECT_EQ(LocalPageName("http://file.Help.htm/#Top"), "help.htm#top");
    EXPECT_EQ(LocalPageName("http://file.page.htm/"), "page.htm");
}

TEST(AsyncPosts, AreMarkedEitherWay)
{
    EXPECT_TRUE(IsAsyncPostUrl("save.htm[async]"));
    EXPECT_TRUE(IsAsyncPostUrl("quorin://app/save.htm%5Basync%5D"));
    EXPECT_FALSE(IsAsyncPostUrl("quorin://app/save.htm"));
    EXPECT_EQ(WithoutAsyncMark("save.htm[async]"), "save.htm");
    EXPECT_EQ(WithoutAsyncMark("quorin://app/save.htm%5basync%5D?x=1"), "quorin://app/save.htm?x=1");
    EXPECT_EQ(WithoutAsyncMark("[async]a[ASYNC]"), "a");
}

TEST(BridgeRequests, DecodeNameTokenFrameAndTypedArguments)
{
    const auto request =
        DecodeBridgeRequest("/~bridge/CTB_ValidateKeyPress", "t=abc&f=1&a=sfield%20one&a=b1&a=n-7.9&a=u&a=s");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "CTB_ValidateKeyPress");
    EXPECT_EQ(request->token, "abc");
    EXPECT_TRUE(request->fromFrame);
    ASSERT_EQ(request->arguments.size(), 5u);
    EXPECT_EQ(request->arguments[0].AsText(), "field one");
    EXPECT_TRUE(request->arguments[1].AsBool());
    EXPECT_EQ(request->arguments[2].AsInt(), -7);
    EXPECT_EQ(request->arguments[3].kind, BridgeValue::Kind::Missing);
    EXPECT_EQ(request->arguments[4].AsText(), "");
}

struct BadRequest {
    const char* name;
    const char* path;
    const char* query;
};

class BridgeRequestRefusals : public ::testing::TestWithParam<BadRequest> {};

TEST_P(BridgeRequestRefusals, AreRefused)
{
    EXPECT_FALSE(DecodeBridgeRequest(GetParam().path, GetParam().query));
}

std::string ManyArguments()
{
    std::string query = "t=x";
    for (std::size_t i = 0; i <= kMaxBridgeArguments; ++i) query += "&a=u";
    return query;
}

const std::string kTooMany = ManyArguments();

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
                      BadRequest{"TooManyArguments", "/~bridge/CTB_IsValid", kTooMany.c_str()}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BridgeValues, ReadAsTheirOperationsExpect)
{
    const BridgeValue number{BridgeValue::Kind::Number, "4294967297.9"};
    EXPECT_EQ(number.AsInt(), 1);
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "-1"}).AsUInt16(), 0xFFFF);
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "NaN"}).AsInt(), 0);
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "Infinity"}).AsInt(), 0);
    EXPECT_EQ((BridgeValue{BridgeValue::Kind::Number, "2147483648"}).AsInt(), -2147483647 - 1);
    EXPECT_EQ(BridgeValue::FromText(" 42 ").AsInt(), 42);
    EXPECT_EQ(BridgeValue::FromText("4x").AsInt(), 0);
    EXPECT_EQ(BridgeValue::FromBool(true).AsText(), "true");
    EXPECT_EQ(number.AsText(), "4294967297.9");
    // Only the truth value true is true: a page passes booleans as the table says.
    EXPECT_FALSE(BridgeValue::FromText("1").AsBool());
    EXPECT_FALSE((BridgeValue{BridgeValue::Kind::Number, "1"}).AsBool());
}

TEST(BridgeResults, CarryTheirType)
{
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::FromText("a&b")), "sa&b");
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::FromBool(true)), "b1");
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::FromBool(false)), "b0");
    EXPECT_EQ(EncodeBridgeResult(BridgeValue::Missing()), "u");
}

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

TEST(BridgeScript, NamesEveryCallAndActsOnlyInProgramPages)
{
    const std::string script = BridgeScriptSource("quorin", "quorin://app", "0123abcd");
    EXPECT_NE(script.find("window.location.protocol !== 'quorin:'"), std::string::npos);
    EXPECT_NE(script.find("'quorin://app/~bridge/'"), std::string::npos);
    EXPECT_NE(script.find("'0123abcd'"), std::string::npos);
    for (const auto name : BridgeMethodNames())
        EXPECT_NE(script.find("'" + std::string(name) + "'"), std::string::npos) << name;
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
    EXPECT_EQ(JsStringLiteral("\xC3\xA9\xF0\x9F\x98\x80"), "\"\\u00e9\\ud83d\\ude00\"");
    EXPECT_EQ(JsStringLiteral("\xFF"), "\"\\ufffd\"");
}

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

class TempFolderSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = TestSupport::ProcessTempRoot() / "pages";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "page.html") << "<p>hello</p>";
        std::ofstream(folder_ / ".hidden.html") << "secret";
        std::filesystem::create_directories(folder_ / "sub");
        std::ofstream(folder_ / "sub" / "inner.html") << "inner";
        std::ofstream(TestSupport::ProcessTempRoot() / "outside.html") << "outside";
        std::filesystem::remove(folder_ / "link.html");
        std::filesystem::create_symlink(TestSupport::ProcessTempRoot() / "outside.html", folder_ / "link.html");
    }
    std::filesystem::path folder_;
};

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

TEST(PageTypes, FollowTheExtension)
{
    EXPECT_EQ(MimeTypeForName("a.HTM"), "text/html; charset=utf-8");
    EXPECT_EQ(MimeTypeForName("lightwindow.css"), "text/css; charset=utf-8");
    EXPECT_EQ(MimeTypeForName("logo.PNG"), "image/png");
    EXPECT_EQ(MimeTypeForName("noextension"), "application/octet-stream");
}

}  // namespace
