// A trial balance file matched into the accounting-records import's table:
// either a message, or one row and one list per shown account with the
// hidden inputs of its columns, and no cell adding an element of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "imports/acctg/BusinessCsvImporter.h"
#include "imports/acctg/MappingBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Tax::ParseHtpBusCSV block = [] {
        Tax::ParseHtpBusCSV parsed;
        parsed.ParseText("<Account>\nAccount\n</Account>\n<Debit>\nDebit\n</Debit>\n<Credit>\nCredit\n</Credit>\n"
                         "<FormFieldMapping>\nIncome: Sales = F.SALES,1,credit\nDeductions: Rent = F.RENT,1,debit\n"
                         "</FormFieldMapping>\n<TaxLineMapping>\nRent = Deductions: Rent\n</TaxLineMapping>\n");
        return parsed;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string page;
    std::string message;
    if (!Tax::BusinessCSVImporter::BuildMatchTable(page, block, bytes, message)) {
        if (message.empty()) __builtin_trap();
        return 0;
    }
    const std::size_t lists = FuzzSupport::CountOf(page, "<select");
    const std::size_t rows = FuzzSupport::CountOf(page, "<tr>");
    // The heading row and one row a list.
    if (rows != lists + 1 || FuzzSupport::CountOf(page, "</select>") != lists) __builtin_trap();
    const std::size_t cells = FuzzSupport::CountOf(page, "<td class=\"printContent\">");
    if (FuzzSupport::CountOf(page, "<input") != cells + 1 || FuzzSupport::CountOf(page, "<script") != 0)
        __builtin_trap();
    if (FuzzSupport::CountOf(page, "<option") != lists * 5) __builtin_trap();
    return 0;
}
