#include "taxmodules/rules/AssetWorksheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

namespace {

constexpr int kTaxYear = 2016;
constexpr int kFutureYears = 5;

double PositiveNumber(std::string_view text)
{
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || !std::isfinite(value) || value <= 0 || value > 100)
        return 0;
    return value;
}

// Years as the worksheets show them: "4.5", "3", "0".
std::string YearsText(double years)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", std::max(0.0, years));
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The cents of a fraction of an amount.
std::int64_t Part(std::int64_t cents, double fraction)
{
    return static_cast<std::int64_t>(std::llround(static_cast<double>(cents) * fraction));
}

struct Placed {
    int year = 0;
    int month = 0;
};

Placed PlacedInService(const FormCopy& copy)
{
    const std::int32_t days = copy.Date("DPIS");
    if (days <= 0)
        return {};
    const ::TaxDate date(days);
    return {date.GetYear(), date.GetMonth()};
}

// The 4562 copy above a worksheet, or above the worksheet above a sale.
FormCopy* ParentOf(Module& module, const FormCopy& copy)
{
    return module.FindOwnCopy(copy.RawParent());
}

double BusinessShare(const FormCopy& asset)
{
    // A blank percentage is the business use its listed property worksheet
    // gives, else the whole asset.
    Engine::Module& module = asset.Owner();
    const std::uint16_t listedId = module.GetFormId("USWLISTED");
    const FormCopy* listed =
        listedId != 0 ? module.FindOwnCopy(module.GetChildCopyOf(const_cast<FormCopy*>(&asset), listedId, 1)) : nullptr;
    const bool listedUse = listed != nullptr && RuleSupport::HasValue(*listed, "BusinessPct");
    const double percent = RuleSupport::HasValue(asset, "VIEWPER") ? asset.Real("VIEWPER")
                           : listedUse                               ? listed->Real("BusinessPct")
                                                                     : 100.0;
    return std::clamp(percent, 0.0, 100.0) / 100.0;
}

struct AssetFigures {
    std::int64_t current = 0;
    std::int64_t future[kFutureYears] = {};
    std::string remaining;
};

AssetFigures Depreciate(const FormCopy& asset)
{
    AssetFigures out;
    const Placed placed = PlacedInService(asset);
    const AssetWorksheets::Schedule schedule = AssetWorksheets::ScheduleOf(
        asset.Text("LIFE"), asset.Text("METHOD"), asset.Text("CONV"), placed.month);
    if (placed.year == 0 || placed.year > kTaxYear || schedule.life <= 0)
        return out;
    const std::int64_t business = Part(asset.Amount("BASIS"), BusinessShare(asset));
    const std::int64_t expensed = AmountMath::Sum({asset.Amount("PRIORSEC179"), asset.Amount("PRIORBONUS"),
                                                   asset.Amount("CYSEC179REP"), asset.Amount("BONUSDEPR")});
    const std::int64_t basis = std::max<std::int64_t>(0, AmountMath::Sub(business, expensed));
    const std::vector<std::int64_t> years = AssetWorksheets::RecoveryYears(schedule, basis);
    const std::size_t current = static_cast<std::size_t>(kTaxYear - placed.year);
    if (current < years.size())
        out.current = years[current];
    for (int i = 0; i < kFutureYears; ++i)
        if (current + 1 + static_cast<std::size_t>(i) < years.size())
            out.future[i] = years[current + 1 + static_cast<std::size_t>(i)];
    out.remaining = YearsText(schedule.life - schedule.firstYear - static_cast<double>(current));
    return out;
}

AssetFigures Amortize(const FormCopy& item)
{
    AssetFigures out;
    const Placed placed = PlacedInService(item);
    const double life = PositiveNumber(item.Text("LIFE"));
    if (placed.year == 0 || placed.year > kTaxYear || life <= 0)
        return out;
    // Straight line by the month from the month amortization begins.
    const long months = std::lround(life * 12.0);
    const std::int64_t basis = item.Amount("BASIS");
    const auto through = [&](long elapsed) {
        return Part(basis, static_cast<double>(std::clamp(elapsed, 0L, months)) / static_cast<double>(months));
    };
    const long before = (kTaxYear - placed.year) * 12L - (placed.month - 1);
    out.current = AmountMath::Sub(through(before + 12), through(before));
    for (int i = 0; i < kFutureYears; ++i) {
        const long start = before + 12L * (i + 1);
        out.future[i] = AmountMath::Sub(through(start + 12), through(start));
    }
    out.remaining = YearsText(static_cast<double>(months - std::clamp(before + 12, 0L, months)) / 12.0);
    return out;
}

