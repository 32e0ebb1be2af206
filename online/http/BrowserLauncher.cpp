#include "online/http/BrowserLauncher.h"

#include <algorithm>
#include <cctype>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"

void OpenInExternalBrowser(const std::string& address)
{
    std::string lower = address.substr(0, 8);
    AsciiMakeLower(lower);
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const bool clean = std::none_of(address.begin(), address.end(),
                                    [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; });
    if (!web || !clean) {
        Tax::Log(2, "OpenInExternalBrowser refuses an address that is not a web address");
        return;
    }
    platform::ShellOpen(address);
}
