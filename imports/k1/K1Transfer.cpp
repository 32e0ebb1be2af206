/*
 * Carries K-1s from a business return to a 1040 by way of a K-1 store, where each is kept as a map
 * of texts under a key of type, SSN and EIN. ExportFile fills the store from the copies of
 * USSchK1; ImportSelected reads chosen entries back and fills or refreshes the recipient's K-1
 * forms. Both follow mapping lines from the module data file, and the source reference
 * "Form.Field" is the map key on which the two sides must agree. LoadK1List has to run before
 * ImportSelected, because the posted checks are positions in the keys_ it builds, with
 * companyNames_ running parallel.
 */
#include "imports/k1/K1Transfer.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <utility>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "imports/acctg/BusinessCsvImporter.h"
#include "imports/acctg/MappingBlock.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "foundation/services/AppServices.h"
#include "forms/supporting/SupportingForms.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundSnapshot.h"
#include "prepdata/k1/K1DataLocal.h"
#include "prepdata/k1/K1Stores.h"

namespace Tax {

namespace {

constexpr const char* kBlanks = " \t\r\n";
constexpr int kRentalRows = 80;

// What each K-1 type is called on either side of the exchange.
struct K1Forms {
    int returnType;
    const char* k1Form;    // the recipient's K-1 in the 1040
    const char* rentForm;  // its rental worksheet, also the prefix of the rental rows' keys
};
// ImportSelected works through the types in this order.
constexpr std::array<K1Forms, 3> kForms{{
    {4, "USDPartK1", "USWPartK1Rent"},
    {2, "USDSCorpK1", "USWSCorpK1Rent"},
    {5, "USDEstK1", "USWEstK1Rent"},
}};

// Null for a return type without K-1s. Callers use the answer unchecked, so they must pass 4, 2 or
// 5.
const K1Forms* FormsOf(int returnType)
{
    for (const K1Forms& forms : kForms)
        if (forms.returnType == returnType) return &forms;
    return nullptr;
}

std::string Trim(const std::string& text) { return std::string(StrTrimmed(text, kBlanks)); }

// One side of a mapping line: "Form.Field,copy rule".
struct Reference {
    std::string form;
    std::string field;
    std::string copy;
};

// For example, "USSchK1.EIN,CurrentCopy" gives the form USSchK1, the field EIN and the copy rule
// CurrentCopy. Parts that are missing stay empty.
Reference ParseReference(const std::string& side)
{
    Reference ref;
    const std::size_t dot = side.find('.');
    // Without a dot the whole text becomes the form, since substr up to npos takes everything.
    ref.form = Trim(side.substr(0, dot));
    if (dot == std::string::npos) return ref;
    std::string middle = side.substr(dot + 1);
    // Anything from a second dot on is cut off before the comma is looked for, so a copy rule
    // standing behind a second dot is lost.
    middle = middle.substr(0, middle.find('.'));
    const std::size_t comma = middle.find(',');
    ref.field = Trim(middle.substr(0, comma));
    if (comma != std::string::npos) ref.copy = Trim(middle.substr(comma + 1));
    return ref;
}

std::string TextOf(ICalcForm* copy, std::uint16_t fieldId)
{
    // A null copy, the field id 0 and a missing field all read as empty text, so callers can pass
    // on the result of a failed lookup.
    ICalcField* field = copy != nullptr && fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    if (field == nullptr) return {};
    char text[256] = {};
    field->GetText(text, sizeof text);
    return text;
}

std::string FieldText(IFormManager& forms, ICalcForm* copy, const char* name)
{
    // The name is looked up in the copy's own form, so the same call works for the K-1s of every
    // type.
    return copy != nullptr ? TextOf(copy, forms.GetFieldId(copy->GetFormId(), name, 0)) : std::string();
}

// The exchanged value: the field's text without "$"; amounts keep their
// cents ("1234.56").
std::string ExchangedValue(std::string text)
{
    // Only the sign goes: "$1,234.56" becomes "1,234.56" with its comma.
    std::erase(text, '$');
    return text;
}

IFormManager* FederalForms(CTaxModuleManager* host)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

// The export asks for values only and gets bare source references; the import takes the whole
// lines, "target=source". The block's name depends on the type of the business return, also when
// it is read for the 1040.
bool ReadBlock(CTaxModuleManager* host, int returnType, bool valuesOnly, ParseHtpK1& block)
{
    const char* type = ReturnTypeName(returnType);
    // Appending a null pointer to a string is undefined, hence the empty text for an unknown type.
    const std::string name = std::string("K1IMPORT_") + (type != nullptr ? type : "");
    const std::string path = BusinessCSVImporter::DataFilePath(host);
    // Type and mode are set before Parse() reads the block.
    block.SetReturnType(returnType);
    block.SetValuesOnly(valuesOnly);
    return !path.empty() && block.Parse(name.c_str(), path.c_str()) == 1;
}

void DeleteChildren(CTaxModule& module, IFormManager& forms, ICalcForm* parent, std::uint16_t childFormId)
{
    // Each pass removes one copy; stop when a deletion does not take.
    for (int left = forms.GetChildCopiesOf(parent, childFormId); left > 0; --left) {
        // The first child is taken each time, because the rest move up after a deletion. The count
        // from the start limits the number of passes.
        ICalcForm* child = forms.GetChildCopyOf(parent, childFormId, 1);
        if (child == nullptr || module.DeleteFormCopy(child, 0) == 0) break;
    }
}

// Writes one value the way the user would have typed it, marked as entered.
void SaveK1Field(ICalcForm* copy, std::uint16_t fieldId, const std::string& value)
{
    // A mapping line that names an unknown field costs only that field: it is logged and the
    // import goes on.
    if (fieldId == 0) {
        Log(2, "Error in SaveK1Field::Field id is <= 0.");
        return;
    }
    ICalcField* field = copy->GetField(fieldId);
    if (field == nullptr) return;
    if (CalcModule::IsChoiceKind(field->GetKind())) {
        // For a choice field the text itself is not written: any text at all checks it, while an
        // empty one leaves it as it is.
        if (value.empty()) return;
        CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::CheckedInGroup(), {.copy = copy});
    } else {
        // An empty text is written too, so a value missing from the exchange empties the field.
        CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Text(value));
    }
}

