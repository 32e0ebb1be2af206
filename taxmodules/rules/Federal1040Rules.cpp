#include "taxmodules/rules/Federal1040Rules.h"

#include <algorithm>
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
// net profit or loss of all the businesses.
std::int64_t SoleProprietorships(Module& module)
{
    std::int64_t profit = 0;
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
        profit = AmountMath::Add(profit, RuleSupport::DollarLine(*schedule, "NetProfit", net));
    }
    AssetWorksheets::Sales(module);
    return profit;
}

// Schedule SE (short): 92.35 per cent of the net profit, nothing under $400;
// 12.4 per cent up to the 2016 wage base of $118,500 and 2.9 per cent on all.
std::int64_t SelfEmploymentTax(std::int64_t profit)
{
    const std::int64_t earnings = Rounding::Scale(profit, 9235, 10000);
    if (earnings < 400 * kDollar)
        return 0;
    const std::int64_t social = Rounding::Scale(std::min<std::int64_t>(earnings, 118500 * kDollar), 124, 1000);
    const std::int64_t medicare = Rounding::Scale(earnings, 29, 1000);
    return Rounding::ToWholeDollars(AmountMath::Add(social, medicare));
}

// One sale of a capital asset: its gain, and whether it is short-term, a
// 28 per cent rate (collectible) or other long-term gain. Held more than one
// year is long-term; without a date acquired the Form 8949 box decides.
// Answers Schedule D's net short-term and long-term gains (the sales, and
// the totals not reported on Form 8949, lines 1a and 8a).
struct NetGains {
    std::int64_t shortTerm = 0;
    std::int64_t longTerm = 0;
    std::int64_t collectibles = 0;
};

NetGains CapitalGains(Module& module)
{
    NetGains net;
    std::int64_t totalBasis = 0, totalSales = 0, totalAdjustments = 0, totalGain = 0;
    for (FormCopy* sale : module.Copies("USDCapGain")) {
        // A sale a CSV file brought keeps its amounts, dates, category and
        // term in fields of its own: they stand where the typed ones are blank.
        const auto amountOf = [&](const char* typed, const char* imported) {
            const std::int64_t amount = sale->Amount(typed);
            return amount != 0 ? amount : sale->Amount(imported);
        };
        const std::int64_t gain = AmountMath::Sum(
            {amountOf("SALES", "CSVSales"), -amountOf("BASIS", "CSVBasis"), amountOf("ADJUSTMENT", "CSVAdjAmt")});
        sale->SetCalcAmount("HTMLGAIN", gain);
        // The stock assistant's row shows whether a sale has more than its
        // columns, and Schedule D the totals of all the sales.
        const bool more = !sale->Text("AdjustCode").empty() || sale->Amount("ADJUSTMENT") != 0 ||
                          sale->Amount("OFXWashSaleLossDisallowed") != 0 || sale->Amount("AccMktDisc") != 0 ||
                          sale->Checked("Ordinary") || sale->Checked("COLLECTIBLE");
        sale->SetCalcInt("Check2", more ? 1 : 0);
        totalBasis = AmountMath::Add(totalBasis, sale->Amount("BASIS"));
        totalSales = AmountMath::Add(totalSales, sale->Amount("SALES"));
        totalAdjustments = AmountMath::Add(totalAdjustments, sale->Amount("ADJUSTMENT"));
        totalGain = AmountMath::Add(totalGain, gain);
        // A sale a broker's import brought keeps the broker's box, dates and
        // term in fields of its own: they stand where the typed ones are blank.
        std::string box = RuleSupport::Code(sale->Text("CHECKBOX"));
        if (box.empty())
            box = RuleSupport::Code(sale->Text("OFXForm8949Code"));
        if (box.empty())
            box = RuleSupport::Code(sale->Text("CSVRepCat"));
        bool longTerm = box == "D" || box == "E" || box == "F";
        if (box.empty())
            longTerm = RuleSupport::Code(sale->Text("OFXLongShort")) == "LONG" ||
                       RuleSupport::Code(sale->Text("CSVHoldingPer")) == "L";
        const auto dateOf = [&](const char* typed, const char* imported) {
            std::int32_t day = sale->Date(typed);
            if (day <= 0 && !Engine::Text::ParseDate(sale->Text(imported), day))
                day = 0;
            return day;
        };
        const auto dateOrCsv = [&](const char* typed, const char* imported, const char* csv) {
            const std::int32_t day = dateOf(typed, imported);
            return day > 0 ? day : std::max<std::int32_t>(0, sale->Date(csv));
        };
        const std::int32_t acquired = dateOrCsv("ACQUIRED", "OFXDTAqd", "CSVAcquired");
        const std::int32_t sold = dateOrCsv("SOLD", "OFXDTSale", "CSVSold");
        if (acquired > 0 && sold > 0) {
            const ::TaxDate bought(acquired);
            int day = bought.GetDay();
            while (day > 28 && !::TaxDate::IsValid(day, bought.GetMonth(), bought.GetYear() + 1))
                --day;
            longTerm = sold > ::TaxDate(day, bought.GetMonth(), bought.GetYear() + 1).GetDays();
        }
        const bool collectible = longTerm && sale->Checked("COLLECTIBLE");
        sale->SetCalcAmount("STGAIN", longTerm ? 0 : gain);
        sale->SetCalcAmount("MIDLTGAIN", collectible ? gain : 0);
        sale->SetCalcAmount("LONGLTGAIN", longTerm && !collectible ? gain : 0);
        if (!longTerm)
            net.shortTerm = AmountMath::Add(net.shortTerm, gain);
        else
            net.longTerm = AmountMath::Add(net.longTerm, gain);
        if (collectible)
            net.collectibles = AmountMath::Add(net.collectibles, gain);
    }
    if (FormCopy* scheduleD = module.Copy("USSCHD")) {
        scheduleD->SetCalcAmount("Tot1099BBasis", totalBasis);
        scheduleD->SetCalcAmount("Tot1099BSales", totalSales);
        scheduleD->SetCalcAmount("Tot1099BAdjAmt", totalAdjustments);
        scheduleD->SetCalcAmount("Tot1099BGain", totalGain);
    }
    net.shortTerm = AmountMath::Add(net.shortTerm, module.Amount("USSCHD", "TOTSTNC"));
    net.longTerm = AmountMath::Add(net.longTerm, module.Amount("USSCHD", "TOTLTNC"));
    return net;
}

