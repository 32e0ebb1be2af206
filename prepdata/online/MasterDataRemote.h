#pragma once

#include <string>
#include <vector>

#include "prepdata/master/MasterDataMan.h"

class PrepApiClient;

namespace Tax {

struct PreparerSecurityRec;

// The master data kept by the online practice: every operation is one or a
// few calls through the program's session, nothing is kept between calls.
// Logins' default preparers and the client data log switch are not kept
// online (false, no call); the current preparer is the session's. A
// preparer is never removed online: its delete marks it inactive.
class MasterDataRemote final : public MasterDataMan {
public:
    // year: "2016", or "2015" for last year's data. The client is not owned
    // and outlives the store.
    MasterDataRemote(PrepApiClient& client, const std::string& year, int accessMode, const std::string& callerName);

    bool IsOpen() override;

    // Code 5 from the service is an empty list (true) for the statuses and
    // the preparers only.
    bool GetReturnStatusList(std::vector<ReturnStatusRec>& list) override;
    // False when a delete or an add of the replacement failed; entries whose
    // add failed keep id -1.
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
    // The holder's preparer id in decimal; below 1 is nobody (empty).
    bool GetOpenedBy(xstring& openedBy) override;
    bool SetOpenedBy(const xstring& openedBy) override;

    // Replace the caller's list (a failure leaves it as it was).
    bool GetPreparerList(std::vector<PreparerRec>& list) override;
    bool FindPreparerByFullName(const xstring& fullName, PreparerRec& preparer) override;
    bool GetPreparer(int id, PreparerRec& preparer) override;
    // Also saves a default, active security record for the new preparer.
    bool AddPreparer(PreparerRec& preparer) override;
    // Updates the record's own PreparerID; id is not used.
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

    // Only online client keys name a client here; any other text is false.
    bool GetClientAttachmentList(const xstring& clientKey, std::vector<ClientAttachmentRec>& list) override;
    bool SaveClientAttachmentList(const xstring& clientKey, const std::vector<ClientAttachmentRec>& list) override;

    // The flag is not sent: the service only records that it happened.
    bool SetPriorYearImported(bool imported) override;
    bool GetPriorYearImported() override;
    bool SetClientDataLogsEnabled(bool enabled) override;
    bool GetClientDataLogsEnabled() override;

    bool SavePreparerSecurity(int id, const PreparerSecurityRec& security);
    // Asks for any id, 0 included.
    bool GetPreparerSecurity(int id, PreparerSecurityRec& security);
    bool SetCannotMigrate();
    bool GetInactivePreparerList(std::vector<PreparerRec>& list);
    bool TogglePreparerActive(int id);

private:
    template <typename T, typename Payload>
    bool Call(const char* endpoint, const Payload& payload, T& value);
    template <typename Payload>
    bool Call(const char* endpoint, const Payload& payload);
    template <typename Rec>
    bool GetList(const char* endpoint, std::vector<Rec>& list, bool code5IsEmpty);
    // The calls of one kind of status (return or payment).
    struct StatusCalls;
    static const StatusCalls kReturnStatusCalls;
    static const StatusCalls kPayStatusCalls;
    template <typename Rec>
    bool SaveStatus(const StatusCalls& calls, Rec& status);
    template <typename Rec>
    bool DeleteAllStatuses(const StatusCalls& calls);
    template <typename Rec>
    bool ReplaceStatuses(const StatusCalls& calls, std::vector<Rec>& list);
    bool SetPreparerActive(int id, bool toggle);

    PrepApiClient& m_client;
    std::string m_year;
    int m_accessMode;
};

}  // namespace Tax
