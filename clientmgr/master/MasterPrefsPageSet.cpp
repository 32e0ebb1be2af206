#include "clientmgr/master/MasterPrefsPageSet.h"

#include "clientmgr/master/MasterPrefsClientStatusController.h"
#include "clientmgr/master/MasterPrefsFirmController.h"
#include "clientmgr/master/MasterPrefsPreparersController.h"
#include "clientmgr/master/MasterPrefsServices.h"

namespace MasterPrefs {

namespace {

// Tabs whose controllers are still to come: their posts store nothing and
// their frames stay empty, so their pages show what they hold no further.
class PendingController final : public MasterPrefsPageController {
public:
    PendingController(IMasterPrefsServices& services, int page) : MasterPrefsPageController(services), page_(page) {}
    int page() const override { return page_; }
    void initDataFrame(Html::DataFrameFields& out) override { out["action"] = "InitDataFrame"; }
    void handleAction(const HtmlBrowser::PostedFields&, Html::DataFrameFields&) override {}

private:
    int page_;
};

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
    for (int page = 0; page < kPageCount; ++page)
        if (!controllers_[page]) controllers_[page] = std::make_unique<PendingController>(services, page);
    if (services.IsPrepOnline() || !services.CheckRight(Right::kAdmin, false)) hidden_.insert(kSecurity);
}

MasterPrefsPageSet::~MasterPrefsPageSet() = default;

MasterPrefsPageController& MasterPrefsPageSet::controller(int page)
{
    return *controllers_[page >= 0 && page < kPageCount ? page : 0];
}

std::string MasterPrefsPageSet::writeInitDataFrame() const
{
    std::string hidden;
    for (int page : hidden_) hidden += std::to_string(page) + " ";
    return Html::DataFrameForm({{"action", "InitDataFrame"}, {"initialPage", std::to_string(initialPage_)}, {"hiddenPages", hidden}});
}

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
    answer.close = HasPosted(posted, "close");
    return answer;
}

}  // namespace MasterPrefs
