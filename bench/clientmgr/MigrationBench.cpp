// A local practice of 1,000 clients moved to the online practice through an
// in-process stand-in of the practice service (the request layer's internet
// seam; no socket), with the progress window the program shows. The service
// takes kCallLatency a call and stalls kStall on every 100th new client, so
// a single client step lasts longer than the 200 ms aim. Reported:
// "max_paint_gap_ms", the longest wait between two paints of the shown
// window; "max_step_gap_ms", the longest wait between two clients created;
// "aim_ms" 200. The floor, in the same run: the same move without a window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench/support/QuietServices.h"
#include "clientmgr/migration/MigrationProgress.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/FileOps.h"
#include "platform/net/InternetSession.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/migration/StorageConversion.h"
#include "view/controls/ProgressBarThread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Also the count of AddClient calls that the windowed run must reach to pass.
constexpr int kClients = 1000;
constexpr double kAimMs = 200.0;
constexpr auto kCallLatency = std::chrono::milliseconds(2);
constexpr auto kStall = std::chrono::milliseconds(300);

// Keeps the fraction: 1,500 microseconds give 1.5.
double Ms(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

// The practice service in process: "Get…List" answers an empty list,
// another "Get…" an empty object, "Add…" a new id, anything else success.
class PracticeStandIn final : public platform::IInternetProvider {
public:
    // Installs itself as the internet provider and keeps the one it replaces, which the destructor
    // puts back.
    PracticeStandIn() : previous_(platform::SetInternetProvider(this)) {}
    ~PracticeStandIn() override { platform::SetInternetProvider(previous_); }
    // The registered provider is this object's address, so a copy would restore the previous
    // provider a second time when destroyed.
    PracticeStandIn(const PracticeStandIn&) = delete;
    PracticeStandIn& operator=(const PracticeStandIn&) = delete;

    // The session, its connections and their files all refer back to this object, so it has to
    // outlive them.
    std::unique_ptr<platform::InternetSession> OpenSession(const std::string&) override
    {
        return std::make_unique<Session>(*this);
    }

    // Called before each move. Clearing lastAdd_ keeps the pause between two moves from counting
    // as a gap; nextId_ runs on, so ids are not reused.
    void Reset()
    {
        std::lock_guard lock(mutex_);
        clientsAdded_ = 0;
        lastAdd_ = {};
        maxAddGap_ = {};
    }
    double MaxStepGapMs() const
    {
        // Takes the same lock as the writes in Answer, so the figures can be read from a thread
        // other than the one making the calls.
        std::lock_guard lock(mutex_);
        return Ms(maxAddGap_);
    }
    int ClientsAdded() const
    {
        std::lock_guard lock(mutex_);
        return clientsAdded_;
    }

    // The answer to one call of the service's path ".../api/<year>/<endpoint>".
    std::string Answer(const std::string& path)
    {
        // Slept without the lock, so one call's latency does not hold up another.
        std::this_thread::sleep_for(kCallLatency);
        const std::size_t api = path.find("/api/");
        // The 5 skips "/api/" to reach the year. For "/prep-api/api/2016/Client/AddClient" the
        // match is at 9, the year starts at 14 and the next slash is at 18, which leaves
        // "Client/AddClient" as the endpoint and "AddClient" as the name. A path without "/api/"
        // gives an empty endpoint and is answered "true".
        const std::size_t slash = api == std::string::npos ? api : path.find('/', api + 5);
        const std::string endpoint = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        const std::size_t cut = endpoint.find('/');
        const std::string name = cut == std::string::npos ? endpoint : endpoint.substr(cut + 1);
        // Compares the whole endpoint, so adding other kinds of record does not count as a client.
        if (endpoint == "Client/AddClient") {
            int added = 0;
            {
                std::lock_guard lock(mutex_);
                // Copied out under the lock, so the stall test below uses this call's own number.
                added = ++clientsAdded_;
                const Clock::time_point now = Clock::now();
                // A zero time means no client came before, so the first one only starts the clock:
                // 1,000 clients give 999 gaps.
                if (lastAdd_ != Clock::time_point{}) maxAddGap_ = std::max(maxAddGap_, now - lastAdd_);
                lastAdd_ = now;
            }
            // The stall follows the time stamp and is outside the lock. The one on client 100
            // therefore shows in the gap up to client 101; the one on client 1,000 has no later
            // client to show it.
            if (added % 100 == 0) std::this_thread::sleep_for(kStall);
        }
        // A prefix test, then a suffix test: "GetClientList" gives "[]". The size check keeps
        // size() - 4 from wrapping round for a name as short as "Get".
        if (name.rfind("Get", 0) == 0)
            return name.size() > 4 && name.compare(name.size() - 4, 4, "List") == 0 ? "[]" : "{}";
        // Every kind of record draws from this one counter, which is atomic because the lock is
        // not held here.
        if (name.rfind("Add", 0) == 0) return std::to_string(nextId_++);
        return "true";
    }

private:
    class File final : public platform::HttpFile {
    public:
        File(PracticeStandIn& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        // The whole call happens here, latency included. The headers and body sent are ignored, as
        // the path alone decides the answer; resetting read_ lets the reply be read from its
        // start.
        void SendRequest(const std::string&, const void*, std::size_t) override
        {
            body_ = owner_.Answer(path_);
            read_ = 0;
        }
        int QueryStatusCode() const override { return 200; }
        std::string QueryStatusText() const override { return "OK"; }
        std::string QueryHeader(const std::string& name) const override
        {
            return name == "Content-Type" ? "application/json" : std::string();
        }
        bool ReadString(std::string& line) override
        {
            // Hands over all that is left as one line, since none of the answers has a line break;
            // the next call returns false.
            if (read_ >= body_.size()) return false;
            line = body_.substr(read_);
            read_ = body_.size();
            return true;
        }
        std::size_t Read(void* buffer, std::size_t count) override
        {
            // Clipped to what is left, so read_ never passes the end of the body and the
            // subtraction cannot wrap; at the end it returns 0.
            const std::size_t n = std::min(count, body_.size() - read_);
            std::memcpy(buffer, body_.data() + read_, n);
            read_ += n;
            return n;
        }
        // The bytes still unread, so it shrinks as the body is read.
        std::uint64_t GetLength() const override { return body_.size() - read_; }
        void Close() override {}

    private:
        PracticeStandIn& owner_;
        std::string path_;
        std::string body_;
        std::size_t read_ = 0;
    };
    class Connection final : public platform::HttpConnection {
    public:
        explicit Connection(PracticeStandIn& owner) : owner_(owner) {}
        std::unique_ptr<platform::HttpFile> OpenRequest(const std::string&, const std::string& path, unsigned) override
        {
            return std::make_unique<File>(owner_, path);
        }
        void Close() override {}

    private:
        PracticeStandIn& owner_;
    };
    class Session final : public platform::InternetSession {
    public:
        explicit Session(PracticeStandIn& owner) : owner_(owner) {}
        platform::SessionOptions& Options() override { return options_; }
        // Server and port are ignored, so any host is answered in process.
        std::unique_ptr<platform::HttpConnection> GetHttpConnection(const std::string&, std::uint16_t) override
        {
            return std::make_unique<Connection>(owner_);
        }
        void Close() override {}

    private:
        PracticeStandIn& owner_;
        platform::SessionOptions options_;
    };

    platform::IInternetProvider* previous_;
    // Guards clientsAdded_, lastAdd_ and maxAddGap_; mutable so that the const readers can lock
    // it.
    mutable std::mutex mutex_;
    std::atomic<int> nextId_{100};
    int clientsAdded_ = 0;
    Clock::time_point lastAdd_{};
    Clock::duration maxAddGap_{};
};

// The practice's files open once its storage is set up.
class SetUpPractice final : public BenchSupport::QuietServices {
public:
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool) override
    {
        // Any other setting gets the caller's default, so nothing is read from the machine's own
        // settings.
        return section == "SETTINGS" && key == "PREPINITIALIZED" ? 1 : defaultValue;
    }
    bool IsPrepOnline() override { return false; }
};

// Paints of the progress window, timed on the window thread.
class PaintTimes final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const Clock::time_point now = Clock::now();
            // The first paint only sets the starting time; a gap needs two.
            if (last != Clock::time_point{}) maxGap = std::max(maxGap, now - last);
            last = now;
            ++paints;
        }
        // The base class returns false, so the paint event still goes on to the widget.
        return QObject::eventFilter(watched, event);
    }
    Clock::time_point last{};
    Clock::duration maxGap{};
    int paints = 0;
};

