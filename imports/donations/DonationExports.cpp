/*
 * Reads the donation service's exports by plain text search, without an XML parser. ReadRecords
 * cuts an export into records, and Record::Child then takes single fields out of each;
 * ReadCashTotal handles the one-amount export by itself. Refusals come back in an error text,
 * never with part of the data. Limited and WholeNumber bring field texts to a bounded length or an
 * int.
 */
#include "imports/donations/DonationExports.h"

#include <charconv>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"

namespace DonationExports {

namespace {

std::string OpenTag(std::string_view name) { return "<" + std::string(name) + ">"; }
std::string CloseTag(std::string_view name) { return "</" + std::string(name) + ">"; }

}  // namespace

std::string Record::Child(std::string_view name) const
{
    // Only the bare "<name>" matches, so a tag with attributes or "<name/>" counts as absent.
    const std::string open = OpenTag(name);
    const std::size_t at = text.find(open);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + open.size();
    const std::size_t close = text.find(CloseTag(name), from);
    if (close == std::string::npos)
        return {};
    // Unescaped after cutting, so an escaped "&lt;" in the value cannot be taken for a tag: "A
    // &amp; B" comes out as "A & B".
    return Tax::HtmlUnescape(text.substr(from, close - from));
}

Records ReadRecords(std::string_view text, std::string_view tag, std::string_view what)
{
    Records read;
    const std::string open = OpenTag(tag);
    const std::string close = CloseTag(tag);
    std::size_t at = text.find(open);
    while (at != std::string_view::npos) {
        const std::size_t from = at + open.size();
        const std::size_t end = text.find(close, from);
        const std::size_t next = text.find(open, from);
        // A record that never closes, or whose close comes after the next
        // record's start, is a cut or damaged export.
        if (end == std::string_view::npos || (next != std::string_view::npos && next < end)) {
            read.records.clear();
            read.error = "The donation service's " + std::string(what) + " could not be read: it is cut short or damaged.";
            return read;
        }
        // Checked before adding: 10000 records pass, and the 10001st empties the list and refuses
        // the export.
        if (read.records.size() == kMaxRecords) {
            read.records.clear();
            read.error = "The donation service's " + std::string(what) + " holds more than " +
                         std::to_string(kMaxRecords) + " records.";
            return read;
        }
        read.records.push_back(Record{std::string(text.substr(from, end - from))});
        at = text.find(open, end + close.size());
    }
    return read;
}

CashTotal ReadCashTotal(std::string_view text)
{
    CashTotal total;
    if (StrTrimView(text).empty())
        return total;
    const std::size_t word = text.find("decimal");
    const std::size_t open = text.find('>');
    // When there is no '>' this stays npos, value stays empty and the amount test below refuses
    // it.
    const std::size_t close = open == std::string_view::npos ? open : text.find('<', open);
    std::string_view value;
    if (word != std::string_view::npos && word > 0 && close != std::string_view::npos)
        value = StrTrimView(text.substr(open + 1, close - open - 1));
    // An optional sign, digits and up to two decimals: nothing else is an amount.
    std::string_view digits = value.substr(value.starts_with('-') ? 1 : 0);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view cents = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // "125.50" and "-3" pass; ".5", "12." and "1.234" do not. At most 15 whole digits keep the
    // total in cents below 10^17, well within 64 bits.
    const bool amount = !whole.empty() && whole.size() <= 15 && StrAllDigits(whole) &&
                        (point == std::string_view::npos || (!cents.empty() && cents.size() <= 2 && StrAllDigits(cents)));
    if (!amount) {
        total.error = "The donation service's cash total could not be read.";
        return total;
    }
    // "125.50" becomes 12550.
    total.cents = ParseMoneyToCents(std::string(value).c_str());
    return total;
}

std::string Limited(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    // The limit counts bytes. While the first byte left out is a UTF-8 continuation byte, the cut
    // moves back: "a" followed by a two-byte letter, limited to 2, gives just "a".
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return std::string(text.substr(0, length));
}

int WholeNumber(std::string_view text)
{
    text = StrTrimView(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be used up: "12" gives 12, while "12x", "+5" and an overflowing
    // number give 0, the same as a real "0".
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace DonationExports
