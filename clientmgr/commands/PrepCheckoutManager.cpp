/*
 * Turns client records or online summaries into two lists, display texts and file names, and
 * renders them as a data frame for the page. Both factories push to the two lists in the same
 * pass, so an index in one refers to the same client in the other. When the page posts back,
 * PostedKeys narrows the posted names to the listed files and UpdateLocal clears the check-out of
 * each in the store. The keys UpdateLocal returns are meant for NotReleasedText, which words the
 * message.
 */
#include "clientmgr/commands/PrepCheckoutManager.h"

#include <algorithm>

#include "foundation/constants/ReturnTypeTexts.h"
#include "clientmgr/commands/ClientOrder.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"

namespace ClientMgr {

namespace {

// A type without a name gives empty parentheses, as in "Smith ()"; the null test is needed because
// a std::string cannot take a null character pointer.
std::string Listed(const std::string& name, int returnType)
{
    const char* type = Tax::ReturnTypeName(returnType);
    return name + " (" + (type != nullptr ? type : "") + ")";
}

}  // namespace

PrepCheckoutManager PrepCheckoutManager::FromLocal(std::vector<Tax::ClientRec> clients, bool firstNameFirst)
{
    // The vector came in by value, so sorting it leaves the caller's list in its own order.
    SortClientsByName(clients, firstNameFirst);
    PrepCheckoutManager manager;
    for (const Tax::ClientRec& client : clients) {
        if (client.getCheckOutStatus() == 0 || client.getDeleteFlag()) continue;
        manager.fileNames_.push_back(client.getFileName());
        manager.clientNames_.push_back(Listed(client.getClientDisplayName(firstNameFirst), client.getReturnType()));
    }
    return manager;
}

PrepCheckoutManager PrepCheckoutManager::FromOnline(const std::vector<Tax::ClientSummary>& summaries)
{
    PrepCheckoutManager manager;
    for (const Tax::ClientSummary& summary : summaries) {
        manager.fileNames_.push_back(summary.FileName);
        manager.clientNames_.push_back(Listed(summary.Name, summary.ReturnType));
    }
    return manager;
}

Html::DataFrameFields PrepCheckoutManager::writeData() const
{
    return {{"clientNames", Html::DataFrameList(clientNames_)}, {"fileNames", Html::DataFrameList(fileNames_)}};
}

std::string PrepCheckoutManager::writeHiddenForm() const
{
    return Html::DataFrameForm(writeData());
}

std::string PrepCheckoutManager::writeDataFrame() const
{
    return Html::DataFrameDocument(writeHiddenForm());
}

std::vector<std::string> PrepCheckoutManager::PostedKeys(const std::map<std::string, std::string>& posted) const
{
    std::vector<std::string> keys;
    // Walking the map rather than the list gives each key at most once; form fields that match no
    // file name drop out here.
    for (const auto& [name, value] : posted)
        if (std::find(fileNames_.begin(), fileNames_.end(), name) != fileNames_.end()) keys.push_back(name);
    return keys;
}

std::vector<std::string> PrepCheckoutManager::UpdateLocal(Tax::ClientListData& store,
                                                          const std::map<std::string, std::string>& posted,
                                                          const std::function<void(const std::string&)>& log) const
{
    std::vector<std::string> failed;
    for (const std::string& key : PostedKeys(posted)) {
        // The record is read afresh, so the write below carries the store's present fields and not
        // those of the snapshot.
        Tax::ClientRec record;
        // A client deleted since the list was read stays deleted.
        if (!store.accessSingleClient(key, record) || record.getDeleteFlag()) {
            failed.push_back(key);
            continue;
        }
        // Logged before the update, so an entry also exists for a client whose update then fails.
        if (log) log(kLogEntry + key);
        record.setCheckOutStatus(0);
        if (!store.updateClient(record)) failed.push_back(key);
    }
    return failed;
}

std::string PrepCheckoutManager::NotReleasedText(const std::vector<std::string>& keys)
{
    if (keys.empty()) return {};
    std::string text = kNotReleasedText;
    text += "\r\n";
    for (const std::string& key : keys) text += "    " + key + "\r\n";
    return text;
}

}  // namespace ClientMgr
