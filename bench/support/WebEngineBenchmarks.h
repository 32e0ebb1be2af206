// The main of a benchmark program that drives the web engine offscreen: the
// engine prepared before the application, the benchmarks run, the browsers
// shut down. `beforeShutDown` releases what the benchmarks kept.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <functional>

#include "html/browser/BrowserScheme.h"

namespace Bench {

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
