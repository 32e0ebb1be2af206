#include "modules/returndata/ReturnDataKeys.h"

#include <array>
#include <cstring>
#include <string>

#include "foundation/misc/MiscTextFields.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace ReturnDataKeys {

Tax::xstring ModuleData(const Tax::xstring& module)
{
    return "MODDATA_" + module;
}

Tax::xstring ModuleVersion(const Tax::xstring& module)
{
    return "MODVER_" + module;
}

Tax::xstring RefundOwe(const Tax::xstring& module)
{
    return "REFUNDOWE_" + module;
}

Tax::xstring RefundOweProp(const Tax::xstring& module)
{
    return "REFUNDOWE_" + module + "_PROP";
}

Tax::xstring RefundOweProp2(const Tax::xstring& module)
{
    return "REFUNDOWE_" + module + "_PROP2";
}

Tax::xstring ModuleMap(const Tax::xstring& module)
{
    return "MODMAP_" + module;
}

Tax::xstring FormMap(const Tax::xstring& module, const Tax::xstring& form)
{
    return "FORMMAP_" + module + "_" + form;
}

Tax::xstring FormData(const Tax::xstring& module, const Tax::xstring& form, int copyNumber)
{
    return "FORMDATA_" + module + "_" + form + "_" + std::to_string(copyNumber);
}

Tax::xstring KeyPart(const Tax::xstring& key, int n)
{
    int start = 0;
    for (int part = 1; part < n; ++part) {
        const int separator = key.Find('_', start);
        if (separator < 0)
            return {};
        start = separator + 1;
    }
    const int end = key.Find('_', start);
    return end < 0 ? key.Mid(start) : key.Mid(start, end - start);
}

Tax::xstring Word(const Tax::xstring& text, int n)
{
    std::string word;
    Misc::GetDelimitedField(word, text.c_str(), n, ' ');
    return word;
}

bool IsModuleDataKey(const Tax::xstring& key)
{
    if (key.Find('_') < 0)
        return false;
    const Tax::xstring first = KeyPart(key, 1);
    return first == "MODDATA" || first == "FORMDATA" || first == "MODMAP" || first == "FORMMAP";
}

bool ReadShortText(const Tax::DesktopDataManager& store, const Tax::xstring& key, Tax::xstring& text)
{
    const std::int32_t size = store.GetDataSize(key);
    if (size <= 0 || size > ShortTextLimit)
        return false;
    return store.GetString(key, text) == 1;
}

bool IsPartnerSourceCode(const Tax::xstring& code)
{
    return code == "16050302" || code == "16050305" || code == "16050399";
}

Tax::xstring GetPartnerSourceCode(const Tax::DesktopDataManager& store)
{
    Tax::xstring code;
    if (!ReadShortText(store, SourceCode, code) || !IsPartnerSourceCode(code)) return {};
    return code;
}

int WriteAmount(Tax::DesktopDataManager& store, const Tax::xstring& key, std::int64_t cents)
{
    std::array<unsigned char, 8> bytes{};
    auto value = static_cast<std::uint64_t>(cents);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    }
    return store.SetData(key, bytes.data(), bytes.size());
}

bool ReadAmount(const Tax::DesktopDataManager& store, const Tax::xstring& key, std::int64_t& cents)
{
    if (store.GetDataSize(key) != 8)
        return false;
    std::array<unsigned char, 8> bytes{};
    if (store.GetData(key, bytes.data()) != 1)
        return false;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[static_cast<std::size_t>(i)];
    cents = static_cast<std::int64_t>(value);
    return true;
}

bool HasPropRefund(const Tax::xstring& module)
{
    return module == "MN" || module == "CA" || module == "MI" || module == "NY";
}

bool HasPropRefund2(const Tax::xstring& module)
{
    return module == "NY" || module == "MI";
}

}  // namespace ReturnDataKeys
