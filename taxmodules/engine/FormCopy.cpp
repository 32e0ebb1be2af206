/*
 * Represents one copy of a catalogue form: it owns the fields, finds them by id or name, links the
 * copy to a parent and turns it into saved bytes and back. The rules read through Amount, Text and
 * their siblings, which report each field found to the module, and write through the SetCalc
 * methods, which do not report a read. Serialise feeds both GetDataSize and SaveData, and LoadData
 * reverses it. A loaded parent link is kept as names and a number until ResolvePendingParent can
 * find the copy, because the parent need not exist yet at loading time.
 */
#include "taxmodules/engine/FormCopy.h"

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/Field.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/engine/SavedLayout.h"

namespace Engine {

namespace {

using namespace CalcModule;

// The zeroed buffer makes a null manager come out as an empty name.
std::string NameOf(IFormManager* manager)
{
    char buffer[64] = {};
    if (manager != nullptr)
        manager->GetModuleName(buffer, sizeof buffer);
    return buffer;
}

// Copies of a form the return always holds carry the required copy flag,
// so the program refuses to delete them.
std::uint32_t RequiredMark(const CatalogForm& form)
{
    return (form.properties & FormProperty::Required) != 0 ? CopyFlag::Required : 0;
}

}  // namespace

// Each row of a catalogue field gets its own Field under consecutive ids: id 5 with 3 rows fills
// ids 5, 6 and 7, in slots 4 to 6. The catalogue must keep ids from 1 to fieldIdCount and leave no
// gaps, since the loops over fields dereference every slot.
FormCopy::FormCopy(Module& module, const CatalogForm& definition, std::uint16_t number)
    : owner(module), form(definition), copyNumber(number)
{
    fields.resize(form.fieldIdCount);
    for (const CatalogField& field : form.fields)
        for (std::uint16_t row = 0; row < field.rows; ++row) {
            const std::uint16_t id = static_cast<std::uint16_t>(field.id + row);
            fields[id - 1u] = std::make_unique<Field>(*this, field, id, row);
        }
}

// Defined here, where Field is a complete type, as destroying the owned fields requires.
FormCopy::~FormCopy() = default;

// Ids start at 1, so 0 and anything past the last id give null.
Field* FormCopy::FieldById(std::uint16_t fieldId) const
{
    if (fieldId == 0 || fieldId > fields.size())
        return nullptr;
    return fields[fieldId - 1u].get();
}

// The read is noted under the id of the catalogue field, which is that of its first row, so all
// rows count as one field. Nothing is noted when the name or row is not found.
Field* FormCopy::FieldNamed(std::string_view name, int row) const
{
    Field* f = FieldToWrite(name, row);
    if (f != nullptr)
        owner.NoteRead(form.id, f->Definition().id);
    return f;
}

// Finds a field without noting a read, so that a rule's write is not recorded as a dependency on
// its own target. Names match in any letter case.
Field* FormCopy::FieldToWrite(std::string_view name, int row) const
{
    if (row < 0)
        return nullptr;
    for (const CatalogField& field : form.fields)
        if (StrEqualNoCase(field.name, name))
            return row < field.rows ? FieldById(static_cast<std::uint16_t>(field.id + row)) : nullptr;
    return nullptr;
}

// Like the other readers by name, answers a neutral value for an unknown field or row, so a
// misspelt name reads as zero rather than failing.
std::int64_t FormCopy::Amount(std::string_view field, int row) const
{
    Field* f = FieldNamed(field, row);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t FormCopy::Int(std::string_view field, int row) const
{
    Field* f = FieldNamed(field, row);
    return f != nullptr ? f->GetInt() : 0;
}

double FormCopy::Real(std::string_view field, int row) const
{
    Field* f = FieldNamed(field, row);
    return f != nullptr ? f->GetFloat() : 0.0;
}

std::int32_t FormCopy::Date(std::string_view field, int row) const
{
    Field* f = FieldNamed(field, row);
    return f != nullptr ? f->GetDate() : 0;
}

bool FormCopy::Checked(std::string_view field, int row) const
{
    Field* f = FieldNamed(field, row);
    return f != nullptr && f->HasValue() > 0;
}

std::string FormCopy::Text(std::string_view field, int row) const
{
    Field* f = FieldNamed(field, row);
    return f != nullptr ? f->AsText() : std::string();
}

// Cents go straight into an amount field, with no detour through a double. Other kinds receive
// dollars: 1250 cents arrive as 12.5, which an integer field rounds to 13.
bool FormCopy::SetCalcAmount(std::string_view field, std::int64_t cents, int row)
{
    Field* f = FieldToWrite(field, row);
    if (f == nullptr)
        return false;
    if (f->Definition().kind == FieldKind::Amount)
        return f->CalcNumber(cents);
    return f->CalcReal(static_cast<double>(cents) / 100.0);
}

// The value counts as whole dollars for an amount field, so 40 is written as 4000 cents.
bool FormCopy::SetCalcInt(std::string_view field, std::int32_t value, int row)
{
    Field* f = FieldToWrite(field, row);
    if (f == nullptr)
        return false;
    if (f->Definition().kind == FieldKind::Amount)
        return f->CalcNumber(static_cast<std::int64_t>(value) * 100);
    return f->CalcNumber(value);
}

bool FormCopy::SetCalcReal(std::string_view field, double value, int row)
{
    Field* f = FieldToWrite(field, row);
    return f != nullptr && f->CalcReal(value);
}

// A text field gets the written-out date, since CalcNumber would leave the bare day number in it.
bool FormCopy::SetCalcDate(std::string_view field, std::int32_t dayNumber, int row)
{
    Field* f = FieldToWrite(field, row);
    if (f == nullptr)
        return false;
    if (f->IsTextKind())
        return f->CalcText(Text::FormatDate(dayNumber));
    return f->CalcNumber(dayNumber);
}

bool FormCopy::SetCalcText(std::string_view field, std::string_view text, int row)
{
    Field* f = FieldToWrite(field, row);
    return f != nullptr && f->CalcText(text);
}

// Defaults go in through the Restore methods, so neither limits nor rounding nor flags come into
// play. A field without a default keeps what it holds, and every row of a field gets the same one.
void FormCopy::ApplyDefaults()
{
    for (const auto& field : fields) {
        const CatalogValue& value = field->Definition().defaultValue;
        if (!value.present)
            continue;
        if (field->IsNumberKind())
            field->RestoreNumber(value.number);
        else if (field->IsRealKind())
            field->RestoreReal(value.real);
        else
            field->RestoreText(value.text);
    }
}

// The copy's flags fall back to the required mark alone. Copy number and parent link are not
// touched.
void FormCopy::Clear()
{
    flags = RequiredMark(form);
    for (const auto& field : fields)
        field->Clear();
}

// A number of 0 means that nothing is pending, so empty names with 0 cancel a waiting link.
void FormCopy::SetPendingParent(std::string moduleName, std::string formName, std::uint16_t number)
{
    pendingModule = std::move(moduleName);
    pendingForm = std::move(formName);
    pendingNumber = number;
}

// Until the parent is found, the link stays pending for another try; final gives up on it. A link
// that leads back to this copy is dropped without being set.
void FormCopy::ResolvePendingParent(bool final)
{
    if (pendingNumber == 0)
        return;
    ICalcForm* found = owner.ResolveCopy(pendingModule, pendingForm, pendingNumber);
    if (found != nullptr && found != this)
        parent = found;
    if (found != nullptr || final)
        SetPendingParent({}, {}, 0);
}

// Takes the stored values as they stand, without a recalculation first.
std::vector<unsigned char> FormCopy::Serialise() const
{
    SavedCopy saved;
    saved.copyNumber = copyNumber;
    saved.flags = flags;
    if (parent != nullptr) {
        char formName[64] = {};
        parent->GetFormName(formName, sizeof formName);
        saved.parentModule = NameOf(parent->GetFormManager());
        saved.parentForm = formName;
        saved.parentNumber = parent->GetCopyNumber();
    } else if (pendingNumber != 0) {
        saved.parentModule = pendingModule;
        saved.parentForm = pendingForm;
        saved.parentNumber = pendingNumber;
    }
    saved.signature = owner.FormSignature(form.id);
    saved.fieldIdCount = form.fieldIdCount;
    for (const auto& field : fields) {
        SavedField record;
        record.id = field->GetFieldId();
        record.flags = field->Flags();
        if (field->IsNumberKind() && field->Number() != 0) {
            record.tag = 1;
            record.number = field->Number();
        } else if (field->IsRealKind() && field->RealValue() != 0.0) {
            record.tag = 2;
            record.real = field->RealValue();
        } else if (field->IsTextKind() && !field->TextValue().empty()) {
            record.tag = 3;
            record.text = field->TextValue();
        }
        // A field is written only when it has a value or its flags differ from the catalogue's;
        // tag 0 carries flags alone. LoadData starts from blank fields, not from defaults, so an
        // omitted field loads as blank even where the catalogue has a default.
        if (record.tag != 0 || record.flags != field->Definition().flags)
            saved.fields.push_back(std::move(record));
    }
    return SavedLayout::WriteCopy(saved);
}

std::uint16_t FormCopy::GetFormId()
{
    return form.id;
}

std::uint16_t FormCopy::GetCopyNumber()
{
    return copyNumber;
}

std::uint16_t FormCopy::GetCopyIndex()
{
    return owner.PositionOf(this);
}

IFormManager* FormCopy::GetFormManager()
{
    return &owner;
}

std::int32_t FormCopy::GetFormName(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(form.name, buffer, size);
}

std::int32_t FormCopy::GetCopyDescription(char* buffer, std::uint32_t size)
{
    if (form.descriptionField.empty())
        return Text::CopyOut("", buffer, size);
    // Before :: only namespaces and types are looked up, so Text:: is the helper namespace, while
    // the inner Text(...) calls the member function.
    return Text::CopyOut(Text(form.descriptionField), buffer, size);
}

// Tries a pending link on each call without giving it up, so a parent loaded later is still found.
ICalcForm* FormCopy::GetParentForm()
{
    ResolvePendingParent(false);
    return parent;
}

// A null parent detaches the copy and counts as success. A link of 0 is refused and changes
// nothing.
std::int32_t FormCopy::SetParentForm(ICalcForm* parentCopy, std::int32_t link)
{
    if (link == 0 || parentCopy == this)
        return 0;
    // A copy may not end up under itself.
    for (ICalcForm* up = parentCopy; up != nullptr; up = up->GetParentForm())
        if (up == this)
            return 0;
    // Without this, a link still pending from loading could later replace the parent set here.
    SetPendingParent({}, {}, 0);
    parent = parentCopy;
    return 1;
}

// The Q&A bit is worked out from the catalogue on each call and not added to flags, so Serialise
// does not save it on that account.
std::int32_t FormCopy::HasFlag(std::uint32_t bits)
{
    // A copy of a form the interview asks about qualifies for Q&A.
    const std::uint32_t all = flags | (form.qnaEntry.empty() ? 0u : CopyFlag::QnaA);
    return (all & bits) != 0 ? 1 : 0;
}

void FormCopy::SetFlags(std::uint32_t bits, std::int32_t on)
{
    if (on != 0)
        flags |= bits;
    else
        flags &= ~bits;
}

std::int32_t FormCopy::GetFieldCount()
{
    return form.fieldIdCount;
}

ICalcField* FormCopy::GetField(std::uint16_t fieldId)
{
    return FieldById(fieldId);
}

void FormCopy::Recalculate()
{
    owner.Recalc();
}

std::int32_t FormCopy::GetCheckGroup(std::uint16_t fieldId)
{
    Field* field = FieldById(fieldId);
    return field != nullptr ? field->Definition().group : 0;
}

// Switching on makes the field the only one set in its group: with ids 4, 5 and 6 in one group,
// selecting 5 leaves 0, 1, 0. Switching off clears that field alone, so a group may end up with
// none set. No recalculation follows from here.
std::int32_t FormCopy::SelectInGroup(std::uint16_t fieldId, std::int32_t on)
{
    Field* field = FieldById(fieldId);
    if (field == nullptr || field->Definition().group == 0)
        return 0;
    if (on == 0) {
        field->RestoreNumber(0);
        return 1;
    }
    for (const auto& other : fields)
        if (other->Definition().group == field->Definition().group)
            other->RestoreNumber(other.get() == field ? 1 : 0);
    return 1;
}

std::int32_t FormCopy::HandlesGroupOverride(std::uint16_t fieldId)
{
    return GetCheckGroup(fieldId) > 0 ? 1 : 0;
}

// The whole group is overridden together, because the Calc methods skip overridden fields one by
// one; with a single box marked, the rules could still tick another beside the user's choice.
void FormCopy::SetGroupOverride(std::uint16_t fieldId)
{
    const std::int32_t group = GetCheckGroup(fieldId);
    if (group == 0)
        return;
    for (const auto& other : fields)
        if (other->Definition().group == group)
            other->SetFlags(FieldFlag::Overridden, 1);
}

void FormCopy::ClearGroupOverride(std::uint16_t fieldId)
{
    const std::int32_t group = GetCheckGroup(fieldId);
    if (group == 0)
        return;
    for (const auto& other : fields)
        if (other->Definition().group == group)
            other->SetFlags(FieldFlag::Overridden, 0);
}

// Builds the complete saved form just to measure it, and SaveData builds it again. A change
// between the two calls can make the buffer too small.
std::uint32_t FormCopy::GetDataSize()
{
    return static_cast<std::uint32_t>(Serialise().size());
}

// A buffer that is too small gets nothing written and the answer 0; in a larger one the bytes past
// the data are left alone.
std::int32_t FormCopy::SaveData(std::span<unsigned char> buffer)
{
    const std::vector<unsigned char> bytes = Serialise();
    if (buffer.size() < bytes.size())
        return 0;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return 1;
}

// On any refusal the fields and flags are left blank, so the former contents are gone even when 0
// is answered. The signature and field count must match this form, because records name their
// fields by id alone.
std::int32_t FormCopy::LoadData(std::span<const unsigned char> data)
{
    Clear();
    SavedCopy saved;
    if (!SavedLayout::ReadCopy(data, saved) || saved.signature != owner.FormSignature(form.id) ||
        saved.fieldIdCount != form.fieldIdCount)
        return 0;
    for (const SavedField& record : saved.fields) {
        Field* field = FieldById(record.id);
        // The tag must suit the field's present kind; a record with tag 0 brings only flags and
        // suits any field.
        const bool fits = field != nullptr && (record.tag == 0 || (record.tag == 1 && field->IsNumberKind()) ||
                                               (record.tag == 2 && field->IsRealKind()) ||
                                               (record.tag == 3 && field->IsTextKind()));
        if (!fits) {
            // Earlier records are already in their fields by now, so clearing again prevents a
            // half-loaded copy.
            Clear();
            return 0;
        }
        // A damaged number is refused with its copy, never kept as some other figure.
        if (record.tag == 1 && !field->CanRestoreNumber(record.number)) {
            Tax::Log(2, ("Engine::FormCopy::LoadData refused a copy of form " + form.name + ": field " +
                         field->Definition().name + " holds " + std::to_string(record.number) +
                         ", outside what the field can hold")
                            .c_str());
            Clear();
            return 0;
        }
        field->RestoreFlags(record.flags);
        if (record.tag == 1)
            field->RestoreNumber(record.number);
        else if (record.tag == 2)
            field->RestoreReal(record.real);
        else if (record.tag == 3)
            field->RestoreText(record.text);
    }
    // The required mark is added from the catalogue, so it is present even if the saved flags lack
    // it.
    flags = saved.flags | RequiredMark(form);
    // The saved number keeps per-field records keyed by copy number with
    // their copy; a number another copy already has stays as numbered.
    if (saved.copyNumber != 0 && !owner.CopyNumberInUse(form.id, saved.copyNumber, this))
        copyNumber = saved.copyNumber;
    // The old parent goes even when the saved copy names none. A named one is only noted here and
    // looked up later.
    parent = nullptr;
    if (saved.parentNumber != 0 && !saved.parentForm.empty())
        SetPendingParent(saved.parentModule, saved.parentForm, saved.parentNumber);
    return 1;
}

}  // namespace Engine
