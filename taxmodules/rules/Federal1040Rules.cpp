#include "taxmodules/rules/Federal1040Rules.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "modules/interface/IFormManager.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AmendedReturns.h"
#include "taxmodules/rules/AssetWorksheets.h"
#include "taxmodules/rules/EarnedIncomeCredit.h"
#include "taxmodules/rules/EfileSubmissionRules.h"
#include "taxmodules/rules/InvestmentIncome.h"
#include "taxmodules/rules/ItemizedDeductions.h"
#include "taxmodules/rules/PassThroughIncome.h"
#include "taxmodules/rules/QualifyingChildren.h"
#include "taxmodules/rules/RetirementDistributions.h"
#include "taxmodules/rules/ScheduleD.h"
#include "taxmodules/rules/SelfEmployment.h"
#include "taxmodules/rules/FederalTaxTables.h"
#include "taxmodules/rules/PreparerForms.h"
#include "taxmodules/rules/PrintNames.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;
using Engine::Module;

constexpr std::int64_t kDollar = 100;

// A W-2's box 1 and box 2: a linked W-2c with a corrected figure replaces the
// original; a W-2 that was only downloaded carries its figures in the import
// fields until the user confirms them.
struct W2Figures {
    std::int64_t wages = 0;
    std::int64_t withheld = 0;
};

W2Figures FiguresOf(Module& module, FormCopy& w2)
{
    W2Figures figures;
    figures.wages = RuleSupport::HasValue(w2, "Wages") ? w2.Amount("Wages") : w2.Amount("ImpWages");
    figures.withheld = RuleSupport::HasValue(w2, "FedWH") ? w2.Amount("FedWH") : w2.Amount("ImpWH");
    const std::uint16_t correctionId = module.GetFormId("USDW2C");
    if (correctionId == 0)
        return figures;
    const int corrections = module.GetChildCopiesOf(&w2, correctionId);
    for (int i = 1; i <= corrections; ++i) {
        FormCopy* correction = module.FindOwnCopy(module.GetChildCopyOf(&w2, correctionId, i));
        if (correction == nullptr)
            continue;
        if (RuleSupport::HasValue(*correction, "CorrWages"))
            figures.wages = correction->Amount("CorrWages");
        if (RuleSupport::HasValue(*correction, "CorrFedWH"))
            figures.withheld = correction->Amount("CorrFedWH");
    }
    return figures;
}

// Schedule 8812 and the Child Tax Credit Worksheet of the 2016 instructions.
struct ChildCredits {
    std::int64_t credit = 0;
    std::int64_t additional = 0;
};

ChildCredits ChildTaxCredits(FilingStatus status, int children, std::int64_t agi, std::int64_t taxBeforeCredits,
                             std::int64_t earnedIncome)
{
    ChildCredits out;
    if (children <= 0)
        return out;
    const std::int64_t maximum = AmountMath::Mul(children, 1000 * kDollar);
    std::int64_t threshold = 75000 * kDollar;
    if (status == FilingStatus::MarriedJointly)
        threshold = 110000 * kDollar;
    else if (status == FilingStatus::MarriedSeparately)
        threshold = 55000 * kDollar;
    // $50 for each $1,000, or part of it, of modified AGI over the threshold.
    std::int64_t reduction = 0;
    if (agi > threshold) {
        const std::int64_t thousands =
            AmountMath::Add(AmountMath::Sub(agi, threshold), 1000 * kDollar - 1) / (1000 * kDollar);
        reduction = AmountMath::Mul(thousands, 50 * kDollar);
    }
    const std::int64_t afterPhaseOut = AmountMath::Sub(maximum, reduction);
    if (afterPhaseOut <= 0)
        return out;
    out.credit = std::min(afterPhaseOut, std::max<std::int64_t>(0, taxBeforeCredits));
    // Additional child tax credit: the unused part, up to 15 per cent of
    // earned income over $3,000 (the method for three or more children that
    // uses social security taxes is not offered).
    const std::int64_t unused = AmountMath::Sub(afterPhaseOut, out.credit);
    if (unused > 0 && earnedIncome > 3000 * kDollar) {
        const std::int64_t fifteenPercent =
            Rounding::ToWholeDollars(Rounding::Scale(AmountMath::Sub(earnedIncome, 3000 * kDollar), 15, 100));
        out.additional = std::min(unused, fifteenPercent);
    }
    return out;
}

