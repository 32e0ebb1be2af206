#include "taxmodules/rules/AmendedReturns.h"

#include <algorithm>
#include <string>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

std::string Column(std::string_view line, char column)
{
    std::string name(line);
    name += column;
    return name;
}

}  // namespace

void AmendedReturns::Columns(Engine::FormCopy& form, std::initializer_list<Line> lines)
{
    for (const Line& line : lines) {
        const std::string correct = Column(line.name, 'C');
        if (line.correct)
            RuleSupport::DefaultAmount(form, correct, *line.correct);
        RuleSupport::DollarLine(form, Column(line.name, 'B'),
                                AmountMath::Sub(form.Amount(correct), form.Amount(Column(line.name, 'A'))));
    }
}

void AmendedReturns::Balance(Engine::FormCopy& form, std::string_view taxLine, std::string_view paymentsLine,
                             std::string_view overpaymentField)
{
    const std::int64_t tax = form.Amount(Column(taxLine, 'C'));
    const std::int64_t payments = RuleSupport::DollarLine(
        form, "NetPayments",
        AmountMath::Sub(AmountMath::Add(form.Amount(Column(paymentsLine, 'C')), form.Amount("PaidOriginal")),
                        form.Amount("OverpaidOriginal")));
    RuleSupport::DollarLine(form, "AmountOwed", std::max<std::int64_t>(0, AmountMath::Sub(tax, payments)));
    RuleSupport::DollarLine(form, overpaymentField, std::max<std::int64_t>(0, AmountMath::Sub(payments, tax)));
}

}  // namespace TaxModules
