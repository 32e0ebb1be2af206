// The client choosers of the export and report commands, without windows:
// the check list's entries, each paired with its own client by position
// (two clients of the same name stay two clients), and the column lists of
// the customised export and report with their checks at OK.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "practice/records/ClientRec.h"

namespace ClientMgr {

inline constexpr const char* kChooserNoClientsText = "You do not have any clients selected.";
inline constexpr const char* kChooserTooManyColumnsText = "The maximum limit is 32 columns.";
inline constexpr const char* kChooserNoColumnsText = "You do not have any columns selected.";
inline constexpr const char* kChooserSlowExportText =
    "The export will take a few seconds per return to gather all the data. Thank you for your patience.";
inline constexpr std::size_t kChooserMaxColumns = 32;
// From this many checked clients on, the 1040 export warns that it is slow.
inline constexpr std::size_t kChooserSlowExportCount = 10;

class ClientChooserList {
public:
    // The clients `keep` lets through (the client manager's filters), sorted
    // by display name in the practice's name order; with onlyIndividual only
    // 1040 clients.
    ClientChooserList(const std::vector<Tax::ClientRec>& clients,
                      const std::function<bool(const Tax::ClientRec&)>& keep, bool onlyIndividual,
                      bool firstNameFirst = true);

    std::size_t size() const { return clients_.size(); }
    // Entry i's text and client.
    const std::string& Text(std::size_t i) const { return texts_[i]; }
    const Tax::ClientRec& Client(std::size_t i) const { return clients_[i]; }
    // The clients of the checked entries, in ascending entry order; entries
    // out of range are ignored.
    std::vector<Tax::ClientRec> Chosen(const std::vector<std::size_t>& checked) const;

private:
    std::vector<std::string> texts_;
    std::vector<Tax::ClientRec> clients_;
};

// "Fields Included" and "Fields Not Included" of the customised export and
// report.
class ColumnChooser {
public:
    // saved: the preference's columns; titles: the column catalogue's titles
    // (empty ones are placeholders, never offered). Without saved columns the
    // catalogue's entries 0, 18, 19, 20 and 21 are included.
    ColumnChooser(const std::vector<std::string>& saved, const std::vector<std::string>& titles);

    const std::vector<std::string>& Included() const { return included_; }
    // Sorted.
    const std::vector<std::string>& NotIncluded() const { return notIncluded_; }

    // Moves Not Included entry i to the end of Included; false outside.
    bool Add(std::size_t i);
    // Moves Included entry i back among Not Included; false outside.
    bool Remove(std::size_t i);
    // Swaps Included entry i with its neighbour; false on the first (up) or
    // last (down) entry.
    bool MoveUp(std::size_t i);
    bool MoveDown(std::size_t i);

    // The message OK shows, empty when it may end: clients checked, at most
    // 32 columns when limited, at least one column.
    std::string CheckOk(std::size_t checkedClients, bool limitColumns) const;

private:
    std::vector<std::string> included_;
    std::vector<std::string> notIncluded_;
};

// The 1040 export's OK: the message that keeps the dialog open (none
// checked), else the information shown before it ends (ten or more), else
// nothing.
struct ExportOkAnswer {
    std::string refusal;
    std::string notice;
};
ExportOkAnswer CheckComprehensiveExportOk(std::size_t checkedClients);

}  // namespace ClientMgr
