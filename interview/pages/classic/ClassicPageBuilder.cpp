/*
 * Turns a classic page's mark-up into a finished HTML page in one forward walk: the head and body
 * start are written, the text is scanned tag by tag, then the end closes what is open and adds the
 * button bar. The builder's methods share the read position, the output string and the tab
 * counter, and a method that handles a tag must also move the position on. State flows forward:
 * inputs record what later dynamic containers read, and trigger scripts gather until the end.
 * Values of text inputs leave beside the HTML, in the page's pending values.
 */
#include "interview/pages/classic/ClassicPageBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "efile/helpers/PageActionButtons.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "interview/pages/classic/PageResourceIds.h"
#include "interview/pages/qrml/PageResourceIds.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace Classic {
namespace {

constexpr const char* kCrLf = "\r\n";
// Options of a list field are cut to this many characters.
constexpr std::size_t kMaxOptionText = 255;

// Gives an empty string for a missing attribute as well as for an empty one. Where that difference
// matters, as for "disabled" or "readonly", callers use the result of GetTagAttribute instead.
std::string Attribute(std::string_view tag, std::string_view name)
{
    std::string value;
    Html::GetTagAttribute(value, tag, name);
    return value;
}

// Text from the mark-up put inside a double-quoted attribute: markup
// characters of the mark-up's own entities stay as written, but the value
// cannot end its attribute or tag.
std::string AttributeText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Text for a single-quoted script argument inside a double-quoted attribute.
std::string ScriptArgument(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // The browser decodes entities first and the script parser undoes backslashes second, so
        // both layers are needed: a single quote or backslash gets a backslash in front, while a
        // double quote or angle bracket becomes an entity. An ampersand passes unchanged.
        if (c == '\'' || c == '\\') out += '\\';
        if (c == '"') {
            out += "&quot;";
            continue;
        }
        if (c == '<' || c == '>') {
            out += c == '<' ? "&lt;" : "&gt;";
            continue;
        }
        out += c;
    }
    return out;
}

// The text between the first and second comma, so "Form.Field(2),5" gives "5". It is empty when
// there is no comma, which Input takes as an id that still needs its copy number.
std::string CopyPart(const std::string& id)
{
    const std::size_t comma = id.find(',');
    if (comma == std::string::npos) return {};
    const std::size_t end = id.find(',', comma + 1);
    return id.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
}

std::string FormName(ICalcForm& copy)
{
    char buffer[256] = {};
    copy.GetFormName(buffer, sizeof buffer);
    return buffer;
}

class Builder {
public:
    // The text is held as a view and the settings and callbacks as references, so the caller's
    // objects must outlive the builder.
    Builder(std::string_view text, const PageQuestion* question, const PageSettings& settings,
            const FieldAccess& fields)
        : text_(text), question_(question), settings_(settings), fields_(fields)
    {
    }

    // Runs once per builder: the output and the result are moved out at the end. The four steps
    // depend on their order, since End patches a placeholder that BodyStart wrote with scripts
    // that Scan gathered.
    BuiltPage Build()
    {
        Head();
        BodyStart();
        Scan();
        End();
        page_.html = std::move(out_);
        return std::move(page_);
    }

private:
    void Line(std::string_view line)
    {
        out_ += line;
        out_ += kCrLf;
    }
    // Returns the current index and then advances, so the first control gets 1 and tab order
    // follows the order in which controls are written. End reads the counter directly for the
    // button bar.
    std::string Tab() { return std::to_string(tab_++); }
    void ScriptLine(int resource)
    {
        Line("<script type=\"text/javascript\" src=\"" + Html::NumberedResourceUrl(resource) + "\"> </script>");
    }
    bool IsWorksheetQuestion() const
    {
        return question_ != nullptr && question_->script == "IV_USW8283WKS" && question_->name == "Q1";
    }

