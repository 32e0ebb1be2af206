/*
 * Answers the practice service's HTTP calls from data held in memory, one YearData per year named
 * in the path. Handle takes a request apart, logs it, then applies scripted faults, the token
 * check and the body check in that order before Serve picks the route. Serve handles many
 * endpoints itself and offers the rest to the other Serve methods until one gives a reply. One
 * mutex guards the data, log, faults and tokens, and since it isn't recursive, code running under
 * it mustn't call the public methods that lock it.
 */
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

#include <gtest/gtest.h>

#include <utility>

namespace TestSupport {

using namespace PracticeRoutes;

// The handler holds this, so the object has to stay where it is, and the class can't be copied.
// m_server is the last member, which means the state Handle uses is built before it.
FakePracticeServer::FakePracticeServer(FakeServer::Scheme scheme) : m_server(scheme)
{
    m_server.SetHandler([this](const ReceivedRequest& request) { return Handle(request); });
}

// Stops the server while the other members still exist, because its handler reaches them through
// this.
FakePracticeServer::~FakePracticeServer()
{
    m_server.Stop();
}

// Calls add "/api/", the year and the endpoint to this address.
std::string FakePracticeServer::BaseAddress() const
{
    return m_server.BaseUrl() + kServicePath;
}

// Replaces the whole set of good tokens, where a renewal in Handle adds to it. After tok1 and a
// renewal to tok2, a new sign-in gives tok3 and both earlier ones are refused.
std::string FakePracticeServer::SignIn()
{
    std::lock_guard lock(m_mutex);
    m_token = "tok" + std::to_string(++m_tokenCount);
    m_validTokens = {m_token};
    return m_token;
}

std::string FakePracticeServer::CurrentToken() const
{
    std::lock_guard lock(m_mutex);
    return m_token;
}

void FakePracticeServer::SetRotateTokens(bool rotate)
{
    std::lock_guard lock(m_mutex);
    m_rotate = rotate;
}

// Turning the check off also stops Handle from handing out renewed tokens, even for RefreshToken.
void FakePracticeServer::SetCheckTokens(bool check)
{
    std::lock_guard lock(m_mutex);
    m_checkTokens = check;
}

void FakePracticeServer::SetEmptyListsAsCode5(bool code5)
{
    std::lock_guard lock(m_mutex);
    m_emptyCode5 = code5;
}

void FakePracticeServer::SetOtherRoutes(FakeServer::Handler routes)
{
    std::lock_guard lock(m_mutex);
    m_otherRoutes = std::move(routes);
}

// Faults for one endpoint add up rather than replace each other: two Fail calls spoil two
// requests.
void FakePracticeServer::Fail(const std::string& endpoint, PracticeFault fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.emplace(endpoint, std::move(fault));
}

// Holds one fault per endpoint, so a second call replaces the first. It isn't used up by being
// answered.
void FakePracticeServer::FailAlways(const std::string& endpoint, PracticeFault fault)
{
    std::lock_guard lock(m_mutex);
    m_standingFaults[endpoint] = std::move(fault);
}

// Choose an id that isn't in use: add stores by plain assignment, so a repeated id would replace
// the item already there.
void FakePracticeServer::SetNextId(int id)
{
    std::lock_guard lock(m_mutex);
    m_nextId = id;
}

// Returns a copy made under the lock, so a test can walk it while further calls arrive.
std::vector<PracticeCall> FakePracticeServer::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> FakePracticeServer::Endpoints() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> endpoints;
    for (const PracticeCall& call : m_calls)
        endpoints.push_back(call.endpoint);
    return endpoints;
}

std::size_t FakePracticeServer::CallCount() const
{
    std::lock_guard lock(m_mutex);
    return m_calls.size();
}

// With no call logged, the test is marked as failed but keeps running, with an empty call as the
// result.
PracticeCall FakePracticeServer::LastCall() const
{
    std::lock_guard lock(m_mutex);
    if (m_calls.empty()) {
        ADD_FAILURE() << "the practice service received no call";
        return {};
    }
    return m_calls.back();
}

// Forgets the log alone; the data, tokens, pending faults and id counter stay.
void FakePracticeServer::ClearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

