#pragma once

#include <array>
#include <memory>
#include <string>

#include "modules/importmodel/ImportForm.h"

// The rows of the prior-year PDF import and the lists that hold them.
namespace ImportModel {

// A dependent (row type 1). The 1040 page's one-id-per-line ids (28-33 first
// names, 40-45 last names, 46-63 SSN parts, 64-87 relationship and birth
// date) are taken as the row's own parts 517-525.
class CDependent final : public IFormComplexProperty {
public:
    int GetRowType() const override { return RowType::Dependent; }
    // First name, last name and first SSN part all set.
    bool IsComplete() const override;
    void SetValue(int fieldId, const std::string& text) override;
    // 519 gives the whole SSN: the parts are joined into the first part
    // ("123" + "45" + "6789"), which keeps the joined text.
    std::string GetValue(int fieldId) override;
    int GetMaxLength(int fieldId) const override;

private:
    std::string& Part(int rowId) { return parts_[static_cast<std::size_t>(rowId - FieldId::DependentFirstName)]; }

    std::array<std::string, 9> parts_;  // 517-525
    bool firstNameSet_ = false;
    bool lastNameSet_ = false;
    bool ssnSet_ = false;
};

// A child and dependent care provider (row type 0), parts 501-508.
class CDependentCareProvider final : public IFormComplexProperty {
public:
    int GetRowType() const override { return RowType::CareProvider; }
    // Some of first name, last name and street address set.
    bool IsComplete() const override;
    // An empty first or last name keeps the earlier one.
    void SetValue(int fieldId, const std::string& text) override;
    std::string GetValue(int fieldId) override;
    int GetMaxLength(int fieldId) const override;

private:
    std::array<std::string, 8> parts_;  // 501-508
};

// A rental or royalty property of Schedule E (row type 3), parts 509-516.
class CRentalRoyaltyProperty final : public IFormComplexProperty {
public:
    int GetRowType() const override { return RowType::RentalProperty; }
    // Description, street, city, state and ZIP all set.
    bool IsComplete() const override;
    // 515 takes the text's leading integer as the rental-or-royalty code;
    // 516 the property type number, kept unless the text gives a non-zero one.
    void SetValue(int fieldId, const std::string& text) override;
    // 515 gives "0", "1", "2" or "-1"; 516 the type when above 0, else "".
    std::string GetValue(int fieldId) override;
    int GetMaxLength(int fieldId) const override;

private:
    std::array<std::string, 6> texts_;  // 509-514
    unsigned setMask_ = 0;              // bit n: part 509 + n was set
    int rentalCode_ = -1;
    int propertyType_ = -1;
};

// A line of the supporting schedules: ten texts from the kind's base id
// (532 for kind 3, 526 for kind 4).
class CPDFSuppSchedulesProperty final : public IFormComplexProperty {
public:
    explicit CPDFSuppSchedulesProperty(int kind) : kind_(kind) {}
    int GetRowType() const override { return kind_; }
    bool IsComplete() const override { return true; }
    void SetValue(int fieldId, const std::string& text) override;
    std::string GetValue(int fieldId) override;
    int GetMaxLength(int fieldId) const override;

private:
    int Offset(int fieldId) const;

    int kind_;
    std::array<std::string, 10> texts_;
};

// The rule of a list's SetAt.
enum class SetAtRule {
    Replace,     // any place; a row held there is freed
    EmptyOnly,   // only an empty place
};

// A fixed number of row places. Add uses the first free place among the
// first addPlaces; SetAt follows the rule.
class CRowList : public IFormPropertyList {
public:
    CRowList(int places, int addPlaces, SetAtRule rule);
    int Add(std::unique_ptr<IFormComplexProperty> row) override;
    bool SetAt(std::unique_ptr<IFormComplexProperty> row, int index) override;
    IFormComplexProperty* GetAt(int index) const override;
    std::unique_ptr<IFormComplexProperty> RemoveAt(int index) override;
    void PutAt(int index, std::unique_ptr<IFormComplexProperty> row) override;
    int GetCount() const override;
    int GetSize() const override { return places_; }
    int GetTag() const override { return tag_; }
    void SetTag(int tag) override { tag_ = tag; }

private:
    bool InRange(int index) const { return index >= 0 && index < places_; }

    static constexpr int kMostPlaces = 31;
    std::array<std::unique_ptr<IFormComplexProperty>, kMostPlaces> rows_;
    int places_;
    int addPlaces_;
    SetAtRule rule_;
    int tag_ = 0;
};

// 31 dependents; SetAt replaces.
class CDependentList final : public CRowList {
public:
    CDependentList() : CRowList(31, 31, SetAtRule::Replace) {}
};

// 16 care providers; SetAt only into an empty place.
class CDependentCareProviderList final : public CRowList {
public:
    CDependentCareProviderList() : CRowList(16, 16, SetAtRule::EmptyOnly) {}
};

// 21 properties, of which Add fills only the first three (the printed
// Schedule E's columns); SetAt only into an empty place.
class CRentalRoyaltyPropertyList final : public CRowList {
public:
    CRentalRoyaltyPropertyList() : CRowList(21, 3, SetAtRule::EmptyOnly) {}
};

}  // namespace ImportModel
