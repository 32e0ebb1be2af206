#pragma once

#include <string>

#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/masterforms/MasterFormsMan.h"

class PrepApiClient;

namespace Tax {

// The online practice's container of one return type's master forms.
struct MasterFormGroup {
    int MasterFormGroupID = -1;
    // The return type (1 1040 … 6 990).
    int ProductType = 0;
    std::string Name;
    bool IsDefault = true;
    MasterFormsFlags Flags;
};

// The master forms kept by the online practice, per return type in the
// firm's default group. Inside a MasterFormsRemoteCache scope every read and
// save goes through the scope's cache, so a run over all master forms of a
// return type costs a few requests instead of one per form.
class MasterFormsRemote final : public MasterFormsMan {
public:
    // year: "2016", or "2015" for last year's master forms. The client is not
    // owned and outlives the store.
    MasterFormsRemote(PrepApiClient& client, const std::string& year, int accessMode, const std::string& callerName);

    bool SaveMasterFormsFlags(int returnType, const MasterFormsFlags& flags) override;
    bool GetMasterFormsFlags(int returnType, MasterFormsFlags& flags) override;
    bool GetMasterModuleData(int returnType, Bytes& moduleData, Bytes& moduleMap) override;
    // Adds the default group when the service has none; fails when that add fails.
    bool SaveMasterModuleData(int returnType, const Bytes& moduleData, const Bytes& moduleMap) override;
    bool GetMasterFormData(int returnType, const std::string& formName, Bytes& formData, Bytes& formMap) override;
    // Fails when the service has no default group: only a module save makes one.
    bool SaveMasterFormData(int returnType, const std::string& formName, const Bytes& formData,
                            const Bytes& formMap) override;
    // Saves an empty form and map.
    bool DeleteMasterFormData(int returnType, const std::string& formName) override;
    bool MasterFormDataExists(int returnType, const std::string& formName) override;

    bool GetDefaultMasterFormGroup(int returnType, MasterFormGroup& group);
    bool AddMasterFormGroup(MasterFormGroup& group);
    bool UpdateMasterFormGroup(const MasterFormGroup& group);
    // Fills the scope's cache with every master form of the return type in
    // one request; names the service does not hold are cached as absent.
    void CacheAllMasterForms(int returnType);

private:
    bool DefaultGroupOrNew(int returnType, MasterFormGroup& group);

    PrepApiClient& m_client;
    std::string m_year;
    int m_accessMode;
};

// While one lives, online master-form reads and saves of this process share
// a cache. Nested scopes share the outermost scope's cache; it goes with
// that scope. Used on the user-interface thread only.
class MasterFormsRemoteCache {
public:
    MasterFormsRemoteCache();
    ~MasterFormsRemoteCache();
    MasterFormsRemoteCache(const MasterFormsRemoteCache&) = delete;
    MasterFormsRemoteCache& operator=(const MasterFormsRemoteCache&) = delete;

    static bool IsActive();
    // With a scope active and the practice online, caches every master form
    // of the return type over the program's session; otherwise nothing.
    static void CacheAllMasterFormsHint(int returnType);
    // The same over the given session, whether the practice is online or not.
    static void CacheAllMasterFormsHint(PrepApiClient& client, int returnType);

private:
    bool m_owner = false;
};

}  // namespace Tax
