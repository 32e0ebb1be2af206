/*
 * Steps through a snapshot of rows to find a text, ignoring letter case. Both directions share two
 * pieces of state, the row of the last match and the search text it belongs to, so repeated calls
 * with one text continue from match to match, and a changed text starts over.
 */
#include "clientmgr/list/ClientSearch.h"

#include <algorithm>

#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

namespace {

std::string SearchText(const std::string& text)
{
    // The cut and lowered form is also what lastText_ keeps, so texts that differ only in case or
    // past the limit continue the same search.
    return AsciiLower(text.substr(0, ClientSearch::kMaxText));
}

}  // namespace

bool RowContainsText(const RowTexts& row, const std::string& lowerText, const std::vector<std::string>& columns)
{
    for (const std::string& column : columns) {
        const auto text = row.texts.find(column);
        if (text != row.texts.end() && AsciiLower(text->second).find(lowerText) != std::string::npos) return true;
    }
    return false;
}

const char* SearchMessage(SearchOutcome outcome)
{
    switch (outcome) {
    case SearchOutcome::NoMatches: return "No matches found!";
    case SearchOutcome::ReachedEnd: return "Reached end of the list - No more matches!";
    case SearchOutcome::ReachedBeginning: return "Reached beginning of the list - No more matches!";
    default: return "";
    }
}

SearchOutcome ClientSearch::next(const std::vector<RowTexts>& rows, const std::string& text,
                                 const std::vector<std::string>& columns)
{
    const int count = static_cast<int>(rows.size());
    const std::string wanted = SearchText(text);
    if (count == 0 || wanted.empty()) return SearchOutcome::Nothing;
    if (wanted != lastText_) lastRow_ = -1;
    lastText_ = wanted;
    // With matches in rows 2 and 5 of 8, three calls give Found at 2, Found at 5, then ReachedEnd
    // with lastRow_ still 5.
    for (int row = lastRow_ + 1; row < count; ++row)
        if (RowContainsText(rows[static_cast<std::size_t>(row)], wanted, columns)) {
            lastRow_ = row;
            return SearchOutcome::Found;
        }
    return lastRow_ == -1 ? SearchOutcome::NoMatches : SearchOutcome::ReachedEnd;
}

SearchOutcome ClientSearch::previous(const std::vector<RowTexts>& rows, const std::string& text,
                                     const std::vector<std::string>& columns)
{
    const int count = static_cast<int>(rows.size());
    const std::string wanted = SearchText(text);
    if (count == 0 || wanted.empty()) return SearchOutcome::Nothing;
    // Starting one past the end makes the loop begin at the last row: with 8 rows, lastRow_
    // becomes 8 and row 7 is tried first.
    if (lastRow_ == -1 || wanted != lastText_) lastRow_ = count;
    lastText_ = wanted;
    // A list that shrank since the last match is searched from its end.
    for (int row = std::min(lastRow_, count) - 1; row >= 0; --row)
        if (RowContainsText(rows[static_cast<std::size_t>(row)], wanted, columns)) {
            lastRow_ = row;
            return SearchOutcome::Found;
        }
    return lastRow_ == count ? SearchOutcome::NoMatches : SearchOutcome::ReachedBeginning;
}

}  // namespace ClientMgr