// Without a qualifying child the credit asks for an age of 25 to 64 at the end
// of 2016 (born 2 January 1952 to 1 January 1992: the law counts a birthday
// as reached the day before). A date not given does not refuse the credit.
// Age on the last day of 2016 from a birth date's day number; 0 without one.
std::int32_t AgeAtYearEnd(std::int32_t born)
{
    if (born <= 0)
        return 0;
    return std::max(0, 2016 - ::TaxDate(born).GetYear());
}

bool AgeAllowsNoChildCredit(Module& module, FilingStatus status)
{
    const std::int32_t earliest = ::TaxDate(2, 1, 1952).GetDays();
    const std::int32_t latest = ::TaxDate(1, 1, 1992).GetDays();
    const auto inRange = [&](const char* field) {
        const std::int32_t born = module.Date("USWTPINFO", field);
        return born <= 0 || (born >= earliest && born <= latest);
    };
    if (status == FilingStatus::MarriedJointly)
        return inRange("TaxpayerDOB") || inRange("SpouseDOB");
    return inRange("TaxpayerDOB");
}

// Schedule C and the Forms 4562 under it, with their worksheets: answers the
// net profit or loss of the taxpayer's businesses (0) and of the spouse's
// (1); a joint business counts as the taxpayer's.
std::array<std::int64_t, 2> SoleProprietorships(Module& module)
{
    std::array<std::int64_t, 2> profit{};
    const std::uint16_t form4562 = module.GetFormId("USF4562");
    for (FormCopy* schedule : module.Copies("USSCHC")) {
        std::int64_t depreciation = 0;
        const int forms = form4562 != 0 ? module.GetChildCopiesOf(schedule, form4562) : 0;
        for (int i = 1; i <= forms; ++i) {
            FormCopy* form = module.FindOwnCopy(module.GetChildCopyOf(schedule, form4562, i));
            if (form == nullptr)
                continue;
            form->SetCalcText("BUSNAME", schedule->Text("BUSNAME"));
            const AssetWorksheets::Totals sheets =
                AssetWorksheets::Calculate(module, *form, [](FormCopy& copy) { return copy.Text("BUSNAME"); });
            const std::int64_t expensed = RuleSupport::DollarLine(*form, "Section179", sheets.section179);
            const std::int64_t worksheets = RuleSupport::DollarLine(*form, "MACRS", sheets.worksheets);
            depreciation =
                AmountMath::Add(depreciation, RuleSupport::DollarLine(*form, "Total", AmountMath::Add(expensed, worksheets)));
        }
        depreciation = RuleSupport::DollarLine(*schedule, "Depreciation", depreciation);
        const std::int64_t net = AmountMath::Sub(
            AmountMath::Sub(Rounding::ToWholeDollars(schedule->Amount("GrossReceipts")),
                            Rounding::ToWholeDollars(schedule->Amount("Expenses"))),
            depreciation);
        std::int64_t& own = profit[schedule->Checked("IsSpouse") && !schedule->Checked("IsJoint") ? 1 : 0];
        own = AmountMath::Add(own, RuleSupport::DollarLine(*schedule, "NetProfit", net));
    }
    AssetWorksheets::Sales(module);
    return profit;
}

