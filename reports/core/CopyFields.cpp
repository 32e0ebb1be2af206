#include "reports/core/CopyFields.h"

#include <vector>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Reports {

CopyFields::CopyFields(ICalcForm* copy_) : copy(copy_)
{
    if (copy != nullptr) {
        forms = copy->GetFormManager();
        formId = copy->GetFormId();
    }
}

std::uint16_t CopyFields::Number() const
{
    return copy != nullptr ? copy->GetCopyNumber() : 0;
}

std::string CopyFields::FormName() const
{
    if (forms == nullptr)
        return {};
    char buffer[256] = {};
    forms->GetFormName(buffer, sizeof buffer, formId);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

ICalcField* CopyFields::Field(const char* field, std::uint16_t row) const
{
    if (forms == nullptr)
        return nullptr;
    const std::uint16_t id = forms->GetFieldId(formId, field, row);
    return id != 0 ? copy->GetField(id) : nullptr;
}

bool CopyFields::Has(const char* field, std::uint16_t row) const
{
    return forms != nullptr && forms->GetFieldId(formId, field, row) != 0;
}

std::string CopyFields::Text(const char* field, std::uint16_t row, std::size_t buffer) const
{
    ICalcField* f = Field(field, row);
    if (f == nullptr || buffer == 0)
        return {};
    std::vector<char> text(buffer, '\0');
    f->GetText(text.data(), static_cast<std::uint32_t>(buffer));
    text.back() = '\0';
    return text.data();
}

std::int64_t CopyFields::Amount(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t CopyFields::Date(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr ? f->GetDate() : 0;
}

double CopyFields::Float(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr ? f->GetFloat() : 0.0;
}

bool CopyFields::HasValue(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr && f->HasValue() > 0;
}

int CompareGroupCopies(ICalcForm* first, ICalcForm* second)
{
    if (first == nullptr)
        return 1;
    if (second == nullptr)
        return -1;
    const std::uint16_t firstForm = first->GetFormId();
    const std::uint16_t secondForm = second->GetFormId();
    const std::uint16_t firstNumber = first->GetCopyNumber();
    const std::uint16_t secondNumber = second->GetCopyNumber();
    if (firstForm > secondForm || (firstForm == secondForm && firstNumber > secondNumber))
        return 1;
    return firstForm == secondForm && firstNumber == secondNumber ? 0 : -1;
}

}  // namespace Reports
