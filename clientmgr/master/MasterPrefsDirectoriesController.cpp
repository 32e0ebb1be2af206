/*
 * Shows the preparer edition's folders and stores the ones the page posts, moving the practice's
 * files first when the client data folder changes. Paths pass through three forms: the page's
 * display text, the form kept in the settings, and the expanded path used for file access.
 * onUpdateSettings turns the first into the second, and moveClientData expands it to check, create
 * and fill the folder. The new client data folder is written to the settings only after
 * moveClientData returns true; a refused question, a failed creation or a failed copy leaves the
 * old one.
 */
#include "clientmgr/master/MasterPrefsDirectoriesController.h"

#include <filesystem>
#include <vector>

#include "clientmgr/master/MasterPrefsServices.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/constants/GlobalConstants.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "print/center/PrintSettingsSerializer.h"

namespace MasterPrefs {

namespace {

constexpr const char* kSection = "MASTERFORM";
constexpr const char* kEinBookFileName = "pr16db.dat";

// These values index kFolders, so both must keep the same order; kFolderCount sizes the table and
// ends the loops over it.
enum Folder { kClientData, kPdf, kLogs, kBackup, kEFiles, kTemp, kFolderCount };

struct Directory {
    const char* field;
    const char* key;
};
// In the page's order; the client data folder's setting is the one the
// rest of the program reads as "PREPDATAPATH" (setting names ignore case).
constexpr Directory kFolders[kFolderCount] = {
    {"Directory_ClientData", "PrepDataPath"}, {"Directory_PDF", "PrepPDFPath"},
    {"Directory_Logs", "PrepLogPath"},        {"Directory_Backup", "PrepAutoBackupPath"},
    {"Directory_EFiles", "PrepEFilePath"},    {"Directory_Temp", "PrepTempPath"},
};

// "C:\Tax" becomes "C:/Tax/". An empty text stays empty and does not turn into "/", which would
// name the root.
std::string AsFolder(std::string folder)
{
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string Expanded(const std::string& folder)
{
    std::string out;
    return Misc::ExpandDocumentsPath(out, folder);
}

std::string CurrentClientDataFolder()
{
    std::string folder;
    return AsFolder(Misc::GetClientDataPath(folder));
}

// The PDF default hangs from the client data folder in use: with "/a/" it is "/a/PDF/". Logs,
// backups and e-files hang from the path fetched at the top of this function instead.
std::string DefaultOf(int which)
{
    std::string clientData;
    MiscDesktop::GetClientDataPath(clientData, 0, true);
    clientData = AsFolder(clientData);
    switch (which) {
    case kClientData: return clientData;
    case kPdf: return CurrentClientDataFolder() + "PDF/";
    case kLogs: return clientData + "Logs/";
    case kBackup: return clientData + "Auto-Backup/";
    case kEFiles: return clientData + "EFiles/";
    default: return AsFolder(Misc::GetDataDirectory()) + "tmp/";
    }
}

bool Exists(const std::string& path)
{
    // The error_code overload does not throw; a path that cannot be looked up counts as missing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

std::string MasterPrefsDirectoriesController::ToDisplayPath(const std::string& path)
{
    return Misc::GetDisplayDataPath(path);
}

std::string MasterPrefsDirectoriesController::FromDisplayPath(const std::string& path)
{
    return Misc::MakeDocumentsRelative(path);
}

// Both folders must end in a slash, as AsFolder leaves them, because the name is appended without
// a separator.
bool MasterPrefsDirectoriesController::isFileInBoth(const std::string& oldFolder, const std::string& newFolder,
                                                    const std::string& name)
{
    return Exists(Expanded(oldFolder) + name) && Exists(Expanded(newFolder) + name);
}

bool MasterPrefsDirectoriesController::copyFileToFolder(const std::string& oldFolder, const std::string& newFolder,
                                                        const std::string& name)
{
    const std::string from = Expanded(oldFolder) + name;
    const std::string to = Expanded(newFolder) + name;
    // Nothing to bring along, or the new folder has its own copy: both fine.
    if (!Exists(from)) return true;
    return MiscDesktop::CopyFileChecked(from, to, false, false, platform::kPrivateFileMode);
}

void MasterPrefsDirectoriesController::initDataFrame(Html::DataFrameFields& out)
{
    out["action"] = "InitDataFrame";
    const bool online = services().IsPrepOnline();
    out["isPrepOnline"] = Html::DataFrameFlag(online);
    for (int which = 0; which < kFolderCount; ++which) {
        // Online, the backup folder is left out of the answer here and skipped again in
        // onUpdateSettings.
        if (online && which == kBackup) continue;
        const Directory& directory = kFolders[which];
        const std::string fallback = DefaultOf(which);
        std::string value = which == kClientData ? CurrentClientDataFolder()
                                                 : Tax::AppServices().GetProfileString(kSection, directory.key, "");
        // Tested before AsFolder runs, so a folder that was never set shows its default.
        if (value.empty()) value = fallback;
        out[std::string(directory.field) + "_Default"] = ToDisplayPath(fallback);
        out[directory.field] = ToDisplayPath(AsFolder(value));
    }
}

void MasterPrefsDirectoriesController::handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields&)
{
    if (PostedText(posted, "action") == "UpdateSettings") onUpdateSettings(posted);
}

bool MasterPrefsDirectoriesController::moveClientData(const std::string& oldFolder, const std::string& newFolder)
{
    const std::string target = Expanded(newFolder);
    // The added "." asks for the folder itself: "/data/new/" is looked up as "/data/new/.".
    if (!Exists(target + ".")) {
        if (services().MessageBox(kCreateQuestionHead + newFolder + kCreateQuestionTail,
                                  platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
        if (!platform::MakePrivateFolders(target)) {
            services().MessageBox(kCreateFailedText, platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
    }

    const std::string prefsFile = Tax::LocalDataLocal::GetUserFileStem() + ".dat";
    const char* const shared[] = {Tax::kMasterFileName, Tax::ClientListDataLocal::kListFileName, Tax::kOfflineFileName,
                                  kEinBookFileName};
    // The flags follow the order of shared: 0 is the master file and 1 the client list. The copies
    // and the reload test below rely on these positions.
    bool inBoth[4] = {};
    bool anyInBoth = false;
    // The assignment stands left of || so that it runs for every file. With anyInBoth first, the
    // first hit would end the checks, and later files would look absent from the new folder.
    for (int i = 0; i < 4; ++i) anyInBoth = (inBoth[i] = isFileInBoth(oldFolder, newFolder, shared[i])) || anyInBoth;
    if (anyInBoth) services().MessageBox(kReloadText, platform::MB_OK | platform::MB_ICONINFORMATION);

    // The block below closes both stores before a failure is reported and before the caller writes
    // the setting.
    std::string failed;
    {
        Tax::MasterDataLocal master(2, "MasterPrefsDirectoriesController::onUpdateSettings", false);
        Tax::LocalDataLocal prefs(2, "MasterPrefsDirectoriesController::onUpdateSettings", false);
        // The preference file on disk gets what the program holds in memory.
        if (prefs.IsOpen()) Tax::SaveLocalDataCache(prefs);
        // Only the first failed name is kept for the message; the remaining files are still tried.
        const auto note = [&failed](bool copied, const std::string& name) {
            if (!copied && failed.empty()) failed = name;
        };
        // The master file is copied through its open store, so the loop for the plain file copies
        // starts at 1.
        if (!inBoth[0] && master.IsOpen()) note(master.CopyDataFile(target + Tax::kMasterFileName), Tax::kMasterFileName);
        for (int i = 1; i < 4; ++i)
            if (!inBoth[i]) note(copyFileToFolder(oldFolder, newFolder, shared[i]), shared[i]);
        // The preference file goes through its store as well, after the cache was saved into it.
        // It is skipped when the new folder already has one or the old folder has none.
        if (!isFileInBoth(oldFolder, newFolder, prefsFile) && prefs.IsOpen() && Exists(Expanded(oldFolder) + prefsFile))
            note(prefs.CopyDataFile(target + prefsFile), prefsFile);
    }
    // Earlier moves count too: once true, the flag stays true for the life of this controller.
    reloadNeeded_ = reloadNeeded_ || inBoth[0] || inBoth[1];
    if (!failed.empty()) {
        services().MessageBox(kCopyFailedText + failed + kCopyFailedTail, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}

void MasterPrefsDirectoriesController::onUpdateSettings(const HtmlBrowser::PostedFields& posted)
{
    if (!services().CheckRight(Right::kModifyDirs, false)) return;
    const bool online = services().IsPrepOnline();
    // Read once before the loop, because the loop may write a new client data folder.
    const std::string oldFolder = CurrentClientDataFolder();
    // A move that fails skips only the client data setting; the other posted folders are still
    // stored.
    for (int which = 0; which < kFolderCount; ++which) {
        const Directory& directory = kFolders[which];
        // A post without a folder (or with an emptied one) keeps the setting.
        const std::string typed = StrTrimmed(PostedText(posted, directory.field));
        if (typed.empty() || (online && which == kBackup)) continue;
        // The slash is added before the comparison with oldFolder, which went through AsFolder
        // too, so a missing last slash alone does not start a move.
        const std::string folder = AsFolder(FromDisplayPath(typed));
        // The client data folder names the new one only once the practice's
        // files are there.
        if (which == kClientData && folder != oldFolder && !moveClientData(oldFolder, folder)) continue;
        Tax::AppServices().WriteProfileString(kSection, directory.key, folder);
        if (which == kPdf) PrintCenter::SetPrintPdfDir(folder);
    }
}

}  // namespace MasterPrefs
