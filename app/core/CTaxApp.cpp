#include "app/core/CTaxApp.h"

#include "foundation/log/ProgramLogs.h"
#include "platform/core/SettingsStore.h"

// The settings files already sit in the program's own folder (registry key and
// profile name), so a section of either store maps to a section of its file.

CTaxApp::CTaxApp() : previousServices(Tax::SetAppServices(this)) {}

CTaxApp::~CTaxApp()
{
    if (&Tax::AppServices() == this) Tax::SetAppServices(previousServices);
}

void CTaxApp::SetRegistryKey(const std::string& key)
{
    registryKey = key;
    profileName = AppTitle;
}

void CTaxApp::ReadStartupSettings()
{
    prepOnline = GetProfileInt("SETTINGS", "PREPONLINE", 0);
    prepInitialized = GetProfileInt("SETTINGS", "PREPINITIALIZED", 0);
    if (!prepInitialized) prepOnline = 0;
}

bool CTaxApp::MachineStoreNamed() const
{
    return !registryKey.empty() && !profileName.empty();
}

int CTaxApp::GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool machine)
{
    if (!machine) return platform::UserSettings().GetInt(section, key, defaultValue);
    if (!MachineStoreNamed()) return defaultValue;
    return platform::MachineSettings().GetInt(section, key, defaultValue);
}

std::string CTaxApp::GetProfileString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue, bool machine)
{
    if (!machine) return platform::UserSettings().GetString(section, key, defaultValue);
    if (!MachineStoreNamed()) return defaultValue;
    return platform::MachineSettings().GetString(section, key, defaultValue);
}

std::string& CTaxApp::GetProfileString(std::string& out, const std::string& section, const std::string& key,
                                       const char* defaultValue, bool machine)
{
    out = GetProfileString(section, key, std::string(defaultValue ? defaultValue : ""), machine);
    return out;
}

bool CTaxApp::WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine)
{
    // The machine write does not wait for the registry key: the framework
    // creates whatever keys are missing.
    return (machine ? platform::MachineSettings() : platform::UserSettings()).WriteInt(section, key, value);
}

bool CTaxApp::WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                                 bool machine)
{
    return (machine ? platform::MachineSettings() : platform::UserSettings()).WriteString(section, key, value);
}

bool CTaxApp::WriteProfileString(const std::string& section, const std::string& key, const char* value,
                                 bool machine)
{
    if (!value) return machine ? false : DeleteProfileValue(section, key);
    return WriteProfileString(section, key, std::string(value), machine);
}

bool CTaxApp::DeleteProfileValue(const std::string& section, const std::string& key)
{
    return platform::UserSettings().DeleteValue(section, key);
}

bool CTaxApp::IsNoPromptMode()
{
    return noPromptMode.load() != 0;
}

void CTaxApp::SetBatchOperation(bool on)
{
    noPromptMode.store(on ? 1 : 0);
}

bool CTaxApp::IsPrepOnline()
{
    return prepOnline != 0;
}

std::string CTaxApp::GetPrepUserName()
{
    // The online practice's session supplies the name once it exists.
    return {};
}

void CTaxApp::WriteLog(int level, const char* text)
{
    Tax::WriteApplicationLog(level, text);
}

void CTaxApp::ExitInstance()
{
    // Writes what the named logs still hold, then releases the program-wide
    // logger created with the start-up objects.
    Tax::StopProgramLogs();
}
