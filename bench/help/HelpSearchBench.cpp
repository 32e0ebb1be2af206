// An all-content help search ("withholding", all help types) over the
// installed 1040 books, and over a synthetic federal book of 2,000 pages,
// each next to its floor: the same book files read whole and scanned for the
// phrase without regard to case, nothing else (no tags, titles or anchors).
//
// Counters: results per search, and bytes (the book files' size).
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "help/search/HelpBookReader.h"
#include "help/search/HelpSearch.h"
#include "html/renderer/topicfile/TopicFile.h"

namespace {

namespace fs = std::filesystem;

// Lower case here; NoCaseScan folds its own copy to upper case. The phrase must stay one of
// kWords, or searches of the synthetic book would find nothing and end in SkipWithError.
const char* const kPhrase = "withholding";
constexpr int kSyntheticPages = 2000;

// One word in sixteen is the phrase. A page draws 6 x 70 = 420 words, so it holds about 26 hits on
// average.
const char* const kWords[] = {"wages", "tax", "credit", "income", "the", "form", "line", "enter", "amount",
                              "return", "federal", "box", "employer", "payment", "refund", "withholding"};

// A page of about 3 KB: a title, a few anchored sections of text and links,
// the phrase now and then, in the text or inside a tag.
std::string SyntheticPage(std::mt19937& generator, int number)
{
    std::string page = "<html><head><title>Topic " + std::to_string(number) + "</title></head><body>";
    for (int section = 0; section < 6; ++section) {
        page += "<a name=\"s" + std::to_string(section) + "\"></a><h2>Section</h2><p>";
        for (int word = 0; word < 70; ++word) {
            page += kWords[generator() % std::size(kWords)];
            // A full stop follows words 8, 17, 26 and so on to 62, seven per section; the last
            // seven words run on into the link without one.
            page += (word % 9 == 8) ? ". " : " ";
        }
        page += "<a href=\"page" + std::to_string(generator() % kSyntheticPages) + ".htm\">see</a></p>";
    }
    return page + "</body></html>";
}

// Builds the book on the first call and returns the same folder afterwards, so both synthetic
// benchmarks read one file and main can find the folder to remove it.
fs::path SyntheticFolder()
{
    static const fs::path folder = [] {
        std::string name = (fs::temp_directory_path() / "help-search-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // from here on name holds the real folder path.
        if (mkdtemp(name.data()) == nullptr) std::abort();
        // The fixed seed gives the same page text on each run, which keeps timings comparable.
        // Adding or reordering draws in SyntheticPage changes all the text after that point.
        std::mt19937 generator(2016);
        Render::TopicFile::Book book;
        book.title = "Federal Instructions";
        for (int i = 0; i < kSyntheticPages; ++i) {
            book.pages.emplace_back("page" + std::to_string(i) + ".htm", SyntheticPage(generator, i));
            // Every tenth page is also a topic, 200 in all. The target #s2 is the third section,
            // which exists because SyntheticPage writes anchors s0 to s5.
            if (i % 10 == 0) book.topics.push_back({"Topic " + std::to_string(i), "page" + std::to_string(i) + ".htm#s2"});
        }
        std::string error;
        const std::vector<unsigned char> bytes = Render::TopicFile::Build(book, error);
        if (bytes.empty()) std::abort();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any caller opens the book or asks for its size.
        std::ofstream(fs::path(name) / "1040_FEDERAL INSTRUCTIONS.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return fs::path(name);
    }();
    return folder;
}

// Shared by the search and by InstalledBooks, so the floor and the bytes counter are worked out
// for the same scope as the search.
const HelpSearch::SearchScope kInstalledScope{true, {{"California", true}, {"New York", true}, {"Florida", false}}};

// The files of the books an all-types search of the 1040 reads.
std::vector<fs::path> InstalledBooks()
{
    std::vector<fs::path> files;
    for (const HelpSearch::SearchBook& book : HelpSearch::BooksFor(HelpSearch::kAllHelpTypes, kInstalledScope)) {
        const std::string file = HelpBooks::HelpBookFile("1040_", book.book, HELP_BOOKS_DIR);
        // A book for which no file is found is left out; an empty path in the list would make
        // fs::file_size throw in FilesSize.
        if (!file.empty()) files.emplace_back(file);
    }
    return files;
}

// The floor: the files read whole, each byte compared without regard to case.
std::size_t NoCaseScan(const std::vector<fs::path>& files, std::size_t& bytes)
{
    std::string upper(kPhrase);
    // The cast to unsigned char matters more in the scan below, where book bytes above 127 could
    // be negative as char, which std::toupper does not accept.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t hits = 0;
    // Reset on each call, so after many iterations the caller holds the size of one pass and not a
    // running sum.
    bytes = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes += text.size();
        // Written as a sum because the sizes are unsigned: for a 5-byte file 0 + 11 <= 5 is false
        // and the loop ends, while 5 - 11 would wrap to a huge bound.
        for (std::size_t at = 0; at + upper.size() <= text.size(); ++at) {
            std::size_t i = 0;
            while (i < upper.size() && std::toupper(static_cast<unsigned char>(text[at + i])) == upper[i]) ++i;
            if (i == upper.size()) ++hits;
        }
    }
    return hits;
}

void Search(benchmark::State& state, const std::string& folder, const HelpSearch::SearchScope& scope,
            const std::string& helpType, std::size_t bytes)
{
    // One reader serves all iterations and is made before timing starts, while the search state is
    // new for each iteration.
    HelpSearch::HelpBookReader reader("1040_", folder);
    std::size_t results = 0;
    for (auto _ : state) {
        HelpSearch::SearchState search;
        search.phrase = kPhrase;
        if (HelpSearch::RunSearch(reader, scope, helpType, search) != HelpSearch::SearchOutcome::Found)
            state.SkipWithError("the search found nothing");
        results = search.results.size();
        benchmark::DoNotOptimize(search.results.data());
    }
    state.counters["results"] = static_cast<double>(results);
    state.counters["bytes"] = static_cast<double>(bytes);
}

std::size_t FilesSize(const std::vector<fs::path>& files)
{
    std::size_t size = 0;
    for (const fs::path& file : files) size += fs::file_size(file);
    return size;
}

void BM_SearchInstalledBooks(benchmark::State& state)
{
    // The byte total is an argument, so the books are located and measured before the timed loop
    // in Search begins.
    Search(state, HELP_BOOKS_DIR, kInstalledScope, HelpSearch::kAllHelpTypes, FilesSize(InstalledBooks()));
}
BENCHMARK(BM_SearchInstalledBooks)->Unit(benchmark::kMillisecond);

void BM_FloorInstalledBooks(benchmark::State& state)
{
    // The list is made before the loop, so only reading and comparing are timed.
    const std::vector<fs::path> files = InstalledBooks();
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NoCaseScan(files, bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FloorInstalledBooks)->Unit(benchmark::kMillisecond);

void BM_SearchSyntheticBook(benchmark::State& state)
{
    const fs::path folder = SyntheticFolder();
    // The path's string has no closing slash, so one is added. The book was built or found on the
    // line above, outside the timing.
    Search(state, folder.string() + "/", HelpSearch::SearchScope{}, HelpSearch::kFederalType,
           fs::file_size(folder / "1040_FEDERAL INSTRUCTIONS.DAT"));
}
BENCHMARK(BM_SearchSyntheticBook)->Unit(benchmark::kMillisecond);

void BM_FloorSyntheticBook(benchmark::State& state)
{
    const std::vector<fs::path> files{SyntheticFolder() / "1040_FEDERAL INSTRUCTIONS.DAT"};
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NoCaseScan(files, bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FloorSyntheticBook)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN because the temporary folder must be removed after the
// last benchmark has read it.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    // With the error code argument a failed removal does not throw, and the run still ends with 0.
    fs::remove_all(SyntheticFolder(), error);
    return 0;
}
