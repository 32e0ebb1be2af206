// A web server's answer: the lines of its head and a JSON body read leniently.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/http/QuorinApiClient.h"
#include "platform/net/InternetSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::ResponseHead head;
    std::size_t start = 0;
    // The test is <= so that the end of the text counts as a last, empty line: "a\n" gives "a\n"
    // at 0, then "" at 2, and start becomes 3. An empty text still gives one line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The count includes the newline; on a last line without one, substr stops at the end.
        platform::AddResponseHeadLine(head, text.substr(start, end - start + 1));
        start = end + 1;
    }
    // Zero is let through as no status read.
    if (head.status != 0 && (head.status < 100 || head.status > 999))
        __builtin_trap();
    QuorinApi::ClientIpInfo info = QuorinApi::ParseClientIpInfo(text);
    if (info.IpAddress.size() > text.size())
        __builtin_trap();
    return 0;
}
