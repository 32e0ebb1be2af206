/*
 * Turns plain row, total and gain values into strings of HTML and inline script that call the
 * parent page's `stocks` object. Table emits the full list through Rows, which hands each row to
 * one RowWriter so that a single tab counter runs on from row to row; functions such as
 * RowUpdateBlock emit short scripts that change values in a list already shown. The two sides meet
 * in element ids: a prefix plus the row's position, with the copy number held in the hidden input
 * "c" plus position. Head's text must precede the fields and FramePage must come last, since one
 * opens the form and the other closes it.
 */
#include "assistants/stock/StockPages.h"

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/JsString.h"

namespace StockPages {

namespace {

// The page's handlers are reached through the main page from the frame.
constexpr const char* kCall = "javascript:parent.";

// The semicolon is part of the returned text, so Head adds only the line break after it.
std::string Bool(bool on)
{
    return on ? "true;" : "false;";
}

// Writes the cells of one row, keeping the tab counter and the text of the
// last tab index written (a business row's hidden owner cell repeats it).
class RowWriter {
public:
    // Keeps references to the caller's output string and tab counter, so both must outlive the
    // writer. The module name is escaped once here because each row repeats it in its picture
    // address.
    RowWriter(std::string& out, bool business, const std::string& moduleName, int& tab)
        : out_(out), business_(business), module_(Tax::HtmlEscape(moduleName)), tab_(tab)
    {
    }

    // `number` is the row's position counted from 1, not its copy number; it ends up in the row's
    // element ids. The cells are written in column order, and that order also fixes the tab order.
    // A full row of an individual return takes ten tab stops, 102 to 120, so the next row starts
    // at 122; a business row takes nine, as its owner cell uses none of its own.
    void Write(const Row& row, int number)
    {
        const std::string r = std::to_string(number);
        out_ += "<ul class=\"table-row\" id=\"" + r + "\">\n";
        if (row.description)
            Description(r, *row.description);
        Owner(r, row);
        if (row.category)
            Category(r, *row.category);
        if (row.acquired)
            Date(r, "acquiredCell", "a", "Date Acquired", "stockAcquired", "',true);", "acquired", *row.acquired,
                 row.acquiredNoWords);
        if (row.basis)
            Amount(r, "basisCell", "b", "Cost or Basis", "stockBasis", "',true);", "basis", *row.basis);
        if (row.sold)
            Date(r, "soldCell", "s", "Date Sold", "stockSold", "', true);", "sold", *row.sold, row.soldNoWords);
        if (row.proceeds)
            Amount(r, "proceedsCell", "p", "Sales Proceeds", "stockProceeds", "', true);", "proceeds", *row.proceeds);
        AdditionalInfo(r, row);
        // The gain cell is read-only and takes no tab stop. A zero gain shows "0", unlike a zero
        // basis or proceeds, which shows an empty input.
        if (row.gain) {
            out_ += "<li class=\"table-cell gainCell\"><label class=\"visible-xs\" for=\"g" + r +
                    "\">Gain/Loss</label><div class=\"input-group\"><span class=\"input-group-addon\">$</span>"
                    "<input autocomplete=\"off\" class=\"stockGain form-control\" type=\"text\" size=\"11\" "
                    "maxLength=\"11\" id=\"g" +
                    r + "\" value=\"" + (*row.gain == 0 ? std::string("0") : Dollars(*row.gain)) +
                    "\" name=\"gain\" readOnly=\"true\"/></div></li>\n";
        }
        out_ += "<li class=\"table-cell reviewCell\"><a class=\"pseudo-input stockReview\" name=\"buttons\" id=\"v" + r +
                "\" href=\"#\" onclick=\"" + kCall + "stocks.reviewFromReviewLink('" + r +
                "');return false;\" tabindex=\"" + Tab() + "\">Review</a></li>\n";
        // The hidden input "c" plus row carries the copy number, and this is the element that
        // RowUpdateBlock and CreatedRowLines look up to replace that number. Renaming it here
        // means renaming it there too. The "mod" input starts at 0 for a freshly written row.
        out_ += "<li class=\"table-cell deleteCell\"><div class=\"checkbox\"><input class=\"stockSelect\" "
                "name=\"checkbox\" type=\"checkbox\" id=\"x" +
                r + "\" title=\"Select row\" onclick=\"" + kCall + "stocks.selectStock('" + r + "');\" tabindex=\"" +
                Tab() + "\"/><label for=\"x" + r + "\"></label><input type=\"hidden\" name=\"checkboxCopyId\" id=\"c" +
                r + "\" value=\"" + std::to_string(row.copy) + "\"/><input type=\"hidden\" id=\"mod" + r +
                "\" value=\"0\"/></div></li>\n";
        out_ += "</ul>\n";
    }

private:
    // The current tab index; the counter moves on by 2.
    std::string Tab()
    {
        // Call this at most once in a statement: the operands of a chain of + have no fixed order
        // of evaluation, so two calls in one chain could swap their numbers.
        last_ = std::to_string(tab_);
        tab_ += 2;
        return last_;
    }

