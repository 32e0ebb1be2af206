// The tax assistants' saves on full returns of the stand-in 1040 federal
// module, each beside one recalculation of the same return: the donation
// assistant's Save And Close (the donations model of 45 events of 100 items
// loaded and stored back: 45 worksheet copies and the blob), and the stock
// assistant's save of one row among 1,000 sales.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.

#include <benchmark/benchmark.h>

#include <string>

#include "assistants/stock/StockAssistant.h"
#include "bench/support/StandInReturn.h"
#include "modules/donations/Donations.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

constexpr int kEvents = 45;
constexpr int kItems = 100;

// A 1040 whose donations fill the worksheet's 45 events, 100 items each.
class DonationReturn : public Bench::StandIn1040Return {
public:
    DonationReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;
        host.SetDataManager(&store);
        for (const char* form : {"USF1040", "USWTPINFO", "USSCHA"})
            forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
        try {
            FairMarketValue::Donations model(&host, false);
            for (int e = 0; e < kEvents; ++e) {
                FairMarketValue::DonationEvent event;
                event.doneeName = "Charity " + std::to_string(e);
                event.description = "Household goods";
                event.fairMarketValue = event.calculatedValue = 10000 + e;
                for (int i = 0; i < kItems; ++i) {
                    FairMarketValue::DonationItem item;
                    item.c1Id = e % 23;
                    item.c2Id = i;
                    item.c3Id = item.c4Id = item.c5Id = item.c6Id = item.itemId = -1;
                    item.goodQty = 1 + static_cast<unsigned>(i % 3);
                    item.otherDesc = "Item " + std::to_string(i);
                    event.addItem(item);
                }
                model.addEvent(event);
            }
            model.store();
            if (model.getEventCount() != kEvents)
                error = "the worksheet took only " + std::to_string(model.getEventCount()) + " events";
        } catch (const FairMarketValue::DonationException& e) {
            error = e.what();
        }
    }
    ~DonationReturn() { host.SetDataManager(nullptr); }

    Tax::DesktopDataManager store;
};

DonationReturn& TheReturn()
{
    static DonationReturn instance;
    return instance;
}

void BM_DonationLoadAndStore45Events100Items(benchmark::State& state)
{
    DonationReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state) {
        FairMarketValue::Donations model(&r.host, true);
        if (model.getEventCount() != kEvents || model.getEvent(kEvents - 1).getItemCount() != kItems) {
            state.SkipWithError("the return did not give back its events and items");
            return;
        }
        model.getEvent(0).fairMarketValue += 100;
        model.store();
    }
    state.counters["events"] = kEvents;
    state.counters["blob bytes"] = r.store.GetDataSize("FV");
}
BENCHMARK(BM_DonationLoadAndStore45Events100Items)->Unit(benchmark::kMillisecond);

// The yardstick: one recalculation of the same return.
void BM_RecalculateTheDonationReturn(benchmark::State& state)
{
    DonationReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state)
        r.forms->RecalculateAll();
}
BENCHMARK(BM_RecalculateTheDonationReturn)->Unit(benchmark::kMillisecond);

// The stock assistant's save of one row (its ModifyStock request, as the
// page posts it when the user leaves a changed row) on a return of 1,000
// sales, beside one recalculation of the same return.
constexpr int kSales = 1000;

class StockReturn : public Bench::StandIn1040Return {
public:
    StockReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;
        for (const char* form : {"USF1040", "USWTPINFO"})
            forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
        for (int row = 1; row <= kSales; ++row)
            Tax::StockAssistant(host, "step=2&count=4&number=" + std::to_string(row) + "&description=Sale+" +
                                          std::to_string(row) + "&acquired=01/15/2015&sold=03/01/2016&basis=1000"
                                          "&proceeds=" + std::to_string(1000 + row));
        const std::uint16_t sales = forms->GetFormId("USDCapGain");
        if (forms->GetCopyCount(sales) != kSales)
            error = "the return took only " + std::to_string(forms->GetCopyCount(sales)) + " sales";
        else
            middle = forms->GetFormCopyAt(sales, kSales / 2)->GetCopyNumber();
    }

    int middle = 0;
};

StockReturn& TheStockReturn()
{
    static StockReturn instance;
    return instance;
}

void BM_StockRowSave1000Copies(benchmark::State& state)
{
    StockReturn& r = TheStockReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    int proceeds = 5000;
    for (auto _ : state) {
        const Tax::StockAssistant save(r.host, "step=3&count=4&number=500&modifyid=" + std::to_string(r.middle) +
                                                   "&description=Changed&acquired=01/15/2015&sold=03/01/2016"
                                                   "&basis=1000&proceeds=" + std::to_string(++proceeds));
        benchmark::DoNotOptimize(save.GetText().size());
    }
    state.counters["copies"] = kSales;
}
BENCHMARK(BM_StockRowSave1000Copies)->Unit(benchmark::kMillisecond);

void BM_RecalculateTheStockReturn(benchmark::State& state)
{
    StockReturn& r = TheStockReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    for (auto _ : state)
        r.forms->RecalculateAll();
}
BENCHMARK(BM_RecalculateTheStockReturn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
