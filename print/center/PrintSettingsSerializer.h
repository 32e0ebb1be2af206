#pragma once

#include <map>
#include <string>
#include <vector>

class CTaxModuleManager;

// Where print settings are read from and written to: the settings store
// (program-wide or per taxpayer), or the text map of a page's data and of its
// posted answer. Every read takes the variable's current value as its
// default; only lists are replaced whether or not the key is there.
namespace PrintCenter {

class PrintSettingsSerializer {
public:
    virtual void getInt(const std::string& key, int& value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void getString(const std::string& key, std::string& value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // getInt with 1 or 0 as the default; true when nonzero.
    void getBool(const std::string& key, bool& value);
    void setBool(const std::string& key, bool value);
    // The list stored under the key (an absent key gives an empty list).
    void getList(const std::string& key, std::vector<std::string>& items);
    void setList(const std::string& key, const std::vector<std::string>& items, const std::string& separator = "||");

protected:
    // Used on their user's stack, never deleted through the base.
    ~PrintSettingsSerializer() = default;
};

// The list text: the separator, a blank, then each non-empty item followed
// by the separator.
std::string MakeListText(const std::vector<std::string>& items, const std::string& separator);
// Reads a list text: the separator is what stands before the first blank
// ("||" when there is none); a trailing empty piece is no item.
std::vector<std::string> ParseListText(const std::string& text);

// Over a text map that outlives it (page data, posted answer).
class MapPrintSettingsSerializer final : public PrintSettingsSerializer {
public:
    explicit MapPrintSettingsSerializer(std::map<std::string, std::string>& values) : values_(values) {}
    // The value's leading decimal number; 0 when it holds none or one outside
    // 32 bits.
    void getInt(const std::string& key, int& value) override;
    void setInt(const std::string& key, int value) override;
    void getString(const std::string& key, std::string& value) override;
    void setString(const std::string& key, const std::string& value) override;

private:
    std::map<std::string, std::string>& values_;
};

// Over the settings store: section "Print", or per return "Print\" + the
// taxpayer's number enciphered, so the number itself never names a key and
// every return of one taxpayer shares a section. Nothing is cached.
class RegistryPrintSettingsSerializer final : public PrintSettingsSerializer {
public:
    static constexpr const char* kSection = "Print";

    RegistryPrintSettingsSerializer(CTaxModuleManager* host, bool perReturn);
    void getInt(const std::string& key, int& value) override;
    void setInt(const std::string& key, int value) override;
    void getString(const std::string& key, std::string& value) override;
    void setString(const std::string& key, const std::string& value) override;
    const std::string& section() const { return section_; }

    // The per-return section of a taxpayer number.
    static std::string ReturnSection(const std::string& taxpayerSsn);

private:
    std::string section_;
};

// Stores the folder of PDF output ("Print" "PrintPDFDir").
void SetPrintPdfDir(const std::string& folder);
std::string GetPrintPdfDir();

}  // namespace PrintCenter
