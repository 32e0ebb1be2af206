// The client manager's list over a local practice of 10,000 clients (a list
// file of about 21 MB): the first rows' texts after the view asks for the
// list, a new order after a sort or a filter, and the longest the
// user-interface thread's event loop went without running while the worker
// loaded. Beside them, the floor: reading the list file's bytes alone.
//
// The user-interface thread is a Qt event loop with a 1 ms heartbeat timer;
// the controller's callbacks reach it as queued calls, as they reach the
// view, and it reads what a view reads when a count or rows arrive.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"
#include "foundation/services/AppServices.h"
#include "platform/core/SettingsStore.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 10000;
constexpr int kVisibleRows = 30;

const char* const kLastNames[] = {"Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis"};

class Practice {
public:
    Practice()
    {
        char pattern[] = "/tmp/clientlist-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "no temporary folder";
            return;
        }
        folder = pattern;
        platform::SetSettingsRoot(folder / "settings");
        fs::create_directories(folder / "data");
        Tax::AppServices().WriteProfileString("MASTERFORM", "PREPDATAPATH", (folder / "data").string() + "/");
        listPath = (folder / "data" / Tax::ClientListDataLocal::kListFileName).string();

        std::vector<Tax::ClientRec> clients;
        clients.reserve(kClients);
        for (int i = 0; i < kClients; ++i) {
            Tax::ClientRec record;
            char title[32];
            std::snprintf(title, sizeof title, "client%05d.qa6", i);
            record.setFileName((folder / "data" / title).string());
            record.setFirstName("First" + std::to_string((i * 7919) % kClients));
            record.setLastName(kLastNames[i % 8]);
            record.setEinSsn(std::to_string(100000000 + i));
            record.setReturnType(1 + i % 6);
            record.setPreparerID(1 + i % 4);
            record.setPhone1("(555) 010-" + std::to_string(1000 + i % 9000));
            record.setRefund(std::to_string(i % 5000) + ".00");
            record.setCurrentYearGrossBilling(15000 + i);
            record.setNotes("Notes of client " + std::to_string(i));
            clients.push_back(std::move(record));
        }
        Tax::ClientListDataLocal store(listPath);
        if (!store.saveAllClients(clients)) error = "the list file could not be written";
        std::error_code failure;
        fileBytes = fs::file_size(listPath, failure);
    }
    ~Practice()
    {
        if (!folder.empty()) fs::remove_all(folder);
    }

    // Preferences and master lists as the defaults of a new practice, read
    // once; the list file is the practice's own.
    ClientMgr::ClientListSources Sources() const
    {
        ClientMgr::ClientListSources sources = ClientMgr::ClientListSources::Practice();
        sources.online = [] { return false; };
        sources.practice = [] {
            ClientMgr::DisplayPractice practice;
            practice.maskSsns = true;
            practice.returnStatuses = {{1, "New Return"}, {2, "In Progress"}};
            practice.payStatuses = {{1, "Not Paid"}};
            for (int id = 1; id <= 4; ++id) {
                Tax::PreparerRec preparer;
                preparer.PreparerID = id;
                preparer.FullName = "Preparer " + std::to_string(id);
                preparer.Efin = std::to_string(100000 + id);
                practice.preparers.push_back(preparer);
            }
            return practice;
        };
        sources.preferences = [] { return Tax::ClientMgrPrefsRec(); };
        sources.userIdentity = [] { return std::string("bench"); };
        return sources;
    }

    fs::path folder;
    std::string listPath;
    std::uintmax_t fileBytes = 0;
    std::string error;
};

