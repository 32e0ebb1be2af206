/*
 * Builds the controller of each tab and sends a posted form to the one its "page" field names. The
 * constructor also decides whether the Security tab is hidden, and onPost uses the hidden set to
 * keep posts away from such tabs. Controllers fill a field map, which is turned into body text
 * here; the caller receives that text with the name of the data-frame file to write. The start
 * form and the permission words of the main page are put together here as well.
 */
#include "clientmgr/master/MasterPrefsPageSet.h"

#include "clientmgr/master/MasterPrefsClientStatusController.h"
#include "clientmgr/master/MasterPrefsDirectoriesController.h"
#include "clientmgr/master/MasterPrefsFirmController.h"
#include "clientmgr/master/MasterPrefsGeneralController.h"
#include "clientmgr/master/MasterPrefsPreparersController.h"
#include "clientmgr/master/MasterPrefsSecurityController.h"
#include "clientmgr/master/MasterPrefsServices.h"

namespace MasterPrefs {

namespace {

// The permission words in the page's order and the right behind each.
constexpr std::pair<const char*, int> kPermissions[] = {
    {"Admin", Right::kAdmin},
    {"EditPractice", Right::kEditPractice},
    {"EditPrep", Right::kEditPrep},
    {"EditClientStatus", Right::kEditClientStatus},
    {"ModifyDirs", Right::kModifyDirs},
    {"ChangeFiling", Right::kChangeFiling},
    {"ChangeMisc", Right::kChangeMisc},
    {"ChangeCalc", Right::kChangeCalc},
};

}  // namespace

MasterPrefsPageSet::MasterPrefsPageSet(IMasterPrefsServices& services) : services_(services)
{
    controllers_[kPractice] = std::make_unique<MasterPrefsFirmController>(services);
    controllers_[kPreparers] = std::make_unique<MasterPrefsPreparersController>(services);
    controllers_[kClientStatus] = std::make_unique<MasterPrefsClientStatusController>(services);
    controllers_[kSecurity] = std::make_unique<MasterPrefsSecurityController>(services);
    auto directories = std::make_unique<MasterPrefsDirectoriesController>(services);
    // The plain pointer is taken before the move, after which the local one is null. The array
    // owns the controller, so the pointer stays valid as long as this object lives.
    directories_ = directories.get();
    controllers_[kDirectories] = std::move(directories);
    controllers_[kGeneral] = std::make_unique<MasterPrefsGeneralController>(services);
    // Decided once, at construction: a change of the user's rights later on does not show or hide
    // the tab in this object.
    if (services.IsPrepOnline() || !services.CheckRight(Right::kAdmin, false)) hidden_.insert(kSecurity);
}

MasterPrefsPageSet::~MasterPrefsPageSet() = default;

bool MasterPrefsPageSet::isClientDataReloadNeeded() const
{
    return directories_->reloadNeeded();
}

// An index out of range falls back to the Practice controller, in the same way as InfoOf, so the
// reference is valid for whatever int is passed.
MasterPrefsPageController& MasterPrefsPageSet::controller(int page)
{
    return *controllers_[page >= 0 && page < kPageCount ? page : 0];
}

// The set yields the hidden tabs in ascending order, each followed by a blank: tabs 3 and 1 hidden
// give "1 3 ".
std::string MasterPrefsPageSet::writeInitDataFrame() const
{
    std::string hidden;
    for (int page : hidden_) hidden += std::to_string(page) + " ";
    return Html::DataFrameForm({{"action", "InitDataFrame"}, {"initialPage", std::to_string(initialPage_)}, {"hiddenPages", hidden}});
}

// Asks the rights again at each call, so an "UpdatePermissions" post picks up a change made while
// the dialog is open.
std::string MasterPrefsPageSet::permissionWords()
{
    std::string words;
    for (const auto& [word, right] : kPermissions)
        if (services_.CheckRight(right, false)) words += std::string(word) + " ";
    return words;
}

std::string MasterPrefsPageSet::pageInitBody(int page)
{
    Html::DataFrameFields fields;
    controller(page).initDataFrame(fields);
    return Html::DataFrameInputs(fields);
}

// The main page's name is not in the tab table and is therefore tested first. An unknown or hidden
// tab reaches no controller, and its answer keeps the empty file name and page -1, which tells the
// caller to write nothing.
PostAnswer MasterPrefsPageSet::onPost(const HtmlBrowser::PostedFields& posted)
{
    PostAnswer answer;
    if (HasPosted(posted, "page")) {
        const std::string page = PostedText(posted, "page");
        if (page == "MasterPrefs") {
            answer.dataFrameFile = "masterprefs_dataframe.htm";
            if (PostedText(posted, "action") == "UpdatePermissions")
                answer.body = Html::DataFrameForm({{"action", "UpdatePermissions"}, {"permissions", permissionWords()}});
        } else if (const PageInfo* info = FindPostedPage(page); info != nullptr && !isPageHidden(info->index)) {
            Html::DataFrameFields fields;
            controller(info->index).handleAction(posted, fields);
            answer.dataFrameFile = info->dataFrameFile;
            answer.page = info->index;
            answer.body = Html::DataFrameInputs(fields);
        }
    }
    // Read apart from the page, so one post can store a tab's settings and end the dialog; the
    // tab's action has already run by this point.
    answer.close = HasPosted(posted, "close");
    return answer;
}

}  // namespace MasterPrefs