bool IsKept(const ParseHtpK1& block, const std::string& reference)
{
    // The block is asked in capitals and without surrounding blanks, so the case of form and field
    // names does not matter.
    return block.IsNoOverwriteField(xstring(AsciiUpper(Trim(reference))));
}

// Empties a K-1 copy before its refresh: calculated fields the user did not
// override and default-calculated fields keep their values; kept fields
// are left alone.
void ClearK1Copy(ICalcForm* copy, const ParseHtpK1& block)
{
    IFormManager* forms = copy->GetFormManager();
    if (forms == nullptr) return;
    const std::uint16_t formId = copy->GetFormId();
    char formName[64] = {};
    forms->GetFormName(formName, sizeof formName, formId);
    const int count = forms->GetFieldCount(formId);
    // Field ids count from 1 up to and including the count.
    for (int id = 1; id <= count; ++id) {
        ICalcField* field = copy->GetField(static_cast<std::uint16_t>(id));
        if (field == nullptr) continue;
        char fieldName[64] = {};
        forms->GetFieldName(fieldName, sizeof fieldName, formId, static_cast<std::uint16_t>(id));
        // Kept fields are skipped before anything else, so their import mark stays as well.
        if (IsKept(block, std::string(formName) + "." + fieldName)) continue;
        const bool calculated = field->HasFlag(CalcModule::FieldFlag::Calculated) != 0;
        const bool overridden = field->HasFlag(CalcModule::FieldFlag::Overridden) != 0;
        const bool defcalc = field->HasFlag(CalcModule::FieldFlag::DefaultCalc) != 0;
        // A purely calculated field has nothing to clear; the next recalculation sets it.
        if (calculated && !overridden && !defcalc) continue;
        // Three cases get here. An overridden calculated field loses its override, a plain entry
        // field is emptied, and a default-calculated field without both flags keeps its value.
        if (calculated && overridden)
            CalcModule::ClearOverride(*field);
        else if (!defcalc)
            field->SetText("");
        // The mark goes from default-calculated fields too, although their value stays.
        CalcModule::ClearImportMark(*field);
    }
}

