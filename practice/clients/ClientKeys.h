// The texts that name a client: the return path in a local practice, or the
// online client key "Online Storage - Client ID <id>" until the client's
// return has been fetched into the client data folder under that name.
#pragma once

#include <string>

namespace Tax {

// True when the text begins with the online key's prefix (letter case counts).
bool IsOnlineClientKey(const std::string& text);
// The prefix followed by the id text, or by the id in decimal.
std::string MakeOnlineClientKey(const std::string& idText);
std::string MakeOnlineClientKey(int id);

// The file name without folder ('/' or '\') and without its last extension;
// the whole text when that leaves nothing.
std::string FileTitleOf(const std::string& path);

// The id in the file title of a key or path: the digits right after the
// prefix, up to the first other character ("...Client ID 7.qa6" and
// "...Client ID 12abc" give 7 and 12). 0 when the title does not begin with
// the prefix, no digit follows it or the number does not fit an int.
int ClientIdFromFileName(const std::string& keyOrPath);

// The fetched copy of online client idText: client data folder, key, "." and
// the return type's extension. Empty for a type outside 1 to 6, which has no
// extension.
std::string OnlineReturnPath(const std::string& idText, int returnType);
// A client record's return file: for an online key the fetched copy as
// above, any other key unchanged.
std::string ClientReturnPath(const std::string& key, int returnType);
// The same rule for the file name a client summary carries.
std::string SummaryReturnPath(const std::string& fileName, int returnType);
// The client-list key of a key or return path: online, the file title (the
// key of a fetched copy); locally the text unchanged.
std::string ClientListKey(const std::string& keyOrPath);

}  // namespace Tax
