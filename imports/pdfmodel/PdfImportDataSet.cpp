/*
 * Holds imported forms in fixed places per form type and fills the 1040 one from the open return.
 * LoadFromReturn builds the id-to-name catalogue, then passes each id to LoadField, which resolves
 * the name to a module field, reads it as text and stores it in a dependent row or a plain
 * property. The storage methods switch on the form type and leave multi-form types to templates
 * that keep a place array and its count in step. BuildFieldNames must run before GetFieldName can
 * find a name, and a value that cannot be resolved is skipped without a message.
 */
#include "imports/pdfmodel/PdfImportDataSet.h"

#include <string_view>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextMoney.h"
#include "imports/pdfmodel/ImportForms.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace ImportModel {

namespace {

// The catalogue: field id -> the federal module's named item. Several ids
// share a name (the two providers of Form 2441, the three properties of
// Schedule E); a name ending in ",n" is the n-th occurrence of a repeated item.
struct CatalogEntry {
    int fieldId;
    const char* name;
};

// LocateField knows no form for ids above 112, so the later entries serve GetFieldName alone.
constexpr CatalogEntry kSingleNames[] = {
    {1, "TaxpayerSSN"},          {2, "SpouseSSN"},           {7, "TaxpayerFName"},
    {8, "SpouseFName"},          {9, "TaxpayerMName"},       {10, "SpouseMName"},
    {11, "TaxpayerLName"},       {12, "SpouseLName"},        {15, "TaxpayerOccupation"},
    {16, "SpouseOccupation"},    {17, "TaxpayerDOB"},        {18, "SpouseDOB"},
    {19, "ClientStreet"},        {20, "ClientApt"},          {21, "ClientCity"},
    {22, "ClientState"},         {23, "ClientZipCode"},      {24, "ClientCountry"},
    {25, "ClientProvince"},      {26, "ClientForeignZip"},   {27, "Applied"},
    {89, "FilingStatusSingle"},  {90, "FilingStatusMFJ"},    {91, "FilingStatusMFS"},
    {92, "FilingStatusHH"},      {93, "FilingStatusQW"},     {94, "MFSFName"},
    {95, "MFSMName"},            {96, "MFSLName"},           {97, "HOHFName"},
    {99, "HOHLName"},            {100, "ClientPhone"},       {102, "PDFPriorYearAGI"},
    {103, "BankRoute"},          {104, "BankAcct"},          {105, "BankChecking"},
    {106, "BankSavings"},        {107, "DesigneeName"},      {108, "DesigneePhone"},
    {109, "DesigneePINPDF"},     {110, "FilerBlind"},        {111, "SpouseBlind"},
    {112, "1040Line41"},         {125, "ProviderFName"},     {126, "ProviderFName"},
    {127, "ProviderLName"},      {128, "ProviderLName"},     {129, "ProviderSSN"},
    {130, "ProviderSSN"},        {131, "CPBusinessName"},    {133, "ProviderEIN"},
    {135, "ProviderTaxExempt"},  {137, "ProviderAddress"},   {141, "ProviderCity"},
    {143, "ProviderState"},      {145, "ProviderZipCode"},   {147, "PrincipalBusiness"},
    {148, "BusinessName"},       {149, "BusinessAddr"},      {150, "BusinessCity"},
    {151, "BusinessState"},      {152, "BusinessZip"},       {153, "BusinessCode"},
    {154, "BusCashAcct"},        {155, "BusAccrualAcct"},    {156, "BusOtherAcct"},
    {157, "BusOtherAcctDesc"},   {158, "BusCostInv"},        {159, "BusLCMInv"},
    {160, "BusOtherInv"},        {161, "SchCInvMethodOther"}, {162, "BeginInv"},
    {163, "OtherExpenseA"},      {164, "OtherExpenseB"},     {165, "OtherExpenseC"},
    {166, "OtherExpenseD"},      {167, "OtherExpenseE"},     {168, "OtherExpenseF"},
    {169, "OtherExpenseG"},      {170, "OtherExpenseH"},     {171, "OtherExpenseI"},
    {172, "OwnerSSN"},           {173, "AllAtRisk"},         {174, "SomeAtRisk"},
    {175, "BusinessEIN"},        {176, "CapLoss"},           {177, "NetSTCapLoss"},
    {178, "NetLTCapGain"},       {197, "PropertySSN"},       {198, "PrincipalProduct"},
    {199, "AgCode"},             {200, "FarmCashAcct"},      {201, "FarmAccrualAcct"},
    {202, "FarmOtherExpenseA"},  {203, "FarmOtherExpenseB"}, {204, "FarmOtherExpenseC"},
    {205, "FarmOtherExpenseD"},  {206, "FarmOtherExpenseE"}, {207, "FarmOtherExpenseF"},
    {208, "FarmOwnerSSN"},       {209, "FarmAllAtRisk"},     {210, "FarmSomeAtRisk"},
    {211, "FarmEIN"},            {212, "PDFPriorYearTax"},   {213, "PYAGI"},
    {214, "8914Line6"},
};

// Runs of ids that name one item per occurrence or share one name.
struct CatalogRun {
    int firstId;
    int count;
    const char* name;
    bool numbered;  // "name,1" .. "name,count"
};

// Numbering starts at 1 in each numbered run, so ids at the same offset belong to one dependent:
// 30, 42, 48, 66, 72, 78 and 84 are all occurrence 3.
constexpr CatalogRun kRuns[] = {
    {28, 6, "DependentFName", true},        {40, 6, "DependentLName", true},
    {46, 6, "DependentSSN", true},          {64, 6, "DependentRelationship", true},
    {70, 6, "DepMonth", true},              {76, 6, "DepDay", true},
    {82, 6, "DepYr", true},                 {179, 3, "PropTypeOther", false},
    {182, 3, "PropertyAddr", false},        {185, 3, "PropertyCity", false},
    {188, 3, "PropertyState", false},       {191, 3, "PropertyZip", false},
    {194, 3, "PropertyType", false},
};

// The dependent row's items: a value of one of them is a part of a row.
constexpr std::string_view kDependentItems[] = {
    "DependentFName", "DependentLName", "DependentSSN", "DependentRelationship", "DepMonth", "DepDay", "DepYr",
};

// The highest catalogue id LoadFromReturn reads: the Form 1040 page.
constexpr int kLastReturnFieldId = 119;

// Field kinds (CalcModule::FieldKind) as LoadField reads them.
constexpr std::uint16_t kKindAmount = 1;
constexpr std::uint16_t kKindCheck = 6;
// This kind also lies within IsTextKind's range, so LoadField reads it as text first and then
// drops a "0".
constexpr std::uint16_t kKindTextList = 12;
constexpr std::uint32_t kFlagRoundPennies = 0x40;

// The kinds read as their text: dates, texts, numbers that are texts (SSN,
// EIN, phone) and every list, which holds its chosen item's value text
// ("DAUGHTER"); a list's number would read as 0.
bool IsTextKind(std::uint16_t kind)
{
    // Kinds 1 and 6 stay outside because LoadField has a branch for each; 2, 4 and 5 fall through
    // to its integer branch.
    return kind == 3 || (kind >= 7 && kind <= 13);
}

// Takes ownership whether or not it succeeds: the form arrives by value, so with no free place it
// is destroyed on return.
template <typename PlacesT>
bool AddToPlaces(PlacesT& places, std::unique_ptr<IForm> form)
{
    for (auto& place : places.forms) {
        // The scan starts at place 0, so a gap is filled before the tail: with 0 and 2 taken, the
        // new form gets 1.
        if (place == nullptr) {
            place = std::move(form);
            ++places.count;
            return true;
        }
    }
    return false;
}

template <typename PlacesT>
IForm* PlaceAt(const PlacesT& places, int index)
{
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one. An empty place within the range gives null too, so callers must test the result either
    // way.
    if (index < 0 || index >= static_cast<int>(places.forms.size()))
        return nullptr;
    return places.forms[static_cast<std::size_t>(index)].get();
}

// Later forms do not move up, so their indexes stay valid while the count drops. After removing
// place 1 of 0 to 2 the count is 2, yet a form still sits at index 2; the count is therefore no
// upper bound for indexes.
template <typename PlacesT>
void RemoveFromPlaces(PlacesT& places, const IForm* form)
{
    for (auto& place : places.forms) {
        if (place != nullptr && place.get() == form) {
            // The caller's pointer dangles from here on, and the return below ends the comparisons
            // with it.
            place.reset();
            --places.count;
            return;
        }
    }
}

template <typename PlacesT>
void ClearPlaces(PlacesT& places)
{
    for (auto& place : places.forms)
        place.reset();
    // GetFormCount reports this number without looking at the places, so it must be zeroed along
    // with them.
    places.count = 0;
}

}  // namespace

