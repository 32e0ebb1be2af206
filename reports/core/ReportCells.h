// The cells every report builder writes, one routine each, so the reports
// agree on how an amount, a typed text, an empty cell and a link look, and
// the order their rows come in.
#pragma once

#include <cstddef>
#include <cstdint>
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
// ("1,234"); the billing and fee reports write Misc::FormatCents themselves.
std::string ReportAmount(std::int64_t cents);

// Text a user or a client record typed, escaped once for the page; an empty
// text gives `empty`.
std::string ReportText(std::string_view text, const char* empty = kEmptyCell);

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

}  // namespace Reports
