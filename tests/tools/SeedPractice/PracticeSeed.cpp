/*
 * Fills a local practice from one JSON description, going through the stores the practice is kept
 * in. Seed checks the size and shape of the text, writes two settings, makes the data folder and
 * then runs a helper per section, from the firm preferences to the client list. A helper answers
 * with an empty string or the reason it stopped; the first reason skips the later sections, while
 * what was written before it stays. Preferences, preparers, users and statuses share one open
 * master data store, whereas master forms are filled on the loaded federal module and clients go
 * to a list store of their own.
 */
#include "tests/tools/SeedPractice/PracticeSeed.h"

#include <json/json.h>

#include <memory>
#include <vector>

#include "document/passwords/ProgramPassword.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/masterforms/MasterForms.h"
#include "platform/core/FileOps.h"
#include "practice/records/RecordForms.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"

namespace SeedPractice {

namespace {

// The caller's name handed to the master data and master forms stores opened here.
constexpr const char* kCaller = "SeedPractice::Seed";

// The record's JSON form with the description's members laid over it, so
// members the description leaves out keep the record's defaults.
template <class Record>
bool Overlay(const Json::Value& members, Record& record, std::string& error)
{
    if (!members.isObject()) {
        error = "expected an object of record members";
        return false;
    }
    // The record goes in first and the description second, so the description wins where both have
    // a member. With {"Print1040": 1} that one member changes and the others are read back as they
    // were.
    Json::Value merged(Json::objectValue);
    merged << record;
    for (const std::string& name : members.getMemberNames()) merged[name] = members[name];
    // Fails when a value does not fit its member, such as the text "yes" for Print1040. Callers
    // put the section's name in front of the message.
    if (Tax::TryReadJson(merged, record)) return true;
    error = "a member has the wrong kind of value";
    return false;
}

// Starts from the stored preferences, so options the description does not name are saved back
// unchanged.
std::string SeedMasterPrefs(Tax::MasterDataLocal& store, const Json::Value& root)
{
    Tax::MasterPrefsRec prefs;
    store.GetMasterPrefs(prefs);
    std::string error;
    // The JSON form never carries the program password.
    const std::string password = prefs.programPassword;
    // Nothing has been saved at this point, so a refused option leaves the stored preferences as
    // they were.
    if (root.isMember("firmOptions") && !Overlay(root["firmOptions"], prefs, error)) return "firmOptions: " + error;
    // Overlay has rebuilt the record from its JSON form, which lacks the password. Without this
    // line, setting a firm option would lose a password set earlier.
    prefs.programPassword = password;
    const Json::Value& security = root["security"];
    if (security.isObject()) {
        // A security section must give its type: a missing one reads as null, which is no integer,
        // and is refused here. A value such as 5 passes this line and fails the range check below.
        if (!security["type"].isInt()) return "security: \"type\" must be 0, 1 or 2";
        prefs.securityType = security["type"].asInt();
        if (prefs.securityType < 0 || prefs.securityType > 2) return "security: \"type\" must be 0, 1 or 2";
        // The password is optional, and without it the stored one stays. Make turns the clear text
        // into the form that is kept, so the clear text never reaches the store.
        if (security["programPassword"].isString())
            prefs.programPassword = Tax::ProgramPassword::Make(security["programPassword"].asString());
    }
    if (!store.SaveMasterPrefs(prefs)) return "the firm preferences could not be written";
    return {};
}

std::string SeedPreparers(Tax::MasterDataLocal& store, const Json::Value& preparers)
{
    if (preparers.isNull()) return {};
    if (!preparers.isArray()) return "preparers: expected an array";
    for (const Json::Value& each : preparers) {
        Tax::PreparerRec preparer;
        // A copy, because the "current" mark is taken out below and the description itself is
        // const.
        Json::Value members = each;
        // "current" is an instruction to this function and no member of the preparer's record.
        // Looking it up on the copy adds a null member where there was none, and the removal below
        // takes that out as well. An entry that is no object skips both steps and is refused by
        // Overlay.
        const bool current = members.isObject() && members["current"].asBool();
        if (members.isObject()) members.removeMember("current");
        std::string error;
        if (!Overlay(members, preparer, error)) return "preparers: " + error;
        // Set after the overlay, so an id written in the description is not used.
        preparer.PreparerID = -1;
        if (!store.AddPreparer(preparer)) return "preparer " + preparer.FullName + " could not be written";
        // Relies on AddPreparer having put the new key into the record. If several preparers are
        // marked as current, the last one stays so.
        if (current && !store.SetCurrentPrepKey(preparer.PreparerID))
            return "preparer " + preparer.FullName + " could not be made the current one";
    }
    return {};
}

std::string SeedUsers(Tax::MasterDataLocal& store, const Json::Value& users)
{
    if (users.isNull()) return {};
    if (!users.isArray()) return "users: expected an array";
    for (const Json::Value& each : users) {
        // Checked entry by entry, so users listed before a faulty one have already been written.
        if (!each.isObject() || !each["username"].isString() || !each["password"].isString())
            return "users: each needs a \"username\" and a \"password\"";
        Tax::LocalUserRec user;
        user.username = each["username"].asString();
        user.password = Tax::ProgramPassword::Make(each["password"].asString());
        // A missing "admin" reads as null and so as false.
        user.userRights.SetAdmin(each["admin"].asBool());
        if (!store.AddUser(user)) return "user " + user.username + " could not be written";
    }
    return {};
}

// Collects the names in the order given and writes nothing. Seed stores the lists afterwards, so a
// wrong entry is found before a stored list is touched. Status is a record that can be built from
// an id and a name; -1 stands in the id's place for a new entry.
template <class Status>
std::string SeedStatuses(const Json::Value& names, const char* member, std::vector<Status>& list)
{
    if (names.isNull()) return {};
    if (!names.isArray()) return std::string(member) + ": expected an array of names";
    for (const Json::Value& name : names) {
        if (!name.isString()) return std::string(member) + ": expected an array of names";
        list.emplace_back(-1, name.asString());
    }
    return {};
}

// Works on the live federal module: each form is loaded from the store into the module, filled by
// field name, saved from there and then restored. Forms finished before a failure stay written.
std::string SeedMasterForms(const Json::Value& forms, CTaxModuleManager* host)
{
    if (forms.isNull()) return {};
    if (!forms.isObject()) return "masterForms: expected an object of forms";
    // The host is tested before its module, since callers without a loaded module pass null. A
    // description without master forms has already returned above.
    if (host == nullptr || host->GetFederalModule() == nullptr) return "masterForms: no 1040 module is loaded";
    IFormManager* manager = host->GetFederalModule()->GetFormManager();
    std::unique_ptr<Tax::MasterFormsMan> store = Tax::CreateMasterFormsMan(2, kCaller, false);
    Tax::MasterFormStoreAdapter adapter(*store);
    MasterForms master(*host);
    for (const std::string& form : forms.getMemberNames()) {
        if (!master.IsMasterForm(form)) return "masterForms: " + form + " is no master form";
        if (master.Load(adapter, form) != 1) return "masterForms: " + form + " could not be loaded";
        const std::uint16_t formId = manager->GetFormId(form.c_str());
        // The fields below are set on copy 1, so a form that has no copy after loading is given
        // one first.
        if (manager->GetCopyCount(formId) == 0 &&
            manager->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr) == nullptr)
            return "masterForms: " + form + " has no copy to fill";
        const Json::Value& fields = forms[form];
        if (!fields.isObject()) return "masterForms: " + form + " expects an object of fields";
        FormLocator copy(host, form.c_str(), 1, true);
        for (const std::string& field : fields.getMemberNames()) {
            if (!fields[field].isString()) return "masterForms: " + form + " " + field + " expects a text";
            // The field is looked up before it is set, so an unknown name becomes an error. Saving
            // waits for the end of the loop, so a form with one bad field is not written at all.
            if (copy.GetField(field.c_str(), 0) == nullptr) return "masterForms: " + form + " has no field " + field;
            copy.SetText(field.c_str(), 0, fields[field].asString().c_str());
        }
        // The result is kept instead of returned at once, so that Restore runs whether or not the
        // save worked.
        const bool saved = master.Save(adapter, form) == 1;
        master.Restore(form);
        if (!saved) return "masterForms: " + form + " could not be written";
    }
    return {};
}

// Each client as a record of the practice's list: the members of the
// record's JSON form over its defaults (identification numbers in the
// clear), kept under "file": a return path, or a file title in the client
// data folder with its return type's extension.
std::string SeedClients(const Json::Value& clients, const std::string& folder)
{
    if (clients.isNull()) return {};
    if (!clients.isArray()) return "clients: expected an array";
    Tax::ClientListDataLocal list;
    for (const Json::Value& each : clients) {
        if (!each.isObject() || !each["file"].isString() || each["file"].asString().empty())
            return "clients: each needs a \"file\"";
        Json::Value merged(Json::objectValue);
        // The defaults come from a fresh record for each client, so nothing carries over from the
        // one before.
        Tax::ClientRec().writeJson(merged);
        // "file" is no record member and is handled below. The two identification numbers are left
        // out because they come in the clear and go through the record's setters after readJson.
        for (const std::string& name : each.getMemberNames())
            if (name != "file" && name != "EinSsn" && name != "SpouseEinSsn") merged[name] = each[name];
        Tax::ClientRec record;
        // readJson throws on a wrong kind, such as the text "one" for ReturnType, and the catch
        // turns that into a reason like the other helpers give.
        try {
            record.readJson(merged);
        } catch (const Json::Exception&) {
            return "clients: a member has the wrong kind of value";
        }
        if (each["EinSsn"].isString()) record.setEinSsn(each["EinSsn"].asString());
        if (each["SpouseEinSsn"].isString()) record.setSpouseEinSsn(each["SpouseEinSsn"].asString());
        std::string file = each["file"].asString();
        // A name without a slash is a title: "Smith" with return type 1 becomes Smith.qa6 in the
        // data folder, and "Acme" with type 2 becomes Acme.qs6. Type 0 counts as 1, and a type
        // without an extension falls back to qa6. The folder is joined as it is, so it must end in
        // a slash. A name with a slash is kept unchanged.
        if (file.find('/') == std::string::npos) {
            const char* extension = Tax::ReturnFileExtension(record.getReturnType() == 0 ? 1 : record.getReturnType());
            file = folder + file + "." + (extension ? extension : "qa6");
        }
        record.setFileName(file);
        if (!list.insertClient(record)) return "clients: " + file + " could not be stored";
    }
    return {};
}

}  // namespace