// The net capital gain the lower rates apply to: the smaller of the net
// long-term gain and the net gain, less the 28 per cent rate gain, which is
// left at the ordinary rates.
std::int64_t PreferentialGain(const NetGains& gains)
{
    const std::int64_t net = AmountMath::Add(gains.shortTerm, gains.longTerm);
    const std::int64_t longTerm = std::min(gains.longTerm, net);
    return std::max<std::int64_t>(0, AmountMath::Sub(longTerm, std::max<std::int64_t>(0, gains.collectibles)));
}

// The pages the Reports menu opens: figures of the return the module keeps on
// hidden worksheets.
void ReportPages(Module& module, FormCopy& form, FilingStatus status, std::int64_t netCapitalGain)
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
    // A net capital loss beyond $3,000 ($1,500 married filing separately)
    // carries over to 2017.
    const std::int64_t limit = (status == FilingStatus::MarriedSeparately ? 1500 : 3000) * kDollar;
    copyLine("USWPrepCarry", "CapLossCarry", std::max<std::int64_t>(0, AmountMath::Sub(-netCapitalGain, limit)));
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

// What the documents received bring to the return.
struct Received {
    std::int64_t wages = 0;
    std::int64_t withheld = 0;
    std::int64_t interest = 0;
    std::int64_t stateRefund = 0;
    std::int64_t otherIncome = 0;
};

Received DocumentsReceived(Module& module)
{
    Received received;
    for (FormCopy* w2 : module.Copies("USDW2")) {
        const W2Figures figures = FiguresOf(module, *w2);
        received.wages = AmountMath::Add(received.wages, figures.wages);
        received.withheld = AmountMath::Add(received.withheld, figures.withheld);
    }
    received.withheld = AmountMath::Add(received.withheld, module.SumAmount("USD1099INT", "WH"));
    // Schedule B takes the interest of the 1099-INTs and of the K-1s.
    received.interest = AmountMath::Sum(
        {module.SumAmount("USD1099INT", "Interest"), module.SumAmount("USD1099INT", "UsInt"),
         module.SumAmount("USDPARTK1", "Interest"), module.SumAmount("USDSCORPK1", "Interest"),
         module.SumAmount("USDESTK1", "Interest")});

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
    return received;
}

struct Exemptions {
    int children = 0;
    int eicChildren = 0;
    std::int32_t count = 0;
};

// Exemptions (lines 6a-6d).
Exemptions ExemptionLines(Module& module, FormCopy& form, FilingStatus status)
{
    Exemptions exemptions;
    int dependents = 0;
    for (FormCopy* dependent : module.Copies("USWDEPENDENTS")) {
        if (!RuleSupport::HasValue(*dependent, "DepFName") && !RuleSupport::HasValue(*dependent, "DepLName") &&
            !RuleSupport::HasValue(*dependent, "DepSSN"))
            continue;
        ++dependents;
        if (dependent->Checked("DepCTC"))
            ++exemptions.children;
        if (dependent->Checked("DepEIC"))
            ++exemptions.eicChildren;
    }
    const bool taxpayer = RuleSupport::CheckLine(form, "ExemptTaxpayer", true);
    const bool spouse = RuleSupport::CheckLine(form, "ExemptSpouse", status == FilingStatus::MarriedJointly);
    RuleSupport::IntLine(form, "DependentCount", dependents);
    exemptions.count =
        RuleSupport::IntLine(form, "ExemptionCount", (taxpayer ? 1 : 0) + (spouse ? 1 : 0) + dependents);
    return exemptions;
}

