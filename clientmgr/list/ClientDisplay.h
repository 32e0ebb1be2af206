// The cell text of a client in a client-list column. Columns are known by
// their titles, those of the column table (Tax::GetClientMgrColumnTable);
// the list, the exports and the client reports share this formatter, and the
// list's order sorts by these texts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"

namespace Tax {
class ClientRec;
}

namespace ClientMgr {

// Column title to cell text.
using ColumnTexts = std::map<std::string, std::string>;

// What the formatter reads of the practice, once per piece of work: the
// client-manager preferences it follows and the master lists it names ids
// by. Gathered on the thread that formats; no store is opened per cell.
struct DisplayPractice {
    // Digits of the SSN columns are starred (the preference, when the caller
    // allows masking at all).
    bool maskSsns = false;
    // The "Client" column's names: first name first.
    bool firstNameFirst = true;
    std::vector<Tax::ReturnStatusRec> returnStatuses;
    std::vector<Tax::PayStatusRec> payStatuses;
    std::vector<Tax::PreparerRec> preparers;

    // The preferences and master lists as the practice's stores give them
    // now (a store that cannot be read leaves its lists empty). Masking only
    // when maskAllowed: exports and reports always show full numbers.
    static DisplayPractice Read(bool maskAllowed, const char* callerName);
};

class ClientDisplay {
public:
    // Reads the practice now (DisplayPractice::Read).
    explicit ClientDisplay(bool maskAllowed);
    explicit ClientDisplay(DisplayPractice practice);

    // The text of `record` in the column titled `title`, never masked; a
    // title outside the table, an unnamed entry or "E-File Status" gives
    // empty text.
    std::string GetItemDesc(const Tax::ClientRec& record, const std::string& title) const;
    // GetItemDesc, with the SSN columns masked when the practice says so.
    std::string GetItemText(const Tax::ClientRec& record, const std::string& title) const;
    // Finishes, in place, the texts the online practice sent per client key:
    // SSNs deciphered (and masked), amounts in cents made dollars, an empty
    // refund "N/A", the file name the client's key.
    void FormatServerTexts(std::map<std::string, ColumnTexts>& texts) const;

    const DisplayPractice& practice() const { return practice_; }

private:
    int columnOf(const std::string& title) const;

    DisplayPractice practice_;
    // The column table's titles as the practice's storage offers them,
    // read once.
    std::vector<std::string> titles_;
};

// The practice's master lists can be read without making a file: the
// practice is online, or its local master data file exists. A read of a
// local practice without one would create it (and wait for the disk) only to
// find no preparers and no statuses.
bool PracticeMasterListsExist();

// Stars every decimal digit before the last four characters of a text
// longer than three characters; shorter texts come back as they are.
std::string MaskDigits(const std::string& text);

}  // namespace ClientMgr
