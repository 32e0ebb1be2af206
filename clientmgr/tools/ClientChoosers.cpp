/*
 * Filters and sorts clients into a check list, keeps two column lists that trade titles, and
 * decides whether OK may go ahead. The check list copies its clients, so checked positions map
 * back to clients through Chosen() without the source vector. A title that leaves one column list
 * enters the other; the included ones keep the user's order and the rest stay sorted. The OK
 * checks change nothing and return texts, an empty one meaning no objection.
 */
#include "clientmgr/tools/ClientChoosers.h"

#include <algorithm>
#include <numeric>

#include "foundation/strings/StrHelpers.h"

namespace ClientMgr {

ClientChooserList::ClientChooserList(const std::vector<Tax::ClientRec>& clients,
                                     const std::function<bool(const Tax::ClientRec&)>& keep, bool onlyIndividual,
                                     bool firstNameFirst)
{
    // Positions are sorted instead of records, and the stable sort leaves clients of equal display
    // name in their source order.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (onlyIndividual && clients[i].getReturnType() != 1) continue;
        if (keep && !keep(clients[i])) continue;
        kept.push_back(i);
    }
    // Sorted by the shown text; each entry keeps its own client, so two
    // clients of one name are never folded into the first of them.
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
        return clients[a].getClientDisplayName(firstNameFirst) < clients[b].getClientDisplayName(firstNameFirst);
    });
    for (std::size_t i : kept) {
        // Both vectors grow together, so position i means the same client in each.
        texts_.push_back(clients[i].getClientDisplayName(firstNameFirst));
        clients_.push_back(clients[i]);
    }
}

std::vector<Tax::ClientRec> ClientChooserList::Chosen(const std::vector<std::size_t>& checked) const
{
    std::vector<std::size_t> order = checked;
    // With five entries, checked {3, 1, 3, 9} gives entries 1 and 3: sorting puts duplicates side
    // by side for unique, and the range test below drops 9.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::vector<Tax::ClientRec> chosen;
    for (std::size_t i : order)
        if (i < clients_.size()) chosen.push_back(clients_[i]);
    return chosen;
}

namespace {

bool Holds(const std::vector<std::string>& list, const std::string& title)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return StrEqualNoCase(entry, title); });
}

void SortedInsert(std::vector<std::string>& list, std::string title)
{
    // Needs a list that is already sorted. The order is case-sensitive, while Holds ignores case.
    list.insert(std::upper_bound(list.begin(), list.end(), title), std::move(title));
}

}  // namespace

ColumnChooser::ColumnChooser(const std::vector<std::string>& saved, const std::vector<std::string>& titles)
{
    for (const std::string& title : saved)
        if (!title.empty()) included_.push_back(title);
    // Saved titles that are all empty count as none saved.
    if (included_.empty()) {
        for (std::size_t i : {0u, 18u, 19u, 20u, 21u})
            if (i < titles.size() && !titles[i].empty()) included_.push_back(titles[i]);
    }
    for (const std::string& title : titles)
        if (!title.empty() && !Holds(included_, title) && !Holds(notIncluded_, title)) SortedInsert(notIncluded_, title);
}

bool ColumnChooser::Add(std::size_t i)
{
    if (i >= notIncluded_.size()) return false;
    included_.push_back(notIncluded_[i]);
    notIncluded_.erase(notIncluded_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool ColumnChooser::Remove(std::size_t i)
{
    if (i >= included_.size()) return false;
    // The title is copied across first, because the erase below removes it from its old place.
    SortedInsert(notIncluded_, included_[i]);
    included_.erase(included_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool ColumnChooser::MoveUp(std::size_t i)
{
    if (i == 0 || i >= included_.size()) return false;
    std::swap(included_[i - 1], included_[i]);
    return true;
}

bool ColumnChooser::MoveDown(std::size_t i)
{
    // Written as i + 1 because size() - 1 would wrap round on an empty list.
    if (i + 1 >= included_.size()) return false;
    std::swap(included_[i], included_[i + 1]);
    return true;
}

std::string ColumnChooser::CheckOk(std::size_t checkedClients, bool limitColumns) const
{
    if (checkedClients == 0) return kChooserNoClientsText;
    // With the limit on, 32 columns pass and 33 are refused.
    if (limitColumns && included_.size() > kChooserMaxColumns) return kChooserTooManyColumnsText;
    if (included_.empty()) return kChooserNoColumnsText;
    return {};
}

ExportOkAnswer CheckComprehensiveExportOk(std::size_t checkedClients)
{
    if (checkedClients == 0) return {kChooserNoClientsText, {}};
    // Nine clients go through without a word; ten bring the notice.
    if (checkedClients >= kChooserSlowExportCount) return {{}, kChooserSlowExportText};
    return {};
}

}  // namespace ClientMgr
