/*
 * Tells the setup wizard what the practice already holds and whether the signed-in account still
 * needs a preparer. InitDataFrame reads the master data, then tries to link an online session to
 * the owner's record, and reports its flags last, so they show the outcome of that link.
 * OnShowMasterInfo answers the post that opens the preferences dialog.
 */
#include "clientmgr/setup/PrepStartup.h"

#include <vector>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"

namespace Setup {

void PrepStartup::InitDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    Tax::MasterPrefsRec prefs;
    std::vector<Tax::FirmLocationRec> locations;
    std::vector<Tax::PreparerRec> preparers;
    {
        // The block lets go of the store before the host is asked to link an account below; just
        // the records read here are kept.
        const auto store = Tax::CreateMasterDataMan(1, "PrepStartup::initDataFrame", false);
        // A failed read leaves the texts of a practice without imported data.
        if (!store->GetMasterPrefs(prefs)) prefs = Tax::MasterPrefsRec();
        if (!store->GetFirmLocationList(locations)) locations.clear();
        if (!store->GetPreparerList(preparers)) preparers.clear();
    }
    const bool importedOrg = prefs.PriorYearImported && !locations.empty() && !locations.front().Addr1.empty();
    const bool importedPrep = prefs.PriorYearImported && !preparers.empty();

    bool needsInviteSelf = false;
    if (host_.IsPrepOnline()) {
        if (host_.SessionPreparerId() == -1) {
            // Only the owner's record, already tied to an account, is taken
            // without asking; any other needs the user's choice.
            for (const Tax::PreparerRec& preparer : preparers) {
                if (!preparer.HasWaypostID || !host_.IsActiveOwner(preparer.PreparerID)) continue;
                // A refused link lets the search go on to the next matching record; the first
                // success ends it.
                if (host_.InviteSelf(preparer.PreparerID)) break;
            }
        }
        // Asked again, since a link made above may have given the session its preparer.
        needsInviteSelf = host_.SessionPreparerId() == -1;
    }
    out["importedOrg"] = Html::DataFrameFlag(importedOrg);
    out["importedPrep"] = Html::DataFrameFlag(importedPrep);
    out["needsInviteSelf"] = Html::DataFrameFlag(needsInviteSelf);
}

void PrepStartup::OnShowMasterInfo(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out)
{
    if (MasterPrefs::PostedText(posted, "action") != "showMasterInfo") return;
    host_.ShowMasterInfo();
    out["action"] = "ShowMasterInfo";
}

}  // namespace Setup
