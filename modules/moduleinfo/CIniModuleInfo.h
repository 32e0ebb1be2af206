#pragma once

#include <string>
#include <vector>

#include "modules/moduleinfo/CIniInfo.h"

// The module information file of a return type, beside the program:
// type + "PrepModuleInfo16.ini". Section "PrepModules" says which state
// modules are installed ("1"); section "VersionInfo" holds the version and
// date of each installed module and the edition the installation is of.
class CIniModuleInfo : public CIniInfo {
public:
    // Points at the current return type's file.
    CIniModuleInfo();
    virtual ~CIniModuleInfo();

    std::string GetFilePath() const { return path; }
    std::string GetString(const std::string& section, const std::string& key) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    static std::string SectionName(bool prepFlag);

    // A non-empty type repoints the object at that type's file (for later
    // calls too); the key uses the given type, else the current one.
    std::string GetVersion(const std::string& module, const std::string& type);
    // Reads the object's current file with the current type's key.
    std::string GetDate(const std::string& module);
    // The edition the installation of the type records, as the installer
    // wrote it (an edition code text, "PRO" or "PROF"): "VersionInfo"
    // <type>PREP_EDITION of the type's file, which the object then points
    // at. Empty when the file records none.
    std::string GetEditionText(const std::string& type);
    // True only when the value in "PrepModules" is exactly "1".
    bool IsModuleInstalled(const std::string& module, const std::string& type);
    // Every module IsModuleInstalled accepts, as the file spells it, from one
    // read of the file; the type repoints the object as there.
    std::vector<std::string> InstalledModules(const std::string& type);
    // Whether `modules` names `module`, case ignored as the file's keys are.
    static bool Names(const std::vector<std::string>& modules, const std::string& module);
    void SetModuleInstalled(const std::string& module, bool installed, bool prepFlag);

private:
    void PointAt(const std::string& type);

    std::string path;
};

// type + "PrepModuleInfo16.ini", without folder.
std::string MakeModuleInfoFileName(const std::string& type);

namespace ModuleInfo {
// The installed version of the module from a fresh CIniModuleInfo; an empty
// type reads the current return type's file. Empty when unknown.
std::string GetModuleVersion(const std::string& module, const std::string& type = {});
}  // namespace ModuleInfo
