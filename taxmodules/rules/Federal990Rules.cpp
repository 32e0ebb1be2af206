#include "taxmodules/rules/Federal990Rules.h"

#include <array>
#include <cstdint>

#include "taxmodules/engine/Field.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AmendedReturns.h"
#include "taxmodules/rules/BusinessSupport.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;

namespace {

// Part IX, lines 1 to 23 (line 24 is the five rows of other expenses).
constexpr std::array<const char*, 29> kPartIXLines = {
    "1 Grants and other assistance to domestic organizations and domestic governments",
    "2 Grants and other assistance to domestic individuals",
    "3 Grants and other assistance to foreign organizations, foreign governments, and foreign individuals",
    "4 Benefits paid to or for members",
    "5 Compensation of current officers, directors, trustees, and key employees",
    "6 Compensation not included above, to disqualified persons",
    "7 Other salaries and wages",
    "8 Pension plan accruals and contributions",
    "9 Other employee benefits",
    "10 Payroll taxes",
    "11a Fees for services: management",
    "11b Fees for services: legal",
    "11c Fees for services: accounting",
    "11d Fees for services: lobbying",
    "11e Professional fundraising services",
    "11f Investment management fees",
    "11g Other fees for services",
    "12 Advertising and promotion",
    "13 Office expenses",
    "14 Information technology",
    "15 Royalties",
    "16 Occupancy",
    "17 Travel",
    "18 Payments of travel or entertainment expenses for any federal, state, or local public officials",
    "19 Conferences, conventions, and meetings",
    "20 Interest",
    "21 Payments to affiliates",
    "22 Depreciation, depletion, and amortization",
    "23 Insurance",
};
constexpr int kPartIXOtherRows = 5;
constexpr int kDepreciationRow = 27;  // line 22
constexpr int kFundraisingServicesRow = 14;  // line 11e

// Part I's expense lines 13 to 17 and what Part IX totals.
struct PartIX {
    std::int64_t grants = 0;        // lines 1-3
    std::int64_t benefits = 0;      // line 4
    std::int64_t compensation = 0;  // lines 5-10
    std::int64_t fundraisingFees = 0;  // line 11e
    std::int64_t other = 0;         // lines 11a-11d, 11f-24e
    std::int64_t total = 0;         // line 25, column (A)
    std::int64_t fundraising = 0;   // line 25, column (D)
};

bool EnteredAt(FormCopy& copy, const char* field, int row)
{
    Engine::Field* f = copy.FieldNamed(field, row);
    return f != nullptr && (f->Flags() & RuleSupport::EnteredFlag) != 0;
}

// A return saved when Part I's expense lines were typed: their figures move
// to Part IX once, where Part I now takes them from (grants to line 1,
// benefits to line 4, compensation to line 7 as program services, the
// fundraising fees to line 11e as fundraising, the rest to line 24a).
void CarryTypedPartI(FormCopy& form, FormCopy& partIX)
{
    const struct {
        const char* line;
        const char* column;
        int row;
    } moves[] = {{"Grants", "Program", 0},         {"MemberBenefits", "Program", 3}, {"Salaries", "Program", 6},
                 {"FundraisingFees", "Fundraising", kFundraisingServicesRow}, {"OtherExpenses", "OtherManagement", 0}};
    bool typed = false;
    for (const auto& move : moves)
        typed = typed || RuleSupport::Entered(form, move.line);
    for (const char* column : {"Program", "Management", "Fundraising"})
        for (int row = 0; row < static_cast<int>(kPartIXLines.size()); ++row)
            if (EnteredAt(partIX, column, row))
                return;
    if (!typed)
        return;
    for (const auto& move : moves) {
        Engine::Field* from = form.FieldNamed(move.line);
        Engine::Field* to = partIX.FieldNamed(move.column, move.row);
        if (from == nullptr || to == nullptr || (from->Flags() & RuleSupport::EnteredFlag) == 0)
            continue;
        to->SetAmount(from->GetAmount());
        to->SetFlags(RuleSupport::EnteredFlag, 1);
        from->SetFlags(RuleSupport::EnteredFlag, 0);
    }
    if (Engine::Field* description = partIX.FieldNamed("OtherDesc", 0); description != nullptr && RuleSupport::HasValue(partIX, "OtherManagement", 0)) {
        description->SetText("Other expenses");
        description->SetFlags(RuleSupport::EnteredFlag, 1);
    }
}

// Part IX by function: each line's column (A) is its columns (B) to (D);
// line 22's depreciation comes from Form 4562, the part not typed under
// program services or fundraising going to management and general.
PartIX FunctionalExpenses(FormCopy& partIX, std::int64_t depreciation)
{
    PartIX out;
    std::int64_t program = 0, management = 0, fundraising = 0;
    // A row's columns (B) to (D) in whole dollars, added into the columns'
    // totals; its column (A), their sum, written and answered.
    const auto addRow = [&](const std::array<const char*, 4>& fields, int row) {
        const std::int64_t b = Rounding::ToWholeDollars(partIX.Amount(fields[1], row));
        const std::int64_t c = Rounding::ToWholeDollars(partIX.Amount(fields[2], row));
        const std::int64_t d = Rounding::ToWholeDollars(partIX.Amount(fields[3], row));
        const std::int64_t a = AmountMath::Sum({b, c, d});
        partIX.SetCalcAmount(fields[0], a, row);
        program = AmountMath::Add(program, b);
        management = AmountMath::Add(management, c);
        fundraising = AmountMath::Add(fundraising, d);
        return a;
    };
    for (int row = 0; row < static_cast<int>(kPartIXLines.size()); ++row) {
        partIX.SetCalcText("Line", kPartIXLines[static_cast<std::size_t>(row)], row);
        if (row == kDepreciationRow && depreciation != 0 && !EnteredAt(partIX, "Management", row))
            partIX.SetCalcAmount("Management", std::max<std::int64_t>(0, AmountMath::Sum({depreciation, -partIX.Amount("Program", row), -partIX.Amount("Fundraising", row)})), row);
        const std::int64_t a = addRow({"Total", "Program", "Management", "Fundraising"}, row);
        std::int64_t& part = row <= 2 ? out.grants
                             : row == 3 ? out.benefits
                             : row <= 9 ? out.compensation
                             : row == kFundraisingServicesRow ? out.fundraisingFees
                                                              : out.other;
        part = AmountMath::Add(part, a);
    }
    for (int row = 0; row < kPartIXOtherRows; ++row) {
        out.other = AmountMath::Add(
            out.other, addRow({"OtherTotal", "OtherProgram", "OtherManagement", "OtherFundraising"}, row));
    }
    RuleSupport::DollarLine(partIX, "Program25", program);
    RuleSupport::DollarLine(partIX, "Management25", management);
    out.fundraising = RuleSupport::DollarLine(partIX, "Fundraising25", fundraising);
    out.total = RuleSupport::DollarLine(partIX, "Total25", AmountMath::Sum({program, management, fundraising}));
    return out;
}

}  // namespace

