#pragma once

#include <cstdint>

#include "foundation/strings/xstring.h"

namespace Tax {
class DesktopDataManager;
}

// The keys the module host writes into a return and the small readers the
// return-data steps share. Keys are upper-cased by the store; the texts here
// are written as the store keeps them.
namespace ReturnDataKeys {

inline constexpr const char* AppData = "APPDATA";
inline constexpr const char* SourceCode = "SOURCECODE";
inline constexpr const char* AdTracking = "ADTRACKING";
inline constexpr const char* CustomerId = "CUSTOMERID";
inline constexpr const char* OldHistory = "AppPreview16History";
inline constexpr const char* OldPointers = "AppP16PtrArray";

// The host's buffers for "APPDATA" and "MODDATA_" values hold 128 bytes; a
// longer value is treated as unreadable.
inline constexpr std::int32_t ShortTextLimit = 128;

Tax::xstring ModuleData(const Tax::xstring& module);
Tax::xstring ModuleVersion(const Tax::xstring& module);
Tax::xstring RefundOwe(const Tax::xstring& module);
Tax::xstring RefundOweProp(const Tax::xstring& module);
Tax::xstring RefundOweProp2(const Tax::xstring& module);
Tax::xstring ModuleMap(const Tax::xstring& module);
Tax::xstring FormMap(const Tax::xstring& module, const Tax::xstring& form);
// The copy number in decimal without padding: FORMDATA_FEDERAL_W2_10.
Tax::xstring FormData(const Tax::xstring& module, const Tax::xstring& form, int copyNumber);

// Part n (1-based) of a key split at "_"; empty past the last part.
Tax::xstring KeyPart(const Tax::xstring& key, int n);
// Word n (1-based) of a value split at blanks, runs of blanks counting once.
Tax::xstring Word(const Tax::xstring& text, int n);

// "MODDATA", "FORMDATA", "MODMAP" or "FORMMAP" before the first "_".
bool IsModuleDataKey(const Tax::xstring& key);

// Reads a NUL-terminated text value of at most ShortTextLimit bytes. False
// when absent, longer, or not a text.
bool ReadShortText(const Tax::DesktopDataManager& store, const Tax::xstring& key, Tax::xstring& text);

// Partner returns carry their partner's marketing source as "SOURCECODE":
// "16050302", "16050305" or "16050399", compared exactly.
bool IsPartnerSourceCode(const Tax::xstring& code);
// The store's "SOURCECODE" when it is a partner's; else empty (also when
// absent or not a short text).
Tax::xstring GetPartnerSourceCode(const Tax::DesktopDataManager& store);

// Amounts travel as 8 bytes, signed 64-bit little-endian cents.
int WriteAmount(Tax::DesktopDataManager& store, const Tax::xstring& key, std::int64_t cents);
// True and cents set only when the key holds exactly 8 bytes.
bool ReadAmount(const Tax::DesktopDataManager& store, const Tax::xstring& key, std::int64_t& cents);

// The property-tax refund of these states' modules ("_PROP"), and the second
// one of NY and MI ("_PROP2").
bool HasPropRefund(const Tax::xstring& module);
bool HasPropRefund2(const Tax::xstring& module);

}  // namespace ReturnDataKeys
