// What the preparer preferences' page posts: the whole input is the body of
// its one post (OK with the numbered column fields and the sort choice, the
// states list, Cancel). Each post runs over a fresh local practice folder
// with a user signed in; the page the preferences give next must stay a data
// frame of escaped hidden inputs, its lists valid JSON, the columns no more
// than the table holds.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "clientmgr/master/BatchMasterPrefsServices.h"
#include "clientmgr/master/PrepPreferences.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "fuzz/FuzzSupport.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"
#include "platform/core/Prompt.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataCache.h"

namespace {

// Only the inputs the writer makes; every list a JSON array of texts.
void CheckAnswer(const Html::DataFrameFields& fields)
{
    const std::string body = Html::DataFrameInputs(fields);
    if (FuzzSupport::CountOf(body, "<") != FuzzSupport::CountOf(body, "<input ")) __builtin_trap();
    for (const char* list : {"displayColumnsItems", "notDisplayColumnsItems", "attachedStates"}) {
        const auto it = fields.find(list);
        if (it == fields.end()) __builtin_trap();
        Json::Value parsed;
        std::string errors;
        const std::string& text = it->second;
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors) || !parsed.isArray())
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = FuzzSupport::PrivateFolder() / "practice";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    Tax::AppServices().WriteProfileString("MASTERFORM", "PREPDATAPATH", folder.string() + "/");
    ::CurrentLocalUserName = "fuzz";
    Tax::ResetLocalDataCache();

    const HtmlBrowser::PostedFields posted =
        HtmlBrowser::ParsePostedForm(std::string_view(reinterpret_cast<const char*>(data), size));
    MasterPrefs::BatchMasterPrefsServices services(platform::IDNO);
    {
        MasterPrefs::PrepPreferences prefs(services);
        prefs.OnPost(posted);
        if (prefs.DisplayedColumns().size() > Tax::GetClientMgrColumnTable().size()) __builtin_trap();
        CheckAnswer(prefs.DataFrame());
    }
    // The page opened again reads what the post stored.
    Tax::ResetLocalDataCache();
    MasterPrefs::PrepPreferences again(services);
    CheckAnswer(again.DataFrame());
    Tax::ResetLocalDataCache();
    return 0;
}
