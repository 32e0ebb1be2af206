// The master information dialog over a local practice of 200 preparers,
// from its making to its first tab shown with the preparers listed (aim:
// 1 s), and an empty HTML dialog to its document-complete message in the
// same run as the floor.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <filesystem>
#include <string>

#include "bench/support/QuietServices.h"
#include "bench/support/WebEngineBenchmarks.h"
#include "clientmgr/master/BatchMasterPrefsServices.h"
#include "clientmgr/master/MasterPrefsBrowserDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "html/browser/PageEnvironment.h"
#include "platform/core/Prompt.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"

namespace {

using Bench::WaitFor;

// The number of preparers put in the store and the row count the page script waits for; one
// constant keeps the two equal.
constexpr int kPreparers = 200;

// A local practice in a folder of the run's own.
class PracticeServices final : public BenchSupport::QuietServices {
public:
    explicit PracticeServices(std::string folder) : folder_(std::move(folder)) {}
    // Redirects a single key and passes every other lookup to the base class with its arguments
    // unchanged.
    std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                 bool machine) override
    {
        // The folder is handed out as it stands, so its trailing slash has to be there already;
        // Practice() appends it.
        if (section == "MASTERFORM" && key == "PREPDATAPATH") return folder_;
        return QuietServices::GetProfileString(section, key, defaultValue, machine);
    }
    bool IsPrepOnline() override { return false; }
    bool IsPrepInitialized() override { return true; }

private:
    std::string folder_;
};

class EmptyDialog : public CTaxBrowserDlg {
public:
    int completed = 0;
    int OnDocumentComplete(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override
    {
        // Counted before the base class handles the message, whose result is still the one
        // returned.
        ++completed;
        return CTaxBrowserDlg::OnDocumentComplete(wParam, lParam);
    }
};

// Runs the event loop for the given time instead of sleeping, so events and timers already queued
// are handled meanwhile.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The practice is made once for the run.
PracticeServices& Practice()
{
    // The first call runs the lambda and later calls return the same object. It is never deleted,
    // so the pointer given to SetAppServices stays valid until the process ends.
    static PracticeServices* services = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "master-prefs-bench";
        // The folder name is fixed, so records left by an earlier run would add to the new ones
        // and the table would not have exactly 200 rows.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto* made = new PracticeServices(folder.string() + "/");
        // Installed before the store is made: the store is given no folder, and PREPDATAPATH in
        // these services names it.
        Tax::SetAppServices(made);
        Tax::MasterDataLocal store(2, "MasterPrefsBench", false);
        for (int i = 0; i < kPreparers; ++i) {
            Tax::PreparerRec preparer;
            preparer.FirstName = "Preparer";
            preparer.LastName = "Number " + std::to_string(i);
            // Record 7 becomes "Number 7, Preparer".
            preparer.FullName = preparer.LastName + ", " + preparer.FirstName;
            store.AddPreparer(preparer);
        }
        Html::PageEnvironment environment;
        environment.moduleName = "QUORIN";
        Html::SetEnvironment(environment);
        return made;
    }();
    return *services;
}

// The page's answer to a script, read back through the event loop.
std::string Ask(CTaxBrowser& browser, const std::string& script)
{
    std::string answer;
    bool done = false;
    browser.ExecScript(script, [&](const QVariant& value) {
        answer = value.toString().toStdString();
        done = true;
    });
    // After 5 s without a reply the answer is still empty, which the caller treats like the page's
    // own '' and asks again.
    WaitFor([&] { return done; }, 5000);
    return answer;
}

void BM_MasterInformationFirstTab(benchmark::State& state)
{
    Practice();
    MasterPrefs::BatchMasterPrefsServices services(platform::IDOK);
    // The page is asked from its first moments, so typeof guards against a script not loaded yet,
    // and the table is looked up only once the first tab is current. The answer is '1' when all
    // three hold, otherwise ''.
    const std::string shown = "typeof MasterPrefs !== 'undefined' && MasterPrefs.current() === 'frameOrganization' && "
                              "document.getElementById('List_Preparers').tBodies[0].rows.length === " +
                              std::to_string(kPreparers) + " ? '1' : ''";
    double making = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new MasterPrefs::MasterPrefsBrowserDlg(services);
        dialog->Create();
        // Taken as soon as Create returns, before any waiting: 250,000,000 ns adds 250 ms to the
        // sum, which is averaged over the iterations at the end.
        making += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // The null test comes first because Ask needs a browser to refer to.
        if (!WaitFor([&] { return dialog->GetBrowser() != nullptr && Ask(*dialog->GetBrowser(), shown) == "1"; }))
            state.SkipWithError("the first tab was not shown");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        delete dialog;
        // Lets the deleted dialog's remaining events run outside the measured time, before the
        // next dialog starts its timer.
        Settle(600);
    }
    // The program's side: the page and every tab's first answer made.
    state.counters["making_ms"] = benchmark::Counter(making / static_cast<double>(state.iterations()));
}
// With manual time only the value given to SetIterationTime counts, so deleting and settling are
// left out.
BENCHMARK(BM_MasterInformationFirstTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: an HTML dialog with an empty page, to its document-complete.
void BM_EmptyHtmlDialog(benchmark::State& state)
{
    // The same services and page environment as the other benchmark, so the two times can be
    // compared.
    Practice();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* dialog = new EmptyDialog();
        dialog->m_strHtml = "<!DOCTYPE html><html><head><title>Empty</title></head><body></body></html>";
        dialog->Create();
        // Each new dialog starts its count at 0, so one message ends the wait.
        if (!WaitFor([&] { return dialog->completed > 0; })) state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        delete dialog;
        Settle(600);
    }
}
BENCHMARK(BM_EmptyHtmlDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return Bench::RunWebEngineBenchmarks(argc, argv);
}
