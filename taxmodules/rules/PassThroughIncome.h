#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// The Schedules K-1 an individual received from partnerships (USDPARTK1), S
// corporations (USDSCORPK1) and estates or trusts (USDESTK1), box by box:
// ordinary income, rentals, guaranteed payments, section 179 and other
// deductions go to Schedule E parts II and III (all as nonpassive: the
// passive loss limits of Form 8582 are not applied), royalties to part I;
// interest and dividends to Schedule B; capital gains to Schedule D;
// section 1231 gains to Schedule D line 11 and losses to Form 1040 line 14;
// other income to line 21; a partner's self-employment earnings to his
// Schedule SE.
class PassThroughIncome {
public:
    struct Payer {
        std::string name;
        std::int64_t amount = 0;
    };
    struct Totals {
        std::vector<Payer> interest;
        std::vector<Payer> dividends;
        std::int64_t qualifiedDividends = 0;
        std::int64_t shortTerm = 0;
        std::int64_t longTerm = 0;
        std::int64_t rate28 = 0;
        std::int64_t section1250 = 0;
        std::int64_t section1231 = 0;
        std::int64_t otherIncome = 0;
        // Schedule E line 41, whole dollars.
        std::int64_t scheduleE = 0;
        // Box 14, code A, of the taxpayer's and of the spouse's K-1s.
        std::array<std::int64_t, 2> selfEmployment{};
    };

    // Fills Schedule E (USSCHE, made when a K-1 is in the return) and
    // answers what the K-1s bring to the other lines.
    static Totals Apply(Engine::Module& module);
};

}  // namespace TaxModules
