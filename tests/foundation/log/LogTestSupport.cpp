#include "tests/foundation/log/LogTestSupport.h"

#include <fstream>
#include <sstream>

namespace LogTest {

void ScopedServices::SetClientDataFolder(const std::filesystem::path& folder)
{
    std::string text = folder.string();
    if (text.empty() || text.back() != '/')
        text += '/';
    Set("MASTERFORM", "PREPDATAPATH", text);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> SplitCrlf(const std::string& bytes)
{
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            rows.push_back(bytes.substr(start));
            break;
        }
        rows.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return rows;
}

}  // namespace LogTest