// The pages the Reports menu opens: figures of the return the module keeps on
// hidden worksheets.
void ReportPages(Module& module, FormCopy& form, FilingStatus status)
{
    const auto copyLine = [&](const char* page, const char* field, std::int64_t cents) {
        if (FormCopy* copy = module.Copy(page))
            copy->SetCalcAmount(field, cents);
    };
    const std::int64_t agi = form.Amount("AGI");
    const std::int64_t totalTax = form.Amount("TotalTax");
    const std::int64_t taxable = form.Amount("TaxableInc");
    if (FormCopy* mail = module.Copy("USWFilingInst")) {
        mail->SetCalcText("MailTo", form.Amount("AmountOwed") > 0
                                        ? "With a payment: Internal Revenue Service, P.O. Box 931000, Louisville, KY 40293-1000"
                                        : "Department of the Treasury, Internal Revenue Service, Kansas City, MO 64999-0002");
        mail->SetCalcAmount("BalanceDue", form.Amount("AmountOwed"));
        mail->SetCalcAmount("Refund", form.Amount("Refund"));
    }
    if (FormCopy* care = module.Copy("uswcarescope"))
        care->SetCalcInt("HouseholdSize", form.Int("ExemptionCount"));
    copyLine("uswcarescope", "AGI", agi);
    copyLine("USWAverages", "AGI", agi);
    copyLine("USWAverages", "Itemized", module.Amount("USSCHA", "TotalItemized"));
    copyLine("USWEFQual", "TaxableInc", taxable);
    copyLine("USWEFQual", "TotalTax", totalTax);
    copyLine("USWFAFSAIntro", "AGI", agi);
    copyLine("USWFAFSAIntro", "TotalTax", totalTax);
    copyLine("USWPriorYr", "AGI", agi);
    copyLine("USWPriorYr", "TotalTax", totalTax);
    copyLine("USWTaxCalc", "TaxableInc", taxable);
    copyLine("USWTaxCalc", "Tax", form.Amount("Tax"));
    copyLine("USWPrepSumm", "FedWH", form.Amount("FedWH"));
    copyLine("USWPrepSumm", "EstPay", form.Amount("EstPay"));
    copyLine("USWPrepSumm", "TotalTax", totalTax);
    copyLine("USWPrepSumm", "Difference",
             AmountMath::Sub(AmountMath::Add(form.Amount("FedWH"), form.Amount("EstPay")), totalTax));
    if (status == FilingStatus::MarriedJointly) {
        const std::int64_t joint = form.Amount("Tax");
        const std::int64_t separate = AmountMath::Mul(2, FederalTaxTables::Form1040Tax(FilingStatus::MarriedSeparately, taxable / 2));
        copyLine("USWJtVsSep", "JointTax", joint);
        copyLine("USWJtVsSep", "SeparateTax", separate);
        copyLine("USWJtVsSep", "Difference", AmountMath::Sub(separate, joint));
    } else {
        for (const char* field : {"JointTax", "SeparateTax", "Difference"})
            copyLine("USWJtVsSep", field, 0);
    }
}

// The nonresident's Schedule A: its gifts and its total (a nonresident takes
// no other deductions of the resident's Schedule A).
void NonresidentScheduleA(Module& module)
{
    FormCopy* schedule = module.Copy("USSCHANR");
    if (schedule == nullptr)
        return;
    const std::int64_t gifts = RuleSupport::DollarLine(
        *schedule, "TotalGifts", AmountMath::Add(schedule->Amount("CASHCON"), schedule->Amount("NonCash")));
    RuleSupport::DollarLine(*schedule, "TotalItemized", AmountMath::Add(schedule->Amount("StateLocalTax"), gifts));
}

// The form's first lines: who files, where they live, and the status.
void FilerLines(Module& module, FormCopy& form, FilingStatus status)
{
    form.SetCalcText("TPName", PrintNames::FullName(module, false));
    form.SetCalcText("TPSSN", module.Text("USWTPINFO", "TaxpayerSSN"));
    form.SetCalcText("SPName", PrintNames::FullName(module, true));
    form.SetCalcText("SPSSN", module.Text("USWTPINFO", "SpouseSSN"));
    form.SetCalcText("HomeAddress", module.Text("USWTPINFO", "Address"));
    form.SetCalcText("CityStateZip", PrintNames::CityStateZip(module));
    RuleSupport::StatusChecks(form, status);
}

// What the documents received bring to the return besides interest,
// dividends, sales and K-1s.
struct Received {
    std::int64_t wages = 0;
    std::int64_t withheld = 0;
    std::int64_t stateRefund = 0;
    std::int64_t otherIncome = 0;
    RetirementDistributions::Totals retirement;
    // Social security tax withheld above the 2016 most ($7,347) by two or
    // more employers of the same person (line 71).
    std::int64_t excessSocialSecurity = 0;
};

std::int64_t ExcessSocialSecurity(Module& module)
{
    constexpr std::int64_t kMostWithheld = 734700;
    std::array<std::int64_t, 2> withheld{};
    std::array<int, 2> employers{};
    for (FormCopy* w2 : module.Copies("USDW2")) {
        const std::size_t person = w2->Checked("Spouse") ? 1 : 0;
        withheld[person] = AmountMath::Add(withheld[person], w2->Amount("sswh"));
        ++employers[person];
    }
    std::int64_t excess = 0;
    for (std::size_t person = 0; person < 2; ++person)
        if (employers[person] > 1)
            excess = AmountMath::Add(excess, std::max<std::int64_t>(0, AmountMath::Sub(withheld[person], kMostWithheld)));
    return excess;
}

