#include "modules/host/ModuleFiles.h"

#include <sys/stat.h>

#include "platform/core/FileOps.h"

namespace ModuleFiles {

namespace {

const char* const kStateCodes[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI",
                                   "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN",
                                   "MS", "MO", "MT", "NE", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK",
                                   "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VT", "VA", "WV", "WI"};

}  // namespace

std::span<const char* const> StateCodeTable()
{
    return kStateCodes;
}

std::string CalcLibraryPath(const std::string& folder, const std::string& prefix, const std::string& moduleName)
{
    return folder + prefix + (moduleName == "FEDERAL" ? std::string("FED") : moduleName) + "RULE.so";
}

std::string DataFilePath(const std::string& folder, const std::string& prefix, const std::string& moduleName)
{
    return folder + prefix + moduleName + ".DAT";
}

std::string PrintLibraryPath(const std::string& folder, const std::string& prefix)
{
    return folder + prefix + "FEDPAGES.so";
}

std::string ResolveNoCase(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return path;
    for (const platform::FoundFile& found : platform::FindFiles(path))
        if (!found.isDirectory)
            return found.path;
    return path;
}

}  // namespace ModuleFiles
