// A value typed into a W-2 of a 1040 return of 200 form copies in the
// stand-in 1040 federal module: the entry committed (the module recalculates
// the return), then the refund box read from the modules, its captions
// written and its buttons repainted. The floor, in the same run, is the
// typed value committed alone: what any display of the result must wait for.
// Then an idle pass over the same return unchanged, for the box and for the
// navigation bar's meter: the key compared with the host's figures
// generation, as the program does, against the full reading of every module
// that each pass made before, in the same run. Offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "app/frame/CRefundBox.h"
#include "app/frame/RefundDisplay.h"
#include "bench/support/StandInModules.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "view/controls/CDIBButton.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 200;

class RefundReturn {
public:
    RefundReturn()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty()) return;
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        host.GetFederalModule()->ResetForReturn();
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        ICalcForm* first = forms->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr);
        // W-2s, Forms 1099-INT and dependants up to 200 copies in all.
        for (const char* name : {"USDW2", "USD1099INT", "USWDEPENDENTS"}) {
            const std::uint16_t id = forms->GetFormId(name);
            while (CountCopies(*forms) < kCopies && forms->AddFormCopy(id, CalcModule::AddCopyMode::New, nullptr)) {
            }
        }
        copies = CountCopies(*forms);
        if (first != nullptr) wages = first->GetField(forms->GetFieldId(w2, "Wages", 0));
        if (wages == nullptr) error = "no W-2 wages field";
    }
    static int CountCopies(IFormManager& forms)
    {
        int count = 0;
        for (int id = 1; id <= forms.GetFormCount(); ++id) count += forms.GetCopyCount(static_cast<std::uint16_t>(id));
        return count;
    }
    ~RefundReturn()
    {
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty()) fs::remove_all(folder);
    }
    // Each pass types another amount, so the result changes every time.
    void Type()
    {
        wages->SetAmount(6000000 + (++typed % 2) * 12300);
        wages->Commit();
    }

    CTaxModuleManager host;
    fs::path folder;
    ICalcField* wages = nullptr;
    int copies = 0;
    int typed = 0;
    std::string error;
};

// The return, made on first use; null (the benchmark skipped) when it could not be.
RefundReturn* TheReturn(benchmark::State& state)
{
    static RefundReturn instance;
    if (instance.error.empty()) return &instance;
    state.SkipWithError(instance.error.c_str());
    return nullptr;
}

// The box's buttons made; false (the benchmark skipped) when a face did not load.
bool Created(CRefundBox& box, benchmark::State& state)
{
    if (box.Create()) return true;
    state.SkipWithError("the refund box's faces did not load");
    return false;
}

void BM_TypedValueToRefundBox(benchmark::State& state)
{
    RefundReturn* found = TheReturn(state);
    if (found == nullptr) return;
    RefundReturn& r = *found;
    CRefundBox box;
    if (!Created(box, state)) return;
    box.resize(400, 50);
    box.show();
    QApplication::processEvents();
    int changes = 0;
    for (auto _ : state) {
        r.Type();
        changes += box.Apply(Refund::ReadModules(r.host, Tax::ReturnType::Form1040, {})) ? 1 : 0;
        box.FederalButton()->repaint();
        box.StateButton()->repaint();
    }
    state.counters["copies"] = r.copies;
    // Every typed value changes the result, so every pass rewrites the box.
    state.counters["rewritten"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypedValueToRefundBox)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_TypedValueFloor(benchmark::State& state)
{
    RefundReturn* found = TheReturn(state);
    if (found == nullptr) return;
    RefundReturn& r = *found;
    for (auto _ : state) r.Type();
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_TypedValueFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The key of an idle pass as the interview view builds it: the question on
// screen is over a federal form.
Refund::ReadingKey IdleKey(const CTaxModuleManager& host)
{
    Refund::ReadingKey key;
    key.figures = host.GetFiguresGeneration();
    key.returnType = Tax::ReturnType::Form1040;
    key.currentModuleIndex = 1;
    return key;
}

Refund::Readings ReadAll(CTaxModuleManager& host)
{
    return Refund::ReadModules(host, Tax::ReturnType::Form1040, Refund::ModuleName(*host.GetModuleAt(1)));
}

// The box's idle pass now: the modules read only when the key moved (once,
// on the first pass).
void BM_IdleBoxPass(benchmark::State& state)
{
    RefundReturn* found = TheReturn(state);
    if (found == nullptr) return;
    RefundReturn& r = *found;
    CRefundBox box;
    if (!Created(box, state)) return;
    for (auto _ : state)
        if (box.ReadingDue(IdleKey(r.host))) box.Apply(ReadAll(r.host));
    state.counters["copies"] = r.copies;
    state.counters["read"] = benchmark::Counter(box.ReadingCount(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleBoxPass)->MinTime(1.0);

// The box's idle pass before: every module read, the box compared.
void BM_IdleBoxPassFullRead(benchmark::State& state)
{
    RefundReturn* found = TheReturn(state);
    if (found == nullptr) return;
    RefundReturn& r = *found;
    CRefundBox box;
    if (!Created(box, state)) return;
    int changes = 0;
    for (auto _ : state) changes += box.Apply(ReadAll(r.host)) ? 1 : 0;
    state.counters["copies"] = r.copies;
    state.counters["rewritten"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleBoxPassFullRead)->MinTime(1.0);

// The meter's idle pass now and before, in the forms explorer.
void BM_IdleMeterPass(benchmark::State& state)
{
    RefundReturn* found = TheReturn(state);
    if (found == nullptr) return;
    RefundReturn& r = *found;
    Refund::RefundMeter meter;
    Refund::ReadingGate gate;
    for (auto _ : state)
        if (gate.Due(IdleKey(r.host))) benchmark::DoNotOptimize(meter.Refresh(ReadAll(r.host)));
    state.counters["read"] = benchmark::Counter(gate.Count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleMeterPass)->MinTime(1.0);

void BM_IdleMeterPassFullRead(benchmark::State& state)
{
    RefundReturn* found = TheReturn(state);
    if (found == nullptr) return;
    RefundReturn& r = *found;
    Refund::RefundMeter meter;
    for (auto _ : state) benchmark::DoNotOptimize(meter.Refresh(ReadAll(r.host)));
}
BENCHMARK(BM_IdleMeterPassFullRead)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
