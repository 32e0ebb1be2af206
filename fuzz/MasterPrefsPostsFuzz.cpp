// What the master information's page and the preparer editor's page post:
// the first byte picks the tab (0 Practice ... 5 General) or the editor (6),
// the rest is the posted body, JSON list fields and all. Each post runs over
// a fresh local master file; every answer must stay a data frame of escaped
// hidden inputs and never carry a stored password hash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "clientmgr/master/BatchMasterPrefsServices.h"
#include "clientmgr/master/MasterPrefsPageSet.h"
#include "clientmgr/master/PrepInfo.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "fuzz/FuzzSupport.h"
#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"
#include "platform/core/Prompt.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"

namespace {

constexpr const char* kSection = "MASTERFORM";
constexpr const char* kFolderKeys[] = {"PrepDataPath", "PrepPDFPath", "PrepLogPath", "PrepAutoBackupPath",
                                       "PrepEFilePath", "PrepTempPath"};

// The password hashes the practice keeps now: the program password and
// every user's. A posted text may well read "pbkdf2..." and be shown again;
// a stored hash never may.
std::vector<std::string> StoredHashes()
{
    std::vector<std::string> hashes;
    Tax::MasterDataLocal store(1, "MasterPrefsPostsFuzz", true);
    Tax::MasterPrefsRec prefs;
    if (store.GetMasterPrefs(prefs) && !prefs.programPassword.empty()) hashes.push_back(prefs.programPassword);
    std::vector<Tax::LocalUserRec> users;
    if (store.GetUserList(users))
        for (const Tax::LocalUserRec& user : users)
            if (!user.password.empty()) hashes.push_back(user.password);
    return hashes;
}

// Only the inputs the writer makes, their values escaped.
void CheckAnswer(const std::string& body)
{
    if (FuzzSupport::CountOf(body, "<") != FuzzSupport::CountOf(body, "<input "))
        __builtin_trap();
    for (const std::string& hash : StoredHashes())
        if (body.find(hash) != std::string::npos)
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::filesystem::path folder = FuzzSupport::PrivateFolder() / "practice";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    const std::string dataFolder = folder.string() + "/";
    Tax::AppServices().WriteProfileString(kSection, "PREPDATAPATH", dataFolder);

    const int target = data[0] % 7;
    HtmlBrowser::PostedFields posted =
        HtmlBrowser::ParsePostedForm(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    // Every question answered No: no folder is made for a move.
    MasterPrefs::BatchMasterPrefsServices services(platform::IDNO);
    if (target == 6) {
        MasterPrefs::PrepInfo editor(services);
        editor.SetPrepKey(-1);
        Html::DataFrameFields out;
        editor.DispatchAction(posted, out);
        CheckAnswer(Html::DataFrameInputs(out));
        return 0;
    }
    MasterPrefs::MasterPrefsPageSet set(services);
    // The client data folder stays where it is: a move would copy the
    // practice into whatever folder the input names.
    if (target == MasterPrefs::kDirectories) posted[Tax::xstring("Directory_ClientData")] = Tax::xstring(dataFolder);
    posted[Tax::xstring("page")] = Tax::xstring(MasterPrefs::InfoOf(target).postedName);
    CheckAnswer(set.onPost(posted).body);
    // Once more after the store, as the page reads the tab again.
    CheckAnswer(set.pageInitBody(target));
    for (const char* key : kFolderKeys) Tax::AppServices().DeleteProfileValue(kSection, key);
    return 0;
}