Practice& ThePractice()
{
    static Practice practice;
    return practice;
}

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "client_list_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The user-interface thread of one measurement: the controller's callbacks
// come in as queued calls; a heartbeat measures the longest gap between
// two runs of the loop.
class ListWindow : public QObject {
public:
    explicit ListWindow(ClientMgr::ClientListController& controller) : controller_(controller)
    {
        controller_.setCountCallback([this](int count) {
            QMetaObject::invokeMethod(this, [this, count] { onCount(count); }, Qt::QueuedConnection);
        });
        controller_.setRowsCallback([this](const std::vector<ClientMgr::RowTexts>& rows) {
            QMetaObject::invokeMethod(this, [this, rows] { onRows(rows); }, Qt::QueuedConnection);
        });
        heartbeat_.setTimerType(Qt::PreciseTimer);
        heartbeat_.setInterval(1);
        QObject::connect(&heartbeat_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestGap_ = std::max(longestGap_, now - lastBeat_);
            lastBeat_ = now;
        });
    }

    // Runs the loop from `start` until the visible rows of a new order have
    // their texts; the seconds it took.
    double Run(const std::function<void()>& start)
    {
        counted_ = false;
        visibleDone_ = false;
        clock_.start();
        lastBeat_ = 0;
        longestGap_ = 0;
        heartbeat_.start();
        start();
        while (!visibleDone_) App().processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat_.stop();
        return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    }
    double LongestGapMs() const { return static_cast<double>(longestGap_) / 1e6; }

private:
    void onCount(int count)
    {
        // As the view: the list gets that many blank items.
        rowCount_ = controller_.countRows();
        counted_ = count > 0;
        shown_.assign(static_cast<std::size_t>(std::min(count, kVisibleRows)), false);
    }
    void onRows(const std::vector<ClientMgr::RowTexts>& rows)
    {
        if (!counted_) return;
        for (const ClientMgr::RowTexts& row : rows)
            if (row.row < static_cast<int>(shown_.size()) && !row.texts.empty())
                shown_[static_cast<std::size_t>(row.row)] = true;
        visibleDone_ = std::all_of(shown_.begin(), shown_.end(), [](bool shown) { return shown; });
    }

    ClientMgr::ClientListController& controller_;
    QTimer heartbeat_;
    QElapsedTimer clock_;
    qint64 lastBeat_ = 0;
    qint64 longestGap_ = 0;
    int rowCount_ = 0;
    bool counted_ = false;
    bool visibleDone_ = false;
    std::vector<bool> shown_;
};

void FileBytesRead(benchmark::State& state)
{
    Practice& practice = ThePractice();
    if (!practice.error.empty()) return state.SkipWithError(practice.error.c_str());
    for (auto _ : state) {
        std::ifstream in(practice.listPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = static_cast<double>(practice.fileBytes) / 1e6;
}
BENCHMARK(FileBytesRead)->Unit(benchmark::kMillisecond);

// A new view: a new controller asks for the list with nothing cached.
void FirstRows(benchmark::State& state)
{
    Practice& practice = ThePractice();
    if (!practice.error.empty()) return state.SkipWithError(practice.error.c_str());
    App();
    double longestGap = 0;
    for (auto _ : state) {
        ClientMgr::ClientListController controller(practice.Sources());
        ListWindow window(controller);
        controller.setVisibleRange(0, kVisibleRows);
        state.SetIterationTime(window.Run([&] { controller.reload(true); }));
        longestGap = std::max(longestGap, window.LongestGapMs());
    }
    state.counters["max_ui_gap_ms"] = longestGap;
}
BENCHMARK(FirstRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A header click or a filter choice on a loaded list: the records read stay,
// the order and the visible rows' texts are new.
void NewOrder(benchmark::State& state, bool filter)
{
    Practice& practice = ThePractice();
    if (!practice.error.empty()) return state.SkipWithError(practice.error.c_str());
    App();
    ClientMgr::ClientListController controller(practice.Sources());
    ListWindow window(controller);
    controller.setVisibleRange(0, kVisibleRows);
    window.Run([&] { controller.reload(true); });
    double longestGap = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        state.SetIterationTime(window.Run([&] {
            if (filter) {
                controller.setReturnTypeFilter(round % 2 == 0 ? 0 : 1 + round % 6);
            } else {
                controller.setSortColumn(round % 3 == 0 ? "Client" : round % 3 == 1 ? "Refund" : "SSN/EIN");
                controller.setSortAscending(round % 2 == 0);
            }
            // As the view: texts of clients already formatted are kept.
            controller.reload(false);
        }));
        longestGap = std::max(longestGap, window.LongestGapMs());
    }
    state.counters["max_ui_gap_ms"] = longestGap;
}
BENCHMARK_CAPTURE(NewOrder, sort, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(NewOrder, filter, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
