#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The four XML exports of the donation service, read without a return: the
// noncash events, their items, the cash gifts and the cash total. Only the
// elements named here are read; a record's other children are ignored.
//
// A reading never throws and never looks past the text. An export that is
// cut short (a record opened and never closed), holds more records than
// kMaxRecords, or a total that is no amount, is refused with a message, so
// the import can stop before it writes anything.
namespace DonationExports {

inline constexpr std::size_t kMaxRecords = 10000;

// One record's element text.
struct Record {
    std::string text;
    // The text of the first child element of that name, references undone;
    // empty when absent or empty ("<name/>").
    std::string Child(std::string_view name) const;
};

struct Records {
    std::vector<Record> records;
    // Why the export was refused; empty when it was read.
    std::string error;
};

// Every "<tag>...</tag>" record of the export, in order. An empty text has
// none.
Records ReadRecords(std::string_view text, std::string_view tag, std::string_view what);

inline constexpr std::string_view kEventTag = "vwExportEvent";
inline constexpr std::string_view kItemTag = "spExportItem_Result";
inline constexpr std::string_view kCashTag = "vwExportCash";

struct CashTotal {
    // The service's total of cash gifts in cents; nullopt when the export
    // is empty.
    std::optional<std::int64_t> cents;
    std::string error;
};

// The cash-total export: one element whose name holds "decimal" and whose
// text is the amount ("125.50", "-3", "0"). An empty text is no total.
CashTotal ReadCashTotal(std::string_view text);

// The first `limit` characters of a text, cut on a whole UTF-8 character.
std::string Limited(std::string_view text, std::size_t limit);
// A whole number of the export; 0 when the text is not one (or is beyond an int).
int WholeNumber(std::string_view text);

}  // namespace DonationExports
