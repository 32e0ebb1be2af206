#include "modules/moduleinfo/CIniInfo.h"

#include <strings.h>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "platform/core/PrivateProfile.h"

namespace {

// The private-profile reader's buffer holds 260 characters with the NUL.
constexpr std::size_t kMaxValueLength = 259;

}  // namespace

std::string CIniInfo::GetIniString(const std::string& section, const std::string& key, const std::string& file,
                                   const std::string& defaultValue)
{
    std::string value = platform::GetPrivateProfileString(section, key, defaultValue, file);
    if (value.size() > kMaxValueLength)
        value.resize(kMaxValueLength);
    return value;
}

void CIniInfo::WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                              const std::string& file)
{
    if (!platform::WritePrivateProfileString(section, key, value, file))
        Tax::Log(2, ("CIniInfo::WriteIniString unable to write " + section + "/" + key + " to " + file).c_str());
}

std::string CIniInfo::BuildKey(const std::string& module, const std::string& name, const std::string& type)
{
    const bool federal = module.size() >= 3 && strncasecmp(module.c_str(), "FED", 3) == 0;
    return (federal ? std::string() : module) + (type.empty() ? CurrentTypeText() : type) + "PREP_" + name;
}

std::string CIniInfo::CurrentTypeText()
{
    switch (Tax::AppServices().GetReturnType()) {
    case Tax::ReturnType::Form1040:
        return "1040";
    case Tax::ReturnType::Form1120S:
        return "1120S";
    case Tax::ReturnType::Form1120:
        return "1120";
    case Tax::ReturnType::Form1065:
        return "1065";
    case Tax::ReturnType::Form1041:
        return "1041";
    case Tax::ReturnType::Form990:
        return "990";
    default:
        return {};
    }
}
