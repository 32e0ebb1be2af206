/*
 * Reads and writes print settings by key, either in a map or in the application's profile.
 * Booleans and lists are converted here to the int and string calls, which each of the two stores
 * defines for itself. The value handed to an int, bool or string getter doubles as its default.
 * The profile store fixes its section when it is constructed, so all its later calls go to the
 * same one.
 */
#include "print/center/PrintSettingsSerializer.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

namespace PrintCenter {

void PrintSettingsSerializer::getBool(const std::string& key, bool& value)
{
    int number = value ? 1 : 0;
    getInt(key, number);
    value = number != 0;
}

void PrintSettingsSerializer::setBool(const std::string& key, bool value)
{
    setInt(key, value ? 1 : 0);
}

void PrintSettingsSerializer::getList(const std::string& key, std::vector<std::string>& items)
{
    // Starts empty, not from the caller's items, so with the map store a missing key clears the
    // list.
    std::string text;
    getString(key, text);
    items = ParseListText(text);
}

void PrintSettingsSerializer::setList(const std::string& key, const std::vector<std::string>& items,
                                      const std::string& separator)
{
    setString(key, MakeListText(items, separator));
}

std::string MakeListText(const std::vector<std::string>& items, const std::string& separator)
{
    // The separator leads the text so that the reader can recover it: A and B with "||" give "||
    // A||B||". It must hold no blank, and no item may contain it.
    std::string text = separator + " ";
    for (const std::string& item : items) {
        // Empty items are dropped, so positions can shift between saving and loading.
        if (item.empty())
            continue;
        text += item;
        text += separator;
    }
    return text;
}

std::vector<std::string> ParseListText(const std::string& text)
{
    std::vector<std::string> items;
    std::string separator = "||";
    std::string body = text;
    // Only the first blank ends the separator; later ones belong to items. Text without a blank,
    // such as "A||B", is split at "||".
    const std::size_t blank = text.find(' ');
    if (blank != std::string::npos) {
        separator = text.substr(0, blank);
        body = text.substr(blank + 1);
    }
    if (body.empty())
        return items;
    // Text that starts with a blank gives an empty separator, which would match without advancing
    // and loop forever.
    if (separator.empty()) {
        items.push_back(body);
        return items;
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = body.find(separator, from);
        if (at == std::string::npos) {
            // A closing separator leaves nothing behind it and adds no empty item; an unclosed
            // last item is still taken.
            if (from < body.size())
                items.push_back(body.substr(from));
            break;
        }
        items.push_back(body.substr(from, at - from));
        from = at + separator.size();
    }
    return items;
}

void MapPrintSettingsSerializer::getInt(const std::string& key, int& value)
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return;
    const char* text = it->second.c_str();
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    // Stored text without a leading number, or beyond the int range, gives 0 and not the caller's
    // default; "12abc" gives 12.
    if (end == text || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        value = 0;
    else
        value = static_cast<int>(number);
}

void MapPrintSettingsSerializer::setInt(const std::string& key, int value)
{
    values_[key] = std::to_string(value);
}

void MapPrintSettingsSerializer::getString(const std::string& key, std::string& value)
{
    const auto it = values_.find(key);
    if (it != values_.end())
        value = it->second;
}

void MapPrintSettingsSerializer::setString(const std::string& key, const std::string& value)
{
    values_[key] = value;
}

std::string RegistryPrintSettingsSerializer::ReturnSection(const std::string& taxpayerSsn)
{
    Tax::xstring cipher;
    // The same SSN must encipher to the same text, or a return's stored settings are not found
    // again.
    if (!taxpayerSsn.empty())
        Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), Tax::xstring(taxpayerSsn), cipher);
    return std::string(kSection) + "\\" + cipher;
}

RegistryPrintSettingsSerializer::RegistryPrintSettingsSerializer(CTaxModuleManager* host, bool perReturn)
    : section_(kSection)
{
    if (!perReturn)
        return;
    std::string ssn;
    // Without a host or federal module the SSN stays empty, yet the section still differs from the
    // common one by its trailing backslash.
    if (host != nullptr && host->GetFederalModule() != nullptr)
        ssn = host->GetFederalModule()->GetNamedTextString("TaxpayerSSN");
    section_ = ReturnSection(ssn);
}

void RegistryPrintSettingsSerializer::getInt(const std::string& key, int& value)
{
    value = Tax::AppServices().GetProfileInt(section_, key, value);
}

void RegistryPrintSettingsSerializer::setInt(const std::string& key, int value)
{
    Tax::AppServices().WriteProfileInt(section_, key, value);
}

void RegistryPrintSettingsSerializer::getString(const std::string& key, std::string& value)
{
    value = Tax::AppServices().GetProfileString(section_, key, value);
}

void RegistryPrintSettingsSerializer::setString(const std::string& key, const std::string& value)
{
    Tax::AppServices().WriteProfileString(section_, key, value);
}

void SetPrintPdfDir(const std::string& folder)
{
    // Goes to the common section, so one folder serves all returns.
    Tax::AppServices().WriteProfileString(RegistryPrintSettingsSerializer::kSection, "PrintPDFDir", folder);
}

std::string GetPrintPdfDir()
{
    return Tax::AppServices().GetProfileString(RegistryPrintSettingsSerializer::kSection, "PrintPDFDir", {});
}

}  // namespace PrintCenter
