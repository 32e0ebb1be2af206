#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class FormCopy;
class Module;
}  // namespace Engine

namespace TaxModules {

// The depreciation and amortization worksheets under Form 4562 (USWDEPR,
// USWACRS, USWAMORT) for 2016, the report copy the module keeps under each
// USWDEPR copy (USWDEPRREPORT), the state worksheets under an asset
// (USWDEPRSTATE) and the sales of business assets (USDBUSASSDEPR, USDBUSASS).
class AssetWorksheets {
public:
    // How an asset is depreciated: its recovery period in years, the
    // declining-balance factor (2 for 200DB, 1.5 for 150DB, 0 for straight
    // line) and the part of the first recovery year the convention allows.
    struct Schedule {
        double life = 0;
        double factor = 0;
        double firstYear = 0.5;
    };

    // The schedule of the worksheet's LIFE, METHOD and CONV texts for an asset
    // placed in service in the given month (1-12); life 0 when LIFE is no
    // positive number.
    static Schedule ScheduleOf(std::string_view life, std::string_view method, std::string_view convention,
                               int month);

    // The depreciation of each recovery year of a basis, in cents, year 1
    // first: declining balance switching to straight line when that is more,
    // the years summing to the basis exactly.
    static std::vector<std::int64_t> RecoveryYears(const Schedule& schedule, std::int64_t basis);

    // The name of the business a Form 4562 copy belongs to.
    using BusinessName = std::function<std::string(Engine::FormCopy& form4562)>;

    // Fills every worksheet, report copy, state worksheet and sale, and
    // answers the Form 4562 totals: for each copy of Form 4562, its
    // worksheets' 2016 depreciation and amortization and their section 179.
    struct Totals {
        std::int64_t worksheets = 0;
        std::int64_t section179 = 0;
    };
    static Totals Calculate(Engine::Module& module, Engine::FormCopy& form4562, const BusinessName& name);

    // The sales of business assets, wherever they hang.
    static void Sales(Engine::Module& module);

    // Whether the return holds any depreciation or amortization worksheet.
    static bool AnyAssets(const Engine::Module& module);
};

}  // namespace TaxModules
