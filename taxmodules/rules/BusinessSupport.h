#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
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
    // totals over all copies; sets "HaveDepreciation" when any asset is kept.
    static Depreciation FormsOf4562(Engine::Module& module);

    // Each Schedule K-1 copy gets its owner's percentage of the entity's
    // amounts, one (K-1 field, entity amount) pair each, in whole dollars.
    // Answers the number of K-1 copies.
    static int ShareOut(Engine::Module& module,
                        std::initializer_list<std::pair<std::string_view, std::int64_t>> amounts);

    // The figures of the return a pass-through entity's Schedule K carries;
    // the rest of Schedule K (rental, real estate, section 1231, other income
    // and other deductions) is entered on it.
    struct ScheduleK {
        std::int64_t ordinary = 0;
        std::int64_t guaranteed = 0;
        std::int64_t interest = 0;
        std::int64_t dividends = 0;
        std::int64_t royalties = 0;
        std::int64_t shortTerm = 0;
        std::int64_t longTerm = 0;
        std::int64_t section179 = 0;
        bool partnership = false;
        std::int64_t qualifiedDividends = 0;
    };
    // The entered items of Schedule K: income items less other deductions.
    static std::int64_t ScheduleKEntries(Engine::Module& module);
    // Fills Schedule K (USSchK), each owner's share of it on the K-1s, the
    // owners' totals and each owner's basis worksheet (USWBasis, kept under
    // the K-1): increases, then distributions, then losses and deductions up
    // to the basis left (an S corporation's shareholder then uses his debt
    // basis). Answers the number of K-1 copies.
    static int PassThrough(Engine::Module& module, const ScheduleK& figures);
    // A trust's or estate's allocations: each beneficiary's share of the
    // distributions and the totals over the K-1s (USWK1TotalAllo).
    static void Beneficiaries(Engine::Module& module);

    // Form 7004 or 8868: the tentative tax and payments default to the
    // return's figures; the balance due follows.
    static void Extension(Engine::Module& module, std::string_view form, std::int64_t tax, std::int64_t payments);

    // The return form's "CoName": the entity's name from the basic information.
    static void CompanyName(Engine::Module& module, std::string_view form);

    // Each Schedule K-1 names its issuer (EIN, and the name in nameField)
    // from the basic information; its supplemental worksheet lists the K-1's
    // rental real estate as one activity (row 0) when it has an amount. The
    // owner's identifying number ("OwnerId") is the one number typed: the
    // K-1's "SSN", which the K-1 exchange sends to the owner's return, is
    // that number when it is a social security number; a K-1 that cannot be
    // sent says why ("ExportNote") and the basic information lists it
    // ("K1NotSent") by the owner's name in ownerField.
    static void K1Issuer(Engine::Module& module, std::string_view nameField, std::string_view realEstateField,
                         std::string_view ownerField);

    // The social security number an identifying number stands for, as
    // "123-45-6789"; empty for an employer number ("12-3456789") or a text
    // that is not nine digits.
    static std::string SocialSecurityNumber(std::string_view identifyingNumber);
};

}  // namespace TaxModules
