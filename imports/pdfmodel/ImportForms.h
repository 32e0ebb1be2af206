#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imports/pdfmodel/ImportRows.h"
#include "modules/importmodel/ImportForm.h"

// The forms of the prior-year PDF import.
namespace ImportModel {

// A new form of the type (ImportModel::FormType): 0-2 the 1040 family, 3 and
// 4 Schedule C, 6 D, 7 E, 8 F, 10 Form 2441, 14 the supporting schedules, 500
// the W-2 form from the installed maker (which alone receives the index).
// Null for any other type and for 500 without a maker.
std::unique_ptr<IForm> CreateImportForm(int formType, int index, int sourceId);

// A new row of the kind (ImportModel::RowKind 0-4), or null.
std::unique_ptr<IFormComplexProperty> CreateComplexProperty(int rowKind);

// What the forms share: name, type, source id and a fixed number of property
// places (none for the forms that hold only rows). A place RemoveProperty
// emptied is used again, so a form holds at most its places at once and never
// writes past them. The row operations answer as a form without rows.
class CPDFForm : public IForm {
public:
    CPDFForm(std::string name, int formType, int sourceId, int propertyPlaces);
    std::string GetName() const override { return name_; }
    int GetFormType() const override { return formType_; }
    int GetSourceId() const override { return sourceId_; }
    IFormProperty* FindProperty(int fieldId, int copyIndex) const override;
    std::string GetPropertyText(int fieldId, int copyIndex) const override;
    bool AddProperty(std::unique_ptr<IFormProperty> property) override;
    void RemoveProperty(int fieldId, int copyIndex) override;
    void SetPropertyText(int fieldId, const std::string& text, int copyIndex) override;
    IFormComplexProperty* GetRow(int rowKind, int index) const override;
    int GetRowCount(int rowKind) const override;
    bool SetRow(std::unique_ptr<IFormComplexProperty> row, int rowKind, int index) override;
    void DeleteRow(int rowKind, int index) override;
    bool PlaceRow(int rowKind, int index, std::unique_ptr<IFormComplexProperty> row) override;
    bool IsValid() const override { return true; }
    bool HasEmptyRow() const override { return false; }

    int GetPropertyPlaces() const { return static_cast<int>(properties_.size()); }

private:
    std::string name_;
    int formType_;
    int sourceId_;
    std::vector<std::unique_ptr<IFormProperty>> properties_;  // fixed size: the places
};

// A form whose rows are one list of one row kind: GetRow and SetRow answer
// that kind only; GetRowCount and DeleteRow take any kind; PlaceRow stores
// only into an empty place.
class CListForm : public CPDFForm {
public:
    IFormComplexProperty* GetRow(int rowKind, int index) const override;
    int GetRowCount(int rowKind) const override;
    bool SetRow(std::unique_ptr<IFormComplexProperty> row, int rowKind, int index) override;
    void DeleteRow(int rowKind, int index) override;
    bool PlaceRow(int rowKind, int index, std::unique_ptr<IFormComplexProperty> row) override;

protected:
    CListForm(std::string name, int formType, int sourceId, int propertyPlaces, int rowKind, CRowList& rows)
        : CPDFForm(std::move(name), formType, sourceId, propertyPlaces), rowKind_(rowKind), rows_(rows)
    {
    }

private:
    int rowKind_;
    CRowList& rows_;  // a member of the derived form, made before this base is used
};

// Form 1040, 1040A or 1040EZ (reports the type it was made with): values and
// up to 31 dependents (row kind 2).
class CPDFForm1040 final : public CListForm {
public:
    // Enough places for every id the 1040 pages' maps and readers set at once
    // (the page's values, the split name and address parts and the 120 ids of
    // the additional dependents' statement), with room to spare.
    static constexpr int kPlaces = 200;

    CPDFForm1040(int formType, int sourceId)
        : CListForm("", formType, sourceId, kPlaces, RowKind::Dependent, dependents_)
    {
    }

private:
    CDependentList dependents_;
};

// Form 2441: care providers only (row kind 0); valid when the first provider
// has a first name and an identification number.
class CPDFForm2441 final : public CListForm {
public:
    explicit CPDFForm2441(int sourceId)
        : CListForm("Form 2441", FormType::Form2441, sourceId, 0, RowKind::CareProvider, providers_)
    {
    }
    bool IsValid() const override;

private:
    CDependentCareProviderList providers_;
};

// Schedule C or C-EZ, both reported as type 3.
class CPDFScheduleC final : public CPDFForm {
public:
    explicit CPDFScheduleC(int sourceId) : CPDFForm("Schedule C", FormType::ScheduleC, sourceId, 30) {}
};

// Schedule D; also holds the Form 2210 values read with it.
class CPDFScheduleD final : public CPDFForm {
public:
    explicit CPDFScheduleD(int sourceId) : CPDFForm("Schedule D", FormType::ScheduleD, sourceId, 5) {}
};

// Schedule E: rental and royalty properties only (row kind 1).
class CPDFScheduleE final : public CListForm {
public:
    explicit CPDFScheduleE(int sourceId)
        : CListForm("Schedule E", FormType::ScheduleE, sourceId, 0, RowKind::RentalProperty, properties_)
    {
    }
    // A place below the count without a row, or a row without description,
    // street, city and state.
    bool HasEmptyRow() const override;

private:
    CRentalRoyaltyPropertyList properties_;
};

class CPDFScheduleF final : public CPDFForm {
public:
    explicit CPDFScheduleF(int sourceId) : CPDFForm("Schedule F", FormType::ScheduleF, sourceId, 25) {}
};

// The supporting schedules (source id always 6): care providers (kind 0),
// dependents (kind 2) and up to 200 lines of each of kinds 3 and 4, which
// SetRow appends whatever the index.
class CPDFSuppSchedules final : public CPDFForm {
public:
    static constexpr int kSourceId = 6;
    static constexpr int kLinePlaces = 200;

    CPDFSuppSchedules();
    IFormComplexProperty* GetRow(int rowKind, int index) const override;
    int GetRowCount(int rowKind) const override;
    bool SetRow(std::unique_ptr<IFormComplexProperty> row, int rowKind, int index) override;
    void DeleteRow(int rowKind, int index) override;
    bool PlaceRow(int rowKind, int index, std::unique_ptr<IFormComplexProperty> row) override;

private:
    struct Lines {
        std::vector<std::unique_ptr<IFormComplexProperty>> places;  // kLinePlaces
        int appended = 0;
    };
    Lines* LinesOf(int rowKind);
    const Lines* LinesOf(int rowKind) const;
    IFormPropertyList* ListOf(int rowKind);
    const IFormPropertyList* ListOf(int rowKind) const;

    CDependentCareProviderList providers_;
    CDependentList dependents_;
    Lines linesA_;
    Lines linesB_;
};

}  // namespace ImportModel