void MarkOwner(IFormManager& forms, ICalcForm* target, bool spouse, bool asEntry)
{
    const std::uint16_t id = forms.GetFieldId(target->GetFormId(), spouse ? "Spouse" : "Taxpayer", 0);
    ICalcField* field = id != 0 ? target->GetField(id) : nullptr;
    // A refreshed K-1 gets its owner box marked as typed, a newly added one gets no mark; the
    // caller passes whether the copy was found.
    const CalcModule::ImportMark mark = asEntry ? CalcModule::ImportMark::Typed : CalcModule::ImportMark::None;
    if (field != nullptr)
        CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::CheckedInGroup(),
                                       {.mark = mark, .copy = target, .commit = false});
    // Set even when the form lacks the owner field, because the import goes on to change the copy.
    target->SetFlags(CalcModule::CopyFlag::Changed, 1);
}

// One mapping line of the import: its left side names the field of the
// recipient's return; the value is the exchanged text.
void SaveMappedField(CTaxModuleManager* host, IFormManager& forms, ICalcForm* target, const std::string& line,
                     const std::string& value)
{
    // Only the part before "=" is parsed here. The caller has already used the source part to find
    // the value.
    const Reference ref = ParseReference(line.substr(0, line.find('=')));
    const std::uint16_t formId = forms.GetFormId(ref.form.c_str());
    if (formId == 0) return;
    ICalcForm* copy = nullptr;
    // The rule decides which copy is written: CurrentCopy is the K-1 itself, ChildCopy its first
    // child of the named form, and 1 the first copy of that form in the return. With any other
    // rule the line is passed over.
    if (StrEqualNoCase(ref.copy, "CurrentCopy")) {
        copy = target;
    } else if (StrEqualNoCase(ref.copy, "ChildCopy")) {
        copy = forms.GetChildCopyOf(target, formId, 1);
        // The first line for a child form creates the child; later lines for the same form find it
        // and fill the same one.
        if (copy == nullptr) {
            copy = AddLinkedFormCopy(host, &forms, target, 1, formId);
            if (copy != nullptr) copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
        }
    } else if (ref.copy == "1") {
        copy = forms.GetFormCopyAt(formId, 1);
    }
    // The field is looked up in the form of the copy found. For CurrentCopy that is the form of
    // the K-1, whatever form the line names.
    if (copy != nullptr) SaveK1Field(copy, forms.GetFieldId(copy->GetFormId(), ref.field.c_str(), 0), value);
}

bool IsZeroAmount(const std::string& amount)
{
    // A single other character makes the amount count: "0.00" and "$0" are zero, "0.50" and "-1"
    // are not. Empty text is zero as well.
    for (const char c : amount)
        if (c != '0' && c != '.' && c != ',' && c != '$') return false;
    return true;
}

}  // namespace

