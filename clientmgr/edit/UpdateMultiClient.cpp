/*
 * Runs the bulk update in stages that share the object's members. GetClients loads the lists and
 * client keys, dataFrameDocument hands the lists to the page, onPostForm checks the posted choices
 * against those lists, and UpdateClients writes the accepted choices. The calls must come in that
 * order: UpdateClients checks no choices itself and relies on what onPostForm stored.
 */
#include "clientmgr/edit/UpdateMultiClient.h"

#include <algorithm>

#include "foundation/strings/StrHelpers.h"
#include "html/browser/DataFrame.h"

namespace ClientEdit {

namespace {

// Walks the map because its own lookup is case-sensitive. The pointer refers into `posted` and is
// valid only as long as that map; null means the field was not posted.
const std::string* Posted(const std::map<std::string, std::string>& posted, const char* name)
{
    for (const auto& [key, value] : posted)
        if (StrEqualNoCase(key, name)) return &value;
    return nullptr;
}

// Browsers post a checkbox only when it is ticked, with "on" as its default value, so a missing
// field means unticked.
bool Ticked(const std::map<std::string, std::string>& posted, const char* name)
{
    const std::string* value = Posted(posted, name);
    return value != nullptr && StrEqualNoCase(*value, "on");
}

// Compares as text, so posted input is never parsed: for id 3 only "3" matches, not "03" or "3 ".
const ListEntry* ById(const std::vector<ListEntry>& list, const std::string& id)
{
    for (const ListEntry& entry : list)
        if (std::to_string(entry.id) == id) return &entry;
    return nullptr;
}

}  // namespace

void UpdateMultiClient::GetClients(IBulkUpdateServices& services, const std::vector<std::string>& keys)
{
    // Cleared before reading, so a failed reload leaves no earlier clients for UpdateClients to
    // run over.
    pageData_.clear();
    clientKeys_.clear();
    auto preparers = services.Preparers();
    // Each list is read only if the one before it was, so a value in payStatuses proves that all
    // three are present.
    auto returnStatuses = preparers ? services.ReturnStatuses() : std::nullopt;
    auto payStatuses = returnStatuses ? services.PayStatuses() : std::nullopt;
    if (!payStatuses) return;
    clientKeys_ = keys;
    preparers_ = std::move(*preparers);
    returnStatuses_ = std::move(*returnStatuses);
    payStatuses_ = std::move(*payStatuses);
    const auto names = [](const std::vector<ListEntry>& list) {
        std::vector<std::string> out;
        for (const ListEntry& entry : list) out.push_back(entry.name);
        return Html::DataFrameList(out);
    };
    const auto ids = [](const std::vector<ListEntry>& list) {
        std::vector<std::string> out;
        for (const ListEntry& entry : list) out.push_back(std::to_string(entry.id));
        return Html::DataFrameList(out);
    };
    // Preparers go out by name alone, which is why onPostForm looks the key up by name. Statuses
    // go out as names and ids in matching order and come back as ids.
    pageData_["preparers"] = names(preparers_);
    pageData_["retStatuses"] = names(returnStatuses_);
    pageData_["retStatusIDs"] = ids(returnStatuses_);
    pageData_["payStatuses"] = names(payStatuses_);
    pageData_["payStatusIDs"] = ids(payStatuses_);
}

std::string UpdateMultiClient::dataFrameDocument() const
{
    return Html::DataFrameDocument(Html::DataFrameForm(pageData_));
}

std::optional<std::string> UpdateMultiClient::onPostForm(const std::map<std::string, std::string>& posted)
{
    const bool preparer = Ticked(posted, "prepCB");
    const bool returnStatus = Ticked(posted, "retStatusCB");
    const bool payStatus = Ticked(posted, "payStatusCB");
    if (!preparer && !returnStatus && !payStatus) return std::string(kNothingChosenText);
    // Choices stay in locals until all of them pass, so a refused post leaves the members as they
    // were.
    int prepKey = -1;
    std::string returnStatusId;
    std::string payStatusId;
    // Only what the page listed is written into the clients' returns.
    if (preparer) {
        const std::string* name = Posted(posted, "preparer");
        const auto found = name == nullptr ? preparers_.end()
                                           : std::find_if(preparers_.begin(), preparers_.end(),
                                                          [&](const ListEntry& e) { return e.name == *name; });
        if (found == preparers_.end()) return std::string(kPostedChoiceUnknownText);
        prepKey = found->id;
    }
    if (returnStatus) {
        const std::string* id = Posted(posted, "returnStatus");
        if (id == nullptr || ById(returnStatuses_, *id) == nullptr) return std::string(kPostedChoiceUnknownText);
        returnStatusId = *id;
    }
    if (payStatus) {
        const std::string* id = Posted(posted, "payStatus");
        if (id == nullptr || ById(payStatuses_, *id) == nullptr) return std::string(kPostedChoiceUnknownText);
        payStatusId = *id;
    }
    updatePreparer_ = preparer;
    updateReturnStatus_ = returnStatus;
    updatePayStatus_ = payStatus;
    prepKey_ = prepKey;
    returnStatus_ = returnStatusId;
    payStatus_ = payStatusId;
    return std::nullopt;
}

std::vector<std::string> UpdateMultiClient::UpdateClients(IBulkUpdateServices& services)
{
    std::vector<std::string> failed;
    if (!clientKeys_.empty()) services.SetBatchOperation(true);
    for (const std::string& key : clientKeys_) {
        // The first step that fails skips the rest for this client, including the save, and the
        // loop goes on with the next key.
        bool done = services.OpenClient(key);
        if (done && updateReturnStatus_) done = services.SetFieldText("ClientStatus", returnStatus_);
        if (done && updatePayStatus_) done = services.SetFieldText("ClientPayStatus", payStatus_);
        if (done && updatePreparer_) done = services.TransferPrepData(prepKey_);
        // A return that was changed but not saved is not updated.
        if (done) done = services.SaveReturn();
        if (!done) failed.push_back(key);
    }
    if (!clientKeys_.empty()) services.SetBatchOperation(false);
    // Runs even when there were no clients, so the last client's return does not stay open.
    services.NewReturn();
    return failed;
}

// Keys "A" and "B" give the warning, a blank line, then A and B on lines of their own.
std::string UpdateMultiClient::FailureText(const std::vector<std::string>& failed)
{
    if (failed.empty()) return {};
    std::string text = std::string(kSomeNotUpdatedText) + "\n";
    for (const std::string& key : failed) text += "\n" + key;
    return text;
}

}  // namespace ClientEdit