class Fixture {
public:
    Fixture() : previousServices(Tax::SetAppServices(&services))
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("quorin-migration-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        dir = folder.string() + "/";
        session.setSessionIds(4, 9);
        {
            // The inner scope ends this store's life before the client list is made and before any
            // move reads the folder.
            Tax::MasterDataLocal master(Tax::xstring((dir + "pr16master.dat").c_str()), 2, "bench", true);
            Tax::PrepImport::addDefaultStatuses(master);
            master.SaveMasterPrefs(Tax::MasterPrefsRec{});
        }
        Tax::ClientListDataLocal list(dir + "pr16client.dat");
        // Every return file has these same 20,000 bytes; they only give the move something of that
        // size to carry.
        const std::string bytes(20000, 'r');
        // Stops at the first failure, whose text stays in error.
        for (int n = 0; n < kClients && error.empty(); ++n) {
            Tax::ClientRec client;
            client.setFirstName("Client");
            client.setLastName(std::to_string(n));
            client.setReturnType(1);
            client.setFileName(dir + "client" + std::to_string(n) + ".qa6");
            // The file is written before its client is listed, so the list does not name a return
            // that failed to be written.
            if (!platform::WriteFileAtomically(client.getFileName(), bytes))
                error = "a return could not be written";
            else if (!list.insertClient(client))
                error = "the local client list could not be written";
        }
    }
    // The service member is destroyed after this body, and only then is the earlier internet
    // provider put back.
    ~Fixture()
    {
        fs::remove_all(folder);
        Tax::SetAppServices(previousServices);
    }