// False only without a federal form manager, and then both texts are left unchanged. True does not
// mean that an SSN was entered: either may be empty, and callers test for that.
bool GetReturnSsns(CTaxModuleManager* host, std::string& ssn, std::string& spouseSsn)
{
    IFormManager* forms = FederalForms(host);
    if (forms == nullptr) {
        Log(2, "Error in ImportFile::FormMgr not Found");
        return false;
    }
    const auto read = [&](const char* name) {
        ICalcField* field = forms->GetNameValuePair(name);
        char text[256] = {};
        if (field != nullptr) field->GetText(text, sizeof text);
        return std::string(text);
    };
    // The exchange keys K-1s by the SSN as it is written, 123-45-6789: a
    // number typed without its dashes is found too.
    const auto written = [](std::string text) {
        std::string digits;
        for (const char c : text)
            if (AsciiIsDigit(c)) digits.push_back(c);
        // "123456789" becomes "123-45-6789", and so does "123 45 6789". A text that already has a
        // dash, or not exactly nine digits, is returned as typed.
        if (digits.size() == 9 && text.find('-') == std::string::npos)
            return digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5);
        return text;
    };
    ssn = written(read("TaxpayerSSN"));
    spouseSsn = written(read("SpouseSSN"));
    return true;
}

// Whether the store holds a K-1 of this type for the taxpayer or the spouse. Opens its own store
// for reading, apart from any K1Transfer.
bool HasK1SSN(CTaxModuleManager* host, int k1Type)
{
    constexpr const char* caller = "K1DataMan::hasK1SSN";
    std::unique_ptr<K1DataMan> store;
    if (AppServices().IsPrepOnline()) {
        store = CreateK1DataMan(K1DataLocal::kRead, caller);
    } else if (const std::string path = FindK1FileForConditions(); !path.empty()) {
        // With an empty path no store is made, and the answer below is false.
        store = std::make_unique<K1DataLocal>(path, K1DataLocal::kRead, caller);
    }
    std::string ssn;
    std::string spouse;
    if (store == nullptr || !GetReturnSsns(host, ssn, spouse)) return false;
    std::vector<K1Key> keys;
    // The spouse is looked up only when the taxpayer has no K-1. Empty SSNs are never asked for.
    return (!ssn.empty() && store->getK1ImportList(k1Type, ssn, keys)) ||
           (!spouse.empty() && store->getK1ImportList(k1Type, spouse, keys));
}

// Takes over the store. It may be null: an export then fails with a message, and LoadK1List lists
// nothing.
K1Transfer::K1Transfer(std::unique_ptr<K1DataMan> store) : store_(std::move(store)) {}

K1Transfer::~K1Transfer() = default;

