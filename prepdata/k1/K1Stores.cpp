/*
 * Decides where K-1s are kept and finds or names the files that hold them. CreateK1DataMan picks
 * the online store or the local file anew at each call. The two Find functions build candidate
 * paths from the configured folders and let FirstExisting take the first one present, so they
 * differ only in the folders asked and their order.
 */
#include "prepdata/k1/K1Stores.h"

#include <initializer_list>

#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "prepdata/k1/K1DataLocal.h"
#include "prepdata/k1/K1DataRemote.h"
#include "prepdata/online/PracticeApi.h"

namespace Tax {

namespace {

std::string InFolder(std::string folder)
{
    // An empty folder must stay an empty path, which FirstExisting skips; with the file name added
    // it would look like a real candidate.
    if (folder.empty()) return {};
    MiscDesktop::SetTrailingBackslash(folder, false);
    return folder + K1DataLocal::kFileName;
}

std::string ClientDataFile(bool defaultOnly)
{
    std::string folder;
    Misc::GetClientDataPath(folder, 0, defaultOnly);
    return InFolder(folder);
}

std::string MainDataDirFile()
{
    std::string folder;
    Misc::ExpandDocumentsPath(folder, AppServices().GetProfileString("SETTINGS", "MAINDATADIR"));
    return InFolder(folder);
}

// The order of the list is the priority. All the paths are worked out before the first is tested,
// since the list is built when the call is made.
std::string FirstExisting(std::initializer_list<std::string> paths)
{
    for (const std::string& path : paths)
        if (!path.empty() && MiscDesktop::FileExists(path)) return path;
    return {};
}

}  // namespace

std::unique_ptr<K1DataMan> CreateK1DataMan(int mode, const std::string& callerName)
{
    if (!AppServices().IsPrepOnline()) return std::make_unique<K1DataLocal>(mode, callerName);
    PrepApiClient* client = PracticeApiClient();
    // Without a session the caller gets null and must test for it. There is no fallback to the
    // local file, so an online practice's K-1s do not end up in it.
    if (client == nullptr) return nullptr;
    return std::make_unique<K1DataRemote>(*client, kPracticeApiYear, mode, callerName);
}

std::string FindK1ImportFile()
{
    return FirstExisting({ClientDataFile(false), ClientDataFile(true), MainDataDirFile(),
                          InFolder(MiscDesktop::GetDataFolder(false))});
}

std::string FindK1FileForConditions()
{
    return FirstExisting({MainDataDirFile(), InFolder(MiscDesktop::GetDataFolder(false)), ClientDataFile(false)});
}

std::string K1ExportFileName(int returnType, const std::string& issuerName)
{
    std::string name = issuerName;
    // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative and so as
    // control characters where char is signed.
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    // " ..A/B " has become " ..A_B " by now; cutting the front and then the end leaves "A_B", and
    // the file is "K1Import16 - A_B.dat". A name of only points and blanks finds no start; it must
    // become empty here, because substr throws when given npos.
    const std::size_t start = name.find_first_not_of(". ");
    name = start == std::string::npos ? std::string() : name.substr(start);
    const std::size_t end = name.find_last_not_of(' ');
    name = end == std::string::npos ? std::string() : name.substr(0, end + 1);
    const bool business = returnType == 4 || returnType == 2 || returnType == 5;
    if (!business || name.empty()) return K1DataLocal::kFileName;
    return "K1Import16 - " + name + ".dat";
}

}  // namespace Tax
