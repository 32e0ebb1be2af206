/*
 * Reads and saves master forms, module data and flags on the online service, under the default
 * group of a return type. Form and module calls first resolve that group, then post its
 * MasterFormGroupID and turn an error reply into false. While a MasterFormsRemoteCache scope
 * lives, answers, misses included, are kept in one process-wide cache that is consulted before a
 * request and refreshed after a successful save. With no scope open, WithCache does nothing and
 * calls go to the service. The mutex covers cache accesses, never a request.
 */
#include "prepdata/online/MasterFormsRemote.h"

#include <json/json.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "foundation/services/AppServices.h"
#include "modules/masterforms/MasterForms.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/online/PracticeApi.h"

namespace Tax {

namespace {

using Bytes = MasterFormsMan::Bytes;

// The group object: its members and the six flags side by side.
Json::Value GroupJson(const MasterFormGroup& group)
{
    // The GroupReply reader below looks the members up under these same names, so a renamed key
    // must change in both places. A group not yet added goes out with id -1.
    Json::Value object(Json::objectValue);
    object["version"] = 1;
    object["MasterFormGroupID"] = group.MasterFormGroupID;
    object["ProductType"] = group.ProductType;
    object["Name"] = group.Name;
    object["IsDefault"] = group.IsDefault;
    object["ImportMasterForms"] = group.Flags.ImportMasterForms;
    object["ReviewMasterForms"] = group.Flags.ReviewMasterForms;
    object["MasterChargeByFormWarning"] = group.Flags.MasterChargeByFormWarning;
    object["MasterBillingInvoiceWarning"] = group.Flags.MasterBillingInvoiceWarning;
    object["MasterInstructionLetterWarning"] = group.Flags.MasterInstructionLetterWarning;
    object["MasterScheduleK1LetterWarning"] = group.Flags.MasterScheduleK1LetterWarning;
    return object;
}

// Reads a member that is there; an absent one keeps the default. Conversion
// errors go to the reply reader, which fails the call.
template <typename T>
void ReadMember(const Json::Value& object, const char* name, T& value)
{
    if (object.isMember(name) && !object[name].isNull())
        JsonDetail::Read(object[name], value);
}

// Wrapping the group gives the reply a type of this unnamed namespace, where argument-dependent
// lookup finds the operator below. For a bare MasterFormGroup it would search Tax and skip the
// unnamed namespace.
struct GroupReply {
    MasterFormGroup group;
};

// Serves for a single form and as the element of the list reply. Members missing from the JSON
// stay empty, so a reply without error can still carry empty bytes.
struct FormReply {
    std::string FormName;
    Bytes FormData;
    Bytes FormMap;
};

struct ModuleReply {
    Bytes ModuleData;
    Bytes ModuleMap;
};

// Found by the JSON reader through the reply types' namespace.
Json::Value& operator>>(Json::Value& object, GroupReply& reply)
{
    MasterFormGroup& group = reply.group;
    ReadMember(object, "MasterFormGroupID", group.MasterFormGroupID);
    ReadMember(object, "ProductType", group.ProductType);
    ReadMember(object, "Name", group.Name);
    ReadMember(object, "IsDefault", group.IsDefault);
    ReadMember(object, "ImportMasterForms", group.Flags.ImportMasterForms);
    ReadMember(object, "ReviewMasterForms", group.Flags.ReviewMasterForms);
    ReadMember(object, "MasterChargeByFormWarning", group.Flags.MasterChargeByFormWarning);
    ReadMember(object, "MasterBillingInvoiceWarning", group.Flags.MasterBillingInvoiceWarning);
    ReadMember(object, "MasterInstructionLetterWarning", group.Flags.MasterInstructionLetterWarning);
    ReadMember(object, "MasterScheduleK1LetterWarning", group.Flags.MasterScheduleK1LetterWarning);
    return object;
}

Json::Value& operator>>(Json::Value& object, FormReply& reply)
{
    ReadMember(object, "FormName", reply.FormName);
    ReadMember(object, "FormData", reply.FormData);
    ReadMember(object, "FormMap", reply.FormMap);
    return object;
}

Json::Value& operator>>(Json::Value& object, ModuleReply& reply)
{
    ReadMember(object, "ModuleData", reply.ModuleData);
    ReadMember(object, "ModuleMap", reply.ModuleMap);
    return object;
}

// The braces that fill entries rely on this order, map before data. Both are Bytes, so swapping
// the members would still compile and exchange the contents.
struct CachedMasterData {
    bool exists = false;
    Bytes map;
    Bytes data;
};

// Keys are return types; forms adds the form name. An entry with exists false is a remembered miss
// and answers without a request, while having no entry leads to one.
struct MasterFormsCache {
    std::map<int, MasterFormGroup> groups;
    // Types the service gave no default group for: asked once per scope,
    // not once per form of the type.
    std::set<int> noGroup;
    std::map<int, CachedMasterData> modules;
    std::map<int, std::map<std::string, CachedMasterData>> forms;
};

// The scope's cache, reached by every store of the process while a scope lives.
std::mutex g_cacheMutex;
std::unique_ptr<MasterFormsCache> g_cache;

// Runs work under the lock, or not at all when no scope is open, so callers preset their result
// variables for that case. The mutex is not recursive: work must not call WithCache, IsActive or a
// store method that uses them.
template <typename F>
void WithCache(F&& work)
{
    std::lock_guard lock(g_cacheMutex);
    if (g_cache)
        work(*g_cache);
}

// A read through the scope's cache: a cached entry answers (its bytes only
// when it exists); otherwise fetch() asks the service, and its answer, found
// or not, is cached under the entry that slot() picks.
template <typename Slot, typename Fetch>
bool CachedRead(Slot slot, Fetch fetch, Bytes& data, Bytes& map)
{
    // Three outcomes: cached false goes on to the service, cached with exists false is a known
    // miss, both true is a hit.
    bool cached = false;
    bool exists = false;
    WithCache([&](MasterFormsCache& cache) {
        if (const CachedMasterData* entry = slot(cache, false)) {
            cached = true;
            exists = entry->exists;
            if (exists) {
                data = entry->data;
                map = entry->map;
            }
        }
    });
    if (cached)
        return exists;
    // The fetch runs without the lock because it resolves the group through WithCache. Separate
    // buffers leave the caller's data and map untouched when nothing is found.
    Bytes fetchedData;
    Bytes fetchedMap;
    const bool found = fetch(fetchedData, fetchedMap);
    if (found) {
        data = fetchedData;
        map = fetchedMap;
    }
    // A scope that closed during the request simply drops the answer. With true, slot adds a
    // missing entry, so the pointer is not null here.
    WithCache([&](MasterFormsCache& cache) { *slot(cache, true) = {found, fetchedMap, fetchedData}; });
    return found;
}

}  // namespace

MasterFormsRemote::MasterFormsRemote(PrepApiClient& client, const std::string& year, int accessMode,
                                     const std::string&)
    : m_client(client), m_year(year), m_accessMode(accessMode)
{
}

namespace {

// A request naming the return type's default group; false without one.
bool DefaultGroupRequest(MasterFormsRemote& forms, int returnType, Json::Value& request)
{
    MasterFormGroup group;
    if (!forms.GetDefaultMasterFormGroup(returnType, group))
        return false;
    request = Json::Value(Json::objectValue);
    request["MasterFormGroupID"] = group.MasterFormGroupID;
    return true;
}

}  // namespace

bool MasterFormsRemote::GetDefaultMasterFormGroup(int returnType, MasterFormGroup& group)
{
    bool cached = false;
    bool none = false;
    WithCache([&](MasterFormsCache& cache) {
        if (auto found = cache.groups.find(returnType); found != cache.groups.end()) {
            group = found->second;
            cached = true;
        }
        none = cache.noGroup.count(returnType) != 0;
    });
    // A known group wins over a remembered miss, so a group stored by UpdateMasterFormGroup takes
    // effect although that method leaves noGroup alone.
    if (cached)
        return true;
    if (none)
        return false;
    Json::Value request(Json::objectValue);
    request["ProductType"] = returnType;
    const auto reply = m_client.postForPreparer<GroupReply>("POST", m_year, "Firm/GetDefaultMasterFormGroup", request);
    // Any error reply counts as no group, and inside a scope later lookups of the type then fail
    // without a request until a group is stored or the scope ends.
    if (reply.isError()) {
        WithCache([&](MasterFormsCache& cache) { cache.noGroup.insert(returnType); });
        return false;
    }
    group = reply.Value.group;
    WithCache([&](MasterFormsCache& cache) { cache.groups[group.ProductType] = group; });
    return true;
}

bool MasterFormsRemote::AddMasterFormGroup(MasterFormGroup& group)
{
    const auto reply = m_client.postForPreparer<int>("POST", m_year, "Firm/AddMasterFormGroup", GroupJson(group));
    if (reply.isError())
        return false;
    // The reply is just the new id. It goes into the caller's group before caching, so later
    // requests carry it in place of -1.
    group.MasterFormGroupID = reply.Value;
    WithCache([&](MasterFormsCache& cache) {
        cache.groups[group.ProductType] = group;
        cache.noGroup.erase(group.ProductType);
    });
    return true;
}

bool MasterFormsRemote::UpdateMasterFormGroup(const MasterFormGroup& group)
{
    const auto reply =
        m_client.postForPreparer<PrepAcknowledgement>("POST", m_year, "Firm/UpdateMasterFormGroup", GroupJson(group));
    if (reply.isError())
        return false;
    WithCache([&](MasterFormsCache& cache) { cache.groups[group.ProductType] = group; });
    return true;
}

bool MasterFormsRemote::DefaultGroupOrNew(int returnType, MasterFormGroup& group)
{
    if (GetDefaultMasterFormGroup(returnType, group))
        return true;
    // A failed lookup leaves group as the caller passed it. The reset makes the add send the
    // defaults, such as id -1 and IsDefault true, plus the return type.
    group = MasterFormGroup();
    group.ProductType = returnType;
    return AddMasterFormGroup(group);
}

bool MasterFormsRemote::GetMasterFormsFlags(int returnType, MasterFormsFlags& flags)
{
    MasterFormGroup group;
    if (!GetDefaultMasterFormGroup(returnType, group))
        return false;
    flags = group.Flags;
    return true;
}

bool MasterFormsRemote::SaveMasterFormsFlags(int returnType, const MasterFormsFlags& flags)
{
    MasterFormGroup group;
    // A failed add leaves id -1, which the update then cannot find.
    DefaultGroupOrNew(returnType, group);
    // The update posts the entire group, so the flags are laid over the one just read and its
    // other members go back unchanged.
    group.Flags = flags;
    return UpdateMasterFormGroup(group);
}

bool MasterFormsRemote::GetMasterFormData(int returnType, const std::string& formName, Bytes& formData,
                                          Bytes& formMap)
{
    // With make false a miss must not add an entry: operator[] would insert one with exists false,
    // and CachedRead would take it for a known miss. The pointer may be used only while the cache
    // lock is held.
    const auto slot = [&](MasterFormsCache& cache, bool make) -> CachedMasterData* {
        auto& forms = cache.forms[returnType];
        const auto found = forms.find(formName);
        if (found != forms.end())
            return &found->second;
        return make ? &forms[formName] : nullptr;
    };
    const auto fetch = [&](Bytes& data, Bytes& map) {
        Json::Value request;
        if (!DefaultGroupRequest(*this, returnType, request))
            return false;
        request["FormName"] = formName;
        const auto reply = m_client.postForPreparer<FormReply>("POST", m_year, "Firm/GetMasterFormData", request);
        if (reply.isError())
            return false;
        data = reply.Value.FormData;
        map = reply.Value.FormMap;
        return true;
    };
    return CachedRead(slot, fetch, formData, formMap);
}

bool MasterFormsRemote::SaveMasterFormData(int returnType, const std::string& formName, const Bytes& formData,
                                           const Bytes& formMap)
{
    Json::Value request;
    if (!DefaultGroupRequest(*this, returnType, request))
        return false;
    request["FormName"] = formName;
    request["FormData"] = JsonDetail::MakeBytes(formData);
    request["FormMap"] = JsonDetail::MakeBytes(formMap);
    if (m_client.postForPreparer<PrepAcknowledgement>("POST", m_year, "Firm/SaveMasterFormData", request).isError())
        return false;
    WithCache([&](MasterFormsCache& cache) {
        // Both parts must be non-empty to count as existing. Ten bytes of form data with an empty
        // map are cached with exists false, so the next read in the scope returns false and hands
        // out no bytes.
        cache.forms[returnType][formName] = {!formData.empty() && !formMap.empty(), formMap, formData};
    });
    return true;
}

bool MasterFormsRemote::GetMasterModuleData(int returnType, Bytes& moduleData, Bytes& moduleMap)
{
    // Follows the same rule as the slot in GetMasterFormData: a lookup alone must not create an
    // entry.
    const auto slot = [&](MasterFormsCache& cache, bool make) -> CachedMasterData* {
        const auto found = cache.modules.find(returnType);
        if (found != cache.modules.end())
            return &found->second;
        return make ? &cache.modules[returnType] : nullptr;
    };
    const auto fetch = [&](Bytes& data, Bytes& map) {
        Json::Value request;
        if (!DefaultGroupRequest(*this, returnType, request))
            return false;
        const auto reply =
            m_client.postForPreparer<ModuleReply>("POST", m_year, "Firm/GetMasterFormGroupModuleData", request);
        if (reply.isError())
            return false;
        data = reply.Value.ModuleData;
        map = reply.Value.ModuleMap;
        return true;
    };
    return CachedRead(slot, fetch, moduleData, moduleMap);
}

bool MasterFormsRemote::SaveMasterModuleData(int returnType, const Bytes& moduleData, const Bytes& moduleMap)
{
    MasterFormGroup group;
    // Without a group the data would go to group -1, which holds nothing.
    if (!DefaultGroupOrNew(returnType, group))
        return false;
    Json::Value request(Json::objectValue);
    request["MasterFormGroupID"] = group.MasterFormGroupID;
    request["ModuleData"] = JsonDetail::MakeBytes(moduleData);
    request["ModuleMap"] = JsonDetail::MakeBytes(moduleMap);
    if (m_client.postForPreparer<PrepAcknowledgement>("POST", m_year, "Firm/SaveMasterFormGroupModuleData", request)
            .isError())
        return false;
    WithCache([&](MasterFormsCache& cache) {
        // Replaces what an earlier read cached, including a miss recorded before the group was
        // added.
        cache.modules[returnType] = {!moduleData.empty() && !moduleMap.empty(), moduleMap, moduleData};
    });
    return true;
}

bool MasterFormsRemote::DeleteMasterFormData(int returnType, const std::string& formName)
{
    // Inside a scope the empty save is cached with exists false, so later reads report the form as
    // missing without a request.
    return SaveMasterFormData(returnType, formName, {}, {});
}

bool MasterFormsRemote::MasterFormDataExists(int returnType, const std::string& formName)
{
    Bytes data;
    Bytes map;
    // A successful read is not enough, since a reply without error counts as found even when its
    // bytes are empty.
    return GetMasterFormData(returnType, formName, data, map) && !data.empty() && !map.empty();
}

void MasterFormsRemote::CacheAllMasterForms(int returnType)
{
    if (!MasterFormsRemoteCache::IsActive())
        return;
    const std::vector<std::string> names = MasterForms::Names(returnType);
    // Remembered misses count as cached: with A found and B a known miss, names A and B need no
    // request. Starting from true, an empty name list or a scope closed meanwhile also ends the
    // call.
    bool allCached = true;
    WithCache([&](MasterFormsCache& cache) {
        const auto& forms = cache.forms[returnType];
        for (const std::string& name : names)
            allCached = allCached && forms.count(name) != 0;
    });
    if (allCached)
        return;

    Json::Value request;
    if (!DefaultGroupRequest(*this, returnType, request))
        return;
    const auto reply =
        m_client.postForPreparer<std::vector<FormReply>>("POST", m_year, "Firm/GetMasterFormDataList", request);
    if (reply.isError())
        return;
    // Received forms overwrite their entries, then the remaining names become misses. With names
    // A, B and C and a reply holding A, entries B and C get exists false and their next reads cost
    // no request.
    WithCache([&](MasterFormsCache& cache) {
        auto& forms = cache.forms[returnType];
        std::set<std::string> received;
        for (const FormReply& form : reply.Value) {
            forms[form.FormName] = {true, form.FormMap, form.FormData};
            received.insert(form.FormName);
        }
        for (const std::string& name : names)
            if (!received.count(name))
                forms[name] = CachedMasterData();
    });
}

MasterFormsRemoteCache::MasterFormsRemoteCache()
{
    // Check and creation share one lock, so a single scope becomes the owner. A nested scope finds
    // the cache in place and keeps m_owner false.
    std::lock_guard lock(g_cacheMutex);
    if (!g_cache) {
        g_cache = std::make_unique<MasterFormsCache>();
        m_owner = true;
    }
}

MasterFormsRemoteCache::~MasterFormsRemoteCache()
{
    // The owner drops the cache even if a nested scope still lives, so scopes must end in reverse
    // order of creation.
    if (!m_owner)
        return;
    std::lock_guard lock(g_cacheMutex);
    g_cache.reset();
}

bool MasterFormsRemoteCache::IsActive()
{
    std::lock_guard lock(g_cacheMutex);
    return g_cache != nullptr;
}

void MasterFormsRemoteCache::CacheAllMasterFormsHint(int returnType)
{
    PrepApiClient* client = PracticeApiClient();
    if (!IsActive() || !AppServices().IsPrepOnline() || !client)
        return;
    CacheAllMasterFormsHint(*client, returnType);
}

void MasterFormsRemoteCache::CacheAllMasterFormsHint(PrepApiClient& client, int returnType)
{
    if (!IsActive())
        return;
    // The store is temporary, but what it loads stays, because the cache belongs to the scope and
    // not to a store.
    MasterFormsRemote store(client, kPracticeApiYear, 1, "MasterFormsRemoteCache::CacheAllMasterFormsHint");
    store.CacheAllMasterForms(returnType);
}

}  // namespace Tax