// Answers 1 on success and 0 on failure, with the reason in errorText_. Each copy of USSchK1
// becomes one entry of the store, and Commit() is reached only after all copies went through.
int K1Transfer::ExportFile(CTaxModuleManager* host, int returnType)
{
    errorText_.clear();
    const auto fail = [&](const std::string& what) {
        Log(2, ("Error in ExportFile::" + what).c_str());
        errorText_ = "The K-1 export failed: " + what;
        return 0;
    };
    // Past this test FormsOf cannot answer null, which the use of names below depends on.
    if (returnType != 4 && returnType != 2 && returnType != 5)
        return fail("Non 1065/1120S/1041 math type passed in.");
    if (store_ == nullptr) return fail("no K-1 store");
    ParseHtpK1 block;
    if (!ReadBlock(host, returnType, true, block)) return fail("htp file returned false");
    IFormManager* forms = FederalForms(host);
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (forms == nullptr || federal == nullptr) return fail("FormManager not Found");
    const std::uint16_t k1Id = forms->GetFormId("USSchK1");
    if (k1Id == 0) return fail("USSchK1 not Found");
    // Unlike USSchK1 this form may be missing: the rental rows are then left out and the export
    // goes on.
    const std::uint16_t suppId = forms->GetFormId("USWK1SuppInfo");
    const K1Forms* names = FormsOf(returnType);
    const std::string rentPrefix = std::string(names->rentForm) + ".";
    const char* nameField = returnType == 5 ? "TrustName" : "CoName";

    // The return keeps no worksheet copies from the export, however it ends.
    const auto cleanUp = [&] {
        if (suppId == 0) return;
        for (int i = 1; i <= forms->GetCopyCount(k1Id); ++i)
            DeleteChildren(*federal, *forms, forms->GetFormCopyAt(k1Id, i), suppId);
    };
    // Used from here on in place of fail(), as worksheet copies may exist once the loop has begun.
    const auto failAndClean = [&](const std::string& what) {
        cleanUp();
        return fail(what);
    };

    for (int i = 1; i <= forms->GetCopyCount(k1Id); ++i) {
        ICalcForm* k1 = forms->GetFormCopyAt(k1Id, i);
        if (k1 == nullptr) return failAndClean("USSchK1 not Found");
        const std::string ssn = FieldText(*forms, k1, "SSN");
        const std::string ein = FieldText(*forms, k1, "EIN");
        const std::string company = FieldText(*forms, k1, nameField);
        // SSN and EIN are both part of the key, so a K-1 without one of them cannot be stored. It
        // is passed over and does not fail the export.
        if (ssn.empty() || ein.empty()) continue;

        K1FieldMap fields;
        for (const xstring& source : block.GetEntries()) {
            const Reference ref = ParseReference(source);
            const std::uint16_t formId = forms->GetFormId(ref.form.c_str());
            if (formId == 0) return failAndClean("Form not Found: " + ref.form);
            ICalcForm* copy = nullptr;
            if (StrEqualNoCase(ref.copy, "CurrentCopy")) {
                // The copy at the same position as the K-1 is meant: for the third K-1 the third
                // copy of the named form. A form with fewer copies than that fails the export
                // below.
                copy = forms->GetFormCopyAt(formId, i);
            } else if (StrEqualNoCase(ref.copy, "ChildCopy")) {
                copy = forms->GetChildCopyOf(k1, formId, 1);
                // A K-1 need not have this child. Its entries are left out, and the import reads
                // them as empty.
                if (copy == nullptr) continue;
            } else if (ref.copy == "1") {
                copy = forms->GetFormCopyAt(formId, 1);
            }
            if (copy == nullptr) return failAndClean("Form from htp not Found: " + Trim(source));
            // The key has no copy rule: "USSchK1.EIN,CurrentCopy" is stored as "USSchK1.EIN". The
            // import cuts its source at the comma to arrive at the same key.
            fields[ref.form + "." + ref.field] =
                ExchangedValue(TextOf(copy, forms->GetFieldId(formId, ref.field.c_str(), 0)));
        }

        if (suppId != 0) {
            // Worksheets left under this K-1 are removed first, so that the new one fits within
            // the maximum and is the only one.
            DeleteChildren(*federal, *forms, k1, suppId);
            ICalcForm* sheet = forms->GetChildCopiesOf(k1, suppId) < forms->GetMaxChildCopies(k1Id, suppId)
                                   ? AddLinkedFormCopy(host, forms, k1, 1, suppId)
                                   : nullptr;
            if (sheet == nullptr) return failAndClean("USWK1SuppInfo could not be created.");
            // The sheet has only just been added; its rows are read after a recalculation so that
            // calculated cells are filled.
            forms->RecalculateAll();
            // An empty row cell is left out: the import reads a missing entry
            // as empty, and 80 rows of empty entries made a practice's file
            // of many K-1s some 70 times larger and slow to open.
            for (int row = 0; row < kRentalRows; ++row) {
                const std::string number = std::to_string(row);
                // Each cell gets the rental form's name, a short name and the row number as its
                // key. For a 1065 the amount of row 0 is stored as "USWPartK1Rent.RealEstate_0",
                // which ImportType puts together in the same way.
                for (const auto& [field, key] : {std::pair{"RealEstateAmt", "RealEstate_"},
                                                 std::pair{"PropDescription", "ActName_"},
                                                 std::pair{"PropertyType", "PropType_"}}) {
                    const std::uint16_t id = forms->GetFieldId(suppId, field, static_cast<std::uint16_t>(row));
                    if (id == 0) continue;
                    std::string value = ExchangedValue(TextOf(sheet, id));
                    if (!value.empty()) fields[rentPrefix + key + number] = std::move(value);
                }
            }
        }

        const K1Key key(K1TypeFromReturnType(returnType), ssn, ein);
        // One K-1 that cannot be stored ends the export before Commit().
        if (!store_->saveK1Import(key, company) || !store_->saveK1ImportData(key, fields))
            return failAndClean("the K-1 of " + ssn + " could not be stored");
    }
    // Comes before Commit() so that the return is rid of the worksheets even when writing the
    // store fails.
    cleanUp();
    if (!store_->Commit()) return fail("the K-1 store could not be written");
    return 1;
}