void Federal990Rules::Recalculate(Engine::Module& module)
{
    const BusinessSupport::Depreciation depreciation = BusinessSupport::FormsOf4562(module);
    if (FormCopy* form = module.Copy("USF990")) {
        std::int64_t revenue = 0;
        for (const char* line : {"Contributions", "ProgramRevenue", "InvestmentInc", "OtherRevenue"})
            revenue = AmountMath::Add(revenue, form->Amount(line));
        revenue = RuleSupport::DollarLine(*form, "TotalRevenue", revenue);
        const std::int64_t line22 = RuleSupport::DollarLine(
            *form, "Depreciation", AmountMath::Add(depreciation.worksheets, depreciation.section179));
        FormCopy* partIX = module.EnsureCopy("USF990P9");
        PartIX functional;
        if (partIX != nullptr) {
            CarryTypedPartI(*form, *partIX);
            functional = FunctionalExpenses(*partIX, line22);
        }
        // Part I's expense lines are Part IX's column (A).
        RuleSupport::DollarLine(*form, "Grants", functional.grants);
        RuleSupport::DollarLine(*form, "MemberBenefits", functional.benefits);
        RuleSupport::DollarLine(*form, "Salaries", functional.compensation);
        RuleSupport::DollarLine(*form, "FundraisingFees", functional.fundraisingFees);
        RuleSupport::DollarLine(*form, "FundraisingExpenses", functional.fundraising);
        RuleSupport::DollarLine(*form, "OtherExpenses", functional.other);
        const std::int64_t expenses = RuleSupport::DollarLine(*form, "TotalExpenses", functional.total);
        const std::int64_t net = RuleSupport::DollarLine(*form, "RevenueLessExpenses", AmountMath::Sub(revenue, expenses));
        const std::int64_t assets = RuleSupport::DollarLine(
            *form, "NetAssets", AmountMath::Sub(form->Amount("TotalAssets"), form->Amount("TotalLiabilities")));
        if (FormCopy* amended = module.Copy("USF990X"))
            AmendedReturns::Columns(*amended, {{"TotalRevenue", revenue},
                                               {"TotalExpenses", expenses},
                                               {"RevenueLessExpenses", net},
                                               {"NetAssets", assets}});
    }
    // No income tax on this return: its balance is nothing owed, and the
    // refund box says so rather than stand empty.
    module.SetNamedAmount("RefundChangeIndicator", 0);
    module.SetNamedAmount("RefundOwe", 0);
    module.SetNamedInt("ShowFedRefund", 1);
    BusinessSupport::Extension(module, "USF8868", 0, 0);
    PreparerForms::ApplyFederalDefaults(module);
}

}  // namespace TaxModules
