// The Checkout Manager's data: every client whose return is checked out (or
// opened), by any preparer, for an administrator to release. The list is a
// snapshot taken when the object is made; a posted key counts only when it
// is one of the listed clients, so an altered page releases nothing else.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "html/browser/DataFrame.h"

namespace Tax {
class ClientListData;
class ClientRec;
struct ClientSummary;
}  // namespace Tax

namespace ClientMgr {

class PrepCheckoutManager {
public:
    static constexpr const char* kDataFrameName = "prep_checkoutmanager_dataframe.htm";
    static constexpr const char* kLogEntry = "Performing Undo Checkout on client - ";
    static constexpr const char* kNotReleasedText = "The check-out of these clients could not be undone:";

    // A practice kept on this computer: the clients sorted by name (case
    // ignored, equal names in list order), those checked out or opened. The
    // names follow the practice's name order.
    static PrepCheckoutManager FromLocal(std::vector<Tax::ClientRec> clients, bool firstNameFirst = true);
    // An online practice: the service's checked-out returns in its order.
    static PrepCheckoutManager FromOnline(const std::vector<Tax::ClientSummary>& summaries);

    const std::vector<std::string>& ClientNames() const { return clientNames_; }
    const std::vector<std::string>& FileNames() const { return fileNames_; }

    // "clientNames" and "fileNames", each a JSON array.
    Html::DataFrameFields writeData() const;
    std::string writeHiddenForm() const;
    std::string writeDataFrame() const;

    // The listed keys among the posted names, in the posted map's order;
    // every other name is ignored.
    std::vector<std::string> PostedKeys(const std::map<std::string, std::string>& posted) const;

    // Locally: each posted listed client's record read, its check-out
    // cleared and stored, the entry logged first. Answers the keys that
    // could not be released.
    std::vector<std::string> UpdateLocal(Tax::ClientListData& store, const std::map<std::string, std::string>& posted,
                                         const std::function<void(const std::string&)>& log) const;
    // What the user is told about keys not released; empty when all were.
    static std::string NotReleasedText(const std::vector<std::string>& keys);

private:
    std::vector<std::string> clientNames_;
    std::vector<std::string> fileNames_;
};

}  // namespace ClientMgr
