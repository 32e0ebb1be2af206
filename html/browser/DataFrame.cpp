/*
 * Builds the HTML text of the hidden data frame and reads posted flags back: fields become inputs,
 * the inputs a form, and that form can serve as the body of the document. Names and values are
 * escaped as each input is written, but DataFrameDocument takes its body as finished HTML and adds
 * it unescaped.
 */
#include "html/browser/DataFrame.h"

#include <json/json.h>

#include "foundation/strings/HtmlEscape.h"

namespace Html {

std::string DataFrameInput(std::string_view name, std::string_view value)
{
    std::string out = "<input type=\"hidden\" id=\"";
    Tax::AppendHtmlEscaped(out, name);
    out += "\" name=\"";
    Tax::AppendHtmlEscaped(out, name);
    out += "\" value=\"";
    // A raw line end in an attribute would reach the page as the parser
    // normalises it (CR to LF); as references it arrives as sent.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The pair counts as one line end and the extra step skips its LF, so "a", CR, LF, "b"
        // gives "a&#10;b" and not two references.
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            out += "&#10;";
            ++i;
        } else if (c == '\n') {
            out += "&#10;";
        } else if (c == '\r') {
            out += "&#13;";
        } else {
            Tax::AppendHtmlEscaped(out, std::string_view(&value[i], 1));
        }
    }
    out += "\" />\n";
    return out;
}

std::string DataFrameInputs(const DataFrameFields& fields)
{
    std::string out;
    for (const auto& [name, value] : fields)
        out += DataFrameInput(name, value);
    return out;
}

std::string DataFrameForm(const DataFrameFields& fields)
{
    return "<form>" + DataFrameInputs(fields) + "</form>";
}

std::string DataFrameDocument(std::string_view body)
{
    std::string page = "<!DOCTYPE html>\r\n<html lang=\"en\"><body>";
    page += body.empty() ? std::string_view("<div>Empty</div>\n") : body;
    page += "</body></html>";
    return page;
}

std::string DataFrameList(const std::vector<std::string>& items)
{
    Json::Value array(Json::arrayValue);
    for (const std::string& item : items)
        array.append(item);
    Json::StreamWriterBuilder writer;
    // No indentation keeps the array on one line, as in ["a","b"]; an empty list gives "[]".
    writer["indentation"] = "";
    return Json::writeString(writer, array);
}

bool IsPostedFlagSet(const std::map<std::string, std::string>& posted, const std::string& name)
{
    const auto found = posted.find(name);
    return found != posted.end() && found->second == "1";
}

}  // namespace Html
