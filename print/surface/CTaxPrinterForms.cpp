// The forms the printer prints in place of a copy: Form 8949 without totals.
#include <array>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "print/surface/CTaxPrinter.h"

namespace Print {

namespace {

// Schedule D copy 1 reports an entry in one of its 8949 totals.
bool ScheduleDHasTotals(IFormManager& forms)
{
    const std::uint16_t scheduleD = forms.GetFormId("USSCHD");
    // An id of 0 means the name is unknown. Without a first copy of Schedule D there are no totals
    // to carry, which lets the blank pages be queued.
    ICalcForm* copy = scheduleD != 0 ? forms.GetFormCopy(scheduleD, 1) : nullptr;
    if (copy == nullptr)
        return false;
    static constexpr std::array<const char*, 8> kTotals{"TOTLTA", "TOTSTA", "TOTLTB", "TOTSTB",
                                                       "TOTLTC", "TOTSTC", "TOTSTNC", "TOTLTNC"};
    for (const char* name : kTotals) {
        const std::uint16_t id = forms.GetFieldId(scheduleD, name, 0);
        ICalcField* field = id != 0 ? copy->GetField(id) : nullptr;
        // One total with an entry is enough; totals the form does not know are passed over.
        if (field != nullptr && field->HasEntry() >= 1)
            return true;
    }
    return false;
}

}  // namespace

bool CTaxPrinter::Queue8949PagesIfEmpty(IPrintManager* print, ICalcForm* form)
{
    if (print == nullptr || form == nullptr)
        return false;
    IFormManager* forms = print->GetFormManager();
    // Checked before Schedule D is looked up, so other forms and returns that are not federal
    // leave here.
    if (forms == nullptr || forms->IsFederal() == 0 || form->GetFormId() != forms->GetFormId("USF8949"))
        return false;
    if (ScheduleDHasTotals(*forms))
        return false;
    // Nothing is queued until all checks have passed, so an answer of false leaves the print
    // manager's pages unchanged.
    print->AddNamedPage("US_2016_8949_1");
    print->AddNamedPage("US_2016_8949_2");
    return true;
}

}  // namespace Print
