/*
 * Applies the user's choice between online and local storage and tells the page whether to close.
 * OnPost passes a posted selection to OnSelection, which sets the storage flag, and for local data
 * the folder, before InitializePrep opens the storage.
 */
#include "clientmgr/setup/PrepStorage.h"

#include "clientmgr/master/MasterPrefsPageController.h"
#include "foundation/strings/StrHelpers.h"

namespace Setup {

// Read once, before a choice made here can be stored, so the answer holds for the page's whole
// life.
PrepStorage::PrepStorage(IPrepStorageHost& host) : host_(host), firstStartup_(host.StoredStorageChoice() == -1) {}

void PrepStorage::InitDataFrame(Html::DataFrameFields& out) const
{
    out["firstStartup"] = std::string(1, firstStartup_ ? '1' : '0');
}

PrepStorage::Result PrepStorage::OnSelection(const std::string& selection)
{
    if (AsciiLower(selection) == "online") {
        host_.SetPrepOnline(true);
        return host_.InitializePrep() ? kClose : kStay;
    }
    if (AsciiLower(selection) == "local") {
        host_.SetPrepOnline(false);
        const std::string folder = host_.BrowseForFolder(host_.GetClientDataPath(), kChooseFolderTitle);
        // The flag is already set to local here; a cancelled picker keeps the old folder and opens
        // nothing.
        if (folder.empty()) return kStay;
        host_.SetClientDataPath(WithTrailingSeparator(folder));
        return host_.InitializePrep() ? kClose : kStay;
    }
    return kClose;
}

PrepStorage::Result PrepStorage::OnPost(const HtmlBrowser::PostedFields& posted)
{
    if (!MasterPrefs::HasPosted(posted, "selection")) return kStay;
    return OnSelection(MasterPrefs::PostedText(posted, "selection"));
}

std::string WithTrailingSeparator(std::string folder)
{
    // "/data" becomes "/data/". An empty text would become "/", which is why OnSelection turns it
    // away first.
    if (!folder.empty() && folder.back() == '/') return folder;
    folder.push_back('/');
    return folder;
}

}  // namespace Setup
