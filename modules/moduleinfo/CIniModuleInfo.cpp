#include "modules/moduleinfo/CIniModuleInfo.h"

#include <algorithm>

#include "platform/core/AsciiCase.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"

CIniModuleInfo::CIniModuleInfo()
{
    PointAt(CurrentTypeText());
}

CIniModuleInfo::~CIniModuleInfo() = default;

void CIniModuleInfo::PointAt(const std::string& type)
{
    path = platform::ProgramDirectory() + MakeModuleInfoFileName(type);
}

std::string CIniModuleInfo::GetString(const std::string& section, const std::string& key) const
{
    return GetIniString(section, key, path, {});
}

void CIniModuleInfo::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    WriteIniString(section, key, value, path);
}

std::string CIniModuleInfo::SectionName(bool prepFlag)
{
    return prepFlag ? "PrepModules" : "Modules";
}

std::string CIniModuleInfo::GetVersion(const std::string& module, const std::string& type)
{
    if (!type.empty())
        PointAt(type);
    return GetString("VersionInfo", BuildKey(module, "VERSION", type));
}

std::string CIniModuleInfo::GetDate(const std::string& module)
{
    return GetString("VersionInfo", BuildKey(module, "DATE", {}));
}

std::string CIniModuleInfo::GetEditionText(const std::string& type)
{
    if (!type.empty())
        PointAt(type);
    return GetString("VersionInfo", BuildKey("FED", "EDITION", type));
}

bool CIniModuleInfo::IsModuleInstalled(const std::string& module, const std::string& type)
{
    if (!type.empty())
        PointAt(type);
    return GetString("PrepModules", module) == "1";
}

std::vector<std::string> CIniModuleInfo::InstalledModules(const std::string& type)
{
    if (!type.empty())
        PointAt(type);
    std::vector<std::string> installed;
    for (const auto& [module, value] : platform::GetPrivateProfileSection("PrepModules", path))
        if (value == "1")
            installed.push_back(module);
    return installed;
}

bool CIniModuleInfo::Names(const std::vector<std::string>& modules, const std::string& module)
{
    return std::any_of(modules.begin(), modules.end(),
                       [&module](const std::string& named) { return platform::EqualNoCase(named, module); });
}

void CIniModuleInfo::SetModuleInstalled(const std::string& module, bool installed, bool prepFlag)
{
    WriteString(SectionName(prepFlag), module, installed ? "1" : "0");
}

std::string MakeModuleInfoFileName(const std::string& type)
{
    return type + "PrepModuleInfo16.ini";
}

namespace ModuleInfo {

std::string GetModuleVersion(const std::string& module, const std::string& type)
{
    CIniModuleInfo info;
    return info.GetVersion(module, type);
}

}  // namespace ModuleInfo
