#include "taxmodules/rules/BusinessSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/AssetWorksheets.h"
#include "taxmodules/rules/Rounding.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

BusinessSupport::Depreciation BusinessSupport::FormsOf4562(Module& module)
{
    Depreciation out;
    for (FormCopy* form : module.Copies("USF4562")) {
        // The activity the form names, else the entity's own name.
        const AssetWorksheets::Totals sheets = AssetWorksheets::Calculate(module, *form, [&](FormCopy& copy) {
            const std::string activity = copy.Text("Activity");
            return activity.empty() ? module.Text("USWBASICINFO", "EntityName") : activity;
        });
        const std::int64_t worksheets = RuleSupport::DollarLine(*form, "MACRS", sheets.worksheets);
        const std::int64_t section179 = Rounding::ToWholeDollars(form->Amount("Section179"));
        RuleSupport::DollarLine(*form, "Total", AmountMath::Add(section179, worksheets));
        out.section179 = AmountMath::Add(out.section179, section179);
        out.worksheets = AmountMath::Add(out.worksheets, worksheets);
    }
    AssetWorksheets::Sales(module);
    // The client list marks the clients whose returns depreciate.
    module.SetNamedInt("HaveDepreciation", AssetWorksheets::AnyAssets(module) ? 1 : 0);
    return out;
}

int BusinessSupport::ShareOut(Module& module,
                              std::initializer_list<std::pair<std::string_view, std::int64_t>> amounts)
{
    const std::vector<FormCopy*> owners = module.Copies("USSCHK1");
    for (FormCopy* k1 : owners) {
        // Percentages carry up to four decimals: work in millionths.
        const double percent = std::clamp(k1->Real("StockOwnership"), 0.0, 100.0);
        const auto millionths = static_cast<std::int64_t>(std::llround(percent * 10000.0));
        for (const auto& [field, amount] : amounts)
            RuleSupport::DollarLine(*k1, field, Rounding::Scale(amount, millionths, 1000000));
    }
    return static_cast<int>(owners.size());
}

namespace {

std::int64_t Positive(std::int64_t cents) { return std::max<std::int64_t>(0, cents); }
std::int64_t Negative(std::int64_t cents) { return std::max<std::int64_t>(0, -cents); }

// One owner's basis for the year.
void OwnerBasis(FormCopy& k1, FormCopy& basis, bool partnership)
{
    const char* incomeItems[] = {"Ordinary", "RealEstate", "Rental", "Sec1231", "OtherInc", "STGain", "LTGain"};
    std::int64_t increases = AmountMath::Sum({k1.Amount("Royalties"), k1.Amount("Interest"), k1.Amount("Dividends")});
    std::int64_t losses = AmountMath::Add(k1.Amount("Sec179"), k1.Amount("OtherDed"));
    for (const char* item : incomeItems) {
        increases = AmountMath::Add(increases, Positive(k1.Amount(item)));
        losses = AmountMath::Add(losses, Negative(k1.Amount(item)));
    }
    const std::int64_t afterIncreases = std::max<std::int64_t>(0, AmountMath::Add(basis.Amount("BasisBOY"), increases));
    const std::int64_t distributions = Positive(basis.Amount("Distributions"));
    const std::int64_t distributed = std::min(distributions, afterIncreases);
    const std::int64_t afterDistributions = AmountMath::Sub(afterIncreases, distributed);
    const std::int64_t allowed = std::min(losses, afterDistributions);
    const std::int64_t end = AmountMath::Sub(afterDistributions, allowed);
    basis.SetCalcAmount("CapGain", AmountMath::Sub(distributions, distributed));
    if (partnership) {
        basis.SetCalcAmount("TotIncrease", increases);
        basis.SetCalcAmount("PrnTotDecreases", AmountMath::Add(distributed, allowed));
        basis.SetCalcAmount("BasisEOY", end);
        basis.SetCalcAmount("LossCO", AmountMath::Sub(losses, allowed));
        return;
    }
    // What the stock basis could not absorb comes off the debt basis.
    const std::int64_t debt = Positive(basis.Amount("DebtBasisBOY"));
    const std::int64_t debtUsed = std::min(AmountMath::Sub(losses, allowed), debt);
    basis.SetCalcAmount("StkNetAdj", AmountMath::Sub(increases, AmountMath::Add(distributed, allowed)));
    basis.SetCalcAmount("StkBasisEOY", end);
    basis.SetCalcAmount("DebtNetAdj", -debtUsed);
    basis.SetCalcAmount("DebtBasisEOY", AmountMath::Sub(debt, debtUsed));
    basis.SetCalcAmount("BasisEOY", AmountMath::Add(end, AmountMath::Sub(debt, debtUsed)));
    basis.SetCalcAmount("LossCO", AmountMath::Sub(AmountMath::Sub(losses, allowed), debtUsed));
}

}  // namespace

