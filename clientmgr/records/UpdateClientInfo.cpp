#include "clientmgr/records/UpdateClientInfo.h"

#include <json/json.h>

#include <vector>

#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListData.h"

namespace Tax {

const char* const kClientHasErrors = "Client has errors";
const char* const kClientNotCheckedOut = "Client is not checked out";
const char* const kCachedClientNotFound = "Cached client data not found";

namespace {

constexpr const char* kCaller = "UpdateClientInfo";

std::string JsonArrayText(const std::vector<std::string>& texts)
{
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts) array.append(text);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, array);
}

bool UpdateOnline(const std::string& oldPath, int saveKind, const IReturnFields& fields,
                  IClientUpdatePractice& practice)
{
    const std::string action = std::to_string(saveKind);
    ClientRec record;
    const bool found = saveKind != static_cast<int>(ClientSaveKind::NewName) &&
                       CreateClientListData(kCaller)->accessSingleClient(ClientListKey(oldPath), record);
    if (!found) {
        if (saveKind != static_cast<int>(ClientSaveKind::ClientCreated))
            practice.AddDesktopLog(kCachedClientNotFound, {{"ClientID", oldPath}, {"UpdateClientAction", action}});
        return false;
    }
    // Only the preparer holding the return may change its record; the
    // service's copy follows at check-in.
    if (!record.isCheckedOutToMe(true, practice.SessionPreparerId(), practice.UserIdentity())) {
        practice.AddDesktopLog(kClientNotCheckedOut,
                               {{"ClientID", record.getFileName()}, {"UpdateClientAction", action}});
        return false;
    }
    const std::vector<std::string> before = ValidateClientRec(record);
    // The list hands the client out under its online key; the checked-out
    // list keeps the working copy under the fetched return's path, as the
    // check-out stored it and the check-in reads it.
    const std::string key = record.getFileName();
    const int returnType = record.getReturnType();
    FillClientRecFromReturn(fields, practice, record);
    record.setFileName(key);
    if (const std::vector<std::string> after = ValidateClientRec(record); !after.empty())
        practice.AddDesktopLog(kClientHasErrors, {{"ErrorsBefore", JsonArrayText(before)},
                                                  {"ErrorsAfter", JsonArrayText(after)},
                                                  {"ClientID", record.getFileName()},
                                                  {"UpdateClientAction", action}});
    record.setFileName(ClientReturnPath(key, returnType));
    return CreateCheckedOutClientListData(kCaller)->updateClient(record);
}

bool UpdateLocal(const std::string& oldPath, const std::string& newPath, int saveKind, const IReturnFields& fields,
                 IClientUpdatePractice& practice)
{
    std::unique_ptr<ClientListData> list = CreateClientListData(kCaller);
    if (saveKind != static_cast<int>(ClientSaveKind::NewName)) {
        // Read, fill and write under one hold, so a check-out another
        // workstation stores meanwhile is neither lost nor overwritten.
        bool found = false;
        const bool stored = list->updateClientIf(oldPath, [&](ClientRec& record, bool exists) {
            found = exists;
            if (exists) FillClientRecFromReturn(fields, practice, record);
            return exists;
        });
        if (found) return stored;
        if (list->lastError() != ClientListError::None) return false;
        if (saveKind == static_cast<int>(ClientSaveKind::ClientCreated)) return false;
    }
    ClientRec record;
    FillClientRecFromReturn(fields, practice, record);
    record.setFileName(newPath);
    return list->insertClient(record);
}

}  // namespace

bool UpdateClientInfo(const std::string& oldPathIn, const std::string& newPathIn, int saveKind,
                      const IReturnFields& fields, IClientUpdatePractice& practice)
{
    const std::string oldPath = oldPathIn.empty() ? fields.PathName() : oldPathIn;
    const std::string newPath = newPathIn.empty() ? oldPath : newPathIn;
    const bool result = practice.IsOnline() ? UpdateOnline(oldPath, saveKind, fields, practice)
                                            : UpdateLocal(oldPath, newPath, saveKind, fields, practice);
    // Runs whatever became of the record; its own outcome is not the save's.
    practice.TransferAttachments(newPath);
    return result;
}

}  // namespace Tax
