// A page of the online practice's activity or e-file log as the service
// answers it, read and handed to the log viewer's reader as every page of
// the log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/serial/JsonDocument.h"
#include "practice/logs/PreparerLogSource.h"
#include "prepdata/logs/PracticeLogWriter.h"

namespace {

// Serves the one page for any page number, naming as many pages as the
// reply does.
class OnePage final : public PracticeLogs::ILogPageFetcher {
public:
    OnePage(int total, std::vector<std::string> entries) : total_(total), entries_(std::move(entries)) {}
    int FetchPage(PracticeLogs::LogKind, int, std::vector<std::string>& entries) override
    {
        ++asked;
        entries = entries_;
        return total_;
    }
    int asked = 0;

private:
    int total_;
    std::vector<std::string> entries_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Tax::JsonDocument document(text);
    int total = 0;
    std::vector<std::string> entries;
    if (!PrepLogs::ReadLogsPage(document.Root(), total, entries)) {
        if (!entries.empty()) __builtin_trap();
        return 0;
    }
    OnePage pages(total, entries);
    PracticeLogs::PreparerLogSource source;
    source.LoadPages(PracticeLogs::LogKind::Activity, pages);
    // However many pages the reply names, the reading stops at the limit.
    if (pages.asked > PracticeLogs::kMaxLogPages) __builtin_trap();
    const std::string html = source.Html("All Users");
    // Entry texts are escaped: none becomes mark-up.
    if (html.find("<script") != std::string::npos) __builtin_trap();
    return 0;
}