Received DocumentsReceived(Module& module)
{
    Received received;
    for (FormCopy* w2 : module.Copies("USDW2")) {
        const W2Figures figures = FiguresOf(module, *w2);
        received.wages = AmountMath::Add(received.wages, figures.wages);
        received.withheld = AmountMath::Add(received.withheld, figures.withheld);
    }
    received.retirement = RetirementDistributions::Of(module);
    received.withheld = AmountMath::Sum({received.withheld, module.SumAmount("USD1099INT", "WH"),
                                         module.SumAmount("USD1099DIV", "WH"), module.SumAmount("USD1099OID", "WH"),
                                         received.retirement.withheld});
    // A sale's withholding as the broker or the CSV file gave it.
    for (FormCopy* sale : module.Copies("USDCapGain"))
        received.withheld = AmountMath::Add(
            received.withheld, RuleSupport::HasValue(*sale, "WH") ? sale->Amount("WH") : sale->Amount("CSVFedWH"));
    received.excessSocialSecurity = ExcessSocialSecurity(module);

    // A state refund is income only to the extent the deduction of that tax
    // lowered an earlier year's tax; the module takes the whole refund when
    // the user itemized that year and none of it otherwise.
    for (FormCopy* refund : module.Copies("USD1099GSTREF"))
        received.stateRefund = AmountMath::Add(
            received.stateRefund, RuleSupport::Line(*refund, "TaxableRefund",
                                                    refund->Checked("PYItemized") ? refund->Amount("Refund") : 0));

    // The premium tax credit's annual applicable SLCSP premium: the
    // marketplace statements' second lowest cost silver plan premiums.
    if (FormCopy* credit = module.Copy("USF8962"))
        RuleSupport::Line(*credit, "AnnualSLCSP", module.SumAmount("USD1095A", "SLCSPremPrice"));

    for (FormCopy* statement : module.Copies("USWOTHINC")) {
        std::int64_t total = 0;
        for (int row = 0; statement->FieldNamed("Amount", row) != nullptr; ++row)
            total = AmountMath::Add(total, statement->Amount("Amount", row));
        received.otherIncome = AmountMath::Add(received.otherIncome, RuleSupport::Line(*statement, "Total", total));
    }
    // Canceled debt is income unless excluded (Form 982 is not figured).
    received.otherIncome = AmountMath::Add(received.otherIncome, module.SumAmount("USD1099C", "DebtAmount"));
    return received;
}

// The filing status the return answers; a status ticked on the taxpayer
// information (as the prior-year import leaves it) stands for an empty list.
FilingStatus StatusOfReturn(Module& module)
{
    const FilingStatus listed = RuleSupport::StatusOf(module.Text("USWTPINFO", "FilingStatus"));
    if (listed != FilingStatus::None)
        return listed;
    const char* boxes[] = {"FSSingle", "FSMFJ", "FSMFS", "FSHH", "FSQW"};
    for (int k = 0; k < 5; ++k)
        if (module.Checked("USWTPINFO", boxes[k]))
            return static_cast<FilingStatus>(k + 1);
    return FilingStatus::None;
}

struct Exemptions {
    QualifyingChildren::Counts children;
    std::int32_t count = 0;
};

// Exemptions (lines 6a-6d).
Exemptions ExemptionLines(Module& module, FormCopy& form, FilingStatus status)
{
    Exemptions exemptions;
    exemptions.children = QualifyingChildren::Apply(module, form, status);
    const int dependents = exemptions.children.dependents;
    const bool taxpayer = RuleSupport::CheckLine(form, "ExemptTaxpayer", true);
    const bool spouse = RuleSupport::CheckLine(form, "ExemptSpouse", status == FilingStatus::MarriedJointly);
    RuleSupport::IntLine(form, "DependentCount", dependents);
    exemptions.count =
        RuleSupport::IntLine(form, "ExemptionCount", (taxpayer ? 1 : 0) + (spouse ? 1 : 0) + dependents);
    return exemptions;
}

struct Income {
    InvestmentIncome::Totals investments;
    ScheduleD::Lines gains;
    SelfEmployment::Totals selfEmployment;
    std::int64_t earned = 0;
    std::int64_t agi = 0;
};

