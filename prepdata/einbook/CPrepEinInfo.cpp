/*
 * Moves payers between the forms of a return and the EIN book. The form's name picks a row of one
 * table, which gives the tag for building link-field names and the name of the payer id field,
 * while the address kind follows from the form name. Filling goes from the entered EIN through a
 * check that the form is still blank to a book lookup and a write; saving walks the payer rows,
 * reads each through its links and merges it into the book. Reading, writing and the emptiness
 * test share the same part lists, so they agree on what belongs to a kind.
 */
#include "prepdata/einbook/CPrepEinInfo.h"

#include <array>
#include <memory>
#include <string_view>

#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "prepdata/einbook/EinBookFactory.h"
#include "prepdata/einbook/EINDataLocal.h"

namespace {

// One row per form: the name the form manager knows, the tag inside its link-field names, and the
// field where the payer's id is entered. The tag cannot be derived from the code: USWUNEMPL, for
// one, goes by 1099G.
struct BookForm {
    std::string_view code;
    std::string_view tag;
    std::string_view payerIdField;
};

// The forms whose payers the book keeps; only the 1099-C carries the
// one-line address.
constexpr std::array<BookForm, 25> kBookForms{{
    {"USDW2", "W2", "EIN"},
    {"USDW2AS", "W2AS", "EIN"},
    {"USDW2CM", "W2CM", "EIN"},
    {"USDW2G", "W2G", "EIN"},
    {"USDW2GU", "W2GU", "EIN"},
    {"USDW2PR", "W2PR", "EIN"},
    {"USDW2VI", "W2VI", "EIN"},
    {"USDPARTK1", "PARTK1", "EIN"},
    {"USDSCORPK1", "SCORPK1", "EIN"},
    {"USDESTK1", "ESTK1", "EIN"},
    {"USD1099R", "1099R", "IDNum"},
    {"USD1099Q", "1099Q", "IDNum"},
    {"USD1099SA", "1099SA", "IDNum"},
    {"USD1098T", "1098T", "PayerEIN"},
    {"USD1099K", "1099K", "PayerEIN"},
    {"USD1099DIV", "1099DIV", "PayerEIN"},
    {"USD1099INT", "1099INT", "PayerEIN"},
    {"USD1099MISC", "1099MISC", "PayerEIN"},
    {"USD1099OID", "1099OID", "PayerEIN"},
    {"USWMISCINC", "WMISC", "PayerEIN"},
    {"USD2439", "2439", "PayerEIN"},
    {"USD1099C", "1099C", "CredID"},
    {"USD1098", "1098", "LenderFEIN"},
    {"USDSTUDENT", "STUDENT", "SchoolID"},
    {"USWUNEMPL", "1099G", "TPPayerID"},
}};

// Indexed by CPrepEinInfo::Part, so the order here must match that enum: kCity is 3 and gives
// "_City", kForeign is 7 and gives "_ForeignCountry".
constexpr std::array<std::string_view, 10> kPartSuffix{
    "_EIN", "_Name", "_Address", "_City", "_State", "_Zip", "_CityStateZip", "_ForeignCountry", "_ForeignProvince",
    "_ForeignPC"};

// Length with the hyphen, as in 12-3456789. Only the length is tested, not the characters.
constexpr std::size_t kEinLength = 10;
constexpr std::size_t kTextBuffer = 256;
// A form holds at most this many payers, one a row.
constexpr std::uint16_t kMaxPayerRows = 10;

using Type1Member = std::string EinAddrType1::*;
using Type2Member = std::string EinAddrType2::*;

// Pairs each link part with the member that holds it. A part added here is at once read, written
// and counted by the emptiness test. The EIN is left out because it is common to both kinds and
// handled separately.
constexpr std::array<std::pair<int, Type1Member>, 8> kType1Parts{{
    {CPrepEinInfo::kName, &EinAddrType1::Name},
    {CPrepEinInfo::kAddress, &EinAddrType1::Address},
    {CPrepEinInfo::kCity, &EinAddrType1::City},
    {CPrepEinInfo::kState, &EinAddrType1::State},
    {CPrepEinInfo::kZip, &EinAddrType1::Zip},
    {CPrepEinInfo::kForeign, &EinAddrType1::Foreign},
    {CPrepEinInfo::kForeignProvince, &EinAddrType1::Foreign_Province},
    {CPrepEinInfo::kForeignPC, &EinAddrType1::Foreign_PC},
}};
constexpr std::array<std::pair<int, Type2Member>, 3> kType2Parts{{
    {CPrepEinInfo::kName, &EinAddrType2::Name},
    {CPrepEinInfo::kAddress, &EinAddrType2::Address},
    {CPrepEinInfo::kCityStateZip, &EinAddrType2::CityStateZip},
}};

// The match is exact, case included. The result points into the static table and is null for forms
// outside the book.
const BookForm* FindBookForm(std::string_view formName)
{
    for (const BookForm& form : kBookForms)
        if (form.code == formName)
            return &form;
    return nullptr;
}

std::string FormNameOf(ICalcForm& copy, IFormManager& manager)
{
    // Zeroed so that a name the manager does not supply comes back empty, which no book form
    // matches.
    char name[64] = {};
    manager.GetFormName(name, sizeof name, copy.GetFormId());
    return name;
}

EinAddrKind KindOf(const std::string& formName)
{
    return CPrepEinInfo::UsesAddrType1(formName) ? EinAddrKind::Type1 : EinAddrKind::Type2;
}

std::string ReadLinkField(ICalcForm& copy, IFormManager& manager, const std::string& name)
{
    // Zeroed for the same reason: a link field that yields nothing reads as blank. The buffer has
    // room for 255 characters and the terminator.
    char text[kTextBuffer] = {};
    manager.GetFieldTextByName(text, sizeof text, name.c_str(), copy.GetCopyId());
    return text;
}

}  // namespace

