/*
 * Builds the text passed to the import page and checks the file name it posts back.
 * DataFrameDocument adds its body as ready markup, so values must be escaped before they reach it,
 * as ResultForm does with its keys and values.
 */
#include "imports/pdfdialog/PdfImportPage.h"

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/JsString.h"

namespace PdfImport {

std::string ResultForm(const std::map<std::string, std::string>& values)
{
    std::string form = "<form id=\"PDFImportResult\" method=\"POST\">\n";
    for (const auto& [key, value] : values) {
        const std::string name = Tax::HtmlEscape(key);
        form += "<input type=\"hidden\" name=\"" + name + "\" id=\"" + name + "\" value=\"";
        Tax::AppendHtmlEscaped(form, value);
        form += "\">\n";
    }
    form += "</form>\n";
    return form;
}

std::string DataFrameDocument(std::string_view body)
{
    std::string page = "<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>";
    page += body;
    page += "</body></html>";
    return page;
}

std::string BatchStartScript(std::string_view path, std::string_view software, bool skipReview)
{
    return "<script type=\"text/javascript\">\n\tjQuery(document).ready(function() {\n\t\tVellumgate.onPdfImport(" +
           Tax::JsStringLiteral(path) + ", " + Tax::JsStringLiteral(software) + ", " +
           (skipReview ? "true" : "false") + ");\n\t});\n</script>\n";
}

bool IsChosenFile(std::string_view posted, std::string_view chosen)
{
    // With no file chosen yet, an empty post would equal the empty chosen name; the first test
    // refuses that match.
    return !chosen.empty() && posted == chosen;
}

}  // namespace PdfImport
