#pragma once

#include <cstdint>

#include "foundation/strings/xstring.h"

class CTaxModuleManager;
class ICalcField;
class ICalcForm;

// One form copy of the return, found by form name, whose fields are read and
// written by field name and row. A short-lived value on the caller's stack:
// it holds the copy without owning it, is valid only while the module stays
// loaded and the copy exists, and never creates or deletes copies.
//
// Every failure is silent: a missing module, form, copy or field makes the
// reads answer null, false or an empty text and the writes do nothing.
class FormLocator {
public:
    // Form names that begin with "US" (any case) live in the federal module;
    // any other name's first two letters name its state module (CA540 -> CA).
    // With byIndex, number is the 1-based position among the existing copies;
    // otherwise it is the copy number.
    FormLocator(CTaxModuleManager* host, const Tax::xstring& formName, std::uint16_t number, bool byIndex = false);

    // The copy found, or null.
    ICalcForm* GetForm() const { return form; }

    // The field of that name and row on the copy, or null.
    ICalcField* GetField(const Tax::xstring& fieldName, std::uint16_t row) const;
    // True when the field exists and holds a value.
    bool HasValue(const Tax::xstring& fieldName, std::uint16_t row) const;
    // The field's text as the module gives it into 256 bytes (longer texts are
    // cut by the module); empty when the copy or field is missing.
    Tax::xstring GetText(const Tax::xstring& fieldName, std::uint16_t row) const;

    // Sets or clears a check field as a user entry and commits it; the copy
    // is marked changed, the module recalculates and the host's figures
    // generation moves (so do SetText's).
    void SetCheck(const Tax::xstring& fieldName, std::uint16_t row, bool on);
    // Writes a text as a user entry and commits it. With overrideCalculation,
    // a value written into a calculated field is marked as overriding the
    // module's calculation.
    void SetText(const Tax::xstring& fieldName, std::uint16_t row, const Tax::xstring& text,
                 bool overrideCalculation = false);

private:
    CTaxModuleManager* moduleHost = nullptr;  // told of every value written
    ICalcForm* form = nullptr;
};
