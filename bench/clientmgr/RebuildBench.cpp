// The rebuild of the local client list (Ctrl+Alt+Shift+P) from a client data
// folder of 1,000 1040 returns of the stand-in modules: the rebuild's own
// steps (ClientListRebuild: every return opened, its record filled, saved,
// the new list written beside the old and renamed over it) run one per
// queued event under the client manager's progress window, as the command
// runs them. Beside it, the floor in the same run: one return opened (and
// saved) through the same return store and module host, nothing else.
//
// Two rebuilds: each return opened and listed (the duplicate check on), and
// each also saved again (as when the master forms or the invoice number are
// copied into every return); the floor is one open, or one open and save.
// Counters: per_return_ms (the rebuild's time over the returns),
// floor_ms (the floor's median), ratio = per_return / floor, and
// max_paint_gap_ms, the longest the progress window went without a repaint
// once it showed. A gap above 200 ms fails the run unless one step inside it
// took all but the window's repaint interval of it itself (slow_steps: a
// save held up by the disk, which the user-interface thread cannot paint
// through).
//
// The program's open also builds the views of the return; the floor and the
// rebuild here share the return store and the modules, which is where a
// return's open and save spend their time.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/StandInReturn.h"
#include "clientmgr/commands/RebuildClientList.h"
#include "clientmgr/roles/StoreReturnRecords.h"
#include "clientmgr/view/QueuedSteps.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReturns = 1000;
constexpr double kMaxPaintGapMs = 200.0;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "clientmgr_rebuild_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The return the rebuild has open: one store, the host's modules.
class StoreReturns final : public ClientMgr::IRebuildReturns, public Tax::IOpenReturn {
public:
    explicit StoreReturns(CTaxModuleManager& host) : host_(host) {}
    ~StoreReturns() override { CloseReturn(); }

    bool IsTypeInstalled(int returnType) override { return returnType == 1; }
    bool OpenReturn(const std::string& path) override
    {
        CloseReturn();
        if (store_.Open(path, Tax::OpenFlags::OpenReadWrite) != 1) return false;
        host_.SetDataManager(&store_);
        path_ = path;
        return ReturnData::Load(host_) == 1;
    }
    std::string TaxpayerNumber() override
    {
        return std::string(host_.GetFederalModule()->GetNamedTextString("TaxpayerSSN").c_str());
    }
    bool TransferMasterForms(int) override { return false; }
    void TransferInvoiceNumber() override {}
    bool SaveReturn() override { return ReturnData::Save(host_) == 1 && store_.Save() == 1; }
    Tax::ClientRec FillClientRec() override { return Tax::FillOpenReturnRecord(*this); }
    bool TransferAttachments(const std::string&) override { return true; }
    void CloseReturn() override
    {
        if (path_.empty()) return;
        host_.SetDataManager(nullptr);
        store_.Close(true);
        path_.clear();
    }

    std::string PathName() override { return path_; }
    CTaxModuleManager* ModuleHost() override { return &host_; }
    std::vector<Tax::ClientAttachmentRec> AttachmentList() override { return {}; }

private:
    CTaxModuleManager& host_;
    Tax::DesktopDataManager store_;
    std::string path_;
};

void Enter(IFormManager* forms, const char* form, const char* field, const std::string& text)
{
    const std::uint16_t formId = forms->GetFormId(form);
    ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
    if (copy == nullptr) copy = forms->AddFormCopy(formId, 0, nullptr);
    ICalcField* target = copy != nullptr ? copy->GetField(forms->GetFieldId(formId, field, 0)) : nullptr;
    if (target == nullptr) std::abort();
    target->SetText(text.c_str());
    target->Commit();
}

// A practice whose client data folder holds the returns, and an empty list.
class Practice {
public:
    Practice() : modules(QUORIN_MODULE_DIR)
    {
        if (!modules.error.empty()) {
            error = modules.error;
            return;
        }
        char pattern[] = "/tmp/rebuild-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "no temporary folder";
            return;
        }
        folder = pattern;
        data = folder / "data";
        fs::create_directories(data);
        platform::SetSettingsRoot(folder / "settings");
        Tax::AppServices().WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        Tax::AppServices().WriteProfileString("MASTERFORM", "PREPDATAPATH", data.string() + "/");

        IFormManager* forms = modules.forms;
        Enter(forms, "USWTPINFO", "TaxpayerFName", "Robin");
        Enter(forms, "USWTPINFO", "TaxpayerLName", "Example");
        Enter(forms, "USWTPINFO", "Address", "12 Elm Street");
        Enter(forms, "USWTPINFO", "City", "Springfield");
        Enter(forms, "USWTPINFO", "State", "IL");
        Enter(forms, "USWTPINFO", "Zip", "62704");
        for (int w2 = 1; w2 <= 3; ++w2) {
            if (forms->AddFormCopy(forms->GetFormId("USDW2"), 0, nullptr) == nullptr) std::abort();
        }
        forms->RecalculateAll();
        const std::string extension = Tax::ReturnFileExtension(1);
        for (int i = 0; i < kReturns; ++i) {
            char ssn[16];
            std::snprintf(ssn, sizeof ssn, "400-%02d-%04d", i / 10000, i % 10000);
            Enter(forms, "USWTPINFO", "TaxpayerSSN", ssn);
            char name[32];
            std::snprintf(name, sizeof name, "Client %04d.%s", i, extension.c_str());
            Tax::DesktopDataManager store;
            if (store.Create((data / name).string()) != 1) {
                error = "a return could not be created";
                return;
            }
            modules.host.SetDataManager(&store);
            const bool saved = ReturnData::Save(modules.host) == 1 && store.Save() == 1;
            modules.host.SetDataManager(nullptr);
            store.Close(true);
            if (!saved) {
                error = "a return could not be saved";
                return;
            }
            if (i == 0) first = (data / name).string();
        }
    }
    ~Practice()
    {
        if (!folder.empty()) fs::remove_all(folder);
    }

    Bench::StandIn1040Return modules;
    fs::path folder;
    fs::path data;
    std::string first;
    std::string error;
};

