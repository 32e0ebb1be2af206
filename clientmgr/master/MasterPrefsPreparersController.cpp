/*
 * Lists the preparers, passes edits on to the preparer editor and keeps the default preparer, with
 * separate paths for local and online data. Both first display and refresh go through writeFields,
 * which reads and sorts the preparers, writes the lists and then adds the default. An edit post
 * does its work first and then answers with a freshly read list. Locally the default travels as a
 * full name and is turned back into a key when it is stored; online it is sent as an id and not
 * stored from here.
 */
#include "clientmgr/master/MasterPrefsPreparersController.h"

#include <algorithm>

#include "clientmgr/master/MasterPrefsServices.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "practice/records/UserRights.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/PracticeApi.h"

namespace MasterPrefs {

namespace {

constexpr const char* kYear = "2016";

// Null when there is no API client, so callers have to test the result before using it.
std::unique_ptr<Tax::MasterDataRemote> RemoteStore(int accessMode, const std::string& caller)
{
    PrepApiClient* client = Tax::PracticeApiClient();
    if (client == nullptr) return nullptr;
    return std::make_unique<Tax::MasterDataRemote>(*client, kYear, accessMode, caller);
}

}  // namespace

// The order of the tests matters: a preparer with HasWaypostID set is "Assigned" even when
// LoginEmailSent is set too. The other two texts are links in HTML.
std::string MasterPrefsPreparersController::StatusText(const Tax::PreparerRec& preparer)
{
    if (preparer.HasWaypostID) return "Assigned";
    if (preparer.LoginEmailSent) return "<a href=\"#\">Email Sent</a>";
    return "<a href=\"#\">Not Invited</a>";
}

// The lists are parallel: entry n of names, ids and extras describes the same row, so every push
// must be matched in the others. With local data the extras stay empty.
void MasterPrefsPreparersController::writePrepList(const std::vector<Tax::PreparerRec>& preparers,
                                                   Html::DataFrameFields& out)
{
    const bool online = services().IsPrepOnline();
    std::vector<std::string> names;
    std::vector<std::string> ids;
    std::vector<std::string> extras;
    for (const Tax::PreparerRec& preparer : preparers) {
        names.push_back(preparer.FullName);
        ids.push_back(std::to_string(preparer.PreparerID));
        if (online) extras.push_back(StatusText(preparer));
    }
    if (online) {
        // The inactive preparers are added behind the sorted active ones and are not sorted among
        // them. Without a remote store the page simply gets no deactivated rows.
        std::vector<Tax::PreparerRec> inactive;
        if (auto store = RemoteStore(1, "MasterPrefsPreparersController::writePrepList")) store->GetInactivePreparerList(inactive);
        for (const Tax::PreparerRec& preparer : inactive) {
            names.push_back(preparer.FullName);
            ids.push_back(std::to_string(preparer.PreparerID));
            extras.push_back("Deactivated");
        }
    }
    out["PrepList"] = Html::DataFrameList(names);
    out["PrepIDList"] = Html::DataFrameList(ids);
    out["PrepExtraData"] = Html::DataFrameList(extras);
}

void MasterPrefsPreparersController::writeFields(Html::DataFrameFields& out, const char* action,
                                                 const std::string& caller)
{
    const bool online = services().IsPrepOnline();
    out["action"] = action;
    std::vector<Tax::PreparerRec> preparers;
    Tax::CreateMasterDataMan(1, caller, false)->GetPreparerList(preparers);
    // Plain string comparison, so capitals come before small letters: "Baker" stands before
    // "adams". Preparers with equal names keep the order in which the store returned them.
    std::stable_sort(preparers.begin(), preparers.end(),
                     [](const Tax::PreparerRec& a, const Tax::PreparerRec& b) { return a.FullName < b.FullName; });
    // A practice's only preparer is its login's default without being asked.
    if (!online) PrepHelpers::TakeOnlyPreparer(preparers, caller);
    writePrepList(preparers, out);
    // The current key is read after the only preparer may have been made the default, so this
    // answer already shows that choice.
    const auto store = Tax::CreateMasterDataMan(1, caller, false);
    int current = 0;
    const bool haveCurrent = store->GetCurrentPrepKey(current);
    // Online the field is always sent, as an id or as empty text. Locally it holds the full name
    // and is left out when there is no current key or the key finds no preparer.
    if (online) {
        out["DefaultPrep"] = haveCurrent && current > 0 ? std::to_string(current) : std::string();
    } else if (haveCurrent) {
        Tax::PreparerRec preparer;
        if (store->GetPreparer(current, preparer)) out["DefaultPrep"] = preparer.FullName;
    }
}

void MasterPrefsPreparersController::initDataFrame(Html::DataFrameFields& out)
{
    out["isPrepOnline"] = Html::DataFrameFlag(services().IsPrepOnline());
    writeFields(out, "InitDataFrame", "MasterPrefsPreparersController::initDataFrame");
}

// An edit is answered under the action name of a refresh, so the page receives the complete list
// after it, even when the edit was refused. "UpdateSettings" leaves the answer empty.
void MasterPrefsPreparersController::handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    const std::string action = PostedText(posted, "action");
    if (action == "UpdateSettings") {
        onUpdateSettings(posted);
    } else if (action == "EditPreparer") {
        onEditPreparer(posted);
        writeFields(out, "RefreshPrepList", "MasterPrefsPreparersController::onRefreshPrepList");
    } else if (action == "RefreshPrepList") {
        writeFields(out, "RefreshPrepList", "MasterPrefsPreparersController::onRefreshPrepList");
    }
}

