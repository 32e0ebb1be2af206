// The print center opened from the client manager with 500 clients in the
// practice: the page data built (stored settings, client lists), the dialog
// made and its page (carrying the data) loaded until it has read the data
// and shows its footer. The floor, timed in the same run: a bare HTML dialog
// loading a static page of the same size to its document-complete message.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/QuietServices.h"
#include "bench/support/WebEngineBenchmarks.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/PageEnvironment.h"
#include "print/center/PracticeLists.h"
#include "print/center/PrintCenterPages.h"
#include "print/centerui/PrintCenterBrowserDlg.h"

namespace {

constexpr int kClients = 500;

// A practice of 500 clients, every fifth an entity return, every third with
// estimated tax; none selected.
class BenchPractice final : public PrintCenter::IPracticeLists {
public:
    BenchPractice()
    {
        for (int i = 1; i <= kClients; ++i) {
            PrintCenter::PracticeClientRecord client;
            client.clientId = i;
            client.returnType = i % 5 == 0 ? 2 : 1;
            client.firstName = "First" + std::to_string(i);
            client.lastName = "Client" + std::to_string(i);
            client.displayName = client.lastName + ", " + client.firstName;
            client.estimatedTaxQuarter[0] = i % 3 == 0 ? 50000 : 0;
            client.address1 = std::to_string(i) + " Main Street";
            client.address2 = "Austin TX 78701";
            clients.push_back(client);
        }
    }
    std::vector<PrintCenter::PracticeClientRecord> ReadClients(const std::string&) override { return clients; }
    PrintCenter::TextList SelectedClients() override { return {}; }
    std::vector<PrintCenter::PracticePreparerRecord> ReadPreparers(const std::string&, int& current) override
    {
        current = 1;
        PrintCenter::PracticePreparerRecord preparer;
        preparer.preparerId = 1;
        preparer.fullName = "Ann Lee";
        return {preparer};
    }

