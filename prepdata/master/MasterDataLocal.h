#pragma once

#include <string>
#include <vector>

#include "prepdata/base/DataMaster.h"
#include "prepdata/master/MasterDataMan.h"

namespace Tax {

struct GlobalPrefsRec;
struct PrepUserRec;
struct LocalUserRec;
struct PrepUserRights;

// The master data in a keyed data file: pr16master.dat of the client data
// folder (slot 0, shared with the other master-file stores of the thread),
// or a master file named by path (slot 2). Also the program's local users
// and the id counters new records draw from.
class MasterDataLocal : public MasterDataMan {
public:
    // accessMode 1 read only, 2 read and write; callerName goes to the
    // master data log.
    MasterDataLocal(int accessMode, const std::string& callerName, bool doNotWait);
    MasterDataLocal(const xstring& path, int accessMode, const std::string& callerName, bool doNotWait);
    ~MasterDataLocal() override;

    // The client data folder + "pr16master.dat".
    static xstring GetMasterDataFilePath();
    // Last year's data folder + "pr15master.dat"; empty when none is known.
    static xstring GetPriorYearMasterDataFilePath();

    bool IsOpen() override;

    bool GetReturnStatusList(std::vector<ReturnStatusRec>& list) override;
    bool ReplaceReturnStatusList(std::vector<ReturnStatusRec>& list) override;
    bool DeleteAllReturnStatuses() override;
    bool SaveReturnStatus(ReturnStatusRec& status) override;
    bool DeleteReturnStatus(int id) override;

    bool GetPayStatusList(std::vector<PayStatusRec>& list) override;
    bool ReplacePayStatusList(std::vector<PayStatusRec>& list) override;
    bool DeleteAllPayStatuses() override;
    bool SavePayStatus(PayStatusRec& status) override;
    bool DeletePayStatus(int id) override;

    bool GetMasterPrefs(MasterPrefsRec& prefs) override;
    bool SaveMasterPrefs(const MasterPrefsRec& prefs) override;
    bool GetOpenedBy(xstring& openedBy) override;
    bool SetOpenedBy(const xstring& openedBy) override;

    bool GetPreparerList(std::vector<PreparerRec>& list) override;
    bool FindPreparerByFullName(const xstring& fullName, PreparerRec& preparer) override;
    bool GetPreparer(int id, PreparerRec& preparer) override;
    bool AddPreparer(PreparerRec& preparer) override;
    bool UpdatePreparer(int id, const PreparerRec& preparer) override;
    bool DeletePreparer(int id) override;

    bool GetFirm(FirmRec& firm) override;
    bool SaveFirm(const FirmRec& firm) override;
    bool SetIsOnline(bool online) override;

    bool GetFirmLocationList(std::vector<FirmLocationRec>& list) override;
    bool GetFirmLocation(int id, FirmLocationRec& location) override;
    bool AddFirmLocation(FirmLocationRec& location) override;
    bool UpdateFirmLocation(int id, const FirmLocationRec& location) override;
    bool DeleteFirmLocation(int id) override;

    bool GetUserPrepKey(const xstring& login, int& prepKey) override;
    bool GetCurrentPrepKey(int& prepKey) override;
    bool SetUserPrepKey(const xstring& login, int prepKey) override;
    bool SetCurrentPrepKey(int prepKey) override;

    bool GetClientAttachmentList(const xstring& clientKey, std::vector<ClientAttachmentRec>& list) override;
    bool SaveClientAttachmentList(const xstring& clientKey, const std::vector<ClientAttachmentRec>& list) override;

    bool SetPriorYearImported(bool imported) override;
    bool GetPriorYearImported() override;
    bool SetClientDataLogsEnabled(bool enabled) override;
    bool GetClientDataLogsEnabled() override;

    // The local program users ("USERINFO"); names compare without regard
    // to case and the first match wins.
    virtual bool GetUserRights(const xstring& userName, PrepUserRights& rights);
    virtual bool GetUserList(std::vector<LocalUserRec>& users);
    virtual bool FindUser(const xstring& userName, LocalUserRec& user);
    // Appends, even when a user of that name exists.
    virtual bool AddUser(const LocalUserRec& user);
    virtual bool DeleteUser(const xstring& userName);
    virtual bool UpdateUser(const LocalUserRec& user);

    // The id counters; all 1 when none are stored.
    bool GetGlobalPrefs(GlobalPrefsRec& counters);
    bool SaveGlobalPrefs(const GlobalPrefsRec& counters);
    // A login's entry; a new one (default preparer -1) when it has none.
    bool FindPrepUser(const xstring& login, PrepUserRec& entry);
    bool SavePrepUser(const PrepUserRec& entry);
    // Takes the address of the preparer's firm location while it exists.
    void ApplyFirmLocation(PreparerRec& preparer);
    // The master file as saved on disk, copied to path.
    bool CopyDataFile(const xstring& path);

private:

    DataMaster data_;
};

}  // namespace Tax