    void Description(const std::string& r, const std::string& text)
    {
        out_ += "<li class=\"table-cell nameCell\"><label class=\"visible-xs\" for=\"d" + r +
                "\">Description</label><input autocomplete=\"off\" onchange=\"parent.stocks.setRowModified(" + r +
                ",true);parent.stocks.modified = true;\" class=\"stockName form-control\" type=\"text\" size=\"34\" "
                "maxLength=\"34\" id=\"d" +
                r + "\" value=\"" + Tax::HtmlEscape(text) + "\" onfocus=\"" + kCall + "stocks.cellOnFocus(this, '" + r +
                "', true);\" name=\"description\" tabindex=\"" + Tab() + "\"/></li>\n";
    }

    // A business return gets a hidden "Joint" link that repeats the tab index of the cell before
    // it, so the counter stays put. An individual return gets a link only for the three known
    // owner texts.
    void Owner(const std::string& r, const Row& row)
    {
        const auto cell = [&](const std::string& style, const std::string& tab, const std::string& label) {
            out_ += "<li class=\"table-cell ownerCell\"" + style +
                    "><div class=\"visible-xs pseudo-label\">Owner</div><a href=\"#\" id=\"o" + r + "\" onclick=\"" +
                    kCall + "stocks.showOwner(this);return false;\" name=\"owner\" class=\"pseudo-input\" tabindex=\"" +
                    tab + "\">" + label + "</a></li>\n";
        };
        if (business_) {
            // Owners belong to individual returns: hidden, and no tab stop.
            cell(" style=\"display:none;\"", last_, "Joint");
            return;
        }
        if (!row.hasOwner)
            return;
        // The stop is taken before the owner text is checked, so a row with the owner field but no
        // owner marked leaves a gap of 2 in the numbering and writes no cell.
        const std::string tab = Tab();
        if (row.owner == "Taxpayer" || row.owner == "Spouse" || row.owner == "Joint")
            cell("", tab, row.owner);
    }

    void Category(const std::string& r, const std::string& category)
    {
        out_ += "<li class=\"table-cell categoryCell\"><div class=\"visible-xs pseudo-label\">Reporting Category</div>"
                "<a href=\"#\" id=\"r" +
                r + "\" onclick=\"" + kCall +
                "stocks.showCategory(this);return false;\" name=\"reportingCategory\" class=\"pseudo-input\" "
                "tabindex=\"" +
                Tab() + "\">" + Tax::HtmlEscape(category) + "</a></li>\n";
    }

    // `focusEnd` starts with the quote that closes the row number in the cellOnFocus call, so a
    // caller must pass that quote along with the remaining arguments. The date text is written
    // twice, as the input's value and as the earlier value handed to onDateChanged. `noWords`
    // becomes the last argument of calcDateFilter.
    void Date(const std::string& r, const char* cellClass, const char* prefix, const char* label, const char* inputClass,
              const char* focusEnd, const char* name, const std::string& text, bool noWords)
    {
        const std::string date = Tax::HtmlEscape(text);
        out_ += std::string("<li class=\"table-cell ") + cellClass + "\"><label class=\"visible-xs\" for=\"" + prefix +
                r + "\">" + label + "</label><input autocomplete=\"off\" class=\"" + inputClass +
                " form-control\" type=\"text\" pattern=\"[0-9]*\" size=\"10\" maxLength=\"10\" id=\"" + prefix + r +
                "\" value=\"" + date + "\" onfocus=\"" + kCall + "stocks.cellOnFocus(this, '" + r + focusEnd +
                "\" onblur=\"" + kCall + "stocks.onDateChanged(this,'" + date +
                "');parent.stocks.saveStock(true);\"onkeyup = \"calcDateFilter(this, event, " +
                (noWords ? "true" : "false") + ");\" name=\"" + name + "\" tabindex=\"" + Tab() + "\"/></li>\n";
    }

