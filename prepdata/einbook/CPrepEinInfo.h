#pragma once

#include <cstdint>
#include <string>

#include "prepdata/einbook/EinInfo.h"

class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class IFormManager;

// The EIN book on the payer forms of a return: a payer's name and address
// fill in when its EIN is entered while they are blank, and the payers of a
// form are learned when a window lets the form go. The module reaches a
// payer through its link fields, "EIN_" + the form's tag + a part ("_Name",
// "_City" ...), on USDSTUDENT followed by the row. Each lookup and each save
// opens its own store and drops it. Nothing is shown; the answers say
// whether anything was written. User-interface thread.
class CPrepEinInfo {
public:
    // Link-field parts, their numbers as the module's names go.
    enum Part { kEin = 0, kName, kAddress, kCity, kState, kZip, kCityStateZip, kForeign, kForeignProvince, kForeignPC };

    // Fills the payer of `field` (the payer id field of its row, kind 9)
    // from the book when the form holds no name or address of the form's
    // kind yet. An empty ein takes the field's text; only 10-character EINs
    // are looked up. True when written: the copy is marked as holding the
    // user's entries, recalculated and the return marked modified; the
    // caller refreshes its views.
    static bool FillFormFromEinBook(CTaxModuleManager& host, ICalcForm* copy, ICalcField* field, std::string ein);
    // Saves each payer of the copy (up to 10 rows) that has an EIN and a name
    // or address into the book; true when one was saved.
    static bool SaveEinInfoFromForm(ICalcForm* copy);

    static bool GetPrepEINFileInfo(const std::string& ein, EinInfo& out);
    // Merges one address kind of entry into the book's entry of its EIN; the
    // other kind keeps what the book held. The store's answer.
    static bool SavePrepEINInfo(const EinInfo& entry, EinAddrKind kind);

    static bool IsEinBookForm(const std::string& formName);
    // Every form but the 1099-C, names outside the book's forms too.
    static bool UsesAddrType1(const std::string& formName);
    // Empty outside the book's forms.
    static std::string GetPayerIdFieldName(const std::string& formName);
    static std::string GetEinFormTag(IFormManager& manager, std::uint16_t formId);
    // The link field of `part` for the payer in field's row.
    static std::string GetEinFieldName(ICalcForm& copy, IFormManager& manager, ICalcField& field, int part);
    // The payer as the link fields hold it; Ein is `ein`, or link part 0
    // when that is empty. Members of the other kind stay as they were.
    static void ReadEinInfoFromForm(ICalcForm& copy, IFormManager& manager, ICalcField& field, const std::string& ein,
                                    EinAddrKind kind, EinInfo& out);
    // Writes Ein and the kind's members, empty ones too, as the user's entries.
    static void WriteEinInfoToForm(CTaxModuleManager& host, ICalcForm& copy, IFormManager& manager, ICalcField& field,
                                   const EinInfo& entry, EinAddrKind kind);
    // An Ein not of 10 characters, or every member of the kind empty.
    static bool IsEinInfoEmpty(const EinInfo& entry, EinAddrKind kind);
};
