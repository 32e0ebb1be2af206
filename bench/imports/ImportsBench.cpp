// A broker's 1099 reply of 2,000 sales (four statements of 500) read into
// records, and read and written onto new capital-gain copies of a 1040 held
// by the stand-in 1040 federal module through the module host; beside them
// the floor, one pass over the same bytes finding every sale tag.
//
// The module files are copied into a private program folder first, so the
// benchmark sees exactly the 1040 modules and nothing of the user's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "bench/support/StandInReturn.h"
#include "imports/ofx/Ofx.h"
#include "imports/ofxrecords/OfxRecords.h"
#include "modules/access/BulkWrite.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace {

constexpr int kStatements = 4;
constexpr int kSalesPerStatement = 500;
constexpr int kSales = kStatements * kSalesPerStatement;

std::string Reply()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<OFX>\r\n"
                       "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
                       "</SONRS></SIGNONMSGSRSV1>\r\n<TAX1099MSGSRSV1>\r\n<TAX1099TRNRS><TRNUID>1</TRNUID>\r\n"
                       "<TAX1099RS>\r\n";
    char sale[1024];
    for (int s = 0; s < kStatements; ++s) {
        text += "<TAX1099B_V100><SRVRTID>" + std::to_string(s) + "</SRVRTID><TAXYEAR>2016</TAXYEAR>\r\n"
                "<EXTDBINFO_V100>\r\n";
        for (int i = 0; i < kSalesPerStatement; ++i) {
            const int n = s * kSalesPerStatement + i;
            std::snprintf(sale, sizeof sale,
                          "<PROCDET_V100><DTAQD>2015%02d%02d</DTAQD><DTSALE>2016%02d%02d120000.000[-5:EST]</DTSALE>"
                          "<SECNAME>Security %d</SECNAME><NUMSHRS>%d</NUMSHRS><SALESPR>%d.%02d</SALESPR>"
                          "<COSTBASIS>%d.00</COSTBASIS><LONGSHORT>%s</LONGSHORT><WASHSALE>N</WASHSALE>"
                          "<FORM8949CODE>%s</FORM8949CODE><FEDTAXWH>0.00</FEDTAXWH>"
                          "<NONCOVEREDSECURITY>N</NONCOVEREDSECURITY><STATECODE>CA</STATECODE>"
                          "<STATEIDNUM>123-4567</STATEIDNUM><STATETAXWHELD>0.00</STATETAXWHELD></PROCDET_V100>\r\n",
                          1 + n % 12, 1 + n % 28, 1 + (n * 7) % 12, 1 + (n * 3) % 28, n, 1 + n % 90, 1000 + n,
                          n % 100, 900 + n, n % 2 == 0 ? "LONG" : "SHORT", n % 2 == 0 ? "D" : "A");
            text += sale;
        }
        text += "</EXTDBINFO_V100>\r\n</TAX1099B_V100>\r\n";
    }
    text += "</TAX1099RS>\r\n</TAX1099TRNRS>\r\n</TAX1099MSGSRSV1>\r\n</OFX>\r\n";
    return text;
}

const std::string& TheReply()
{
    static const std::string reply = Reply();
    return reply;
}

std::string DateText(const Tax::OfxDate& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, date.year);
    return text;
}

std::int64_t WholeDollars(std::int64_t cents)
{
    return static_cast<std::int64_t>(std::llround(static_cast<double>(cents) / 100.0));
}

// One sale onto a new capital-gain copy through the 1099-B writer.
bool Write(CTaxModuleManager& host, const Tax::OfxProceedsDetail& record)
{
    Tax::Ofx1099B sale;
    sale.DescriptionOfProperty = record.description;
    sale.DateAcquired = DateText(record.dateAcquired);
    sale.DateSold = DateText(record.dateSold);
    sale.CostOrOtherBasis = WholeDollars(record.costBasis);
    sale.Proceeds = WholeDollars(record.salesProceeds);
    sale.LongShortTerm = record.longShort;
    sale.ApplicableCheckBoxOnForm8949 = record.form8949Code;
    sale.NonCoveredSecurity = record.nonCoveredSecurity;
    sale.StateName.push_back(record.stateCode);
    sale.StateIdentificationNumber.push_back(record.stateIdNumber);
    return sale.WriteToReturn(&host);
}

