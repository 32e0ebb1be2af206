/*
 * Joins a file name onto this year's client data folder or last year's preparer folder without
 * adding a separator, so each folder has to end with one.
 */
#include "prepdata/base/PrepDataPaths.h"

#include "foundation/misc/Misc.h"
#include "prepdata/base/PriorYearFolder.h"

namespace Tax {

xstring PrepDataFilePath(const std::string& name)
{
    std::string folder;
    Misc::GetClientDataPath(folder);
    return folder + name;
}

xstring PriorYearPrepDataFilePath(const std::string& name)
{
    const std::string folder = FindPriorYearPrepDataPath();
    return folder.empty() ? xstring() : xstring(folder + name);
}

}  // namespace Tax