struct Income {
    std::int64_t taxableInterest = 0;    // line 8a
    NetGains gains;
    std::int64_t netCapitalGain = 0;
    std::int64_t selfEmploymentTax = 0;  // line 57
    std::int64_t earned = 0;
    std::int64_t agi = 0;
};

// Income (lines 7-22) and adjusted gross income (lines 30-37).
Income IncomeLines(Module& module, FormCopy& form, FilingStatus status, const Received& received)
{
    Income income;
    const std::int64_t line7 = RuleSupport::DollarLine(form, "Wages", received.wages);
    const std::int64_t line8a = RuleSupport::DollarLine(form, "TaxInt", received.interest);
    RuleSupport::DollarLine(form, "TaxExInt", module.SumAmount("USD1099INT", "TotExempt"));
    const std::int64_t line10 = RuleSupport::DollarLine(form, "StateRefund", received.stateRefund);
    const std::int64_t line12 = RuleSupport::DollarLine(form, "BusinessInc", SoleProprietorships(module));
    // A net capital loss counts up to $3,000 ($1,500 married filing separately).
    const NetGains gains = CapitalGains(module);
    const std::int64_t netCapitalGain = AmountMath::Add(gains.shortTerm, gains.longTerm);
    const std::int64_t lossLimit = (status == FilingStatus::MarriedSeparately ? 1500 : 3000) * kDollar;
    const std::int64_t line13 =
        RuleSupport::DollarLine(form, "CapitalGain", std::max<std::int64_t>(netCapitalGain, -lossLimit));
    const std::int64_t line21 = RuleSupport::DollarLine(form, "OtherInc", received.otherIncome);
    const std::int64_t line22 =
        RuleSupport::DollarLine(form, "TotalInc", AmountMath::Sum({line7, line8a, line10, line12, line13, line21}));
    const std::int64_t line57 = RuleSupport::DollarLine(form, "SETax", SelfEmploymentTax(line12));
    const std::int64_t line27 = RuleSupport::DollarLine(form, "HalfSETax", Rounding::Scale(line57, 1, 2));
    const std::int64_t line30 =
        RuleSupport::DollarLine(form, "EarlyWithdrawal", module.SumAmount("USD1099INT", "EarlyPen"));
    const std::int64_t line36 = RuleSupport::DollarLine(form, "TotalAdj", AmountMath::Add(line27, line30));
    income.taxableInterest = line8a;
    income.gains = gains;
    income.netCapitalGain = netCapitalGain;
    income.selfEmploymentTax = line57;
    // Earned income counts the self-employment earnings after the deduction.
    income.earned = AmountMath::Add(line7, std::max<std::int64_t>(0, AmountMath::Sub(line12, line27)));
    income.agi = RuleSupport::DollarLine(form, "AGI", AmountMath::Sub(line22, line36));
    return income;
}

struct Deduction {
    bool itemized = false;
    std::int64_t deduction = 0;   // line 40
    std::int64_t exemptions = 0;  // line 42
    std::int64_t taxable = 0;     // line 43
};

// Schedule A's total, zero without a Schedule A; forced is its "itemize
// anyway" box.
std::int64_t ScheduleATotal(Module& module, FilingStatus status, std::int64_t agi, bool& forced)
{
    FormCopy* scheduleA = module.Copy("USSCHA");
    if (scheduleA == nullptr)
        return 0;
    // Unless typed, line 17 is the fair market value of the noncash
    // donation worksheets.
    std::int64_t noncash = 0;
    for (FormCopy* gift : module.Copies("USW8283Wks"))
        noncash = AmountMath::Add(noncash, gift->Amount("FMV"));
    RuleSupport::DefaultAmount(*scheduleA, "NonCash", noncash);
    const std::int64_t taxes = RuleSupport::DollarLine(
        *scheduleA, "TotalTaxes",
        AmountMath::Add(scheduleA->Amount("StateLocalTax"), scheduleA->Amount("RealEstateTax")));
    const std::int64_t interestPaid =
        RuleSupport::DollarLine(*scheduleA, "TotalInterest", scheduleA->Amount("MortgageInt"));
    const std::int64_t gifts = RuleSupport::DollarLine(
        *scheduleA, "TotalGifts", AmountMath::Add(scheduleA->Amount("CASHCON"), scheduleA->Amount("NonCash")));
    // Every deduction of this Schedule A is one the overall limit applies to.
    const std::int64_t total = AmountMath::Sum({taxes, interestPaid, gifts});
    forced = scheduleA->Checked("ForceItemize");
    return RuleSupport::DollarLine(*scheduleA, "TotalItemized",
                                   FederalTaxTables::AllowedItemized(status, agi, total, total));
}

