// Painting a whole form page in the form window on a 1040 return of 200 form
// copies (the W-2s carrying wages and withholding), through the module host
// and the stand-in 1040 federal module: the 1040 and a W-2, each drawn whole
// at the application's default zoom level into an image, and loading a copy
// with its layout. Offscreen; the counter "copies" reports the copies.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/StandInModules.h"
#include "forms/window/CFormWnd.h"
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

// Stores an amount as if the user had entered it. A field the form does not have (id 0 or a null
// field) is passed over silently, leaving the copy without that amount.
void Write(IFormManager* forms, ICalcForm* copy, const char* name, std::int64_t cents)
{
    const std::uint16_t id = forms->GetFieldId(copy->GetFormId(), name, 0);
    ICalcField* field = id != 0 ? copy->GetField(id) : nullptr;
    if (field == nullptr)
        return;
    // The amount and the user-entry mark are both in place before Commit, so the commit sees them
    // together.
    field->SetAmount(cents);
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    field->Commit();
}

// Owns the module host and the private program folder for the whole run. After a failed start
// error is set and forms may still be null, so callers test error before using anything else.
class Return1040 {
public:
    Return1040()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty())
            return;
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        forms = host.GetFederalModule()->GetFormManager();
        host.GetFederalModule()->ResetForReturn();
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        // W-2s come first and take as many of the 200 places as the module allows; the other forms
        // then share what is left.
        std::vector<std::uint16_t> order{w2};
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            if (id != w2)
                order.push_back(static_cast<std::uint16_t>(id));
        for (std::uint16_t formId : order)
            while (copies < kCopies) {
                ICalcForm* copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
                // A null copy means this form takes no more, so the next form in the order is
                // tried.
                if (copy == nullptr)
                    break;
                ++copies;
                if (formId == w2) {
                    // copies was just raised, so the first W-2 gets 3,000,100 cents, or 30,001.00,
                    // and each later one a dollar more.
                    Write(forms, copy, "Wages", 3000000 + copies * 100);
                    Write(forms, copy, "FedWH", 310000);
                }
            }
        // Counted afresh from the form manager, so the reported figure is what the return really
        // holds rather than what the loop added.
        copies = 0;
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            copies += forms->GetCopyCount(static_cast<std::uint16_t>(id));
    }
    ~Return1040()
    {
        // The modules are unloaded before the folder they were loaded from is deleted.
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty())
            fs::remove_all(folder);
    }

    FormRec Address(const char* form) const
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(rec.formId, 1);
        // Positions start at 1, while the record wants the copy's own number, so it is asked of
        // the copy. With no copy the number stays 0.
        rec.copyNumber = copy ? copy->GetCopyNumber() : 0;
        return rec;
    }

    CTaxModuleManager host;
    fs::path folder;
    IFormManager* forms = nullptr;
    int copies = 0;
    std::string error;
};

// Built by the first benchmark that asks, before its timed loop, and shared by the later ones, so
// loading and filling the return is paid for once.
Return1040& TheReturn()
{
    static Return1040 instance;
    return instance;
}

// A form window showing the form's first copy, sized to show the whole page.
std::unique_ptr<CFormWnd> WindowFor(Return1040& r, const char* form)
{
    auto window = std::make_unique<CFormWnd>();
    window->Settings().zoom = true;
    window->SetModuleHost(&r.host);
    window->SetFormRec(r.Address(form));
    if (!window->LoadFormLayout())
        return nullptr;
    // The page size is asked only after the layout has loaded; 40 pixels are added each way.
    window->resize(window->PageDeviceSize() + QSize(40, 40));
    window->show();
    // Lets the show and resize events finish here rather than in the timed loop.
    QApplication::processEvents();
    return window;
}

void PaintPage(benchmark::State& state, const char* form)
{
    Return1040& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::unique_ptr<CFormWnd> window = WindowFor(r, form);
    if (!window) {
        state.SkipWithError("the form did not load");
        return;
    }
    // Taken from the viewport once the window is shown, so the image matches what render draws.
    QImage image(window->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        window->viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["copies"] = r.copies;
    state.counters["records"] = static_cast<double>(window->GetLayout().records.size());
    // Sent after the timing, while the window and its host both still exist.
    window->SendMessage(WindowMessage::CloseCopy, 1, 0);
}

void BM_PaintWhole1040Page(benchmark::State& state)
{
    PaintPage(state, "USF1040");
}
BENCHMARK(BM_PaintWhole1040Page)->Unit(benchmark::kMillisecond);

void BM_PaintWholeW2Page(benchmark::State& state)
{
    PaintPage(state, "USDW2");
}
BENCHMARK(BM_PaintWholeW2Page)->Unit(benchmark::kMillisecond);

void BM_LoadCopyAndLayout(benchmark::State& state)
{
    Return1040& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    // This window is never shown, so the time covers setting the record and loading the layout,
    // without painting.
    CFormWnd window;
    window.SetModuleHost(&r.host);
    const FormRec rec = r.Address("USF1040");
    for (auto _ : state) {
        window.SetFormRec(rec);
        benchmark::DoNotOptimize(window.LoadFormLayout());
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_LoadCopyAndLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application object is made, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need the application object before any benchmark runs. Made ahead of Initialize, it
    // also removes Qt's own options from the arguments before the check for unrecognized ones.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
