// The stock CSV import page's posts over a small parsed file: any post is
// answered with one script and, without a return, writes nothing; an import
// post takes the file, whatever rows and kinds it names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "imports/csv/StockImportFromCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view post(reinterpret_cast<const char*>(data), size);
    Tax::CsvFile file;
    std::string message;
    if (!Tax::StockCsv::LoadFile("Description,Quantity,Date Sold,Proceeds,Cost\n"
                                 "ACME,100,11/02/2016,\"$1,234.56\",(500)\n"
                                 "WIDGET,\"1,000\",Various,-$12.30,5,extra\n",
                                 file, message))
        __builtin_trap();
    const Tax::CsvRequestReply reply = Tax::StockCsv::HandleRequest(file, post, nullptr);
    if (reply.import.copiesAdded != 0) __builtin_trap();
    if (reply.action == 4 && !file.rows.empty()) __builtin_trap();
    if (reply.action != 3 && reply.page.find("<script") == std::string::npos) __builtin_trap();
    for (const char* name : {"action", "lbCount", "importRow0"})
        Tax::StockCsv::GetPostNumber(post, name);
    return 0;
}
