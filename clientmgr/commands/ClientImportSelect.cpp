/*
 * Turns a list of clients into parallel lists for a selection page, and the page's post back into
 * client records. The constructors fill and sort the list once, writeData lays it out in that
 * order, and onPostForm keeps the posted identifiers until getSelectedClients looks them up among
 * the same clients. The identifiers are file names compared as whole strings, so the page must
 * post them exactly as writeData gave them.
 */
#include "clientmgr/commands/ClientImportSelect.h"

#include <algorithm>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/serial/JsonDocument.h"
#include "clientmgr/commands/ClientOrder.h"
#include "prepdata/clients/ClientListData.h"

namespace ClientMgr {

namespace {

std::vector<Tax::ClientRec> ReadAll(Tax::ClientListData& store)
{
    std::vector<Tax::ClientRec> clients;
    store.accessAllClients(clients);
    return clients;
}

}  // namespace

ClientImportSelect::ClientImportSelect(Tax::ClientListData& store, bool firstNameFirst)
    : ClientImportSelect(ReadAll(store), firstNameFirst)
{
}

ClientImportSelect::ClientImportSelect(std::vector<Tax::ClientRec> clients, bool firstNameFirst)
    : firstNameFirst_(firstNameFirst), clients_(std::move(clients))
{
    SortClientsByName(clients_, firstNameFirst_);
}

Html::DataFrameFields ClientImportSelect::writeData() const
{
    std::vector<std::string> names, ids, types, statuses;
    // Every client adds one entry to each list, even an empty one, so an index means the same
    // client in all four.
    for (const Tax::ClientRec& client : clients_) {
        names.push_back(client.getClientDisplayName(firstNameFirst_));
        ids.push_back(client.getFileName());
        // The name may be null, and a std::string must not be built from a null pointer.
        const char* type = Tax::ReturnTypeName(client.getReturnType());
        types.push_back(type != nullptr ? type : "");
        statuses.push_back(client.getCheckOutStatus() == 1 ? "Checked Out" : "");
    }
    return {{"checkoutStatuses", Html::DataFrameList(statuses)},
            {"clientNames", Html::DataFrameList(names)},
            {"fileNames", Html::DataFrameList(ids)},
            {"returnTypes", Html::DataFrameList(types)}};
}

std::string ClientImportSelect::writeDataFrame() const
{
    return Html::DataFrameDocument(Html::DataFrameInputs(writeData()));
}

std::vector<std::string> ClientImportSelect::readStringList(const std::string& json)
{
    std::vector<std::string> items;
    const Tax::JsonDocument document(json);
    const Json::Value& root = document.Root();
    if (document.HasError() || !root.isArray()) return items;
    for (const Json::Value& item : root) {
        // Reading stops at the first member that is not a string: ["a", 5, "b"] gives only "a".
        if (!item.isString() || items.size() >= kMaxPosted) break;
        items.push_back(item.asString());
    }
    return items;
}

void ClientImportSelect::onPostForm(const std::map<std::string, std::string>& posted)
{
    const auto action = posted.find("action");
    const auto selected = posted.find("selectedFilenames");
    if (action == posted.end() || action->second != "SelectClients" || selected == posted.end()) return;
    // An unreadable array still replaces the selection, with an empty one.
    selectedIds_ = readStringList(selected->second);
}

std::vector<Tax::ClientRec> ClientImportSelect::getSelectedClients() const
{
    std::vector<Tax::ClientRec> chosen;
    // Walking the identifiers, not the clients, gives the posted order; an identifier posted twice
    // yields its client twice.
    for (const std::string& id : selectedIds_) {
        const auto found = std::find_if(clients_.begin(), clients_.end(),
                                        [&](const Tax::ClientRec& client) { return client.getFileName() == id; });
        if (found != clients_.end()) chosen.push_back(*found);
    }
    return chosen;
}

}  // namespace ClientMgr
