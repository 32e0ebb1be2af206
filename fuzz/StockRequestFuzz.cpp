// The stock assistant's requests as its page posts them: every key the
// assistant reads, numbers and amounts from their texts, and the posted
// texts written into a frame page row, which never carries a raw '<' or '"'
// of theirs into its markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "assistants/stock/StockAssistant.h"
#include "assistants/stock/StockPages.h"

namespace {

constexpr const char* kKeys[] = {"step=",   "number=",   "count=",         "modifyid=", "description=", "owner=",
                                 "reportingCategory=", "sold=", "proceeds=", "acquired=", "basis=",    "type=",
                                 "just=",   "wash=",     "marketaccrued=", "incomeOrd=", "lCollectibles=", "eCode=",
                                 "ltst=",   "reviewid=", "review=",        "deleteAll=", "deleteTotal=", "delete0=",
                                 "mainOwner=", "OwnerTotal=", "owner0=", "CategoryTotal=", "category0=", "copyId="};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string request(reinterpret_cast<const char*>(data), size);
    for (const char* key : kKeys) {
        const std::string value = Tax::StockAssistant::GetParam(request, key);
        // A value is never longer than the request that holds it.
        if (value.size() > request.size())
            std::abort();
        const long long number = Tax::StockAssistant::GetNumber(request, key);
        if (number > 2147483647LL || number < -2147483648LL)
            std::abort();
        // Whole dollars, whatever the text.
        if (Tax::StockAssistant::RoundedCents(value) % 100 != 0)
            std::abort();
    }
    const std::string owner = Tax::StockAssistant::ParseNewStock(request);
    if (owner != "Taxpayer" && owner != "Spouse" && owner != "Joint")
        std::abort();

    StockPages::Row row;
    row.copy = 1;
    row.description = Tax::StockAssistant::GetParam(request, "description=");
    row.category = Tax::StockAssistant::GetParam(request, "reportingCategory=");
    row.acquired = Tax::StockAssistant::GetParam(request, "acquired=");
    int lastTab = 0;
    const std::string markup = StockPages::Rows({row}, false, "QUORIN", lastTab);
    // The posted texts add no tag and no quote of their own.
    const auto count = [](const std::string& text, char c) {
        std::size_t n = 0;
        for (char x : text)
            n += x == c ? 1 : 0;
        return n;
    };
    StockPages::Row empty;
    empty.copy = 1;
    empty.description = std::string();
    empty.category = std::string();
    empty.acquired = std::string();
    const std::string plain = StockPages::Rows({empty}, false, "QUORIN", lastTab);
    if (count(markup, '<') != count(plain, '<') || count(markup, '"') != count(plain, '"'))
        std::abort();
    return 0;
}