std::int64_t BusinessSupport::ScheduleKEntries(Module& module)
{
    FormCopy* k = module.Copy("USSchK");
    if (k == nullptr)
        return 0;
    return AmountMath::Sub(AmountMath::Sum({k->Amount("RealEstate"), k->Amount("Rental"), k->Amount("Sec1231"),
                                            k->Amount("OtherInc")}),
                           k->Amount("RptOthDed"));
}

int BusinessSupport::PassThrough(Module& module, const ScheduleK& figures)
{
    FormCopy* k = module.Copy("USSchK");
    if (k == nullptr)
        return ShareOut(module, {});
    const std::int64_t ordinary = RuleSupport::DollarLine(*k, "Ordinary", figures.ordinary);
    if (figures.partnership)
        RuleSupport::DollarLine(*k, "Guaranteed", figures.guaranteed);
    const std::int64_t interest = RuleSupport::DollarLine(*k, "Interest", figures.interest);
    const std::int64_t dividends = RuleSupport::DollarLine(*k, "Dividends", figures.dividends);
    const std::int64_t qualified = RuleSupport::DollarLine(*k, "QualDividends", figures.qualifiedDividends);
    const std::int64_t royalties = RuleSupport::DollarLine(*k, "Royalties", figures.royalties);
    const std::int64_t shortTerm = RuleSupport::DollarLine(*k, "STGain", figures.shortTerm);
    const std::int64_t longTerm = RuleSupport::DollarLine(*k, "LTGain", figures.longTerm);
    const int owners = ShareOut(module, {{"Ordinary", ordinary},
                                         {"RealEstate", k->Amount("RealEstate")},
                                         {"Rental", k->Amount("Rental")},
                                         {"Royalties", royalties},
                                         {"Interest", interest},
                                         {"Dividends", dividends},
                                         {"QualDividends", qualified},
                                         {"STGain", shortTerm},
                                         {"LTGain", longTerm},
                                         {"Sec1231", k->Amount("Sec1231")},
                                         {"OtherInc", k->Amount("OtherInc")},
                                         {"Sec179", figures.section179},
                                         {"OtherDed", k->Amount("RptOthDed")}});
    double percent = 0;
    std::int64_t capital = 0;
    std::int64_t selfEmployment = 0;
    for (FormCopy* k1 : module.Copies("USSCHK1")) {
        percent += k1->Real("StockOwnership");
        if (figures.partnership) {
            capital = AmountMath::Add(capital, k1->Amount("EndCapital"));
            // Box 14, code A: a general partner's ordinary income and
            // guaranteed payments less his section 179 deduction; a limited
            // partner's guaranteed payments for services only.
            const std::int64_t earnings =
                k1->Checked("LimitedPartner")
                    ? k1->Amount("Guaranteed")
                    : AmountMath::Sum({k1->Amount("Ordinary"), k1->Amount("Guaranteed"), -k1->Amount("Sec179")});
            selfEmployment = AmountMath::Add(selfEmployment, RuleSupport::DollarLine(*k1, "SEEarnings", earnings));
        }
        if (FormCopy* basis = module.EnsureChildCopy(*k1, "USWBasis")) {
            basis->SetCalcText(figures.partnership ? "Partner" : "Shareholder",
                               k1->Text(figures.partnership ? "Partner" : "Shareholder"));
            OwnerBasis(*k1, *basis, figures.partnership);
        }
    }
    k->SetCalcReal("EndK1CapPerc", percent);
    if (figures.partnership) {
        k->SetCalcAmount("EndK1CapAmount", capital);
        RuleSupport::DollarLine(*k, "SEEarnings", selfEmployment);
    }
    return owners;
}

