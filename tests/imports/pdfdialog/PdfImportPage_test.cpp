// What the PDF Import dialog hands its page as text: the result form's
// escaping, the data frame's document, the batch start script, and the one
// file a post may upload.

#include "imports/pdfdialog/PdfImportPage.h"

#include <gtest/gtest.h>

namespace {

using namespace PdfImport;

// The entries are given out of order and expected sorted by key, so A'b comes first. Each
// character is escaped once: the ampersand in AT&T becomes &amp;, while the one in &quot; is not
// escaped again.
TEST(PdfImportPage, TheResultFormEscapesEveryKeyAndValueAndKeepsTheMapsOrder)
{
    const std::string form = ResultForm({{"BusinessName_1", "AT&T \"East\" <b>"},
                                         {"ImportError", "0"},
                                         {"A'b", "x'y"}});
    EXPECT_EQ(form,
              "<form id=\"PDFImportResult\" method=\"POST\">\n"
              "<input type=\"hidden\" name=\"A&#39;b\" id=\"A&#39;b\" value=\"x&#39;y\">\n"
              "<input type=\"hidden\" name=\"BusinessName_1\" id=\"BusinessName_1\" "
              "value=\"AT&amp;T &quot;East&quot; &lt;b&gt;\">\n"
              "<input type=\"hidden\" name=\"ImportError\" id=\"ImportError\" value=\"0\">\n"
              "</form>\n");
    // An empty map still gives the form element, with no inputs.
    EXPECT_EQ(ResultForm({}), "<form id=\"PDFImportResult\" method=\"POST\">\n</form>\n");
}

TEST(PdfImportPage, TheDataFrameIsAWholeDocumentAroundItsText)
{
    EXPECT_EQ(DataFrameDocument(""),
              "<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body></body></html>");
    EXPECT_EQ(DataFrameDocument("<form></form>"),
              "<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><form></form></body></html>");
}

TEST(PdfImportPage, TheBatchStartScriptKeepsQuotesAndBackslashesOfThePathInsideItsStrings)
{
    struct Case {
        const char* path;
        const char* literal;
    };
    const Case cases[] = {
        {"/home/pat/last year.pdf", "\"/home/pat/last year.pdf\""},
        {"/home/pat/O'Brien's.pdf", "\"/home/pat/O\\u0027Brien\\u0027s.pdf\""},
        {"C:\\Returns\\a\".pdf", "\"C:\\\\Returns\\\\a\\\".pdf\""},
    };
    for (const Case& c : cases) {
        const std::string script = BatchStartScript(c.path, "TurboTax", false);
        EXPECT_NE(script.find(std::string("Vellumgate.onPdfImport(") + c.literal + ", \"TurboTax\", false);"),
                  std::string::npos)
            << script;
    }
    // A path that would end the script element stays inside the string.
    const std::string closing = BatchStartScript("/tmp/</script><script>alert(1)</script>.pdf", "NOT_SET", true);
    // An HTML parser ends a script element at the first closing tag, even inside a quoted
    // JavaScript string, so escaping quotes alone would not be enough.
    EXPECT_EQ(closing.find("</script><script>"), std::string::npos) << closing;
    EXPECT_NE(closing.find(", \"NOT_SET\", true);"), std::string::npos);
    // The closing tag and its newline are 10 characters, so the last match at size minus 10 means
    // the text ends with exactly that.
    EXPECT_EQ(closing.rfind("</script>\n"), closing.size() - 10);
}

// The paths must match exactly: one trailing space is enough to refuse. Two empty paths are equal
// yet refused, so equality alone cannot decide.
TEST(PdfImportPage, OnlyTheChosenFileMayBeUploaded)
{
    EXPECT_TRUE(IsChosenFile("/home/pat/last.pdf", "/home/pat/last.pdf"));
    EXPECT_FALSE(IsChosenFile("/etc/passwd", "/home/pat/last.pdf"));
    EXPECT_FALSE(IsChosenFile("/home/pat/last.pdf ", "/home/pat/last.pdf"));
    EXPECT_FALSE(IsChosenFile("", "")) << "nothing chosen: nothing may be read";
}

}  // namespace
