// The storage choice page's program side: where the practice's data lives
// (online, or a folder on this computer or a share). The page closes once
// the chosen storage opens; a failed opening keeps it, so another choice
// can be made.
#pragma once

#include <string>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

namespace Setup {

// What the page asks of the application: the storage flags, opening the
// storage, the client data folder and the folder picker.
class IPrepStorageHost {
public:
    virtual ~IPrepStorageHost() = default;
    // SETTINGS PREPONLINE, or -1 when never written.
    virtual int StoredStorageChoice() = 0;
    virtual void SetPrepOnline(bool online) = 0;
    // Opens the chosen storage (the online sign-in, the local master data);
    // false leaves the storage not set up.
    virtual bool InitializePrep() = 0;
    virtual std::string GetClientDataPath() = 0;
    virtual void SetClientDataPath(const std::string& folder) = 0;
    // The folder picker; empty when the user cancelled.
    virtual std::string BrowseForFolder(const std::string& start, const std::string& title) = 0;
};

inline constexpr const char* kChooseFolderTitle = "Select Client Data Directory";

class PrepStorage {
public:
    // What a choice did to the page.
    enum Result { kClose = 0, kStay = 2 };

    explicit PrepStorage(IPrepStorageHost& host);

    // The edition never recorded a storage choice: the page welcomes a new
    // practice instead of asking again.
    bool IsFirstStartup() const { return firstStartup_; }
    void InitDataFrame(Html::DataFrameFields& out) const;
    // "online", "local" (either case); anything else closes without a choice.
    Result OnSelection(const std::string& selection);
    // A posted form: "selection" applies a choice; without it nothing changes.
    Result OnPost(const HtmlBrowser::PostedFields& posted);

private:
    IPrepStorageHost& host_;
    bool firstStartup_ = false;
};

// A chosen folder as stored: it ends in the path separator.
std::string WithTrailingSeparator(std::string folder);

}  // namespace Setup