    void Head()
    {
        Line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
             "\"http://www.w3.org/TR/html4/loose.dtd\">");
        Line("<html class=desktop onscroll=\"HideCalendar();\"><head>");
        Line("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=Edge\" />");
        Line("<link rel=\"stylesheet\" href=\"main_interface.css\" type=\"text/css\" />");
        Line("<link rel=\"stylesheet\" href=\"inproduct.css\" type=\"text/css\" />");
        Line("<!--[if lte IE 8]><link rel=\"stylesheet\" href=\"main_interface-ie.css\" type=\"text/css\" "
             "/><![endif]-->");
        Line("<!--[if IE 9]><link rel=\"stylesheet\" href=\"main_interface-ie9.css\" type=\"text/css\" "
             "/><![endif]-->");
        Line("<!--[if lte IE 8]><link rel=\"stylesheet\" href=\"inproduct-ie.css\" type=\"text/css\" /><![endif]-->");
        Line("<!--[if IE 9]><link rel=\"stylesheet\" href=\"inproduct-ie9.css\" type=\"text/css\" /><![endif]-->");
        // The browser runs these scripts in the order written, so a script that uses another must
        // stay after it. The worksheet script goes in for one particular question only.
        ScriptLine(Html::SharedPageIds::kJQueryScript);
        if (IsWorksheetQuestion()) ScriptLine(PageIds::kWorksheetScript);
        ScriptLine(InterviewPageIds::kInterviewScript);
        ScriptLine(Html::SharedPageIds::kDesktopScript);
        ScriptLine(InterviewPageIds::kBookmarksScript);
        // The error popover's style: hidden until a value is refused.
        out_ += "<style type=\"text/css\">\r\n.tooltip\r\n{\r\n\tvisibility: hidden;\r\n\tposition: absolute;\r\n"
                "\ttop: 0;\r\n\tleft: 0;\r\n\tz-index: 2;\r\n\tfont: normal 10pt Arial;\r\n\tpadding: 0px;\r\n"
                "\tborder: solid 1px;\r\n\tbackground-color: #FFFFC6\r\n}\r\n</style>\r\n";
        ConstructStyle();
        Line("</head>");
    }

    // How the page's own constructs look, with the program's pictures: an
    // input's details mark (behind its spacer), a tip box with its bulb, a
    // collapsible container and the open and close marks of a collapsible
    // list's groups.
    void ConstructStyle()
    {
        const auto picture = [](const char* name) { return "url('" + Html::ResourceUrl(name) + "')"; };
        Line("<style type=\"text/css\">");
        // Matches span ids that end in "_IDG_S", the suffix DetailsIcon writes for a field without
        // the Transferred flag. Change the suffix in one place only and the mark loses its picture
        // and its pointer cursor.
        Line("span[id$='_IDG_S'] img { background: " + picture("IDG_DETAILS") +
             " no-repeat center; cursor: pointer; }");
        Line(".box_event_wrap { border: 1px solid #D8C66A; background: #FFFBE6 " + picture("IDG_TIPBOX") +
             " no-repeat 6px 6px; padding: 4px 8px 4px 28px; margin: 6px 0; }");
        Line(".event_copy p { margin: 0; }");
        Line(".collapsible_container { border: 1px solid #B8C8D8; margin: 6px 0; }");
        Line("#collapsible_group { padding: 4px 8px; background: #EEF3F8; }");
        Line("table#collapsible .open_button a, table#collapsible .close_button a { cursor: pointer; "
             "padding-left: 14px; background: no-repeat 0 50%; }");
        Line("table#collapsible .open_button a { background-image: " + picture("IDG_GROUP-OPEN") + "; }");
        Line("table#collapsible .close_button a { background-image: " + picture("IDG_GROUP-CLOSE") + "; }");
        Line("</style>");
    }

    void BodyStart()
    {
        // The trigger scripts are not known until the inputs have been scanned, so the load
        // handler is written as a placeholder that End fills in.
        Line("<body id=\"interview_frame\" onscroll=\"HideCalendar();\" onLoad=\"%ONLOAD%\">");
        Line("<form name=\"QRForm\" id=\"QRForm\" autocomplete=\"off\" ondragstart=\"return false;\">");
        Line("<div id=\"mainContentDesktop\">");
        Line("<div id=\"interview\">");
        // Only a page outside a dialog gets this container, and End closes it under the same
        // condition. A host height of 600 gives 306 after the cast and a minimum height of 201
        // pixels.
        if (!settings_.dialogPage)
            Line("<div style=min-height:" + std::to_string(static_cast<int>(settings_.hostHeight * 0.51) - 105) +
                 "px;>");
        Line("<div id=\"tooltip_error\" class=\"tooltip\"></div>");
        // With a question, the whole page body sits in the second cell of this table, next to the
        // picture. It is not counted in tableDepth_; End closes it separately, after the tables of
        // the mark-up.
        if (question_ != nullptr) {
            Line("<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\" border=\"0\">");
            Line("<tr><td valign=top><img src=\"" + Html::ResourceUrl("IDG_IDB_INTRO_S") + "\"></td>");
            Line("<td width=\"100%\" valign=top>");
        }
    }

    void SkipTag() { pos_ = Html::SkipTag(text_, pos_); }
    std::string_view Tag() const { return text_.substr(pos_); }

    // Tries the known tags at the current position and copies a single character when none fits.
    // Branches for tags such as select, link and table write only a new beginning and step over
    // the tag's name, so the tag's remaining attributes are copied by later rounds.
    void Scan()
    {
        while (pos_ < text_.size()) {
            // The page writes its own html and body tags, so those of the mark-up are dropped. The
            // target attribute is dropped wherever the walk meets it, which includes the
            // attributes Link leaves to be copied.
            if (Match("<html>") || Match("</html>") || Match("<body>") || Match("</body>") ||
                Match(" target=\"_blank\"")) {
                continue;
            }
            if (StrStartsWithNoCase(text_, pos_, "<select")) {
                // A select in the mark-up acts as a navigation list: choosing an option loads the
                // address in its value. The first option, index 0, does nothing and can serve as a
                // prompt.
                out_ += "<select tabindex=\"" + Tab() +
                        "\" onChange=\"if(this.selectedIndex!=0) "
                        "self.location=this.options[this.selectedIndex].value\" ";
                pos_ += 7;
            } else if (StrStartsWithNoCase(text_, pos_, "<img ")) {
                Image();
            } else if (StrStartsWithNoCase(text_, pos_, "<a ")) {
                Link();
            } else if (StrStartsWithNoCase(text_, pos_, "<table")) {
                ++tableDepth_;
                out_ += "<table";
                std::string ignored;
                // The default spacing is added only if the tag sets neither attribute; setting one
                // of them is enough to leave the table as written.
                if (!Html::GetTagAttribute(ignored, Tag(), "cellpadding") &&
                    !Html::GetTagAttribute(ignored, Tag(), "cellspacing"))
                    out_ += " cellspacing='0' cellpadding='2'";
                pos_ += 6;
            } else if (StrStartsWithNoCase(text_, pos_, "</table>")) {
                // The depth counts tables still open, so that End can close those the mark-up left
                // open.
                --tableDepth_;
                Line("</table>");
                pos_ += 8;
            } else if (StrStartsWithNoCase(text_, pos_, "<td")) {
                CellOrRow(true);
            } else if (StrStartsWithNoCase(text_, pos_, "</td>")) {
                out_ += "</td>";
                // Once the cell has ended, a details mark must no longer reach back and change its
                // tag.
                cellInsert_ = std::string::npos;
                pos_ += 5;
            } else if (StrStartsWithNoCase(text_, pos_, "<tr")) {
                CellOrRow(false);
            } else if (StrStartsWithNoCase(text_, pos_, "<TIPBOX")) {
                TipBoxOpen();
            } else if (StrStartsWithNoCase(text_, pos_, "</TIPBOX")) {
                TipBoxClose();
            } else if (StrStartsWithNoCase(text_, pos_, "<CC")) {
                out_ += kCrLf;
                Line("<div class='collapsible_container'>");
                Line("<div class='collapsible_container_top'>");
                Line("<div class='collapsible_container_bottom'>");
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "</CC")) {
                out_ += kCrLf;
                Line("</div></div></div>");
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "<CG")) {
                out_ += kCrLf;
                Line("<div id='collapsible_group'>");
                out_ += kCrLf;
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "</CG")) {
                out_ += kCrLf;
                Line("</div>");
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "<CL")) {
                // The list walk takes over until the outermost list ends. Up to there only list
                // tags are translated; other mark-up inside the cells, inputs and links included,
                // is copied as it stands.
                CollapsibleList();
            } else if (StrStartsWithNoCase(text_, pos_, "<BM")) {
                out_ += "<a href=\"http://file.BOOKMARKS_ADD\" onclick=\"javascript:openCloseBookmarks();\">";
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "</BM")) {
                out_ += "</a>";
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "<DC")) {
                DynamicContainer();
            } else if (StrStartsWithNoCase(text_, pos_, "</DC")) {
                out_ += "</div>";
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "<input ")) {
                Input();
            } else {
                // Moves on by one character whatever it is, so the loop ends even on a tag that is
                // broken or unknown.
                out_ += text_[pos_++];
            }
        }
    }

    bool Match(std::string_view prefix)
    {
        if (!StrStartsWithNoCase(text_, pos_, prefix)) return false;
        pos_ += prefix.size();
        return true;
    }

    void Image()
    {
        const std::string src = AsciiUpper(Attribute(Tag(), "src"));
        // A picture with a TEXT attribute is left out of the page altogether.
        if (!Attribute(Tag(), "TEXT").empty()) {
            SkipTag();
        } else if (src.find("IDB_LEARNMORE") != std::string::npos) {
            out_ += "Learn More";
            SkipTag();
        } else {
            // Writes just the opening bracket. The next round no longer sees the start of an image
            // tag, so the rest of the tag is copied unchanged instead of coming back here.
            out_ += text_[pos_++];
        }
    }

    void Link()
    {
        std::string href;
        const bool hasHref = Html::GetTagAttribute(href, Tag(), "href");
        // Upper case makes the search below independent of how the mark-up spells the address. The
        // value serves only for choosing a case; the link's own href is copied later from the
        // text.
        href = AsciiUpper(href);
        std::string ignored;
        if (href.find("LEARN MORE/") != std::string::npos) {
            out_ += "<a class=\"details\" tabindex=\"-1\" ";
        } else if (StrEqualNoCase(href, "http://file.PrintQuestion")) {
            out_ += "<a class=\"PrintConsent\" tabindex=\"" + Tab() + "\" ";
        } else if (Html::GetTagAttribute(ignored, Tag(), "class") || Html::GetTagAttribute(ignored, Tag(), "style")) {
            // A link with its own class or style gets no "novisit" class, which would put a second
            // class attribute on the tag. The id "skipTabOrder" also keeps it from taking a tab
            // index.
            if (StrEqualNoCase(Attribute(Tag(), "id"), "skipTabOrder"))
                out_ += "<a ";
            else
                out_ += "<a tabindex=\"" + Tab() + "\" ";
        } else {
            out_ += "<a class=\"novisit\" tabindex=\"" + Tab() + "\" ";
        }
        // Gives a link without a usable address one to go to. It stands before the tag's own
        // attributes, and since HTML keeps the first of two equal attributes, it wins over an
        // empty href that follows.
        if (!hasHref || href.empty()) out_ += "href=\"http://file.\" ";
        // Steps over the tag's opening, bracket, letter and blank; Scan copies the remaining
        // attributes.
        pos_ += 3;
    }

    // The class attribute's value at `pos_` (just past "class="), quotes
    // dropped; the position moves past it.
    std::string TakeClassValue()
    {
        std::string value;
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
            const char quote = text_[pos_++];
            while (pos_ < text_.size() && text_[pos_] != quote) value += text_[pos_++];
            if (pos_ < text_.size()) ++pos_;
        } else {
            while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '>') value += text_[pos_++];
        }
        // The attribute leaves with the blank that separated it from the next.
        if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        return value;
    }

    // Copies a cell or row tag while gathering its class values, so that the tag ends up with a
    // single class attribute. The attribute is written last, after the others, once all its parts
    // are known.
    void CellOrRow(bool cell)
    {
        // Forget the previous cell first, so a mark-up that never closed it cannot receive this
        // cell's nowrap.
        if (cell) cellInsert_ = std::string::npos;
        const std::size_t tagEnd = Html::SkipTag(text_, pos_);
        const std::string_view tag = text_.substr(pos_, tagEnd - pos_);
        const bool nowrap = tag.find("nowrap") != std::string_view::npos;
        bool spacer = false;
        // Recognizes a narrow cell by the nine characters that end its tag, so the width must be
        // the last attribute and written exactly so. If the cell is otherwise empty, a picture 22
        // pixels high goes in to hold the row's height.
        if (cell && tag.size() >= 9 && tag.substr(tag.size() - 9) == "width=5%>") {
            const std::string_view after = text_.substr(tagEnd);
            spacer = after.rfind("</td>", 0) == 0 || after.rfind("<br></td>", 0) == 0 ||
                     after.rfind("&nbsp</td>", 0) == 0;
        }
        std::string classes;
        auto addClass = [&classes](const std::string& value) {
            if (value.empty()) return;
            if (!classes.empty()) classes += ' ';
            classes += value;
        };
        while (pos_ < text_.size() && text_[pos_] != '>') {
            if (StrStartsWithNoCase(text_, pos_, "dgroup=")) {
                // The dgroup attribute itself stays in the tag; only the classes are added.
                // Copying its first letter moves the position off the match, and the rest follows
                // as ordinary text.
                addClass(cell ? "di_group di_hidden_vis" : "di_group di_hidden_disp");
                out_ += text_[pos_++];
            } else if (StrStartsWithNoCase(text_, pos_, "class=")) {
                pos_ += 6;
                addClass(TakeClassValue());
            } else {
                out_ += text_[pos_++];
            }
        }
        // For example, a cell with dgroup and the class "total" gets the classes "di_group
        // di_hidden_vis total" if dgroup comes first. The blank before the attribute is added only
        // if the output does not end in one.
        if (!classes.empty()) {
            if (!out_.empty() && out_.back() != ' ') out_ += ' ';
            out_ += "class=\"" + AttributeText(classes) + "\"";
        }
        // Remembers the place just before the closing bracket, where DetailsIcon can still insert
        // "nowrap". A cell that already has it needs no such place.
        if (cell && !nowrap) cellInsert_ = out_.size();
        if (pos_ < text_.size()) out_ += text_[pos_++];
        if (spacer) out_ += "<img src=\"" + Html::ResourceUrl("IDG_S") + "\" width=\"1\" height=\"22\" alt=\"\" />";
    }

    // ------------------------------------------------------------ lists

    // One collapsible list (lists nest in its cells) into tables whose
    // groups open and close; a cell with answer fields hands their chain to
    // the page's OnCLClicked. Lists nest at most kMaxListDepth deep; a
    // deeper list's tags are copied as text.
    static constexpr int kMaxListDepth = 8;
    // Headers with an answer field remembered per level, for the first two
    // levels: a cell's chain names the fields of the headers above it.
    static constexpr int kHeadersPerLevel = 40;

    // The state of the row being written: the list's class, whether the row
    // is the header, whether the header's first cell is a group of its own
    // ("NOCHILD"), whether a link is open in the row's first cell, and the
    // cell's index in its row.
    struct ListRow {
        std::string cls = "default";
        bool header = false;
        bool noChild = false;
        bool linked = false;
        // Stands before the first cell; ListCellOpen counts up on entry, so the first cell of a
        // row becomes 0.
        int cell = -1;
    };

    // One walk over a list and the lists nested in it. `open` and `numbers`
    // keep one two-digit place per depth (depth 1 the ones): the groups open
    // at that depth, and the number of its last header with a field.
    struct ListWalk {
        int depth = 0;
        std::int64_t open = 0;
        std::int64_t numbers = 0;
        std::string headerFields[2][kHeadersPerLevel];
        ListRow row;
        // A nested list has its own class and row state; when it ends, the
        // outer list's cell goes on where it was.
        std::vector<ListRow> outer;

        // The weight of a depth's two-digit place: 1 for depth 1, 100 for depth 2, 10000 for depth
        // 3. At the greatest depth, 8, it is 100 to the seventh power, which a 64-bit number
        // holds.
        static std::int64_t Unit(int level)
        {
            std::int64_t unit = 1;
            for (int i = 1; i < level; ++i) unit *= 100;
            return unit;
        }
        // With numbers at 102, depth 1 gives 2 and depth 2 gives 1: the second header with a field
        // in the outer list and the first in the nested one.
        int Number(int atDepth) const { return static_cast<int>((numbers / Unit(atDepth)) % 100); }
    };

    // A list cell's tag as the page writes it.
    struct ListCellTag {
        std::string field;
        std::string script;
        std::string widthAttr;
        std::string tipAttr;
    };

    // Entered with the position on the opening list tag, so the first round opens depth 1. One
    // walk serves the nested lists too, because the chains of their cells need the headers of the
    // outer list.
    void CollapsibleList()
    {
        ListWalk walk;
        while (pos_ < text_.size()) {
            if (StrStartsWithNoCase(text_, pos_, "<CL") && walk.depth < kMaxListDepth) {
                ListOpen(walk);
            } else if (StrStartsWithNoCase(text_, pos_, "</CL")) {
                if (ListClose(walk)) return;
            } else if (StrStartsWithNoCase(text_, pos_, "<CH")) {
                ListHeaderOpen(walk);
            } else if (StrStartsWithNoCase(text_, pos_, "</CH")) {
                ListHeaderClose(walk);
            } else if (StrStartsWithNoCase(text_, pos_, "<CR")) {
                out_ += "<tr>\r\n";
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "</CR")) {
                // A row's end also ends header state and the cell count, so the next row starts
                // again at its first cell.
                walk.row.header = false;
                walk.row.cell = -1;
                out_ += "</tr>\r\n";
                SkipTag();
            } else if (StrStartsWithNoCase(text_, pos_, "<CD")) {
                ListCellOpen(walk);
            } else if (StrStartsWithNoCase(text_, pos_, "</CD")) {
                ListCellClose(walk.row);
            } else {
                out_ += text_[pos_++];
            }
        }
    }

    void ListOpen(ListWalk& walk)
    {
        // The outer row is saved even for the outermost list, so each close finds a matching entry
        // to restore. The new list starts from a fresh row with no header and no cells.
        walk.outer.push_back(walk.row);
        walk.row = ListRow{};
        const std::string type = Attribute(Tag(), "TYPE");
        walk.row.cls = AttributeText(type.empty() ? std::string("default") : type);
        out_ += "\r\n<table id='collapsible'>\r\n";
        SkipTag();
        ++walk.depth;
    }

    // True when the outermost list ended.
    bool ListClose(ListWalk& walk)
    {
        const int depth = walk.depth;
        out_ += "</tbody>\r\n</table>\r\n";
        SkipTag();
        // A list without a header opened no group; the outer list's open group stays counted.
        if (walk.open / ListWalk::Unit(depth) % 100 > 0) walk.open -= ListWalk::Unit(depth);
        // Headers with a field are stored without gaps from the first entry on, so clearing can
        // stop at the first empty one. Without it, a later list at the same depth could pick up
        // old fields.
        if (depth <= 2)
            for (std::string& entry : walk.headerFields[depth - 1]) {
                if (entry.empty()) break;
                entry.clear();
            }
        // Drops the places of this depth and below while keeping the outer ones: closing depth 2
        // turns 102 into 2, and closing depth 1 leaves 0.
        walk.numbers %= ListWalk::Unit(depth);
        if (!walk.outer.empty()) {
            walk.row = walk.outer.back();
            walk.outer.pop_back();
        }
        // The depth falls after its use above; reaching 0 tells CollapsibleList to return to the
        // ordinary scan.
        return --walk.depth == 0;
    }

    void ListHeaderOpen(ListWalk& walk)
    {
        walk.row.header = true;
        // The number is unique across the page, not just within the list. The ids of the open
        // button, close button and body, and the calls to showRow and hideRow, all use it and must
        // agree.
        ++clHeaders_;
        walk.row.cell = -1;
        // A second header in the same list first ends the body of the header before it. For a
        // nested list at depth 2 with only the outer group open, 1 divided by 100 is 0, so the
        // outer body stays open.
        if (walk.open / ListWalk::Unit(walk.depth) > 0) {
            out_ += "</tbody>\r\n";
            walk.open -= ListWalk::Unit(walk.depth);
        }
        out_ += "<thead>\r\n<tr>\r\n";
        SkipTag();
    }

    void ListHeaderClose(ListWalk& walk)
    {
        walk.row.header = walk.row.noChild = false;
        walk.row.cell = -1;
        out_ += "</tr>\r\n</thead>\r\n<tbody id='body" + std::to_string(clHeaders_) + "'>\r\n";
        SkipTag();
        // Records that this depth now has an open body, which the next header at the same depth
        // closes and counts off.
        walk.open += ListWalk::Unit(walk.depth);
    }

    void ListCellOpen(ListWalk& walk)
    {
        ListRow& row = walk.row;
        const std::string_view tag = Tag();
        ListCellTag cell;
        cell.field = Attribute(tag, "FIELD");
        cell.script = Attribute(tag, "SCRIPT");
        const std::string width = Attribute(tag, "WIDTH");
        const std::string tip = Attribute(tag, "TAXTIP");
        // Set anew for each cell, and only within a header row, so NOCHILD on an ordinary cell has
        // no effect.
        row.noChild = row.header && AsciiUpper(Attribute(tag, "NOCHILD")) == "Y";
        cell.widthAttr = width.empty() ? "" : " width='" + AttributeText(width) + "%'";
        cell.tipAttr = StrStartsWithNoCase(tip, 0, "topic:learn more") ? " taxtip=\"" + AttributeText(tip) + "\"" : "";
        ++row.cell;
        // A link belongs to the first cell that opened it, not to the row's later first cells.
        if (row.cell == 0) row.linked = false;
        SkipTag();
        std::string captionSpan;
        // Three kinds of cell part here: later header cells become plain headings, a header's
        // first cell gets its caption, and first cells of ordinary rows or NOCHILD headers go on
        // to ListFirstCell for their link. The remaining cells are plain and carry their index in
        // the class.
        if (row.header && row.cell > 0)
            out_ += "<th class='" + row.cls + std::to_string(row.cell) + "'" + cell.widthAttr + ">\r\n";
        else if (row.header)
            captionSpan = ListHeaderCaption(walk, cell);
        if (row.cell == 0 && (!row.header || row.noChild))
            ListFirstCell(walk, cell, captionSpan);
        else if (!row.header)
            out_ += "<td class='" + row.cls + std::to_string(row.cell) + "'" + cell.tipAttr + cell.widthAttr + ">\r\n";
    }

    // The header's first cell: its caption opens and closes the group below
    // it (a NOCHILD caption is a link of its own). A field of the caption is
    // numbered at its depth for the chains of the cells below. Returns the
    // caption's span.
    std::string ListHeaderCaption(ListWalk& walk, const ListCellTag& cell)
    {
        const ListRow& row = walk.row;
        // The caption is the plain text up to the next tag or the end of the text. It is taken out
        // of the text here because it is written twice below, once in each button, and would
        // otherwise appear a third time.
        const std::size_t end = std::min(text_.find('<', pos_), text_.size());
        std::string caption(text_.substr(pos_, end - pos_));
        StrTrim(caption, " \t\r\n");
        pos_ = end;
        // A NOCHILD caption has no group below it, so its field takes no number and does not enter
        // the chains of other cells.
        if (!cell.field.empty() && !row.noChild) {
            walk.numbers += ListWalk::Unit(walk.depth);
            const int number = walk.Number(walk.depth);
            if (walk.depth <= 2 && number >= 1 && number <= kHeadersPerLevel)
                walk.headerFields[walk.depth - 1][number - 1] = cell.field;
        }
        const std::string captionSpan = "<span " + cell.tipAttr + ">" + caption + "</span>";
        const std::string n = std::to_string(clHeaders_);
        // A NOCHILD heading gets its cell only; ListFirstCell adds the link around the caption
        // returned here. Otherwise both buttons are written with the same number, one to show the
        // group's rows and one to hide them.
        if (row.noChild)
            out_ += "<th class='" + row.cls + " nochild'" + cell.widthAttr + ">\r\n";
        else
            out_ += "<th class='" + row.cls + "'" + cell.widthAttr + ">\r\n<div class='open_button' id='open" + n +
                    "'>\r\n<a onclick='showRow(" + n + ");'>" + captionSpan +
                    "</a>\r\n</div>\r\n<div class='close_button' id='close" + n + "'>\r\n<a onclick='hideRow(" + n +
                    ");'>" + captionSpan + "</a>\r\n</div>\r\n";
        return captionSpan;
    }

    // A row's first cell (or a NOCHILD header's): with text, it links the
    // chain of its own field and the header fields above it to OnCLClicked;
    // a cell with a script is the script's link.
    void ListFirstCell(ListWalk& walk, const ListCellTag& cell, const std::string& captionSpan)
    {
        ListRow& row = walk.row;
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        std::string chain;
        std::string suffix;
        // A cell that begins with a tag instead of text gets no chain, even if it has a field of
        // its own. A NOCHILD header always passes, since its text has already been taken as the
        // caption.
        if ((pos_ < text_.size() && text_[pos_] != '<') || row.noChild) {
            // Goes from the innermost list outwards, so the nearest header comes first. Depths
            // beyond the second and headers beyond the fortieth have no stored field and are
            // passed over.
            for (int d = walk.depth; d >= 1; --d) {
                const int number = walk.Number(d);
                if (number <= 0 || d > 2 || number > kHeadersPerLevel) continue;
                if (!chain.empty()) chain += '|';
                chain += walk.headerFields[d - 1][number - 1];
            }
            // The cell's own field leads the chain: field C under header fields H2 at depth 2 and
            // H1 at depth 1 gives "C|H2|H1". The page splits the chain at the bars and checks the
            // fields one by one.
            if (!cell.field.empty()) chain = cell.field + (chain.empty() ? "" : "|" + chain);
            suffix = "_indent";
        }
        if (chain.empty()) {
            if (!cell.script.empty())
                row.linked = true;
            else if (!row.header)
                out_ += "<td class='" + row.cls + suffix + "'" + cell.tipAttr + cell.widthAttr + ">";
            return;
        }
        const std::string click = "OnCLClicked('" + ScriptArgument(chain) + "');";
        if (row.noChild)
            out_ += "<a onclick=\"" + click + "\">" + captionSpan;
        else
            out_ += "<td class='" + row.cls + suffix + "'" + cell.tipAttr + cell.widthAttr +
                    "><a href=\"#\" onclick=\"" + click + "\">";
        // Tells ListCellClose that a link is open and must end before the cell does.
        row.linked = true;
    }

    void ListCellClose(ListRow& row)
    {
        if (row.header) {
            out_ += row.noChild ? "</a>\r\n</th>\r\n" : "</th>\r\n";
        } else {
            // Only the first cell can hold a link opened by the list, and the flag is cleared so
            // that it is ended once.
            if (row.cell == 0 && row.linked) {
                out_ += "</a>";
                row.linked = false;
            }
            out_ += "</td>\r\n";
        }
        SkipTag();
    }

    void TipBoxOpen()
    {
        std::string top = AsciiLower(Attribute(Tag(), "TOP"));
        const std::string bottom = AsciiLower(Attribute(Tag(), "BOTTOM"));
        if (top.empty()) top = "off";
        // The bottom pointer is written when the box closes, so its class must wait in a member
        // until then. Anything but "on" hides it, while the top pointer's value goes into its
        // class as given, or as "off" if empty.
        tipBottom_ = bottom == "on" ? "" : "off";
        Line("<div id=\"event_notice\">");
        Line("  <div class=\"box_event_wrap\"><div class=\"box_event_top\"><div class=\"box_event_bottom\">");
        Line("    <div class=\"event_pointer " + AttributeText(top) + "\"></div>");
        Line("      <div class=\"event_copy\">");
        Line("        <p>");
        SkipTag();
    }

    void TipBoxClose()
    {
        Line("        </p>");
        Line("      </div>");
        Line("    <div class=\"event_pointer_bottom " + tipBottom_ + "\"></div>");
        Line("  </div></div></div>");
        Line("</div>");
        SkipTag();
    }

    void DynamicContainer()
    {
        const std::string id = Attribute(Tag(), "ID");
        if (!id.empty()) {
            out_ += kCrLf;
            out_ += "<div id=\"dc_" + AttributeText(id) + "\" ";
            // The state comes from an input with the same dynamic name that was scanned earlier.
            // If the container stands before its input, nothing is known yet and it gets neither a
            // name nor a display style.
            const auto state = dynamicStates_.find(id);
            if (state != dynamicStates_.end()) {
                const std::size_t colon = state->second.find(':');
                const std::string first = state->second.substr(0, colon);
                const std::string second = colon == std::string::npos ? "" : state->second.substr(colon + 1);
                // Option buttons leave a state such as "1:4", which names the container
                // "dc_radio4" and shows it. A check box leaves only "1" or "0", so its container
                // gets no name.
                if (!second.empty()) out_ += "name=\"dc_radio" + second + "\" ";
                out_ += first == "1" ? "style=\"display:block;\"" : "style=\"display:none;\"";
            }
            out_ += ">";
        }
        SkipTag();
    }

    // ------------------------------------------------------------ inputs

    void Input()
    {
        const std::string_view tag = Tag();
        const std::string type = Attribute(tag, "type");
        std::string elementId = Attribute(tag, "field");
        const std::string dynamic = Attribute(tag, "dynamic");
        ResolvedField target;
        // An id with a colon, such as the DELETEFRM: ids of CheckBox, is not a field reference and
        // stays unresolved.
        if (!elementId.empty() && elementId.find(':') == std::string::npos && fields_.resolve) {
            target = fields_.resolve(elementId);
            // Completes a reference without a copy number, so that the id names one particular
            // copy: "Form.Field" resolved to copy index 3 becomes "Form.Field,3". Everything
            // written below uses the completed id.
            if (target.copy != nullptr && CopyPart(elementId).empty())
                elementId += "," + std::to_string(target.copy->GetCopyIndex());
        }
        const std::string container = dynamic.empty() ? "" : "dc_" + dynamic;
        std::string trigger;
        std::string triggerId;
        // Building the trigger also appends it to the load script, so the groups are processed
        // when the page opens as well as on a click.
        if (Html::GetTagAttribute(triggerId, tag, "DTRIGGER"))
            trigger = BuildGroupTriggerScript(triggerId, question_ != nullptr ? &question_->displayGroups : nullptr,
                                              onload_);
        ICalcField* field = target.field;
        const int kind = field != nullptr ? field->GetKind() : 0;
        const bool readOnly = IsReadOnlyInput(tag, field);
        // Reports the resolved field together with its read-only state before the control is
        // written, whichever kind of control it becomes.
        if (target && fields_.shown) fields_.shown(target, readOnly);
        const int checkGroup =
            target ? target.copy->HasCheckGroup(field->GetFieldId()) : 0;
        bool textInput = false;
        // The order of these tests decides the control. A button wins over everything; kind 5 is
        // an option button, and kind 6 is one only with a check group, otherwise a check box. Text
        // inputs and lists need a resolved field: without one their tag leaves nothing but a line
        // break.
        if (StrEqualNoCase(type, "button")) {
            Button(tag, elementId);
        } else if (StrEqualNoCase(type, "radio") || (target && (kind == 5 || (kind == 6 && checkGroup != 0)))) {
            OptionButton(tag, elementId, type, container, dynamic, target, checkGroup, trigger, readOnly);
        } else if (StrEqualNoCase(type, "check") || StrEqualNoCase(type, "checkbox") ||
                   (field != nullptr && kind == 6)) {
            CheckBox(tag, elementId, type, container, dynamic, field, trigger, readOnly);
        } else if (field != nullptr && ((kind >= 1 && kind <= 4) || (kind >= 7 && kind <= 10))) {
            textInput = TextInput(tag, elementId, type, target, readOnly);
        } else if (field != nullptr && CalcModule::IsListKind(kind)) {
            // A plain pick list (a state, a country) is a list like the others.
            List(elementId, kind, *field, readOnly);
        }
        out_ += kCrLf;
        // Must come before DetailsIcon, which looks at the text that follows the tag.
        SkipTag();
        if (textInput) DetailsIcon(elementId, *field);
    }

    void Button(std::string_view tag, const std::string& elementId)
    {
        const std::string src = AsciiUpper(Attribute(tag, "src"));
        const std::string color = AsciiUpper(Attribute(tag, "color"));
        std::string ignored;
        const bool disabled = Html::GetTagAttribute(ignored, tag, "disabled");
        const std::string id = Attribute(tag, "id");
        out_ += "<input type=\"button\" tabindex=\"" + Tab() + "\" ";
        if (!elementId.empty()) {
            out_ += "id=\"" + AttributeText(elementId) + "\" ";
            // The field reference replaces the button's own id, so a script that names the old id
            // has to be changed too. This reaches only script text already in the output, so the
            // script must come before the button in the mark-up.
            if (id == "mef_button_submit")
                StrReplaceAll(out_, "var strSubmitButtonId = \"mef_button_submit\";",
                              "var strSubmitButtonId = \"" + AttributeText(elementId) + "\";");
        } else if (!id.empty()) {
            out_ += "id=\"" + AttributeText(id) + "\" ";
        }
        std::string classValue;
        if (Html::GetTagAttribute(classValue, tag, "class")) {
            out_ += "class=\"" + AttributeText(classValue);
        } else {
            struct Prefix {
                const char* src;
                const char* open;
            };
            static const Prefix kClasses[] = {
                {"IDB_SLTBTN", "button-small"}, {"IDB_NOBACKBTN", "button-small"}, {"IDB_MLTBTN", "button"},
                {"IDB_LLTBTN", "button-big"},   {"IDB_XLTBTN", "button-exbig"},   {"IDB_XLLTBTN", "button-exbig"},
                {"IDB_TLTBTN", "button-mtiny"}, {"IDB_LNKBTN", "btn-link"},
            };
            const char* open = "button";
            // The first matching prefix decides the size class; a picture with none of them, or no
            // picture at all, gives a plain "button".
            for (const Prefix& p : kClasses)
                if (src.rfind(p.src, 0) == 0) {
                    open = p.open;
                    break;
                }
            out_ += std::string("class=\"") + open;
        }
        // Appended directly to the class just written, so "button-small" becomes "button-small-d".
        // It has to come before the colour class, which would otherwise take the suffix. The
        // colour branches then close the attribute's quote.
        if (disabled) out_ += "-d";
        if (color.rfind("SECONDARY", 0) == 0)
            out_ += " btn-primary\" ";
        else if (color.rfind("DEFAULT", 0) == 0)
            out_ += " btn-default\" ";
        else
            out_ += "\" ";
        if (disabled) out_ += "disabled=\"disabled\" ";
        std::string text = Attribute(tag, "text");
        // A doubled ampersand in the mark-up stands for a single one on the button.
        StrReplaceAll(text, "&amp;&amp;", "&amp;");
        out_ += "value=\"" + AttributeText(text) + "\" ";
        std::string name = Attribute(tag, "name");
        const std::string script = Attribute(tag, "script");
        // The script's name travels in the button's name after a colon: "NEXT" with script "S1" is
        // written as "NEXT:S1".
        if (!script.empty()) name += ":" + script;
        out_ += "name=\"" + AttributeText(name) + "\" ";
        // The tag's own click code runs first. No separator is put between the two, so that code
        // must end its last statement itself.
        out_ += "onFocus=\"onFocus(this)\" onClick=\"" + AttributeText(Attribute(tag, "onclick")) +
                "onButtonClicked(this);\"/>";
    }

    // The caption is a separate element, so it passes the input's id and container to a handler of
    // its own; a click on the text can then act on the input.
    void Span(std::string_view tag, const std::string& elementId, const std::string& container)
    {
        out_ += "<span style=\"cursor:default;\" onClick=\"onCheckboxSpanClicked('" + ScriptArgument(elementId) +
                "','" + ScriptArgument(container) + "');\">" + Attribute(tag, "text") + "</span>";
    }

    void OptionButton(std::string_view tag, const std::string& elementId, const std::string& type,
                      const std::string& container, const std::string& dynamic, const ResolvedField& target,
                      int checkGroup, const std::string& trigger, bool readOnly)
    {
        const std::string group = std::to_string(checkGroup);
        // Several option buttons can share one dynamic container, and the container shows if one
        // of them is on. A state starting with 0 may be replaced, one starting with 1 may not:
        // off, on, off in group 4 gives "0:4", "1:4" and again "1:4".
        if (!dynamic.empty() && target) {
            auto state = dynamicStates_.find(dynamic);
            if (state == dynamicStates_.end() || state->second.rfind('0', 0) == 0)
                dynamicStates_[dynamic] = (target.field->HasValue() != 0 ? "1:" : "0:") + group;
        }
        out_ += "<input tabindex=\"" + Tab() + "\" ";
        if (!elementId.empty()) out_ += "id=\"" + AttributeText(elementId) + "\" ";
        out_ += StrEqualNoCase(type, "hidden") ? "type=\"hidden\" " : "type=\"radio\" ";
        out_ += "onFocus=\"onFocus(this)\" ";
        const std::string arg = ScriptArgument(container);
        // Setting the checked state from a script raises no click event, so the Enter key has to
        // call the handler itself.
        out_ += "onKeyDown=\"if(event.keyCode == 13) {this.checked = true;onCheckboxClicked(this,'" + arg +
                "');}\" ";
        out_ += "onClick=\"onCheckboxClicked(this,'" + arg + "');" + AttributeText(trigger) + "\" ";
        if (target.field != nullptr && target.field->HasValue() != 0) out_ += "checked ";
        // HTML has no read-only state for option buttons, check boxes and lists, so these are
        // disabled; a text input uses "readonly" instead.
        if (readOnly) out_ += "disabled=\"disabled\" ";
        // The browser lets one button per name be checked, so the group number keeps the groups on
        // a page apart. Buttons without a resolved field all share group 1.
        out_ += target ? "name=\"CHECK_radio" + group + "\"" : std::string("name=\"CHECK_radio1\"");
        out_ += "/>";
        Span(tag, elementId, container);
    }

    void CheckBox(std::string_view tag, const std::string& elementId, const std::string& type,
                  const std::string& container, const std::string& dynamic, ICalcField* field,
                  const std::string& trigger, bool readOnly)
    {
        // A check box stands alone for its container, so its state is written without a group
        // number and replaces an earlier one.
        if (!dynamic.empty() && field != nullptr) dynamicStates_[dynamic] = field->HasValue() != 0 ? "1" : "0";
        out_ += "<input tabindex=\"" + Tab() + "\" ";
        if (!elementId.empty())
            out_ += "name=\"CHECK_" + AttributeText(elementId) + "\" id=\"" + AttributeText(elementId) + "\" ";
        // A check box that marks a copy for deletion belongs to no field. It gets no focus or
        // click handler, no checked state and no caption; Enter merely toggles it.
        if (elementId.rfind("DELETEFRM:", 0) == 0) {
            out_ += "type=\"checkbox\" onKeyDown=\"if(event.keyCode == 13) {this.checked = !this.checked;}\"/>";
            return;
        }
        out_ += StrEqualNoCase(type, "hidden") ? "type=\"hidden\" " : "type=\"checkbox\" ";
        out_ += "onFocus=\"onFocus(this)\" ";
        const std::string arg = ScriptArgument(container);
        out_ += "onKeyDown=\"if(event.keyCode == 13) {this.checked = !this.checked;onCheckboxClicked(this,'" + arg +
                "');}\" ";
        out_ += "onClick=\"onCheckboxClicked(this,'" + arg + "');" + AttributeText(trigger) +
                AttributeText(Attribute(tag, "onClick")) + "\" ";
        if (field != nullptr && field->HasValue() != 0) out_ += "checked ";
        if (readOnly) out_ += "disabled=\"disabled\" ";
        out_ += "/>";
        Span(tag, elementId, container);
    }

    // Writes the input and returns whether it may have a details mark, which Input adds once the
    // tag is behind it.
    bool TextInput(std::string_view tag, const std::string& elementId, const std::string& type,
                   const ResolvedField& target, bool readOnly)
    {
        ICalcField& field = *target.field;
        out_ += "<input class=\"size2\" tabindex=\"" + Tab() + "\" ";
        out_ += "id=\"" + AttributeText(elementId) + "\" name=\"TEXT_" + AttributeText(elementId) + "\" ";
        const std::string size = Attribute(tag, "size");
        if (!size.empty()) out_ += "size=\"" + AttributeText(size) + "\" ";
        IFormManager* manager = target.copy != nullptr ? target.copy->GetFormManager() : nullptr;
        const std::uint16_t formId = target.copy != nullptr ? target.copy->GetFormId() : 0;
        // The ordinary type attribute is still written further down. HTML keeps the first of two
        // equal attributes, so this one must stay ahead of it or the entry would show in clear.
        if (manager != nullptr && (field.GetFieldId() == manager->GetFieldId(formId, "W2ImportPIN", 0) ||
                                   field.GetFieldId() == manager->GetFieldId(formId, "ImportLYPassword", 0)))
            out_ += "type=\"password\" ";
        out_ += "onActivate=\"ShowCalendar(this);\" onDeactivate=\"HideCalendar();\" ";
        std::string fieldName;
        if (manager != nullptr) {
            char buffer[256] = {};
            manager->GetFieldName(buffer, sizeof buffer, formId, field.GetFieldId());
            fieldName = buffer;
        }
        if (target.copy != nullptr && FormName(*target.copy) == "USWPREPMNNM" &&
            (fieldName == "EFILEPASSWORD" || fieldName == "CONFPASS"))
            out_ += "type=\"password\" ";
        else
            out_ += StrEqualNoCase(type, "hidden") ? "type=\"hidden\" " : "type=\"text\" ";
        int maxLength = 0;
        switch (field.GetKind()) {
        case 1: maxLength = 11; break;
        case 2: maxLength = 9; break;
        case 3: maxLength = 10; break;
        case 4: maxLength = 8; break;
        case 8: maxLength = 11; break;
        case 9: maxLength = 10; break;
        case 10: maxLength = 13; break;
        case 7: {
            // The tag's MaxLength comes first, then the field's own length, then 25. An attribute
            // that is not a number gives 0, and no limit is written.
            std::string attribute;
            if (Html::GetTagAttribute(attribute, tag, "MaxLength") && !attribute.empty())
                maxLength = std::atoi(attribute.c_str());
            else
                maxLength = field.GetLength() >= 1 ? field.GetLength() : 25;
            // These two formats override both the tag and the field: a tag asking for 20 still
            // gets 10 with format 3.
            if (field.GetFormat() == 3) maxLength = 10;
            if (field.GetFormat() == 6) maxLength = 5;
            break;
        }
        default: break;
        }
        // The display value is not written into the tag but kept under the element's id, to be put
        // into the page by script. An empty value leaves no entry.
        const std::string value = fields_.format ? fields_.format(target.copy, &field) : std::string();
        if (!value.empty()) page_.pendingValues[elementId] = value;
        if (maxLength > 0) out_ += "maxlength=\"" + std::to_string(maxLength) + "\" ";
        if (readOnly) out_ += "readonly=\"readonly\" ";
        out_ += "/>";
        // A figure shown, not typed, takes no line-item details: no mark
        // that would offer them.
        return !settings_.copyNumbers && field.GetFmvStatus() <= 0 && !readOnly;
    }

    void List(const std::string& elementId, int kind, ICalcField& field, bool readOnly)
    {
        out_ += "<select class=\"size2\" tabindex=\"" + Tab() + "\" ";
        // The name tells the page's script which lists are dynamic: kind 13 gets a name of its
        // own.
        out_ += kind == 13 ? "name=\"DYNALIST\" " : "name=\"LIST\" ";
        out_ += "id=\"" + AttributeText(elementId) + "\" ";
        out_ += "onFocusIn=\"setFieldBGColor(this)\" onFocus=\"onFocus(this)\" ";
        out_ += "onBlur=\"validateCombo(this);resetFieldBGColor(this);\" ";
        if (readOnly) out_ += "disabled=\"disabled\" ";
        out_ += ">";
        out_ += kCrLf;
        const int count = field.GetListCount();
        const int selected = field.GetListIndex();
        // Starts at -1, the entry for no choice, so a field with no items still gives a list with
        // one option. Each option's value is the item's index in the field, and an index of -1
        // from the field selects the first entry.
        for (int i = -1; i < count; ++i) {
            out_ += "<OPTION value=\"" + std::to_string(i) + "\"";
            if (i == selected) out_ += " selected";
            out_ += " id=\"OPTION_" + AttributeText(elementId) + "_" + std::to_string(i) + "\">";
            if (i < 0) {
                out_ += "None Selected";
            } else {
                // Holds the longest option text and its terminating zero, and is cleared for each
                // item so that nothing of the previous text remains.
                char buffer[kMaxOptionText + 1] = {};
                field.GetListText(i, buffer, sizeof buffer);
                // Module text: it can never close the option or open a tag.
                Tax::AppendHtmlEscaped(out_, buffer);
            }
            out_ += "</OPTION>";
            out_ += kCrLf;
        }
        out_ += "</select>";
    }

    void DetailsIcon(const std::string& elementId, ICalcField& field)
    {
        std::string span = elementId + "_IDG_S";
        std::string image = Html::ResourceUrl("IDG_S");
        // A transferred field shows its own picture and gets another id suffix, which also keeps
        // the style rule for the ordinary details mark from applying to it.
        if (field.HasFlag(CalcModule::FieldFlag::Transferred) != 0) {
            span = elementId + "_IDP_ZIDERERUDAZE-DATA";
            image = Html::ResourceUrl("IDP_ZIDERERUDAZE-DATA");
        }
        // A closing bracket right after the input is drawn ahead of the mark, so that the bracket
        // stays with the figure.
        if (pos_ < text_.size() && text_[pos_] == ')') {
            out_ += ')';
            ++pos_;
        }
        const std::string id = AttributeText(elementId);
        out_ += "<span id=\"" + AttributeText(span) + "\" style=\"z-index:30;\"><img src=\"" + image +
                "\" width=\"26\" height=\"17\" name=\"details_" + id + "\" id=\"details_" + id +
                "\" alt=\"\" onClick=\"onDetailsClicked(this)\"></span>\r\n";
        // Keeps the input and its mark on one line. The insertion lies before everything the cell
        // has written so far; text is otherwise added only at the end, so the remembered place
        // stays correct until then.
        if (cellInsert_ != std::string::npos) out_.insert(cellInsert_, " nowrap ");
    }

    // ------------------------------------------------------------ end

    void End()
    {
        // Only the body tag's own placeholder: the module's text after it is
        // page mark-up, not a template of ours.
        const std::string tag = "onLoad=\"%ONLOAD%\"";
        // The first match is the body tag, because BodyStart writes it before any text of the
        // module. With no triggers the handler becomes empty.
        if (const std::size_t at = out_.find(tag); at != std::string::npos)
            out_.replace(at, tag.size(), "onLoad=\"" + onload_ + "\"");
        // The tables of the mark-up lie inside the question's table and must be closed before it.
        for (; tableDepth_ > 0; --tableDepth_) Line("</table>");
        if (question_ != nullptr) out_ += "</td></tr></table>";
        out_ += kCrLf;
        if (!settings_.dialogPage) {
            out_ += "</div>";
            if (question_ != nullptr) {
                const std::string& controls = question_->controls;
                // Back is enabled unless the question's control list names one of these two
                // entries or the question is one of two particular status pages.
                page_.backEnabled = !(controls.find("IDB_INTRO") != std::string::npos ||
                                      controls.find("-ID_BACK") != std::string::npos ||
                                      (question_->script == "IV_USINVOICE" &&
                                       (question_->name == "ISAPISTATUS" || question_->name == "FTPSUCCESS")));
                // An explicit plus entry wins over a minus entry. With neither, Continue is
                // enabled only if the page has no action button of its own; that test must come
                // before the bar is added to the output it searches.
                if (controls.find("+ID_CONTINUE") != std::string::npos)
                    page_.continueEnabled = true;
                else if (controls.find("-ID_CONTINUE") != std::string::npos)
                    page_.continueEnabled = false;
                else
                    page_.continueEnabled = !Misc::HasPageActionButton(out_);
                // The bar takes the next two tab indexes, Continue before Back, so both follow the
                // page's own controls.
                const std::string next = std::to_string(tab_);
                const std::string after = std::to_string(tab_ + 1);
                Line("<div id=\"buttons\">");
                // A disabled button keeps its id, tab index and focus handler, but has no click
                // handler and takes the "-d" class.
                Line(page_.continueEnabled
                         ? "<input type=\"button\" value=\"Continue\" tabindex=" + next +
                               " id=\"Continue\" class=\"buttonContinue\" name=\"IDC_CONTINUE\" "
                               "onFocus=\"onFocus(this)\" onClick=\"onButtonClicked(this)\"/>"
                         : "<input type=\"button\" value=\"Continue\" tabindex=" + next +
                               " id=\"Continue\" class=\"buttonContinue-d\" name=\"IDC_CONTINUE\" "
                               "onFocus=\"onFocus(this)\"/>");
                Line(page_.backEnabled ? "<input type=\"button\" value=\"Back\" tabindex=" + after +
                                             " id=\"Back\" class=\"buttonBack\" name=\"ID_BACK\" "
                                             "onFocus=\"onFocus(this)\" onClick=\"onButtonClicked(this)\"/>"
                                       : "<input type=\"button\" value=\"Back\" tabindex=" + after +
                                             " id=\"Back\" class=\"buttonBack-d\" name=\"ID_BACK\" "
                                             "onFocus=\"onFocus(this)\"/>");
                out_ += "</div>";
            }
        }
        out_ += "</form></div></div></body></html>";
    }

    std::string_view text_;
    const PageQuestion* question_;
    const PageSettings& settings_;
    const FieldAccess& fields_;
    BuiltPage page_;
    std::string out_;
    std::size_t pos_ = 0;
    int tab_ = 1;
    int tableDepth_ = 0;
    // The place in the output where the current cell's tag can still take "nowrap", or npos if
    // there is none: outside a cell, or in one that has it already.
    std::size_t cellInsert_ = std::string::npos;
    // Keyed by the dynamic name of the inputs; the value is "1" or "0", for option buttons
    // followed by a colon and the group number.
    std::map<std::string, std::string> dynamicStates_;
    std::string onload_;
    std::string tipBottom_;
    // Body groups of collapsible lists, numbered across the page.
    int clHeaders_ = 0;
};

}  // namespace