PdfImportDataSet::~PdfImportDataSet()
{
    Clear();
}

bool PdfImportDataSet::AddForm(std::unique_ptr<IForm> form, int formType)
{
    if (form == nullptr)
        return false;
    bool stored = true;
    switch (formType) {
    case FormType::Form2441: stored = AddToPlaces(form2441_, std::move(form)); break;
    // Both types draw on one array, so their indexes run on together: a C followed by a C-EZ in an
    // empty set gets places 0 and 1.
    case FormType::ScheduleC:
    case FormType::ScheduleCEZ: stored = AddToPlaces(scheduleC_, std::move(form)); break;
    case FormType::ScheduleE: stored = AddToPlaces(scheduleE_, std::move(form)); break;
    case FormType::ScheduleF: stored = AddToPlaces(scheduleF_, std::move(form)); break;
    case FormType::Form1040:
    case FormType::Form1040A:
    // The assignment frees the form held before, so a pointer GetForm gave out earlier for any of
    // these three types is no longer valid.
    case FormType::Form1040EZ: form1040_ = std::move(form); break;
    case FormType::ScheduleD: scheduleD_ = std::move(form); break;
    case FormType::SupportingSchedules: supporting_ = std::move(form); break;
    default: stored = false; break;
    }
    // The form may already have been moved away and freed here, so the message uses only the type
    // number.
    if (!stored)
        Tax::Log(2, ("ImportModel::PdfImportDataSet::AddForm no place for a form of type " +
                     std::to_string(formType))
                        .c_str());
    return stored;
}

