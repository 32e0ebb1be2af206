// One field commit in a form window with the module's recalculation and the
// window's repaint, on a 1040 return of 200 form copies: the W-2's wages are
// typed into the edit overlay and committed (message 0x808: checked,
// written through the module with the user-entry marks, recalculated, the
// host told, the refund snapshot told), then the window repaints at once.
// Offscreen; the stand-in 1040 modules of the build's program folder are
// copied into a private program folder first.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/StandInModules.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 200;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "forms_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A loaded 1040 return of 200 copies and a form window on its first W-2.
class Fixture {
public:
    Fixture()
    {
        App();
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty())
            return;
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        host.GetFederalModule()->ResetForReturn();
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        std::vector<std::uint16_t> order{w2};
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            if (id != w2)
                order.push_back(static_cast<std::uint16_t>(id));
        ICalcForm* first = nullptr;
        int added = 0;
        for (std::uint16_t formId : order) {
            while (added < kCopies) {
                ICalcForm* copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
                if (copy == nullptr)
                    break;
                ++added;
                if (formId == w2 && first == nullptr)
                    first = copy;
            }
        }
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            copies += forms->GetCopyCount(static_cast<std::uint16_t>(id));
        if (first == nullptr) {
            error = "no W-2 copy";
            return;
        }
        window = std::make_unique<CFormWnd>();
        window->resize(1000, 800);
        window->SetModuleHost(&host);
        window->SetEntry(std::make_unique<FormFieldEntry>(*window));
        window->show();
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = w2;
        rec.copyNumber = first->GetCopyNumber();
        rec.fieldId = forms->GetFieldId(w2, "Wages", 0);
        window->SetFormRec(rec);
        if (!window->LoadFormLayout()) {
            error = "the W-2 layout did not load";
            return;
        }
        QCoreApplication::processEvents();
        entry = dynamic_cast<FormFieldEntry*>(window->GetEntry());
        if (entry == nullptr || !entry->Edit().isVisible())
            error = "the wages field did not take the edit";
    }
    ~Fixture()
    {
        window.reset();
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty())
            fs::remove_all(folder);
    }

    CTaxModuleManager host;
    fs::path folder;
    std::unique_ptr<CFormWnd> window;
    FormFieldEntry* entry = nullptr;
    int copies = 0;
    std::string error;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_FieldCommitRecalculateRepaint(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    int dollars = 40000;
    for (auto _ : state) {
        // A different figure each time, so every commit recalculates.
        f.entry->Edit().setText(QString::number(dollars ^= 1));
        f.entry->Edit().setModified(true);
        benchmark::DoNotOptimize(f.window->SendMessage(WindowMessage::CommitEntry, 0, 0));
        QCoreApplication::sendPostedEvents();
        f.window->viewport()->repaint();
    }
    state.counters["copies"] = f.copies;
}
BENCHMARK(BM_FieldCommitRecalculateRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same commit without the repaint: checking, storing, recalculating and
// telling the host and the refund snapshot.
void BM_FieldCommitWithoutRepaint(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    int dollars = 40000;
    for (auto _ : state) {
        f.entry->Edit().setText(QString::number(dollars ^= 1));
        f.entry->Edit().setModified(true);
        benchmark::DoNotOptimize(f.window->SendMessage(WindowMessage::CommitEntry, 0, 0));
    }
    QCoreApplication::sendPostedEvents();
    state.counters["copies"] = f.copies;
}
BENCHMARK(BM_FieldCommitWithoutRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
