// The data-frame writer, read back as a page's attribute parser reads it.
#include "html/browser/DataFrame.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>

#include "foundation/strings/HtmlEscape.h"

namespace {

// The value attribute of the one input in `input`, as a browser reads it.
std::string ReadBack(const std::string& input)
{
    // The search takes the first value attribute and stops at the next quote, so a quote the
    // writer left unescaped would cut the text short and fail the comparison.
    const std::string marker = "value=\"";
    const std::size_t start = input.find(marker);
    // The markers differ from an empty string, so the empty case cannot pass when the attribute is
    // missing.
    if (start == std::string::npos) return "<no value>";
    const std::size_t end = input.find('"', start + marker.size());
    if (end == std::string::npos) return "<unterminated>";
    // The length leaves out the marker's 7 characters: for value="ab" at position 0 the closing
    // quote is at 9, and 9 - 0 - 7 gives 2.
    return Tax::HtmlUnescape(std::string_view(input).substr(start + marker.size(), end - start - marker.size()));
}

TEST(DataFrame, ValuesComeBackAsWritten)
{
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {"plain", "Test Preparer"},
        {"a typed reference stays text", "a &lt; b"},
        {"markup stays text", "<script>x()</script>"},
        {"quotes end no attribute", "say \"hi\" & 'bye'"},
        {"lines", "first\nsecond"},
        {"UTF-8 untouched", "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = Html::DataFrameInput("field", c.value);
        // The first line feed must also be the last character, which fails if the "lines" case
        // lets its own line feed through raw.
        EXPECT_EQ(input.find('\n'), input.size() - 1) << "one line per input";
        EXPECT_EQ(ReadBack(input), c.value);
    }
}

TEST(DataFrame, LineEndsBecomeReferences)
{
    // A CR LF pair becomes one &#10;, the same as a lone LF, while a lone CR keeps its own
    // reference, &#13;.
    EXPECT_EQ(Html::DataFrameInput("note", "a\r\nb\nc\rd"),
              "<input type=\"hidden\" id=\"note\" name=\"note\" value=\"a&#10;b&#10;c&#13;d\" />\n");
}

TEST(DataFrame, FieldsAreWrittenInNameOrder)
{
    // Names sort by byte value, so "B" (66) comes before "action" (97) and "b" (98), whatever
    // order the fields are given in.
    const Html::DataFrameFields fields{{"b", "2"}, {"action", "InitDataFrame"}, {"B", "1"}};
    EXPECT_EQ(Html::DataFrameForm(fields),
              "<form>"
              "<input type=\"hidden\" id=\"B\" name=\"B\" value=\"1\" />\n"
              "<input type=\"hidden\" id=\"action\" name=\"action\" value=\"InitDataFrame\" />\n"
              "<input type=\"hidden\" id=\"b\" name=\"b\" value=\"2\" />\n"
              "</form>");
}

TEST(DataFrame, DocumentAroundItsBody)
{
    EXPECT_EQ(Html::DataFrameDocument("<form></form>"),
              "<!DOCTYPE html>\r\n<html lang=\"en\"><body><form></form></body></html>");
    // An empty body is replaced by a placeholder block, so the document still has content.
    EXPECT_EQ(Html::DataFrameDocument(""), "<!DOCTYPE html>\r\n<html lang=\"en\"><body><div>Empty</div>\n</body></html>");
}

TEST(DataFrame, ListsTravelAsJsonArraysThroughTheAttribute)
{
    const std::vector<std::string> names{"", "O'Brien, Pat", "A \"B\" <C>", "back\\slash", "Caf\xC3\xA9"};
    const std::string text = Html::DataFrameList(names);
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    Json::Value parsed;
    std::string errors;
    // newCharReader hands over ownership of the reader, so the unique_ptr has to free it.
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const std::string back = ReadBack(Html::DataFrameInput("PrepList", text));
    ASSERT_TRUE(reader->parse(back.data(), back.data() + back.size(), &parsed, &errors)) << errors;
    ASSERT_TRUE(parsed.isArray());
    // The loop below indexes names by the parsed size, so a mismatch must end the test here.
    ASSERT_EQ(parsed.size(), names.size());
    for (Json::ArrayIndex i = 0; i < parsed.size(); ++i)
        EXPECT_EQ(parsed[i].asString(), names[i]);
    EXPECT_EQ(Html::DataFrameList({}), "[]");
}

TEST(DataFrame, PostedFlagIsSetOnlyByExactlyOne)
{
    // "11" shows that the whole value is compared, not its first character, and "missing" that an
    // absent name counts as unset.
    const std::map<std::string, std::string> posted{{"one", "1"}, {"true", "true"}, {"two", "11"}, {"blank", ""}};
    EXPECT_TRUE(Html::IsPostedFlagSet(posted, "one"));
    for (const char* name : {"true", "two", "blank", "missing"})
        EXPECT_FALSE(Html::IsPostedFlagSet(posted, name)) << name;
}

}  // namespace
