/*
 * Stores the protection type, the program password and the local users with their rights.
 * Preferences go through the master data manager and users through the local store; with online
 * data the user list is sent empty and updates are dropped. Each update asks for the administrator
 * right itself before it writes. Typed passwords pass through PasswordText and
 * ProgramPassword::Make before they are stored, and the page is told only whether one exists.
 */
#include "clientmgr/master/MasterPrefsSecurityController.h"

#include <vector>

#include "clientmgr/master/FirmPrefsUpdate.h"
#include "clientmgr/master/MasterPrefsServices.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"

namespace MasterPrefs {

namespace {

constexpr int kReadOnly = 1;
constexpr int kReadWrite = 2;

// The sixteen standard rights of the user dialog; the administrator box
// ("PrepUser_Rights_Admin") is apart, as SetAdmin turns all of them on.
struct RightField {
    const char* field;
    bool Tax::PrepUserRights::*member;
};
// Read in both directions: onGetUser sends these members out and onUpdateUser sets them from the
// post, so one row serves display and storing.
constexpr RightField kStandardRights[] = {
    {"PrepUser_Rights_Edit_Practice", &Tax::PrepUserRights::EditPracticeInformation},
    {"PrepUser_Rights_Edit_Prep", &Tax::PrepUserRights::EditPrepInfo},
    {"PrepUser_Rights_Edit_Client_Status", &Tax::PrepUserRights::EditClientStatus},
    {"PrepUser_Rights_Modify_Dirs", &Tax::PrepUserRights::ModifyDirectories},
    {"PrepUser_Rights_Change_Gen_Filing", &Tax::PrepUserRights::ChangeGeneralFiling},
    {"PrepUser_Rights_Change_Misc", &Tax::PrepUserRights::ChangeMisc},
    {"PrepUser_Rights_Change_Calc", &Tax::PrepUserRights::ChangeCalc},
    {"PrepUser_Rights_Edit_MasterForms", &Tax::PrepUserRights::EditMasterForms},
    {"PrepUser_Rights_Update", &Tax::PrepUserRights::InstallUpdates},
    {"PrepUser_Rights_Create", &Tax::PrepUserRights::CreateNewReturn},
    {"PrepUser_Rights_Open", &Tax::PrepUserRights::OpenReturn},
    {"PrepUser_Rights_Delete", &Tax::PrepUserRights::DeleteReturn},
    {"PrepUser_Rights_Import", &Tax::PrepUserRights::ImportClient},
    {"PrepUser_Rights_Export", &Tax::PrepUserRights::ExportClient},
    {"PrepUser_Rights_Print", &Tax::PrepUserRights::PrintClient},
    {"PrepUser_Rights_EFile", &Tax::PrepUserRights::EfileOnlineBackup},
};

bool IsAdministrator(const Tax::PrepUserRights& rights)
{
    return rights.IsAdmin || rights.IsSuperAdmin;
}

// A list that cannot be read counts as having no administrator, so onUpdateSettings then refuses
// type 2.
bool HasAdministrator()
{
    std::vector<Tax::LocalUserRec> users;
    if (!Tax::MasterDataLocal(kReadOnly, "MasterPrefsSecurityController::onUpdateSettings", false).GetUserList(users))
        return false;
    for (const Tax::LocalUserRec& user : users)
        if (IsAdministrator(user.userRights)) return true;
    return false;
}

// Letter case is ignored: "Anna" and "ANNA" are the same user here.
bool IsCurrentUser(const std::string& name)
{
    std::string me;
    Misc::GetUserIdentity(me);
    return StrEqualNoCase(name, me);
}

}  // namespace

// Cuts by characters and not by bytes. An "é" is the bytes C3 A9; A9 masked with C0 gives 80, so
// the pair counts as one. The cut falls on the first byte of the character beyond the limit, so no
// character is split.
std::string MasterPrefsSecurityController::PasswordText(const std::string& typed)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < typed.size(); ++at) {
        // A character starts at every byte that is not a UTF-8 continuation.
        if ((static_cast<unsigned char>(typed[at]) & 0xC0) != 0x80 && ++characters > kPasswordLength)
            return typed.substr(0, at);
    }
    return typed;
}

// When the user list cannot be read, neither field is written, so a missing "AdminExists" differs
// from one that says no.
void MasterPrefsSecurityController::writeUserList(Html::DataFrameFields& out, bool withNames)
{
    std::vector<Tax::LocalUserRec> users;
    if (!Tax::MasterDataLocal(kReadOnly, "MasterPrefsSecurityController::initDataFrame", false).GetUserList(users))
        return;
    std::vector<std::string> names;
    bool admin = false;
    for (const Tax::LocalUserRec& user : users) {
        names.push_back(user.username);
        admin = admin || IsAdministrator(user.userRights);
    }
    if (withNames) out["UserList"] = Html::DataFrameList(names);
    out["AdminExists"] = Html::DataFrameFlag(admin);
}

void MasterPrefsSecurityController::initDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    if (services().IsPrepOnline())
        out["UserList"] = Html::DataFrameList({});
    else
        writeUserList(out, true);
    Tax::MasterPrefsRec prefs;
    if (!Tax::CreateMasterDataMan(kReadOnly, "MasterPrefsSecurityController::initDataFrame", false)->GetMasterPrefs(prefs))
        prefs = Tax::MasterPrefsRec();
    out["SecurityType"] = std::to_string(prefs.securityType);
    // The page learns whether a password is set, never the stored value.
    out["hasProgramPassword"] = Html::DataFrameFlag(!prefs.programPassword.empty());
}

