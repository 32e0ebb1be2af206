#pragma once

#include <vector>

#include "foundation/strings/xstring.h"

namespace Tax {

struct ReturnStatusRec;
struct PayStatusRec;
struct MasterPrefsRec;
struct PreparerRec;
struct FirmRec;
struct FirmLocationRec;
struct ClientAttachmentRec;

// The practice's master data: statuses, firm-wide preferences, preparers,
// the firm and its locations, each login's default preparer, client
// attachment lists and the client data log switch. Kept in pr16master.dat
// (MasterDataLocal) or by the online practice; CreateMasterDataMan picks one
// per call. A store lives for one task of its caller.
//
// Every operation answers false on failure and shows nothing. Ids are -1
// for a record not stored yet; an add writes the new id into the record.
class MasterDataMan {
public:
    virtual ~MasterDataMan() = default;

    virtual bool IsOpen() = 0;

    // Stored order; none stored is an empty list and true.
    virtual bool GetReturnStatusList(std::vector<ReturnStatusRec>& list) = 0;
    // Makes the stored list the given one; each entry leaves with its id.
    virtual bool ReplaceReturnStatusList(std::vector<ReturnStatusRec>& list) = 0;
    virtual bool DeleteAllReturnStatuses() = 0;
    // Id -1 adds (the new id written back); another id updates.
    virtual bool SaveReturnStatus(ReturnStatusRec& status) = 0;
    virtual bool DeleteReturnStatus(int id) = 0;

    virtual bool GetPayStatusList(std::vector<PayStatusRec>& list) = 0;
    virtual bool ReplacePayStatusList(std::vector<PayStatusRec>& list) = 0;
    virtual bool DeleteAllPayStatuses() = 0;
    virtual bool SavePayStatus(PayStatusRec& status) = 0;
    virtual bool DeletePayStatus(int id) = 0;

    // False when none are stored yet.
    virtual bool GetMasterPrefs(MasterPrefsRec& prefs) = 0;
    virtual bool SaveMasterPrefs(const MasterPrefsRec& prefs) = 0;
    // Who holds the master information; empty when nobody does.
    virtual bool GetOpenedBy(xstring& openedBy) = 0;
    virtual bool SetOpenedBy(const xstring& openedBy) = 0;

    // Appends to the caller's list.
    virtual bool GetPreparerList(std::vector<PreparerRec>& list) = 0;
    virtual bool FindPreparerByFullName(const xstring& fullName, PreparerRec& preparer) = 0;
    virtual bool GetPreparer(int id, PreparerRec& preparer) = 0;
    virtual bool AddPreparer(PreparerRec& preparer) = 0;
    virtual bool UpdatePreparer(int id, const PreparerRec& preparer) = 0;
    virtual bool DeletePreparer(int id) = 0;

    // Local: true with the record unchanged when none is stored.
    virtual bool GetFirm(FirmRec& firm) = 0;
    virtual bool SaveFirm(const FirmRec& firm) = 0;
    virtual bool SetIsOnline(bool online) = 0;

    // Appends to the caller's list.
    virtual bool GetFirmLocationList(std::vector<FirmLocationRec>& list) = 0;
    virtual bool GetFirmLocation(int id, FirmLocationRec& location) = 0;
    virtual bool AddFirmLocation(FirmLocationRec& location) = 0;
    // Stores under the record's own LocationID; id is not used.
    virtual bool UpdateFirmLocation(int id, const FirmLocationRec& location) = 0;
    virtual bool DeleteFirmLocation(int id) = 0;

    // The login's default preparer (logins compare without regard to case);
    // false and -1 when it has none.
    virtual bool GetUserPrepKey(const xstring& login, int& prepKey) = 0;
    virtual bool GetCurrentPrepKey(int& prepKey) = 0;
    virtual bool SetUserPrepKey(const xstring& login, int prepKey) = 0;
    virtual bool SetCurrentPrepKey(int prepKey) = 0;

    // The client key is the client's return file name (or its online name).
    virtual bool GetClientAttachmentList(const xstring& clientKey, std::vector<ClientAttachmentRec>& list) = 0;
    // An empty list removes the stored one.
    virtual bool SaveClientAttachmentList(const xstring& clientKey, const std::vector<ClientAttachmentRec>& list) = 0;

    virtual bool SetPriorYearImported(bool imported) = 0;
    virtual bool GetPriorYearImported() = 0;
    virtual bool SetClientDataLogsEnabled(bool enabled) = 0;
    virtual bool GetClientDataLogsEnabled() = 0;
};

}  // namespace Tax
