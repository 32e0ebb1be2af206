#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// Steps the business returns share: Form 4562 and its worksheets, the
// owners' Schedules K-1 and the extension form.
class BusinessSupport {
public:
    struct Depreciation {
        // Section 179 expense over all copies of Form 4562.
        std::int64_t section179 = 0;
        // Depreciation and amortization from the worksheets linked under them.
        std::int64_t worksheets = 0;
    };

    // Fills every Form 4562 copy (worksheet total, line 22) and answers the
    // totals over all copies.
    static Depreciation FormsOf4562(Engine::Module& module);

    // Each Schedule K-1 copy gets its owner's percentage of the entity's
    // amounts, one (K-1 field, entity amount) pair each, in whole dollars.
    // Answers the number of K-1 copies.
    static int ShareOut(Engine::Module& module,
                        std::initializer_list<std::pair<std::string_view, std::int64_t>> amounts);

    // Form 7004 or 8868: the tentative tax and payments default to the
    // return's figures; the balance due follows.
    static void Extension(Engine::Module& module, std::string_view form, std::int64_t tax, std::int64_t payments);

    // The return form's "CoName": the entity's name from the basic information.
    static void CompanyName(Engine::Module& module, std::string_view form);
};

}  // namespace TaxModules