IForm* PdfImportDataSet::GetForm(int formType, int index) const
{
    switch (formType) {
    case FormType::Form2441: return PlaceAt(form2441_, index);
    case FormType::ScheduleC:
    case FormType::ScheduleCEZ: return PlaceAt(scheduleC_, index);
    case FormType::ScheduleE: return PlaceAt(scheduleE_, index);
    case FormType::ScheduleF: return PlaceAt(scheduleF_, index);
    case FormType::Form1040:
    case FormType::Form1040A:
    // The three types share one slot, so a form added under one of them is returned for the other
    // two as well.
    case FormType::Form1040EZ: return form1040_.get();
    case FormType::ScheduleD: return scheduleD_.get();
    default: return nullptr;
    }
}

int PdfImportDataSet::GetFormCount(int formType) const
{
    switch (formType) {
    case FormType::Form2441: return form2441_.count;
    case FormType::ScheduleC:
    case FormType::ScheduleCEZ: return scheduleC_.count;
    case FormType::ScheduleE: return scheduleE_.count;
    case FormType::ScheduleF: return scheduleF_.count;
    case FormType::Form1040:
    case FormType::Form1040A:
    case FormType::Form1040EZ: return form1040_ != nullptr ? 1 : 0;
    case FormType::ScheduleD: return scheduleD_ != nullptr ? 1 : 0;
    default: return 0;
    }
}

void PdfImportDataSet::RemoveForm(const IForm* form, int formType)
{
    if (form == nullptr)
        return;
    switch (formType) {
    case FormType::Form2441: RemoveFromPlaces(form2441_, form); break;
    case FormType::ScheduleC:
    case FormType::ScheduleCEZ: RemoveFromPlaces(scheduleC_, form); break;
    case FormType::ScheduleE: RemoveFromPlaces(scheduleE_, form); break;
    case FormType::ScheduleF: RemoveFromPlaces(scheduleF_, form); break;
    // Single-form types end up here untouched; their forms go when AddForm replaces them or Clear
    // runs.
    default: break;
    }
}

// Only the forms go: the catalogue names, the origin and the form variant keep their values.
void PdfImportDataSet::Clear()
{
    ClearPlaces(form2441_);
    ClearPlaces(scheduleC_);
    ClearPlaces(scheduleE_);
    ClearPlaces(scheduleF_);
    form1040_.reset();
    scheduleD_.reset();
    supporting_.reset();
}

// Each name is assigned by its id, so a repeated call leaves the same map.
void PdfImportDataSet::BuildFieldNames()
{
    for (const CatalogEntry& entry : kSingleNames)
        fieldNames_[entry.fieldId] = entry.name;
    for (const CatalogRun& run : kRuns) {
        for (int n = 0; n < run.count; ++n) {
            std::string name = run.name;
            if (run.numbered)
                name += "," + std::to_string(n + 1);
            // Id 30 is n = 2 of the run from 28 and becomes "DependentFName,3"; id 180, in a run
            // without numbers, becomes plain "PropTypeOther".
            fieldNames_[run.firstId + n] = std::move(name);
        }
    }
}

std::string PdfImportDataSet::GetFieldName(int fieldId) const
{
    const auto found = fieldNames_.find(fieldId);
    return found != fieldNames_.end() ? found->second : std::string();
}

int PdfImportDataSet::LocateField(int fieldId, int& copyNumber)
{
    // Ids 52 to 63 fall in the gap and so have no form. The 1040's type is itself 0, which is why
    // failure is a negative number and callers test for below 0.
    if ((fieldId >= 1 && fieldId <= 51) || (fieldId >= 64 && fieldId <= 112)) {
        copyNumber = 1;
        return FormType::Form1040;
    }
    return -1;
}

void PdfImportDataSet::LoadFromReturn(CTaxModuleManager* host, int origin)
{
    if (host == nullptr)
        return;
    // Set after the null test, so a null host leaves the old origin. Nothing is cleared here:
    // forms already held stay and are updated in place.
    origin_ = origin;
    BuildFieldNames();
    // Ids without a name, such as 0 and 113 to 119, end at LoadField's first test.
    for (int fieldId = 0; fieldId <= kLastReturnFieldId; ++fieldId)
        LoadField(*host, GetFieldName(fieldId), fieldId);
}

