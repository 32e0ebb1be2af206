#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/interface/ICalcForm.h"
#include "taxmodules/engine/Catalog.h"

namespace Engine {

class Field;
class Module;

// One copy of a form of a stand-in module. Owned by its Module; fields are
// made with the copy and live as long as it. The Value API mirrors the one of
// Engine::Module for this copy (rows from 0; missing fields answer 0 or "").
class FormCopy final : public ICalcForm {
public:
    FormCopy(Module& owner, const CatalogForm& form, std::uint16_t copyNumber);
    ~FormCopy() override;
    FormCopy(const FormCopy&) = delete;
    FormCopy& operator=(const FormCopy&) = delete;

    // ----- Value API for rules -----

    const CatalogForm& Definition() const { return form; }
    Module& Owner() const { return owner; }
    std::uint16_t Number() const { return copyNumber; }
    // Field by name and row, or null; a read the module's watch notes.
    Field* FieldNamed(std::string_view name, int row = 0) const;
    std::int64_t Amount(std::string_view field, int row = 0) const;
    std::int32_t Int(std::string_view field, int row = 0) const;
    double Real(std::string_view field, int row = 0) const;
    std::int32_t Date(std::string_view field, int row = 0) const;
    bool Checked(std::string_view field, int row = 0) const;
    std::string Text(std::string_view field, int row = 0) const;
    bool SetCalcAmount(std::string_view field, std::int64_t cents, int row = 0);
    bool SetCalcInt(std::string_view field, std::int32_t value, int row = 0);
    bool SetCalcReal(std::string_view field, double value, int row = 0);
    bool SetCalcDate(std::string_view field, std::int32_t dayNumber, int row = 0);
    bool SetCalcText(std::string_view field, std::string_view text, int row = 0);

    // ----- engine internals -----

    // Fills the catalogue defaults of a new copy.
    void ApplyDefaults();
    // Empties every value and flag.
    void Clear();
    void SetNumber(std::uint16_t number) { copyNumber = number; }
    // A saved parent link waiting for its parent to be loaded.
    void SetPendingParent(std::string moduleName, std::string formName, std::uint16_t number);
    // Links a waiting parent when it exists now; drops the wait when final.
    void ResolvePendingParent(bool final);
    // The parent without resolving a waiting link.
    ICalcForm* RawParent() const { return parent; }
    Field* FieldById(std::uint16_t fieldId) const;
    // FieldNamed for a writer: not noted as a read.
    Field* FieldToWrite(std::string_view name, int row = 0) const;
    // The copy in the saved layout (SavedLayout::WriteCopy).
    std::vector<unsigned char> Serialise() const;

    // ----- ICalcForm -----

    std::uint16_t GetFormId() override;
    std::uint16_t GetCopyNumber() override;
    std::uint16_t GetCopyIndex() override;
    IFormManager* GetFormManager() override;
    std::int32_t GetFormName(char* buffer, std::uint32_t size) override;
    std::int32_t GetCopyDescription(char* buffer, std::uint32_t size) override;
    ICalcForm* GetParentForm() override;
    std::int32_t SetParentForm(ICalcForm* parentCopy, std::int32_t link) override;
    std::int32_t HasFlag(std::uint32_t bits) override;
    void SetFlags(std::uint32_t bits, std::int32_t on) override;
    std::int32_t GetFieldCount() override;
    ICalcField* GetField(std::uint16_t fieldId) override;
    void Recalculate() override;
    std::int32_t GetCheckGroup(std::uint16_t fieldId) override;
    std::int32_t SelectInGroup(std::uint16_t fieldId, std::int32_t on) override;
    std::int32_t HandlesGroupOverride(std::uint16_t fieldId) override;
    void SetGroupOverride(std::uint16_t fieldId) override;
    void ClearGroupOverride(std::uint16_t fieldId) override;
    std::uint32_t GetDataSize() override;
    std::int32_t SaveData(std::span<unsigned char> buffer) override;
    std::int32_t LoadData(std::span<const unsigned char> data) override;

private:
    Module& owner;
    const CatalogForm& form;
    std::uint16_t copyNumber;
    std::uint32_t flags = 0;
    ICalcForm* parent = nullptr;
    std::string pendingModule;
    std::string pendingForm;
    std::uint16_t pendingNumber = 0;
    // Index fieldId - 1.
    std::vector<std::unique_ptr<Field>> fields;
};

}  // namespace Engine
