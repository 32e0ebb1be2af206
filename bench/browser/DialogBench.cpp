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

#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/HtmlPageFile.h"

namespace {

class TimedDialog : public CTaxBrowserDlg {
public:
    int completed = 0;
    int OnDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override
    {
        ++completed;
        return CTaxBrowserDlg::OnDocumentComplete(wParam, lParam);
    }
};

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000)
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
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string AnswerCenterPage()
{
    Html::HtmlPageFile page;
    page.LoadFromResource(2601);
    page.PrepareTemplate();
    return page.GetText();
}

void BM_NewDialogToDocumentComplete(benchmark::State& state)
{
    const std::string html = AnswerCenterPage();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new TimedDialog();
        dialog->SetMinTrackSize(630, 750);
        dialog->m_strHtml = html;
        dialog->Create();
        if (!WaitFor([&] { return dialog->completed > 0; })) state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        delete dialog;
        QCoreApplication::processEvents();
        // A dialog is not opened the moment the last one has shown its page:
        // the engine settles (and the page made ahead loads) untimed.
        Settle(600);
    }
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-logging", 0);
    HtmlBrowser::RegisterBrowserSchemes();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HtmlBrowser::ShutDownBrowsers();
    return 0;
}
