// The donation assistant's Save And Close on a full return: the donations
// model of 45 events of 100 items each loaded from a 1040 of the stand-in
// federal module and stored back (45 worksheet copies and the blob), beside
// one recalculation of the same return.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/StandInReturn.h"
#include "modules/donations/Donations.h"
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

}  // namespace

BENCHMARK_MAIN();
