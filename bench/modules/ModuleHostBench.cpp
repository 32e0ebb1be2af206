// RecalculateAll and one field write with its commit (flags 0x24000000) on a
// 1040 return of 200 form copies, through the module host and the stand-in
// 1040 federal module built into the module folder. The return holds as many
// W-2 copies as the module allows (50), then copies of the other forms up to
// their limits until 200 copies are reached; every W-2 carries wages and
// withholding. The counter "copies" reports the copies the return holds.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kUserEntry = 0x24000000;
constexpr int kCopies = 200;

// The callback object a module may ask while it calculates: no per-field
// records, no windows, no print items.
class QuietAppObject final : public ITaxAppObject {
public:
    std::uint32_t GetFieldDetailsSize(ICalcField*, std::int32_t) override { return 0; }
    std::int32_t GetFieldDetails(ICalcField*, std::span<unsigned char>, std::int32_t) override { return 0; }
    std::uint32_t GetFieldNoteSize(ICalcField*) override { return 0; }
    std::int32_t GetFieldNote(ICalcField*, std::span<unsigned char>) override { return 0; }
    std::int32_t IsEdition(std::int32_t) override { return 0; }
    std::int32_t AlwaysTrue() override { return 1; }
    std::int32_t IsStopped() override { return 0; }
    std::int32_t AlwaysFalse() override { return 0; }
    std::int32_t Print1040SS() override { return 0; }
    std::int32_t Print1040NR() override { return 0; }
    std::int32_t IsProductRange300() override { return 0; }
    std::int32_t IsProductRange400() override { return 0; }
    IFormManager* GetFederalFormManager() override { return federal; }
    IFormManager* GetFormManager(const char*) override { return nullptr; }
    void* GetAppInstance() override { return nullptr; }
    void* GetMainWindow() override { return nullptr; }
    std::int32_t ShowFormInTree(ICalcForm*) override { return 0; }
    void AddPrintItem(IPrintItem*) override {}
    void ClearPrintItems() override {}
    IPrintItem* SelectPrintItem(std::int32_t) override { return nullptr; }
    std::int32_t GetPrintItemCount() override { return 0; }
    IPrintItem* GetSelectedPrintItem() override { return nullptr; }
    std::int32_t RemovePrintItem(std::int32_t) override { return 0; }

    IFormManager* federal = nullptr;
};

ICalcField* FieldOf(IFormManager* forms, ICalcForm* copy, const char* name)
{
    const std::uint16_t id = forms->GetFieldId(copy->GetFormId(), name, 0);
    return id != 0 ? copy->GetField(id) : nullptr;
}

void Write(ICalcField* field, std::int64_t cents)
{
    if (field == nullptr)
        return;
    field->SetAmount(cents);
    field->SetFlags(kUserEntry, 1);
    field->Commit();
}

// One loaded 1040 return with 200 copies, shared by the benchmarks.
class Return1040 {
public:
    Return1040()
    {
        const fs::path source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so")) {
            error = "the stand-in 1040 modules are not built in " + source.string();
            return;
        }
        char pattern[] = "/tmp/quorin-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "no temporary folder";
            return;
        }
        folder = pattern;
        for (const auto& entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("1040_", 0) == 0)
                fs::copy_file(entry.path(), folder / name);
        }
        platform::SetProgramDirectory(folder.string());
        host.SetAppObject(&app);
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        forms = host.GetFederalModule()->GetFormManager();
        app.federal = forms;
        host.GetFederalModule()->ResetForReturn();

        // W-2s first, then every other form in id order, each up to what the
        // module allows, until the return holds 200 copies.
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        std::vector<std::uint16_t> order{w2};
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            if (id != w2)
                order.push_back(static_cast<std::uint16_t>(id));
        for (std::uint16_t formId : order) {
            while (formId != 0 && copies < kCopies) {
                ICalcForm* copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
                if (copy == nullptr)
                    break;
                ++copies;
                if (formId == w2) {
                    if (firstW2 == nullptr)
                        firstW2 = copy;
                    Write(FieldOf(forms, copy, "Wages"), 3000000 + copies * 100);
                    Write(FieldOf(forms, copy, "FedWH"), 310000);
                }
            }
        }
        copies = 0;
        for (int id = 1; id <= forms->GetFormCount(); ++id)
            copies += forms->GetCopyCount(static_cast<std::uint16_t>(id));
        wages = firstW2 != nullptr ? FieldOf(forms, firstW2, "Wages") : nullptr;
        if (wages == nullptr)
            error = "no W-2 copy with wages could be added";
    }
    ~Return1040()
    {
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty())
            fs::remove_all(folder);
    }

    QuietAppObject app;
    CTaxModuleManager host;
    fs::path folder;
    IFormManager* forms = nullptr;
    ICalcForm* firstW2 = nullptr;
    ICalcField* wages = nullptr;
    int copies = 0;
    std::string error;
};

Return1040& TheReturn()
{
    static Return1040 instance;
    return instance;
}

void BM_RecalculateAll(benchmark::State& state)
{
    Return1040& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state)
        r.forms->RecalculateAll();
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMicrosecond);

void BM_FieldWriteAndCommit(benchmark::State& state)
{
    Return1040& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::int64_t cents = 4000000;
    for (auto _ : state) {
        r.wages->SetAmount(cents);
        r.wages->SetFlags(kUserEntry, 1);
        benchmark::DoNotOptimize(r.wages->Commit());
        cents ^= 1;  // a different value each time, so every commit recalculates
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_FieldWriteAndCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