bool CPrepEinInfo::IsEinBookForm(const std::string& formName) { return FindBookForm(formName) != nullptr; }

bool CPrepEinInfo::UsesAddrType1(const std::string& formName) { return formName != "USD1099C"; }

std::string CPrepEinInfo::GetPayerIdFieldName(const std::string& formName)
{
    const BookForm* form = FindBookForm(formName);
    return form != nullptr ? std::string(form->payerIdField) : std::string();
}

std::string CPrepEinInfo::GetEinFormTag(IFormManager& manager, std::uint16_t formId)
{
    // Form ids are looked up by name through the manager at each call, so the table needs no
    // numbers of its own. An id that matches no row gives an empty tag.
    for (const BookForm& form : kBookForms)
        if (manager.GetFormId(std::string(form.code).c_str()) == formId)
            return std::string(form.tag);
    return {};
}

std::string CPrepEinInfo::GetEinFieldName(ICalcForm& copy, IFormManager& manager, ICalcField& field, int part)
{
    // Keeps the suffix lookup below inside its ten entries.
    if (part < 0 || part >= static_cast<int>(kPartSuffix.size()))
        return {};
    // On a USDW2 copy kCity gives "EIN_W2_City"; on USDSTUDENT in row 2 kName gives
    // "EIN_STUDENT_Name2".
    std::string name = "EIN_" + GetEinFormTag(manager, copy.GetFormId()) + std::string(kPartSuffix[part]);
    // Only the student form holds several payers, one a row.
    if (AsciiUpper(FormNameOf(copy, manager)) == "USDSTUDENT")
        name += std::to_string(field.GetRow());
    return name;
}

// Only the members of the asked kind count. An entry learned from a 1099-C, with nothing but
// AddrType2 filled, is empty for Type1. A single filled member, even just the foreign postal code,
// makes an entry non-empty.
bool CPrepEinInfo::IsEinInfoEmpty(const EinInfo& entry, EinAddrKind kind)
{
    if (entry.Ein.size() != kEinLength)
        return true;
    if (kind == EinAddrKind::Type1) {
        for (const auto& [part, member] : kType1Parts)
            if (!(entry.AddrType1.*member).empty())
                return false;
        return true;
    }
    for (const auto& [part, member] : kType2Parts)
        if (!(entry.AddrType2.*member).empty())
            return false;
    return true;
}

void CPrepEinInfo::ReadEinInfoFromForm(ICalcForm& copy, IFormManager& manager, ICalcField& field,
                                       const std::string& ein, EinAddrKind kind, EinInfo& out)
{
    out.Ein = ein.empty() ? ReadLinkField(copy, manager, GetEinFieldName(copy, manager, field, kEin)) : ein;
    // Without an EIN the address is not read at all, and the zero-length Ein makes IsEinInfoEmpty
    // answer true for this payer.
    if (out.Ein.empty())
        return;
    if (kind == EinAddrKind::Type1) {
        for (const auto& [part, member] : kType1Parts)
            out.AddrType1.*member = ReadLinkField(copy, manager, GetEinFieldName(copy, manager, field, part));
    } else {
        for (const auto& [part, member] : kType2Parts)
            out.AddrType2.*member = ReadLinkField(copy, manager, GetEinFieldName(copy, manager, field, part));
    }
}

void CPrepEinInfo::WriteEinInfoToForm(CTaxModuleManager& host, ICalcForm& copy, IFormManager& manager,
                                      ICalcField& field, const EinInfo& entry, EinAddrKind kind)
{
    CTaxModule* module = host.FindModuleByFormManager(&manager);
    const std::uint16_t copyId = copy.GetCopyId();
    // Each part goes through its link-field name on this copy, so the student form's row is
    // carried in the name itself.
    auto write = [&](int part, const std::string& text) {
        ModuleAccess::SetFieldText(module, GetEinFieldName(copy, manager, field, part).c_str(), text.c_str(),
                                   copyId);
    };
    write(kEin, entry.Ein);
    if (kind == EinAddrKind::Type1) {
        for (const auto& [part, member] : kType1Parts)
            write(part, entry.AddrType1.*member);
    } else {
        for (const auto& [part, member] : kType2Parts)
            write(part, entry.AddrType2.*member);
    }
}

