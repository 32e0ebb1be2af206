#include "taxmodules/rules/QualifyingChildren.h"

#include <algorithm>
#include <array>

#include "foundation/dates/TaxDate.h"
#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/rules/RuleSupport.h"

namespace TaxModules {

namespace {

using Engine::FormCopy;

constexpr int kTaxYear = 2016;
constexpr int kLine6cRows = 4;
constexpr int kScheduleEicRows = 3;

// Hyphens and blanks may stand anywhere, so "123-45-6789" and "123 45 6789" both pass. Any other
// character refuses the text at once, and an empty text fails with no digits.
bool NineDigits(const std::string& text)
{
    int digits = 0;
    for (const char c : text) {
        if (AsciiIsDigit(c))
            ++digits;
        else if (c != '-' && c != ' ')
            return false;
    }
    return digits == 9;
}

// Answers 0 for a day number of 0 or less, so a missing date can't be taken for a real year by the
// callers.
int YearOf(std::int32_t day)
{
    return day > 0 ? ::TaxDate(day).GetYear() : 0;
}

std::string RelationText(const FormCopy& dependent)
{
    // The list's own words ("Son"), not its stored value.
    const std::string value = RuleSupport::Code(dependent.Text("DepRelation"));
    // Both sides go through Code, so a difference in case or blanks still finds the list item. A
    // value that matches no item is shown as it is stored.
    for (const auto& item : dependent.Definition().fields) {
        if (item.name != "DepRelation")
            continue;
        for (const auto& choice : item.items)
            if (RuleSupport::Code(choice.value) == value)
                return choice.text;
    }
    return dependent.Text("DepRelation");
}

std::string NameOf(const FormCopy& dependent)
{
    std::string name = dependent.Text("DepFName");
    const std::string last = dependent.Text("DepLName");
    if (!name.empty() && !last.empty())
        name += ' ';
    return name + last;
}

// The line the dependents' list shows for a copy: who the dependent is and
// which child credits the dependent brings.
std::string StatusOf(const FormCopy& dependent, bool childCredit, bool earnedCredit)
{
    std::string status = NameOf(dependent);
    const std::string relation = RelationText(dependent);
    // With a name the relation follows in brackets, as in "Ann Lee (Daughter) - child tax credit";
    // without one the relation itself opens the line.
    if (!relation.empty())
        status += status.empty() ? relation : " (" + relation + ")";
    if (childCredit && earnedCredit)
        status += " - child tax credit and earned income credit";
    else if (childCredit)
        status += " - child tax credit";
    else if (earnedCredit)
        status += " - earned income credit";
    return status;
}

}  // namespace

QualifyingChildren::Facts QualifyingChildren::Of(const FormCopy& dependent)
{
    Facts facts;
    facts.relation = RuleSupport::Code(dependent.Text("DepRelation"));
    // A negative date becomes 0, the one value that means "not given" in the tests below.
    facts.born = std::max<std::int32_t>(0, dependent.Date("DepDOB"));
    facts.months = dependent.Int("DepMonths");
    const std::string ssn = dependent.Text("DepSSN");
    facts.hasSsn = NineDigits(ssn);
    facts.died = RuleSupport::Code(ssn) == "DIED";
    facts.student = dependent.Checked("DepStudent");
    facts.disabled = dependent.Checked("DepDisabled");
    return facts;
}

bool QualifyingChildren::RelatedAsChild(std::string_view relation)
{
    // The list values, blanks taken out as RuleSupport::Code does.
    static constexpr std::array<std::string_view, 13> kChildren{
        "SON",     "DAUGHTER",   "STEPCHILD",  "FOSTERCHILD", "GRANDCHILD", "BROTHER", "SISTER",
        "HALFBROTHER", "HALFSISTER", "STEPBROTHER", "STEPSISTER", "NIECE",     "NEPHEW"};
    return std::find(kChildren.begin(), kChildren.end(), relation) != kChildren.end();
}

int QualifyingChildren::AgeAtYearEnd(const Facts& facts)
{
    // Only the year counts: born in 2000 gives 16 whatever the day, and a year of birth after 2016
    // gives 0, not a negative age that would look like a missing date.
    const int year = YearOf(facts.born);
    return year > 0 ? std::max(0, kTaxYear - year) : -1;
}

bool QualifyingChildren::LivedHereOverHalfTheYear(const Facts& facts)
{
    return facts.months >= 7 || YearOf(facts.born) == kTaxYear || facts.died;
}

bool QualifyingChildren::ForChildTaxCredit(const Facts& facts)
{
    // Born in 2000 is 16 and passes, born in 1999 is 17 and fails. The test for age >= 0 is needed
    // because a missing date answers -1, which would otherwise count as under 17.
    const int age = AgeAtYearEnd(facts);
    return RelatedAsChild(facts.relation) && age >= 0 && age < 17 && LivedHereOverHalfTheYear(facts) &&
           facts.hasSsn;
}

bool QualifyingChildren::ForEarnedIncomeCredit(const Facts& facts, std::int32_t filerBorn, std::int32_t spouseBorn)
{
    if (!RelatedAsChild(facts.relation) || !LivedHereOverHalfTheYear(facts) || !(facts.hasSsn || facts.died))
        return false;
    // Answered before the age is looked at, so a disabled child needs neither a date of birth nor
    // to be younger than the filer.
    if (facts.disabled)
        return true;
    const int age = AgeAtYearEnd(facts);
    if (age < 0)
        return false;
    // Younger than the filer, or than either spouse of a joint return; a
    // filer's date not given does not refuse the credit.
    const bool younger = filerBorn <= 0 || facts.born > filerBorn || (spouseBorn > 0 && facts.born > spouseBorn);
    // Born in 1998 is 18 and passes; born in 1997 is 19 and needs the student box; born in 1992 is
    // 24 and fails even as a student.
    return younger && (age < 19 || (age < 24 && facts.student));
}

QualifyingChildren::Counts QualifyingChildren::Apply(Engine::Module& module, FormCopy& form, FilingStatus status)
{
    Counts counts;
    const std::int32_t filerBorn = module.Date("USWTPINFO", "TaxpayerDOB");
    // Left at 0 unless the return is joint, so a spouse's date still on file can't make a child
    // count as younger.
    const std::int32_t spouseBorn =
        status == FilingStatus::MarriedJointly ? module.Date("USWTPINFO", "SpouseDOB") : 0;
    int row = 0;
    for (FormCopy* dependent : module.Copies("USWDEPENDENTS")) {
        if (!RuleSupport::HasValue(*dependent, "DepFName") && !RuleSupport::HasValue(*dependent, "DepLName") &&
            !RuleSupport::HasValue(*dependent, "DepSSN")) {
            dependent->SetCalcText("STATUS", "");
            continue;
        }
        ++counts.dependents;
        const Facts facts = Of(*dependent);
        const bool childCredit = RuleSupport::CheckLine(*dependent, "DepCTC", ForChildTaxCredit(facts));
        const bool earnedCredit =
            RuleSupport::CheckLine(*dependent, "DepEIC", ForEarnedIncomeCredit(facts, filerBorn, spouseBorn));
        dependent->SetCalcText("STATUS", StatusOf(*dependent, childCredit, earnedCredit));
        if (childCredit)
            ++counts.childTaxCredit;
        if (earnedCredit)
            counts.earnedIncomeCredit.push_back(dependent);
        // A fifth dependent gets no row here but is still counted and may still bring the credits.
        if (row < kLine6cRows) {
            form.SetCalcText("Dep6cName", NameOf(*dependent), row);
            form.SetCalcText("Dep6cSSN", dependent->Text("DepSSN"), row);
            form.SetCalcText("Dep6cRelation", RelationText(*dependent), row);
            form.SetCalcInt("Dep6cChild", childCredit ? 1 : 0, row);
            ++row;
        }
    }
    // Rows without a dependent are blanked, or a dependent removed since the last calculation
    // would stay on the form.
    for (; row < kLine6cRows; ++row) {
        form.SetCalcText("Dep6cName", "", row);
        form.SetCalcText("Dep6cSSN", "", row);
        form.SetCalcText("Dep6cRelation", "", row);
        form.SetCalcInt("Dep6cChild", 0, row);
    }
    return counts;
}

void QualifyingChildren::ScheduleEIC(Engine::Module& module, const Counts& counts, bool claimed)
{
    const bool required = claimed && !counts.earnedIncomeCredit.empty();
    // A copy is created only when the schedule is needed. One that exists already is still run
    // through with required false, which clears its rows.
    FormCopy* schedule = required ? module.EnsureCopy("USSCHEIC") : module.Copy("USSCHEIC");
    if (schedule == nullptr)
        return;
    RuleSupport::CheckLine(*schedule, "Required", required);
    for (int row = 0; row < kScheduleEicRows; ++row) {
        const bool filled = required && static_cast<std::size_t>(row) < counts.earnedIncomeCredit.size();
        const FormCopy* child = filled ? counts.earnedIncomeCredit[static_cast<std::size_t>(row)] : nullptr;
        // An empty row uses default Facts, whose missing date gives age -1, so the birth year and
        // both boxes below come out blank.
        const Facts facts = child != nullptr ? Of(*child) : Facts{};
        const int age = AgeAtYearEnd(facts);
        schedule->SetCalcText("ChildName", child != nullptr ? NameOf(*child) : "", row);
        schedule->SetCalcText("ChildSSN", child != nullptr ? child->Text("DepSSN") : "", row);
        schedule->SetCalcText("ChildBorn", facts.born > 0 ? std::to_string(YearOf(facts.born)) : "", row);
        // These two boxes matter only for a child too old to qualify by age alone, so an
        // 18-year-old student leaves both clear.
        schedule->SetCalcInt("ChildStudent", age >= 19 && facts.student ? 1 : 0, row);
        schedule->SetCalcInt("ChildDisabled", age >= 19 && facts.disabled ? 1 : 0, row);
        schedule->SetCalcText("ChildRelation", child != nullptr ? RelationText(*child) : "", row);
        schedule->SetCalcInt("ChildMonths", child != nullptr ? std::min(12, facts.months) : 0, row);
    }
}

}  // namespace TaxModules
