// The stock assistant's frame page: the markup the program writes into
// stockFrame.htm for the main page's script object `stocks`. Pure text
// building over plain values; every value put into markup is escaped once
// (Tax::HtmlEscape), every value put into script is a JavaScript string
// literal or a number.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace StockPages {

inline constexpr const char* kFormOpen = "<form id=\"StockForm\" METHOD=\"POST\">";
inline constexpr const char* kFramePageName = "stockFrame.htm";
inline constexpr const char* kFormMissing = "alert('This form no longer exists.');";

// The return type flags the head tells the page.
struct ReturnKind {
    bool partnership = false;  // 1065
    bool sCorporation = false;  // 1120S
    bool cCorporation = false;  // 1120
    bool joint = false;        // a joint 1040 return
    bool Business() const { return partnership || sCorporation || cCorporation; }
};

// The script block with the return type and the opening tag of StockForm.
std::string Head(const ReturnKind& kind);

// One row of the table as the copy holds it; a missing optional is a field
// the copy lacks, and its cell (or hidden value) is left out.
struct Row {
    std::uint16_t copy = 0;
    std::optional<std::string> description;
    // The owner boxes: hasOwner when the copy has the taxpayer box; owner
    // is "Taxpayer", "Spouse", "Joint" or empty (no box reads "X").
    bool hasOwner = false;
    std::string owner;
    std::optional<std::string> category;
    std::optional<std::string> acquired;  // date text, empty when blank
    bool acquiredNoWords = false;         // the field's 0x800 flag
    std::optional<std::int64_t> basis;    // cents
    std::optional<std::string> sold;
    bool soldNoWords = false;
    std::optional<std::int64_t> proceeds;
    bool additionalInfo = false;          // Check2 holds a value
    std::optional<int> codeIndex;         // AdjustCode's chosen index
    std::optional<std::int64_t> wash, marketDiscount, adjustment;
    std::optional<bool> ordinary, collectibles;
    std::optional<std::int64_t> gain;
};

// The rows, each "<ul class=\"table-row\" ...>", with the tab counter
// starting at 102 and running through all rows; `lastTab` gets the tab
// index of the last cell written (100 when none).
std::string Rows(const std::vector<Row>& rows, bool business, const std::string& moduleName, int& lastTab);

// LoadStocks' whole output: total, containers, rows, last tab index, the
// hidden code list and the maximum copy count (0 when not positive).
std::string Table(const std::vector<Row>& rows, bool business, const std::string& moduleName,
                  const std::vector<std::string>& codeTexts, std::int32_t maxCopies);

// Schedule D's totals of the sales.
struct Totals {
    std::int64_t basis = 0, proceeds = 0, adjustments = 0, gain = 0;
    std::int32_t count = 0;
};
// "parent.stocks.updateTotals(...);" without a line break.
std::string TotalsLine(const Totals& totals);
// The totals block; no totals line when Schedule D has no copy.
std::string TotalsBlock(const std::optional<Totals>& totals);
// The unlock block with one gain update per changed copy, ascending.
std::string UnlockBlock(const std::map<std::uint16_t, std::int64_t>& gains = {});

// What a saved row tells the page.
struct RowUpdate {
    int row = 0;
    std::uint16_t copy = 0;
    std::optional<Totals> totals;
    std::string holdingPeriod;
    std::optional<std::string> changedCategory;
    std::optional<std::int64_t> gain;  // when the copy has a gain field
    bool additionalInfo = false;
};
std::string RowUpdateBlock(const RowUpdate& update);

// CreateStock's script; `added` is the copy the row became, if any.
struct CreatedRow {
    int row = 0;
    std::uint16_t copy = 0;
    std::int32_t copies = 0;
    std::optional<std::int64_t> gain;
};
std::string CreateScriptOpen();
std::string CreatedRowLines(const CreatedRow& created);
std::string CreateScriptClose();

// ReviewStock's script, with the alert when no copy was found.
std::string ReviewScript(bool missing);

// Whole dollars with thousands separators, no cents.
std::string Dollars(std::int64_t cents);

// The frame page the browser writes: the text, a line break and "</form>".
std::string FramePage(const std::string& text);

}  // namespace StockPages
