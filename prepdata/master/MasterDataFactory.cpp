/*
 * Decides which master data store a task gets, and always hands one back. Each call asks whether
 * the practice is online: if not, it builds a MasterDataLocal on the data file; if so, it tries
 * the installed creator and falls back to a store that refuses every operation. The creator sits
 * in one program-wide slot that SetRemoteMasterDataCreator fills and CreateMasterDataMan reads, so
 * it has to be installed before the first online store is asked for.
 */
#include "prepdata/master/MasterDataFactory.h"

#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "prepdata/base/RemoteCreator.h"
#include "prepdata/master/MasterDataLocal.h"

namespace Tax {

namespace {

// An online practice's store before the online side is wired.
class UnavailableMasterData final : public MasterDataMan {
public:
    // Every member answers false and leaves its out parameters as they were, so a caller that
    // checks results needs no special case for this store.
    bool IsOpen() override { return false; }
    bool GetReturnStatusList(std::vector<ReturnStatusRec>&) override { return false; }
    bool ReplaceReturnStatusList(std::vector<ReturnStatusRec>&) override { return false; }
    bool DeleteAllReturnStatuses() override { return false; }
    bool SaveReturnStatus(ReturnStatusRec&) override { return false; }
    bool DeleteReturnStatus(int) override { return false; }
    bool GetPayStatusList(std::vector<PayStatusRec>&) override { return false; }
    bool ReplacePayStatusList(std::vector<PayStatusRec>&) override { return false; }
    bool DeleteAllPayStatuses() override { return false; }
    bool SavePayStatus(PayStatusRec&) override { return false; }
    bool DeletePayStatus(int) override { return false; }
    bool GetMasterPrefs(MasterPrefsRec&) override { return false; }
    bool SaveMasterPrefs(const MasterPrefsRec&) override { return false; }
    bool GetOpenedBy(xstring&) override { return false; }
    bool SetOpenedBy(const xstring&) override { return false; }
    bool GetPreparerList(std::vector<PreparerRec>&) override { return false; }
    bool FindPreparerByFullName(const xstring&, PreparerRec&) override { return false; }
    bool GetPreparer(int, PreparerRec&) override { return false; }
    bool AddPreparer(PreparerRec&) override { return false; }
    bool UpdatePreparer(int, const PreparerRec&) override { return false; }
    bool DeletePreparer(int) override { return false; }
    bool GetFirm(FirmRec&) override { return false; }
    bool SaveFirm(const FirmRec&) override { return false; }
    bool SetIsOnline(bool) override { return false; }
    bool GetFirmLocationList(std::vector<FirmLocationRec>&) override { return false; }
    bool GetFirmLocation(int, FirmLocationRec&) override { return false; }
    bool AddFirmLocation(FirmLocationRec&) override { return false; }
    bool UpdateFirmLocation(int, const FirmLocationRec&) override { return false; }
    bool DeleteFirmLocation(int) override { return false; }
    // The local store sets the key to -1 when it answers false; here prepKey keeps the caller's
    // value.
    bool GetUserPrepKey(const xstring&, int&) override { return false; }
    bool GetCurrentPrepKey(int&) override { return false; }
    bool SetUserPrepKey(const xstring&, int) override { return false; }
    bool SetCurrentPrepKey(int) override { return false; }
    bool GetClientAttachmentList(const xstring&, std::vector<ClientAttachmentRec>&) override { return false; }
    bool SaveClientAttachmentList(const xstring&, const std::vector<ClientAttachmentRec>&) override { return false; }
    bool SetPriorYearImported(bool) override { return false; }
    // False here means no answer, which a caller cannot tell from "not imported".
    bool GetPriorYearImported() override { return false; }
    bool SetClientDataLogsEnabled(bool) override { return false; }
    bool GetClientDataLogsEnabled() override { return false; }
};

RemoteCreatorSlot<MasterDataMan>& Creators()
{
    // Built on first use, so wiring that runs during static initialization already finds the slot.
    static RemoteCreatorSlot<MasterDataMan> slot;
    return slot;
}

}  // namespace

RemoteMasterDataCreator SetRemoteMasterDataCreator(RemoteMasterDataCreator creator)
{
    return Creators().Set(std::move(creator));
}

// The result is not null, but it may be a store that is not open; IsOpen tells.
std::unique_ptr<MasterDataMan> CreateMasterDataMan(int accessMode, const std::string& callerName, bool doNotWait)
{
    // Asked anew at each call: a store made earlier keeps its kind when the practice changes over.
    // Only the local store receives doNotWait.
    if (!AppServices().IsPrepOnline()) return std::make_unique<MasterDataLocal>(accessMode, callerName, doNotWait);
    if (std::unique_ptr<MasterDataMan> store = Creators().Make(accessMode, callerName)) return store;
    Log(2, ("CreateMasterDataMan - no online store for " + callerName).c_str());
    return std::make_unique<UnavailableMasterData>();
}

}  // namespace Tax