// The mere presence of the attribute counts, whatever its value. It also applies to an input
// without a field, which is otherwise taken as open to entry.
bool IsReadOnlyInput(std::string_view tag, ICalcField* field)
{
    std::string ignored;
    if (Html::GetTagAttribute(ignored, tag, "readonly")) return true;
    namespace Flag = CalcModule::FieldFlag;
    // A calculated field is closed to typing, but one that also carries DefaultCalc stays open,
    // its calculation being a default the user may replace.
    return field != nullptr && field->HasFlag(Flag::Calculated) != 0 && field->HasFlag(Flag::DefaultCalc) == 0;
}

// Finds the display group tag whose ID matches the trigger, ignoring case, and returns the script
// for the input's click handler. A null tag list, an empty trigger or no match gives an empty
// string and leaves the load script alone.
std::string BuildGroupTriggerScript(const std::string& trigger, const std::vector<std::string>* groupTags,
                                    std::string& onload)
{
    if (trigger.empty() || groupTags == nullptr) return {};
    const std::string wanted = AsciiLower(trigger);
    for (const std::string& tag : *groupTags) {
        if (AsciiLower(Attribute(tag, "ID")) != wanted) continue;
        const std::string group = AsciiLower(Attribute(tag, "GROUP"));
        // The first tag with the wanted ID decides: if it has no group, the search ends here and
        // later tags with the same ID are not tried.
        if (group.empty()) return {};
        const std::string script = "diProcess(this, '" + ScriptArgument(group) + "', '" +
                                   ScriptArgument(AsciiLower(Attribute(tag, "FIELD"))) + "');";
        // Appends rather than replaces, so the load script runs the triggers in the order of their
        // inputs on the page.
        onload += script;
        return script;
    }
    return {};
}

// The question may be null, which leaves out its table, its triggers and the button bar. Each
// callback may be unset as well; without a resolver no field is found, so buttons, option buttons
// and check boxes appear but text inputs and lists do not.
BuiltPage BuildClassicPage(std::string_view pageText, const PageQuestion* question, const PageSettings& settings,
                           const FieldAccess& fields)
{
    return Builder(pageText, question, settings, fields).Build();
}

}  // namespace Classic