// The return the sales are written into, emptied before each run.
class ImportReturn : public Bench::StandIn1040Return {
public:
    ImportReturn() : StandIn1040Return(QUORIN_MODULE_DIR)
    {
        if (!error.empty())
            return;
        const std::uint16_t id = forms->GetFormId("USDCapGain");
        if (forms->GetMaxCopies(id) > 0 && forms->GetMaxCopies(id) < kSales)
            error = "the capital-gain form takes only " + std::to_string(forms->GetMaxCopies(id)) + " copies";
    }

    // An empty 1040 with its main form and taxpayer, as a new return has.
    void NewReturn()
    {
        forms->Reset();
        for (const char* form : {"USF1040", "USWTPINFO"})
            if (forms->GetCopyCount(forms->GetFormId(form)) == 0)
                forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr);
    }
};

ImportReturn& TheReturn()
{
    static ImportReturn instance;
    return instance;
}

void BM_ParseReply2000Sales(benchmark::State& state)
{
    const std::string& reply = TheReply();
    for (auto _ : state) {
        Tax::Ofx ofx;
        ofx.ParseTax1099Reply(reply, "T", nullptr);
        if (ofx.Records().size() != static_cast<std::size_t>(kSales) ||
            ofx.Records().back().salesProceeds != 299999) {
            state.SkipWithError("the reply did not give its 2,000 sales");
            return;
        }
        benchmark::DoNotOptimize(ofx.Records().data());
    }
    state.counters["bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_ParseReply2000Sales)->Unit(benchmark::kMillisecond);

// Reads the reply and writes every sale, the whole import one bulk write as
// the broker import holds it, or (oneScopePerSale) each sale in the writer's
// own, so the module recalculates once per sale.
void ParseAndWrite(benchmark::State& state, bool oneScopePerSale)
{
    ImportReturn& r = TheReturn();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const std::string& reply = TheReply();
    std::int32_t recalculations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        r.NewReturn();
        const std::int32_t before = r.forms->GetNamedInt("EngineRecalculations");
        state.ResumeTiming();
        Tax::Ofx ofx;
        ofx.ParseTax1099Reply(reply, "T", r.forms);
        int written = 0;
        {
            std::optional<ModuleAccess::BulkWrite> bulk;
            if (!oneScopePerSale)
                bulk.emplace(&r.host);
            for (const Tax::OfxProceedsDetail& record : ofx.Records())
                written += Write(r.host, record) ? 1 : 0;
        }
        if (written != kSales) {
            state.SkipWithError(("only " + std::to_string(written) + " sales were written").c_str());
            return;
        }
        recalculations = r.forms->GetNamedInt("EngineRecalculations") - before;
    }
    state.counters["copies"] = kSales;
    state.counters["recalculations"] = recalculations;
}

void BM_ParseAndWrite2000Sales(benchmark::State& state)
{
    ParseAndWrite(state, false);
}
BENCHMARK(BM_ParseAndWrite2000Sales)->Unit(benchmark::kMillisecond);

void BM_ParseAndWrite2000SalesOneRecalculationPerSale(benchmark::State& state)
{
    ParseAndWrite(state, true);
}
BENCHMARK(BM_ParseAndWrite2000SalesOneRecalculationPerSale)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: one pass over the same bytes, finding every sale tag.
void BM_SingleScan2000Sales(benchmark::State& state)
{
    const std::string_view reply = TheReply();
    for (auto _ : state) {
        std::size_t tags = 0;
        for (std::size_t at = reply.find("<PROCDET_V100>"); at != std::string_view::npos;
             at = reply.find("<PROCDET_V100>", at + 1))
            ++tags;
        if (tags != static_cast<std::size_t>(kSales)) {
            state.SkipWithError("the scan did not find 2,000 sales");
            return;
        }
        benchmark::DoNotOptimize(tags);
    }
    state.counters["bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_SingleScan2000Sales)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
