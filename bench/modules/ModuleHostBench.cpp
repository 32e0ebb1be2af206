// RecalculateAll and one field write with its commit (flags 0x24000000) on a
// 1040 return of 200 form copies, through the module host and the stand-in
// 1040 federal module built into the module folder. The return holds as many
// W-2 copies as the module allows (50), then copies of the other forms up to
// their limits until 200 copies are reached; every W-2 carries wages and
// withholding. The counter "copies" reports the copies the return holds.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.
//
// The catalogue read: what the engine does with the 1040 federal data file
// at every start-up and when a 1040 return is opened, beside its floor, the
// same catalogue bytes read from the file without parsing them.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/StandInReturn.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "store/keyedfile/StaticDataManager.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/engine/CatalogJson.h"

namespace {

constexpr int kCopies = 200;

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
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    field->Commit();
}

// One loaded 1040 return with 200 copies, shared by the benchmarks.
class Return1040 : public Bench::StandIn1040Return {
public:
    Return1040() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;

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
    ICalcForm* firstW2 = nullptr;
    ICalcField* wages = nullptr;
    int copies = 0;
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
        r.wages->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        benchmark::DoNotOptimize(r.wages->Commit());
        cents ^= 1;  // a different value each time, so every commit recalculates
    }
    state.counters["copies"] = r.copies;
}
BENCHMARK(BM_FieldWriteAndCommit)->Unit(benchmark::kMicrosecond);

const std::string& FederalDataFile()
{
    static const std::string path = std::string(QUORIN_MODULE_DIR) + "/1040_FEDERAL.DAT";
    return path;
}

void BM_CatalogueRead(benchmark::State& state)
{
    for (auto _ : state) {
        Engine::Catalog catalog;
        std::string error;
        if (!Engine::CatalogJson::ReadDataFile(FederalDataFile(), catalog, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(catalog.forms.data());
    }
}
BENCHMARK(BM_CatalogueRead)->Unit(benchmark::kMicrosecond);

// Floor: the catalogue's bytes, from the same file, left unread.
void BM_CatalogueBytesOnly(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        Tax::StaticDataManager data;
        const std::int32_t size = data.Open(FederalDataFile()) == 1 ? data.GetDataSize("CATALOG") : 0;
        std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size <= 0 || data.GetData("CATALOG", text.data()) != 1) {
            state.SkipWithError("no catalogue in the 1040 federal data file");
            return;
        }
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CatalogueBytesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
