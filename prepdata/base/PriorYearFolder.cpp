/*
 * Looks for last year's preparer folder in the stored setting first, then in the INI entry of one
 * return type's program. The setting does not depend on the type, so when it is present the search
 * over types ends at its first try.
 */
#include "prepdata/base/PriorYearFolder.h"

#include "foundation/services/AppServices.h"
#include "prepdata/base/PriorYearSettings.h"

namespace Tax {

namespace {

const char* IniKeyOf(int returnType)
{
    switch (returnType) {
    case 1: return "1040Prep_Maindir";
    case 2: return "1120SPrep_Maindir";
    case 3: return "1120Prep_Maindir";
    case 4: return "1065Prep_Maindir";
    case 5: return "1041Prep_Maindir";
    case 6: return "990Prep_Maindir";
    default: return nullptr;
    }
}

}  // namespace

std::string GetPriorYearPrepDataPath(int returnType)
{
    std::string stored = PriorYearSettings::MasterFormValue("PREPDATAPATH");
    if (!stored.empty()) return stored;
    const int type = returnType == 0 ? AppServices().GetReturnType() : returnType;
    const char* key = IniKeyOf(type);
    if (key == nullptr) return {};
    std::string folder = PriorYearSettings::IniValue(key);
    if (folder.empty()) return {};
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder + "Client Data/";
}

std::string FindPriorYearPrepDataPath()
{
    for (int type : {1, 6, 5, 4, 3, 2}) {
        std::string folder = GetPriorYearPrepDataPath(type);
        if (!folder.empty()) return folder;
    }
    return {};
}

}  // namespace Tax