// Income (lines 7-22) and adjusted gross income (lines 30-37).
Income IncomeLines(Module& module, FormCopy& form, FilingStatus status, const Received& received)
{
    Income income;
    const PassThroughIncome::Totals k1s = PassThroughIncome::Apply(module);
    income.investments = InvestmentIncome::Apply(module, k1s);
    const InvestmentIncome::Totals& inv = income.investments;
    const std::int64_t line7 = RuleSupport::DollarLine(form, "Wages", received.wages);
    const std::int64_t line8a = RuleSupport::DollarLine(form, "TaxInt", inv.taxableInterest);
    RuleSupport::DollarLine(form, "TaxExInt", inv.taxExemptInterest);
    const std::int64_t line9a = RuleSupport::DollarLine(form, "OrdDividends", inv.ordinaryDividends);
    RuleSupport::DollarLine(form, "QualDividends", inv.qualifiedDividends);
    const std::int64_t line10 = RuleSupport::DollarLine(form, "StateRefund", received.stateRefund);
    const std::array<std::int64_t, 2> business = SoleProprietorships(module);
    const std::int64_t line12 = RuleSupport::DollarLine(form, "BusinessInc", AmountMath::Add(business[0], business[1]));
    income.gains = ScheduleD::Apply(module, status, inv, k1s);
    const std::int64_t line13 = RuleSupport::DollarLine(form, "CapitalGain", income.gains.form1040);
    // Sales of business assets (their gain or loss as Form 4797 figures it
    // without the holding period) and the K-1s' section 1231 losses.
    const std::int64_t line14 = RuleSupport::DollarLine(
        form, "OtherGains",
        AmountMath::Sum({income.gains.section1231Loss, module.SumAmount("USDBUSASS", "GAIN"),
                         module.SumAmount("USDBUSASSDEPR", "GAIN")}));
    RuleSupport::DollarLine(form, "IRADist", received.retirement.iraGross);
    const std::int64_t line15b = RuleSupport::DollarLine(form, "IRATaxable", received.retirement.iraTaxable);
    RuleSupport::DollarLine(form, "Pensions", received.retirement.pensionGross);
    const std::int64_t line16b = RuleSupport::DollarLine(form, "PensionsTaxable", received.retirement.pensionTaxable);
    const std::int64_t line17 = RuleSupport::DollarLine(form, "SchedE", k1s.scheduleE);
    const std::int64_t line21 =
        RuleSupport::DollarLine(form, "OtherInc", AmountMath::Add(received.otherIncome, k1s.otherIncome));
    const std::int64_t line22 = RuleSupport::DollarLine(
        form, "TotalInc", AmountMath::Sum({line7, line8a, line9a, line10, line12, line13, line14, line15b, line16b, line17, line21}));
    income.selfEmployment = SelfEmployment::Apply(module, business, k1s.selfEmployment);
    RuleSupport::DollarLine(form, "SETax", income.selfEmployment.tax);
    const std::int64_t line27 = RuleSupport::DollarLine(form, "HalfSETax", income.selfEmployment.deduction);
    const std::int64_t line30 = RuleSupport::DollarLine(form, "EarlyWithdrawal", inv.earlyWithdrawal);
    const std::int64_t line36 = RuleSupport::DollarLine(form, "TotalAdj", AmountMath::Add(line27, line30));
    // Earned income counts the self-employment earnings after the deduction.
    income.earned =
        AmountMath::Add(line7, std::max<std::int64_t>(0, AmountMath::Sub(income.selfEmployment.netEarnings, line27)));
    income.agi = RuleSupport::DollarLine(form, "AGI", AmountMath::Sub(line22, line36));
    return income;
}

struct Deduction {
    bool itemized = false;
    std::int64_t deduction = 0;      // line 40
    std::int64_t incomeLessDeduction = 0;  // line 41
    std::int64_t exemptions = 0;     // line 42
    std::int64_t taxable = 0;        // line 43
};

