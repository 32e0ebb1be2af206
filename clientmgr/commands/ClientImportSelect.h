// The choice of last year's online clients to import: every client of a
// client list store sorted by name, shown in a paged check list, and the
// records of the ticked ones handed back. A posted identifier counts only
// when it is one of the listed clients.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "html/browser/DataFrame.h"
#include "practice/records/ClientRec.h"

namespace Tax {
class ClientListData;
}

namespace ClientMgr {

class ClientImportSelect {
public:
    static constexpr const char* kDataFrameName = "clientimportselect_dataframe.htm";
    // At most this many identifiers are taken from one post: the list never
    // holds more clients than a practice keeps.
    static constexpr std::size_t kMaxPosted = 100000;

    // Reads every client of the store (a failed read leaves what it gave)
    // and sorts them by display name, case ignored; the names follow the
    // practice's name order.
    explicit ClientImportSelect(Tax::ClientListData& store, bool firstNameFirst = true);
    explicit ClientImportSelect(std::vector<Tax::ClientRec> clients, bool firstNameFirst = true);

    const std::vector<Tax::ClientRec>& Clients() const { return clients_; }

    // "clientNames", "fileNames", "returnTypes" and "checkoutStatuses".
    Html::DataFrameFields writeData() const;
    // The hidden inputs without a form around them, or "<div>Empty</div>".
    std::string writeDataFrame() const;

    // A post with "action" "SelectClients" and "selectedFilenames" (a JSON
    // array of identifiers) replaces the selection; any other post leaves it.
    void onPostForm(const std::map<std::string, std::string>& posted);
    // Copies of the chosen clients, in the posted order; identifiers that
    // name no listed client are skipped.
    std::vector<Tax::ClientRec> getSelectedClients() const;

    // A JSON array of strings; anything else (or a member that is no
    // string) gives what was read up to it.
    static std::vector<std::string> readStringList(const std::string& json);

private:
    bool firstNameFirst_ = true;
    std::vector<Tax::ClientRec> clients_;
    std::vector<std::string> selectedIds_;
};

}  // namespace ClientMgr
