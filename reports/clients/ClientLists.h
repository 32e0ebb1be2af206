// The client list reports over the clients a practice's filter kept: one
// row per client, sortable by the column links, with billing totals where the
// report has them. The client records come from the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/records/ClientRec.h"

namespace Reports {

// Whether `first` comes before `second` under a client sort key (0 to 9);
// false for any other key.
bool ClientSortLess(const Tax::ClientRec& first, const Tax::ClientRec& second, int sortKey);

// The clients a report lists, in its order, each with its display name
// (first name first); the records stay the caller's.
class ListedClients {
public:
    std::size_t size() const { return clients.size(); }
    const Tax::ClientRec& client(std::size_t i) const { return *clients[i].record; }
    std::string_view name(std::size_t i) const
    {
        return std::string_view(names).substr(clients[i].nameAt, clients[i].nameLength);
    }

private:
    friend ListedClients SortClients(const std::vector<const Tax::ClientRec*>&, int);
    struct Listed {
        const Tax::ClientRec* record;
        std::uint32_t nameAt;
        std::uint32_t nameLength;
    };
    std::vector<Listed> clients;
    std::string names;  // every name, one after the other
};
// The clients `listed` keeps, in the stable order of ClientSortLess under
// the sort key, each key read once.
ListedClients SortClients(const std::vector<Tax::ClientRec>& clients, int sortKey,
                          const std::function<bool(const Tax::ClientRec&)>& listed);
// The same over the clients already picked, in the order given.
ListedClients SortClients(const std::vector<const Tax::ClientRec*>& listed, int sortKey);

// The body of client report 8 to 14, 37 or 38; empty for any other id.
std::string BuildClientListReport(int reportId, int sortKey, const std::vector<Tax::ClientRec>& clients);

// A preparer's name by id, first name first; empty for an unknown id.
using PrepNames = std::function<std::string(int preparerId)>;

// Report 15, the practice summary: the individual returns among the clients
// counted by filing status, form, refund or balance due, age, bracket and
// preparer (only when there are several, in the order the sort key meets
// them), with the overview's counts and credit totals.
std::string BuildPracticeSummaryReport(int sortKey, const std::vector<Tax::ClientRec>& clients,
                                       const PrepNames& prepName);

}  // namespace Reports