void PdfImportDataSet::LoadField(CTaxModuleManager& host, const std::string& name, int fieldId)
{
    if (name.empty())
        return;
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* manager = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (manager == nullptr)
        return;

    // "DependentFName,3": the item, its occurrence 3 and row index 2.
    const std::size_t comma = name.find(',');
    // Without a comma the position is npos, substr takes the whole name and the occurrence stays
    // 1.
    const std::string item = name.substr(0, comma);
    int occurrence = 1;
    if (comma != std::string::npos && comma + 1 < name.size()) {
        occurrence = 0;
        // The limit is tested before each digit, so the number stops at four digits, 9999 at most,
        // and cannot overflow. A non-digit right after the comma would leave occurrence 0 and row
        // index -1.
        for (std::size_t at = comma + 1; at < name.size() && name[at] >= '0' && name[at] <= '9' && occurrence < 1000;
             ++at)
            occurrence = occurrence * 10 + (name[at] - '0');
    }
    const int rowIndex = occurrence - 1;

    // The lookup takes the bare item and the number apart, not the catalogue's joined spelling.
    const CTaxModule::NamedFieldAddress address = federal->GetNamedFieldAddress(item.c_str(), occurrence);
    if (address.formName.empty() || address.fieldName.empty())
        return;

    // The search runs over the full name, so a suffix such as ",3" does not prevent a match.
    bool dependentPart = false;
    for (std::string_view dependentItem : kDependentItems) {
        if (name.find(dependentItem) != std::string::npos)
            dependentPart = true;
    }

    int copyNumber = 0;
    const int formType = LocateField(fieldId, copyNumber);
    if (formType < 0)
        return;

    const std::uint16_t formId = manager->GetFormId(address.formName.c_str());
    if (formId == 0)
        return;
    ICalcForm* copy = manager->GetFormCopyAt(formId, occurrence);
    if (copy == nullptr)
        return;

    IForm* form = GetForm(formType, copyNumber);
    if (form == nullptr) {
        // The form is created before the field is looked up, so it can exist without holding a
        // value. AddForm takes it over, hence the second GetForm to reach it.
        AddForm(CreateImportForm(formType, copyNumber, -1), formType);
        form = GetForm(formType, copyNumber);
        if (form == nullptr)
            return;
    }

    const std::uint16_t moduleFieldId = manager->GetFieldId(formId, address.fieldName.c_str(), 0);
    ICalcField* field = moduleFieldId != 0 ? copy->GetField(moduleFieldId) : nullptr;
    if (field == nullptr)
        return;

    std::string value;
    const std::uint16_t kind = field->GetKind();
    if (kind == kKindAmount) {
        // The field's own flag decides whether its cents are dropped from the text.
        const bool dropCents = field->HasFlag(kFlagRoundPennies) != 0;
        value = Misc::FormatCents(field->GetAmount(), dropCents ? Misc::kCentsDropCents : 0);
    } else if (IsTextKind(kind)) {
        // The zeroed buffer reads as an empty text if GetText writes nothing, and the value is
        // then skipped below.
        char text[256] = {};
        field->GetText(text, sizeof text);
        value = text;
    } else if (kind == kKindCheck) {
        // A number's text is never empty, so the test below drops no check or integer field, even
        // at 0.
        value = std::to_string(field->HasValue());
    } else {
        value = std::to_string(field->GetInt());
    }
    // Returning before the store means an empty field adds no row or property and leaves a value
    // from an earlier load as it was.
    if (value.empty() || (kind == kKindTextList && value == "0"))
        return;

    if (dependentPart) {
        // Ids 30 and 66 both carry occurrence 3 and so reach row index 2; whichever has a value
        // first creates the row, and the later ones fill in its other parts.
        IFormComplexProperty* row = form->GetRow(RowKind::Dependent, rowIndex);
        if (row == nullptr) {
            if (!form->SetRow(CreateComplexProperty(RowKind::Dependent), RowKind::Dependent, rowIndex))
                return;
            // SetRow has taken ownership of the new row, so the pointer to write through must come
            // from the form.
            row = form->GetRow(RowKind::Dependent, rowIndex);
        }
        row->SetValue(fieldId, value);
        return;
    }
    // Looking for the property first makes a second load overwrite its value instead of adding
    // another property for the same id.
    IFormProperty* property = form->FindProperty(fieldId, 0);
    if (property == nullptr) {
        if (!form->AddProperty(CreateFormProperty(kTextPropertyKind, fieldId, 0)))
            return;
        property = form->FindProperty(fieldId, 0);
    }
    property->SetValue(value);
}

}  // namespace ImportModel
