#pragma once

#include <functional>
#include <string>

// The narrow services that the foundation, the return store and the module
// host ask of the application object (CTaxApp, app/). Lower layers never
// include app/; they reach the application only through this interface.
// Until the application installs itself, a default implementation answers
// from the platform settings store and reports "not online, prompts allowed".

namespace Tax {

class IAppServices {
public:
    virtual ~IAppServices() = default;

    // Settings: (section, key, machine flag). Section and key compare without
    // regard to case. Reads never fail: a missing value gives the default.
    virtual int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                              bool machine = false) = 0;
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue = {}, bool machine = false) = 0;
    virtual bool WriteProfileInt(const std::string& section, const std::string& key, int value,
                                 bool machine = false) = 0;
    virtual bool WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string& value, bool machine = false) = 0;
    // Removes a per-user value (the framework's "missing value deletes the key").
    virtual bool DeleteProfileValue(const std::string& section, const std::string& key) = 0;

    // Batch (no-prompt) mode of the application.
    virtual bool IsNoPromptMode() = 0;
    // Preparer data kept in online storage (SETTINGS PREPONLINE).
    virtual bool IsPrepOnline() = 0;
    // User name of the online practice session; empty when none.
    virtual std::string GetPrepUserName() = 0;

    // Receives every line reported through Tax::DesktopLogger.
    virtual void WriteLog(int level, const char* text) = 0;

    // What the return store asks of the application. Each has a default, so
    // services written for tests override only what they need.

    // The preparer storage is set up (SETTINGS PREPINITIALIZED); data-file
    // sessions open nothing until it is.
    virtual bool IsPrepInitialized();
    // The pointer the application holds; a save of a return file takes it
    // away for its duration. Returns the one held before.
    virtual void* ExchangeHeldPointer(void* pointer);
    // The open product's return type: 1 1040, 2 1120S, 3 1120, 4 1065,
    // 5 1041, 6 990; 0 when none is chosen yet.
    virtual int GetReturnType();
    // The weekly backup reminder after a save: IDOK (1) when the user wants
    // to back the return up now, IDCANCEL (2) otherwise. The default asks
    // through the platform's message box.
    virtual int ShowBackupReminder();
    // Posts a menu command to the main window; nothing without one.
    virtual void PostCommand(int commandId);
};

// The return type numbers, as GetReturnType answers them.
namespace ReturnType {
constexpr int None = 0;
constexpr int Form1040 = 1;
constexpr int Form1120S = 2;
constexpr int Form1120 = 3;
constexpr int Form1065 = 4;
constexpr int Form1041 = 5;
constexpr int Form990 = 6;
}  // namespace ReturnType

// The application log writer: where DesktopLogger lines end up. The default
// services hand each line to it when one is set and drop it otherwise; tests
// set one to read the lines back.
using ApplicationLogWriter = std::function<void(int level, const std::string& text)>;
void SetApplicationLogWriter(ApplicationLogWriter writer);
// Hands one line to the application log writer when one is set; nothing
// otherwise. Services installed by the application forward WriteLog here.
void WriteApplicationLog(int level, const char* text);

// The installed services; never null (the default is used until the
// application installs itself). Not owned by the caller.
IAppServices& AppServices();
// Installs the application's services (null restores the default) and
// returns the previous one.
IAppServices* SetAppServices(IAppServices* services);

}  // namespace Tax
