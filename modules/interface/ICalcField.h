#pragma once

#include <cstdint>

class ICalcForm;

// One field of one form copy inside a calculation module. The module owns it;
// the pointer stays valid while its copy exists and the module stays loaded.
// A value changes only through a setter followed by SetFlags(UserEntry, 1) and
// Commit, on which the module recalculates.
//
// Text outputs take (buffer, size): the text is cut to size - 1 bytes and always
// NUL-terminated when size > 0; the answer is the number of bytes written
// without the NUL (0 when there is no text). Texts are UTF-8.
class ICalcField {
public:
    // --- identity ---

    // The field's 16-bit id within its form (ids run from 1).
    virtual std::uint16_t GetFieldId() = 0;
    // Row (occurrence) number of a repeated field, 0 for a single field; the
    // last part of the per-field record keys.
    virtual std::uint16_t GetRow() = 0;
    // CalcModule::FieldKind (1 to 13).
    virtual std::uint16_t GetKind() = 0;
    // The copy that holds the field; never null for a live field.
    virtual ICalcForm* GetForm() = 0;
    // CalcModule::TextFormat of a text field (0 to 10); 0 for other kinds.
    virtual std::int32_t GetFormat() = 0;

    // --- flags and commit ---

    // Nonzero when any of the bits (CalcModule::FieldFlag) is set.
    virtual std::int32_t HasFlag(std::uint32_t bits) = 0;
    // Sets the bits when on is nonzero, clears them otherwise.
    virtual void SetFlags(std::uint32_t bits, std::int32_t on) = 0;
    // Takes a changed value into the module, which recalculates; nonzero on
    // success, 0 when the module refused the value.
    virtual std::int32_t Commit() = 0;

    // --- values ---

    // Above 0 when the field holds a value (a ticked check box or chosen option
    // holds one), else 0.
    virtual std::int32_t HasValue() = 0;
    // 1 or more when the field holds an entry (a nonzero total or a typed
    // value), else 0.
    virtual std::int32_t HasEntry() = 0;
    // Integer value (kinds 2, 5, 6); 0 when blank.
    virtual std::int32_t GetInt() = 0;
    // Amount in signed 64-bit cents (kind 1); 0 when blank.
    virtual std::int64_t GetAmount() = 0;
    // Floating value (kind 4, percentages and ratios); 0 when blank.
    virtual double GetFloat() = 0;
    // Date as a signed day number, 0 for a blank date.
    virtual std::int32_t GetDate() = 0;
    // The value as text ("X" for a checked box, empty when blank).
    virtual std::int32_t GetText(char* buffer, std::uint32_t size) = 0;
    // Length in bytes of the whole text GetText would give.
    virtual std::int32_t GetTextLength() = 0;

    // Each setter answers nonzero when the module took the value, 0 when it
    // refused it (wrong kind, protected field); Commit must follow.
    virtual std::int32_t SetInt(std::int32_t value) = 0;
    virtual std::int32_t SetAmount(std::int64_t cents) = 0;
    virtual std::int32_t SetDouble(double value) = 0;
    // Day number; 0 blanks the date.
    virtual std::int32_t SetDate(std::int32_t dayNumber) = 0;
    // Check or numeric value (0 or 1 for a check box).
    virtual std::int32_t SetCheck(std::int32_t value) = 0;
    // UTF-8 text; an empty text blanks the field.
    virtual std::int32_t SetText(const char* text) = 0;

    // --- entry limits ---

    virtual std::int32_t GetMinInt() = 0;
    virtual std::int32_t GetMaxInt() = 0;
    virtual std::int64_t GetMinAmount() = 0;
    virtual std::int64_t GetMaxAmount() = 0;
    virtual double GetMinFloat() = 0;
    virtual double GetMaxFloat() = 0;
    // Earliest date as a day number; 0 = no earliest date.
    virtual std::int32_t GetMinDate() = 0;
    // Latest date as a day number; 0 = no latest date.
    virtual std::int32_t GetMaxDate() = 0;
    // Year appended to a date typed without one; 0 = none.
    virtual std::int32_t GetDefaultYear() = 0;
    // Most characters of a text field, or the decimals of a kind-4 field; 0 =
    // not given.
    virtual std::int32_t GetLength() = 0;

    // --- lists (kinds 11 to 13) ---

    // Number of list items; 0 for other kinds.
    virtual std::int32_t GetListCount() = 0;
    // Index (from 0) of the chosen item, -1 when none.
    virtual std::int32_t GetListIndex() = 0;
    // Chooses the item at index; -1 clears the choice. Nonzero when taken.
    virtual std::int32_t SetListIndex(std::int32_t index) = 0;
    // Display text of the item at index (the entry shown in the choice list).
    virtual std::int32_t GetListText(std::int32_t index, char* buffer, std::uint32_t size) = 0;
    // Stored value text of the item at index (the text shown on the form).
    virtual std::int32_t GetListValue(std::int32_t index, char* buffer, std::uint32_t size) = 0;

    // --- module-specific states ---

    // Above 0 when the value came from the donation valuation tables.
    virtual std::int32_t GetFmvStatus() = 0;
    // Nonzero exempts the field from the line-item details check.
    virtual std::int32_t IsDetailsExempt() = 0;

    // --- other names callers use for the operations above ---

    std::int32_t IsBlank() { return HasValue() > 0 ? 0 : 1; }
    std::int32_t HasDate() { return HasValue() > 0 ? 1 : 0; }
    std::int32_t GetLong() { return GetInt(); }
    double GetDouble() { return GetFloat(); }
    double GetReal() { return GetFloat(); }
    double GetMinDouble() { return GetMinFloat(); }
    double GetMaxDouble() { return GetMaxFloat(); }
    double GetMinDecimal() { return GetMinFloat(); }
    double GetMaxDecimal() { return GetMaxFloat(); }
    std::int32_t GetDecimals() { return GetLength(); }
    std::int32_t GetMaxLength() { return GetLength(); }
    std::int32_t GetTextKind() { return GetFormat(); }
    std::int32_t GetEntryMask() { return GetFormat(); }
    std::int32_t GetOptionCount() { return GetListCount(); }
    std::int32_t GetListItemCount() { return GetListCount(); }
    std::int32_t GetSelectedIndex() { return GetListIndex(); }
    std::int32_t GetSelection() { return GetListIndex(); }
    std::int32_t SetSelection(std::int32_t index) { return SetListIndex(index); }
    std::int32_t GetListLabel(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListText(index, buffer, size);
    }
    std::int32_t GetListItem(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListText(index, buffer, size);
    }
    std::int32_t GetListItemLabel(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListText(index, buffer, size);
    }
    std::int32_t GetOptionText(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListText(index, buffer, size);
    }
    std::int32_t GetOptionDisplayText(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListText(index, buffer, size);
    }
    std::int32_t GetListItemText(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListValue(index, buffer, size);
    }
    std::int32_t GetListItemValue(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListValue(index, buffer, size);
    }
    std::int32_t GetListText2(std::int32_t index, char* buffer, std::uint32_t size)
    {
        return GetListValue(index, buffer, size);
    }

protected:
    // The module owns its fields; nobody deletes one through this interface.
    virtual ~ICalcField() = default;
};
