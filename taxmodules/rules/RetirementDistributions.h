#pragma once

#include <cstdint>

namespace Engine {
class FormCopy;
class Module;
}  // namespace Engine

namespace TaxModules {

// The Forms 1099-R of 2016 on Form 1040: IRA distributions (the IRA/SEP/
// SIMPLE box) on lines 15a and 15b, pensions and annuities on 16a and 16b,
// and the additional tax on an early distribution (line 59) that the payer
// coded as having no known exception.
class RetirementDistributions {
public:
    struct Totals {
        std::int64_t iraGross = 0;
        std::int64_t iraTaxable = 0;
        std::int64_t pensionGross = 0;
        std::int64_t pensionTaxable = 0;
        std::int64_t additionalTax = 0;
        std::int64_t withheld = 0;
    };

    static Totals Of(Engine::Module& module);

    // Box 2a when it holds a figure, else the gross distribution (no
    // Simplified Method or Form 8606 basis is figured); nothing of a direct
    // rollover (codes G and H).
    static std::int64_t TaxableAmount(const Engine::FormCopy& form);
    // 10 per cent of the taxable amount for code 1, 25 per cent for code S
    // (a SIMPLE IRA in its first two years).
    static std::int64_t AdditionalTax(const Engine::FormCopy& form);
};

}  // namespace TaxModules
