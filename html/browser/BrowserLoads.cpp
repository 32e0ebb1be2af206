#include "html/browser/BrowserLoads.h"

#include <QTimer>
#include <utility>

#include "foundation/log/ILogger.h"

namespace HtmlBrowser {

namespace {

// How long a stopped load may take to report its end before the next starts.
constexpr int kStopReportMs = 2000;

}  // namespace

EngineLoad MakeEngineLoad(const QUrl& url, const std::string& postData, const std::string& headers)
{
    EngineLoad load{url, postData, {}};
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos) end = headers.size();
        std::string line = headers.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        load.headers.emplace_back(line.substr(0, colon), std::move(value));
    }
    return load;
}

void LoadSequence::Load(const EngineLoad& load)
{
    if (!m_view) return;
    if (!m_loading) {
        m_view->Load(load);
        return;
    }
    const bool stopping = m_deferred.has_value();
    m_deferred = load;
    if (stopping) return;
    m_view->Trigger(EngineAction::Stop);
    // Should the engine never report the end, the load goes ahead.
    const unsigned int stop = ++m_stopCount;
    QTimer::singleShot(kStopReportMs, m_context, [this, stop] {
        if (stop != m_stopCount || !m_deferred) return;
        Tax::Log(2, "CTaxBrowser: the stopped page reported no end; loading the next one anyway");
        m_loading = false;
        m_view->Load(*std::exchange(m_deferred, std::nullopt));
    });
}

bool LoadSequence::Finished()
{
    m_loading = false;
    if (!m_deferred) return false;
    // The stopped load ends here, unreported: the program's load replaces it.
    m_view->Load(*std::exchange(m_deferred, std::nullopt));
    return true;
}

}  // namespace HtmlBrowser
