// Small desktop utilities kept with the internet check: form-post texts, files and folders, the product's type.
#pragma once

#include <map>
#include <string>

// The desktop functions that stand on the request layer or its settings; the
// foundation's Misc and MiscDesktop may not use this layer, so these live
// in a namespace of their own.
namespace OnlineDesktop {

// "name=value&..." in map order (ascending by name) without a final "&";
// with encode each value has every byte but letters and digits written as
// "%" and two lowercase hex digits. An empty map gives "".
std::string BuildQueryString(const std::map<std::string, std::string>& fields, bool encode);

// Form decoding: "+" is a blank; "%" takes the next two characters as a hex
// number, ended early by a character that is not a hex digit (so "%4G"
// gives byte 4 and "%GG" byte 0), and emits that byte.
std::string UrlDecode(const std::string& text);

// Without strip, adds a separator when the path does not end in one; with
// strip, removes every trailing separator. Both '/' and '\' count as
// separators; the one added is '/'.
void SetTrailingBackslash(std::string& path, bool strip);

// False when the source does not exist. With overwrite false and an
// existing destination nothing is copied and the answer is !failIfExists.
// Otherwise the destination is replaced (through the program's one file
// replacement, so a failed copy leaves it as it was) and the answer is
// whether that worked.
bool CopyFileChecked(const std::string& source, const std::string& destination, bool failIfExists, bool overwrite);

// The path with each component as the file system names it (this system
// has no short names, so each is checked and kept); false, out untouched,
// when a component does not exist.
bool GetLongPathName(const std::string& path, std::string& out);

// The folder where returns are kept by default (the client data folder). The
// alternative folder of electronic filing is never set in this program, so
// the flag changes nothing.
std::string GetDataFolder(bool alternative);

// True when the name ends in ".pdf", compared with case.
bool IsPdfFile(const std::string& name);

// The open product's return-type text ("1040", "1120S", "1120", "1065",
// "1041", "990"); empty before a type is chosen.
std::string GetProductTypeText();

}  // namespace OnlineDesktop