    void Amount(const std::string& r, const char* cellClass, const char* prefix, const char* label,
                const char* inputClass, const char* focusEnd, const char* name, std::int64_t cents)
    {
        // The test is on cents, not on the text shown: 50 cents is not zero and goes through
        // Dollars, while exactly 0 gives an empty input. In the zero case onNumericChanged also
        // gets no earlier amount.
        const bool zero = cents == 0;
        const std::string amount = zero ? std::string() : Dollars(cents);
        // The proceeds input of an empty amount is spelt with blanks around
        // its '=', as the page's script has always seen it.
        const bool spaced = zero && std::string(name) == "proceeds";
        out_ += std::string("<li class=\"table-cell ") + cellClass + "\"><label class=\"visible-xs\" for=\"" + prefix +
                r + "\">" + label +
                "</label><div class=\"input-group\"><span class=\"input-group-addon\">$</span><input autocomplete" +
                (spaced ? " = " : "=") + "\"off\" class=\"" + inputClass +
                " form-control\" type=\"text\" pattern=\"[0-9]*\" size=\"11\" maxLength=\"11\" id=\"" + prefix + r +
                "\" value=\"" + amount + "\" onfocus=\"" + kCall + "stocks.cellOnFocus(this, '" + r + focusEnd +
                "\" onblur=\"" + kCall +
                (zero ? std::string("stocks.onNumericChanged(this);") : "stocks.onNumericChanged(this,'" + amount + "');") +
                "parent.stocks.saveStock(true);\" onkeyup=\" calcCurrencyFilter(this,event);\" name=\"" + name +
                "\" tabindex=\"" + Tab() + "\"/></div></li>\n";
    }

    // Writes the visible link, then hidden inputs that carry the row's further values to the page.
    // The list item opened first stays open until the last line, so a new hidden value must be
    // added before that.
    void AdditionalInfo(const std::string& r, const Row& row)
    {
        out_ += "<li class=\"table-cell addlInfoCell\"><div class=\"visible-xs pseudo-label\">Add'l Info</div>"
                "<a href=\"#\" id=\"t" +
                r + "\" onclick=\"" + kCall +
                "stocks.showAddlInfo(this);return false;\" name=\"type\" class=\"pseudo-input\" tabindex=\"" + Tab() +
                "\"><img id=\"AdditionalInfo" + r + "\" src=\"res://" + module_ +
                (row.additionalInfo ? "/PNG/IDP_pencil-default\"/>" : "/PNG/IDP_add-default\"/>") + "</a>";
        // This input is written even when the copy has no code index; -1 then stands for none,
        // because 0 can be a real index.
        out_ += "<input class=\"hidden\" id=\"ehid" + r + "\" value=\"" +
                (row.codeIndex ? std::to_string(*row.codeIndex) : std::string("-1")) + "\"/>";
        // Two cases stay distinct for the page: an absent amount writes no input at all, while a
        // zero amount writes an input with an empty value.
        const auto hiddenAmount = [&](const char* id, const std::optional<std::int64_t>& cents) {
            if (cents)
                out_ += std::string("<input class=\"hidden\" id=\"") + id + r + "\" value=\"" +
                        (*cents == 0 ? std::string() : Dollars(*cents)) + "\"/>";
        };
        hiddenAmount("whid", row.wash);
        hiddenAmount("mhid", row.marketDiscount);
        hiddenAmount("jhid", row.adjustment);
        if (row.ordinary)
            out_ += "<input class=\"hidden\" type=\"checkbox\" id=\"ihid" + r + "\" " +
                    (*row.ordinary ? "checked " : " ") + "/>";
        if (row.collectibles)
            out_ += "<input class=\"hidden\" type=\"checkbox\" id=\"lhid" + r + "\" " +
                    (*row.collectibles ? " checked " : " ") + "/>";
        out_ += "</li>";
    }

