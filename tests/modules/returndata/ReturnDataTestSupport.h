#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/services/AppServices.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace ReturnDataTest {

// Every key of the store, as the store keeps them.
inline std::set<std::string> KeysOf(const Tax::DesktopDataManager& store)
{
    std::set<std::string> keys;
    Tax::DynamicDataManager::Position position;
    store.GetStartPosition(position);
    Tax::xstring key;
    while (store.GetNextKey(position, key))
        keys.insert(key);
    return keys;
}

// A text value; "<absent>" when the key is missing or holds no text.
inline std::string TextOf(const Tax::DesktopDataManager& store, const char* key)
{
    Tax::xstring text;
    return store.GetString(key, text) == 1 ? std::string(text) : std::string("<absent>");
}

inline std::string BlobOf(const Tax::DesktopDataManager& store, const std::string& key)
{
    std::vector<unsigned char> bytes;
    store.GetData(key, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// Stores the bytes of text without a terminating NUL, as module blobs are.
inline void SetBlob(Tax::DesktopDataManager& store, const std::string& key, const std::string& bytes)
{
    store.SetData(key, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

inline std::int64_t AmountOf(const Tax::DesktopDataManager& store, const std::string& key)
{
    std::int64_t cents = -999999;
    ReturnDataKeys::ReadAmount(store, key, cents);
    return cents;
}

// The installed services, answering batch mode as asked: the refund-change
// and state-data messages are not shown in batch mode.
class BatchModeServices final : public Tax::IAppServices {
public:
    BatchModeServices() : base_(Tax::AppServices()) { previous_ = Tax::SetAppServices(this); }
    ~BatchModeServices() override { Tax::SetAppServices(previous_); }
    BatchModeServices(const BatchModeServices&) = delete;
    BatchModeServices& operator=(const BatchModeServices&) = delete;

    int GetProfileInt(const std::string& s, const std::string& k, int d, bool m) override
    {
        return base_.GetProfileInt(s, k, d, m);
    }
    std::string GetProfileString(const std::string& s, const std::string& k, const std::string& d, bool m) override
    {
        return base_.GetProfileString(s, k, d, m);
    }
    bool WriteProfileInt(const std::string& s, const std::string& k, int v, bool m) override
    {
        return base_.WriteProfileInt(s, k, v, m);
    }
    bool WriteProfileString(const std::string& s, const std::string& k, const std::string& v, bool m) override
    {
        return base_.WriteProfileString(s, k, v, m);
    }
    bool DeleteProfileValue(const std::string& s, const std::string& k) override
    {
        return base_.DeleteProfileValue(s, k);
    }
    bool IsNoPromptMode() override { return true; }
    bool IsPrepOnline() override { return base_.IsPrepOnline(); }
    std::string GetPrepUserName() override { return base_.GetPrepUserName(); }
    void WriteLog(int level, const char* text) override { base_.WriteLog(level, text); }
    int GetReturnType() override { return base_.GetReturnType(); }

private:
    Tax::IAppServices& base_;
    Tax::IAppServices* previous_ = nullptr;
};

}  // namespace ReturnDataTest
