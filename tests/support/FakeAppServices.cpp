#include "tests/support/FakeAppServices.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"

namespace TestSupport {

namespace {

std::string AsText(const FakeAppServices::Value& value)
{
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

// Decimal text as an int; nothing for any other text (or one out of range).
std::optional<int> AsInt(const FakeAppServices::Value& value)
{
    if (const int* number = std::get_if<int>(&value)) return *number;
    const std::string& text = std::get<std::string>(value);
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (first == last || error != std::errc() || end != last) return std::nullopt;
    return number;
}

}  // namespace

FakeAppServices::FakeAppServices() : reminderAnswer_(platform::IDCANCEL)
{
    previous_ = Tax::SetAppServices(this);
}

FakeAppServices::~FakeAppServices()
{
    Tax::SetAppServices(previous_);
}

std::string FakeAppServices::Name(const std::string& section, const std::string& key)
{
    return AsciiUpper(section + '\n' + key);
}

void FakeAppServices::SetValue(const std::string& section, const std::string& key, const Value& value)
{
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(Name(section, key), value);
}

std::optional<FakeAppServices::Value> FakeAppServices::GetValue(const std::string& section,
                                                                const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto found = values_.find(Name(section, key));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> FakeAppServices::Get(const std::string& section, const std::string& key) const
{
    const std::optional<Value> value = GetValue(section, key);
    if (!value) return std::nullopt;
    return AsText(*value);
}

void FakeAppServices::ClearSettings()
{
    std::lock_guard lock(mutex_);
    values_.clear();
}

void FakeAppServices::SetNoPromptMode(bool on)
{
    noPromptMode_ = on;
}

void FakeAppServices::SetPrepOnline(bool on)
{
    prepOnline_ = on;
}

void FakeAppServices::SetPrepInitialized(bool on)
{
    std::lock_guard lock(mutex_);
    prepInitialized_ = on;
}

void FakeAppServices::SetReturnType(int returnType)
{
    returnType_ = returnType;
}

void FakeAppServices::SetPrepUserName(const std::string& name)
{
    std::lock_guard lock(mutex_);
    prepUserName_ = name;
}

void FakeAppServices::SetBackupReminderAnswer(int answer)
{
    reminderAnswer_ = answer;
}

void FakeAppServices::SetHeldPointer(void* pointer)
{
    held_ = pointer;
}

void* FakeAppServices::HeldPointer() const
{
    return held_.load();
}

Tax::IAppServices* FakeAppServices::Previous() const
{
    return previous_;
}

int FakeAppServices::GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool)
{
    const std::optional<Value> value = GetValue(section, key);
    if (!value) return defaultValue;
    return AsInt(*value).value_or(defaultValue);
}

std::string FakeAppServices::GetProfileString(const std::string& section, const std::string& key,
                                              const std::string& defaultValue, bool)
{
    return Get(section, key).value_or(defaultValue);
}

bool FakeAppServices::WriteProfileInt(const std::string& section, const std::string& key, int value, bool)
{
    SetValue(section, key, value);
    return true;
}

bool FakeAppServices::WriteProfileString(const std::string& section, const std::string& key,
                                         const std::string& value, bool)
{
    SetValue(section, key, value);
    return true;
}

bool FakeAppServices::DeleteProfileValue(const std::string& section, const std::string& key)
{
    std::lock_guard lock(mutex_);
    return values_.erase(Name(section, key)) != 0;
}

bool FakeAppServices::IsNoPromptMode()
{
    return noPromptMode_;
}

bool FakeAppServices::IsPrepOnline()
{
    return prepOnline_;
}

std::string FakeAppServices::GetPrepUserName()
{
    std::lock_guard lock(mutex_);
    return prepUserName_;
}

void FakeAppServices::WriteLog(int level, const char* text)
{
    Tax::WriteApplicationLog(level, text);
}

bool FakeAppServices::IsPrepInitialized()
{
    std::optional<bool> configured;
    {
        std::lock_guard lock(mutex_);
        configured = prepInitialized_;
    }
    return configured ? *configured : IAppServices::IsPrepInitialized();
}

void* FakeAppServices::ExchangeHeldPointer(void* pointer)
{
    return held_.exchange(pointer);
}

int FakeAppServices::GetReturnType()
{
    return returnType_;
}

int FakeAppServices::ShowBackupReminder()
{
    return reminderAnswer_;
}

void FakeAppServices::PostCommand(int) {}

}  // namespace TestSupport
