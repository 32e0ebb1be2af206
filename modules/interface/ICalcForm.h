#pragma once

#include <cstdint>
#include <span>

class ICalcField;
class IFormManager;

// One copy of a form inside a calculation module. The module owns it; the
// pointer stays valid until the copy is deleted (IFormManager::DeleteFormCopy,
// IFormManager::Reset) or the module is released.
//
// Text outputs take (buffer, size) as in ICalcField. Blobs are opaque bytes in
// the module's own layout.
class ICalcForm {
public:
    // --- identity ---

    // The copy's 16-bit form id.
    virtual std::uint16_t GetFormId() = 0;
    // The copy's 16-bit copy number (used in keys and links); 0 marks an
    // unusable copy.
    virtual std::uint16_t GetCopyNumber() = 0;
    // 1-based position of the copy among the existing copies of its form.
    virtual std::uint16_t GetCopyIndex() = 0;
    // The form manager that owns the copy.
    virtual IFormManager* GetFormManager() = 0;
    // The form's name (as IFormManager::GetFormName); callers pass 64 bytes.
    virtual std::int32_t GetFormName(char* buffer, std::uint32_t size) = 0;
    // The copy's description (such as a payer's name); empty when none.
    virtual std::int32_t GetCopyDescription(char* buffer, std::uint32_t size) = 0;

    // --- links ---

    // The copy this copy is linked under, or null.
    virtual ICalcForm* GetParentForm() = 0;
    // Links this copy under parent (null unlinks) when link is nonzero; nonzero
    // on success.
    virtual std::int32_t SetParentForm(ICalcForm* parent, std::int32_t link) = 0;

    // --- flags ---

    // Nonzero when any of the bits (CalcModule::CopyFlag) is set.
    virtual std::int32_t HasFlag(std::uint32_t bits) = 0;
    // Sets the bits when on is nonzero, clears them otherwise.
    virtual void SetFlags(std::uint32_t bits, std::int32_t on) = 0;

    // --- fields ---

    // Number of fields of the copy's form; field ids run from 1 to it.
    virtual std::int32_t GetFieldCount() = 0;
    // The field with that id, or null when the form has no such field.
    virtual ICalcField* GetField(std::uint16_t fieldId) = 0;
    // Recalculates the copy.
    virtual void Recalculate() = 0;

    // --- check groups (option buttons and check boxes that exclude each other) ---

    // The field's check-group number, 0 when it belongs to no group.
    virtual std::int32_t GetCheckGroup(std::uint16_t fieldId) = 0;
    // With on nonzero, makes the field the chosen one of its group (the others
    // are cleared); with 0, clears it. Nonzero when done.
    virtual std::int32_t SelectInGroup(std::uint16_t fieldId, std::int32_t on) = 0;
    // Above 0 when the copy keeps the override of that field's group itself.
    virtual std::int32_t HandlesGroupOverride(std::uint16_t fieldId) = 0;
    // Marks the field's group as overridden by the user.
    virtual void SetGroupOverride(std::uint16_t fieldId) = 0;
    // Gives the field's group back to the module's calculation.
    virtual void ClearGroupOverride(std::uint16_t fieldId) = 0;

    // --- saved data ---

    // Size in bytes of the copy's serialized data.
    virtual std::uint32_t GetDataSize() = 0;
    // Writes the serialized data into buffer; nonzero on success, 0 when the
    // buffer is smaller than GetDataSize.
    virtual std::int32_t SaveData(std::span<unsigned char> buffer) = 0;
    // Replaces the copy's values with saved data of the same module version;
    // nonzero on success, 0 for data it cannot read (the copy is then empty).
    virtual std::int32_t LoadData(std::span<const unsigned char> data) = 0;

    // --- other names callers use for the operations above ---

    std::uint16_t GetCopyId() { return GetCopyNumber(); }
    std::int32_t HasCheckGroup(std::uint16_t fieldId) { return GetCheckGroup(fieldId); }
    std::int32_t GetChoiceGroup(std::uint16_t fieldId) { return GetCheckGroup(fieldId); }
    std::int32_t GetRadioGroup(std::uint16_t fieldId) { return GetCheckGroup(fieldId); }
    std::int32_t IsOptionField(std::uint16_t fieldId) { return GetCheckGroup(fieldId); }
    std::int32_t ApplyCheckGroup(std::uint16_t fieldId, std::int32_t on) { return SelectInGroup(fieldId, on); }
    std::int32_t SelectChoice(std::uint16_t fieldId, std::int32_t on) { return SelectInGroup(fieldId, on); }
    std::int32_t SelectOption(std::uint16_t fieldId, std::int32_t on) { return SelectInGroup(fieldId, on); }
    std::int32_t SetOptionOn(std::uint16_t fieldId, std::int32_t on = 1) { return SelectInGroup(fieldId, on); }
    std::int32_t SetCheckByField(std::uint16_t fieldId, std::int32_t on) { return SelectInGroup(fieldId, on); }
    std::int32_t SelectCheckBox(std::uint16_t fieldId) { return SelectInGroup(fieldId, 1); }

protected:
    // The module owns its copies; nobody deletes one through this interface.
    virtual ~ICalcForm() = default;
};