void MasterPrefsSecurityController::handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    const std::string action = PostedText(posted, "action");
    if (action == "UpdateSettings")
        onUpdateSettings(posted);
    else if (action == "GetUser")
        onGetUser(posted, out);
    else if (action == "UpdateUser")
        onUpdateUser(posted, out);
    else if (action == "ViewLogs")
        services().ViewSecurityLogs();
}

// All refusals come before the store is opened for writing, and a refused post gives the page no
// message.
void MasterPrefsSecurityController::onUpdateSettings(const HtmlBrowser::PostedFields& posted)
{
    if (services().IsPrepOnline() || !services().CheckRight(Right::kAdmin, false)) return;
    // The page always posts the type; a post without one, or with a type the
    // program does not know, changes nothing rather than turning protection off.
    if (!HasPosted(posted, "SecurityType")) return;
    const int type = PostedNumber(posted, "SecurityType");
    if (type < 0 || type > 2) return;
    // User-level protection without an administrator among the users would
    // let nobody change it back; the page refuses it, and so does the store.
    if (type == 2 && !HasAdministrator()) return;
    const auto store = Tax::CreateMasterDataMan(kReadWrite, "MasterPrefsSecurityController::onUpdateSettings", false);
    Tax::MasterPrefsRec prefs;
    // The online flag is passed as false because online data has already left the method at the
    // top.
    if (!ReadFirmPrefsForUpdate(*store, false, prefs)) return;
    prefs.securityType = type;
    // An empty password box keeps the stored password, so the type can be changed without typing
    // the password again.
    const std::string typed = PostedText(posted, "programPassword");
    if (!typed.empty()) prefs.programPassword = Tax::ProgramPassword::Make(PasswordText(typed));
    store->SaveMasterPrefs(prefs);
}

// Serves two requests. With the delete mark the user is removed, which needs the administrator
// right, and the answer holds the action alone; otherwise the answer carries the user's fields.
void MasterPrefsSecurityController::onGetUser(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    out["action"] = "GetUser";
    if (services().IsPrepOnline()) return;
    const std::string name = PostedText(posted, "GetUser_ID");
    if (PostedText(posted, "GetUser_Delete") == "1") {
        if (services().CheckRight(Right::kAdmin, false) && !name.empty())
            Tax::MasterDataLocal(kReadWrite, "MasterPrefsSecurityController::onGetUser", false).DeleteUser(name);
        return;
    }
    Tax::LocalUserRec user;
    // An empty name skips the lookup and leaves the default record, which gives the page the blank
    // fields of a new user. A name that is not found ends with the same record.
    if (!name.empty() &&
        !Tax::MasterDataLocal(kReadOnly, "MasterPrefsSecurityController::onGetUser", false).FindUser(name, user))
        user = Tax::LocalUserRec();
    out["PrepUser_Username"] = user.username;
    out["PrepUser_HasPassword"] = Html::DataFrameFlag(!user.password.empty());
    out["PrepUser_Rights_Admin"] = Html::DataFrameFlag(user.userRights.IsAdmin);
    for (const RightField& right : kStandardRights) out[right.field] = Html::DataFrameFlag(user.userRights.*right.member);
    // The test for an empty name keeps a blank record from matching an identity that came back
    // empty.
    out["isCurrentUser"] = Html::DataFrameFlag(!user.username.empty() && IsCurrentUser(user.username));
}

// Adds the user or updates an existing one under the same name. The action is always answered, but
// a refused post or an empty name gets no "AdminExists".
void MasterPrefsSecurityController::onUpdateUser(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    out["action"] = "UpdateUser";
    if (services().IsPrepOnline() || !services().CheckRight(Right::kAdmin, false)) return;
    // Blanks around the name are dropped, so " anna " updates the user "anna" instead of adding
    // another.
    const std::string name = StrTrimmed(PostedText(posted, "PrepUser_Username"));
    if (name.empty()) return;
    {
        // The block ends the read-write store's life before writeUserList opens its own store to
        // read the users back.
        Tax::MasterDataLocal store(kReadWrite, "MasterPrefsSecurityController::onUpdateUser", false);
        Tax::LocalUserRec user;
        // Set before the lookup, because a user that is not found is added from this same record.
        user.username = name;
        const bool found = store.FindUser(name, user);
        // An empty password box leaves an existing user's password as it is.
        const std::string typed = PostedText(posted, "PrepUser_Password");
        if (!typed.empty()) user.password = Tax::ProgramPassword::Make(PasswordText(typed));
        // A user never takes the administrator right from himself.
        if (!IsCurrentUser(user.username)) user.userRights.SetAdmin(PostedText(posted, "PrepUser_Rights_Admin") == "1");
        // Runs after SetAdmin so that it sees the new administrator mark. An administrator's
        // single rights are not taken from the post; for anyone else a right whose field is
        // missing or not "1" is turned off.
        if (!IsAdministrator(user.userRights))
            for (const RightField& right : kStandardRights)
                user.userRights.*right.member = PostedText(posted, right.field) == "1";
        if (found)
            store.UpdateUser(user);
        else
            store.AddUser(user);
    }
    // Sends only whether an administrator exists, counted again from the stored users, since this
    // update may have added or removed the last one.
    writeUserList(out, false);
}

}  // namespace MasterPrefs