// Line 39a and the standard deduction it raises: $1,250 a box married or
// widow(er), $1,550 single or head of household, for 65 or older (born
// before January 2, 1952) and for blindness.
std::int64_t StandardDeduction(Module& module, FormCopy& form, FilingStatus status)
{
    const std::int32_t born65 = ::TaxDate(2, 1, 1952).GetDays();
    const auto older = [&](const char* field) {
        const std::int32_t born = module.Date("USWTPINFO", field);
        return born > 0 && born < born65;
    };
    const bool spouse = status == FilingStatus::MarriedJointly ||
                        (status == FilingStatus::MarriedSeparately && form.Checked("ExemptSpouse"));
    const bool filer65 = older("TaxpayerDOB");
    const bool filerBlind = module.Checked("USWTPINFO", "FilerBlind");
    const bool spouse65 = older("SpouseDOB");
    const bool spouseBlind = module.Checked("USWTPINFO", "SpouseBlind");
    const int boxes = (RuleSupport::CheckLine(form, "TP65", filer65) ? 1 : 0) +
                      (RuleSupport::CheckLine(form, "TPBlind", filerBlind) ? 1 : 0) +
                      (RuleSupport::CheckLine(form, "SP65", spouse && spouse65) ? 1 : 0) +
                      (RuleSupport::CheckLine(form, "SPBlind", spouse && spouseBlind) ? 1 : 0);
    const std::int32_t counted = RuleSupport::IntLine(form, "StdDedBoxes", boxes);
    const bool married = status == FilingStatus::MarriedJointly || status == FilingStatus::MarriedSeparately ||
                         status == FilingStatus::QualifyingWidow;
    return AmountMath::Add(FederalTaxTables::StandardDeduction(status),
                           AmountMath::Mul(counted, (married ? 1250 : 1550) * kDollar));
}

// Schedule A and the deduction (line 40), the exemptions' amount and the
// taxable income.
Deduction DeductionLines(Module& module, FormCopy& form, FilingStatus status, std::int64_t agi,
                         std::int32_t exemptions)
{
    Deduction result;
    const std::int64_t standard = StandardDeduction(module, form, status);
    const ItemizedDeductions::Result itemized = ItemizedDeductions::ScheduleA(module, status, agi);
    result.itemized = RuleSupport::CheckLine(form, "Itemized", itemized.forced || itemized.total > standard);
    ItemizedDeductions::Form8283(module, result.itemized, itemized.noncash);
    result.deduction = RuleSupport::DollarLine(form, "Deduction", result.itemized ? itemized.total : standard);
    result.incomeLessDeduction = RuleSupport::DollarLine(form, "IncomeLessDed", AmountMath::Sub(agi, result.deduction));
    result.exemptions =
        RuleSupport::DollarLine(form, "ExemptionAmt", FederalTaxTables::ExemptionDeduction(status, agi, exemptions));
    result.taxable = RuleSupport::DollarLine(
        form, "TaxableInc", std::max<std::int64_t>(0, AmountMath::Sub(result.incomeLessDeduction, result.exemptions)));
    return result;
}

// Line 44: the Qualified Dividends and Capital Gain Tax Worksheet when the
// return has qualified dividends or a net capital gain, printed then; the
// Tax Table or the rate schedules otherwise.
std::int64_t TaxLine(Module& module, FormCopy& form, FilingStatus status, const Income& income, std::int64_t taxable)
{
    const std::int64_t qualified = form.Amount("QualDividends");
    const std::int64_t gain = ScheduleD::PreferentialGain(income.gains);
    const bool worksheet = taxable > 0 && (qualified > 0 || gain > 0);
    const FederalTaxTables::GainsWorksheet lines =
        FederalTaxTables::CapitalGainWorksheet(status, taxable, qualified, gain);
    FormCopy* sheet = worksheet ? module.EnsureCopy("USWQDCGT") : module.Copy("USWQDCGT");
    if (sheet != nullptr) {
        for (int n = 1; n <= 27; ++n)
            sheet->SetCalcAmount("Line" + std::to_string(n), worksheet ? lines.line[static_cast<std::size_t>(n)] : 0);
        RuleSupport::CheckLine(*sheet, "Required", worksheet);
    }
    return RuleSupport::DollarLine(form, "Tax",
                                   worksheet ? lines.line[27] : FederalTaxTables::Form1040Tax(status, taxable));
}

struct TaxAndPayments {
    std::int64_t totalTax = 0;  // line 63
    std::int64_t payments = 0;  // line 74
};

