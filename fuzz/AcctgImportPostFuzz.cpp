// The accounting-records import page's post: a form body split into its
// fields, read as chosen rows and summed by tax line. A row is read only for
// a choice the block offers, never more rows than the post has fields, and
// every sum belongs to an offered key and is not zero.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/browser/PostedForm.h"
#include "imports/acctg/BusinessCsvImporter.h"
#include "imports/acctg/MappingBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Tax::ParseHtpBusCSV block = [] {
        Tax::ParseHtpBusCSV parsed;
        parsed.ParseText("<FormFieldMapping>\n"
                         "Income: Sales = F.SALES,1,credit\n"
                         "Deductions: Rent = F.RENT,1,debit\n"
                         "Deductions: Other = F.OTHER(index),1,debit|F.DESC\n"
                         "Depreciation = no value\n"
                         "</FormFieldMapping>\n");
        return parsed;
    }();
    const std::string body(reinterpret_cast<const char*>(data), size);
    const HtmlBrowser::PostedFields fields = HtmlBrowser::ParsePostedForm(body);
    const std::vector<Tax::BusinessCSVRow> rows = Tax::BusinessCSVImporter::ReadPostedRows(fields, block);
    if (rows.size() > fields.size()) __builtin_trap();
    std::vector<Tax::BusinessCSVEntry> entries;
    Tax::BusinessCSVImporter::SumByTaxLine(entries, block, rows);
    if (entries.size() > rows.size() + block.GetFormFieldKeys().size()) __builtin_trap();
    for (const Tax::BusinessCSVEntry& entry : entries) {
        if (entry.amount == 0 || block.GetFormFieldTargets().count(entry.key) != 1) __builtin_trap();
    }
    return 0;
}
