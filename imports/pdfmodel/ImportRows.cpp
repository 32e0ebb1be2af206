/*
 * Holds the import's row types and the list that stores them. Each row takes text by field id,
 * maps the id to a slot of its own and ignores ids it does not know; reading goes by the same part
 * ids. IsComplete judges a row by what SetValue has recorded so far. CRowList owns rows in fixed
 * places, so removing one leaves a gap and the other indexes stay as they are.
 */
#include "imports/pdfmodel/ImportRows.h"

#include "foundation/strings/xstring.h"

namespace ImportModel {

namespace {

// The dependent lines of the 1040 page, one id per line, onto the row's part.
int DependentPart(int fieldId)
{
    struct Lines {
        int first;
        int last;
        int part;
    };
    // Each range holds the six ids of one part, one for each dependent line. Ids 28 and 33 both
    // give the first name, and 48 gives DependentSsn1. The line number is lost here, so the caller
    // must use a separate row for each line.
    static constexpr Lines lines[] = {
        {28, 33, FieldId::DependentFirstName}, {40, 45, FieldId::DependentLastName},
        {46, 51, FieldId::DependentSsn1},      {52, 57, FieldId::DependentSsn2},
        {58, 63, FieldId::DependentSsn3},      {64, 69, FieldId::DependentRelationship},
        {70, 75, FieldId::DependentMonth},     {76, 81, FieldId::DependentDay},
        {82, 87, FieldId::DependentYear},
    };
    for (const Lines& line : lines) {
        if (fieldId >= line.first && fieldId <= line.last)
            return line.part;
    }
    // Ids outside the table pass unchanged, so a caller may also use the part ids directly.
    // SetValue drops those that are no dependent part.
    return fieldId;
}

}  // namespace

bool CDependent::IsComplete() const
{
    // The flags record that SetValue was called for the part, even with empty text. For the
    // number, the first part alone counts.
    return firstNameSet_ && lastNameSet_ && ssnSet_;
}

void CDependent::SetValue(int fieldId, const std::string& text)
{
    const int part = DependentPart(fieldId);
    if (part < FieldId::DependentFirstName || part > FieldId::DependentYear)
        return;
    Part(part) = text;
    if (part == FieldId::DependentFirstName)
        firstNameSet_ = true;
    else if (part == FieldId::DependentLastName)
        lastNameSet_ = true;
    else if (part == FieldId::DependentSsn1)
        ssnSet_ = true;
}

// Reading the number joins its three parts and keeps the result in the first, which is why this
// method is not const. Parts of 3, 2 and 4 digits grow from 3 to 5 to 9 characters.
std::string CDependent::GetValue(int fieldId)
{
    switch (fieldId) {
    case FieldId::DependentSsn1: {
        std::string& ssn = Part(FieldId::DependentSsn1);
        const std::string& second = Part(FieldId::DependentSsn2);
        const std::string& third = Part(FieldId::DependentSsn3);
        // The length shows how far the join has come, so a repeated read appends nothing. If the
        // third part arrives after a first read, the 5 characters stored then are completed by the
        // next one. A first part already holding the whole number is returned as it is.
        if (ssn.size() == 3 && !second.empty())
            ssn += second;
        if (ssn.size() == 5 && !third.empty())
            ssn += third;
        return ssn;
    }
    case FieldId::DependentFirstName:
    case FieldId::DependentLastName:
    case FieldId::DependentRelationship:
    case FieldId::DependentMonth:
    case FieldId::DependentDay:
    case FieldId::DependentYear:
        return Part(fieldId);
    // The second and third number parts end here too: they are read only through DependentSsn1.
    default:
        return {};
    }
}

// These limits are only reported; SetValue stores text of any length. The same holds for the other
// row types.
int CDependent::GetMaxLength(int fieldId) const
{
    switch (fieldId) {
    case FieldId::DependentFirstName:
    case FieldId::DependentLastName: return 25;
    case FieldId::DependentSsn1:
    case FieldId::DependentSsn2:
    case FieldId::DependentSsn3: return 12;
    case FieldId::DependentRelationship: return 20;
    case FieldId::DependentMonth:
    case FieldId::DependentDay: return 2;
    case FieldId::DependentYear: return 4;
    default: return 0;
    }
}

bool CDependentCareProvider::IsComplete() const
{
    // Any one of these three parts is enough. The indexes are offsets from ProviderFirstName, as
    // in SetValue.
    return !parts_[0].empty() || !parts_[1].empty() || !parts_[3].empty();
}

void CDependentCareProvider::SetValue(int fieldId, const std::string& text)
{
    if (fieldId < FieldId::ProviderFirstName || fieldId > FieldId::ProviderZip)
        return;
    // An empty name does not erase one set earlier, whereas empty text for another part does
    // overwrite it.
    if ((fieldId == FieldId::ProviderFirstName || fieldId == FieldId::ProviderLastName) && text.empty())
        return;
    parts_[static_cast<std::size_t>(fieldId - FieldId::ProviderFirstName)] = text;
}

std::string CDependentCareProvider::GetValue(int fieldId)
{
    if (fieldId < FieldId::ProviderFirstName || fieldId > FieldId::ProviderZip)
        return {};
    return parts_[static_cast<std::size_t>(fieldId - FieldId::ProviderFirstName)];
}

int CDependentCareProvider::GetMaxLength(int fieldId) const
{
    switch (fieldId) {
    case FieldId::ProviderFirstName: return 20;
    case FieldId::ProviderLastName: return 25;
    case FieldId::ProviderTin: return 12;
    case FieldId::ProviderStreet: return 35;
    case FieldId::ProviderApartment:
    case FieldId::ProviderZip: return 10;
    case FieldId::ProviderCity: return 22;
    case FieldId::ProviderState: return 2;
    default: return 0;
    }
}

bool CRentalRoyaltyProperty::IsComplete() const
{
    constexpr unsigned describedParts = 0x1F;  // 509-513
    // Bit n stands for field 509 + n, and all five must be set. With 509-512 alone the mask is
    // 0x0F and the row is incomplete. A bit tells that the field was set, even to empty text.
    return (setMask_ & describedParts) == describedParts;
}

void CRentalRoyaltyProperty::SetValue(int fieldId, const std::string& text)
{
    if (fieldId >= FieldId::PropertyOtherType && fieldId <= FieldId::PropertyOwnerSsn) {
        const int offset = fieldId - FieldId::PropertyOtherType;
        texts_[static_cast<std::size_t>(offset)] = text;
        setMask_ |= 1U << offset;
    } else if (fieldId == FieldId::PropertyRentalCode) {
        // The rental code sets no bit, so it has no part in IsComplete.
        rentalCode_ = Tax::xstring(text).ToInt();
    } else if (fieldId == FieldId::PropertyTypeNumber) {
        const int type = Tax::xstring(text).ToInt();
        // Empty text or a zero leaves an earlier type and its bit as they were.
        if (!text.empty() && type != 0) {
            propertyType_ = type;
            setMask_ |= 1U << (FieldId::PropertyTypeNumber - FieldId::PropertyOtherType);
        }
    }
}

std::string CRentalRoyaltyProperty::GetValue(int fieldId)
{
    if (fieldId >= FieldId::PropertyOtherType && fieldId <= FieldId::PropertyOwnerSsn)
        return texts_[static_cast<std::size_t>(fieldId - FieldId::PropertyOtherType)];
    // A code outside 0-2 is read as "-1", whatever number was stored.
    if (fieldId == FieldId::PropertyRentalCode)
        return rentalCode_ >= 0 && rentalCode_ <= 2 ? std::to_string(rentalCode_) : "-1";
    if (fieldId == FieldId::PropertyTypeNumber)
        return propertyType_ > 0 ? std::to_string(propertyType_) : std::string();
    return {};
}

int CRentalRoyaltyProperty::GetMaxLength(int fieldId) const
{
    switch (fieldId) {
    case FieldId::PropertyOtherType: return 100;
    case FieldId::PropertyStreet: return 35;
    case FieldId::PropertyCity: return 22;
    case FieldId::PropertyState: return 2;
    case FieldId::PropertyZip: return 10;
    case FieldId::PropertyOwnerSsn: return 11;
    case FieldId::PropertyRentalCode:
    case FieldId::PropertyTypeNumber: return 1;
    default: return 0;
    }
}

// Turns a field id into an index from the base of the row's kind. The -1 for ids outside the texts
// makes SetValue ignore them and GetValue return empty text.
int CPDFSuppSchedulesProperty::Offset(int fieldId) const
{
    const int base = kind_ == RowKind::SupportingLineA ? FieldId::SupportingLineABase : FieldId::SupportingLineBBase;
    const int offset = fieldId - base;
    return offset >= 0 && offset < static_cast<int>(texts_.size()) ? offset : -1;
}

void CPDFSuppSchedulesProperty::SetValue(int fieldId, const std::string& text)
{
    const int offset = Offset(fieldId);
    if (offset >= 0)
        texts_[static_cast<std::size_t>(offset)] = text;
}

std::string CPDFSuppSchedulesProperty::GetValue(int fieldId)
{
    const int offset = Offset(fieldId);
    return offset >= 0 ? texts_[static_cast<std::size_t>(offset)] : std::string();
}

int CPDFSuppSchedulesProperty::GetMaxLength(int /*fieldId*/) const
{
    return 100;
}

CRowList::CRowList(int places, int addPlaces, SetAtRule rule)
    : places_(places), addPlaces_(addPlaces), rule_(rule)
{
}

// Fills the lowest gap among the first addPlaces_ places and returns its index, or -1 when they
// are all taken. Places beyond that limit are reached only by index, through SetAt or PutAt.
int CRowList::Add(std::unique_ptr<IFormComplexProperty> row)
{
    if (row == nullptr)
        return -1;
    for (int index = 0; index < addPlaces_; ++index) {
        auto& place = rows_[static_cast<std::size_t>(index)];
        if (place == nullptr) {
            place = std::move(row);
            return index;
        }
    }
    return -1;
}

bool CRowList::SetAt(std::unique_ptr<IFormComplexProperty> row, int index)
{
    if (row == nullptr || !InRange(index))
        return false;
    auto& place = rows_[static_cast<std::size_t>(index)];
    // Under EmptyOnly an occupied place keeps its row and the new one is destroyed; otherwise the
    // old row is destroyed by the assignment below.
    if (place != nullptr && rule_ == SetAtRule::EmptyOnly)
        return false;
    place = std::move(row);
    return true;
}

IFormComplexProperty* CRowList::GetAt(int index) const
{
    return InRange(index) ? rows_[static_cast<std::size_t>(index)].get() : nullptr;
}

std::unique_ptr<IFormComplexProperty> CRowList::RemoveAt(int index)
{
    if (!InRange(index))
        return nullptr;
    // Moving out leaves the place null, ready for Add or SetAt, and makes the caller the owner.
    return std::move(rows_[static_cast<std::size_t>(index)]);
}

// Does not consult the SetAtRule: a row already there is destroyed, and a null row empties the
// place.
void CRowList::PutAt(int index, std::unique_ptr<IFormComplexProperty> row)
{
    if (InRange(index))
        rows_[static_cast<std::size_t>(index)] = std::move(row);
}

// Counts filled places over the whole list, gaps excluded, so it is no upper bound for indexes:
// rows at 0 and 5 give 2.
int CRowList::GetCount() const
{
    int count = 0;
    for (int index = 0; index < places_; ++index) {
        if (rows_[static_cast<std::size_t>(index)] != nullptr)
            ++count;
    }
    return count;
}

}  // namespace ImportModel
