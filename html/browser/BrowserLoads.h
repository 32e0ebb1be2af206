// The order of a browser's page loads. The engine reports overlapping loads
// of a page as one: a load started while another goes on gets no start of
// its own, and when the other ends first the new one's end is never
// reported (its document would never complete for the parent). So a load
// going on is stopped, and the next starts once its end has been reported.
#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "html/browser/EngineInterface.h"

namespace HtmlBrowser {

// A load of `url` with post data (a POST when not empty) and header lines
// ("Name: value", one a line; malformed lines are dropped).
EngineLoad MakeEngineLoad(const QUrl& url, const std::string& postData, const std::string& headers);

class LoadSequence {
public:
    // `context` owns the timer that lets a load go ahead when a stopped one
    // never reports its end.
    explicit LoadSequence(QObject* context) : m_context(context) {}

    void SetView(IEngineView* view) { m_view = view; }
    // Starts the load, or stops the one going on and starts it after.
    void Load(const EngineLoad& load);
    // What the engine reports.
    void Started() { m_loading = true; }
    // True when the end was a stopped load's and the waiting load has been
    // started in its place: nothing is to be reported.
    bool Finished();

private:
    QObject* m_context;
    IEngineView* m_view = nullptr;
    // The engine is loading a page (it reported a start and no end yet).
    bool m_loading = false;
    // The program's load waiting for the end of the one it stopped.
    std::optional<EngineLoad> m_deferred;
    unsigned int m_stopCount = 0;
};

}  // namespace HtmlBrowser