// Editing needs kEditPrep alone, while sending an invitation, deleting and switching active need
// kAdmin on top of it. The delete mark is tested first and wins over the invite mark.
void MasterPrefsPreparersController::onEditPreparer(const HtmlBrowser::PostedFields& posted)
{
    // The right is asked again here: the page's sections are only a view.
    if (!services().CheckRight(Right::kEditPrep, false)) return;
    const int id = PostedNumber(posted, "EditPreparer_ID");
    if (PostedText(posted, "EditPreparer_Delete") != "1") {
        if (PostedText(posted, "EditPreparer_ShowInvite") == "1") {
            if (services().CheckRight(Right::kAdmin, true)) services().EditPreparer(id, "frameInvite");
        } else {
            services().EditPreparer(id, "framePrepInfo");
        }
        return;
    }
    if (!services().CheckRight(Right::kAdmin, true)) return;
    if (!services().IsPrepOnline()) {
        Tax::CreateMasterDataMan(2, "MasterPrefsPreparersController::onEditPreparer", false)->DeletePreparer(id);
        return;
    }
    const auto store = RemoteStore(2, "MasterPrefsPreparersController::onEditPreparer");
    if (store == nullptr) return;
    Tax::PreparerSecurityRec security;
    // The active state decides what the toggle will do. The two refusals below apply to an active
    // preparer, so an inactive one goes straight to TogglePreparerActive and is activated again.
    // An owner who tries to deactivate himself gets the first message, as that test comes first.
    store->GetPreparerSecurity(id, security);
    const PrepApiClient* client = Tax::PracticeApiClient();
    if (security.Active && client != nullptr && security.PreparerID == client->getPreparerID())
        services().MessageBox(kCannotDeactivateSelfText, platform::MB_OK);
    else if (security.Active && security.rights.IsSuperAdmin)
        services().MessageBox(kCannotDeactivateOwnerText, platform::MB_OK);
    else
        store->TogglePreparerActive(id);
}

// Does nothing for online data, or when the post carries no "DefaultPrep"; an absent field thus
// leaves the stored default alone.
void MasterPrefsPreparersController::onUpdateSettings(const HtmlBrowser::PostedFields& posted)
{
    if (services().IsPrepOnline() || !HasPosted(posted, "DefaultPrep")) return;
    // The page posts the preparer's full name, as writeFields sent it, and the store wants the
    // key.
    const int key = PrepHelpers::GetPrepKey(PostedText(posted, "DefaultPrep"));
    Tax::CreateMasterDataMan(2, "MasterPrefsPreparersController::onUpdateSettings", false)->SetCurrentPrepKey(key);
}

}  // namespace MasterPrefs
