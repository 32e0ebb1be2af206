// A value typed into a W-2 of a 1040 return of 200 form copies in the
// stand-in 1040 federal module: the entry committed (the module recalculates
// the return), then the refund box read from the modules, its captions
// written and its buttons repainted. The floor, in the same run, is the
// typed value committed alone: what any display of the result must wait for.
// Offscreen.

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

RefundReturn& TheReturn()
{
    static RefundReturn instance;
    return instance;
}

void BM_TypedValueToRefundBox(benchmark::State& state)
{
    RefundReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    CRefundBox box;
    if (!box.Create()) {
        state.SkipWithError("the refund box's faces did not load");
        return;
    }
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
    RefundReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) r.Type();
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_TypedValueFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
