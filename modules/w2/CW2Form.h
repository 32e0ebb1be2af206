#pragma once

#include <array>
#include <memory>
#include <string>

#include "modules/importmodel/ImportForm.h"

// The W-2 of the imported-form family (form type 500): one page of single
// values, no rows. It has 30 places for properties over its whole life: a
// removed property leaves its place empty and a new one takes the next
// place, so a form holds every W-2 box once, at copy index 0.
class CW2Form final : public ImportModel::IForm {
public:
    static constexpr std::size_t kMaxProperties = 30;

    std::string GetName() const override { return "W2"; }
    int GetFormType() const override { return ImportModel::FormType::W2; }
    int GetSourceId() const override { return -1; }
    // The first property in a used place with that field id and index.
    ImportModel::IFormProperty* FindProperty(int fieldId, int copyIndex) const override;
    std::string GetPropertyText(int fieldId, int copyIndex) const override;
    // Takes the next place; false (the property freed) when all 30 were used.
    bool AddProperty(std::unique_ptr<ImportModel::IFormProperty> property) override;
    // Frees the property and empties its place; the place stays used.
    void RemoveProperty(int fieldId, int copyIndex) override;
    // A missing property is made as a text property, which reports index 0
    // whatever index was asked.
    void SetPropertyText(int fieldId, const std::string& text, int copyIndex) override;
    ImportModel::IFormComplexProperty* GetRow(int, int) const override { return nullptr; }
    int GetRowCount(int) const override { return 0; }
    bool SetRow(std::unique_ptr<ImportModel::IFormComplexProperty>, int, int) override { return false; }
    void DeleteRow(int, int) override {}
    bool PlaceRow(int, int, std::unique_ptr<ImportModel::IFormComplexProperty>) override { return false; }
    bool IsValid() const override { return true; }
    bool HasEmptyRow() const override { return false; }

    // Places used so far, emptied ones included.
    std::size_t UsedPlaces() const { return used_; }

private:
    std::size_t used_ = 0;
    std::array<std::unique_ptr<ImportModel::IFormProperty>, kMaxProperties> properties_;
};

// The maker the imported-form factory asks for type 500; installed at
// start-up (ImportModel::SetW2FormMaker).
class CW2FormMaker final : public ImportModel::IW2FormMaker {
public:
    // The index is not used by the W-2 form.
    std::unique_ptr<ImportModel::IForm> MakeW2Form(int) override { return std::make_unique<CW2Form>(); }
};