void Write(FormCopy& copy, std::string_view currentField, std::string_view futureField, const AssetFigures& figures)
{
    RuleSupport::DefaultAmount(copy, currentField, figures.current);
    for (int i = 0; i < kFutureYears; ++i)
        copy.SetCalcAmount(futureField, figures.future[i], i);
    copy.SetCalcText("YRSREMAIN", figures.remaining);
}

void ReportCopy(Module& module, FormCopy& asset, const AssetFigures& figures)
{
    FormCopy* report = module.EnsureChildCopy(asset, "USWDEPRREPORT");
    if (report == nullptr)
        return;
    for (const char* field : {"ASSETNAME", "LIFE", "CONV", "METHOD", "BUSNAME"})
        report->SetCalcText(field, asset.Text(field));
    report->SetCalcText("DPIS", asset.Text("DPIS"));
    report->SetCalcAmount("BASIS", asset.Amount("BASIS"));
    report->SetCalcText("YRSREMAIN", figures.remaining);
    for (int i = 0; i < kFutureYears; ++i)
        report->SetCalcAmount("NYDEPR", figures.future[i], i);
    report->SetCalcAmount("PRIORSTATEDEPRREP", asset.Amount("PRIOR"));
}

// A state's columns start from the federal worksheet; the user types over
// what the state treats differently. Every depreciation worksheet keeps its
// state worksheet: the user cannot add one (it hangs under the asset only),
// but ticks there the states that depreciate the asset.
void StateWorksheets(Module& module, FormCopy& asset)
{
    const std::uint16_t id = module.GetFormId("USWDEPRSTATE");
    if (id == 0)
        return;
    if (asset.Definition().name == "USWDEPR")
        module.EnsureChildCopy(asset, "USWDEPRSTATE");
    const int count = module.GetChildCopiesOf(&asset, id);
    for (int i = 1; i <= count; ++i) {
        FormCopy* sheet = module.FindOwnCopy(module.GetChildCopyOf(&asset, id, i));
        if (sheet == nullptr)
            continue;
        sheet->SetCalcText("ASSETNAME", asset.Text("ASSETNAME"));
        sheet->SetCalcDate("DPIS", asset.Date("DPIS"));
        sheet->SetCalcReal("VIEWPER", asset.Real("VIEWPER"));
        sheet->SetCalcText("BUSNAME", asset.Text("BUSNAME"));
        for (const char* state : {"CA", "NY"}) {
            const std::string code(state);
            for (const char* text : {"LIFE", "CONV", "METHOD"})
                RuleSupport::DefaultText(*sheet, code + text, asset.Text(text));
            RuleSupport::DefaultAmount(*sheet, code + "BASIS", asset.Amount("BASIS"));
            RuleSupport::DefaultAmount(*sheet, code + "STATEDEPR", asset.Amount("DEPR"));
        }
    }
}

// Fills each copy of the form under the parent and answers the sum of what
// each contributes.
std::int64_t ChildSum(Module& module, FormCopy& parent, std::string_view form,
                      const std::function<std::int64_t(FormCopy&)>& each)
{
    const std::uint16_t id = module.GetFormId(std::string(form).c_str());
    if (id == 0)
        return 0;
    std::int64_t total = 0;
    const int count = module.GetChildCopiesOf(&parent, id);
    for (int i = 1; i <= count; ++i) {
        FormCopy* child = module.FindOwnCopy(module.GetChildCopyOf(&parent, id, i));
        if (child == nullptr)
            continue;
        total = AmountMath::Add(total, each(*child));
    }
    return total;
}

}  // namespace

AssetWorksheets::Schedule AssetWorksheets::ScheduleOf(std::string_view life, std::string_view method,
                                                      std::string_view convention, int month)
{
    Schedule out;
    out.life = PositiveNumber(life);
    const std::string how = RuleSupport::Code(method);
    out.factor = how == "200DB" ? 2.0 : how == "150DB" ? 1.5 : 0.0;
    const std::string when = RuleSupport::Code(convention);
    const int m = std::clamp(month, 1, 12);
    if (when == "MQ")
        out.firstYear = (10.5 - 3.0 * ((m - 1) / 3)) / 12.0;
    else if (when == "MM")
        out.firstYear = (12.5 - m) / 12.0;
    else
        out.firstYear = 0.5;
    return out;
}

