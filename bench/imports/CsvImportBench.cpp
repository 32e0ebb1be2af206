// A broker's CSV file of 10,000 sales read into the stock import's match
// table (the file parsed, each column's kind found, each row tested and
// written with its cells escaped), beside the floor: the same bytes split at
// their line ends and commas and nothing more.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "imports/csv/StockImportFromCsv.h"

namespace {

constexpr int kRows = 10000;

std::string File()
{
    std::string text = "\"Broker: Example Securities, Inc.\",Account 1234\r\nRealized gains and losses for 2016\r\n"
                       "Description,Quantity,Date Acquired,Date Sold,Proceeds,Cost Basis,Wash Sale,Term\r\n";
    char row[256];
    for (int n = 0; n < kRows; ++n) {
        std::snprintf(row, sizeof row,
                      "\"SECURITY %d, INC.\",%d,%02d/%02d/2015,%02d/%02d/2016,\"$%d,%03d.%02d\",\"($%d.00)\",%s,%s\r\n",
                      n, 1 + n % 900, 1 + n % 12, 1 + n % 28, 1 + (n * 7) % 12, 1 + (n * 3) % 28, 1 + n % 90, n % 1000,
                      n % 100, 500 + n, n % 7 == 0 ? "W" : "", n % 2 == 0 ? "Long" : "Short");
        text += row;
    }
    text += "Total,,,,\"99,999.99\",,,\r\n";
    return text;
}

const std::string& TheFile()
{
    static const std::string file = File();
    return file;
}

void BM_MatchTable10000Rows(benchmark::State& state)
{
    const std::string& bytes = TheFile();
    std::size_t written = 0;
    for (auto _ : state) {
        Tax::CsvFile file;
        std::string message;
        if (!Tax::StockCsv::LoadFile(bytes, file, message) || file.rows.size() != kRows + 2u) {
            state.SkipWithError("the file did not read into its rows");
            return;
        }
        const std::string table = Tax::StockCsv::WriteMatchTable(file, 0, false);
        if (table.find("id=\"ic10002\"") == std::string::npos) {
            state.SkipWithError("the table lacks its last row");
            return;
        }
        written = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["table_bytes"] = static_cast<double>(written);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MatchTable10000Rows)->Unit(benchmark::kMillisecond);

// The floor: every line end and comma found once.
void BM_SplitFloor10000Rows(benchmark::State& state)
{
    const std::string_view bytes = TheFile();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::size_t fields = 0;
        for (const char c : bytes) {
            lines += c == '\n' ? 1 : 0;
            fields += c == ',' ? 1 : 0;
        }
        if (lines != kRows + 4u) {
            state.SkipWithError("the floor miscounted the lines");
            return;
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SplitFloor10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