// False only when the store was asked and knows no K-1 for either SSN. Without a store or a
// federal form manager the answer is true with an empty list and no message.
bool K1Transfer::LoadK1List(CTaxModuleManager* host, int k1Type)
{
    // The earlier list goes first, so a call that ends early leaves no old rows to select.
    keys_.clear();
    companyNames_.clear();
    errorText_.clear();
    std::string ssn;
    std::string spouse;
    if (store_ == nullptr || !GetReturnSsns(host, ssn, spouse)) return true;
    std::vector<K1Key> taxpayer;
    std::vector<K1Key> spouses;
    // An empty SSN is no one's: nothing is listed for it.
    if (!ssn.empty()) store_->getK1ImportList(k1Type, ssn, taxpayer);
    if (!spouse.empty()) store_->getK1ImportList(k1Type, spouse, spouses);
    if (taxpayer.empty() && spouses.empty()) {
        errorText_ = kNoK1ForSsn;
        return false;
    }
    // The taxpayer's K-1s come first and the spouse's after them. This order gives the row numbers
    // that ParseChecks receives.
    keys_ = std::move(taxpayer);
    keys_.insert(keys_.end(), spouses.begin(), spouses.end());
    store_->getK1Imports(keys_, companyNames_);
    // ImportType reads both vectors with the same index, so the names are brought to the length of
    // the keys even if the store answered fewer.
    companyNames_.resize(keys_.size());
    return true;
}

// Turns the posted list into row numbers: "0,2,7" with three K-1s listed gives 0 and 2. Order and
// repeated numbers are kept.
std::vector<int> K1Transfer::ParseChecks(const std::string& checks, std::size_t listed)
{
    std::vector<int> selected;
    const xstring text(checks);
    for (int n = 1;; ++n) {
        const xstring field = text.GetField(n, ',');
        // An empty field is the only end of the loop, so "0,,2" stops after the 0.
        if (field.empty()) break;
        const int index = std::atoi(field.c_str());
        // Only a row of the page: the post names the listed K-1s by index.
        if (index >= 0 && static_cast<std::size_t>(index) < listed) selected.push_back(index);
    }
    return selected;
}

bool K1Transfer::ImportSelected(CTaxModuleManager* host, const std::string& checks)
{
    errorText_.clear();
    // Checked once against the present list; ImportType then uses the numbers as positions without
    // testing them again.
    const std::vector<int> selected = ParseChecks(checks, keys_.size());
    for (const K1Forms& forms : kForms)
        if (!ImportType(host, forms.returnType, selected)) return false;
    return errorText_.empty();
}

// The refund history names the K-1 copy the import filled.
void K1Transfer::RecordImport(CTaxModuleManager* host, IFormManager& forms, ICalcForm* copy)
{
    // Without a snapshot there is no history to write, and the recalculation is saved too.
    RefundSnapshot* refund = host->GetRefundSnapshot();
    if (refund == nullptr || copy == nullptr) return;
    // The history measures the refund the import moved.
    forms.RecalculateAll();
    char formName[64] = {};
    forms.GetFormName(formName, sizeof formName, copy->GetFormId());
    refund->RecordChange(RefundSnapshot::MakeFormChange(
        RefundChangeK1Import, ("K-1 Import - " + Forms::GetFormCopyTitle(*host, copy)).c_str(), formName,
        copy->GetCopyNumber()));
}

