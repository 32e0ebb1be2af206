/*
 * Carries a prior-year import into the open return through one text map, entries_, keyed by field
 * name and copy number. Prepare fills it: raw values are checked against the federal module's
 * fields, parts and check boxes are merged into single review entries, and descriptions are added
 * last. Commit replaces the map with the posted entries, readies the return, splits the merged
 * entries into their fields and writes what is left. Merging and splitting take the old entries
 * out of the map, so they are not handled twice. The choice numbers made in Prepare must agree
 * with the box lists in Commit.
 */
#include "imports/pdfimporter/PdfReturnImporter.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "imports/pdfimporter/ImportConversions.h"
#include "imports/pdfmodel/ImportFieldMaps.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"

namespace PdfImport {

using ImportModel::ComplexFieldName;
using ImportModel::FormForFieldName;
using ImportModel::MakeImportKey;
using ImportModel::SplitImportKey;

namespace {

// Field kinds (CalcModule::FieldKind) the staging and writing tell apart.
constexpr std::uint16_t kAmount = 1;
constexpr std::uint16_t kInteger = 2;
constexpr std::uint16_t kDate = 3;
constexpr std::uint16_t kDecimal = 4;
constexpr std::uint16_t kCheck = 6;
constexpr std::uint16_t kSsn = 8;
constexpr std::uint16_t kPhone = 10;
constexpr std::uint16_t kTextList = 12;
constexpr std::uint16_t kDynamicList = 13;

// Plain field ids run from 0 to this one inclusive; the ids of row fields are walked in loops of
// their own.
constexpr int kLastCatalogId = 335;
constexpr int kListTextSize = 150;

// The review page's header entries, never written into the return.
constexpr const char* kDescriptionPrefixes[] = {"TYPE_", "MIN_", "MAX_", "OPTION_"};

std::string FieldText(ICalcField& field, int index, bool label)
{
    // Zeroed, so a getter that writes nothing yields an empty text; the extra place is for the
    // terminator.
    char text[kListTextSize + 1] = {};
    if (label)
        field.GetListItemLabel(index, text, sizeof text);
    else
        field.GetListItemValue(index, text, sizeof text);
    return text;
}

std::string DecimalText(double value)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// A date limit of 0 (blank) sets no bound.
bool OutsideDates(const TaxDate& date, std::int32_t minimum, std::int32_t maximum)
{
    // Both limits are inclusive day numbers: a date that falls exactly on one is inside.
    return (minimum != 0 && date.GetDays() < minimum) || (maximum != 0 && date.GetDays() > maximum);
}

}  // namespace

PdfReturnImporter::PdfReturnImporter(CTaxModuleManager* host, ImportModel::PdfImportDataSet* dataSet)
    : host_(host), dataSet_(dataSet)
{
    if (dataSet_ != nullptr)
        dataSet_->BuildFieldNames();
}

bool PdfReturnImporter::IsPdfData(const std::string& data)
{
    // compare clips its range to the text, so data shorter than four bytes, even empty data, gives
    // false instead of throwing.
    return data.compare(0, 4, "%PDF") == 0 && data.find("%%EOF") != std::string::npos;
}

std::string PdfReturnImporter::DecodePostedKey(const std::string& key)
{
    std::string decoded;
    Tax::PercentDecode(key, decoded, {true, Tax::BadPercentEscape::Keep});
    return decoded;
}

// Null when the host, its federal module or the form manager is absent. Prepare and Commit test
// for this first, and SetInterviewFlags, SetStartFlag and WriteValue rely on that test.
IFormManager* PdfReturnImporter::Forms() const
{
    CTaxModule* federal = host_ != nullptr ? host_->GetFederalModule() : nullptr;
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

// Because a present key is kept, the order of staging decides which of two values for a field
// survives, and an entry must be taken out with TakeValue before it can be replaced.
void PdfReturnImporter::Insert(const std::string& key, const std::string& value)
{
    entries_.emplace(key, value);  // the first insert wins
}

void PdfReturnImporter::Prepare(int resultCode)
{
    entries_.clear();
    Insert("vg_type", "VGPDFSUCCESS");
    Insert("ImportError", std::to_string(resultCode));
    const int variant = dataSet_ != nullptr ? dataSet_->GetFormVariant() : -1;
    Insert("FormType", variant == 0 ? "1040" : variant == 1 ? "1040A" : variant == 2 ? "1040EZ" : "");
    const bool fromPdf = dataSet_ != nullptr && dataSet_->GetOrigin() == ImportModel::PdfImportDataSet::kOriginPdf;
    Insert("IsPdfImport", fromPdf ? "1" : "0");
    Insert("IsBatchImport", batch_ != 0 ? "1" : "0");
    if (dataSet_ == nullptr || Forms() == nullptr)
        return;

    // A wrong-year import skips values and flags but still gets the descriptions below. The
    // compound step comes last because it takes its parts from the entries that forms and rows
    // have staged.
    if (resultCode != kWrongYear) {
        SetInterviewFlags(resultCode);
        for (int formType : {0, 3, 6, 7, 8, 10})
            ImportForms(formType);
        ImportRows(0, ImportModel::RowKind::Dependent);
        ImportRows(10, ImportModel::RowKind::CareProvider);
        ImportRows(7, ImportModel::RowKind::RentalProperty);
        PrepareCompoundFields();
    }
    for (int fieldId = 0; fieldId <= kLastCatalogId; ++fieldId)
        DescribeField(dataSet_->GetFieldName(fieldId), 1);
    for (int fieldId = ImportModel::FieldId::ProviderFirstName; fieldId <= ImportModel::FieldId::DependentYear; ++fieldId)
        DescribeField(ComplexFieldName(fieldId), 1);
}

// The form's place in the data set, counted from 1, becomes the copy number: the second form of a
// type stages name_2. A null form is passed over without closing the gap, so later forms keep
// their numbers.
void PdfReturnImporter::ImportForms(int formType)
{
    const int count = dataSet_->GetFormCount(formType);
    for (int i = 1; i <= count; ++i) {
        const ImportModel::IForm* form = dataSet_->GetForm(formType, i - 1);
        if (form == nullptr)
            continue;
        for (int fieldId = 0; fieldId <= kLastCatalogId; ++fieldId) {
            const ImportModel::IFormProperty* property = form->FindProperty(fieldId, 0);
            if (property == nullptr)
                continue;
            const std::string name = dataSet_->GetFieldName(property->GetFieldId());
            if (!name.empty())
                StageValue(name, property->GetValue(), i);
        }
    }
}

// The counter runs on across the forms of the type: when the first form has two rows, the first
// row of the second becomes copy 3. Restarting it per form would give different rows the same key,
// and Insert would drop the later ones.
void PdfReturnImporter::ImportRows(int formType, int rowKind)
{
    int counter = 0;
    const int count = dataSet_->GetFormCount(formType);
    for (int i = 0; i < count; ++i) {
        const ImportModel::IForm* form = dataSet_->GetForm(formType, i);
        if (form == nullptr)
            continue;
        const int rows = form->GetRowCount(rowKind);
        for (int index = 0; index < rows; ++index) {
            ++counter;  // a place without a row still uses its number
            ImportModel::IFormComplexProperty* row = form->GetRow(rowKind, index);
            if (row == nullptr)
                continue;
            for (int fieldId = ImportModel::FieldId::ProviderFirstName;
                 fieldId <= ImportModel::FieldId::DependentYear; ++fieldId) {
                const std::string name = ComplexFieldName(fieldId);
                const std::string text = row->GetValue(fieldId);
                if (!name.empty() && !text.empty())
                    StageValue(name, text, counter);
            }
        }
    }
}

// Falling back to copy 1 is enough because callers read the field's kind, limits and list, not its
// value: staging copy 4 needs no fourth form. A copy is added only when the form has no copy 1. A
// field returned with a non-null added may belong to that copy, so it must not be used after
// DeleteCopy.
ICalcField* PdfReturnImporter::ModelField(const std::string& name, int copy, bool keepFlags, ICalcForm*& added)
{
    added = nullptr;
    IFormManager* forms = Forms();
    if (forms == nullptr)
        return nullptr;
    ICalcField* field = forms->FindFieldByName(name.c_str(), static_cast<std::uint16_t>(copy));
    if (field == nullptr)
        field = forms->FindFieldByName(name.c_str(), 1);
    const std::string formName = FormForFieldName(name);
    if (field == nullptr && !HasFormCopy(formName, 1)) {
        // StageValue takes the first branch, whose copy gets the ImportNew flag; DescribeField
        // takes the second, which adds a copy in ForData mode and sets no flag.
        if (keepFlags) {
            added = EnsureFormCopy(formName, 1);
        } else {
            const std::uint16_t formId = forms->GetFormId(formName.c_str());
            added = formId != 0 ? forms->AddFormCopy(formId, CalcModule::AddCopyMode::ForData, nullptr) : nullptr;
        }
        if (added != nullptr)
            field = forms->FindFieldByName(name.c_str(), 1);
    }
    return field;
}

void PdfReturnImporter::DeleteCopy(ICalcForm* copy)
{
    if (copy != nullptr && host_ != nullptr && host_->GetFederalModule() != nullptr)
        host_->GetFederalModule()->DeleteFormCopy(copy, 0);
}

// Checks one raw value against its model field and stores the result as text. A value outside the
// limits becomes empty but is still inserted, so a later value for the same key is ignored. A
// value whose name has no model field is stored unchanged.
void PdfReturnImporter::StageValue(const std::string& name, std::string value, int copy)
{
    if (name.empty())
        return;
    ICalcForm* added = nullptr;
    ICalcField* field = ModelField(name, copy, true, added);
    if (field != nullptr) {
        switch (field->GetKind()) {
        case kAmount: {
            // The limits are in cents; the value's whole dollars are compared.
            const std::int64_t cents = std::int64_t{Tax::xstring(value).ToInt()} * 100;
            // A value of 500 is compared as 50000. The product is made in 64 bits because
            // 30,000,000 dollars is 3,000,000,000 cents, more than a 32-bit int holds.
            if (cents < field->GetMinAmount() || cents > field->GetMaxAmount())
                value.clear();
            break;
        }
        case kInteger: {
            const int number = Tax::xstring(value).ToInt();
            if (number < field->GetMinInt() || number > field->GetMaxInt())
                value.clear();
            break;
        }
        case kDate: {
            const TaxDate date(value.c_str());
            value = OutsideDates(date, field->GetMinDate(), field->GetMaxDate()) ? std::string() : date.GetText();
            break;
        }
        case kDecimal: {
            const double number = std::strtod(value.c_str(), nullptr);
            if (number < field->GetMinDecimal() || number > field->GetMaxDecimal())
                value.clear();
            break;
        }
        case kCheck: value = NormalizeCheckText(value); break;
        case kSsn: value = FormatSsnText(value); break;
        case kPhone: value = FormatPhoneText(value); break;
        case kTextList:
        case kDynamicList: {
            const int items = field->GetListItemCount();
            for (int index = 0; index < items; ++index) {
                const std::string itemValue = FieldText(*field, index, false);
                // An item's value or its label is accepted in any case, and both become the value
                // as the list spells it. The first match ends the search; a text that matches
                // nothing stays as it came.
                if (StrEqualNoCase(value, itemValue) || StrEqualNoCase(value, FieldText(*field, index, true))) {
                    value = itemValue;
                    break;
                }
            }
            break;
        }
        default: break;
        }
    }
    // The field may belong to the added copy, so the copy is deleted only after the last use of
    // the field.
    DeleteCopy(added);
    Insert(MakeImportKey(name, copy), value);
}

// Gathers kind, limits and options as local texts, deletes any added copy and only then inserts
// them. A name without a model field gets no description, and a kind not named in the switch gets
// just its TYPE_ entry.
void PdfReturnImporter::DescribeField(const std::string& name, int copy)
{
    if (name.empty())
        return;
    ICalcForm* added = nullptr;
    ICalcField* field = ModelField(name, copy, false, added);
    std::string kind;
    std::string minimum;
    std::string maximum;
    std::vector<std::pair<std::string, std::string>> options;
    if (field != nullptr) {
        const std::uint16_t fieldKind = field->GetKind();
        kind = std::to_string(fieldKind);
        switch (fieldKind) {
        case kAmount:
            minimum = std::to_string(field->GetMinAmount());
            maximum = std::to_string(field->GetMaxAmount());
            break;
        case kInteger:
            minimum = std::to_string(field->GetMinInt());
            maximum = std::to_string(field->GetMaxInt());
            break;
        case kDate:
            minimum = TaxDate(field->GetMinDate()).GetText();
            maximum = TaxDate(field->GetMaxDate()).GetText();
            break;
        case kDecimal:
            minimum = DecimalText(field->GetMinDecimal());
            maximum = DecimalText(field->GetMaxDecimal());
            break;
        case kTextList:
        case kDynamicList: {
            if (fieldKind == kDynamicList)
                field->Commit();
            const int items = field->GetListItemCount();
            for (int index = 0; index < items; ++index) {
                char number[16] = {};
                // Leading zeros keep the options in list order inside the sorted map: 00002 comes
                // before 00010, while a plain 10 would come before 2. The number is the item's
                // index from 0, not a copy.
                std::snprintf(number, sizeof number, "%05d", index);
                options.emplace_back("OPTION_" + name + "_" + number,
                                     FieldText(*field, index, false) + "|" + FieldText(*field, index, true));
            }
            break;
        }
        default: break;
        }
    }
    DeleteCopy(added);
    if (!kind.empty())
        Insert(MakeImportKey("TYPE_" + name, copy), kind);
    if (!minimum.empty())
        Insert(MakeImportKey("MIN_" + name, copy), minimum);
    if (!maximum.empty())
        Insert(MakeImportKey("MAX_" + name, copy), maximum);
    for (const auto& [key, value] : options)
        Insert(key, value);
}

// The flags go to copy 1 of a form that is already there; no form is added for them, and without
// that copy nothing is set.
void PdfReturnImporter::SetInterviewFlags(int resultCode)
{
    IFormManager* forms = Forms();
    const char* formName = resultCode == kSuccess ? "USFInterviewA" : "USWSpouse";
    const std::uint16_t formId = forms->GetFormId(formName);
    ICalcForm* copy = formId != 0 ? forms->GetFormCopy(formId, 1) : nullptr;
    if (copy == nullptr)
        return;
    if (resultCode == kSuccess) {
        for (const char* name : {"PYPDFImportComp", "Step1Comp"}) {
            const std::uint16_t fieldId = forms->GetFieldId(formId, name, 0);
            if (ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr)
                field->SetInt(1);
        }
        return;
    }
    const std::uint16_t fieldId = forms->GetFieldId(formId, "ImportPDFLYGeneralError", 0);
    if (ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr)
        CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Integer(1), {.commit = false});
}

void PdfReturnImporter::Commit(const Entries& entries)
{
    entries_ = entries;
    IFormManager* forms = Forms();
    if (forms == nullptr)
        return;
    // Looked up without being taken, because SetStartFlag still needs the entry and removes it
    // then.
    const auto pdf = entries_.find("IsPdfImport");
    if (pdf != entries_.end() && pdf->second == "1")
        host_->ResetReturnData();
    // Set after the reset, which clears the return and would take this mark with it.
    ModuleAccess::SetFieldValue(host_->GetFederalModule(), "PriorYearPDFImport", 1, 1);
    EnsureFormCopy("USF1040", 1);
    EnsureFormCopy("USW1040Supp", 1);

    const std::uint16_t dependents = forms->GetFormId("USWDEPENDENTS");
    if (dependents != 0) {
        // The count is read once and the copy in first place is deleted each time, relying on the
        // next one moving up. With the old dependents gone, posted copy 1 lands on a new form and
        // not on one left from before.
        for (int n = forms->GetCopyCount(dependents); n > 0; --n)
            DeleteCopy(forms->GetFormCopyAt(dependents, 1));
    }
    SetStartFlag();
    CommitCompoundFields();

    const Entries remaining = entries_;
    for (const auto& [key, value] : remaining) {
        // Without this check a key such as OPTION_X_00005 would be split as copy 5, and WriteValue
        // would add form copies up to the fifth for it.
        bool description = false;
        for (const char* prefix : kDescriptionPrefixes)
            description = description || StrStartsWith(key, 0, prefix);
        if (description)
            continue;
        // The names arrive encoded ("DependentFName%2C1_1"); the values were
        // decoded once by the post's reader and are written as they are.
        WriteValue(DecodePostedKey(key), value);
    }
}

// Takes the import type out of entries_, so Commit's last loop does not meet it as a field. A
// value other than "1", or a missing entry, sets QuickStart instead of PYPDFImport.
void PdfReturnImporter::SetStartFlag()
{
    const std::string pdf = TakeValue("IsPdfImport");
    IFormManager* forms = Forms();
    const std::uint16_t formId = forms->GetFormId("USWSpouse");
    ICalcForm* copy = formId != 0 ? forms->GetFormCopy(formId, 1) : nullptr;
    if (copy == nullptr)
        return;
    const std::uint16_t fieldId = forms->GetFieldId(formId, pdf == "1" ? "PYPDFImport" : "QuickStart", 0);
    if (ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr)
        field->SetInt(1);
}

// Writes one name_copy entry. A filled value creates the form copies it needs, while an empty one
// is written only where the field can already be found. A name the forms do not know is dropped
// without an error.
void PdfReturnImporter::WriteValue(const std::string& key, const std::string& value)
{
    const ImportModel::ImportKey split = SplitImportKey(key);
    const int copy = split.copy == 0 ? 1 : split.copy;
    if (!value.empty())
        EnsureFormCopy(FormForFieldName(split.name), copy);
    IFormManager* forms = Forms();
    ICalcField* field = forms->FindFieldByName(split.name.c_str(), static_cast<std::uint16_t>(copy));
    if (field == nullptr)
        return;
    const std::uint16_t kind = field->GetKind();
    using CalcModule::ImportedValue;
    // Amount texts are turned into cents here. Check texts are expected as "0" or "1", the form
    // NormalizeCheckText and ExpandChoice supply. Other kinds go on as text.
    const ImportedValue written = kind == kAmount  ? ImportedValue::Amount(ParseMoneyToCents(value.c_str()))
                                  : kind == kCheck ? ImportedValue::Check(value == "0" ? 0 : 1)
                                                   : ImportedValue::Text(value);
    CalcModule::WriteImportedValue(
        *field, written,
        {.mark = value.empty() ? CalcModule::ImportMark::ConvertedBlank : CalcModule::ImportMark::Converted});
}

// Returns copy n, adding as many as are lacking: asked for copy 3 with one present, it adds two
// and returns the second. An unknown form or a failed add gives null, and copies added before the
// failure stay. Copy n is flagged ImportNew even when it was there already; copies added on the
// way to it are not.
ICalcForm* PdfReturnImporter::EnsureFormCopy(const std::string& formName, int n)
{
    IFormManager* forms = Forms();
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(formName.c_str()) : 0;
    if (formId == 0)
        return nullptr;
    ICalcForm* copy = forms->GetFormCopyAt(formId, n);
    if (copy == nullptr) {
        for (int count = forms->GetCopyCount(formId); count < n; ++count) {
            copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
            if (copy == nullptr)
                break;
        }
    }
    if (copy != nullptr)
        copy->SetFlags(CalcModule::CopyFlag::ImportNew, 1);
    return copy;
}

bool PdfReturnImporter::HasFormCopy(const std::string& formName, int n) const
{
    IFormManager* forms = Forms();
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(formName.c_str()) : 0;
    return formId != 0 && forms->GetFormCopyAt(formId, n) != nullptr;
}

// Gives the highest copy number, not the number of entries: DepYr_1 and DepYr_4 give 4, and the
// caller's loop meets empty texts at 2 and 3. The name must match whole, so FilingStatusSingle_1
// does not count for FilingStatus. Callers fix the result before looping, since their loops take
// out the entries counted here.
int PdfReturnImporter::MaxCopy(const std::string& name) const
{
    int most = 0;
    for (const auto& [key, value] : entries_) {
        const std::size_t cut = key.rfind('_');
        if (cut != std::string::npos && key.compare(0, cut, name) == 0 && cut == name.size())
            most = std::max(most, static_cast<int>(SplitImportKey(key).copy));
    }
    return most;
}

// A missing entry and an empty one both return an empty text. Removal lets StageValue insert under
// the same key again.
std::string PdfReturnImporter::TakeValue(const std::string& key)
{
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return {};
    std::string value = found->second;
    entries_.erase(found);
    return value;
}

// The merged values go through StageValue, so they are checked against the field of their new name
// and not just those of their parts.
void PdfReturnImporter::PrepareCompoundFields()
{
    // Parts "123", "45" and "6789" become "123-45-6789". Copies are found by the first part, and
    // one whose three parts are all empty gets no DependentSSN entry.
    for (int i = 1, last = MaxCopy("DepSSNPart1"); i <= last; ++i) {
        const std::string ssn = TakeValue(MakeImportKey("DepSSNPart1", i)) + TakeValue(MakeImportKey("DepSSNPart2", i)) +
                                TakeValue(MakeImportKey("DepSSNPart3", i));
        if (!ssn.empty())
            StageValue("DependentSSN", FormatSsnText(ssn), i);
    }
    for (int j = 1, last = MaxCopy("DepYr"); j <= last; ++j) {
        const std::string day = TakeValue(MakeImportKey("DepDay", j));
        const std::string month = TakeValue(MakeImportKey("DepMonth", j));
        const std::string year = TakeValue(MakeImportKey("DepYr", j));
        // A date that MakeDateText rejects is still staged, so the copy keeps a DepDOB entry.
        StageValue("DepDOB", MakeDateText(day, month, year), j);
    }
    for (int k = 1, last = MaxCopy("ProvAddr"); k <= last; ++k) {
        std::string address = TakeValue(MakeImportKey("ProvAddr", k));
        const std::string apartment = TakeValue(MakeImportKey("ProvAptNo", k));
        if (!apartment.empty())
            address += "  " + apartment;
        StageValue("ProviderAddress", address, k);
    }
    if (entries_.count(MakeImportKey("1040Line41", 1)) != 0) {
        bool scheduleD = false;
        for (const char* name : {"NetSTCapLoss", "NetLTCapGain", "CapLoss"}) {
            const auto found = entries_.find(MakeImportKey(name, 1));
            scheduleD = scheduleD || (found != entries_.end() && !found->second.empty());
        }
        if (!scheduleD)
            entries_.erase(MakeImportKey("1040Line41", 1));
    }
    PickOwner("OwnerSSN", "PickBusOwner");
    PickOwner("PropertySSN", "PickPropOwner");
    PickOwner("FarmOwnerSSN", "PickFarmOwner");
    // A box's place in the list is its number, so FilingStatusHH becomes 4. ExpandChoice reads the
    // number by its own list, so a change of order in one must be matched in the other.
    CollapseChoice({"FilingStatusSingle", "FilingStatusMFJ", "FilingStatusMFS", "FilingStatusHH", "FilingStatusQW"},
                   "FilingStatus");
    // Accrual is first here while Commit lists cash first: BusAccrualAcct_1 set to "1" becomes
    // BusAcctMethod 1 and is written as BusCashAcct. This answers the crossed boxes of the
    // Schedule C map, and the farm lists do the same.
    CollapseChoice({"BusAccrualAcct", "BusCashAcct"}, "BusAcctMethod");
    CollapseChoice({"BusCostInv", "BusLCMInv", "BusOtherInv"}, "BusInvMethod");
    CollapseChoice({"FarmAccrualAcct", "FarmCashAcct"}, "FarmAcctMethod");
    CollapseChoice({"BankChecking", "BankSavings"}, "BankAcctType");
}

// Replaces an owner's number by 1 for the taxpayer or 2 for the spouse. Both sides go through
// FormatSsnText, so "123456789" and "123-45-6789" are equal.
void PdfReturnImporter::PickOwner(const std::string& ownerName, const std::string& choice)
{
    const auto number = [this](const char* name) {
        const auto found = entries_.find(MakeImportKey(name, 1));
        return found != entries_.end() ? FormatSsnText(found->second) : std::string();
    };
    const std::string taxpayer = number("TaxpayerSSN");
    const std::string spouse = number("SpouseSSN");
    for (int i = 1, last = MaxCopy(ownerName); i <= last; ++i) {
        const std::string owner = FormatSsnText(TakeValue(MakeImportKey(ownerName, i)));
        // A number that matches neither person falls back to 1. The test for an empty spouse keeps
        // a missing owner from matching a missing spouse, which would give 2.
        const int pick = owner == taxpayer ? 1 : (!spouse.empty() && owner == spouse ? 2 : 1);
        StageValue(choice, std::to_string(pick), i);
    }
}

// Turns a group of check boxes into one number, the place of the set box counted from 1. No box
// set gives 0, which ExpandChoice later writes as all boxes off.
void PdfReturnImporter::CollapseChoice(const std::vector<std::string>& boxes, const std::string& choice)
{
    int last = 0;
    for (const std::string& box : boxes)
        last = std::max(last, MaxCopy(box));
    for (int i = 1; i <= last; ++i) {
        int picked = 0;
        for (std::size_t n = 0; n < boxes.size(); ++n) {
            // The loop runs on after a hit so that every box is taken out of entries_; if several
            // are "1", the last in the list is picked.
            if (TakeValue(MakeImportKey(boxes[n], i)) == "1")
                picked = static_cast<int>(n) + 1;
        }
        StageValue(choice, std::to_string(picked), i);
    }
}

// Runs before Commit's last loop and takes out what it handles, so a provider's id or a signed
// amount is not written again under its posted name.
void PdfReturnImporter::CommitCompoundFields()
{
    for (int i = 1, last = MaxCopy("ProviderTPID"); i <= last; ++i) {
        const std::string first = TakeValue(MakeImportKey("ProviderFName", i));
        const std::string lastName = TakeValue(MakeImportKey("ProviderLName", i));
        const std::string id = TakeValue(MakeImportKey("ProviderTPID", i));
        WriteValue(MakeImportKey("ProviderTaxExempt", i), id.find("EXEMPT") != std::string::npos ? "1" : "0");
        // A provider without a last name is taken for a business: the first name becomes the
        // business name and the id its EIN. With a last name the id is written as an SSN.
        if (lastName.empty()) {
            WriteValue(MakeImportKey("CPBusinessName", i), first);
            WriteValue(MakeImportKey("ProviderEIN", i), id);
        } else {
            WriteValue(MakeImportKey("ProviderFName", i), first);
            WriteValue(MakeImportKey("ProviderLName", i), lastName);
            WriteValue(MakeImportKey("ProviderSSN", i), id);
        }
    }
    const std::string capLoss = TakeValue(MakeImportKey("CapLoss", 1));
    WriteValue(MakeImportKey("CapLoss", 1), SplitCapitalAmount(capLoss, "CapLoss"));
    // One signed amount feeds two fields: -500 gives an empty gain and a loss of 500, 1200 a gain
    // of 1200 and an empty loss. Writing both keeps an older figure from staying in the opposite
    // field.
    const std::string shortTerm = TakeValue(MakeImportKey("NetSTCapLoss", 1));
    WriteValue(MakeImportKey("NetSTCapGain", 1), SplitCapitalAmount(shortTerm, "NetSTCapGain"));
    WriteValue(MakeImportKey("NetSTCapLoss", 1), SplitCapitalAmount(shortTerm, "NetSTCapLoss"));
    const std::string longTerm = TakeValue(MakeImportKey("NetLTCapGain", 1));
    WriteValue(MakeImportKey("NetLTCapGain", 1), SplitCapitalAmount(longTerm, "NetLTCapGain"));
    WriteValue(MakeImportKey("NetLTCapLoss", 1), SplitCapitalAmount(longTerm, "NetLTCapLoss"));

    // The prior-year AGI is written whether or not the tax came with it: a
    // return without tax still has its AGI, which the e-file signature needs.
    const std::string tax = TakeValue(MakeImportKey("PDFPriorYearTax", 1));
    const std::string income = TakeValue(MakeImportKey("PDFPriorYearAGI", 1));
    if (!tax.empty())
        WriteValue(MakeImportKey("PDFPriorYearTax", 1), tax);
    if (!income.empty())
        WriteValue(MakeImportKey("PYAGI", 1), income);

    ExpandChoice("PickBusOwner", {"IsFiler", "IsSpouse", "IsJoint"});
    ExpandChoice("PickPropOwner", {"IsFilerProperty", "IsSpouseProperty", "IsJointProperty"});
    ExpandChoice("PickFarmOwner", {"IsFarmFiler", "IsFarmSpouse", "IsFarmJoint"});
    ExpandChoice("FilingStatus",
                 {"FilingStatusSingle", "FilingStatusMFJ", "FilingStatusMFS", "FilingStatusHH", "FilingStatusQW"});
    ExpandChoice("BusAcctMethod", {"BusCashAcct", "BusAccrualAcct"});
    ExpandChoice("BusInvMethod", {"BusCostInv", "BusLCMInv", "BusOtherInv"});
    ExpandChoice("FarmAcctMethod", {"FarmCashAcct", "FarmAccrualAcct"});
    ExpandChoice("BankAcctType", {"BankChecking", "BankSavings"});
}

// An empty text leaves the boxes as they are, while 0, a text without a leading digit or a number
// just beyond the list turns them all off. A FilingStatus of 3 ends with FilingStatusMFS as "1"
// and the other four as "0".
void PdfReturnImporter::ExpandChoice(const std::string& choice, const std::vector<std::string>& boxes)
{
    for (int i = 1, last = MaxCopy(choice); i <= last; ++i) {
        const std::string text = TakeValue(MakeImportKey(choice, i));
        if (text.empty())
            continue;
        // Cleared first, because a return that was not reset may still have another box of the
        // group set.
        for (const std::string& box : boxes)
            WriteValue(MakeImportKey(box, i), "0");
        std::uint16_t picked = 0;
        for (std::size_t at = 0; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            picked = static_cast<std::uint16_t>(picked * 10U + static_cast<unsigned>(text[at] - '0'));
        // The number counts from 1, hence the step back by one; 0 is kept out, since the unsigned
        // index would wrap far past the list.
        if (picked != 0 && picked <= boxes.size())
            WriteValue(MakeImportKey(boxes[picked - 1U], i), "1");
    }
}

}  // namespace PdfImport
