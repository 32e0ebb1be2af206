// The practice's records of the open return over the client list stores:
// the client record refilled after every save, the record of a new online
// client filled and checked, the online log. Installed by the application
// once the practice has its data.
#pragma once

#include <string>
#include <vector>

#include "practice/records/AttachmentRecords.h"
#include "practice/records/ClientRec.h"
#include "practice/services/ReturnRecords.h"

class CTaxModuleManager;

namespace Tax {

// The return the application has open.
class IOpenReturn {
public:
    virtual ~IOpenReturn() = default;
    // Empty with no return open.
    virtual std::string PathName() = 0;
    // Null with no return open.
    virtual CTaxModuleManager* ModuleHost() = 0;
    // The open return's attachments as a client's attachment list keeps them.
    virtual std::vector<ClientAttachmentRec> AttachmentList() = 0;
};

// The client record the open return gives, filled as a save fills it.
ClientRec FillOpenReturnRecord(IOpenReturn& openReturn);

class StoreReturnRecords final : public IReturnRecords {
public:
    explicit StoreReturnRecords(IOpenReturn& openReturn) : openReturn_(openReturn) {}

    bool UpdateClientInfo(const std::string& path, const std::string& previousPath, int saveContext) override;
    // The K-1s of the saved business return into the practice's K-1 store;
    // false (logged with what failed) unless every K-1 was stored.
    bool ExportK1Data(const std::string& caller, const std::string& path) override;
    // The practice's activity log is not written yet.
    void AddActivityLogEntry(const std::string& entry) override;
    void AddDesktopLog(const std::string& entry, const std::string& source,
                       const std::string& additionalInfo) override;
    NewClientRecord FillClientRecFromReturn(const std::string& caller) override;
    std::vector<std::string> ValidateClientRec(const NewClientRecord& record) override;

private:
    IOpenReturn& openReturn_;
};

}  // namespace Tax
