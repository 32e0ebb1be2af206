/*
 * Offers the preparers without an account to a signed-in user who has none assigned, and links the
 * one chosen. InitDataFrame supplies the choices, OnInvitePrep applies the posted one, and both
 * report the need through NeedsInvite, which asks the host afresh at each call.
 */
#include "clientmgr/setup/PrepStartupInviteSelf.h"

#include <vector>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"

namespace Setup {

bool PrepStartupInviteSelf::NeedsInvite()
{
    return host_.IsPrepOnline() && host_.SessionPreparerId() == -1;
}

void PrepStartupInviteSelf::InitDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    const bool needed = NeedsInvite();
    out["needsInvite"] = Html::DataFrameFlag(needed);
    if (!needed) return;
    std::vector<Tax::PreparerRec> preparers;
    Tax::CreateMasterDataMan(1, "PrepStartupInviteSelf::initDataFrame", false)->GetPreparerList(preparers);
    std::vector<std::string> names;
    std::vector<std::string> ids;
    // A preparer linked to an account already belongs to someone else.
    for (const Tax::PreparerRec& preparer : preparers) {
        if (preparer.HasWaypostID) continue;
        names.push_back(preparer.FullName);
        // Added in step with the names: the two lists match by position.
        ids.push_back(std::to_string(preparer.PreparerID));
    }
    out["prepNames"] = Html::DataFrameList(names);
    out["prepValues"] = Html::DataFrameList(ids);
}

void PrepStartupInviteSelf::OnInvitePrep(const HtmlBrowser::PostedFields& posted,
                                         Html::DataFrameFields& out)
{
    out["action"] = "InvitePreparer";
    int id = MasterPrefs::PostedNumber(posted, "Preparer_ID");
    // When the editor saves nothing it gives -1, which fails the check below, so no link is tried.
    if (id <= 0) id = host_.AddPreparer();
    Tax::PreparerRec preparer;
    // The record is read again because it may have been linked or removed since the page offered
    // it.
    if (id > 0 && Tax::CreateMasterDataMan(1, "PrepStartupInviteSelf::onInvitePrep", false)->GetPreparer(id, preparer) &&
        preparer.PreparerID > 0 && !preparer.HasWaypostID)
        host_.InviteSelf(preparer.PreparerID);
    // A refused link shows up here as a flag that is still set.
    out["needsInvite"] = Html::DataFrameFlag(NeedsInvite());
}

}  // namespace Setup