// Imports the selected K-1s of one type. Some failures skip a single K-1 and let the others
// continue, while a missing form, a full form or a child that cannot be removed or added ends the
// type at once.
bool K1Transfer::ImportType(CTaxModuleManager* host, int returnType, const std::vector<int>& selected)
{
    const int k1Type = K1TypeFromReturnType(returnType);
    std::vector<std::size_t> chosen;
    for (const int index : selected)
        if (keys_[static_cast<std::size_t>(index)].K1Type == k1Type) chosen.push_back(static_cast<std::size_t>(index));
    // Most returns have K-1s of few types, so the data file is not read for a type with none
    // selected.
    if (chosen.empty()) return true;

    const K1Forms* names = FormsOf(returnType);
    ParseHtpK1 block;
    if (!ReadBlock(host, returnType, false, block)) {
        Log(2, "Error in SaveModForms::the module data file cannot be opened");
        errorText_ = kImportFailed;
        return false;
    }
    IFormManager* forms = FederalForms(host);
    const std::uint16_t k1Id = forms != nullptr ? forms->GetFormId(names->k1Form) : 0;
    if (k1Id == 0) {
        errorText_ = kImportFailed;
        return false;
    }
    std::string ssn;
    std::string spouseSsn;
    // The answer needs no test: it fails only without a federal form manager, and one was found
    // just above.
    GetReturnSsns(host, ssn, spouseSsn);
    bool result = true;
    for (const std::size_t index : chosen) {
        const K1Key& key = keys_[index];
        const std::string& company = companyNames_[index];
        // The K-1 counts as the taxpayer's unless its SSN is the spouse's. An empty spouse SSN
        // matches nobody.
        const bool isSpouse = !spouseSsn.empty() && spouseSsn == key.Ssn;
        K1FieldMap fields;
        if (!store_->getK1ImportData(key, fields)) {
            errorText_ += "The K-1 of " + company + " (" + key.Ein + ") could not be read. ";
            result = false;
            continue;
        }
        ICalcForm* target = nullptr;
        // A K-1 already in the return is recognised by SSN and EIN together, and the first match
        // is refreshed. Importing the same K-1 again therefore does not add a second copy as long
        // as both fields still hold these texts.
        for (int i = 1; i <= forms->GetCopyCount(k1Id) && target == nullptr; ++i) {
            ICalcForm* copy = forms->GetFormCopyAt(k1Id, i);
            if (FieldText(*forms, copy, "SSN") == key.Ssn && FieldText(*forms, copy, "EIN") == key.Ein) target = copy;
        }
        const bool found = target != nullptr;
        if (found) {
            while (forms->GetChildCopyCount(target) > 0) {
                const int before = forms->GetChildCopyCount(target);
                ICalcForm* child = forms->GetChildCopyAt(target, 1);
                // A child can belong to another module than the federal one, so its owner is found
                // through its form manager and does the deleting.
                CTaxModule* owner = child != nullptr ? host->FindModuleByFormManager(child->GetFormManager()) : nullptr;
                if (owner == nullptr) {
                    Log(2, "Error in SaveModForms::Module not found.");
                    errorText_ += "The earlier import of the K-1 of " + company + " could not be removed. ";
                    return false;
                }
                owner->DeleteFormCopy(child, 1);
                // If the count did not fall, the deletion had no effect, and going on would never
                // end.
                if (forms->GetChildCopyCount(target) >= before) break;
            }
            // All active modules are recalculated once the children are gone, so that amounts
            // taken from them are up to date before the K-1 is cleared.
            for (int m = 1; m <= host->GetActiveModuleCount(); ++m)
                if (CTaxModule* module = host->GetActiveModuleAt(m); module != nullptr && module->GetFormManager() != nullptr)
                    module->GetFormManager()->RecalculateAll();
            ClearK1Copy(target, block);
        } else {
            const int max = forms->GetMaxCopies(k1Id);
            // A maximum of 0 means any number of copies. At the limit the message replaces earlier
            // ones and the import stops, as further new K-1s would not fit either.
            if (max != 0 && forms->GetCopyCount(k1Id) >= max) {
                char formName[64] = {};
                forms->GetFormName(formName, sizeof formName, k1Id);
                errorText_ = std::string("Max number of ") + formName +
                             " forms encountered. Could not create additional copies of this form.";
                return false;
            }
            target = forms->AddFormCopy(k1Id, 1, nullptr);
            if (target == nullptr) {
                errorText_ += std::string(kImportFailed) + " ";
                result = false;
                continue;
            }
        }
        // Has to follow ClearK1Copy, which would otherwise empty the owner box again, and tells
        // the K-1 of the spouse from the taxpayer's.
        MarkOwner(*forms, target, isSpouse, found);

        for (const xstring& line : block.GetEntries()) {
            const std::string whole(line);
            const std::size_t equals = whole.find('=');
            // Kept fields are spared only on a refresh; a new copy has no values of the user yet
            // and gets every line.
            if (found && IsKept(block, whole.substr(0, equals))) continue;
            const std::string right = whole.substr(equals + 1);
            // From "USDPartK1.EIN,CurrentCopy=USSchK1.EIN,CurrentCopy" this takes "USSchK1.EIN",
            // the key the export stored the value under.
            const std::string source = Trim(right.substr(0, right.find(',')));
            const auto value = fields.find(source);
            // A source the store does not have is written as empty text, so a refreshed field does
            // not keep an outdated value.
            SaveMappedField(host, *forms, target, whole, value != fields.end() ? value->second : std::string());
        }

        const std::uint16_t rentId = forms->GetFormId(names->rentForm);
        const std::string prefix = std::string(names->rentForm) + ".";
        // Without the rental form the loop does not run at all.
        for (int row = 0; row < kRentalRows && rentId != 0; ++row) {
            const std::string number = std::to_string(row);
            const auto entry = [&](const char* name) {
                const auto stored = fields.find(prefix + name + number);
                return stored != fields.end() ? stored->second : std::string();
            };
            const std::string amount = entry("RealEstate_");
            // A row without an amount makes no rental copy, even if it has a name or type. Later
            // rows are still looked at, since the filled ones need not be adjacent.
            if (amount.empty() || IsZeroAmount(amount)) continue;
            // Tested for every row before adding. Rows added up to the limit stay, and the message
            // tells the user that some are missing.
            if (forms->GetChildCopiesOf(target, rentId) >= forms->GetMaxChildCopies(k1Id, rentId)) {
                Log(2, "Error in SaveModForms::USWK1SuppInfo could not be created inside loop.");
                errorText_ += "The rental activities of the K-1 of " + company + " do not all fit. ";
                return false;
            }
            // Passing the K-1 as parent makes the rental copy its child, so a later refresh
            // removes it with the other children and does not double the activities.
            ICalcForm* rent = forms->AddFormCopy(rentId, 1, target);
            if (rent == nullptr) {
                errorText_ += "The rental activities of the K-1 of " + company + " could not be added. ";
                return false;
            }
            target->SetFlags(CalcModule::CopyFlag::Changed, 1);
            rent->SetFlags(CalcModule::CopyFlag::Changed, 1);
            SaveK1Field(rent, forms->GetFieldId(rentId, "RealEstate", 0), amount);
            SaveK1Field(rent, forms->GetFieldId(rentId, "ActName", 0), entry("ActName_"));
            SaveK1Field(rent, forms->GetFieldId(rentId, "PropType", 0), entry("PropType_"));
        }
        ModuleAccess::SetFieldValue(host->GetFederalModule(), "K1Import", 1, 0);
        // Comes after the mapped fields and the rental copies, so that the recorded change covers
        // the whole K-1.
        RecordImport(host, *forms, target);
    }
    // RecordImport recalculates only when there is a refund snapshot, so the return is brought up
    // to date here in either case.
    forms->RecalculateAll();
    return result;
}

}  // namespace Tax
