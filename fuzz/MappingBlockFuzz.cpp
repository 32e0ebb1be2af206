// A module data file's mapping block read by both readers, and a small trial
// balance matched with what it offers: aliases are upper case, the tax-line
// keys longest first, every offered key has a target, and no text of the
// block can add an element to the page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "imports/acctg/BusinessCsvImporter.h"
#include "imports/acctg/MappingBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Tax::ParseHtpBusCSV block;
    block.ParseText(bytes);
    for (const auto* aliases : {&block.GetAccountAliases(), &block.GetDebitAliases(), &block.GetCreditAliases()})
        for (const Tax::xstring& alias : *aliases)
            for (const char c : alias)
                if (c >= 'a' && c <= 'z') __builtin_trap();
    const auto& keys = block.GetTaxLineKeys();
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i].size() > keys[i - 1].size()) __builtin_trap();
    if (keys.size() != block.GetTaxLineLines().size()) __builtin_trap();
    for (const Tax::xstring& key : block.GetFormFieldKeys())
        if (block.GetFormFieldTargets().count(key) != 1) __builtin_trap();

    Tax::ParseHtpK1 full;
    full.ParseText(bytes);
    Tax::ParseHtpK1 values;
    values.SetValuesOnly(true);
    values.ParseText(bytes);
    if (full.GetEntries().size() != values.GetEntries().size()) __builtin_trap();

    std::string page;
    std::string message;
    const std::string csv = "Account,Debit,Credit\nRent Expense,10.5,\nSales,,20\n";
    Tax::ParseHtpBusCSV matched = block;
    if (!Tax::BusinessCSVImporter::BuildMatchTable(page, matched, csv, message)) return 0;
    if (FuzzSupport::CountOf(page, "<select") != 2 || FuzzSupport::CountOf(page, "</select>") != 2) __builtin_trap();
    if (FuzzSupport::CountOf(page, "<option") != 2 * (3 + block.GetFormFieldKeys().size())) __builtin_trap();
    if (FuzzSupport::CountOf(page, "<script") != 0 || FuzzSupport::CountOf(page, "<input") != 7) __builtin_trap();
    return 0;
}