std::string Seed(const std::string& description, CTaxModuleManager* host)
{
    // Tested before parsing: 1048576 bytes pass and one more is refused. The command line tool
    // reads up to one byte over the limit, so a longer file is refused here instead of being cut
    // short.
    if (description.size() > kMaxDescriptionBytes) return "the description is larger than 1 MiB";
    const Tax::JsonDocument document(description);
    const Json::Value& root = document.Root();
    // Valid JSON of another shape, such as [1, 2], is refused too, since the sections are looked
    // up by name. Nothing has been written up to here.
    if (document.HasError() || !root.isObject()) return "the description is no JSON object";

    // The practice's files open only once its storage is set up.
    Tax::AppServices().WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    // Set together with the line above, ahead of the stores that are opened below.
    Tax::AppServices().WriteProfileInt("SETTINGS", "PREPONLINE", 0);

    // A fresh home has no client data folder yet.
    std::string folder;
    MiscDesktop::GetClientDataPath(folder);
    if (!platform::MakePrivateFolders(folder)) return "the practice's data folder " + folder + " could not be made";

    Tax::MasterDataLocal store(2, kCaller, false);
    if (!store.IsOpen()) return "the practice's master data file could not be opened";
    // From here on the first reason is carried down the chain: a step runs only while error is
    // empty.
    std::string error = SeedMasterPrefs(store, root);
    if (error.empty()) error = SeedPreparers(store, root["preparers"]);
    if (error.empty()) error = SeedUsers(store, root["users"]);
    std::vector<Tax::ReturnStatusRec> returnStatuses;
    std::vector<Tax::PayStatusRec> payStatuses;
    // Both lists are read before either is replaced, so a fault in the payment statuses leaves the
    // stored return statuses alone too.
    if (error.empty()) error = SeedStatuses(root["returnStatuses"], "returnStatuses", returnStatuses);
    if (error.empty()) error = SeedStatuses(root["payStatuses"], "payStatuses", payStatuses);
    // A list replaces the stored one as a whole. A missing or empty list changes nothing, so a
    // description cannot clear the statuses.
    if (error.empty() && !returnStatuses.empty() && !store.ReplaceReturnStatusList(returnStatuses))
        error = "the return statuses could not be written";
    if (error.empty() && !payStatuses.empty() && !store.ReplacePayStatusList(payStatuses))
        error = "the payment statuses could not be written";
    if (error.empty()) error = SeedMasterForms(root["masterForms"], host);
    if (error.empty()) error = SeedClients(root["clients"], folder);
    return error;
}

bool MarkMasterFormsReviewed()
{
    const std::unique_ptr<Tax::MasterFormsMan> store = Tax::CreateMasterFormsMan(2, kCaller, false);
    bool written = true;
    for (int returnType = 1; returnType <= 6; ++returnType) {
        // New flags for each return type from 1 to 6, written over the stored ones without reading
        // them.
        Tax::MasterFormsFlags flags;
        flags.ReviewMasterForms = true;
        flags.MasterChargeByFormWarning = false;
        flags.MasterBillingInvoiceWarning = false;
        flags.MasterInstructionLetterWarning = false;
        flags.MasterScheduleK1LetterWarning = false;
        // The save stands left of the &&, so the remaining types are still written after one has
        // failed. The other way round, the first failure would skip them.
        written = store->SaveMasterFormsFlags(returnType, flags) && written;
    }
    return written;
}

}  // namespace SeedPractice
