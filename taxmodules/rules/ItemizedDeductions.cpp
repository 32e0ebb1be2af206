#include "taxmodules/rules/ItemizedDeductions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/dates/TaxDate.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;
using Engine::Module;

constexpr std::int64_t kForm8283Threshold = 50000;
constexpr int kGiftsPerPage = 5;

std::string Joined(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += ", ";
        out += part;
    }
    return out;
}

std::string MonthYear(std::int32_t day)
{
    if (day <= 0)
        return {};
    const ::TaxDate date(day);
    const int month = date.GetMonth();
    return (month < 10 ? "0" : "") + std::to_string(month) + "/" + std::to_string(date.GetYear());
}

}  // namespace

std::int64_t ItemizedDeductions::MortgageInsurance(FilingStatus status, std::int64_t premiums, std::int64_t agi)
{
    const bool separate = status == FilingStatus::MarriedSeparately;
    const std::int64_t threshold = (separate ? 50000 : 100000) * std::int64_t{100};
    const std::int64_t step = (separate ? 500 : 1000) * std::int64_t{100};
    const std::int64_t over = AmountMath::Sub(agi, threshold);
    if (premiums <= 0)
        return 0;
    if (over <= 0)
        return premiums;
    const std::int64_t steps = std::min<std::int64_t>(10, AmountMath::Add(over, step - 1) / step);
    return AmountMath::Sub(premiums, Rounding::Scale(premiums, steps, 10));
}

ItemizedDeductions::Result ItemizedDeductions::ScheduleA(Module& module, FilingStatus status, std::int64_t agi)
{
    Result result;
    FormCopy* scheduleA = module.Copy("USSCHA");
    if (scheduleA == nullptr)
        return result;
    result.present = true;
    // Unless typed, line 10 is the interest and points of the Forms 1098 and
    // line 13 their mortgage insurance premiums; line 17 the fair market
    // value of the noncash donation worksheets.
    std::int64_t interest = 0, premiums = 0;
    for (FormCopy* statement : module.Copies("USD1098")) {
        interest = AmountMath::Sum({interest, statement->Amount("Interest"), statement->Amount("Points")});
        premiums = AmountMath::Add(premiums, statement->Amount("MIP"));
    }
    RuleSupport::DefaultAmount(*scheduleA, "MortgageInt", interest);
    RuleSupport::DefaultAmount(*scheduleA, "MortgageIns", premiums);
    std::int64_t noncash = 0;
    for (FormCopy* gift : module.Copies("USW8283Wks"))
        noncash = AmountMath::Add(noncash, gift->Amount("FMV"));
    RuleSupport::DefaultAmount(*scheduleA, "NonCash", noncash);
    const std::int64_t taxes = RuleSupport::DollarLine(
        *scheduleA, "TotalTaxes",
        AmountMath::Add(scheduleA->Amount("StateLocalTax"), scheduleA->Amount("RealEstateTax")));
    const std::int64_t insurance = RuleSupport::DollarLine(
        *scheduleA, "MortgageInsDed", MortgageInsurance(status, scheduleA->Amount("MortgageIns"), agi));
    const std::int64_t interestPaid = RuleSupport::DollarLine(
        *scheduleA, "TotalInterest", AmountMath::Add(scheduleA->Amount("MortgageInt"), insurance));
    result.noncash = scheduleA->Amount("NonCash");
    const std::int64_t gifts = RuleSupport::DollarLine(
        *scheduleA, "TotalGifts", AmountMath::Add(scheduleA->Amount("CASHCON"), result.noncash));
    // Every deduction of this Schedule A is one the overall limit applies to.
    const std::int64_t total = AmountMath::Sum({taxes, interestPaid, gifts});
    result.forced = scheduleA->Checked("ForceItemize");
    result.total = RuleSupport::DollarLine(*scheduleA, "TotalItemized",
                                           FederalTaxTables::AllowedItemized(status, agi, total, total));
    return result;
}

void ItemizedDeductions::Form8283(Module& module, bool itemized, std::int64_t noncash)
{
    const std::vector<FormCopy*> gifts = module.Copies("USW8283Wks");
    const bool required = itemized && noncash > kForm8283Threshold && !gifts.empty();
    const std::size_t pages = required ? (gifts.size() + kGiftsPerPage - 1) / kGiftsPerPage : 0;
    while (module.CopyCount("USF8283") < static_cast<int>(pages))
        if (module.AddCopy("USF8283") == nullptr)
            break;
    const std::vector<FormCopy*> forms = module.Copies("USF8283");
    for (std::size_t p = 0; p < forms.size(); ++p) {
        FormCopy& form = *forms[p];
        const bool used = p < pages;
        RuleSupport::CheckLine(form, "Required", used);
        for (int row = 0; row < kGiftsPerPage; ++row) {
            const std::size_t index = p * kGiftsPerPage + static_cast<std::size_t>(row);
            const FormCopy* gift = used && index < gifts.size() ? gifts[index] : nullptr;
            const auto text = [&](const char* field) { return gift != nullptr ? gift->Text(field) : std::string(); };
            std::string stateZip = text("St");
            stateZip += (stateZip.empty() || text("Zip").empty() ? "" : " ") + text("Zip");
            const std::string place = Joined({text("City"), stateZip, text("ForeignCountry")});
            form.SetCalcText("Donee", Joined({text("Name"), text("Address"), place}), row);
            form.SetCalcText("Description", text("Description"), row);
            form.SetCalcText("DateGiven",
                             gift != nullptr && gift->Date("Dategave") > 0 ? Engine::Text::FormatDate(gift->Date("Dategave")) : "",
                             row);
            form.SetCalcText("DateAcquired", gift != nullptr ? MonthYear(gift->Date("DateAcq")) : "", row);
            form.SetCalcText("HowAcquired", text("How"), row);
            form.SetCalcAmount("Basis", gift != nullptr ? Rounding::ToWholeDollars(gift->Amount("Basis")) : 0, row);
            form.SetCalcAmount("FMV", gift != nullptr ? Rounding::ToWholeDollars(gift->Amount("FMV")) : 0, row);
            form.SetCalcText("Method", text("Meth"), row);
        }
    }
}

}  // namespace TaxModules