// Tax and credits (lines 44-63), payments (lines 64-74) and the result
// (lines 75-78).
TaxAndPayments TaxLines(Module& module, FormCopy& form, FilingStatus status, const Received& received,
                        const Exemptions& exemptions, const Income& income, std::int64_t taxable)
{
    const std::int64_t agi = income.agi;
    const std::int64_t line44 = TaxLine(module, form, status, income, taxable);
    const std::int64_t line47 = RuleSupport::DollarLine(form, "TaxPlusAMT", line44);
    const std::int64_t line48 = RuleSupport::DollarLine(
        form, "ForeignTaxCredit", InvestmentIncome::ForeignTaxCredit(status, income.investments, line47, taxable));
    const ChildCredits childCredits = ChildTaxCredits(status, exemptions.children.childTaxCredit, agi,
                                                      std::max<std::int64_t>(0, AmountMath::Sub(line47, line48)), income.earned);
    const std::int64_t line52 = RuleSupport::DollarLine(form, "ChildTaxCredit", childCredits.credit);
    const std::int64_t line55 = RuleSupport::DollarLine(form, "TotalCredits", AmountMath::Add(line48, line52));
    const std::int64_t line56 =
        RuleSupport::DollarLine(form, "TaxAfterCredits", std::max<std::int64_t>(0, AmountMath::Sub(line47, line55)));
    const std::int64_t line59 = RuleSupport::DollarLine(form, "EarlyDistTax", received.retirement.additionalTax);
    const std::int64_t otherTaxes =
        RuleSupport::DollarLine(form, "OtherTaxes", AmountMath::Add(form.Amount("SETax"), line59));
    const std::int64_t line63 = RuleSupport::DollarLine(form, "TotalTax", AmountMath::Add(line56, otherTaxes));

    const std::int64_t line64 = RuleSupport::DollarLine(form, "FedWH", received.withheld);
    // Line 65 defaults to last year's overpayment applied to 2016.
    RuleSupport::DefaultAmount(form, "EstPay", module.Amount("USWESTPAY", "Applied"));
    const std::int64_t line65 = Rounding::ToWholeDollars(form.Amount("EstPay"));
    EarnedIncomeCredit::Facts eic;
    eic.status = status;
    eic.qualifyingChildren = static_cast<int>(exemptions.children.earnedIncomeCredit.size());
    eic.earnedIncome = income.earned;
    eic.agi = agi;
    // Investment income: interest, dividends and a capital gain net income.
    eic.investmentIncome = AmountMath::Sum({form.Amount("TaxInt"), form.Amount("TaxExInt"), form.Amount("OrdDividends"),
                                            std::max<std::int64_t>(0, form.Amount("CapitalGain"))});
    eic.ageAllowsNoChildCredit = AgeAllowsNoChildCredit(module, status);
    const std::int64_t line66a = RuleSupport::DollarLine(form, "EIC", EarnedIncomeCredit::Credit(eic));
    QualifyingChildren::ScheduleEIC(module, exemptions.children, line66a > 0);
    const std::int64_t line67 = RuleSupport::DollarLine(form, "ACTC", childCredits.additional);
    const std::int64_t line70 = RuleSupport::DollarLine(form, "ExtensionPay", module.Amount("USF4868", "AmountPaying"));
    const std::int64_t line71 = RuleSupport::DollarLine(form, "ExcessSSTax", received.excessSocialSecurity);
    const std::int64_t line74 =
        RuleSupport::DollarLine(form, "TotalPay", AmountMath::Sum({line64, line65, line66a, line67, line70, line71}));
    const std::int64_t line75 = RuleSupport::DollarLine(form, "Overpaid", std::max<std::int64_t>(0, AmountMath::Sub(line74, line63)));
    const std::int64_t line76a = RuleSupport::DollarLine(form, "Refund", line75);
    const std::int64_t line78 =
        RuleSupport::DollarLine(form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(line63, line74)));
    RuleSupport::Line(form, "RefundOrOwe", AmountMath::Sub(line76a, line78));
    return {line63, line74};
}

// The extension's estimates and Form 1040X start from the return's figures.
void ExtensionAndAmendedReturn(Module& module, std::int64_t agi, const Deduction& deduction,
                               const TaxAndPayments& tax)
{
    if (FormCopy* extension = module.Copy("USF4868")) {
        RuleSupport::DefaultAmount(*extension, "EstTotalTax", tax.totalTax);
        RuleSupport::DefaultAmount(*extension, "EstPayments", tax.payments);
        RuleSupport::DollarLine(*extension, "BalanceDue",
                                std::max<std::int64_t>(0, AmountMath::Sub(extension->Amount("EstTotalTax"),
                                                                          extension->Amount("EstPayments"))));
    }

    // Form 1040X corrects the filed return with the return's figures.
    if (FormCopy* amended = module.Copy("USF1040X")) {
        AmendedReturns::Columns(*amended, {{"AGI", agi},
                                           {"Deduction", deduction.deduction},
                                           {"Exemptions", deduction.exemptions},
                                           {"TaxableInc", deduction.taxable},
                                           {"TotalTax", tax.totalTax},
                                           {"Payments", tax.payments}});
        AmendedReturns::Balance(*amended, "TotalTax", "Payments", "Refund");
    }
}

