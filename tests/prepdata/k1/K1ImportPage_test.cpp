// The K-1 import page: one row a listed K-1 with its index as the box's id,
// texts from other returns shown as text.
#include "prepdata/k1/K1ImportPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tax::K1Key;

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(K1ImportPage, RowsBoxesAndTheForm)
{
    const std::vector<K1Key> keys{{1, "111-11-1111", "98-7654321"}, {2, "111-11-1111", "22-2222222"},
                                  {3, "222-22-2222", "11-1111111"}};
    const std::string page = Tax::BuildK1ImportPage(keys, {"ABC Partners", "Acme S Corp"}, 42);
    EXPECT_EQ(0u, page.find("<!DOCTYPE HTML><html>\r\n"));
    EXPECT_NE(std::string::npos, page.find("action=\"../formvale.dll/K1Import?a=1&amp;t=42\""));
    EXPECT_NE(std::string::npos, page.find("<h1>K-1 Import</h1>"));
    EXPECT_EQ(3u, Count(page, "<INPUT TYPE=\"checkbox\" name='select' id=\""));
    // Each box sits inside its label, whose padding the style sheet draws it
    // in; a box before an empty label is drawn left of its cell.
    EXPECT_EQ(3u, Count(page, "\"><INPUT TYPE=\"checkbox\""));
    EXPECT_NE(std::string::npos, page.find("<label for=\"1\"><INPUT TYPE=\"checkbox\" name='select' id=\"1\" /></label>"));
    for (const char* id : {"id=\"0\"", "id=\"1\"", "id=\"2\""}) EXPECT_EQ(1u, Count(page, id)) << id;
    EXPECT_NE(std::string::npos, page.find("<td>1065</td>\r\n<td>ABC Partners</td>\r\n<td>111-11-1111</td>\r\n"
                                           "<td>98-7654321</td>\r\n"));
    // A key without a name shows an empty cell.
    EXPECT_NE(std::string::npos, page.find("<td>1041</td>\r\n<td></td>\r\n"));
    EXPECT_NE(std::string::npos, page.find("onClick=\"onSave();\" tabindex=\"1\">Import</button>"));
    EXPECT_EQ(page.size() - std::string("</div></body></html>").size(), page.rfind("</div></body></html>"));
}

// A company name holding mark-up is shown, never run (the page must not
// gain an element, a box or a script from another return's data).
TEST(K1ImportPage, TextsOfOtherReturnsAreEscaped)
{
    const std::vector<K1Key> keys{{1, "<b>1</b>", "\"9\" & 'x'"}};
    const std::string page =
        Tax::BuildK1ImportPage(keys, {"A&B <script>alert(1)</script><input type=checkbox id=9>"}, 1);
    EXPECT_EQ(0u, Count(page, "<script>alert"));
    EXPECT_EQ(1u, Count(page, "<input") + Count(page, "<INPUT"));
    EXPECT_NE(std::string::npos, page.find("A&amp;B &lt;script&gt;"));
    EXPECT_NE(std::string::npos, page.find("&lt;b&gt;1&lt;/b&gt;"));
    EXPECT_EQ(0u, Count(page, "\"9\" &"));
}

}  // namespace
