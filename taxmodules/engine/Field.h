#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "modules/interface/ICalcField.h"
#include "taxmodules/engine/Catalog.h"

namespace Engine {

class FormCopy;

// One field (one row of a catalogue field) of a form copy. The value is held
// by kind: a number (amount cents, integer, check, option, day number), a real
// (decimal) or a text (text kinds and lists, a list holding its item's value).
class Field final : public ICalcField {
public:
    Field(FormCopy& copy, const CatalogField& definition, std::uint16_t fieldId, std::uint16_t row);
    ~Field() override = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const CatalogField& Definition() const { return def; }
    bool IsNumberKind() const;
    bool IsRealKind() const;
    bool IsTextKind() const;
    // The value for saving: a number, a real, a text.
    std::int64_t Number() const { return number; }
    double RealValue() const { return real; }
    const std::string& TextValue() const { return text; }
    std::uint32_t Flags() const { return flags; }
    // Stores a value as saved (no limits, no rounding); false when the kind
    // cannot hold it.
    void RestoreNumber(std::int64_t value) { number = value; }
    void RestoreReal(double value) { real = value; }
    void RestoreText(std::string value) { text = std::move(value); }
    void RestoreFlags(std::uint32_t value) { flags = value; }
    // True when a saved number is one this field can hold: an amount within
    // the engine's amount limit, any other number kind within 32 bits. A
    // loader refuses anything else rather than keep a different figure.
    bool CanRestoreNumber(std::int64_t value) const;
    // Blank value, catalogue flags.
    void Clear();
    // The value as text (as GetText) and from text (as SetText, without
    // touching flags); FromText answers false for a text that does not parse.
    std::string AsText() const;
    bool FromText(std::string_view value);
    // Writers of the rules: false when the user overrides the field or the
    // value is refused.
    bool CalcNumber(std::int64_t value);
    bool CalcReal(double value);
    bool CalcText(std::string_view value);
    bool Overridden() const;

    // ----- ICalcField -----

    std::uint16_t GetFieldId() override { return fieldId; }
    std::uint16_t GetRow() override { return row; }
    std::uint16_t GetKind() override { return def.kind; }
    ICalcForm* GetForm() override;
    std::int32_t GetFormat() override;
    std::int32_t HasFlag(std::uint32_t bits) override;
    void SetFlags(std::uint32_t bits, std::int32_t on) override;
    std::int32_t Commit() override;
    std::int32_t HasValue() override;
    std::int32_t HasEntry() override;
    std::int32_t GetInt() override;
    std::int64_t GetAmount() override;
    double GetFloat() override;
    std::int32_t GetDate() override;
    std::int32_t GetText(char* buffer, std::uint32_t size) override;
    std::int32_t GetTextLength() override;
    std::int32_t SetInt(std::int32_t value) override;
    std::int32_t SetAmount(std::int64_t cents) override;
    std::int32_t SetDouble(double value) override;
    std::int32_t SetDate(std::int32_t dayNumber) override;
    std::int32_t SetCheck(std::int32_t value) override;
    std::int32_t SetText(const char* value) override;
    std::int32_t GetMinInt() override;
    std::int32_t GetMaxInt() override;
    std::int64_t GetMinAmount() override;
    std::int64_t GetMaxAmount() override;
    double GetMinFloat() override;
    double GetMaxFloat() override;
    std::int32_t GetMinDate() override;
    std::int32_t GetMaxDate() override;
    std::int32_t GetDefaultYear() override { return def.defaultYear; }
    std::int32_t GetLength() override { return def.length; }
    std::int32_t GetListCount() override;
    std::int32_t GetListIndex() override;
    std::int32_t SetListIndex(std::int32_t index) override;
    std::int32_t GetListText(std::int32_t index, char* buffer, std::uint32_t size) override;
    std::int32_t GetListValue(std::int32_t index, char* buffer, std::uint32_t size) override;
    std::int32_t GetFmvStatus() override { return 0; }
    std::int32_t IsDetailsExempt() override { return def.detailsExempt ? 1 : 0; }

private:
    // Recalculates first when a bulk write left this field behind: one the
    // catalogue marks calculated or the rules have written.
    void Current();
    // The list's items: the catalogue's, or one per copy of the source form
    // (DynamicListItems.cpp).
    std::vector<CatalogListItem> ListItems() const;
    bool StoreNumber(std::int64_t value);
    bool StoreReal(double value);
    bool StoreText(std::string_view value);

    FormCopy& copy;
    const CatalogField& def;
    std::uint16_t fieldId;
    std::uint16_t row;
    std::uint32_t flags = 0;
    bool computed = false;  // the rules have written it
    std::int64_t number = 0;
    double real = 0.0;
    std::string text;
};

}  // namespace Engine
