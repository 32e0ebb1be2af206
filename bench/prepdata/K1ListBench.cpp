// The K-1 list a partner's 1040 shows when its K-1 import starts: the
// practice's K1Import16.dat holding 10,000 K-1s, each with its issuer's name
// and the field map the export writes (the mapped fields and the one filled
// rental row), opened for reading, the K-1s of the taxpayer and the spouse
// listed with their issuers' names, and the import page written. Beside it,
// the floor: a bare open and close of the same file with nothing listed. The
// same again over a file that also carries the 79 empty rental rows of every
// K-1, as exports wrote them before they left empty cells out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/StandInModules.h"
#include "imports/k1/K1Transfer.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/SettingsStore.h"
#include "prepdata/k1/K1DataLocal.h"
#include "prepdata/k1/K1ImportPage.h"
#include "store/desktopdata/BodyLimit.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/sessions/MiscDataManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kK1s = 10000;
// The return's K-1s: two of the taxpayer's and one of the spouse's, spread
// through the file.
constexpr int kTaxpayerAt[] = {17, 6011};
constexpr int kSpouseAt = 9876;
constexpr const char* kTaxpayer = "111-11-1111";
constexpr const char* kSpouse = "222-22-2222";

std::string Numbered(int n, int digits)
{
    std::string text = std::to_string(n);
    return std::string(static_cast<std::size_t>(digits) - std::min<std::size_t>(text.size(), digits), '0') + text;
}

std::string SsnOf(int n)
{
    for (int at : kTaxpayerAt)
        if (n == at) return kTaxpayer;
    if (n == kSpouseAt) return kSpouse;
    const std::string digits = Numbered(300000000 + n, 9);
    return digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5);
}

// One K-1's field map as the export of its business return writes it, with
// or without the empty rental rows.
Tax::K1FieldMap FieldsOf(int n, int k1Type, const std::string& ssn, const std::string& ein, bool emptyRows)
{
    static const char* const kRentForms[] = {"", "USWPartK1Rent.", "USWSCorpK1Rent.", "USWEstK1Rent."};
    const std::string rent = kRentForms[k1Type];
    Tax::K1FieldMap fields = {{"USSchK1.CoName", "Partnership " + std::to_string(n)},
                              {"USSchK1.EIN", ein},
                              {"USSchK1.SSN", ssn},
                              {"USSchK1.Ordinary", std::to_string(1000 + n) + ".25"},
                              {"USSchK1.Interest", std::to_string(n % 977) + ".10"},
                              {"USSchK1.Dividends", "12.00"},
                              {"USSchK1.RealEstate", "300.00"}};
    // The first rental row holds one, the other 79 nothing.
    for (int row = 0; row < (emptyRows ? 80 : 1); ++row) {
        const std::string at = std::to_string(row);
        fields[rent + "RealEstate_" + at] = row == 0 ? "300.00" : "";
        fields[rent + "ActName_" + at] = row == 0 ? "Partnership " + std::to_string(n) : "";
        fields[rent + "PropType_" + at] = row == 0 ? "1" : "";
    }
    return fields;
}

class Fixture {
public:
    Fixture()
    {
        error = Bench::UseStandIn1040Modules(QUORIN_MODULE_DIR, folder);
        if (!error.empty()) return;
        platform::SetSettingsRoot(folder / "settings");
        files[0] = (folder / Tax::K1DataLocal::kFileName).string();
        files[1] = (folder / "K1Import16 with empty rows.dat").string();
        if (!WriteFile(0) || !WriteFile(1)) return;
        if (host.LoadFederal(1, "") == 0) {
            error = "the 1040 federal module did not load";
            return;
        }
        host.GetFederalModule()->ResetForReturn();
        IFormManager* forms = host.GetFederalModule()->GetFormManager();
        for (const auto& [name, ssn] : {std::pair{"TaxpayerSSN", kTaxpayer}, std::pair{"SpouseSSN", kSpouse}}) {
            ICalcField* field = forms->GetNameValuePair(name);
            if (field == nullptr) {
                error = std::string("no named value ") + name;
                return;
            }
            field->SetText(ssn);
        }
    }
    ~Fixture()
    {
        host.UnloadAll();
        platform::SetProgramDirectory("");
        if (!folder.empty()) fs::remove_all(folder);
    }

    // The whole file through the store itself, as 10,000 exports leave it
    // (1: with the empty rental rows).
    bool WriteFile(int emptyRows)
    {
        Tax::K1DataLocal store(files[emptyRows], Tax::K1DataLocal::kWrite, "K1ListBench");
        for (int n = 0; n < kK1s; ++n) {
            const std::string ein = "9" + std::to_string(n % 10) + "-" + Numbered(n, 7);
            const Tax::K1Key key(1 + n % 3, SsnOf(n), ein);
            if (!store.saveK1Import(key, "Partnership " + std::to_string(n)) ||
                !store.saveK1ImportData(key, FieldsOf(n, key.K1Type, key.Ssn, ein, emptyRows != 0))) {
                error = "the K-1 file could not be filled";
                return false;
            }
        }
        if (!store.Commit()) {
            error = "the K-1 file could not be written";
            return false;
        }
        fileBytes[emptyRows] = static_cast<double>(fs::file_size(files[emptyRows]));
        return true;
    }

    CTaxModuleManager host;
    fs::path folder;
    std::string files[2];
    double fileBytes[2] = {};
    std::string error;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_K1ListAmong10000(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::size_t listed = 0;
    std::size_t pageBytes = 0;
    for (auto _ : state) {
        Tax::K1Transfer transfer(
            std::make_unique<Tax::K1DataLocal>(f.files[state.range(0)], Tax::K1DataLocal::kRead, "K1ListBench"));
        if (!transfer.LoadK1List(&f.host, Tax::kK1TypeAll)) {
            state.SkipWithError(("the K-1s were not listed: " + transfer.GetErrorText()).c_str());
            return;
        }
        const std::string page = Tax::BuildK1ImportPage(transfer.GetK1Keys(), transfer.GetCompanyNames(), 1);
        listed = transfer.GetK1Keys().size();
        pageBytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    if (listed != 3) state.SkipWithError("the list did not hold the return's three K-1s");
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["page_bytes"] = static_cast<double>(pageBytes);
    state.counters["file_mib"] = f.fileBytes[state.range(0)] / (1024.0 * 1024.0);
}
BENCHMARK(BM_K1ListAmong10000)->ArgName("empty_rows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareOpenOfTheK1File(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        const Tax::WiderBodyLimit wider(Tax::K1DataLocal::kMostFileBytes);
        Tax::MiscDataManager reader;
        if (reader.Open(f.files[state.range(0)], Tax::OpenFlags::ReadDenyWrite) != 1) {
            state.SkipWithError("the K-1 file did not open");
            return;
        }
        reader.Close(true);
    }
}
BENCHMARK(BM_BareOpenOfTheK1File)->ArgName("empty_rows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
