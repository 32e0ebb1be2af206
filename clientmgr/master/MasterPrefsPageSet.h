// The master information dialog's program side without its window: the six
// tab controllers, the first and the hidden tabs, the main data frame (start
// form and permissions) and where each posted form goes.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>

#include "clientmgr/master/MasterPrefsPageController.h"

namespace MasterPrefs {

class MasterPrefsDirectoriesController;

// What the dialog does with one posted form.
struct PostAnswer {
    // The data-frame file to write again (empty: none) and its body; the
    // tab it answers (-1 the main page).
    std::string dataFrameFile;
    int page = -1;
    std::string body;
    // The page asked to end the dialog.
    bool close = false;
};

class MasterPrefsPageSet {
public:
    // Security is left out while the data is online or the user is no
    // administrator.
    explicit MasterPrefsPageSet(IMasterPrefsServices& services);
    ~MasterPrefsPageSet();
    MasterPrefsPageSet(const MasterPrefsPageSet&) = delete;
    MasterPrefsPageSet& operator=(const MasterPrefsPageSet&) = delete;

    void setInitialPage(int page) { initialPage_ = page; }
    int initialPage() const { return initialPage_; }
    void hidePage(int page) { hidden_.insert(page); }
    bool isPageHidden(int page) const { return hidden_.count(page) != 0; }

    MasterPrefsPageController& controller(int page);
    // The Directories tab moved to a folder that holds another practice:
    // the client manager reads its list again.
    bool isClientDataReloadNeeded() const;

    // The main data frame's first body: "<form>" and the start fields.
    std::string writeInitDataFrame() const;
    // The sections' permission words the current user holds, each followed
    // by a blank, in the page's order.
    std::string permissionWords();
    // A page's first data-frame body.
    std::string pageInitBody(int page);
    // A posted form of the page: the main page's, a tab's or "close".
    PostAnswer onPost(const HtmlBrowser::PostedFields& posted);

private:
    IMasterPrefsServices& services_;
    std::array<std::unique_ptr<MasterPrefsPageController>, kPageCount> controllers_;
    MasterPrefsDirectoriesController* directories_ = nullptr;
    int initialPage_ = 0;
    std::set<int> hidden_;
};

}  // namespace MasterPrefs
