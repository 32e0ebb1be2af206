// A call of a page's script into the program (window.external, a synchronous
// request through the program's scheme) and a small page's load, timed in
// the page's own clock and by the program.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <optional>

#include "bench/support/WebEngineBenchmarks.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"

namespace {

class KeyPressBrowser : public CTaxBrowser {
public:
    std::string CTB_ValidateKeyPress(const std::string& field, const std::string& value, const std::string& key,
                                     int, const std::string&, int, int) override
    {
        return field + value + key;
    }
};

using Bench::WaitFor;

constexpr const char* kDialogPage =
    "<!DOCTYPE html><html><head><title>Dialog</title></head><body><p>Enter the amount.</p>"
    "<input id='amount'><button>OK</button> <button>Cancel</button></body></html>";

// Lets the engine run for `ms` milliseconds.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The script's answer; nothing when it never came.
std::optional<QVariant> RunScript(CTaxBrowser& browser, const QString& script)
{
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    browser.ExecScript(script.toStdString(), [state](const QVariant& result) { *state = {true, result}; });
    if (!WaitFor([&] { return state->first; })) return std::nullopt;
    return state->second;
}

// Loads `html` and waits for its completion; the count it waits on is shared
// with the connection, which ends with the wait, so no later load of the
// same browser writes into a finished call.
bool LoadAndWait(CTaxBrowser& browser, const std::string& html)
{
    auto loads = std::make_shared<int>(0);
    const auto connection = QObject::connect(&browser, &CTaxBrowser::documentCompleted, [loads] { ++*loads; });
    browser.LoadHTML(html);
    const bool loaded = WaitFor([&] { return *loads > 0; });
    QObject::disconnect(connection);
    return loaded;
}

// One browser with a loaded page for every benchmark of the run, whatever
// their order; null when its page never loaded.
KeyPressBrowser* LoadedBrowser()
{
    static KeyPressBrowser* browser = [] {
        auto* made = new KeyPressBrowser();
        made->Create(nullptr, 371, QRect(0, 0, 600, 400));
        made->show();
        if (!LoadAndWait(*made, "<html><body><input id='f'></body></html>")) {
            delete made;
            return static_cast<KeyPressBrowser*>(nullptr);
        }
        return made;
    }();
    return browser;
}

// Each iteration is one call, timed by the page around the call alone.
void TimeCalls(benchmark::State& state, const QString& call)
{
    KeyPressBrowser* browser = LoadedBrowser();
    if (browser == nullptr) {
        state.SkipWithError("the browser's page did not load");
        return;
    }
    const QString script = "(function () { var t = performance.now(); " + call + "; return performance.now() - t; })()";
    for (auto _ : state) {
        const std::optional<QVariant> answer = RunScript(*browser, script);
        bool number = false;
        const double ms = answer ? answer->toDouble(&number) : 0;
        if (!number || ms < 0) {
            state.SkipWithError("the page's call gave no time");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_BridgeCallRoundTrip(benchmark::State& state)
{
    TimeCalls(state, "window.external.CTB_IsValid()");
}
BENCHMARK(BM_BridgeCallRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_BridgeCallSevenArguments(benchmark::State& state)
{
    TimeCalls(state, "window.external.CTB_ValidateKeyPress('amount', '1,234.5', '6', 54, '', 7, 7)");
}
BENCHMARK(BM_BridgeCallSevenArguments)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// LoadHTML of a small page to the document's completion, as the program sees it.
void BM_SmallPageLoad(benchmark::State& state)
{
    KeyPressBrowser* browser = LoadedBrowser();
    if (browser == nullptr) {
        state.SkipWithError("the browser's page did not load");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!LoadAndWait(*browser, kDialogPage)) {
            state.SkipWithError("the page did not load");
            break;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_SmallPageLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// A new browser (its view and page made and shown) to its first page's
// completion; the counters split the time into the browser's making and the
// first load, which starts the page's renderer.
void BM_NewBrowserFirstPage(benchmark::State& state)
{
    if (LoadedBrowser() == nullptr) {
        state.SkipWithError("the browser's page did not load");
        return;
    }
    double making = 0;
    double loading = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* browser = new CTaxBrowser();
        browser->Create(nullptr, 371, QRect(0, 0, 600, 400));
        browser->show();
        const qint64 made = timer.nsecsElapsed();
        const bool loaded = LoadAndWait(*browser, kDialogPage);
        const qint64 total = timer.nsecsElapsed();
        if (!loaded) {
            delete browser;
            state.SkipWithError("the page did not load");
            break;
        }
        state.SetIterationTime(static_cast<double>(total) / 1e9);
        making += static_cast<double>(made) / 1e6;
        loading += static_cast<double>(total - made) / 1e6;
        ++runs;
        delete browser;
        QCoreApplication::processEvents();
        // A dialog is not opened the moment the last one has shown its page:
        // the engine settles (and a page made ahead loads) untimed.
        Settle(600);
    }
    if (runs == 0) return;
    state.counters["making_ms"] = benchmark::Counter(making / static_cast<double>(runs));
    state.counters["first_load_ms"] = benchmark::Counter(loading / static_cast<double>(runs));
}
BENCHMARK(BM_NewBrowserFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same with a page made ahead for each new browser.
void BM_NewBrowserFirstPageWarm(benchmark::State& state)
{
    CTaxBrowser::WarmUpPage();
    Settle(600);
    BM_NewBrowserFirstPage(state);
}
BENCHMARK(BM_NewBrowserFirstPageWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv)
{
    return Bench::RunWebEngineBenchmarks(argc, argv, [] { delete LoadedBrowser(); });
}
