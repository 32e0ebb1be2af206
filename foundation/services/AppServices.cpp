#include "foundation/services/AppServices.h"

#include <atomic>
#include <mutex>

#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"

namespace Tax {

namespace {

platform::SettingsStore& Store(bool machine)
{
    return machine ? platform::MachineSettings() : platform::UserSettings();
}

// Answers from the platform settings stores until the application object
// installs itself: not online, prompts allowed.
class DefaultAppServices final : public IAppServices {
public:
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool machine) override
    {
        return Store(machine).GetInt(section, key, defaultValue);
    }
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, bool machine) override
    {
        return Store(machine).GetString(section, key, defaultValue);
    }
    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine) override
    {
        return Store(machine).WriteInt(section, key, value);
    }
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool machine) override
    {
        return Store(machine).WriteString(section, key, value);
    }
    bool DeleteProfileValue(const std::string& section, const std::string& key) override
    {
        return platform::UserSettings().DeleteValue(section, key);
    }
    bool IsNoPromptMode() override { return false; }
    bool IsPrepOnline() override { return false; }
    std::string GetPrepUserName() override { return {}; }
    void WriteLog(int level, const char* text) override { WriteApplicationLog(level, text); }
};

// Both are left alive at exit: the loggers may still report from the
// destructors of other globals.
DefaultAppServices& DefaultServices()
{
    static DefaultAppServices* services = new DefaultAppServices;
    return *services;
}

// Constant-initialised, so the start-up objects may install themselves from
// their constructors whatever the order of the global constructors.
std::atomic<IAppServices*> installedServices{nullptr};

struct WriterSlot {
    std::mutex mutex;
    ApplicationLogWriter writer;
};

WriterSlot& Writer()
{
    static WriterSlot* slot = new WriterSlot;
    return *slot;
}

}  // namespace

void SetApplicationLogWriter(ApplicationLogWriter writer)
{
    WriterSlot& slot = Writer();
    std::lock_guard lock(slot.mutex);
    slot.writer = std::move(writer);
}

void WriteApplicationLog(int level, const char* text)
{
    WriterSlot& slot = Writer();
    // The call stays under the lock so that a writer being removed (a test's
    // capture going out of scope) is never running on another thread.
    std::lock_guard lock(slot.mutex);
    if (slot.writer) slot.writer(level, text ? text : "");
}

bool IAppServices::IsPrepInitialized()
{
    return GetProfileInt("SETTINGS", "PREPINITIALIZED", 0) != 0;
}

void* IAppServices::ExchangeHeldPointer(void* pointer)
{
    static std::atomic<void*> held{nullptr};
    return held.exchange(pointer);
}

int IAppServices::GetReturnType()
{
    return ReturnType::None;
}

int IAppServices::ShowBackupReminder()
{
    const int answer = platform::MessageBox(
        "The currently-open return has not been backed up in the past week.\r\n\r\n"
        " Would you like to backup the currently-open return now?",
        "Backup Return", platform::MB_YESNO | platform::MB_ICONQUESTION);
    return answer == platform::IDYES ? platform::IDOK : platform::IDCANCEL;
}

void IAppServices::PostCommand(int) {}

IAppServices& AppServices()
{
    IAppServices* services = installedServices.load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

IAppServices* SetAppServices(IAppServices* services)
{
    IAppServices* previous = installedServices.exchange(services, std::memory_order_acq_rel);
    return previous ? previous : &DefaultServices();
}

}  // namespace Tax
