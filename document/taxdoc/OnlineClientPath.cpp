/*
 * Builds the file name that stands for an online client and parses it back, so a name made from a
 * positive number returns that number.
 */
#include "document/taxdoc/OnlineClientPath.h"

#include <climits>
#include <cstring>

namespace {

constexpr const char* kPrefix = "Online Storage - Client ID ";

}  // namespace

std::string OnlineClientPath::OnlineClientFileName(int clientId)
{
    return kPrefix + std::to_string(clientId);
}

int OnlineClientPath::ClientIdFromFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t prefixLength = std::strlen(kPrefix);
    if (name.size() <= prefixLength || name.compare(0, prefixLength, kPrefix) != 0) return 0;
    long long id = 0;
    for (std::size_t i = prefixLength; i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9') return 0;
        id = id * 10 + (c - '0');
        // Tested after each digit, so id cannot overflow however long the name is: 2147483648
        // gives 0.
        if (id > INT_MAX) return 0;
    }
    return static_cast<int>(id);
}