bool CPrepEinInfo::GetPrepEINFileInfo(const std::string& ein, EinInfo& out)
{
    // The store lives only for this call; its release on return keeps the book from staying open
    // while the user works on the form.
    std::unique_ptr<EINDataMan> store = CreateEINDataMan(EINDataLocal::kReadOnly, "CPrepEinInfo::GetPrepEINFileInfo");
    return store != nullptr && store->GetEinInfo(ein, out);
}

bool CPrepEinInfo::SavePrepEINInfo(const EinInfo& entry, EinAddrKind kind)
{
    std::unique_ptr<EINDataMan> store = CreateEINDataMan(EINDataLocal::kReadWrite, "CPrepEinInfo::SavePrepEINInfo");
    if (store == nullptr)
        return false;
    EinInfo merged;
    // The answer is ignored on purpose: an EIN the book does not know leaves merged at its
    // defaults and becomes a new entry. A payer saved earlier from a W-2 keeps its AddrType1 when
    // a 1099-C now supplies AddrType2.
    store->GetEinInfo(entry.Ein, merged);
    // Needed for a new payer, whose merged entry has no Ein yet and would otherwise be stored
    // without one.
    merged.Ein = entry.Ein;
    if (kind == EinAddrKind::Type1)
        merged.AddrType1 = entry.AddrType1;
    else
        merged.AddrType2 = entry.AddrType2;
    return store->SaveEinInfo(merged);
}

bool CPrepEinInfo::FillFormFromEinBook(CTaxModuleManager& host, ICalcForm* copy, ICalcField* field, std::string ein)
{
    IFormManager* manager = copy != nullptr && field != nullptr ? copy->GetFormManager() : nullptr;
    if (manager == nullptr)
        return false;
    const std::string formName = FormNameOf(*copy, *manager);
    if (!IsEinBookForm(formName) || field->GetKind() != CalcModule::FieldKind::Ein)
        return false;
    const EinAddrKind kind = KindOf(formName);
    // Only the payer id field of its own row fills its payer.
    const std::uint16_t payerId =
        manager->GetFieldId(copy->GetFormId(), GetPayerIdFieldName(formName).c_str(), field->GetRow());
    // Id 0 means the form has no such field in this row. Comparing the field objects turns away
    // other fields of kind Ein on the same copy, which would otherwise fill the wrong payer.
    if (payerId == 0 || copy->GetField(payerId) != field)
        return false;
    if (ein.empty()) {
        char text[kTextBuffer] = {};
        field->GetText(text, sizeof text);
        ein = text;
    }
    if (ein.size() != kEinLength)
        return false;
    // The EIN is handed in and already has 10 characters, so the emptiness test that follows
    // depends on the address members alone.
    EinInfo onForm;
    ReadEinInfoFromForm(*copy, *manager, *field, ein, kind, onForm);
    // What the preparer typed is never overwritten.
    if (!IsEinInfoEmpty(onForm, kind))
        return false;
    EinInfo stored;
    // Finding the EIN is not enough: the entry may hold only the other address kind, and writing
    // it would put blanks on the form.
    if (!GetPrepEINFileInfo(ein, stored) || IsEinInfoEmpty(stored, kind))
        return false;
    WriteEinInfoToForm(host, *copy, *manager, *field, stored, kind);
    // Runs after all link fields are written, so the recalculation sees the complete payer.
    copy->SetFlags(CalcModule::CopyFlag::HoldsEntries | CalcModule::CopyFlag::UserModified, 1);
    copy->Recalculate();
    ModuleAccess::SetReturnModified(&host, true);
    return true;
}

bool CPrepEinInfo::SaveEinInfoFromForm(ICalcForm* copy)
{
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (manager == nullptr)
        return false;
    const std::string formName = FormNameOf(*copy, *manager);
    if (!IsEinBookForm(formName))
        return false;
    const EinAddrKind kind = KindOf(formName);
    const std::string payerIdField = GetPayerIdFieldName(formName);
    bool saved = false;
    // Rows count from 0, so at most rows 0 to 9 are visited. The first row without a payer id
    // field ends the walk, while a row whose field object is missing is only skipped.
    for (std::uint16_t row = 0; row < kMaxPayerRows; ++row) {
        const std::uint16_t id = manager->GetFieldId(copy->GetFormId(), payerIdField.c_str(), row);
        if (id == 0)
            break;
        ICalcField* field = copy->GetField(id);
        if (field == nullptr)
            continue;
        // Fresh for each row, because ReadEinInfoFromForm returns early on a blank EIN and would
        // leave the previous payer's address in place.
        EinInfo payer;
        ReadEinInfoFromForm(*copy, *manager, *field, "", kind, payer);
        // Blank payers are dropped before a store is opened. A save that fails does not stop the
        // later rows, and true means at least one succeeded, not all.
        if (!IsEinInfoEmpty(payer, kind) && SavePrepEINInfo(payer, kind))
            saved = true;
    }
    return saved;
}
