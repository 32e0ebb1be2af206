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

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the engine run for `ms` milliseconds.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QVariant RunScript(CTaxBrowser& browser, const QString& script)
{
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    browser.ExecScript(script.toStdString(), [state](const QVariant& result) { *state = {true, result}; });
    WaitFor([&] { return state->first; });
    return state->second;
}

// One browser with a loaded page for every benchmark of the run.
KeyPressBrowser& LoadedBrowser()
{
    static KeyPressBrowser* browser = [] {
        auto* made = new KeyPressBrowser();
        made->Create(nullptr, 371, QRect(0, 0, 600, 400));
        made->show();
        bool loaded = false;
        QObject::connect(made, &CTaxBrowser::documentCompleted, [&loaded] { loaded = true; });
        made->LoadHTML("<html><body><input id='f'></body></html>");
        WaitFor([&] { return loaded; });
        return made;
    }();
    return *browser;
}

// Each iteration is one call, timed by the page around the call alone.
void TimeCalls(benchmark::State& state, const QString& call)
{
    KeyPressBrowser& browser = LoadedBrowser();
    const QString script = "(function () { var t = performance.now(); " + call + "; return performance.now() - t; })()";
    for (auto _ : state) {
        const double ms = RunScript(browser, script).toDouble();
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
    KeyPressBrowser& browser = LoadedBrowser();
    int loads = 0;
    const auto connection = QObject::connect(&browser, &CTaxBrowser::documentCompleted, [&loads] { ++loads; });
    for (auto _ : state) {
        const int before = loads;
        QElapsedTimer timer;
        timer.start();
        browser.LoadHTML("<!DOCTYPE html><html><head><title>Dialog</title></head><body><p>Enter the amount.</p>"
                         "<input id='amount'><button>OK</button> <button>Cancel</button></body></html>");
        WaitFor([&] { return loads > before; });
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    QObject::disconnect(connection);
}
BENCHMARK(BM_SmallPageLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// A new browser (its view and page made and shown) to its first page's
// completion; the counters split the time into the browser's making and the
// first load, which starts the page's renderer.
void BM_NewBrowserFirstPage(benchmark::State& state)
{
    LoadedBrowser();
    double making = 0;
    double loading = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* browser = new CTaxBrowser();
        browser->Create(nullptr, 371, QRect(0, 0, 600, 400));
        browser->show();
        const qint64 made = timer.nsecsElapsed();
        bool loaded = false;
        QObject::connect(browser, &CTaxBrowser::documentCompleted, [&loaded] { loaded = true; });
        browser->LoadHTML("<!DOCTYPE html><html><head><title>Dialog</title></head><body><p>Enter the amount.</p>"
                          "<input id='amount'><button>OK</button> <button>Cancel</button></body></html>");
        if (!WaitFor([&] { return loaded; })) state.SkipWithError("the page did not load");
        const qint64 total = timer.nsecsElapsed();
        state.SetIterationTime(static_cast<double>(total) / 1e9);
        making += static_cast<double>(made) / 1e6;
        loading += static_cast<double>(total - made) / 1e6;
        delete browser;
        QCoreApplication::processEvents();
        // A dialog is not opened the moment the last one has shown its page:
        // the engine settles (and a page made ahead loads) untimed.
        Settle(600);
    }
    state.counters["making_ms"] = benchmark::Counter(making / static_cast<double>(state.iterations()));
    state.counters["first_load_ms"] = benchmark::Counter(loading / static_cast<double>(state.iterations()));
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
    return Bench::RunWebEngineBenchmarks(argc, argv, [] { delete &LoadedBrowser(); });
}
