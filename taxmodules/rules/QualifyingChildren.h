#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "taxmodules/rules/FederalTaxTables.h"

namespace Engine {
class FormCopy;
class Module;
}  // namespace Engine

namespace TaxModules {

// Which dependents are qualifying children for the 2016 child tax credit and
// earned income credit, decided from the facts of the dependent's copy
// (relationship, date of birth, months in the home, SSN, student,
// disabled). The boxes "DepCTC" and "DepEIC" carry the answer as computed
// fields, so a box the user ticks or clears over them stands.
class QualifyingChildren {
public:
    struct Facts {
        std::string relation;      // the list value, "SON" ... "OTHER"
        std::int32_t born = 0;     // day number, 0 when not given
        std::int32_t months = 0;   // months lived in the home
        bool hasSsn = false;       // nine digits
        bool died = false;         // "DIED" instead of an SSN
        bool student = false;
        bool disabled = false;
    };

    static Facts Of(const Engine::FormCopy& dependent);

    // Son, daughter, stepchild, foster child, brother, sister, half or step
    // brother and sister, or a descendant of one (grandchild, niece,
    // nephew); not a parent or another relative.
    static bool RelatedAsChild(std::string_view relation);
    // Age on December 31, 2016 by the year of birth; -1 without a date.
    static int AgeAtYearEnd(const Facts& facts);
    // Lived with the filer more than half of 2016 (7 months or more); a
    // child born in 2016 or who died in it meets the test by being at home
    // all the time he was alive, which the months typed cannot show.
    static bool LivedHereOverHalfTheYear(const Facts& facts);
    // Child tax credit: related, under 17 at the end of 2016, resident, SSN.
    static bool ForChildTaxCredit(const Facts& facts);
    // Earned income credit: related, resident, an SSN (or a child born and
    // died in 2016), and under 19, or under 24 and a student, at the end of
    // 2016 and younger than the filer (or the spouse of a joint return), or
    // permanently and totally disabled at any age.
    static bool ForEarnedIncomeCredit(const Facts& facts, std::int32_t filerBorn, std::int32_t spouseBorn);

    struct Counts {
        int dependents = 0;
        int childTaxCredit = 0;
        std::vector<Engine::FormCopy*> earnedIncomeCredit;
    };
    // Marks the boxes of every dependent, lists the first four dependents on
    // Form 1040 line 6c and answers the counts of the credits.
    static Counts Apply(Engine::Module& module, Engine::FormCopy& form, FilingStatus status);
    // Schedule EIC's rows: the first three qualifying children, when the
    // credit is claimed with a child.
    static void ScheduleEIC(Engine::Module& module, const Counts& counts, bool claimed);
};

}  // namespace TaxModules
