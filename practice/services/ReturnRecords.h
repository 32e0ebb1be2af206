// What the practice records of the open return: its client record (kept up
// to date on save, filled and checked for a new online client), its K-1
// data, and the activity and online logs. Until the practice installs its
// own, a practice kept on this computer: nothing recorded beyond the file
// itself.
#pragma once

#include <string>
#include <vector>

#include "practice/services/PracticeRecords.h"

namespace Tax {

class IReturnRecords {
public:
    virtual ~IReturnRecords() = default;

    // Brings the client list's record of the saved return up to date; the
    // paths are empty unless the return took a new name. False fails the save.
    virtual bool UpdateClientInfo(const std::string& path, const std::string& previousPath, int saveContext) = 0;
    // Exports the K-1 data of the return just saved at `path` to the K-1 store.
    virtual bool ExportK1Data(const std::string& caller, const std::string& path) = 0;
    // One line of the practice's activity log.
    virtual void AddActivityLogEntry(const std::string& entry) = 0;
    // An entry of the online practice's log; additionalInfo is JSON object text.
    virtual void AddDesktopLog(const std::string& entry, const std::string& source,
                               const std::string& additionalInfo) = 0;
    // The client record of the open return as the new client it is being
    // saved as (never "Untitled", which only stands for an unsaved return).
    virtual NewClientRecord FillClientRecFromReturn(const std::string& caller) = 0;
    // What is wrong with the record; empty when nothing.
    virtual std::vector<std::string> ValidateClientRec(const NewClientRecord& record) = 0;
};

// Every update and export succeeds and the logs keep nothing; the client
// record is empty and has nothing wrong with it.
class LocalReturnRecords : public IReturnRecords {
public:
    bool UpdateClientInfo(const std::string& path, const std::string& previousPath, int saveContext) override;
    bool ExportK1Data(const std::string& caller, const std::string& path) override;
    void AddActivityLogEntry(const std::string& entry) override;
    void AddDesktopLog(const std::string& entry, const std::string& source,
                       const std::string& additionalInfo) override;
    NewClientRecord FillClientRecFromReturn(const std::string& caller) override;
    std::vector<std::string> ValidateClientRec(const NewClientRecord& record) override;
};

// The installed return records; never null. Not owned by the caller.
IReturnRecords& ReturnRecords();
// Installs return records (null restores the default); returns the previous ones.
IReturnRecords* SetReturnRecords(IReturnRecords* records);

}  // namespace Tax
