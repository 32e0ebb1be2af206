/*
 * Decides once, at construction, whether a W-2 has wages while the state and local boxes it looks
 * at are all blank. Both constructors settle forms_ and copy_ before calling Run, which reads the
 * fields through HasEntry.
 */
#include "forms/quickentry/W2StateWageCheck.h"

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

W2StateWageCheck::W2StateWageCheck(IFormManager* forms, ICalcForm* copy) : forms_(forms), copy_(copy)
{
    Run();
}

W2StateWageCheck::W2StateWageCheck(IFormManager* forms, const char* formName, std::uint16_t copyNumber)
    : forms_(forms), copy_(nullptr)
{
    if (forms_ != nullptr && formName != nullptr)
        copy_ = forms_->GetFormCopy(forms_->GetFormId(formName), copyNumber);
    Run();
}

bool W2StateWageCheck::HasEntry(const char* fieldName, std::uint16_t row) const
{
    const std::uint16_t id = forms_->GetFieldId(copy_->GetFormId(), fieldName, row);
    ICalcField* field = id != 0 ? copy_->GetField(id) : nullptr;
    return field != nullptr && field->IsBlank() == 0;
}

void W2StateWageCheck::Run()
{
    // Leaves result_ at 0 for a null pointer or another form. HasEntry uses both pointers
    // unchecked, so it may only be called after this test.
    if (forms_ == nullptr || copy_ == nullptr || copy_->GetFormId() != forms_->GetFormId("USDW2"))
        return;
    if (!HasEntry("Wages", 0))
        return;
    for (const char* name : {"StWages", "STWh", "LocWages", "LocWh"})
        for (std::uint16_t row = 0; row <= 7; ++row)
            if (HasEntry(name, row))
                return;
    result_ = 1;
    message_ = kMessage;
}