std::vector<std::int64_t> AssetWorksheets::RecoveryYears(const Schedule& schedule, std::int64_t basis)
{
    std::vector<std::int64_t> years;
    if (schedule.life <= 0 || basis <= 0)
        return years;
    // Fractions of the basis; cents by the running total so the years add up.
    double remaining = 1.0;
    double used = 0.0;
    double cumulative = 0.0;
    std::int64_t written = 0;
    for (int year = 1; remaining > 1e-12 && year <= 120; ++year) {
        const double lifeLeft = schedule.life - used;
        const double portion = year == 1 ? schedule.firstYear : std::min(1.0, lifeLeft);
        double amount = remaining;
        if (lifeLeft > 1e-9 && portion > 0) {
            const double declining = remaining * schedule.factor / schedule.life * portion;
            const double straight = remaining * portion / lifeLeft;
            amount = std::min(remaining, std::max(declining, straight));
        }
        remaining -= amount;
        used += portion;
        cumulative += amount;
        const std::int64_t through = remaining > 1e-12 ? Part(basis, cumulative) : basis;
        years.push_back(AmountMath::Sub(through, written));
        written = through;
    }
    return years;
}

AssetWorksheets::Totals AssetWorksheets::Calculate(Module& module, FormCopy& form4562, const BusinessName& name)
{
    Totals totals;
    const std::string business = name(form4562);
    const auto asset = [&](FormCopy& sheet) -> std::int64_t {
        sheet.SetCalcText("BUSNAME", business);
        const AssetFigures figures = Depreciate(sheet);
        Write(sheet, "DEPR", "NYDEPR", figures);
        totals.section179 = AmountMath::Add(totals.section179, sheet.Amount("CYSEC179REP"));
        if (sheet.Definition().name == "USWDEPR")
            ReportCopy(module, sheet, figures);
        StateWorksheets(module, sheet);
        // Property under another method reports that method's figure.
        const std::int64_t other = sheet.FieldNamed("OTHDEPR") != nullptr ? sheet.Amount("OTHDEPR") : 0;
        return other > 0 ? other : sheet.Amount("DEPR");
    };
    const auto amortization = [&](FormCopy& item) -> std::int64_t {
        item.SetCalcText("BUSNAME", business);
        Write(item, "AMORT", "NYAMORT", Amortize(item));
        return item.Amount("AMORT");
    };
    totals.worksheets = AmountMath::Sum({ChildSum(module, form4562, "USWDEPR", asset),
                                         ChildSum(module, form4562, "USWACRS", asset),
                                         ChildSum(module, form4562, "USWAMORT", amortization)});
    return totals;
}

void AssetWorksheets::Sales(Module& module)
{
    // A sale under a worksheet starts from what the worksheet says of the
    // asset; the gain is the price less the basis left after depreciation.
    for (FormCopy* sale : module.Copies("USDBUSASSDEPR")) {
        if (FormCopy* asset = ParentOf(module, *sale)) {
            RuleSupport::DefaultText(*sale, "PROPERTY", asset->Text("ASSETNAME"));
            if (!RuleSupport::Entered(*sale, "ACQUIRED"))
                sale->SetCalcDate("ACQUIRED", asset->Date("DPIS"));
            RuleSupport::DefaultAmount(*sale, "BASIS", asset->Amount("BASIS"));
            const bool amortized = asset->Definition().name == "USWAMORT";
            RuleSupport::DefaultAmount(
                *sale, "DEPR",
                AmountMath::Sum({asset->Amount("PRIOR"), asset->Amount(amortized ? "AMORT" : "DEPR"),
                                 asset->Amount("PRIORSEC179"), asset->Amount("CYSEC179REP"),
                                 asset->Amount("PRIORBONUS"), asset->Amount("BONUSDEPR")}));
        }
    }
    for (const char* form : {"USDBUSASSDEPR", "USDBUSASS"})
        for (FormCopy* sale : module.Copies(form))
            sale->SetCalcAmount(
                "GAIN", AmountMath::Sub(sale->Amount("SALES"),
                                        AmountMath::Sub(sale->Amount("BASIS"), sale->Amount("DEPR"))));
}

bool AssetWorksheets::AnyAssets(const Engine::Module& module)
{
    return module.CopyCount("USWDEPR") + module.CopyCount("USWACRS") + module.CopyCount("USWAMORT") > 0;
}

}  // namespace TaxModules
