/*
 * Makes import forms and rows from their type numbers and stores what an import reads into them.
 * Single values live in a fixed set of property places, looked up by field id and copy index,
 * while rows go to a row list or, for the supporting lines, to numbered places. CListForm and
 * CPDFSuppSchedules replace the row operations that CPDFForm leaves empty. A form owns each
 * property or row it accepts; one it refuses is destroyed with the call's argument. The pointers
 * it hands out are borrowed and end when the entry is removed or replaced.
 */
#include "imports/pdfmodel/ImportForms.h"

#include <utility>

#include "foundation/log/ILogger.h"

namespace ImportModel {

std::unique_ptr<IForm> CreateImportForm(int formType, int index, int sourceId)
{
    switch (formType) {
    case FormType::Form1040:
    case FormType::Form1040A:
    // One class serves three types, so the type is passed on for GetFormType to report; the other
    // classes fix their own.
    case FormType::Form1040EZ: return std::make_unique<CPDFForm1040>(formType, sourceId);
    case FormType::ScheduleC:
    case FormType::ScheduleCEZ: return std::make_unique<CPDFScheduleC>(sourceId);
    case FormType::ScheduleD: return std::make_unique<CPDFScheduleD>(sourceId);
    case FormType::ScheduleE: return std::make_unique<CPDFScheduleE>(sourceId);
    case FormType::ScheduleF: return std::make_unique<CPDFScheduleF>(sourceId);
    case FormType::Form2441: return std::make_unique<CPDFForm2441>(sourceId);
    case FormType::SupportingSchedules: return std::make_unique<CPDFSuppSchedules>();
    // The braces give maker its own scope; without them the jump to default would cross its
    // initialization, which C++ rejects.
    case FormType::W2: {
        IW2FormMaker* maker = GetW2FormMaker();
        if (maker == nullptr) {
            Tax::Log(2, "ImportModel::CreateImportForm no W-2 form maker is installed");
            return nullptr;
        }
        return maker->MakeW2Form(index);
    }
    default: return nullptr;
    }
}

std::unique_ptr<IFormComplexProperty> CreateComplexProperty(int rowKind)
{
    switch (rowKind) {
    case RowKind::CareProvider: return std::make_unique<CDependentCareProvider>();
    case RowKind::RentalProperty: return std::make_unique<CRentalRoyaltyProperty>();
    case RowKind::Dependent: return std::make_unique<CDependent>();
    case RowKind::SupportingLineA:
    case RowKind::SupportingLineB: return std::make_unique<CPDFSuppSchedulesProperty>(rowKind);
    default: return nullptr;
    }
}

CPDFForm::CPDFForm(std::string name, int formType, int sourceId, int propertyPlaces)
    : name_(std::move(name)), formType_(formType), sourceId_(sourceId),
      properties_(static_cast<std::size_t>(propertyPlaces))
{
}

// Removed properties leave null places between filled ones, so the search skips nulls and runs to
// the end. With duplicates of the same id and copy, the lowest place answers.
IFormProperty* CPDFForm::FindProperty(int fieldId, int copyIndex) const
{
    for (const auto& property : properties_) {
        if (property != nullptr && property->GetFieldId() == fieldId && property->GetCopyIndex() == copyIndex)
            return property.get();
    }
    return nullptr;
}

// An absent property and one holding empty text give the same answer; use FindProperty to tell
// them apart.
std::string CPDFForm::GetPropertyText(int fieldId, int copyIndex) const
{
    const IFormProperty* property = FindProperty(fieldId, copyIndex);
    return property != nullptr ? property->GetValue() : std::string();
}

// Takes the first empty place and does not look for a property with the same id and copy;
// SetPropertyText makes that check before it comes here.
bool CPDFForm::AddProperty(std::unique_ptr<IFormProperty> property)
{
    if (property == nullptr)
        return false;
    for (auto& place : properties_) {
        if (place == nullptr) {
            place = std::move(property);
            return true;
        }
    }
    // The property has not been moved when the loop ends without a place, so its id can still be
    // read for the log. A form made with 0 places refuses without logging.
    if (!properties_.empty())
        Tax::Log(2, ("ImportModel::CPDFForm::AddProperty " + name_ + " has no place left for field " +
                     std::to_string(property->GetFieldId()))
                        .c_str());
    return false;
}

void CPDFForm::RemoveProperty(int fieldId, int copyIndex)
{
    for (auto& place : properties_) {
        if (place != nullptr && place->GetFieldId() == fieldId && place->GetCopyIndex() == copyIndex) {
            place.reset();
            return;
        }
    }
}

// Changes an existing property in place, so pointers from FindProperty stay valid. A new one needs
// a free place: when the form is full the text is dropped, and the caller gets no sign but the log
// entry.
void CPDFForm::SetPropertyText(int fieldId, const std::string& text, int copyIndex)
{
    if (IFormProperty* property = FindProperty(fieldId, copyIndex)) {
        property->SetValue(text);
        return;
    }
    auto property = CreateFormProperty(kTextPropertyKind, fieldId, copyIndex);
    property->SetValue(text);
    AddProperty(std::move(property));
}

IFormComplexProperty* CPDFForm::GetRow(int /*rowKind*/, int /*index*/) const
{
    return nullptr;
}

int CPDFForm::GetRowCount(int /*rowKind*/) const
{
    return 0;
}

bool CPDFForm::SetRow(std::unique_ptr<IFormComplexProperty> /*row*/, int /*rowKind*/, int /*index*/)
{
    return false;
}

void CPDFForm::DeleteRow(int /*rowKind*/, int /*index*/) {}

bool CPDFForm::PlaceRow(int /*rowKind*/, int /*index*/, std::unique_ptr<IFormComplexProperty> /*row*/)
{
    return false;
}

namespace {

// PlaceRow over a list: only into an empty place.
bool PlaceInList(IFormPropertyList& list, int index, std::unique_ptr<IFormComplexProperty> row)
{
    // The check for an occupied place is made here because PutAt overwrites whatever is there.
    if (row == nullptr || index < 0 || index >= list.GetSize() || list.GetAt(index) != nullptr)
        return false;
    list.PutAt(index, std::move(row));
    return true;
}

}  // namespace

// A wrong kind and an empty place both give null.
IFormComplexProperty* CListForm::GetRow(int rowKind, int index) const
{
    return rowKind == rowKind_ ? rows_.GetAt(index) : nullptr;
}

int CListForm::GetRowCount(int /*rowKind*/) const
{
    return rows_.GetCount();
}

// Whether an occupied place may be replaced is decided by the list's own SetAtRule, unlike
// PlaceRow, which refuses it under either rule.
bool CListForm::SetRow(std::unique_ptr<IFormComplexProperty> row, int rowKind, int index)
{
    return rowKind == rowKind_ && rows_.SetAt(std::move(row), index);
}

void CListForm::DeleteRow(int /*rowKind*/, int index)
{
    // RemoveAt hands back the row's ownership; dropping the result destroys the row. The rows
    // after it keep their indexes.
    rows_.RemoveAt(index);
}

bool CListForm::PlaceRow(int rowKind, int index, std::unique_ptr<IFormComplexProperty> row)
{
    return rowKind == rowKind_ && PlaceInList(rows_, index, std::move(row));
}

bool CPDFForm2441::IsValid() const
{
    // Only place 0 is looked at, so a complete provider in place 1 does not make the form valid.
    IFormComplexProperty* first = GetRow(RowKind::CareProvider, 0);
    return first != nullptr && !first->GetValue(FieldId::ProviderFirstName).empty() &&
           !first->GetValue(FieldId::ProviderTin).empty();
}

bool CPDFScheduleE::HasEmptyRow() const
{
    // The count is the number of filled places, not the last index plus one, which is how a gap
    // shows up. With rows at 0 and 2 the count is 2, and index 1 is found empty. One filled part
    // of the four is enough for a row to pass.
    const int count = GetRowCount(RowKind::RentalProperty);
    for (int index = 0; index < count; ++index) {
        IFormComplexProperty* row = GetRow(RowKind::RentalProperty, index);
        if (row == nullptr)
            return true;
        if (row->GetValue(FieldId::PropertyOtherType).empty() && row->GetValue(FieldId::PropertyStreet).empty() &&
            row->GetValue(FieldId::PropertyCity).empty() && row->GetValue(FieldId::PropertyState).empty())
            return true;
    }
    return false;
}

CPDFSuppSchedules::CPDFSuppSchedules() : CPDFForm("Supporting Schedules", FormType::SupportingSchedules, kSourceId, 0)
{
    // The places start as null pointers and the vectors keep this size, since GetRow, DeleteRow
    // and PlaceRow check an index against kLinePlaces only.
    linesA_.places.resize(kLinePlaces);
    linesB_.places.resize(kLinePlaces);
}

CPDFSuppSchedules::Lines* CPDFSuppSchedules::LinesOf(int rowKind)
{
    return rowKind == RowKind::SupportingLineA ? &linesA_ : rowKind == RowKind::SupportingLineB ? &linesB_ : nullptr;
}

const CPDFSuppSchedules::Lines* CPDFSuppSchedules::LinesOf(int rowKind) const
{
    return rowKind == RowKind::SupportingLineA ? &linesA_ : rowKind == RowKind::SupportingLineB ? &linesB_ : nullptr;
}

// Null means that the kind is not kept in a list. The row operations ask here first and turn to
// LinesOf only then, where null means an unknown kind.
IFormPropertyList* CPDFSuppSchedules::ListOf(int rowKind)
{
    if (rowKind == RowKind::CareProvider)
        return &providers_;
    return rowKind == RowKind::Dependent ? &dependents_ : nullptr;
}

const IFormPropertyList* CPDFSuppSchedules::ListOf(int rowKind) const
{
    if (rowKind == RowKind::CareProvider)
        return &providers_;
    return rowKind == RowKind::Dependent ? &dependents_ : nullptr;
}

IFormComplexProperty* CPDFSuppSchedules::GetRow(int rowKind, int index) const
{
    if (const IFormPropertyList* list = ListOf(rowKind))
        return list->GetAt(index);
    const Lines* lines = LinesOf(rowKind);
    if (lines == nullptr || index < 0 || index >= kLinePlaces)
        return nullptr;
    return lines->places[static_cast<std::size_t>(index)].get();
}

int CPDFSuppSchedules::GetRowCount(int rowKind) const
{
    if (const IFormPropertyList* list = ListOf(rowKind))
        return list->GetCount();
    const Lines* lines = LinesOf(rowKind);
    // For lines this is the number of SetRow appends, not of rows still present. After three
    // appends and DeleteRow of index 1 it is still 3, and GetRow(1) gives null.
    return lines != nullptr ? lines->appended : 0;
}

bool CPDFSuppSchedules::SetRow(std::unique_ptr<IFormComplexProperty> row, int rowKind, int index)
{
    if (IFormPropertyList* list = ListOf(rowKind))
        return list->SetAt(std::move(row), index);
    Lines* lines = LinesOf(rowKind);
    if (row == nullptr || lines == nullptr || lines->appended >= kLinePlaces)
        return false;
    // The counter is both the next place and the number used, so a place emptied by DeleteRow is
    // not filled again by a later append.
    lines->places[static_cast<std::size_t>(lines->appended++)] = std::move(row);
    return true;
}

void CPDFSuppSchedules::DeleteRow(int rowKind, int index)
{
    if (IFormPropertyList* list = ListOf(rowKind)) {
        list->RemoveAt(index);
        return;
    }
    Lines* lines = LinesOf(rowKind);
    if (lines != nullptr && index >= 0 && index < kLinePlaces)
        lines->places[static_cast<std::size_t>(index)].reset();
}

// Unlike CListForm::PlaceRow, this replaces a row already in the place. For lines it neither reads
// nor changes the append counter.
bool CPDFSuppSchedules::PlaceRow(int rowKind, int index, std::unique_ptr<IFormComplexProperty> row)
{
    if (IFormPropertyList* list = ListOf(rowKind)) {
        if (row == nullptr || index < 0 || index >= list->GetSize())
            return false;
        list->PutAt(index, std::move(row));
        return true;
    }
    Lines* lines = LinesOf(rowKind);
    if (row == nullptr || lines == nullptr || index < 0 || index >= kLinePlaces)
        return false;
    lines->places[static_cast<std::size_t>(index)] = std::move(row);
    return true;
}

}  // namespace ImportModel