    std::vector<PrintCenter::PracticeClientRecord> clients;
};

// The print center with the moment its page (not yet its script's work)
// was complete.
class TimedCenter : public PrintCenterBrowserDlg {
public:
    TimedCenter() : PrintCenterBrowserDlg(nullptr, nullptr) {}
    int completed = 0;
    int OnDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override
    {
        ++completed;
        return PrintCenterBrowserDlg::OnDocumentComplete(wParam, lParam);
    }
};

using Bench::Settle;
using Bench::TimedDialog;

// What the benchmarks share: quiet settings, the practice, the page
// environment of the program.
struct Setting {
    Setting() : previousServices(Tax::SetAppServices(&services)), previousLists(PrintCenter::SetPracticeLists(&practice))
    {
        Html::PageEnvironment environment;
        environment.moduleName = "QUORIN";
        Html::SetEnvironment(environment);
    }
    ~Setting()
    {
        PrintCenter::SetPracticeLists(previousLists);
        Tax::SetAppServices(previousServices);
    }
    BenchSupport::QuietServices services;
    BenchPractice practice;
    Tax::IAppServices* previousServices;
    PrintCenter::IPracticeLists* previousLists;
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

// True once the page has read its data: its footer shows.
bool FooterShows(CTaxBrowser& browser)
{
    auto answer = std::make_shared<int>(0);
    browser.ExecScript("var f=document.getElementById('footer');String(!!f&&f.getClientRects().length>0)",
                       [answer](const QVariant& result) { *answer = result.toString() == "true" ? 1 : 2; });
    Bench::WaitFor([&] { return *answer != 0; }, 5000);
    return *answer == 1;
}

// The page's own times, in ms from its navigation start: the parsed
// document (interactive), its load handler's start and end, its script
// run; and the moment
// of the navigation start on the benchmark's clock (the page's clock read
// against ours: early by the time the call takes to reach the page).
struct PageTimes {
    double navigationStart = 0;
    double interactive = 0;
    double loadStart = 0;
    double loadEnd = 0;
    // The page's script run (content loaded).
    double contentLoaded = 0;
};

PageTimes ReadPageTimes(CTaxBrowser& browser, const QElapsedTimer& timer)
{
    auto answer = std::make_shared<QString>();
    const double asked = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    browser.ExecScript("var t=performance.timing;[performance.now(),t.domInteractive-t.navigationStart,"
                       "t.loadEventStart-t.navigationStart,t.loadEventEnd-t.navigationStart,"
                       "t.domContentLoadedEventEnd-t.navigationStart].join(' ')",
                       [answer](const QVariant& result) { *answer = result.toString(); });
    Bench::WaitFor([&] { return !answer->isEmpty(); }, 5000);
    const QStringList parts = answer->split(' ');
    PageTimes times;
    if (parts.size() != 5)
        return times;
    times.navigationStart = asked - parts[0].toDouble();
    times.interactive = parts[1].toDouble();
    times.loadStart = parts[2].toDouble();
    times.loadEnd = parts[3].toDouble();
    times.contentLoaded = parts[4].toDouble();
    return times;
}

// The page data the command builds (500 clients on the client pages).
PrintCenter::PageMap PageData()
{
    TheSetting();
    return PrintCenter::BuildPageData(nullptr, 0, PrintCenter::PrintReturnType::Ordinary, 0, false, nullptr,
                                      {true, false});
}

// A static page as large as the print center's page with its data, the
// data's element in it too.
std::string StaticPageOfTheSameSize()
{
    const PrintCenter::PageMap data = PageData();
    const std::size_t size = PrintCenterBrowserDlg::BuildPage(data).size();
    std::string html = "<!DOCTYPE html><html><body><div id='footer'>Print Center</div>";
    html += PrintCenter::FormatPageData(data);
    html += "<p>";
    while (html.size() + 30 < size)
        html += "Client list line of text. ";
    html += "</p></body></html>";
    return html;
}

// The run's first dialog starts the engine; the program does that once, so
// it is left out of the timing.
void WarmEngine()
{
    static const bool warmed = [] {
        TimedDialog dialog;
        dialog.m_strHtml = "<html><body>warm</body></html>";
        dialog.Create();
        Bench::WaitFor([&] { return dialog.completed > 0; });
        Settle(600);
        return true;
    }();
    (void)warmed;
}

void BM_PrintCenterWith500ClientsToPageLoaded(benchmark::State& state)
{
    TheSetting();
    WarmEngine();
    std::size_t dataBytes = 0;
    double pageData = 0;
    double making = 0;
    double complete = 0;
    double navigationStart = 0;
    double interactive = 0;
    double loadStart = 0;
    double loadEnd = 0;
    double contentLoaded = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PrintCenter::PageMap data = PrintCenter::BuildPageData(nullptr, 0, PrintCenter::PrintReturnType::Ordinary, 0,
                                                               false, nullptr, {true, false});
        pageData += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        auto* dialog = new TimedCenter();
        dialog->SetPageData(std::move(data));
        dialog->Create();
        making += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        Bench::WaitFor([&] { return dialog->completed > 0; });
        complete += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!Bench::WaitFor([&] { return FooterShows(*dialog->GetBrowser()); }))
            state.SkipWithError("the print center page did not read its data");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        const PageTimes times = ReadPageTimes(*dialog->GetBrowser(), timer);
        navigationStart += times.navigationStart;
        interactive += times.interactive;
        loadStart += times.loadStart;
        loadEnd += times.loadEnd;
        contentLoaded += times.contentLoaded;
        dataBytes = PrintCenter::FormatPageData(dialog->PageData()).size();
        delete dialog;
        QCoreApplication::processEvents();
        Settle(600);
    }
    const double n = static_cast<double>(state.iterations());
    // Where the time goes: the page data, the dialog made, the page's
    // document complete, then its script's work.
    state.counters["page_data_ms"] = benchmark::Counter(pageData / n);
    state.counters["made_ms"] = benchmark::Counter(making / n);
    state.counters["complete_ms"] = benchmark::Counter(complete / n);
    // The page's own: navigation start on our clock, then from there the
    // parsed document and its load handler.
    state.counters["navigation_start_ms"] = benchmark::Counter(navigationStart / n);
    state.counters["interactive_ms"] = benchmark::Counter(interactive / n);
    state.counters["load_start_ms"] = benchmark::Counter(loadStart / n);
    state.counters["load_end_ms"] = benchmark::Counter(loadEnd / n);
    state.counters["content_loaded_ms"] = benchmark::Counter(contentLoaded / n);
    state.counters["clients"] = kClients;
    state.counters["page_data_bytes"] = static_cast<double>(dataBytes);
}
BENCHMARK(BM_PrintCenterWith500ClientsToPageLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: a bare HTML dialog showing a static page of the same size.
void BM_BareDialogStaticPageOfTheSameSize(benchmark::State& state)
{
    WarmEngine();
    const std::string html = StaticPageOfTheSameSize();
    double navigationStart = 0;
    double loadEnd = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new TimedDialog();
        dialog->m_strHtml = html;
        dialog->Create();
        if (!Bench::WaitFor([&] { return dialog->completed > 0; }))
            state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        const PageTimes times = ReadPageTimes(*dialog->GetBrowser(), timer);
        navigationStart += times.navigationStart;
        loadEnd += times.loadEnd;
        delete dialog;
        QCoreApplication::processEvents();
        Settle(600);
    }
    state.counters["page_bytes"] = static_cast<double>(html.size());
    const double n = static_cast<double>(state.iterations());
    state.counters["navigation_start_ms"] = benchmark::Counter(navigationStart / n);
    state.counters["load_end_ms"] = benchmark::Counter(loadEnd / n);
}
BENCHMARK(BM_BareDialogStaticPageOfTheSameSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return Bench::RunWebEngineBenchmarks(argc, argv);
}
