// The bulk status update of several selected clients: a new preparer,
// return status or payment status written into each client's return in
// turn. The page's lists, the checks on what it posts and the run itself;
// the returns are opened, written and saved through IBulkUpdateServices.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clientmgr/edit/ClientEdit.h"

namespace ClientEdit {

class IBulkUpdateServices {
public:
    virtual ~IBulkUpdateServices() = default;

    virtual std::optional<std::vector<ListEntry>> Preparers() = 0;
    virtual std::optional<std::vector<ListEntry>> ReturnStatuses() = 0;
    virtual std::optional<std::vector<ListEntry>> PayStatuses() = 0;
    // Opens the client's return as the current one; false when it cannot be
    // (checked out elsewhere, missing, refused).
    virtual bool OpenClient(const std::string& key) = 0;
    // Writes a federal named field of the open return as typed by the user;
    // false when the return has no such field.
    virtual bool SetFieldText(const std::string& name, const std::string& text) = 0;
    virtual bool TransferPrepData(int prepKey) = 0;
    // Saves the open return under its own name (which refreshes its client
    // record); false when the save failed.
    virtual bool SaveReturn() = 0;
    // Leaves the last client's return for a new empty one.
    virtual void NewReturn() = 0;
    // The application's batch-operation flag around the clients' opens:
    // nobody is asked (a return another user holds is left, and counted).
    virtual void SetBatchOperation(bool on) = 0;
};

inline constexpr const char* kNothingChosenText = "You must specify a field to update.";
inline constexpr const char* kSomeNotUpdatedText =
    "Some clients could not be updated. They might be checked out by another user.";
inline constexpr const char* kPostedChoiceUnknownText =
    "The chosen preparer or status is not one of the practice's; no client was changed.";

class UpdateMultiClient {
public:
    // Reads the practice's lists for the page and keeps the clients; when a
    // list cannot be read nothing is kept and the page has no lists.
    void GetClients(IBulkUpdateServices& services, const std::vector<std::string>& keys);

    // The page's data frame document.
    std::string dataFrameDocument() const;

    // Reads the posted choices: none ticked, or a preparer or status that is
    // not listed, gives the text to show and nothing runs.
    std::optional<std::string> onPostForm(const std::map<std::string, std::string>& posted);

    // Writes the choices into every client's return in turn and saves it; a
    // client counts as updated only when its return opened, every value was
    // written and the save succeeded. Always ends with a new empty return.
    // Answers the keys of the clients that were not updated.
    std::vector<std::string> UpdateClients(IBulkUpdateServices& services);

    // The warning for the clients that failed, naming them; empty when none.
    static std::string FailureText(const std::vector<std::string>& failed);

    const std::vector<std::string>& clientKeys() const { return clientKeys_; }
    bool updatePreparer() const { return updatePreparer_; }
    bool updateReturnStatus() const { return updateReturnStatus_; }
    bool updatePayStatus() const { return updatePayStatus_; }
    int prepKey() const { return prepKey_; }
    const std::string& returnStatus() const { return returnStatus_; }
    const std::string& payStatus() const { return payStatus_; }

private:
    std::vector<std::string> clientKeys_;
    std::map<std::string, std::string> pageData_;
    std::vector<ListEntry> preparers_;
    std::vector<ListEntry> returnStatuses_;
    std::vector<ListEntry> payStatuses_;
    int prepKey_ = -1;
    std::string returnStatus_;
    std::string payStatus_;
    bool updatePreparer_ = false;
    bool updateReturnStatus_ = false;
    bool updatePayStatus_ = false;
};

}  // namespace ClientEdit
