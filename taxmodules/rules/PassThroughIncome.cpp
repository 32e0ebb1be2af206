#include "taxmodules/rules/PassThroughIncome.h"

#include <algorithm>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;
using Engine::Module;

constexpr int kPartIIRows = 10;
constexpr int kPartIIIRows = 6;

// One line of Schedule E part II or III: the activity's net from its K-1.
struct Activity {
    std::string name;
    std::string type;
    std::string ein;
    std::int64_t net = 0;
    std::int64_t section179 = 0;
};

std::int64_t WholeDollarsOf(std::int64_t cents)
{
    return Rounding::ToWholeDollars(cents);
}

// The boxes every K-1 kind shares, into the totals.
void PortfolioBoxes(FormCopy& k1, const std::string& name, PassThroughIncome::Totals& totals)
{
    if (const std::int64_t interest = k1.Amount("Interest"); interest != 0)
        totals.interest.push_back({name, interest});
    if (const std::int64_t dividends = k1.Amount("Dividends"); dividends != 0)
        totals.dividends.push_back({name, dividends});
    totals.qualifiedDividends = AmountMath::Add(totals.qualifiedDividends, k1.Amount("QualDividends"));
    totals.shortTerm = AmountMath::Add(totals.shortTerm, k1.Amount("STGain"));
    totals.longTerm = AmountMath::Add(totals.longTerm, k1.Amount("LTGain"));
    totals.rate28 = AmountMath::Add(totals.rate28, k1.Amount("Gain28"));
    totals.section1250 = AmountMath::Add(totals.section1250, k1.Amount("Sec1250"));
}

// Rows of a part; a part with more K-1s than rows adds the rest to its last.
void FillRows(FormCopy& schedule, const std::vector<Activity>& activities, int rows, const char* name,
              const char* ein, const char* loss, const char* income, const char* type, const char* section179)
{
    for (int row = 0; row < rows; ++row) {
        Activity line;
        const auto count = static_cast<int>(activities.size());
        for (int i = row; i < count && (i == row || row == rows - 1); ++i) {
            const Activity& a = activities[static_cast<std::size_t>(i)];
            line.name = i == row ? a.name : "Other activities (see the Schedules K-1)";
            line.type = i == row ? a.type : "";
            line.ein = i == row ? a.ein : "";
            line.net = AmountMath::Add(line.net, a.net);
            line.section179 = AmountMath::Add(line.section179, a.section179);
        }
        schedule.SetCalcText(name, line.name, row);
        schedule.SetCalcText(ein, line.ein, row);
        if (type != nullptr)
            schedule.SetCalcText(type, line.type, row);
        schedule.SetCalcAmount(income, line.net > 0 ? WholeDollarsOf(line.net) : 0, row);
        schedule.SetCalcAmount(loss, line.net < 0 ? WholeDollarsOf(-line.net) : 0, row);
        if (section179 != nullptr)
            schedule.SetCalcAmount(section179, WholeDollarsOf(line.section179), row);
    }
}

std::int64_t SumRows(FormCopy& schedule, const char* field, int rows)
{
    std::int64_t total = 0;
    for (int row = 0; row < rows; ++row)
        total = AmountMath::Add(total, schedule.Amount(field, row));
    return total;
}

}  // namespace

