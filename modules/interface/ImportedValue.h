#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"

// The one way an import (a spreadsheet, a K-1, a converted return, a W-2
// download, the stock assistant's page) writes a value into a field of the
// return: the value, the field's entry marks by name, the copy's changed
// mark where asked, then the commit on which the module recalculates. The
// module host's figures generation is the caller's: this layer knows only
// the module interface.
namespace CalcModule {

// How a written field is marked.
enum class ImportMark {
    // As the user's own entry (FieldFlag::UserEntry).
    Typed,
    // Taken from a converted return and holding a value: entered and
    // transferred; the typed and converted-PDF marks cleared.
    Converted,
    // Taken from a converted return but blank: entered only; the typed,
    // converted-PDF and transferred marks cleared.
    ConvertedBlank,
    // Typed over the module's calculation (FieldFlag::Overridden), on top
    // of the entry marks already set.
    Overriding,
    // Not marked: the value alone.
    None,
};

// A value of one of the field setters, or none where the caller set the
// value through the module's own rules and only the marks remain.
class ImportedValue {
public:
    enum class Setter { Amount, Integer, Date, Check, CheckedInGroup, SelectedInGroup, Text, ListIndex, None };

    static ImportedValue Amount(std::int64_t cents) { return ImportedValue(Setter::Amount, cents); }
    static ImportedValue Integer(std::int32_t number) { return ImportedValue(Setter::Integer, number); }
    // A day number; 0 blank.
    static ImportedValue Date(std::int32_t dayNumber) { return ImportedValue(Setter::Date, dayNumber); }
    static ImportedValue Check(std::int32_t value) { return ImportedValue(Setter::Check, value); }
    // Checked, and the only one checked of its check group when the copy
    // is given and the field has a group.
    static ImportedValue CheckedInGroup() { return ImportedValue(Setter::CheckedInGroup, 1); }
    // Selected in its check group through the copy (the module clears the
    // group's others); a field of no group stays as it was.
    static ImportedValue SelectedInGroup() { return ImportedValue(Setter::SelectedInGroup, 1); }
    static ImportedValue Text(std::string text) { return ImportedValue(std::move(text)); }
    static ImportedValue ListIndex(std::int32_t index) { return ImportedValue(Setter::ListIndex, index); }
    // Nothing written: the field is only marked (and committed).
    static ImportedValue Marked() { return ImportedValue(Setter::None, 0); }

    Setter setter() const { return setter_; }
    std::int64_t number() const { return number_; }
    const std::string& text() const { return text_; }

private:
    ImportedValue(Setter setter, std::int64_t number) : setter_(setter), number_(number) {}
    explicit ImportedValue(std::string text) : setter_(Setter::Text), text_(std::move(text)) {}

    Setter setter_;
    std::int64_t number_ = 0;
    std::string text_;
};

// What goes with the value.
struct ImportWrite {
    ImportMark mark = ImportMark::Typed;
    // The field's copy: its check group, and its changed mark with markCopy.
    ICalcForm* copy = nullptr;
    // The copy marked changed (CopyFlag::Changed).
    bool markCopy = false;
    // Committed last; off where the caller recalculates the copy once after
    // many fields.
    bool commit = true;
};

// The field's entry marks of `mark` set, and the ones it excludes cleared.
inline void SetImportMark(ICalcField& field, ImportMark mark)
{
    switch (mark) {
    case ImportMark::Typed: field.SetFlags(FieldFlag::UserEntry, 1); break;
    case ImportMark::Converted:
    case ImportMark::ConvertedBlank:
        field.SetFlags(FieldFlag::Entered, 1);
        field.SetFlags(FieldFlag::UserModified, 0);
        field.SetFlags(FieldFlag::PdfImported, 0);
        field.SetFlags(FieldFlag::Transferred, 0);
        if (mark == ImportMark::Converted) field.SetFlags(FieldFlag::Transferred, 1);
        break;
    case ImportMark::Overriding: field.SetFlags(FieldFlag::Overridden, 1); break;
    case ImportMark::None: break;
    }
}

// An imported entry taken back: the user-entry marks cleared, the value left
// to the caller (a commit then gives a calculated field back to the module).
inline void ClearImportMark(ICalcField& field) { field.SetFlags(FieldFlag::UserEntry, 0); }
// A value typed over the module's calculation taken back: the module
// calculates the field again.
inline void ClearOverride(ICalcField& field) { field.SetFlags(FieldFlag::Overridden, 0); }

// Writes the value, marks the field (and the copy where asked) and commits.
// Answers the setter's result (1 for Marked).
inline std::int32_t WriteImportedValue(ICalcField& field, const ImportedValue& value, const ImportWrite& how = {})
{
    std::int32_t result = 1;
    const auto number32 = static_cast<std::int32_t>(value.number());
    switch (value.setter()) {
    case ImportedValue::Setter::Amount: result = field.SetAmount(value.number()); break;
    case ImportedValue::Setter::Integer: result = field.SetInt(number32); break;
    case ImportedValue::Setter::Date: result = field.SetDate(number32); break;
    case ImportedValue::Setter::Check: result = field.SetCheck(number32); break;
    case ImportedValue::Setter::CheckedInGroup:
        result = field.SetCheck(1);
        if (how.copy != nullptr && how.copy->GetCheckGroup(field.GetFieldId()) > 0)
            how.copy->SelectInGroup(field.GetFieldId(), 1);
        break;
    case ImportedValue::Setter::SelectedInGroup:
        result = how.copy != nullptr ? how.copy->SelectInGroup(field.GetFieldId(), 1) : 0;
        break;
    case ImportedValue::Setter::Text: result = field.SetText(value.text().c_str()); break;
    case ImportedValue::Setter::ListIndex: result = field.SetListIndex(number32); break;
    case ImportedValue::Setter::None: break;
    }
    SetImportMark(field, how.mark);
    if (how.markCopy && how.copy != nullptr) how.copy->SetFlags(CopyFlag::Changed, 1);
    if (how.commit) field.Commit();
    return result;
}

}  // namespace CalcModule
