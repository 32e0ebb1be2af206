// The cells every report builder writes, one routine each, so the reports
// agree on how an amount, a typed text, an empty cell and a link look, and
// the order their rows come in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Reports {

// An empty cell of the return's reports and of the client reports (the
// client reports' lacks its ';', as their pages always had).
inline constexpr const char* kEmptyCell = "&nbsp;";
inline constexpr const char* kEmptyClientCell = "&nbsp";

// "-1,234.56" with every ".00" removed, so whole dollars show without cents
// ("1,234"); the billing and fee reports write all cents ("1,234.00", as
// Misc::FormatCents does).
std::string ReportAmount(std::int64_t cents);
// Both written at the end of `out`: a page is built in one string.
void AppendReportAmount(std::string& out, std::int64_t cents);
void AppendCents(std::string& out, std::int64_t cents);
// A whole number as std::to_string writes it.
void AppendNumber(std::string& out, std::int64_t number);
// The same text, written at the end of `text`; inline for the rows that
// write many.
inline constexpr std::size_t kNumberRoom = 24;
inline std::string_view NumberText(char (&text)[kNumberRoom], std::int64_t number)
{
    const bool negative = number < 0;
    std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    char* start = text + kNumberRoom;
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--start = '-';
    return {start, static_cast<std::size_t>(text + kNumberRoom - start)};
}
// The same amount texts written at `out`, which has kAmountRoom bytes of
// room; their length. Inline: the reports write many a row.
inline constexpr std::size_t kAmountRoom = 32;

namespace AmountTexts {

// ",000" to ",999", and a last row so that a group read from its second
// byte on stays in the table.
struct GroupTexts {
    char text[1001][4];
};
inline constexpr GroupTexts kGroupTexts = [] {
    GroupTexts groups{};
    for (int i = 0; i < 1000; ++i) {
        groups.text[i][0] = ',';
        groups.text[i][1] = static_cast<char>('0' + i / 100);
        groups.text[i][2] = static_cast<char>('0' + i / 10 % 10);
        groups.text[i][3] = static_cast<char>('0' + i % 10);
    }
    return groups;
}();

// ".00" to ".99", each with a fourth byte so that it is copied as four.
struct CentsTexts {
    char text[100][4];
};
inline constexpr CentsTexts kCentsTexts = [] {
    CentsTexts cents{};
    for (int i = 0; i < 100; ++i) {
        cents.text[i][0] = '.';
        cents.text[i][1] = static_cast<char>('0' + i / 10);
        cents.text[i][2] = static_cast<char>('0' + i % 10);
    }
    return cents;
}();

}  // namespace AmountTexts

inline std::size_t WriteAmount(char* out, std::int64_t cents, bool dropWholeCents)
{
    // Many cells hold nothing.
    if (cents == 0 && dropWholeCents) {
        *out = '0';
        return 1;
    }
    // Unsigned so that the most negative amount has an absolute value too.
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::uint64_t dollars = magnitude / 100;
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    char* at = out;
    *at = '-';
    at += negative ? 1 : 0;
    // Each group of three digits copied as four bytes of a table (the room
    // allows a byte past the text's end); the highest without its ',' and
    // leading zeros.
    const auto highest = [&at](unsigned group) {
        const std::size_t skip = group >= 100 ? 1 : group >= 10 ? 2 : 3;
        std::memcpy(at, AmountTexts::kGroupTexts.text[group] + skip, 4);
        at += 4 - skip;
    };
    const auto next = [&at](unsigned group) {
        std::memcpy(at, AmountTexts::kGroupTexts.text[group], 4);
        at += 4;
    };
    if (dollars < 1000) {
        highest(static_cast<unsigned>(dollars));
    } else if (dollars < 1000000) {
        // Most amounts: two groups, no loop.
        const auto whole = static_cast<unsigned>(dollars);
        highest(whole / 1000);
        next(whole % 1000);
    } else {
        unsigned groups[8];
        int count = 0;
        do {
            groups[count++] = static_cast<unsigned>(dollars % 1000);
            dollars /= 1000;
        } while (dollars != 0);
        highest(groups[--count]);
        while (count > 0)
            next(groups[--count]);
    }
    if (!dropWholeCents || fraction != 0) {
        std::memcpy(at, AmountTexts::kCentsTexts.text[fraction], 4);
        at += 3;
    }
    return static_cast<std::size_t>(at - out);
}