// From the logging on, the lock is held until the reply is made, so service calls are answered one
// at a time. A Slow fault's delay is just noted in the reply here.
std::optional<FakeReply> FakePracticeServer::Handle(const ReceivedRequest& request)
{
    // "/prep-api/api/<year>/<endpoint>"
    const std::string prefix = std::string(kServicePath) + "/api/";
    // rfind with position 0 tests whether the path starts with the prefix.
    if (request.path.rfind(prefix, 0) != 0) {
        FakeServer::Handler others;
        {
            std::lock_guard lock(m_mutex);
            if (auto reply = ServeAccount(request))
                return reply;
            if (auto reply = ServeHome(request))
                return reply;
            // Copied so that the handler can run after this block has released the lock; it may
            // then call back into this object without a deadlock.
            others = m_otherRoutes;
        }
        // A path such as "/prep-api/other" belongs to the service and isn't passed on; it ends in
        // the 404 below.
        if (others && request.path.rfind(kServicePath, 0) != 0)
            return others(request);
    }
    // The prefix is tested again because a request with no other handler to take it falls through
    // to here.
    if (request.method != "POST" || request.path.rfind(prefix, 0) != 0)
        return FakeReply::Status(404);
    const std::string rest = request.path.substr(prefix.size());
    // Only the first slash splits: "2016/Firm/GetFirm" gives year "2016" and endpoint
    // "Firm/GetFirm".
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return FakeReply::Status(404);

    PracticeCall call;
    call.year = rest.substr(0, slash);
    call.endpoint = rest.substr(slash + 1);
    call.rawBody = request.body;
    call.authorization = request.Header("Authorization");
    call.versionHeader = request.Header("PreOnlineVersionNumber");
    bool parsed = false;
    call.body = Parse(request.body, parsed);

    std::lock_guard lock(m_mutex);
    // Logged before the checks below, so calls that are faulted, refused or malformed also count.
    // Requests turned away with 404 above don't.
    m_calls.push_back(call);

    std::optional<PracticeFault> fault;
    // The endpoint's own faults come before those of "*", and for each key a one-time fault comes
    // before a standing one. So a standing fault on the endpoint wins over a one-time "*" fault,
    // which stays waiting for another call.
    for (const std::string& key : {call.endpoint, std::string("*")}) {
        if (fault)
            break;
        if (auto found = m_faults.find(key); found != m_faults.end()) {
            // Copied out before the erase, which destroys the stored fault.
            fault = found->second;
            m_faults.erase(found);
        } else if (auto standing = m_standingFaults.find(key); standing != m_standingFaults.end()) {
            fault = standing->second;
        }
    }
    // Apart from Slow, a fault returns here: Serve isn't run, nothing in the data changes and no
    // new token is handed out. It also comes before the token check, so it shows even when the
    // token is bad.
    if (fault) {
        switch (fault->kind) {
        case PracticeFault::Unauthorized:
            return Error(401, fault->code, fault->message.empty() ? "Unauthorized" : fault->message);
        case PracticeFault::Unavailable:
            return Error(503, fault->code, fault->message.empty() ? "Service unavailable" : fault->message);
        case PracticeFault::Code:
            return Error(400, fault->code, fault->message);
        case PracticeFault::ArrayEnvelope: {
            Json::Value array(Json::arrayValue);
            Json::Value element(Json::objectValue);
            element["Code"] = fault->code;
            element["Message"] = fault->message;
            array.append(element);
            return FakeReply::Json(Write(array), 400);
        }
        case PracticeFault::NonIntegerId:
            return FakeReply::Json("12.5");
        case PracticeFault::Drop: {
            FakeReply reply;
            reply.dropConnection = true;
            return reply;
        }
        case PracticeFault::Raw:
            return FakeReply::Json(fault->body);
        // Leaves the switch so that the call gets its normal checks and answer; the delay is added
        // after Serve.
        case PracticeFault::Slow:
            break;
        }
    }

    // "Bearer " is seven characters long, hence substr(7). The prefix test must come first, since
    // substr throws when the header is shorter than that.
    if (m_checkTokens && (call.authorization.rfind("Bearer ", 0) != 0 || !m_validTokens.count(call.authorization.substr(7))))
        return Error(401, 0, "The session has ended.");
    if (!parsed || !call.body.isObject())
        return Error(400, 2, "The request is not a JSON object.");

    bool newIdDue = false;
    // A year not used before gets a fresh, empty YearData here instead of an error.
    FakeReply reply = Serve(call.endpoint, call.body, m_years[call.year], newIdDue);
    if (fault && fault->kind == PracticeFault::Slow)
        reply.delay = fault->delay;
    // A renewal hands out a token whether the others do or not.
    const bool renewal = call.endpoint == "Application/RefreshToken";
    // Only a 200 reply renews, and not while token checks are off. The new token joins the set and
    // the one just used stays good: a call with tok1 may get tok2, and both then work until the
    // next SignIn.
    if ((m_rotate || renewal) && reply.status == 200 && m_checkTokens) {
        m_token = "tok" + std::to_string(++m_tokenCount);
        m_validTokens.insert(m_token);
        reply.headers.emplace_back("WWW-Authenticate", "Bearer " + m_token);
    }
    return reply;
}

