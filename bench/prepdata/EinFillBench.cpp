// The EIN book's fill as the user tabs out of a W-2's EIN: the book
// (pr16db.dat, 10,000 payers) opened and inflated, the payer looked up, and
// its name and address written into the form through the stand-in 1040
// federal module with its recalculation. Beside it, the floor: a bare open
// and close of the same file with nothing looked up.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/StandInModules.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/einbook/CPrepEinInfo.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/sessions/MiscDataManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPayers = 10000;
// The payer looked up: one in the middle of the book.
constexpr int kWanted = kPayers / 2;

std::string EinOf(int n)
{
    const std::string digits = std::to_string(100000000 + n);
    return digits.substr(0, 2) + "-" + digits.substr(2);
}

class Fixture {
public:
    Fixture()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty())
            return;
        platform::SetSettingsRoot(folder / "settings");
        fs::create_directories(folder / "data");
        Tax::AppServices().WriteProfileString("MASTERFORM", "PREPDATAPATH", (folder / "data").string() + "/");
        book = EINDataLocal::GetCurrentYearPath();
        if (!WriteBook())
            return;
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        host.GetFederalModule()->ResetForReturn();
        forms = host.GetFederalModule()->GetFormManager();
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        copy = forms->AddFormCopy(w2, CalcModule::AddCopyMode::New, nullptr);
        field = copy != nullptr ? copy->GetField(forms->GetFieldId(w2, "EIN", 0)) : nullptr;
        if (field == nullptr)
            error = "no W-2 copy";
    }
    ~Fixture()
    {
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty())
            fs::remove_all(folder);
    }

    // The whole book in one write, as the store lays out its entries.
    bool WriteBook()
    {
        Tax::MiscDataManager writer;
        if (writer.Create(book) != 1) {
            error = "the book could not be made";
            return false;
        }
        for (int n = 0; n < kPayers; ++n) {
            EinInfo payer;
            payer.Ein = EinOf(n);
            payer.AddrType1 = {"Payer " + std::to_string(n), std::to_string(n) + " Main Street", "Springfield", "IL",
                               "62701", "", "", ""};
            writer.SetData(EINDataLocal::MakeKey(payer.Ein), EinInfoForm::ToBinary(payer));
        }
        const bool saved = writer.Save() == 1;
        writer.Close(true);
        if (!saved)
            error = "the book could not be written";
        return saved;
    }

    // The W-2 as the user left it: the EIN typed, no employer yet.
    void BlankPayer()
    {
        for (const char* name : {"EmpName", "EmpAdd", "EmpCity", "EmpState", "EmpZip"})
            copy->GetField(forms->GetFieldId(copy->GetFormId(), name, 0))->SetText("");
        field->SetText(EinOf(kWanted).c_str());
    }

    CTaxModuleManager host;
    fs::path folder;
    std::string book;
    IFormManager* forms = nullptr;
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    std::string error;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_EinFillOnTab(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.BlankPayer();
        state.ResumeTiming();
        if (!CPrepEinInfo::FillFormFromEinBook(f.host, f.copy, f.field, "")) {
            state.SkipWithError("the payer did not fill");
            return;
        }
    }
}
BENCHMARK(BM_EinFillOnTab)->Unit(benchmark::kMillisecond);

void BM_BareOpenOfTheBook(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        Tax::MiscDataManager reader;
        if (reader.Open(f.book, Tax::OpenFlags::ReadDenyWrite) != 1) {
            state.SkipWithError("the book did not open");
            return;
        }
        reader.Close(true);
    }
}
BENCHMARK(BM_BareOpenOfTheBook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
