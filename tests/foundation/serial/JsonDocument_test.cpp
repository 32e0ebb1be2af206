#include "foundation/serial/JsonDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Tax::JsonDocument;

namespace {

// ---- Parsing -----------------------------------------------------------------

struct ParseCase {
    const char* name;
    const char* text;
    bool error;
};

TEST(JsonDocumentTest, ParsingSetsTheErrorFlagOnlyForBadText)
{
    const ParseCase cases[] = {
        {"empty text", "", true},
        {"blanks only", "   \n", true},
        {"trailing comma in object", R"({"a": 1,})", true},
        {"trailing comma in array", "[1, 2,]", true},
        {"unterminated string", R"({"a": "b)", true},
        {"not JSON at all", "<html>", true},
        {"object", R"({"a": 1, "b": [true, null]})", false},
        {"comment is skipped", "// leading comment\n{\"a\": /* inline */ 1}", false},
        {"scalar at the root", "42", false},
        {"string at the root", R"("text")", false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument doc{std::string(c.text)};
        EXPECT_EQ(c.error, doc.HasError());
        EXPECT_EQ(c.error, !doc.GetErrorText().empty()) << doc.GetErrorText();
    }
}

std::string Nested(std::size_t levels, bool closed)
{
    return std::string(levels, '[') + (closed ? std::string(levels, ']') : std::string());
}

TEST(JsonDocumentTest, DeepNestingIsAnErrorNotAnException)
{
    const std::size_t limit = JsonDocument::kMaxNesting;
    struct Case {
        const char* name;
        std::string text;
        bool error;
    };
    const Case cases[] = {
        {"as deep as allowed", Nested(limit, true), false},
        {"one level too deep", Nested(limit + 1, true), true},
        {"1,000 open brackets", Nested(1000, false), true},
        {"100,000 open brackets", Nested(100000, false), true},
        {"100,000 nested objects", [] {
             std::string text;
             for (int i = 0; i < 100000; ++i)
                 text += "{\"a\":";
             return text;
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<JsonDocument> doc;
        ASSERT_NO_THROW(doc = std::make_unique<JsonDocument>(c.text));
        EXPECT_EQ(c.error, doc->HasError()) << doc->GetErrorText();
        if (c.error) {
            EXPECT_NE(std::string::npos, doc->GetErrorText().find("levels of nesting")) << doc->GetErrorText();
            EXPECT_TRUE(doc->GetValue().isNull()) << "nothing of a refused text is kept";
        }
    }
}

TEST(JsonDocumentTest, ErrorTextIsTheReadersFormattedMessage)
{
    const JsonDocument doc{std::string(R"({"a": 1,})")};
    ASSERT_TRUE(doc.HasError());
    EXPECT_NE(std::string::npos, doc.GetErrorText().find("* Line 1, Column"));
}

TEST(JsonDocumentTest, ParsedValueIsHeld)
{
    const JsonDocument doc("{\"name\": \"Ann\", \"ids\": [1, 2]}");
    ASSERT_FALSE(doc.HasError());
    EXPECT_EQ("Ann", doc.GetValue()["name"].asString());
    EXPECT_EQ(2u, doc.GetValue()["ids"].size());
}

TEST(JsonDocumentTest, NullTextPointerIsAParseErrorNotACrash)
{
    const JsonDocument doc(static_cast<const char*>(nullptr));
    EXPECT_TRUE(doc.HasError());
}

TEST(JsonDocumentTest, CopyKeepsValueFlagAndText)
{
    const JsonDocument bad{std::string("[1,]")};
    const JsonDocument copy(bad);
    EXPECT_TRUE(copy.HasError());
    EXPECT_EQ(bad.GetErrorText(), copy.GetErrorText());

    JsonDocument assigned;
    assigned = bad;
    EXPECT_TRUE(assigned.HasError());
}

// ---- Writing -------------------------------------------------------------------

TEST(JsonDocumentTest, ToStringIsCompactWithOneLineFeed)
{
    EXPECT_EQ("{}\n", JsonDocument(Json::Value(Json::objectValue)).ToString());
    EXPECT_EQ("null\n", JsonDocument().ToString());
    JsonDocument doc;
    doc << Json::Value(Json::objectValue);
    doc.Root()["b"] = "x y";
    doc.Root()["a"] = 1;
    EXPECT_EQ("{\"a\":1,\"b\":\"x y\"}\n", doc.ToString());
}

TEST(JsonDocumentTest, ObjectIntoObjectMergesMembers)
{
    JsonDocument doc("{\"keep\": 1, \"replace\": 2}");
    doc << JsonDocument("{\"replace\": 3, \"add\": 4}");
    const Json::Value value = doc.GetValue();
    EXPECT_EQ(1, value["keep"].asInt());
    EXPECT_EQ(3, value["replace"].asInt());
    EXPECT_EQ(4, value["add"].asInt());
    EXPECT_EQ(3u, value.size());
}

TEST(JsonDocumentTest, NonObjectArgumentReplacesTheValue)
{
    JsonDocument doc("{\"keep\": 1}");
    doc << JsonDocument("[1, 2]");
    EXPECT_TRUE(doc.GetValue().isArray());

    doc << Json::Value(Json::objectValue);
    EXPECT_TRUE(doc.GetValue().isObject());
    doc << 5;
    EXPECT_EQ("5\n", doc.ToString());
}

TEST(JsonDocumentTest, ValuesTakeTheirJsonTypes)
{
    struct Case {
        const char* name;
        Json::Value made;
        Json::ValueType type;
        const char* text;
    };
    auto make = [](const auto& v) { return (JsonDocument() << v).GetValue(); };
    const Case cases[] = {
        {"char is signed", make(static_cast<char>(-3)), Json::intValue, "-3"},
        {"short", make(static_cast<short>(-300)), Json::intValue, "-300"},
        {"int", make(INT_MIN), Json::intValue, "-2147483648"},
        {"unsigned char", make(static_cast<unsigned char>(200)), Json::uintValue, "200"},
        {"unsigned int", make(4000000000u), Json::uintValue, "4000000000"},
        {"long is 64-bit signed", make(-5000000000L), Json::intValue, "-5000000000"},
        {"long long", make(9000000000000000000LL), Json::intValue, "9000000000000000000"},
        {"unsigned long long", make(18000000000000000000ULL), Json::uintValue, "18000000000000000000"},
        {"double", make(2.5), Json::realValue, "2.5"},
        {"bool", make(true), Json::booleanValue, "true"},
        {"C string", make("abc"), Json::stringValue, "\"abc\""},
        {"null C string is empty", make(static_cast<const char*>(nullptr)), Json::stringValue, "\"\""},
        {"std::string", make(std::string("a\"b")), Json::stringValue, "\"a\\\"b\""},
        {"xstring", make(Tax::xstring("x")), Json::stringValue, "\"x\""},
        {"byte vector as Base64", make(std::vector<unsigned char>{'a', 'b', 'c'}), Json::stringValue, "\"YWJj\""},
        {"list of ints", make(std::vector<int>{3, -1}), Json::arrayValue, "[3,-1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type, c.made.type());
        EXPECT_EQ(std::string(c.text) + "\n", JsonDocument(c.made).ToString());
    }
}

// ---- Reading -------------------------------------------------------------------

TEST(JsonDocumentTest, ExtractionConvertsToTheVariablesType)
{
    JsonDocument doc("{\"n\": -7, \"u\": 4000000000, \"big\": -9000000000000, \"r\": 1.25, \"s\": \"txt\", \"b\": true}");
    const Json::Value root = doc.GetValue();

    int i = 0;
    JsonDocument(root["n"]) >> i;
    EXPECT_EQ(-7, i);
    unsigned int u = 0;
    JsonDocument(root["u"]) >> u;
    EXPECT_EQ(4000000000u, u);
    long long big = 0;
    JsonDocument(root["big"]) >> big;
    EXPECT_EQ(-9000000000000LL, big);
    double r = 0;
    JsonDocument(root["r"]) >> r;
    EXPECT_DOUBLE_EQ(1.25, r);
    Tax::xstring s;
    JsonDocument(root["s"]) >> s;
    EXPECT_EQ("txt", s);
    bool b = false;
    JsonDocument(root["b"]) >> b;
    EXPECT_TRUE(b);
    Json::Value copy;
    doc >> copy;
    EXPECT_EQ(root, copy);
}

TEST(JsonDocumentTest, NullReadsAsZeroFalseOrEmpty)
{
    JsonDocument null;
    int i = 9;
    bool b = true;
    std::string s = "old";
    std::vector<unsigned char> bytes{1, 2};
    std::vector<int> ids{1};
    null >> i >> b >> s >> bytes >> ids;
    EXPECT_EQ(0, i);
    EXPECT_FALSE(b);
    EXPECT_EQ("", s);
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ids.empty());
}

TEST(JsonDocumentTest, WrongTypesThrowTheLibrarysErrors)
{
    int i = 4;
    EXPECT_THROW(JsonDocument("\"abc\"") >> i, Json::LogicError);
    EXPECT_EQ(4, i);
    unsigned int u = 1;
    EXPECT_THROW(JsonDocument("-1") >> u, Json::LogicError);
    EXPECT_THROW(JsonDocument("5000000000") >> i, Json::LogicError);
    std::vector<int> ids{1};
    EXPECT_THROW(JsonDocument("{\"a\": 1}") >> ids, Json::LogicError);
    EXPECT_EQ(std::vector<int>{1}, ids);
}

TEST(JsonDocumentTest, BytesRoundTripThroughBase64)
{
    const std::vector<unsigned char> original{0, 1, 2, 250, 255, 'x', 0};
    JsonDocument doc;
    doc << original;
    std::vector<unsigned char> back{9, 9, 9};
    doc >> back;
    EXPECT_EQ(original, back);
}

TEST(JsonDocumentTest, DamagedBase64IsRefusedAndKeepsTheBytes)
{
    std::vector<unsigned char> bytes{7, 8};
    EXPECT_THROW(JsonDocument("\"YW*j\"") >> bytes, Json::LogicError);
    EXPECT_EQ((std::vector<unsigned char>{7, 8}), bytes);
}

TEST(JsonDocumentTest, TypedMemberAccessors)
{
    JsonDocument doc;
    doc.saveInt("i", -4);
    doc.saveUInt("u", 7);
    doc.saveInt64("l", 1LL << 40);
    doc.saveBool("b", true);
    doc.saveString("s", "text");
    doc.saveBytes("bytes", {1, 2, 3});
    EXPECT_EQ("{\"b\":true,\"bytes\":\"AQID\",\"i\":-4,\"l\":1099511627776,\"s\":\"text\",\"u\":7}\n", doc.ToString());

    int i = 0;
    unsigned int u = 0;
    long long l = 0;
    bool b = false;
    std::string s;
    std::vector<unsigned char> bytes;
    doc.loadInt("i", i);
    doc.loadUInt("u", u);
    doc.loadInt64("l", l);
    doc.loadBool("b", b);
    doc.loadString("s", s);
    doc.loadBytes("bytes", bytes);
    EXPECT_EQ(-4, i);
    EXPECT_EQ(7u, u);
    EXPECT_EQ(1LL << 40, l);
    EXPECT_TRUE(b);
    EXPECT_EQ("text", s);
    EXPECT_EQ((std::vector<unsigned char>{1, 2, 3}), bytes);

    int missing = 5;
    doc.loadInt("absent", missing);
    EXPECT_EQ(0, missing);
    EXPECT_FALSE(doc.GetValue().isMember("absent"));
}

// Stored records come from outside: a root that is no object, or a member of
// another type than asked for, reads as missing instead of throwing.
TEST(JsonDocumentTest, LoadsOfOddDocumentsReadAsMissing)
{
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"TextRoot", "\"just text\""},
        {"ArrayRoot", "[1, 2, 3]"},
        {"NumberRoot", "42"},
        {"ObjectWhereTextIsAsked", "{\"s\": {\"a\": 1}, \"i\": [1], \"b\": \"x\", \"bytes\": \"@@@\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonDocument doc(c.text);
        ASSERT_FALSE(doc.HasError());
        int i = 5;
        bool b = true;
        std::string s = "kept?";
        std::vector<unsigned char> bytes{9};
        EXPECT_NO_THROW(doc.loadInt("i", i));
        EXPECT_NO_THROW(doc.loadBool("b", b));
        EXPECT_NO_THROW(doc.loadString("s", s));
        EXPECT_NO_THROW(doc.loadBytes("bytes", bytes));
        EXPECT_EQ(0, i);
        EXPECT_FALSE(b);
        EXPECT_EQ("", s);
        EXPECT_TRUE(bytes.empty());
    }
}

// ---- makeJsonArray -----------------------------------------------------------------

TEST(MakeJsonArrayTest, StringsInOrderAndEmptyListIsEmptyArray)
{
    EXPECT_EQ("[]\n", Tax::makeJsonArray(std::vector<std::string>{}).ToString());
    EXPECT_EQ("[\"b\",\"a\",\"\"]\n", Tax::makeJsonArray(std::vector<std::string>{"b", "a", ""}).ToString());
    EXPECT_EQ("[\"x\"]\n", Tax::makeJsonArray(std::vector<Tax::xstring>{"x"}).ToString());

    std::vector<std::string> back;
    JsonDocument(Tax::makeJsonArray(std::vector<std::string>{"1", "2"}).ToString()) >> back;
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), back);
}

}  // namespace
