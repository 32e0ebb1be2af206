#include "taxmodules/rules/InvestmentIncome.h"

#include <algorithm>
#include <string>
#include <vector>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;
using Engine::Module;
using Payer = PassThroughIncome::Payer;

constexpr int kPayerRows = 20;
constexpr int kOtherRows = 4;

std::int64_t NotBelowZero(std::int64_t cents)
{
    return std::max<std::int64_t>(0, cents);
}

// A line 1 or line 5 list: one payer a row; more payers than rows are added
// into the last row.
std::int64_t FillPayers(FormCopy& schedule, const std::vector<Payer>& payers, const char* nameField,
                        const char* amountField)
{
    std::int64_t total = 0;
    const auto count = static_cast<int>(payers.size());
    for (int row = 0; row < kPayerRows; ++row) {
        std::string name;
        std::int64_t amount = 0;
        for (int i = row; i < count && (i == row || row == kPayerRows - 1); ++i) {
            const Payer& payer = payers[static_cast<std::size_t>(i)];
            name = i == row ? payer.name : "Other payers (see the statements)";
            amount = AmountMath::Add(amount, payer.amount);
        }
        schedule.SetCalcText(nameField, name, row);
        schedule.SetCalcAmount(amountField, amount, row);
        total = AmountMath::Add(total, amount);
    }
    return total;
}

std::string PayerName(const FormCopy& copy)
{
    const std::string name = copy.Text("PayerName");
    return name.empty() ? "Payer" : name;
}

}  // namespace

InvestmentIncome::Totals InvestmentIncome::Apply(Module& module, const PassThroughIncome::Totals& k1s)
{
    Totals totals;
    std::vector<Payer> interest;
    std::vector<Payer> dividends;
    for (FormCopy* form : module.Copies("USD1099INT")) {
        // Bond premium (boxes 11 and 12) reduces the interest it belongs to.
        const std::int64_t taxable = NotBelowZero(AmountMath::Sum(
            {form->Amount("Interest"), form->Amount("UsInt"), -form->Amount("ABP"), -form->Amount("BPTreasury")}));
        interest.push_back({PayerName(*form), taxable});
        totals.taxExemptInterest = AmountMath::Add(
            totals.taxExemptInterest, NotBelowZero(AmountMath::Sub(form->Amount("TotExempt"), form->Amount("BPTaxExem"))));
        totals.earlyWithdrawal = AmountMath::Add(totals.earlyWithdrawal, form->Amount("EarlyPen"));
        if (const std::int64_t paid = form->Amount("ForTax"); paid > 0) {
            totals.foreignTax = AmountMath::Add(totals.foreignTax, paid);
            totals.foreignIncome = AmountMath::Add(totals.foreignIncome, taxable);
        }
    }
    for (FormCopy* form : module.Copies("USD1099OID")) {
        // Acquisition premium reduces the discount, bond premium the interest.
        const std::int64_t taxable = NotBelowZero(AmountMath::Sum(
            {NotBelowZero(AmountMath::Sub(form->Amount("OIDInc"), form->Amount("AcqPrem"))), form->Amount("USInt"),
             form->Amount("Interest"), -form->Amount("BondPrem")}));
        interest.push_back({PayerName(*form), taxable});
        totals.earlyWithdrawal = AmountMath::Add(totals.earlyWithdrawal, form->Amount("EarlyPen"));
    }
    interest.insert(interest.end(), k1s.interest.begin(), k1s.interest.end());
    for (FormCopy* form : module.Copies("USD1099DIV")) {
        const std::int64_t ordinary = form->Amount("OrdDiv");
        dividends.push_back({PayerName(*form), ordinary});
        totals.qualifiedDividends = AmountMath::Add(totals.qualifiedDividends, form->Amount("QualDivs"));
        totals.capitalGainDistributions = AmountMath::Add(totals.capitalGainDistributions, form->Amount("CapGain"));
        totals.rate28 = AmountMath::Add(totals.rate28, form->Amount("Gain28"));
        totals.section1250 = AmountMath::Add(totals.section1250, form->Amount("Sec1250"));
        totals.taxExemptInterest = AmountMath::Add(totals.taxExemptInterest, form->Amount("ExIntDiv"));
        if (const std::int64_t paid = form->Amount("ForTax"); paid > 0) {
            totals.foreignTax = AmountMath::Add(totals.foreignTax, paid);
            totals.foreignIncome = AmountMath::Add(totals.foreignIncome, ordinary);
        }
    }
    dividends.insert(dividends.end(), k1s.dividends.begin(), k1s.dividends.end());
    totals.qualifiedDividends = Rounding::ToWholeDollars(AmountMath::Add(totals.qualifiedDividends, k1s.qualifiedDividends));
    totals.taxExemptInterest = Rounding::ToWholeDollars(totals.taxExemptInterest);

    FormCopy* schedule = interest.empty() && dividends.empty() ? module.Copy("USSCHB") : module.EnsureCopy("USSCHB");
    if (schedule == nullptr)
        return totals;
    std::int64_t line2 = FillPayers(*schedule, interest, "IntPayer", "IntAmount");
    std::int64_t line6 = FillPayers(*schedule, dividends, "DivPayer", "DivAmount");
    for (int row = 0; row < kOtherRows; ++row) {
        line2 = AmountMath::Add(line2, schedule->Amount("OtherInterest", row));
        line6 = AmountMath::Add(line6, schedule->Amount("OtherDividends", row));
    }
    line2 = RuleSupport::DollarLine(*schedule, "TotalInterest", line2);
    totals.taxableInterest = RuleSupport::DollarLine(
        *schedule, "TaxableInterest",
        NotBelowZero(AmountMath::Sub(line2, Rounding::ToWholeDollars(schedule->Amount("ExcludableInt")))));
    totals.ordinaryDividends = RuleSupport::DollarLine(*schedule, "TotalDividends", line6);
    const bool foreign = schedule->Checked("ForeignAcctYes") || schedule->Checked("ForeignTrustYes");
    RuleSupport::CheckLine(*schedule, "Required",
                           totals.taxableInterest > ScheduleBThreshold || totals.ordinaryDividends > ScheduleBThreshold ||
                               foreign);
    return totals;
}

std::int64_t InvestmentIncome::ForeignTaxCredit(FilingStatus status, const Totals& totals, std::int64_t tax,
                                                std::int64_t taxableIncome)
{
    const std::int64_t paid = totals.foreignTax;
    if (paid <= 0 || tax <= 0)
        return 0;
    const std::int64_t direct = (status == FilingStatus::MarriedJointly ? 600 : 300) * std::int64_t{100};
    if (paid <= direct)
        return Rounding::ToWholeDollars(std::min(paid, tax));
    if (taxableIncome <= 0)
        return 0;
    const std::int64_t share = Rounding::Scale(tax, std::min(totals.foreignIncome, taxableIncome), taxableIncome);
    return Rounding::ToWholeDollars(std::min(paid, share));
}

}  // namespace TaxModules
