// Finding a text in the client list, forward and backward from the last
// match, over the rows' texts as the list shows them (masked SSNs masked),
// letter case ignored. The find dialog asks the controller for every row's
// texts (requestAllTexts) and steps through that snapshot.
#pragma once

#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"

namespace ClientMgr {

// The row shows `lowerText` (already lower-cased) in one of `columns`.
bool RowContainsText(const RowTexts& row, const std::string& lowerText, const std::vector<std::string>& columns);

enum class SearchOutcome {
    Found,
    // The list is empty or the text is: nothing happens, nothing is said.
    Nothing,
    NoMatches,
    ReachedEnd,
    ReachedBeginning,
};

// The message the find dialog shows for an outcome; empty for Found and
// Nothing.
const char* SearchMessage(SearchOutcome outcome);

class ClientSearch {
public:
    // The most characters of a search text that count.
    static constexpr std::size_t kMaxText = 99;

    // The next row after the last match that shows the text; a new text
    // starts from the first row.
    SearchOutcome next(const std::vector<RowTexts>& rows, const std::string& text,
                       const std::vector<std::string>& columns);
    // The same backward; a new text (or a fresh search) starts from the last
    // row.
    SearchOutcome previous(const std::vector<RowTexts>& rows, const std::string& text,
                           const std::vector<std::string>& columns);
    // The next search starts afresh (the dialog is shown again, the list's
    // page changed).
    void restart() { lastRow_ = -1; }
    // The row of the last match, -1 when none.
    int lastRow() const { return lastRow_; }

private:
    int lastRow_ = -1;
    std::string lastText_;
};

}  // namespace ClientMgr