// Schedule A and the deduction (line 40), the exemptions' amount and the
// taxable income.
Deduction DeductionLines(Module& module, FormCopy& form, FilingStatus status, std::int64_t agi,
                         std::int32_t exemptions)
{
    Deduction result;
    const std::int64_t standard = FederalTaxTables::StandardDeduction(status);
    bool forceItemize = false;
    const std::int64_t itemized = ScheduleATotal(module, status, agi, forceItemize);
    result.itemized = RuleSupport::CheckLine(form, "Itemized", forceItemize || itemized > standard);
    result.deduction = RuleSupport::DollarLine(form, "Deduction", result.itemized ? itemized : standard);
    const std::int64_t line41 = RuleSupport::DollarLine(form, "IncomeLessDed", AmountMath::Sub(agi, result.deduction));
    result.exemptions =
        RuleSupport::DollarLine(form, "ExemptionAmt", FederalTaxTables::ExemptionDeduction(status, agi, exemptions));
    result.taxable = RuleSupport::DollarLine(form, "TaxableInc",
                                             std::max<std::int64_t>(0, AmountMath::Sub(line41, result.exemptions)));
    return result;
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
    const std::int64_t line44 = RuleSupport::DollarLine(
        form, "Tax", FederalTaxTables::Form1040TaxWithGains(status, taxable, PreferentialGain(income.gains)));
    const std::int64_t line47 = RuleSupport::DollarLine(form, "TaxPlusAMT", line44);
    const ChildCredits childCredits = ChildTaxCredits(status, exemptions.children, agi, line47, income.earned);
    const std::int64_t line52 = RuleSupport::DollarLine(form, "ChildTaxCredit", childCredits.credit);
    const std::int64_t line55 = RuleSupport::DollarLine(form, "TotalCredits", line52);
    const std::int64_t line56 =
        RuleSupport::DollarLine(form, "TaxAfterCredits", std::max<std::int64_t>(0, AmountMath::Sub(line47, line55)));
    const std::int64_t otherTaxes = RuleSupport::DollarLine(form, "OtherTaxes", income.selfEmploymentTax);
    const std::int64_t line63 = RuleSupport::DollarLine(form, "TotalTax", AmountMath::Add(line56, otherTaxes));

    const std::int64_t line64 = RuleSupport::DollarLine(form, "FedWH", received.withheld);
    const std::int64_t line65 = Rounding::ToWholeDollars(form.Amount("EstPay"));
    EarnedIncomeCredit::Facts eic;
    eic.status = status;
    eic.qualifyingChildren = exemptions.eicChildren;
    eic.earnedIncome = income.earned;
    eic.agi = agi;
    eic.investmentIncome = AmountMath::Add(income.taxableInterest, form.Amount("TaxExInt"));
    eic.ageAllowsNoChildCredit = AgeAllowsNoChildCredit(module, status);
    const std::int64_t line66a = RuleSupport::DollarLine(form, "EIC", EarnedIncomeCredit::Credit(eic));
    const std::int64_t line67 = RuleSupport::DollarLine(form, "ACTC", childCredits.additional);
    const std::int64_t line74 = RuleSupport::DollarLine(form, "TotalPay", AmountMath::Sum({line64, line65, line66a, line67}));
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
    ComputeEfileSubmission(module);
    MarkEfileCopies(module);
    // The filer's names as PDF copies of the return are named.
    module.SetNamedText("CombNames", PrintNames::CombinedNames(module));
}

// What the client list and the practice's reports count of the return.
void ClientListValues(Module& module, FilingStatus status, const Deduction& deduction, const NetGains& gains)
{
    module.SetNamedInt("ItemizedDeductions", deduction.itemized ? 1 : 0);
    module.SetNamedInt("UsedCapitalGainsTaxRates", deduction.taxable > 0 && PreferentialGain(gains) > 0 ? 1 : 0);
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
    const FilingStatus status = RuleSupport::StatusOf(module.Text("USWTPINFO", "FilingStatus"));

    FilerLines(module, *form, status);
    const Received received = DocumentsReceived(module);
    const Exemptions exemptions = ExemptionLines(module, *form, status);
    const Income income = IncomeLines(module, *form, status, received);
    const Deduction deduction = DeductionLines(module, *form, status, income.agi, exemptions.count);
    const TaxAndPayments tax =
        TaxLines(module, *form, status, received, exemptions, income, deduction.taxable);

    ReportPages(module, *form, status, income.netCapitalGain);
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
