#pragma once

#include <atomic>
#include <memory>
#include <string>

// The model of what an import read from another return before it is
// written into the open one: forms holding single values (properties) and
// repeated groups (rows), each addressed by one field-id numbering shared by
// every import. The prior-year PDF import's forms (imports/pdfmodel) and the
// W-2 import's form (modules/w2) implement IForm; this header stays below
// both, so neither includes the other.
//
// Ownership: a form owns every property and row stored in it. Operations that
// take a std::unique_ptr take the object whether they store it or refuse it;
// a refused object is freed, never left to the caller to forget.
namespace ImportModel {

// Form types (IForm::GetFormType, CreateImportForm).
namespace FormType {
inline constexpr int Form1040 = 0;
inline constexpr int Form1040A = 1;
inline constexpr int Form1040EZ = 2;
inline constexpr int ScheduleC = 3;
inline constexpr int ScheduleCEZ = 4;  // made as a Schedule C, which reports 3
inline constexpr int ScheduleD = 6;
inline constexpr int ScheduleE = 7;
inline constexpr int ScheduleF = 8;
inline constexpr int Form2210 = 9;  // no form class: its ids are read into Schedule D
inline constexpr int Form2441 = 10;
inline constexpr int Form8914 = 12;  // no form class
inline constexpr int SupportingSchedules = 14;
inline constexpr int W2 = 500;
}  // namespace FormType

// Row kinds: which row list of a form an operation addresses.
namespace RowKind {
inline constexpr int CareProvider = 0;
inline constexpr int RentalProperty = 1;
inline constexpr int Dependent = 2;
inline constexpr int SupportingLineA = 3;  // parts 532-541
inline constexpr int SupportingLineB = 4;  // parts 526-535
}  // namespace RowKind

// What IFormComplexProperty::GetRowType answers; it differs from the row
// kind for dependents and rental properties.
namespace RowType {
inline constexpr int CareProvider = 0;
inline constexpr int Dependent = 1;
inline constexpr int RentalProperty = 3;
}  // namespace RowType

// Field ids: 1-214 single values (1040 family 1-124, Form 2441 125-146,
// Schedule C 147-175, Schedule D 176-178, Schedule E 179-197, Schedule F
// 198-211, Form 2210 212-213, Form 8914 214); 215-334 the additional
// dependents' statement; 501-541 parts of rows; 800-849 W-2 boxes.
namespace FieldId {
inline constexpr int ProviderFirstName = 501;
inline constexpr int ProviderLastName = 502;
inline constexpr int ProviderTin = 503;
inline constexpr int ProviderStreet = 504;
inline constexpr int ProviderApartment = 505;
inline constexpr int ProviderCity = 506;
inline constexpr int ProviderState = 507;
inline constexpr int ProviderZip = 508;
inline constexpr int PropertyOtherType = 509;
inline constexpr int PropertyStreet = 510;
inline constexpr int PropertyCity = 511;
inline constexpr int PropertyState = 512;
inline constexpr int PropertyZip = 513;
inline constexpr int PropertyOwnerSsn = 514;
inline constexpr int PropertyRentalCode = 515;
inline constexpr int PropertyTypeNumber = 516;
inline constexpr int DependentFirstName = 517;
inline constexpr int DependentLastName = 518;
inline constexpr int DependentSsn1 = 519;
inline constexpr int DependentSsn2 = 520;
inline constexpr int DependentSsn3 = 521;
inline constexpr int DependentRelationship = 522;
inline constexpr int DependentMonth = 523;
inline constexpr int DependentDay = 524;
inline constexpr int DependentYear = 525;
inline constexpr int SupportingLineBBase = 526;  // row kind 4
inline constexpr int SupportingLineABase = 532;  // row kind 3
inline constexpr int FirstW2Box = 800;
inline constexpr int LastW2Box = 849;
}  // namespace FieldId

// Data types of field ids and the most characters a value of each holds.
namespace DataType {
inline constexpr int None = -1;
inline constexpr int Street = 0;
inline constexpr int FirstName = 1;
inline constexpr int LastName = 2;
inline constexpr int Ssn = 3;
inline constexpr int Ein = 4;
inline constexpr int Zip = 5;
inline constexpr int City = 6;
inline constexpr int State = 7;
inline constexpr int MiddleInitial = 8;
inline constexpr int Apartment = 9;
inline constexpr int CheckBox = 10;
inline constexpr int Phone = 11;
inline constexpr int Amount = 14;
inline constexpr int Code = 15;
inline constexpr int Description = 16;
inline constexpr int Date = 17;
inline constexpr int Month = 18;
inline constexpr int Day = 19;
inline constexpr int Year = 20;
}  // namespace DataType

// The data type of a field id; DataType::None for ids without one.
constexpr int DataTypeOfField(int fieldId)
{
    struct Span {
        int first;
        int last;
        int type;
    };
    constexpr Span spans[] = {
        {1, 6, DataType::Ssn},          {7, 8, DataType::FirstName},     {9, 10, DataType::MiddleInitial},
        {11, 12, DataType::LastName},   {13, 14, DataType::Code},        {15, 16, DataType::LastName},
        {17, 18, DataType::Date},       {19, 19, DataType::Street},      {20, 20, DataType::Apartment},
        {21, 21, DataType::City},       {22, 22, DataType::State},       {23, 23, DataType::Zip},
        {24, 26, DataType::Street},     {27, 27, DataType::Amount},      {28, 33, DataType::FirstName},
        {34, 39, DataType::MiddleInitial}, {40, 45, DataType::LastName}, {46, 63, DataType::Ssn},
        {64, 69, DataType::Code},       {70, 75, DataType::Month},       {76, 81, DataType::Day},
        {82, 87, DataType::Year},       {88, 93, DataType::CheckBox},    {94, 94, DataType::FirstName},
        {95, 95, DataType::MiddleInitial}, {96, 96, DataType::LastName}, {97, 97, DataType::FirstName},
        {98, 98, DataType::MiddleInitial}, {99, 99, DataType::LastName}, {100, 101, DataType::Phone},
        {102, 102, DataType::Amount},   {103, 104, DataType::Code},      {105, 106, DataType::CheckBox},
        {107, 107, DataType::Description}, {108, 108, DataType::Phone},  {109, 109, DataType::Code},
        {110, 111, DataType::CheckBox}, {112, 112, DataType::Amount},    {113, 124, DataType::Ssn},
        {147, 148, DataType::LastName}, {149, 149, DataType::Street},    {150, 150, DataType::City},
        {151, 151, DataType::State},    {152, 152, DataType::Zip},       {153, 153, DataType::Code},
        {154, 156, DataType::CheckBox}, {157, 157, DataType::Description}, {158, 160, DataType::CheckBox},
        {161, 161, DataType::Description}, {162, 162, DataType::Amount}, {163, 171, DataType::Description},
        {172, 172, DataType::Ssn},      {173, 174, DataType::CheckBox},  {175, 175, DataType::Ein},
        {176, 178, DataType::Amount},   {179, 181, DataType::Description}, {182, 184, DataType::Street},
        {185, 187, DataType::City},     {188, 190, DataType::State},     {191, 193, DataType::Zip},
        {197, 197, DataType::Ssn},      {198, 198, DataType::LastName},  {199, 199, DataType::Code},
        {200, 201, DataType::CheckBox}, {202, 207, DataType::Description}, {208, 208, DataType::Ssn},
        {209, 210, DataType::CheckBox}, {211, 211, DataType::Ein},       {212, 214, DataType::Amount},
        {335, 335, DataType::Code},     {501, 501, DataType::FirstName}, {502, 502, DataType::LastName},
        {503, 503, DataType::Ssn},      {504, 504, DataType::Street},    {505, 505, DataType::Apartment},
        {506, 506, DataType::City},     {507, 507, DataType::State},     {508, 508, DataType::Zip},
        {509, 509, DataType::Description}, {510, 510, DataType::Street}, {511, 511, DataType::City},
        {512, 512, DataType::State},    {513, 513, DataType::Zip},       {514, 514, DataType::Ssn},
        {515, 515, DataType::CheckBox}, {516, 516, DataType::Code},      {517, 517, DataType::FirstName},
        {518, 518, DataType::LastName}, {519, 521, DataType::Ssn},       {522, 522, DataType::Code},
        {526, 537, DataType::Description}, {800, 800, DataType::Ssn},    {801, 801, DataType::Ein},
        {802, 802, DataType::LastName}, {803, 803, DataType::Street},    {804, 804, DataType::City},
        {805, 805, DataType::State},    {806, 806, DataType::Zip},       {808, 808, DataType::FirstName},
        {809, 809, DataType::LastName}, {810, 810, DataType::MiddleInitial}, {811, 811, DataType::Street},
        {812, 812, DataType::City},     {813, 813, DataType::Zip},       {814, 824, DataType::Amount},
        {826, 826, DataType::Amount},   {828, 828, DataType::Amount},    {830, 830, DataType::Amount},
        {832, 832, DataType::Amount},   {833, 835, DataType::CheckBox},  {842, 842, DataType::State},
        {843, 843, DataType::FirstName}, {844, 847, DataType::Amount},   {849, 849, DataType::State},
    };
    for (const Span& span : spans) {
        if (fieldId >= span.first && fieldId <= span.last)
            return span.type;
    }
    return DataType::None;
}

// The most characters a value of the data type holds; 20 for any other type.
constexpr int MaxLengthOfDataType(int dataType)
{
    switch (dataType) {
    case DataType::Street: return 35;
    case DataType::FirstName: return 20;
    case DataType::LastName: return 25;
    case DataType::Ssn: return 11;
    case DataType::Ein: return 10;
    case DataType::Zip: return 10;
    case DataType::City: return 22;
    case DataType::State: return 2;
    case DataType::MiddleInitial: return 1;
    case DataType::Apartment: return 10;
    case DataType::CheckBox: return 1;
    case DataType::Phone: return 13;
    case DataType::Amount: return 11;
    case DataType::Code: return 11;
    case DataType::Description: return 100;
    case DataType::Date: return 20;
    case DataType::Month: return 2;
    case DataType::Day: return 2;
    case DataType::Year: return 4;
    default: return 20;
    }
}

// A single value, found by (field id, copy index). The value is kept exactly
// as set; the maximum length is advice for whoever writes it into a return.
class IFormProperty {
public:
    virtual ~IFormProperty() = default;
    virtual int GetDataType() const = 0;
    virtual int GetFieldId() const = 0;
    virtual int GetCopyIndex() const = 0;
    // A second text beside the value; empty when made.
    virtual void SetText(const std::string& text) = 0;
    virtual const std::string& GetText() const = 0;
    virtual void SetValue(const std::string& value) = 0;
    virtual const std::string& GetValue() const = 0;
    virtual void SetMaxLength(int length) = 0;
    virtual int GetMaxLength() const = 0;
};

// A row: several parts keyed by field id. Ids the row does not know are
// ignored by SetValue, read as "" and have maximum length 0.
class IFormComplexProperty {
public:
    virtual ~IFormComplexProperty() = default;
    virtual int GetRowType() const = 0;
    virtual bool IsComplete() const = 0;
    virtual void SetValue(int fieldId, const std::string& text) = 0;
    virtual std::string GetValue(int fieldId) = 0;
    virtual int GetMaxLength(int fieldId) const = 0;
};

// A fixed number of places for rows, all empty when made. The list owns the
// rows it holds. An index outside the list does nothing and answers -1, false
// or null; a row the list does not store is freed.
class IFormPropertyList {
public:
    virtual ~IFormPropertyList() = default;
    // Stores the row in the first free place the list allows; its index, or -1.
    virtual int Add(std::unique_ptr<IFormComplexProperty> row) = 0;
    // Stores the row at the index under the list's own rule; whether it did.
    virtual bool SetAt(std::unique_ptr<IFormComplexProperty> row, int index) = 0;
    virtual IFormComplexProperty* GetAt(int index) const = 0;
    // Empties the place and hands its row back.
    virtual std::unique_ptr<IFormComplexProperty> RemoveAt(int index) = 0;
    // Overwrites the place; a row held there before is freed.
    virtual void PutAt(int index, std::unique_ptr<IFormComplexProperty> row) = 0;
    // Occupied places, not the highest index.
    virtual int GetCount() const = 0;
    virtual int GetSize() const = 0;
    virtual int GetTag() const = 0;
    virtual void SetTag(int tag) = 0;
};

// One imported form. Forms without properties answer FindProperty with null
// and ignore the calls that store properties; forms without rows answer the
// row operations with null, 0, nothing or false.
class IForm {
public:
    virtual ~IForm() = default;
    // "" for the 1040 family, else the form's title ("Schedule C", "W2").
    virtual std::string GetName() const = 0;
    virtual int GetFormType() const = 0;
    // The source software's id the reader gave; -1 for a form read from the
    // open return and for the W-2 form.
    virtual int GetSourceId() const = 0;
    virtual IFormProperty* FindProperty(int fieldId, int copyIndex) const = 0;
    // The value of that property, or "".
    virtual std::string GetPropertyText(int fieldId, int copyIndex) const = 0;
    // Appends the property; false when the form holds no properties or has no
    // place left (the property is then freed).
    virtual bool AddProperty(std::unique_ptr<IFormProperty> property) = 0;
    // Deletes the first matching property.
    virtual void RemoveProperty(int fieldId, int copyIndex) = 0;
    // Finds the property or makes a text property (CreateFormProperty), then
    // sets its value.
    virtual void SetPropertyText(int fieldId, const std::string& text, int copyIndex) = 0;
    virtual IFormComplexProperty* GetRow(int rowKind, int index) const = 0;
    virtual int GetRowCount(int rowKind) const = 0;
    // Stores the row under the form's rule for that kind; false (row freed)
    // when the form refuses it.
    virtual bool SetRow(std::unique_ptr<IFormComplexProperty> row, int rowKind, int index) = 0;
    virtual void DeleteRow(int rowKind, int index) = 0;
    // Stores the row at an empty place; false (row freed) when the place is
    // taken or the form holds no such rows.
    virtual bool PlaceRow(int rowKind, int index, std::unique_ptr<IFormComplexProperty> row) = 0;
    // Whether the form has the data it needs (false only for a Form 2441
    // without a named first provider).
    virtual bool IsValid() const = 0;
    // Whether a row is missing or empty (only Schedule E answers true).
    virtual bool HasEmptyRow() const = 0;
};

// The text property every import makes, the W-2 form's included.
class CTextProperty final : public IFormProperty {
public:
    CTextProperty(int fieldId, int copyIndex)
        : fieldId_(fieldId), dataType_(DataTypeOfField(fieldId)), maxLength_(MaxLengthOfDataType(dataType_)),
          copyIndex_(copyIndex)
    {
    }
    int GetDataType() const override { return dataType_; }
    int GetFieldId() const override { return fieldId_; }
    int GetCopyIndex() const override { return copyIndex_; }
    void SetText(const std::string& text) override { text_ = text; }
    const std::string& GetText() const override { return text_; }
    void SetValue(const std::string& value) override { value_ = value; }
    const std::string& GetValue() const override { return value_; }
    void SetMaxLength(int length) override { maxLength_ = length; }
    int GetMaxLength() const override { return maxLength_; }

private:
    int fieldId_;
    int dataType_;
    int maxLength_;
    int copyIndex_;
    std::string value_;
    std::string text_;
};

// Property kinds of CreateFormProperty: only a text property exists.
inline constexpr int kTextPropertyKind = 0;

// A new property of that kind for the field, or null for any other kind.
inline std::unique_ptr<IFormProperty> CreateFormProperty(int propertyKind, int fieldId, int copyIndex)
{
    if (propertyKind != kTextPropertyKind)
        return nullptr;
    return std::make_unique<CTextProperty>(fieldId, copyIndex);
}

// Makes the W-2 form (form type 500) for CreateImportForm. The W-2 import
// installs its maker at start-up; until it does, type 500 is refused. The
// maker is not owned and must outlive every import.
class IW2FormMaker {
public:
    virtual ~IW2FormMaker() = default;
    // index: the form's position among the W-2 forms of the import.
    virtual std::unique_ptr<IForm> MakeW2Form(int index) = 0;
};

namespace Internal {
inline std::atomic<IW2FormMaker*>& W2FormMakerSlot()
{
    static std::atomic<IW2FormMaker*> maker{nullptr};
    return maker;
}
}  // namespace Internal

// Installs (or with null removes) the W-2 form's maker.
inline void SetW2FormMaker(IW2FormMaker* maker)
{
    Internal::W2FormMakerSlot().store(maker);
}

inline IW2FormMaker* GetW2FormMaker()
{
    return Internal::W2FormMakerSlot().load();
}

}  // namespace ImportModel