    // Both references point at locals of Rows, which reads the counter again once the last row is
    // written.
    std::string& out_;
    bool business_;
    std::string module_;
    int& tab_;
    std::string last_;
};

}  // namespace

// The three business flags are written whether true or false, but isJoint only when true, so a
// false value sends nothing about it. StockForm is left open for FramePage to close.
std::string Head(const ReturnKind& kind)
{
    std::string out = "<script type=\"text/javascript\">\n";
    out += "  parent.bPart = " + Bool(kind.partnership) + "\n";
    out += "  parent.bScorp = " + Bool(kind.sCorporation) + "\n";
    out += "  parent.bCcorp = " + Bool(kind.cCorporation) + "\n";
    if (kind.joint)
        out += " parent.isJoint = true;\n";
    out += "</script>\n";
    out += std::string(kFormOpen) + "\n";
    return out;
}

std::string Rows(const std::vector<Row>& rows, bool business, const std::string& moduleName, int& lastTab)
{
    std::string out;
    int tab = 102;
    RowWriter writer(out, business, moduleName, tab);
    // Positions follow the order of the vector, so the first row gets 1 whatever its copy number
    // is.
    int number = 0;
    for (const Row& row : rows)
        writer.Write(row, ++number);
    // The counter already points at the next free stop, so one step back gives the last one used:
    // a single full individual row leaves it at 122 and returns 120. With no rows it returns 100.
    lastTab = tab - 2;
    return out;
}

std::string Table(const std::vector<Row>& rows, bool business, const std::string& moduleName,
                  const std::vector<std::string>& codeTexts, std::int32_t maxCopies)
{
    std::string out = "<input type=\"hidden\" id=\"totalCopies\" value=\"" + std::to_string(rows.size()) + "\" />\n";
    out += "<div id=\"stockDiv\">\n<div id=\"transactionTable\">\n";
    // With no rows the tabIndex input is left out entirely, while the count, the code list and the
    // maximum are still written.
    if (!rows.empty()) {
        int lastTab = 100;
        out += Rows(rows, business, moduleName, lastTab);
        out += "<input type=\"hidden\" id=\"tabIndex\" value=\"" + std::to_string(lastTab) + "\" />\n";
    }
    out += "<select style=\"display:none;\" id=\"codeDropdown\">";
    for (const std::string& text : codeTexts)
        out += "<option>" + Tax::HtmlEscape(text) + "</option>";
    out += "</select>\n</div>\n";
    out += "<input type=\"hidden\" id=\"maxCopies\" value=\"" + std::to_string(maxCopies > 0 ? maxCopies : 0) +
           "\" />\n";
    return out;
}

// The integer division drops the cents toward zero and does not round: 123456 becomes 123400 and
// reads "1,234", 199 reads "1" and -199 reads "-1".
std::string Dollars(std::int64_t cents)
{
    // The cents go before the text is made: a loss under a dollar reads "0", not "-0".
    return Misc::FormatCents(cents / 100 * 100, Misc::kCentsDropCents);
}

// The amounts go out as quoted text because they hold thousands separators. The count picks the
// word's ending: "1 Transaction", but "0 Transactions" and "2 Transactions".
std::string TotalsLine(const Totals& totals)
{
    return "parent.stocks.updateTotals('" + Dollars(totals.basis) + "', '" + Dollars(totals.proceeds) + "', '" +
           Dollars(totals.adjustments) + "', '" + Dollars(totals.gain) + "', '" + std::to_string(totals.count) +
           " Transaction" + (totals.count == 1 ? "" : "s") + "');";
}

// The page's modified flag is set even when there are no totals to send.
std::string TotalsBlock(const std::optional<Totals>& totals)
{
    return "<div id=\"totalDiv\"><script type=\"text/javascript\">\nparent.stocks.modified = true;" +
           (totals ? TotalsLine(*totals) : std::string()) + "\n</script></div>\n";
}

// The gain updates come before the unlock call, so the page is released only after the new figures
// are in place. An empty map leaves just the unlock.
std::string UnlockBlock(const std::map<std::uint16_t, std::int64_t>& gains)
{
    std::string out = "<div id=\"stockDiv\"><script type=\"text/javascript\">\n";
    for (const auto& [copy, gain] : gains)
        out += "  parent.stocks.updateGain(" + std::to_string(copy) + ", '" + (gain == 0 ? "0" : Dollars(gain)) +
               "');\n";
    out += "parent.stocks.unlockStockAssistant();\n</script></div>\n";
    return out;
}

// The copy number is stored in the row's hidden input first, because the calls after it name the
// row by copy and not by position. For row 3 and copy 7, input "c3" is set to 7, then
// updateStlt(7, ...) runs. JsStringLiteral supplies its own quotes, so none are added around the
// texts.
std::string RowUpdateBlock(const RowUpdate& update)
{
    const std::string copy = std::to_string(update.copy);
    std::string out = "<div id=\"stockDiv\"><script type=\"text/javascript\">\n";
    out += "var copyID = parent.document.getElementById(\"c" + std::to_string(update.row) +
           "\");if (copyID) {copyID.value = " + copy + ";}\n";
    if (update.totals)
        out += TotalsLine(*update.totals) + "\n";
    out += "  parent.stocks.updateStlt(" + copy + ", " + Tax::JsStringLiteral(update.holdingPeriod) + ");\n";
    if (update.changedCategory)
        out += " parent.stocks.updateReportCat(" + copy + ", " + Tax::JsStringLiteral(*update.changedCategory) + ");\n";
    // The additional info picture is refreshed only together with the gain; a copy without a gain
    // field gets neither call.
    if (update.gain) {
        out += "parent.stocks.updateGain(" + copy + ", '" + (*update.gain == 0 ? "0" : Dollars(*update.gain)) + "');\n";
        out += "parent.stocks.updateAddlInfoGraphic(" + copy + ", '" + (update.additionalInfo ? "1" : "0") + "');\n";
    }
    out += "</script></div>\n";
    return out;
}

// Opens the element that CreatedRowLines fills and CreateScriptClose ends. They are separate so
// that the lines can be left out when no copy was added, which leaves an empty script.
std::string CreateScriptOpen()
{
    return "<script type=\"text/javascript\">\n";
}

// Returns bare script lines that work only between the opening and closing tags above and below.
// Each element is tested before use, so a row or total missing from the page is passed over
// without a script error.
std::string CreatedRowLines(const CreatedRow& created)
{
    const std::string copy = std::to_string(created.copy);
    std::string out = "  var copyID = parent.document.getElementById(\"c" + std::to_string(created.row) + "\");\n";
    out += "  if (copyID) {\n    copyID.value = " + copy + ";\n  }\n";
    out += "  var totalCopies = parent.document.getElementById(\"totalCopies\");\n";
    out += "  if (totalCopies) {\n    totalCopies.value = " + std::to_string(created.copies) + ";\n  }\n";
    if (created.gain)
        out += "parent.stocks.updateGain(" + copy + ", '" + (*created.gain == 0 ? "0" : Dollars(*created.gain)) +
               "');\n";
    return out;
}

std::string CreateScriptClose()
{
    return "</script>\n";
}

// The unlock call stands before the alert, since an alert halts the script until it is dismissed.
// The text ends without a line break, which FramePage supplies.
std::string ReviewScript(bool missing)
{
    std::string out = "<script type=\"text/javascript\">\n\tparent.stocks.unlockStockAssistant();\n";
    out += "  var doDate = new Date();\n  var strDate = doDate.getTime();\n";
    if (missing)
        out += std::string(kFormMissing) + "\n";
    out += "</script>";
    return out;
}

// Call this once, on the finished text: the result is a new string, and anything appended to it
// would fall outside the form.
std::string FramePage(const std::string& text)
{
    return text + "\n</form>";
}

}  // namespace StockPages
