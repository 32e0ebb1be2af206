// What the benchmark programs that drive the web engine offscreen share:
// their main (the engine prepared before the application, the benchmarks
// run, the browsers shut down) and the wait for the engine's work.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowserDlg.h"

namespace Bench {

// Runs the events until `done` answers true; false after the time out.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Lets the engine run for `ms` milliseconds.
inline void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An HTML dialog that counts its document-complete messages.
class TimedDialog : public CTaxBrowserDlg {
public:
    int completed = 0;
    int OnDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override
    {
        ++completed;
        return CTaxBrowserDlg::OnDocumentComplete(wParam, lParam);
    }
};

// `beforeShutDown` releases what the benchmarks kept.
inline int RunWebEngineBenchmarks(int argc, char** argv, const std::function<void()>& beforeShutDown = {})
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-logging", 0);
    HtmlBrowser::PrepareWebEngine();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeShutDown) beforeShutDown();
    HtmlBrowser::ShutDownBrowsers();
    return 0;
}

}  // namespace Bench
