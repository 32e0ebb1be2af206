#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "foundation/services/AppServices.h"

namespace TestSupport {

// The application's services for a test: settings held in memory, the
// application's answers set by the test. Installed with Tax::SetAppServices
// for the life of the object; the services installed before come back on
// destruction.
//
//   TestSupport::FakeAppServices app;
//   app.Set("SETTINGS", "AUTOBACKUP", 1);
//   app.SetPrepOnline(true);
//
// Until told otherwise it answers as the default services do: prompts
// allowed, not online, no user name, no return type, and prepared storage
// set up when SETTINGS PREPINITIALIZED says so. The backup reminder is
// answered IDCANCEL without a prompt, and the held pointer is this object's
// own. WriteLog goes on to Tax::WriteApplicationLog, so a LogCapture keeps
// seeing the lines.
//
// Settings keep their type, as the real store does: an int reads back as the
// int and as its decimal text; a string reads as an int only when it is
// decimal text, otherwise the default is given. Section and key compare
// without regard to case. User and machine values share one store.
//
// Every method is virtual: a test derives to record calls or to answer
// differently. Settings may be read and written from any thread.
class FakeAppServices : public Tax::IAppServices {
public:
    using Value = std::variant<int, std::string>;

    FakeAppServices();
    ~FakeAppServices() override;
    FakeAppServices(const FakeAppServices&) = delete;
    FakeAppServices& operator=(const FakeAppServices&) = delete;

    // Settings as the test wants them, without going through the Write calls
    // (so a derived fake records only what the code under test writes). The
    // overloads all end in SetValue, the one to override.
    void Set(const std::string& section, const std::string& key, const std::string& value)
    {
        SetValue(section, key, value);
    }
    void Set(const std::string& section, const std::string& key, const char* value)
    {
        SetValue(section, key, std::string(value));
    }
    void Set(const std::string& section, const std::string& key, int value) { SetValue(section, key, value); }
    virtual void SetValue(const std::string& section, const std::string& key, const Value& value);
    // The value as GetProfileString reads it; nothing when it is not set.
    virtual std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    // The value as stored, with its type; nothing when it is not set.
    virtual std::optional<Value> GetValue(const std::string& section, const std::string& key) const;
    // Forgets every setting.
    virtual void ClearSettings();

    // The answers of the application.
    virtual void SetNoPromptMode(bool on);
    virtual void SetPrepOnline(bool on);
    // Overrides what SETTINGS PREPINITIALIZED says.
    virtual void SetPrepInitialized(bool on);
    virtual void SetReturnType(int returnType);
    virtual void SetPrepUserName(const std::string& name);
    virtual void SetBackupReminderAnswer(int answer);
    // The pointer the application holds (see ExchangeHeldPointer).
    virtual void SetHeldPointer(void* pointer);
    virtual void* HeldPointer() const;

    // The services that were installed before this one.
    virtual Tax::IAppServices* Previous() const;

    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                      bool machine = false) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}, bool machine = false) override;
    bool WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine = false) override;
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool machine = false) override;
    bool DeleteProfileValue(const std::string& section, const std::string& key) override;

    bool IsNoPromptMode() override;
    bool IsPrepOnline() override;
    std::string GetPrepUserName() override;
    void WriteLog(int level, const char* text) override;

    bool IsPrepInitialized() override;
    void* ExchangeHeldPointer(void* pointer) override;
    int GetReturnType() override;
    int ShowBackupReminder() override;
    void PostCommand(int commandId) override;

    // Settings names compare as this key does.
    static std::string Name(const std::string& section, const std::string& key);

private:
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::atomic<bool> noPromptMode_{false};
    std::atomic<bool> prepOnline_{false};
    std::optional<bool> prepInitialized_;
    std::atomic<int> returnType_{Tax::ReturnType::None};
    std::string prepUserName_;
    std::atomic<int> reminderAnswer_;
    std::atomic<void*> held_{nullptr};
    Tax::IAppServices* previous_ = nullptr;
};

}  // namespace TestSupport