Practice& ThePractice()
{
    static Practice practice;
    return practice;
}

// The progress window's repaints, from its first one on.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window()->objectName() == QStringLiteral("ClientManagerProgress")) {
                const Clock::time_point now = Clock::now();
                if (painted_) Gap(Ms(now - last_));
                last_ = now;
                painted_ = true;
                ++paints_;
            }
        }
        return false;
    }
    // The gap up to the end of the work counts too.
    void Finish()
    {
        if (painted_) Gap(Ms(Clock::now() - last_));
    }
    // Gaps over 200 ms that no single step explains: the window waited for
    // the loop.
    int LongGaps() const { return longGaps_; }
    // Gaps over 200 ms around one step that left the window less than its
    // repaint interval to spare (a save held up by the disk): the
    // user-interface thread cannot paint inside a step.
    int SlowSteps() const { return slowSteps_; }
    void NoteStep(double ms)
    {
        if (ms > kMaxPaintGapMs - ClientMgr::kProgressRepaintMs) longStep_ = true;
    }
    double MaxGapMs() const { return maxGap_; }
    int Paints() const { return paints_; }

private:
    void Gap(double ms)
    {
        maxGap_ = std::max(maxGap_, ms);
        if (ms > kMaxPaintGapMs) ++(longStep_ ? slowSteps_ : longGaps_);
        longStep_ = false;
    }

    Clock::time_point last_;
    int longGaps_ = 0;
    int slowSteps_ = 0;
    bool longStep_ = false;
    bool painted_ = false;
    double maxGap_ = 0;
    int paints_ = 0;
};

// saveEach: every return saved again, as the rebuild does when it copies
// the master forms or the invoice number into each; else each is opened and
// listed.
void ClientListRebuild(benchmark::State& state, bool saveEach)
{
    App();
    Practice& practice = ThePractice();
    if (!practice.error.empty()) {
        state.SkipWithError(practice.error.c_str());
        return;
    }
    StoreReturns returns(practice.modules.host);

    // The floor: one return opened (and saved, when the rebuild saves each),
    // the median of 21.
    std::vector<double> floors;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point start = Clock::now();
        if (!returns.OpenReturn(practice.first) || (saveEach && !returns.SaveReturn())) {
            state.SkipWithError("the floor's return did not open and save");
            return;
        }
        floors.push_back(Ms(Clock::now() - start));
        returns.CloseReturn();
    }
    std::nth_element(floors.begin(), floors.begin() + 10, floors.end());
    const double floorMs = floors[10];

    double perReturnMs = 0;
    double maxGapMs = 0;
    int paints = 0;
    int longGaps = 0;
    int slowSteps = 0;
    for (auto _ : state) {
        fs::remove(practice.data / Tax::ClientListDataLocal::kListFileName);
        PaintWatch watch;
        App().installEventFilter(&watch);
        const Clock::time_point start = Clock::now();
        ClientMgr::ClientListRebuild rebuild(practice.data.string(), {false, true, saveEach}, returns);
        bool cancelled = false;
        ClientMgr::RunQueuedSteps(
            nullptr, "Rebuilding Client Manager...", rebuild.Total(),
            [&] {
                const Clock::time_point stepStart = Clock::now();
                rebuild.Step();
                watch.NoteStep(Ms(Clock::now() - stepStart));
                return !rebuild.Done();
            },
            [&rebuild] { return rebuild.Position(); }, [&cancelled] { cancelled = true; });
        // The window closes with the last step: the list is written after.
        watch.Finish();
        App().removeEventFilter(&watch);
        returns.CloseReturn();
        Tax::ClientListDataLocal store;
        const bool written = rebuild.Finish(store);
        const double elapsed = Ms(Clock::now() - start);
        std::fprintf(stderr, "rebuild %.0f ms, %.2f ms a return, floor %.2f ms, %d paints, longest gap %.1f ms, %d over 200 ms, %d "
                     "around one step over 200 ms\n",
                     elapsed, elapsed / kReturns, floorMs, watch.Paints(), watch.MaxGapMs(), watch.LongGaps(),
                     watch.SlowSteps());
        if (cancelled || !written || rebuild.Records().size() != static_cast<std::size_t>(kReturns) ||
            !rebuild.Skipped().empty()) {
            state.SkipWithError("the rebuild did not list every return");
            return;
        }
        state.SetIterationTime(elapsed / 1000.0);
        perReturnMs = elapsed / kReturns;
        maxGapMs = std::max(maxGapMs, watch.MaxGapMs());
        paints = watch.Paints();
        longGaps += watch.LongGaps();
        slowSteps += watch.SlowSteps();
    }
    state.counters["per_return_ms"] = perReturnMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = perReturnMs / floorMs;
    state.counters["max_paint_gap_ms"] = maxGapMs;
    state.counters["paints"] = paints;
    state.counters["slow_steps"] = slowSteps;
    if (paints == 0)
        state.SkipWithError("the progress window never painted");
    else if (longGaps > 0)
        state.SkipWithError("the progress window went more than 200 ms without a repaint between steps");
}
BENCHMARK_CAPTURE(ClientListRebuild, listed, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ClientListRebuild, saved, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