PassThroughIncome::Totals PassThroughIncome::Apply(Module& module)
{
    Totals totals;
    std::vector<Activity> owners;
    std::vector<Activity> estates;
    std::int64_t royalties = 0;
    const auto seOf = [&](FormCopy& k1) -> std::int64_t& { return totals.selfEmployment[k1.Checked("Spouse") ? 1 : 0]; };
    for (FormCopy* k1 : module.Copies("USDPARTK1")) {
        const std::string name = k1->Text("PartName");
        PortfolioBoxes(*k1, name, totals);
        royalties = AmountMath::Add(royalties, k1->Amount("Royalties"));
        totals.section1231 = AmountMath::Add(totals.section1231, k1->Amount("Sec1231"));
        totals.otherIncome = AmountMath::Add(totals.otherIncome, k1->Amount("OtherInc"));
        seOf(*k1) = AmountMath::Add(seOf(*k1), k1->Amount("SEEarnings"));
        owners.push_back({name, "P", k1->Text("EIN"),
                          AmountMath::Sub(AmountMath::Sum({k1->Amount("Ordinary"), k1->Amount("RealEstate"),
                                                           k1->Amount("Rental"), k1->Amount("Guaranteed")}),
                                          k1->Amount("OtherDed")),
                          k1->Amount("Sec179")});
    }
    for (FormCopy* k1 : module.Copies("USDSCORPK1")) {
        const std::string name = k1->Text("CoName");
        PortfolioBoxes(*k1, name, totals);
        royalties = AmountMath::Add(royalties, k1->Amount("Royalties"));
        totals.section1231 = AmountMath::Add(totals.section1231, k1->Amount("Sec1231"));
        totals.otherIncome = AmountMath::Add(totals.otherIncome, k1->Amount("OtherInc"));
        owners.push_back({name, "S", k1->Text("EIN"),
                          AmountMath::Sub(AmountMath::Sum({k1->Amount("Ordinary"), k1->Amount("RealEstate"),
                                                           k1->Amount("Rental")}),
                                          k1->Amount("OtherDed")),
                          k1->Amount("Sec179")});
    }
    for (FormCopy* k1 : module.Copies("USDESTK1")) {
        const std::string name = k1->Text("TrustName");
        PortfolioBoxes(*k1, name, totals);
        // Other portfolio income is reported on Form 1040 line 21.
        totals.otherIncome = AmountMath::Add(totals.otherIncome, k1->Amount("OthPortInc"));
        estates.push_back({name, "", k1->Text("EIN"),
                           AmountMath::Sum({k1->Amount("Ordinary"), k1->Amount("RealEstate"), k1->Amount("Rental")}), 0});
    }

    const bool any = !owners.empty() || !estates.empty();
    FormCopy* schedule = any ? module.EnsureCopy("USSCHE") : module.Copy("USSCHE");
    if (schedule == nullptr)
        return totals;
    const std::int64_t line26 =
        RuleSupport::DollarLine(*schedule, "Line26", RuleSupport::DollarLine(*schedule, "K1Royalties", royalties));
    FillRows(*schedule, owners, kPartIIRows, "PName", "PEIN", "PLoss", "PIncome", "PType", "PSec179");
    const std::int64_t income29a = RuleSupport::Line(*schedule, "P29a", SumRows(*schedule, "PIncome", kPartIIRows));
    const std::int64_t loss29b = RuleSupport::Line(
        *schedule, "P29b", AmountMath::Add(SumRows(*schedule, "PLoss", kPartIIRows), SumRows(*schedule, "PSec179", kPartIIRows)));
    const std::int64_t line30 = RuleSupport::Line(*schedule, "P30", income29a);
    const std::int64_t line31 = RuleSupport::Line(*schedule, "P31", loss29b);
    const std::int64_t line32 = RuleSupport::Line(*schedule, "P32", AmountMath::Sub(line30, line31));
    FillRows(*schedule, estates, kPartIIIRows, "EName", "EEIN", "ELoss", "EIncome", nullptr, nullptr);
    const std::int64_t income34a = RuleSupport::Line(*schedule, "E34a", SumRows(*schedule, "EIncome", kPartIIIRows));
    const std::int64_t loss34b = RuleSupport::Line(*schedule, "E34b", SumRows(*schedule, "ELoss", kPartIIIRows));
    const std::int64_t line37 = RuleSupport::Line(
        *schedule, "E37",
        AmountMath::Sub(RuleSupport::Line(*schedule, "E35", income34a), RuleSupport::Line(*schedule, "E36", loss34b)));
    totals.scheduleE = RuleSupport::Line(*schedule, "Total41", AmountMath::Sum({line26, line32, line37}));
    RuleSupport::CheckLine(*schedule, "Required", any);
    return totals;
}

}  // namespace TaxModules
