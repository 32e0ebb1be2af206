/*
 * Builds the K-1 choice page as one string, from fixed mark-up with the tick, the row numbers and
 * the K-1 texts set in between. It reads and writes nothing outside its arguments. A row is tied
 * to its K-1 by position alone: the box with id 0 stands for keys[0], so whoever acts on the
 * ticked ids needs the same keys in the same order as they were passed here.
 */
#include "prepdata/k1/K1ImportPage.h"

#include "foundation/strings/HtmlEscape.h"

namespace Tax {

std::string BuildK1ImportPage(const std::vector<K1Key>& keys, const std::vector<std::string>& names,
                              std::uint64_t tick)
{
    std::string page =
        "<!DOCTYPE HTML><html>\r\n"
        " <head>\r\n"
        "   <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n"
        "     <meta charset=\"utf-8\">\r\n"
        "     <meta http-equiv=\"Pragma\" content=\"no-cache\">\r\n"
        "     <meta http-equiv=\"Expires\" content=\"Mon, 01 Jan 2002 01:00:00 GMT\">\r\n"
        "     <title>Quorin Online</title>\r\n"
        "     <link rel=\"stylesheet\" type=\"text/css\" href=\"bootstrap.min.css\">\r\n"
        "     <link rel=\"stylesheet\" type=\"text/css\" href=\"quorin.min.css\">\r\n"
        "     <link rel=\"stylesheet\" type=\"text/css\" href=\"prevent-responsiveness.css\">\r\n"
        "   <script src=\"k1Import.js\" type=\"text/javascript\"></script>\r\n"
        " </head>\r\n"
        " <body id=\"k1Body\" class=\"lightwindow\" >\r\n"
        "   <h1>K-1 Import</h1>\r\n"
        "   <p>Listed below are the Schedule K-1's that match your SSN.</p>\r\n"
        "   <div class=\"form-group\">\r\n"
        "     <a id=\"selectAll\" class=\"right-md-margin\" href=\"#\" onclick=\"javascript:selectAll(true); return "
        "false;\">Select All</a>\r\n"
        "     <a id=\"deselectAll\" class=\"left-md-margin\" href=\"#\" onclick=\"javascript:selectAll(false); return "
        "false;\">Clear All</a>\r\n"
        "   </div>\r\n"
        "   <div class=\"table-responsive\">\r\n"
        "     <form id=\"k1Form\" method=\"post\" action=\"../formvale.dll/K1Import?a=1&amp;t=";
    // The number ends the form's address: tick 1234 gives "K1Import?a=1&t=1234" once the browser
    // has read the "&amp;" of the attribute as "&".
    page += std::to_string(tick);
    // The form is closed before the table opens and takes no room on the page. The check boxes
    // therefore lie outside it, and the form by itself would post none of them.
    page +=
        "\" style=\"width:0px;height:0px;\">\r\n"
        "     </form>\r\n"
        "     <table id=\"k1Table\" class=\"table\">\r\n"
        "       <thead>\r\n"
        "         <tr>\r\n"
        "           <th>&nbsp;</th>\r\n"
        "           <th>Product</th>\r\n"
        "           <th>Name</th>\r\n"
        "           <th>SSN</th>\r\n"
        "           <th>EIN</th>\r\n"
        "         </tr>\r\n"
        "       </thead>\r\n"
        "       <tbody>\r\n";
    // keys alone decides the number of rows: no keys leave just the table's head, and names beyond
    // the last key are ignored. The type cell is empty for a type K1TypeName does not know, the
    // All value 5 included.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The same text serves as the box's id and as the label's "for"; the two must stay equal
        // for the label to belong to its box.
        const std::string id = std::to_string(i);
        // The box inside its label, as the style sheet lays a check box out:
        // the label's left padding is the room the box is drawn in (before
        // the label it sat left of the cell, off the window's edge).
        page += "<tr>\r\n<td>  <div class=\"checkbox\">    <label for=\"" + id +
                "\"><INPUT TYPE=\"checkbox\" name='select' id=\"" + id + "\" /></label>  </div>\r\n</td>\r\n";
        // Names and numbers come from other returns: shown as text, never
        // as mark-up.
        for (const std::string& text : {K1TypeName(keys[i].K1Type), i < names.size() ? names[i] : std::string(),
                                        keys[i].Ssn, keys[i].Ein})
            page += "<td>" + HtmlEscape(text) + "</td>\r\n";
        page += "</tr>\r\n";
    }
    // Closes the table body, the table and the div opened above the form, so these tags must
    // change together with the opening ones. The tabindex values let the keyboard reach Import
    // before Cancel, although Cancel stands first in the mark-up.
    page +=
        "</tbody></table></div><div id=\"buttons\">\r\n"
        "  <a type=\"button\" role=\"button\" class=\"btn btn-link\" href=\"javascript:onCancel();\" "
        "tabindex=\"2\">Cancel</a>\r\n"
        "  <button type=\"button\" role=\"button\" class=\"btn btn-success\" onClick=\"onSave();\" "
        "tabindex=\"1\">Import</button>\r\n"
        "</div></body></html>";
    return page;
}

}  // namespace Tax
