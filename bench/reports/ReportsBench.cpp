// The depreciation page over 500 assets and the long-term capital gain page
// over 1,001 sales of a 1040 return held by the stand-in 1040 federal module
// through the module host, each beside the exchange sort alone of the same
// values already read (the part of a build that grows with the square of the
// rows). The assets are spread over five businesses (a Schedule C and its
// Form 4562 each), placed in service on 200 different days; the sales were
// sold on 365 different days. The pages are built as the report view builds
// them: sort key 2 (date), for the screen.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/StandInReturn.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "reports/assets/AssetRows.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"
#include "foundation/constants/ReportIds.h"

namespace ReportId = Reports::ReportId;

namespace {

constexpr int kAssets = 500;
constexpr int kBusinesses = 5;
constexpr int kSales = 1001;

// Values are set without a commit each; one recalculation follows at the end.
void Put(IFormManager* forms, ICalcForm* copy, const char* name, const std::string& text)
{
    const std::uint16_t id = forms->GetFieldId(copy->GetFormId(), name, 0);
    if (ICalcField* field = id != 0 ? copy->GetField(id) : nullptr) {
        field->SetText(text.c_str());
        field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    }
}

std::string Date(int dayOfYear)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/2016", 1 + (dayOfYear / 28) % 12, 1 + dayOfYear % 28);
    return text;
}

class ReportReturn : public Bench::StandIn1040Return {
public:
    ReportReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;
        const auto add = [&](const char* form, ICalcForm* parent) {
            return forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::ForData, parent);
        };
        std::vector<ICalcForm*> forms4562;
        for (int b = 0; b < kBusinesses; ++b) {
            ICalcForm* schedule = add("USSCHC", nullptr);
            if (schedule == nullptr)
                break;
            Put(forms, schedule, "BUSNAME", "Business " + std::to_string(b + 1));
            forms4562.push_back(add("USF4562", schedule));
        }
        for (int i = 0; i < kAssets && !forms4562.empty() && forms4562.back() != nullptr; ++i) {
            ICalcForm* asset = add("USWDEPR", forms4562[static_cast<std::size_t>(i % kBusinesses)]);
            if (asset == nullptr)
                break;
            Put(forms, asset, "ASSETNAME", "Asset " + std::to_string(i));
            Put(forms, asset, "DPIS", Date((i * 37) % 200));
            Put(forms, asset, "LIFE", i % 2 == 0 ? "5" : "7");
            Put(forms, asset, "CONV", "HY");
            Put(forms, asset, "METHOD", "200DB");
            Put(forms, asset, "BASIS", std::to_string(1000 + i * 10) + ".50");
        }
        for (int i = 0; i < kSales; ++i) {
            ICalcForm* sale = add("USDCapGain", nullptr);
            if (sale == nullptr)
                break;
            Put(forms, sale, "PROPERTY", "Lot " + std::to_string(i));
            Put(forms, sale, "ACQUIRED", "01/02/2010");
            Put(forms, sale, "SOLD", Date((i * 53) % 365));
            Put(forms, sale, "SALES", std::to_string(2000 + i) + ".25");
            Put(forms, sale, "BASIS", "1500");
        }
        forms->RecalculateAll();
        assets = forms->GetCopyCount(forms->GetFormId("USWDEPR"));
        sales = forms->GetCopyCount(forms->GetFormId("USDCapGain"));
        if (assets != kAssets || sales != kSales)
            error = "the return holds " + std::to_string(assets) + " assets and " + std::to_string(sales) + " sales";
    }
    int assets = 0;
    int sales = 0;
};

ReportReturn& TheReturn()
{
    static ReportReturn instance;
    return instance;
}

void BM_DepreciationReport500Assets(benchmark::State& state)
{
    ReportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = Reports::BuildDepreciationReport(r.host, ReportId::Depreciation, 2, false, false);
        bytes = page.size();
        if (page.find("Asset 499<") == std::string::npos) {
            state.SkipWithError("the page lacks the last asset");
            return;
        }
    }
    state.counters["rows"] = r.assets;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DepreciationReport500Assets)->Unit(benchmark::kMillisecond);

void BM_DepreciationSortOnly500Assets(benchmark::State& state)
{
    ReportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const std::vector<Reports::AssetRow> read = Reports::CollectAssets(*r.forms, {"USWDEPR"});
    for (auto _ : state) {
        std::vector<Reports::AssetRow> rows = read;
        Reports::SortAssets(rows, 2);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(read.size());
}
BENCHMARK(BM_DepreciationSortOnly500Assets)->Unit(benchmark::kMillisecond);

void BM_CapitalGains1001Sales(benchmark::State& state)
{
    ReportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = Reports::BuildCapitalGainSummary(r.host, ReportId::LongTermGains, 2);
        bytes = page.size();
        if (page.find(">Lot 1000</A>") == std::string::npos) {
            state.SkipWithError("the page lacks the last sale");
            return;
        }
    }
    state.counters["rows"] = r.sales;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CapitalGains1001Sales)->Unit(benchmark::kMillisecond);

void BM_CapitalGainsSortOnly1001Sales(benchmark::State& state)
{
    ReportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    // The dates sold, read once, in copy order.
    std::vector<std::int32_t> read;
    const std::uint16_t form = r.forms->GetFormId("USDCapGain");
    const std::uint16_t sold = r.forms->GetFieldId(form, "SOLD", 0);
    for (int position = 1; position <= r.sales; ++position)
        read.push_back(r.forms->GetFormCopyAt(form, position)->GetField(sold)->GetDate());
    for (auto _ : state) {
        std::vector<std::int32_t> rows = read;
        Reports::ExchangeSort(rows, [](std::int32_t a, std::int32_t b) { return a > b ? 1 : -1; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(read.size());
}
BENCHMARK(BM_CapitalGainsSortOnly1001Sales)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