    // Without an argument the step is empty, which is how the floor runs the same move with no
    // progress reports.
    Tax::PrepImport::ErrorList Move(const Tax::PrepImport::ProgressStep& step = {})
    {
        return Tax::PrepImport::doLocalToOnline(session, dir, step);
    }

    // Declared first, so it is constructed before the constructor passes its address to
    // SetAppServices and before the service and session exist.
    SetUpPractice services;
    Tax::IAppServices* previousServices;
    PracticeStandIn service;
    PrepApiClient session{"http://practice.bench.invalid/prep-api"};
    fs::path folder;
    std::string dir;
    // Empty when the set-up worked. Both benchmarks look at it first and skip with its text.
    std::string error;
};

Fixture& TheFixture()
{
    // Built on the first call, which both benchmarks make ahead of their timed loop, so writing
    // the 1,000 files is not measured.
    static Fixture fixture;
    return fixture;
}

void BM_MoveOf1000ClientsWithItsProgressWindow(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    PaintTimes paints;
    for (auto _ : state) {
        f.service.Reset();
        // The first callable runs the move with the step that reports its progress; the second is
        // given the window.
        const Tax::PrepImport::ErrorList errors = ClientMgr::CopyWithProgress(
            [&](const Tax::PrepImport::ProgressStep& step) { return f.Move(step); },
            [&paints](ProgressBarThread& window) {
                CProgressBar* dialog = &window.Dialog();
                // Waits until the dialog's thread has run the lambda. Called on that same thread,
                // a blocking queued call would wait for itself forever.
                QMetaObject::invokeMethod(
                    dialog, [dialog, &paints] { dialog->installEventFilter(&paints); }, Qt::BlockingQueuedConnection);
            });
        // An empty error list alone does not show that all clients arrived, so the service's own
        // count is checked too.
        if (!errors.empty() || f.service.ClientsAdded() != kClients) {
            state.SkipWithError(errors.empty() ? "not every client was created" : errors.front().c_str());
            return;
        }
    }
    // The wait before the first paint and after the last is not included. With fewer than two
    // paints this stays 0, so read it together with the paints counter.
    state.counters["max_paint_gap_ms"] = Ms(paints.maxGap);
    state.counters["max_step_gap_ms"] = f.service.MaxStepGapMs();
    state.counters["paints"] = paints.paints;
    // Reported for comparison only; a gap above it does not fail the run.
    state.counters["aim_ms"] = kAimMs;
}
// One iteration is enough for so long a move: made one after another, the AddClient calls alone
// sleep 1,000 times 2 ms, and the ten stalls add 3 s.
BENCHMARK(BM_MoveOf1000ClientsWithItsProgressWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FloorTheSameMoveWithoutAWindow(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        f.service.Reset();
        // The service stalls here as well, so what differs from the run above is the progress
        // window and its reports.
        const Tax::PrepImport::ErrorList errors = f.Move();
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            return;
        }
    }
}
BENCHMARK(BM_FloorTheSameMoveWithoutAWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is constructed, because that is when Qt picks its platform
    // plugin. A value already in the environment is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Has to exist before any widget is made, so it comes ahead of the benchmarks.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