// The states the return points to: the taxpayer's home state and every
// state a W-2 shows wages for.
void RecommendedStates(Module& module)
{
    FormCopy* recommended = module.Copy("USWRec");
    if (recommended == nullptr)
        return;
    std::set<std::string> states = {RuleSupport::Code(module.Text("USWTPINFO", "State"))};
    for (FormCopy* w2 : module.Copies("USDW2"))
        for (int row = 0; row < 8; ++row)
            states.insert(RuleSupport::Code(w2->Text("St", row)));
    for (const auto& field : recommended->Definition().fields)
        RuleSupport::CheckLine(*recommended, field.name, states.count(field.name) != 0);
}

// Which form prints, and which state the return asks to attach.
void PrintAndFilingValues(Module& module, FilingStatus status)
{
    module.SetNamedInt("HaveMFJReturn", status == FilingStatus::MarriedJointly ? 1 : 0);
    module.SetNamedInt("Print1040NR", module.Checked("USWRESIDENCY", "F1040NR") ? 1 : 0);
    module.SetNamedInt("Print1040NREZ", module.Checked("USWRESIDENCY", "F1040NREZ") ? 1 : 0);
    module.SetNamedInt("Print1040EZ", 0);
    module.SetNamedInt("Print1040A", 0);
    std::string attachState = RuleSupport::Code(module.Text("USWTPINFO", "State"));
    if (attachState.empty() && module.CopyCount("USDW2") > 0)
        attachState = RuleSupport::Code(module.Text("USDW2", "St", 1, 0));
    module.SetNamedText("AutoAttachState", attachState);
    RecommendedStates(module);
    ComputeEfileSubmission(module);
    MarkEfileCopies(module);
    // The filer's names as PDF copies of the return are named.
    module.SetNamedText("CombNames", PrintNames::CombinedNames(module));
}

// What the client list and the practice's reports count of the return.
void ClientListValues(Module& module, FilingStatus status, const Deduction& deduction, const ScheduleD::Lines& gains)
{
    module.SetNamedInt("ItemizedDeductions", deduction.itemized ? 1 : 0);
    module.SetNamedInt("UsedCapitalGainsTaxRates", deduction.taxable > 0 && ScheduleD::PreferentialGain(gains) > 0 ? 1 : 0);
    module.SetNamedInt("TaxBracket", FederalTaxTables::Bracket(status, deduction.taxable));
    module.SetNamedInt("TaxpayerAge", AgeAtYearEnd(module.Date("USWTPINFO", "TaxpayerDOB")));
    module.SetNamedInt("SpouseAge", AgeAtYearEnd(module.Date("USWTPINFO", "SpouseDOB")));
    module.SetNamedInt("SelfEmploymentClient", module.CopyCount("USSCHC") > 0 ? 1 : 0);
    module.SetNamedInt("HaveDepreciation", AssetWorksheets::AnyAssets(module) ? 1 : 0);
}

}  // namespace

void Federal1040Rules::Recalculate(Module& module)
{
    FormCopy* form = module.Copy("USF1040");
    if (form == nullptr)
        return;
    const FilingStatus status = StatusOfReturn(module);

    FilerLines(module, *form, status);
    const Received received = DocumentsReceived(module);
    const Exemptions exemptions = ExemptionLines(module, *form, status);
    const Income income = IncomeLines(module, *form, status, received);
    const Deduction deduction = DeductionLines(module, *form, status, income.agi, exemptions.count);
    ScheduleD::CarryoverTo2017(module, income.gains, deduction.incomeLessDeduction);
    const TaxAndPayments tax =
        TaxLines(module, *form, status, received, exemptions, income, deduction.taxable);

    ReportPages(module, *form, status);
    ExtensionAndAmendedReturn(module, income.agi, deduction, tax);
    PrintAndFilingValues(module, status);

    PreparerForms::ApplyFederalDefaults(module);
    NonresidentScheduleA(module);

    ClientListValues(module, status, deduction, income.gains);

    // The states read the federal figures; bring them up to date too.
    for (IFormManager* state : module.AttachedStates())
        state->RecalculateAll();
}

}  // namespace TaxModules
