/*
 * Decides at each call where master forms are kept: in the local master file, or in whatever store
 * the installed creator makes when the practice is online. If the creator yields nothing, a store
 * that refuses every operation stands in, so callers can use the result without a null check.
 */
#include "prepdata/masterforms/MasterFormsFactory.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "prepdata/base/RemoteCreator.h"
#include "prepdata/masterforms/MasterFormsLocal.h"

namespace Tax {

namespace {

// An online practice's store before the online side is wired.
class UnavailableMasterForms final : public MasterFormsMan {
public:
    bool SaveMasterFormsFlags(int, const MasterFormsFlags&) override { return false; }
    bool GetMasterFormsFlags(int, MasterFormsFlags&) override { return false; }
    bool GetMasterModuleData(int, Bytes&, Bytes&) override { return false; }
    bool SaveMasterModuleData(int, const Bytes&, const Bytes&) override { return false; }
    bool GetMasterFormData(int, const std::string&, Bytes&, Bytes&) override { return false; }
    bool SaveMasterFormData(int, const std::string&, const Bytes&, const Bytes&) override { return false; }
    bool DeleteMasterFormData(int, const std::string&) override { return false; }
    bool MasterFormDataExists(int, const std::string&) override { return false; }
};

RemoteCreatorSlot<MasterFormsMan>& Creators()
{
    // Built on first use, so a creator can be installed whatever the order in which static objects
    // are set up.
    static RemoteCreatorSlot<MasterFormsMan> slot;
    return slot;
}

}  // namespace

RemoteMasterFormsCreator SetRemoteMasterFormsCreator(RemoteMasterFormsCreator creator)
{
    return Creators().Set(std::move(creator));
}

bool MasterFormsMayBeStored()
{
    if (AppServices().IsPrepOnline()) return true;
    // The error_code form answers false instead of throwing when the path cannot be examined.
    std::error_code error;
    return std::filesystem::exists(MasterFormsLocal::GetMasterFilePath().c_str(), error);
}

std::unique_ptr<MasterFormsMan> CreateMasterFormsMan(int accessMode, const std::string& callerName, bool doNotWait)
{
    // doNotWait concerns only the local file; the online creator is not given it.
    if (!AppServices().IsPrepOnline()) return std::make_unique<MasterFormsLocal>(accessMode, callerName, doNotWait);
    if (std::unique_ptr<MasterFormsMan> store = Creators().Make(accessMode, callerName)) return store;
    Log(2, ("CreateMasterFormsMan - no online store for " + callerName).c_str());
    return std::make_unique<UnavailableMasterForms>();
}

}  // namespace Tax
