#include "practice/clients/ClientKeys.h"

#include <climits>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"

namespace Tax {

bool IsOnlineClientKey(const std::string& text)
{
    return text.compare(0, OnlineClientFilePrefix.size(), OnlineClientFilePrefix) == 0;
}

std::string MakeOnlineClientKey(const std::string& idText)
{
    return OnlineClientFilePrefix + idText;
}

std::string MakeOnlineClientKey(int id)
{
    return MakeOnlineClientKey(std::to_string(id));
}

std::string FileTitleOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = title.rfind('.');
    if (dot != std::string::npos) title.erase(dot);
    return title.empty() ? path : title;
}

int ClientIdFromFileName(const std::string& keyOrPath)
{
    const std::string title = FileTitleOf(keyOrPath);
    if (!IsOnlineClientKey(title)) return 0;
    long long id = 0;
    for (std::size_t i = OnlineClientFilePrefix.size(); i < title.size(); ++i) {
        const char c = title[i];
        if (c < '0' || c > '9') break;
        id = id * 10 + (c - '0');
        // An id that does not fit names no client; never wrap into another.
        if (id > INT_MAX) return 0;
    }
    return static_cast<int>(id);
}

std::string OnlineReturnPath(const std::string& idText, int returnType)
{
    const char* extension = ReturnFileExtension(returnType);
    if (extension == nullptr) return {};
    std::string folder;
    Misc::GetClientDataPath(folder);
    return folder + MakeOnlineClientKey(idText) + "." + extension;
}

std::string ClientReturnPath(const std::string& key, int returnType)
{
    if (!IsOnlineClientKey(key)) return key;
    return OnlineReturnPath(key.substr(OnlineClientFilePrefix.size()), returnType);
}

std::string SummaryReturnPath(const std::string& fileName, int returnType)
{
    return ClientReturnPath(fileName, returnType);
}

std::string ClientListKey(const std::string& keyOrPath)
{
    return AppServices().IsPrepOnline() ? FileTitleOf(keyOrPath) : keyOrPath;
}

}  // namespace Tax