void BusinessSupport::Beneficiaries(Module& module)
{
    const std::vector<FormCopy*> k1s = module.Copies("USSCHK1");
    const std::int64_t distributed = module.SumAmount("USSCHK1", "TotDist");
    for (FormCopy* k1 : k1s)
        k1->SetCalcReal("Shares", distributed > 0 ? static_cast<double>(k1->Amount("TotDist")) /
                                                        static_cast<double>(distributed)
                                                  : 0.0);
    FormCopy* totals = module.Copy("USWK1TotalAllo");
    if (totals == nullptr)
        return;
    const std::pair<const char*, const char*> columns[] = {
        {"USInterest", "Interest"},  {"Dividends", "Dividends"},   {"QualDividends", "QualDividends"},
        {"STGain", "StGain"},        {"LTGain", "TotGain"},        {"LT28Gain", "LTGain"},
        {"Unrecap1250", "Sec1250"},  {"OthPortInc", "OthPortInc"}, {"Ordinary", "Ordinary"},
        {"RealEstate", "Realestate"}, {"Rental", "Rental"}};
    for (const auto& [total, item] : columns)
        totals->SetCalcAmount(total, module.SumAmount("USSCHK1", item));
}

void BusinessSupport::Extension(Module& module, std::string_view form, std::int64_t tax, std::int64_t payments)
{
    FormCopy* extension = module.Copy(form);
    if (extension == nullptr)
        return;
    RuleSupport::DefaultAmount(*extension, "TentativeTax", tax);
    RuleSupport::DefaultAmount(*extension, "Payments", payments);
    RuleSupport::DollarLine(*extension, "BalanceDue",
                            std::max<std::int64_t>(0, AmountMath::Sub(extension->Amount("TentativeTax"), extension->Amount("Payments"))));
}

void BusinessSupport::CompanyName(Engine::Module& module, std::string_view form)
{
    Engine::FormCopy* copy = module.Copy(form);
    const Engine::FormCopy* basic = module.Copy("USWBASICINFO");
    if (copy != nullptr)
        copy->SetCalcText("CoName", basic != nullptr ? basic->Text("EntityName") : std::string());
}

std::string BusinessSupport::SocialSecurityNumber(std::string_view identifyingNumber)
{
    std::string digits;
    for (const char c : identifyingNumber) {
        if (c >= '0' && c <= '9')
            digits.push_back(c);
        else if (c != '-' && c != ' ')
            return {};
    }
    const std::string_view trimmed = StrTrimView(identifyingNumber);
    // An employer number is written with its dash after the second digit.
    if (digits.size() != 9 || (trimmed.size() > 2 && trimmed[2] == '-'))
        return {};
    return digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5);
}

void BusinessSupport::K1Issuer(Engine::Module& module, std::string_view nameField, std::string_view realEstateField,
                               std::string_view ownerField)
{
    const Engine::FormCopy* basic = module.Copy("USWBASICINFO");
    const std::string ein = basic != nullptr ? basic->Text("EIN") : std::string();
    const std::string name = basic != nullptr ? basic->Text("EntityName") : std::string();
    std::string notSent;
    for (Engine::FormCopy* k1 : module.Copies("USSCHK1")) {
        k1->SetCalcText("EIN", ein);
        k1->SetCalcText(nameField, name);
        // A return saved before the identifying number was the one number
        // keeps the number it had as the identifying number.
        if (!RuleSupport::HasValue(*k1, "OwnerId") && RuleSupport::HasValue(*k1, "SSN"))
            k1->SetCalcText("OwnerId", k1->Text("SSN"));
        const std::string owner = k1->Text("OwnerId");
        const std::string ssn = SocialSecurityNumber(owner);
        k1->SetCalcText("SSN", ssn);
        std::string why;
        if (owner.empty())
            why = "no identifying number";
        else if (ssn.empty())
            why = "the identifying number is not a social security number";
        else if (ein.empty())
            why = "no employer identification number on the basic information";
        k1->SetCalcText("ExportNote", why.empty() ? "" : "Not sent to the owner's return: " + why);
        if (!why.empty()) {
            std::string who = k1->Text(ownerField);
            if (who.empty())
                who = "K-1 " + std::to_string(k1->Number());
            notSent += (notSent.empty() ? "" : "; ") + who + " (" + why + ")";
        }
    }
    if (Engine::FormCopy* info = module.Copy("USWBASICINFO"))
        info->SetCalcText("K1NotSent", notSent);
    for (Engine::FormCopy* sheet : module.Copies("USWK1SuppInfo")) {
        auto* k1 = dynamic_cast<Engine::FormCopy*>(sheet->GetParentForm());
        const std::int64_t amount = k1 != nullptr ? k1->Amount(realEstateField) : 0;
        sheet->SetCalcAmount("RealEstateAmt", amount);
        sheet->SetCalcText("PropDescription", amount != 0 ? name : std::string());
        sheet->SetCalcText("PropertyType", amount != 0 ? "1" : "");
    }
}

}  // namespace TaxModules
