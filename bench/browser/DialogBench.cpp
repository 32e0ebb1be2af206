// An HTML dialog's page to its document-complete message: a new dialog made
// and shown with the answer center's page (template clean-up, res: pictures),
// and the same page loaded again in an open dialog.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "bench/support/WebEngineBenchmarks.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/SharedPageIds.h"

namespace {

using Bench::WaitFor;

using Bench::Settle;
using Bench::TimedDialog;

std::string AnswerCenterPage()
{
    Html::HtmlPageFile page;
    page.LoadFromResource(Html::SharedPageIds::kAnswerCenterPage);
    page.PrepareTemplate();
    return page.GetText();
}

void BM_NewDialogToDocumentComplete(benchmark::State& state)
{
    const std::string html = AnswerCenterPage();
    // The run's first dialog starts the engine (its profile and first
    // renderer); the program does that once, so it is timed apart.
    static double firstDialog = [&html] {
        QElapsedTimer timer;
        timer.start();
        TimedDialog dialog;
        dialog.SetMinTrackSize(630, 750);
        dialog.m_strHtml = html;
        dialog.Create();
        WaitFor([&] { return dialog.completed > 0; });
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        Settle(600);
        return ms;
    }();
    state.counters["first_of_run_ms"] = benchmark::Counter(firstDialog);
    double making = 0;
    double warm = 0;
    for (auto _ : state) {
        if (CTaxBrowser::WarmPageReady()) ++warm;
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new TimedDialog();
        dialog->SetMinTrackSize(630, 750);
        dialog->m_strHtml = html;
        dialog->Create();
        making += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!WaitFor([&] { return dialog->completed > 0; })) state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        delete dialog;
        QCoreApplication::processEvents();
        // A dialog is not opened the moment the last one has shown its page:
        // the engine settles (and the page made ahead loads) untimed.
        Settle(600);
    }
    // The dialog's own making (frame, buttons, browser, page file) and the
    // share of dialogs that found a page made ahead.
    state.counters["making_ms"] = benchmark::Counter(making / static_cast<double>(state.iterations()));
    state.counters["made_ahead"] = benchmark::Counter(warm / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NewDialogToDocumentComplete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DialogPageReload(benchmark::State& state)
{
    const std::string html = AnswerCenterPage();
    TimedDialog dialog;
    dialog.SetMinTrackSize(630, 750);
    dialog.m_strHtml = html;
    dialog.Create();
    WaitFor([&] { return dialog.completed > 0; });
    for (auto _ : state) {
        const int before = dialog.completed;
        QElapsedTimer timer;
        timer.start();
        dialog.GetBrowser()->LoadHTML(html);
        if (!WaitFor([&] { return dialog.completed > before; })) state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_DialogPageReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv)
{
    return Bench::RunWebEngineBenchmarks(argc, argv);
}