// Runs with the lock held by Handle, so it and the methods it calls use the data directly. The
// first match returns, and the helpers below give the id maps one common behaviour for listing,
// adding, changing and removing.
FakeReply FakePracticeServer::Serve(const std::string& endpoint, const Json::Value& body, YearData& data,
                                    bool& newIdDue)
{
    // With the flag on, an empty list is an error reply with status 400; otherwise it is [].
    const auto statusList = [&](std::map<int, Json::Value>& items) {
        if (items.empty() && m_emptyCode5)
            return Error(400, 5, "No records.");
        return List(items);
    };
    // All maps draw on the same counter: starting from 100, a new return status gets 100 and a new
    // pay status after it 101. The reply is the bare number.
    const auto add = [&](std::map<int, Json::Value>& items, const char* idName) {
        newIdDue = true;
        const int id = m_nextId++;
        items[id] = Stored(body, idName, id);
        return FakeReply::Json(std::to_string(id));
    };
    // Replaces the stored object as a whole, so a member the body leaves out is lost. The count
    // test comes first because assigning through [] would create an item for an unknown id.
    const auto update = [&](std::map<int, Json::Value>& items, const char* idName) {
        const int id = IdOf(body, idName);
        if (!items.count(id))
            return NotFound();
        items[id] = Stored(body, idName, id);
        return Ok();
    };
    const auto erase = [&](std::map<int, Json::Value>& items, const char* idName) {
        // The map's erase returns how many items went, 0 or 1, which decides the reply.
        return items.erase(IdOf(body, idName)) ? Ok() : NotFound();
    };
    const auto get = [&](std::map<int, Json::Value>& items, const char* idName) {
        const auto found = items.find(IdOf(body, idName));
        return found == items.end() ? NotFound() : JsonReply(found->second);
    };
    // A preparer with no security record counts as active, so one just added shows in the active
    // list before any security is saved.
    const auto active = [&](int id) {
        const auto found = data.security.find(id);
        return found == data.security.end() || found->second["Active"].asBool();
    };
    // When several groups are marked as default for a product type, the one with the lowest id is
    // returned.
    const auto defaultGroup = [&](int productType) -> Json::Value* {
        for (auto& [id, group] : data.groups)
            if (group["ProductType"].asInt() == productType && group["IsDefault"].asBool())
                return &group;
        return nullptr;
    };
    // The session's PreparerID is the key for the security and preference saves below; it is -1
    // when the body has none.
    const int preparer = IdOf(body, "PreparerID");

    if (auto reply = ServeMigration(endpoint, body, data))
        return *reply;
    if (endpoint == "Firm/GetReturnStatusList")
        return statusList(data.returnStatuses);
    if (endpoint == "Firm/AddReturnStatus")
        return add(data.returnStatuses, "ReturnStatusID");
    if (endpoint == "Firm/UpdateReturnStatus")
        return update(data.returnStatuses, "ReturnStatusID");
    if (endpoint == "Firm/DeleteReturnStatus")
        return erase(data.returnStatuses, "ReturnStatusID");
    if (endpoint == "Firm/GetPayStatusList")
        return statusList(data.payStatuses);
    if (endpoint == "Firm/AddPayStatus")
        return add(data.payStatuses, "PayStatusID");
    if (endpoint == "Firm/UpdatePayStatus")
        return update(data.payStatuses, "PayStatusID");
    if (endpoint == "Firm/DeletePayStatus")
        return erase(data.payStatuses, "PayStatusID");
    if (endpoint == "Firm/GetFirmPreferences")
        return JsonReply(data.firmPreferences);
    if (endpoint == "Firm/SaveFirmPreferences") {
        // The body becomes the new preferences as a whole, then loses the two ids that belong to
        // the session.
        data.firmPreferences = body;
        data.firmPreferences.removeMember("PreparerID");
        data.firmPreferences.removeMember("FirmID");
        return Ok();
    }
    if (endpoint == "Firm/GetFirm") {
        // A practice the service keeps is online until it is moved off.
        Json::Value firm = data.firm;
        // Fills in the copy alone. A value already in the firm record, seeded or set by the
        // storage move, is kept.
        if (!firm.isMember("IsOnline")) firm["IsOnline"] = data.isOnline;
        return JsonReply(firm);
    }
    if (endpoint == "Firm/ImportedPriorYear") {
        data.importedPriorYear = true;
        return Ok();
    }
    if (endpoint == "Firm/GetFirmLocationList")
        return List(data.locations);
    if (endpoint == "Firm/GetFirmLocation")
        return get(data.locations, "LocationID");
    if (endpoint == "Firm/AddFirmLocation")
        return add(data.locations, "LocationID");
    if (endpoint == "Firm/UpdateFirmLocation")
        return update(data.locations, "LocationID");
    if (endpoint == "Firm/DeleteFirmLocation")
        return erase(data.locations, "LocationID");

    if (endpoint == "Preparer/GetPreparerList" || endpoint == "Preparer/GetInactivePreparerList") {
        // Both lists come from the same preparers, split by active, so a preparer is in one or the
        // other.
        const bool wantActive = endpoint == "Preparer/GetPreparerList";
        std::map<int, Json::Value> chosen;
        for (const auto& [id, item] : data.preparers)
            if (active(id) == wantActive)
                chosen[id] = item;
        // Only the active list can answer Code 5; an empty inactive list is [].
        return wantActive ? statusList(chosen) : List(chosen);
    }
    if (endpoint == "Preparer/GetPreparer")
        return get(data.preparers, "PreparerID");
    if (endpoint == "Preparer/AddPreparer")
        return add(data.preparers, "PreparerID");
    if (endpoint == "Preparer/UpdatePreparer")
        return update(data.preparers, "PreparerID");
    if (endpoint == "Preparer/SavePreparerSecurityNew") {
        // Creates or replaces the record without checking that the preparer exists. Its Active
        // member is what moves a preparer between the two lists.
        data.security[preparer] = Stored(body, "PreparerID", preparer);
        return Ok();
    }
    if (endpoint == "Preparer/GetPreparerSecurityNew")
        return get(data.security, "PreparerID");
    // Answers 404 until SaveClientManager has stored something for this preparer, unless a test
    // seeded it.
    if (endpoint == "Preparer/GetClientManager")
        return get(data.clientManagerPrefs, "PreparerID");
    if (endpoint == "Preparer/SaveClientManager") {
        data.clientManagerPrefs[preparer] = Stored(body, "PreparerID", preparer);
        return Ok();
    }
    if (endpoint == "Preparer/GetPreparerPreferences")
        return get(data.preparerPrefs, "PreparerID");
    if (endpoint == "Preparer/SavePreparerPreferences") {
        data.preparerPrefs[preparer] = Stored(body, "PreparerID", preparer);
        return Ok();
    }

    if (endpoint == "Client/GetClientAttachmentList") {
        Json::Value reply(Json::objectValue);
        const auto found = data.attachments.find(IdOf(body, "ClientID"));
        // A client with no saved list gets an object without the Attachments member, not one with
        // an empty array.
        if (found != data.attachments.end())
            reply["Attachments"] = found->second;
        return JsonReply(reply);
    }
    if (endpoint == "Client/SaveClientAttachmentList") {
        // The new array takes the place of the old one, so a caller sends the full list each time.
        data.attachments[IdOf(body, "ClientID")] = body["Attachments"];
        return Ok();
    }

    if (endpoint == "Firm/GetDefaultMasterFormGroup") {
        const Json::Value* group = defaultGroup(IdOf(body, "ProductType"));
        return group ? JsonReply(*group) : NotFound();
    }
    if (endpoint == "Firm/AddMasterFormGroup")
        return add(data.groups, "MasterFormGroupID");
    if (endpoint == "Firm/UpdateMasterFormGroup")
        return update(data.groups, "MasterFormGroupID");
    // Shared by the form and module routes below; a missing id gives -1.
    const int group = IdOf(body, "MasterFormGroupID");
    if (endpoint == "Firm/GetMasterFormDataList") {
        if (!data.groups.count(group))
            return NotFound();
        Json::Value array(Json::arrayValue);
        // Forms come in order of name. The name is the map's key and isn't stored in the form, so
        // it is added to the copy sent.
        for (const auto& [name, form] : data.masterForms[group]) {
            Json::Value element = form;
            element["FormName"] = name;
            array.append(element);
        }
        return JsonReply(array);
    }
    if (endpoint == "Firm/GetMasterFormData") {
        const auto& forms = data.masterForms[group];
        const auto found = forms.find(body["FormName"].asString());
        // An unknown group and an unknown form in a known group get the same reply.
        return found == forms.end() ? NotFound() : JsonReply(found->second);
    }
    if (endpoint == "Firm/SaveMasterFormData") {
        // Saving needs an existing group, so forms can't be stored through this route under an id
        // that was never added.
        if (!data.groups.count(group))
            return NotFound();
        Json::Value form(Json::objectValue);
        form["FormData"] = body["FormData"];
        form["FormMap"] = body["FormMap"];
        // Saving a name again replaces that form, and just the two members copied above are kept
        // from the body.
        data.masterForms[group][body["FormName"].asString()] = form;
        return Ok();
    }
    if (endpoint == "Firm/GetMasterFormGroupModuleData") {
        const auto found = data.moduleData.find(group);
        return found == data.moduleData.end() ? NotFound() : JsonReply(found->second);
    }
    if (endpoint == "Firm/SaveMasterFormGroupModuleData") {
        if (!data.groups.count(group))
            return NotFound();
        Json::Value module(Json::objectValue);
        module["ModuleData"] = body["ModuleData"];
        module["ModuleMap"] = body["ModuleMap"];
        // A group has one module record, and each save replaces it.
        data.moduleData[group] = module;
        return Ok();
    }

    if (endpoint == "Firm/GetEinInfoList") {
        // The entries come in the text order of their EINs, the order of the map's keys.
        Json::Value array(Json::arrayValue);
        for (const auto& [ein, entry] : data.einBook)
            array.append(entry);
        return JsonReply(array);
    }
    if (endpoint == "Firm/GetEinInfo") {
        const auto found = data.einBook.find(body["Ein"].asString());
        return found == data.einBook.end() ? NotFound() : JsonReply(found->second);
    }
    if (endpoint == "Firm/SaveEinInfo") {
        Json::Value entry = body;
        entry.removeMember("PreparerID");
        entry.removeMember("FirmID");
        // Adds or replaces by EIN. The entry keeps its own Ein member, so the list needs no key
        // added.
        data.einBook[body["Ein"].asString()] = entry;
        return Ok();
    }
    // Answers the flag alone; the new token itself is put in the reply's header by Handle.
    if (endpoint == "Application/RefreshToken")
        return Ok();
    // Each of these returns no value for an endpoint it doesn't serve, which passes the call to
    // the next.
    if (auto reply = ServeClients(endpoint, body, data, newIdDue))
        return *reply;
    if (auto reply = ServeSignIn(endpoint, body, data))
        return *reply;
    if (auto reply = ServeLogs(endpoint, body, data))
        return *reply;
    if (auto reply = ServeK1(endpoint, body, data))
        return *reply;
    if (auto reply = ServeSession(endpoint, body, data))
        return *reply;
    if (auto reply = ServeSetup(endpoint, body, data))
        return *reply;
    return Error(404, 404, "No such endpoint.");
}

}  // namespace TestSupport