// Cells written at a place known to have room for them: no check a cell,
// so that the place stays in a register (see RowWriter::Write).
class RowCursor {
public:
    explicit RowCursor(char* at_) : at(at_) {}

    void Add(std::string_view text)
    {
        if (!text.empty())
            std::memcpy(at, text.data(), text.size());
        at += text.size();
    }
    void Add(char c) { *at++ = c; }
    void AddText(std::string_view text, std::string_view empty);
    void AddAmount(std::int64_t cents, bool dropWholeCents = true) { at += WriteAmount(at, cents, dropWholeCents); }
    char* End() const { return at; }

private:
    char* at;
};

// The room a row's cells take at most: kRowCellRoom a cell for its markup
// and any amount, number, date or empty cell in it, and its texts escaped.
inline constexpr std::size_t kRowCellRoom = 64;
// The most bytes a text's byte takes escaped (Tax::kHtmlEscapedGrowth).
inline constexpr std::size_t kRowTextGrowth = 6;

// A table row of many short cells, written into a buffer of its own and
// added to the page at once when the writer goes (or Flush): one append a
// row rather than one a cell. A piece too long for the room goes through.
class RowWriter {
public:
    explicit RowWriter(std::string& page_) : page(page_) {}
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;
    ~RowWriter() { Flush(); }

    void Add(std::string_view text)
    {
        if (text.size() > sizeof bytes - used) {
            Flush();
            if (text.size() > sizeof bytes) {
                page.append(text);
                return;
            }
        }
        if (!text.empty())
            std::memcpy(bytes + used, text.data(), text.size());
        used += text.size();
    }
    // AppendReportText's cell: the text escaped, `empty` for none.
    void AddText(std::string_view text, std::string_view empty);
    void Add(char c)
    {
        if (used == sizeof bytes)
            Flush();
        bytes[used++] = c;
    }
    // AppendReportAmount's text (dropWholeCents) or AppendCents'.
    void AddAmount(std::int64_t cents, bool dropWholeCents = true)
    {
        if (sizeof bytes - used < kAmountRoom)
            Flush();
        used += WriteAmount(bytes + used, cents, dropWholeCents);
    }
    // `write(cells)` adds a row's cells, which take at most `room` bytes
    // (RowRoom), to a RowCursor in the buffer, or, for a row longer than
    // the buffer, to this writer itself: `write` takes either.
    template <class Cells>
    void Write(std::size_t room, Cells write)
    {
        if (room > sizeof bytes) {
            write(*this);
            return;
        }
        if (room > sizeof bytes - used)
            Flush();
        RowCursor cells(bytes + used);
        write(cells);
        const auto written = static_cast<std::size_t>(cells.End() - (bytes + used));
        // A row past the room its builder gave is a fault there, and may
        // already have written past the buffer: the program stops at once
        // rather than go on over it.
        if (written > room)
            std::abort();
        used += written;
    }
    void Flush()
    {
        page.append(bytes, used);
        used = 0;
    }

private:
    std::string& page;
    std::size_t used = 0;
    char bytes[4096];
};

// Writes a row of at most `room` bytes straight at the end of the page,
// which grows once for it: for rows too long for RowWriter's buffer, or a
// builder that would rather not copy them through it.
template <class Cells>
void WriteRowAtEnd(std::string& page, std::size_t room, Cells write)
{
    const std::size_t at = page.size();
    page.resize(at + room);
    RowCursor cells(page.data() + at);
    write(cells);
    const auto written = static_cast<std::size_t>(cells.End() - (page.data() + at));
    // As in RowWriter::Write: past its room the row may already have
    // written past the page.
    if (written > room)
        std::abort();
    page.resize(at + written);
}

// The room of a row of `cells` cells whose texts are `texts`.
inline std::size_t RowRoom(std::size_t cells, std::initializer_list<std::string_view> texts)
{
    std::size_t room = cells * kRowCellRoom;
    for (const std::string_view text : texts)
        room += text.size() * kRowTextGrowth;
    return room;
}

// Text a user or a client record typed, escaped once for the page; an empty
// text gives `empty`.
std::string ReportText(std::string_view text, const char* empty = kEmptyCell);
void AppendReportText(std::string& out, std::string_view text, const char* empty = kEmptyCell);

