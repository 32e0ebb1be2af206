#include "taxmodules/rules/PreparerForms.h"

#include <cstdint>
#include <string>
#include <utility>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/PrintedReturn.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

using Engine::FormCopy;
using Engine::Module;

void PreparerForms::ApplyFederalDefaults(Module& module)
{
    // The preparer worksheet shows the practice's preparer (the program's
    // named values) until the user types his own.
    if (FormCopy* preparer = module.Copy("USWPREPINFO")) {
        static constexpr std::pair<const char*, const char*> kFromPractice[] = {
            {"PrepName", "PrepSign"}, {"PrepFirm", "FirmName"}, {"PrepPTIN", "PrepPTIN"},
            {"PrepEmail", "PrepEmail"}, {"PrepPhone", "PrepPhone"}};
        for (const auto& [field, named] : kFromPractice)
            RuleSupport::DefaultText(*preparer, field, module.NamedText(named));
        // The preparer who signs is the return's preparer until another is
        // chosen; the choice "none" (NoPrep) leaves the box empty.
        RuleSupport::DefaultText(*preparer, "cmbPrepSign",
                                 module.NamedIntValue("NoPrep") != 0 ? std::string() : module.NamedText("PrepSign"));
    }
    const FormCopy* billingMaster = module.Copy("USWPREPMASTERCBF");
    if (FormCopy* billing = module.Copy("USWPREPBYFORM")) {
        for (const char* field : {"FeeReturn", "FeeState", "Discount"})
            RuleSupport::DefaultAmount(*billing, field, billingMaster != nullptr ? billingMaster->Amount(field) : 0);
        const auto states = static_cast<std::int64_t>(module.AttachedStates().size());
        RuleSupport::Line(*billing, "TotalFee",
                          AmountMath::Sub(AmountMath::Add(billing->Amount("FeeReturn"),
                                                          AmountMath::Mul(states, billing->Amount("FeeState"))),
                                          billing->Amount("Discount")));
    }
    const FormCopy* letterMaster = module.Copy("USWPREPMASTERLET");
    if (FormCopy* letter = module.Copy("USWPREPCLTR")) {
        for (const char* field : {"Salutation", "Body", "Closing"})
            RuleSupport::DefaultText(*letter, field, letterMaster != nullptr ? letterMaster->Text(field) : "");
    }
    const FormCopy* invoiceMaster = module.Copy("USWPREPMASTERINV");
    if (FormCopy* invoice = module.Copy("USWPREPBINV")) {
        RuleSupport::DefaultText(*invoice, "Terms", invoiceMaster != nullptr ? invoiceMaster->Text("Terms") : "");
        // The client's bill: the charge-by-form fees as its lines, their
        // total as the amount due (the master invoice's amount when the
        // return is not charged by form).
        const PrintedReturn::Client client = PrintedReturn::ClientOf(module);
        invoice->SetCalcText("BillTo", client.name);
        invoice->SetCalcText("BillToAddress", client.address);
        invoice->SetCalcText("BillToCityStateZip", client.cityStateZip);
        const FormCopy* billing = module.Copy("USWPREPBYFORM");
        const auto states = static_cast<std::int64_t>(module.AttachedStates().size());
        invoice->SetCalcAmount("FeeFederal", billing != nullptr ? billing->Amount("FeeReturn") : 0);
        invoice->SetCalcAmount("FeeStates", billing != nullptr ? AmountMath::Mul(states, billing->Amount("FeeState")) : 0);
        invoice->SetCalcAmount("FeeDiscount", billing != nullptr ? billing->Amount("Discount") : 0);
        const std::int64_t charged = billing != nullptr ? billing->Amount("TotalFee") : 0;
        RuleSupport::DefaultAmount(*invoice, "Amount",
                                   charged != 0 || invoiceMaster == nullptr ? charged : invoiceMaster->Amount("Amount"));
        std::int32_t today = 0;
        if (!RuleSupport::Entered(*invoice, "InvDate") && Engine::Text::ParseDate(PrintedReturn::Today(), today))
            invoice->SetCalcDate("InvDate", today);
    }
    const FormCopy* k1Master = module.Copy("USWPREPMASTERK1LET");
    if (FormCopy* k1Letter = module.Copy("USWPREPK1LET"))
        RuleSupport::DefaultText(*k1Letter, "Body", k1Master != nullptr ? k1Master->Text("Body") : "");
    PrintedReturn::Apply(module);
}

void PreparerForms::ApplyStateDefaults(Module& module)
{
    FormCopy* billing = module.Copy(module.Name() + "WPREPCBF");
    if (billing == nullptr)
        return;
    const std::string master = "USZ" + module.Name() + "MASTERCBF";
    RuleSupport::DefaultAmount(*billing, "FeeState",
                               module.FederalCopyCount(master) > 0 ? module.FederalAmount(master, "FeeState") : 0);
}

}  // namespace TaxModules
