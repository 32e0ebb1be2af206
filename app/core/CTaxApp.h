#pragma once

#include <atomic>
#include <string>

#include "foundation/services/AppServices.h"

// The application object: one instance for the whole run (theApp, built with
// the start-up objects). It owns the settings and the shared flags and serves
// the lower layers as their Tax::IAppServices from the moment it is built.
//
// Settings are (section, key, machine flag). The per-user profile is always
// there; the machine store is used only once the registry key and profile
// name are set (start-up sets "Quorin" and "Quorin 2016"). Sections and keys
// compare without regard to case.
class CTaxApp final : public Tax::IAppServices {
public:
    // The application title, which also names the settings profile.
    static constexpr const char* AppTitle = "Quorin 2016";

    CTaxApp();
    ~CTaxApp() override;
    CTaxApp(const CTaxApp&) = delete;
    CTaxApp& operator=(const CTaxApp&) = delete;

    // As the framework does: keeps the key and makes the application title
    // the profile name.
    void SetRegistryKey(const std::string& key);
    const std::string& GetRegistryKey() const { return registryKey; }
    const std::string& GetProfileName() const { return profileName; }

    // Reads the start-up settings into the members: SETTINGS PREPONLINE, forced
    // off unless SETTINGS PREPINITIALIZED is set.
    void ReadStartupSettings();

    // Settings. Reads never fail: a missing value (or, for the machine store,
    // no registry key yet) gives the default. A machine-store integer read of
    // a text value gives the text's raw bytes and terminating zero as a
    // little-endian integer when they fit in four bytes, else the default.
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                      bool machine = false) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}, bool machine = false) override;
    // The framework's form: the text goes to out (and is returned); a null
    // default reads as the empty text.
    std::string& GetProfileString(std::string& out, const std::string& section, const std::string& key,
                                  const char* defaultValue, bool machine = false);
    // True when the value was written.
    bool WriteProfileInt(const std::string& section, const std::string& key, int value,
                         bool machine = false) override;
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool machine = false) override;
    // A null value deletes the per-user value (the framework's rule); the
    // machine store needs a value and fails on null.
    bool WriteProfileString(const std::string& section, const std::string& key, const char* value,
                            bool machine = false);
    bool DeleteProfileValue(const std::string& section, const std::string& key) override;

    // The no-prompt (batch) flag: while set, nothing asks the user.
    bool IsNoPromptMode() override;
    void SetBatchOperation(bool on);

    // The preparer data lives in online storage.
    bool IsPrepOnline() override;
    // The online session's user name; empty while there is no online session.
    std::string GetPrepUserName() override;

    // Hands the line to the application log writer when one is set.
    void WriteLog(int level, const char* text) override;

    // The logging part of shutdown: flushes and closes the named logs and
    // releases the program-wide logger.
    void ExitInstance();

private:
    bool MachineStoreNamed() const;

    // Services in place before this object installed itself; put back when
    // it goes.
    Tax::IAppServices* previousServices;
    std::string registryKey;
    std::string profileName;
    std::atomic<int> noPromptMode{0};
    int prepOnline = 0;
    int prepInitialized = 0;
};

// The application object (start-up object 2).
extern CTaxApp theApp;