// How a builder spells the opening of its links; the pages differ and keep
// their own spelling.
enum class LinkSpelling {
    Upper,  // <A HREF="...">
    Mixed,  // <a HREF="...">
    Lower,  // <a href="...">
};

// "taxform:FORM,COPY", the address that opens a form copy.
std::string TaxFormAddress(std::string_view form, int copy);
// The opening tag of a link to a form copy; the caller closes it.
std::string TaxFormLink(std::string_view form, int copy, LinkSpelling spelling = LinkSpelling::Upper);
void AppendTaxFormLink(std::string& out, std::string_view form, int copy, LinkSpelling spelling = LinkSpelling::Upper);
// The same tag's opening text, up to the form's name.
inline std::string_view TaxFormLinkOpening(LinkSpelling spelling)
{
    return spelling == LinkSpelling::Upper ? "<A HREF=\"taxform:"
           : spelling == LinkSpelling::Mixed ? "<a HREF=\"taxform:"
                                             : "<a href=\"taxform:";
}
// The most bytes the tag takes beside the form's name.
inline constexpr std::size_t kTaxFormLinkRoom = 17 + 1 + kNumberRoom + 2;
// The tag written by a row writer or cursor (RowWriter, RowCursor).
template <class Row>
void AddTaxFormLink(Row& row, std::string_view form, int copy, LinkSpelling spelling)
{
    row.Add(TaxFormLinkOpening(spelling));
    row.Add(form);
    row.Add(',');
    char number[kNumberRoom];
    row.Add(NumberText(number, copy));
    row.Add(std::string_view("\">"));
}
// <a href="sort:KEY">caption</a>, a column heading that re-sorts the report.
std::string SortLink(int key, std::string_view caption);

// The reports' row order: each position is compared with every later one
// and the two swap when `compare(atPosition, later)` is greater than zero,
// the scan going on with what now stands at the position. Equal rows never
// swap, so rows that compare equal keep an order that depends only on the
// collection order and this walk.
template <class Row, class Compare>
void ExchangeSort(std::vector<Row>& rows, Compare compare)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (compare(rows[i], rows[j]) > 0)
                std::swap(rows[i], rows[j]);
        }
    }
}

// The same order, found by the same walk over small keys, each with the
// place of its row, and the rows then moved into it once: rows of several
// texts are slow to swap, and the walk makes as many swaps as comparisons.
// `keyOf(row)` gives what `compare(keyA, keyB)` needs of a row (a key may
// point into its row: the rows stay where they are until the walk is done),
// and the two must agree with the rows' own comparison.
template <class Row, class KeyOf, class Compare>
void ExchangeSortBy(std::vector<Row>& rows, KeyOf keyOf, Compare compare)
{
    using Key = decltype(keyOf(rows.front()));
    struct Entry {
        Key key;
        std::uint32_t at;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        entries.push_back({keyOf(rows[i]), static_cast<std::uint32_t>(i)});
    ExchangeSort(entries, [&](const Entry& a, const Entry& b) { return compare(a.key, b.key); });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const Entry& entry : entries)
        sorted.push_back(std::move(rows[entry.at]));
    rows = std::move(sorted);
}

// The same walk where the order is that of whole numbers: a row goes after
// a later one whose key is smaller, equal keys never swap. `keyOf(row)`
// gives the row's std::uint64_t key. The keys and the rows' places are
// walked in arrays of their own, the key at the position held in a
// register, and the rows then moved once.
template <class Row, class KeyOf>
void ExchangeSortByNumber(std::vector<Row>& rows, KeyOf keyOf)
{
    const std::size_t count = rows.size();
    std::vector<std::uint64_t> keys(count);
    std::vector<std::uint32_t> places(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = keyOf(rows[i]);
        places[i] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t key = keys[i];
        std::uint32_t place = places[i];
        for (std::size_t j = i + 1; j < count; ++j) {
            const std::uint64_t later = keys[j];
            if (later < key) {
                const std::uint32_t laterPlace = places[j];
                keys[j] = key;
                places[j] = place;
                key = later;
                place = laterPlace;
            }
        }
        keys[i] = key;
        places[i] = place;
    }
    std::vector<Row> sorted;
    sorted.reserve(count);
    for (const std::uint32_t place : places)
        sorted.push_back(std::move(rows[place]));
    rows = std::move(sorted);
}

}  // namespace Reports
