/*
 * Backs a gmock form manager with in-memory forms so that code under test can add, fill, save,
 * load and import form copies through the ordinary interfaces. The constructor installs default
 * actions on the manager; each new copy, and each field when first asked for, gets its own mock
 * with actions that read and write the same stored text. Calls coming through the mocks and direct
 * calls from a test therefore see one shared state. Forms have to be added before copies of them
 * can be made, and a manager Reset destroys the copies while keeping the forms.
 */
#include "tests/modules/features/FakeModule.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "foundation/strings/StrHelpers.h"

namespace FakeModules {

FakeModule::FakeModule(std::string moduleName, std::string versionText, bool federal)
    : name(std::move(moduleName)), version(std::move(versionText)), isFederal(federal)
{
    // The actions installed here capture this, so the object must stay at one address for its
    // lifetime; the deleted copy operations in the class keep that true.
    Wire();
}

FakeModule::~FakeModule() = default;

// The id is the form's position plus one, taken from the vector size after the push, so the first
// form gets 1 and 0 stays free to mean "not found". Names are not checked for duplicates: lookups
// by name stop at the first match, and a later form of the same name can be reached only through
// its id. Keep to 99 field names at most, because field ids hold the column in their last two
// decimal digits.
std::uint16_t FakeModule::AddForm(const std::string& formName, std::vector<std::string> fieldNames,
                                  std::uint32_t properties)
{
    auto form = std::make_unique<Form>();
    form->name = formName;
    form->fieldNames = std::move(fieldNames);
    form->properties = properties;
    forms.push_back(std::move(form));
    return static_cast<std::uint16_t>(forms.size());
}

// Returns null for an unknown form name. The keys of values are stored as given, while Value and
// the field mocks look them up after AsciiUpper, so pass them in that spelling. The fake keeps
// ownership, and the returned pointer dies with the copy on Reset.
ICalcForm* FakeModule::AddCopy(const std::string& formName, std::map<std::string, std::string> values)
{
    const std::uint16_t id = FormId(formName.c_str());
    if (id == 0)
        return nullptr;
    Copy* copy = NewCopy(id);
    copy->values = std::move(values);
    return &copy->form;
}

std::string FakeModule::Value(const std::string& formName, int position, const std::string& field) const
{
    const Form* form = FindForm(formName);
    if (form == nullptr || position < 1 || position > static_cast<int>(form->copies.size()))
        return {};
    const auto& values = form->copies[static_cast<std::size_t>(position - 1)]->values;
    // Row fields are stored under the name, "#" and the row number, so asking for "WAGES#2" reads
    // row 2 of WAGES.
    const auto found = values.find(AsciiUpper(field));
    return found != values.end() ? found->second : std::string();
}

int FakeModule::CopyCount(const std::string& formName) const
{
    const Form* form = FindForm(formName);
    return form != nullptr ? static_cast<int>(form->copies.size()) : 0;
}

std::vector<std::uint16_t> FakeModule::CopyNumbers(const std::string& formName) const
{
    std::vector<std::uint16_t> numbers;
    if (const Form* form = FindForm(formName))
        for (const auto& copy : form->copies)
            numbers.push_back(copy->copyNumber);
    return numbers;
}

// Pairs come out in key order because values is a sorted map: B=2 and A=1 give "COPY:A=1;B=2;".
// Nothing is escaped, so a round trip needs keys without "=" or ";" and texts without ";".
std::string FakeModule::Encode(const Copy& copy)
{
    std::string blob = "COPY:";
    for (const auto& [field, value] : copy.values)
        blob += field + "=" + value + ";";
    return blob;
}

// A wrong header leaves values untouched, but a malformed pair further on returns false with the
// old contents gone and the pairs read so far in place. A bare "COPY:" is valid and yields an
// empty map.
bool FakeModule::Decode(std::span<const unsigned char> data, std::map<std::string, std::string>& values)
{
    const std::string blob(data.begin(), data.end());
    if (blob.rfind("COPY:", 0) != 0)
        return false;
    values.clear();
    std::size_t pos = 5;
    while (pos < blob.size()) {
        // For "COPY:A=1;" pos is 5, eq 6 and end 8, giving key "A" and text "1", and pos moves to
        // 9, the end. The first "=" splits the pair, so a text may itself contain "="; an "="
        // found only beyond the ";" means this pair has none.
        const std::size_t end = blob.find(';', pos);
        const std::size_t eq = blob.find('=', pos);
        if (end == std::string::npos || eq == std::string::npos || eq > end)
            return false;
        values[blob.substr(pos, eq - pos)] = blob.substr(eq + 1, end - eq - 1);
        pos = end + 1;
    }
    return true;
}

const FakeModule::Form* FakeModule::FindForm(const std::string& formName) const
{
    for (const auto& form : forms)
        if (strcasecmp(form->name.c_str(), formName.c_str()) == 0)
            return form.get();
    return nullptr;
}

// Ignores case and accepts null, which like an unknown name gives 0.
std::uint16_t FakeModule::FormId(const char* formName) const
{
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (formName != nullptr && strcasecmp(forms[i]->name.c_str(), formName) == 0)
            return static_cast<std::uint16_t>(i + 1);
    return 0;
}

// Turns a 1-based id back into its form; 0 and ids past the end give null, which callers rely on
// as their validity check.
FakeModule::Form* FakeModule::FormAt(std::uint16_t id) const
{
    return (id >= 1 && id <= forms.size()) ? forms[id - 1u].get() : nullptr;
}

std::uint16_t FakeModule::FieldId(std::uint16_t formId, const char* fieldName, std::uint16_t row) const
{
    const Form* form = FormAt(formId);
    if (form == nullptr || fieldName == nullptr)
        return 0;
    // The id packs column and row as column + row * 100: the third field is 3 on row 0 and 203 on
    // row 2. FieldOf undoes this with % and /, so the two must change together. Rows up to 654 fit
    // the 16-bit result for all 99 columns.
    for (std::size_t i = 0; i < form->fieldNames.size(); ++i)
        if (strcasecmp(form->fieldNames[i].c_str(), fieldName) == 0)
            return static_cast<std::uint16_t>(i + 1 + row * 100u);
    return 0;
}

ICalcField* FakeModule::FieldOf(Copy& copy, std::uint16_t fieldId)
{
    const Form* form = FormAt(copy.formId);
    const std::size_t index = fieldId % 100u;
    // An id such as 200 has column 0 and is refused. The check comes before the map access below,
    // which would otherwise insert an empty slot for a bad id.
    if (form == nullptr || index == 0 || index > form->fieldNames.size())
        return nullptr;
    auto& slot = copy.fields[fieldId];
    // The mock is built once per copy and id, so repeated calls return the same pointer and
    // expectations set on it persist.
    if (!slot) {
        slot = std::make_unique<NiceMock<ModuleMocks::MockCalcField>>();
        std::string key = AsciiUpper(form->fieldNames[index - 1]);
        if (fieldId >= 100)
            key += "#" + std::to_string(fieldId / 100u);
        // The actions keep a pointer to the copy and look the key up on each call, so text
        // replaced by LoadData shows at once. The pointer cannot outlive its target because the
        // copy owns these mocks.
        Copy* owner = &copy;
        ON_CALL(*slot, GetFieldId()).WillByDefault(Return(fieldId));
        ON_CALL(*slot, GetForm()).WillByDefault(Return(&copy.form));
        ON_CALL(*slot, HasValue()).WillByDefault(Invoke([owner, key]() {
            const auto found = owner->values.find(key);
            // Empty text counts as no value, the same as a missing key.
            return (found != owner->values.end() && !found->second.empty()) ? 1 : 0;
        }));
        ON_CALL(*slot, GetText(_, _)).WillByDefault(Invoke([owner, key](char* buffer, std::uint32_t size) {
            const auto found = owner->values.find(key);
            return WriteText(found != owner->values.end() ? found->second : std::string(), buffer, size);
        }));
        ON_CALL(*slot, GetTextLength()).WillByDefault(Invoke([owner, key]() {
            const auto found = owner->values.find(key);
            return static_cast<std::int32_t>(found != owner->values.end() ? found->second.size() : 0);
        }));
        ON_CALL(*slot, SetText(_)).WillByDefault(Invoke([owner, key](const char* text) {
            // Null is stored as empty text; the key stays in the map, so Encode still writes it as
            // "FIELD=;".
            owner->values[key] = text != nullptr ? text : "";
            return 1;
        }));
    }
    return slot.get();
}

// The id must name an existing form, since the result of FormAt is used unchecked here; the
// callers test it first.
FakeModule::Copy* FakeModule::NewCopy(std::uint16_t formId)
{
    Form* form = FormAt(formId);
    auto copy = std::make_unique<Copy>();
    copy->formId = formId;
    copy->copyNumber = form->nextCopyNumber++;
    // The raw pointer stays good after the move into copies, as only the unique_ptr moves and not
    // the object. The form pointer captured below is stable for the same reason when more forms
    // are added.
    Copy* raw = copy.get();
    ON_CALL(raw->form, GetFormId()).WillByDefault(Return(formId));
    ON_CALL(raw->form, GetCopyNumber()).WillByDefault(Return(raw->copyNumber));
    ON_CALL(raw->form, GetFormManager()).WillByDefault(Return(&manager));
    ON_CALL(raw->form, GetFormName(_, _)).WillByDefault(Invoke([form](char* buffer, std::uint32_t size) {
        return WriteText(form->name, buffer, size);
    }));
    ON_CALL(raw->form, GetCopyIndex()).WillByDefault(Invoke([form, raw]() {
        // The position is searched for at call time; 0 means the copy is not in the list.
        for (std::size_t i = 0; i < form->copies.size(); ++i)
            if (form->copies[i].get() == raw)
                return static_cast<std::uint16_t>(i + 1);
        return std::uint16_t{0};
    }));
    ON_CALL(raw->form, GetField(_)).WillByDefault(Invoke([this, raw](std::uint16_t id) {
        return FieldOf(*raw, id);
    }));
    ON_CALL(raw->form, GetDataSize()).WillByDefault(Invoke([raw]() {
        return static_cast<std::uint32_t>(Encode(*raw).size());
    }));
    ON_CALL(raw->form, SaveData(_)).WillByDefault(Invoke([raw](std::span<unsigned char> buffer) {
        const std::string blob = Encode(*raw);
        // A short buffer is left untouched and 0 returned. The blob has no terminator, so pass
        // LoadData only the GetDataSize bytes written: leftover bytes would be parsed as a further
        // pair.
        if (buffer.size() < blob.size())
            return 0;
        std::memcpy(buffer.data(), blob.data(), blob.size());
        return 1;
    }));
    ON_CALL(raw->form, LoadData(_)).WillByDefault(Invoke([raw](std::span<const unsigned char> data) {
        return Decode(data, raw->values) ? 1 : 0;
    }));
    form->copies.push_back(std::move(copy));
    return raw;
}

void FakeModule::Wire()
{
    ON_CALL(manager, Initialize()).WillByDefault(Return(1));
    // Results are read from the members when called, so a test may change activateResult after
    // construction.
    ON_CALL(manager, Activate()).WillByDefault(Invoke([this]() {
        ++activations;
        return activateResult;
    }));
    ON_CALL(manager, IsFederal()).WillByDefault(Invoke([this]() { return isFederal ? 1 : 0; }));
    ON_CALL(manager, IsStateModule()).WillByDefault(Invoke([this]() { return isFederal ? 0 : 1; }));
    ON_CALL(manager, GetModuleName(_, _)).WillByDefault(Invoke([this](char* buffer, std::uint32_t size) {
        return WriteText(name, buffer, size);
    }));
    ON_CALL(manager, GetModuleId(_, _)).WillByDefault(Invoke([this](char* buffer, std::uint32_t size) {
        return WriteText(version, buffer, size);
    }));
    // Destroys the copies along with their field mocks, so pointers to either obtained earlier
    // must not be used afterwards. Numbering restarts at 1; forms, named texts and recorded
    // imports remain.
    ON_CALL(manager, Reset()).WillByDefault(Invoke([this]() {
        ++resets;
        for (auto& form : forms) {
            form->copies.clear();
            form->nextCopyNumber = 1;
        }
    }));
    ON_CALL(manager, RecalculateAll()).WillByDefault(Invoke([this]() { ++recalculations; }));
    ON_CALL(manager, AttachState(_)).WillByDefault(Invoke([this](IFormManager* state) {
        attached.push_back(state);
    }));
    ON_CALL(manager, DetachState(_)).WillByDefault(Invoke([this](IFormManager* state) {
        // Removes every occurrence of the pointer, so one detach undoes repeated attaches; an
        // unknown pointer changes nothing.
        attached.erase(std::remove(attached.begin(), attached.end(), state), attached.end());
    }));
    ON_CALL(manager, SetFederalManager(_)).WillByDefault(Invoke([this](IFormManager* federal) {
        federalManager = federal;
    }));
    ON_CALL(manager, GetFormCount()).WillByDefault(Invoke([this]() {
        return static_cast<std::int32_t>(forms.size());
    }));
    ON_CALL(manager, GetFormId(_)).WillByDefault(Invoke([this](const char* formName) {
        return FormId(formName);
    }));
    ON_CALL(manager, GetFormName(_, _, _))
        .WillByDefault(Invoke([this](char* buffer, std::uint32_t size, std::uint16_t id) {
            const Form* form = FormAt(id);
            return WriteText(form != nullptr ? form->name : std::string(), buffer, size);
        }));
    ON_CALL(manager, HasFormProperty(_, _)).WillByDefault(Invoke([this](std::uint16_t id, std::uint32_t bits) {
        const Form* form = FormAt(id);
        // Any shared bit is enough: properties 6 answers 1 to mask 4 and 0 to mask 1. A mask of 0
        // never matches.
        return (form != nullptr && (form->properties & bits) != 0) ? 1 : 0;
    }));
    ON_CALL(manager, GetCopyCount(_)).WillByDefault(Invoke([this](std::uint16_t id) {
        const Form* form = FormAt(id);
        return form != nullptr ? static_cast<std::int32_t>(form->copies.size()) : 0;
    }));
    ON_CALL(manager, GetFormCopyAt(_, _)).WillByDefault(Invoke([this](std::uint16_t id, std::int32_t position) {
        Form* form = FormAt(id);
        if (form == nullptr || position < 1 || position > static_cast<std::int32_t>(form->copies.size()))
            return static_cast<ICalcForm*>(nullptr);
        // The casts give both returns the same type, which the lambda needs to deduce its result.
        return static_cast<ICalcForm*>(&form->copies[static_cast<std::size_t>(position - 1)]->form);
    }));
    // Looks up by copy number, whereas GetFormCopyAt goes by place in the list.
    ON_CALL(manager, GetFormCopy(_, _)).WillByDefault(Invoke([this](std::uint16_t id, std::uint16_t number) {
        Form* form = FormAt(id);
        if (form != nullptr)
            for (auto& copy : form->copies)
                if (copy->copyNumber == number)
                    return static_cast<ICalcForm*>(&copy->form);
        return static_cast<ICalcForm*>(nullptr);
    }));
    // The last two arguments are ignored and the copy always goes at the end.
    ON_CALL(manager, AddFormCopy(_, _, _)).WillByDefault(Invoke([this](std::uint16_t id, std::int32_t, ICalcForm*) {
        return FormAt(id) != nullptr ? static_cast<ICalcForm*>(&NewCopy(id)->form) : nullptr;
    }));
    ON_CALL(manager, GetFieldId(_, _, _))
        .WillByDefault(Invoke([this](std::uint16_t formId, const char* fieldName, std::uint16_t row) {
            return FieldId(formId, fieldName, row);
        }));
    ON_CALL(manager, GetNamedAmount(_)).WillByDefault(Invoke([this](const char* item) {
        // Names match exactly, including case, unlike form names; an absent one gives 0.
        const auto found = amounts.find(item != nullptr ? item : "");
        return found != amounts.end() ? found->second : std::int64_t{0};
    }));
    ON_CALL(manager, GetNamedFieldAt(_, _)).WillByDefault(Invoke([this](const char* item, std::uint16_t) {
        return NamedField(item);
    }));
    ON_CALL(manager, GetNameValuePair(_)).WillByDefault(Invoke([this](const char* item) {
        return NamedField(item);
    }));
    ON_CALL(manager, GetModuleMapSize()).WillByDefault(Invoke([this]() {
        return static_cast<std::uint32_t>(ModuleMap().size());
    }));
    ON_CALL(manager, GetModuleMap(_)).WillByDefault(Invoke([this](std::span<unsigned char> buffer) {
        const std::string map = ModuleMap();
        if (buffer.size() < map.size())
            return 0;
        std::memcpy(buffer.data(), map.data(), map.size());
        return 1;
    }));
    ON_CALL(manager, GetFormMapSize(_)).WillByDefault(Invoke([this](std::uint16_t id) {
        const Form* form = FormAt(id);
        return form != nullptr ? static_cast<std::uint32_t>(("FORMMAP:" + form->name).size()) : 0u;
    }));
    ON_CALL(manager, GetFormMap(_, _)).WillByDefault(Invoke([this](std::uint16_t id, std::span<unsigned char> buffer) {
        const Form* form = FormAt(id);
        if (form == nullptr)
            return 0;
        const std::string map = "FORMMAP:" + form->name;
        if (buffer.size() < map.size())
            return 0;
        std::memcpy(buffer.data(), map.data(), map.size());
        return 1;
    }));
    ON_CALL(manager, ImportOldFormData(_, _, _, _, _, _))
        .WillByDefault(Invoke([this](const char* formName, std::int32_t savedDate,
                                     std::span<const unsigned char> moduleMap,
                                     std::span<const unsigned char> federalModuleMap,
                                     std::span<const unsigned char> formMap,
                                     std::span<const unsigned char> formData) {
            // Recorded before the form is looked up, so a test also sees imports for unknown
            // forms. The name must not be null, as it is stored in a std::string.
            imports.push_back({formName, savedDate, std::string(moduleMap.begin(), moduleMap.end()),
                               std::string(federalModuleMap.begin(), federalModuleMap.end()),
                               std::string(formMap.begin(), formMap.end()),
                               std::string(formData.begin(), formData.end())});
            const std::uint16_t id = FormId(formName);
            if (id == 0)
                return static_cast<ICalcForm*>(nullptr);
            Copy* copy = NewCopy(id);
            // The result is not checked, so a non-null return tells only that the form exists, not
            // that its data was readable.
            Decode(formData, copy->values);
            return static_cast<ICalcForm*>(&copy->form);
        }));
}

// Serves both GetNamedFieldAt, which drops its second argument, and GetNameValuePair, so both
// return the same mock for a name. A name must be in namedTexts first, otherwise null comes back.
ICalcField* FakeModule::NamedField(const char* item)
{
    const auto found = namedTexts.find(item != nullptr ? item : "");
    if (found == namedTexts.end())
        return nullptr;
    auto& slot = namedFields[found->first];
    if (!slot) {
        slot = std::make_unique<NiceMock<ModuleMocks::MockCalcField>>();
        const std::string key = found->first;
        // The text is read from namedTexts on each call, so later changes by a test show through a
        // field already handed out. Actions not set here, such as SetText, fall back to gmock's
        // built-in defaults and store nothing.
        ON_CALL(*slot, GetText(_, _)).WillByDefault(Invoke([this, key](char* buffer, std::uint32_t size) {
            return WriteText(namedTexts[key], buffer, size);
        }));
        ON_CALL(*slot, GetTextLength()).WillByDefault(Invoke([this, key]() {
            return static_cast<std::int32_t>(namedTexts[key].size());
        }));
        ON_CALL(*slot, HasValue()).WillByDefault(Invoke([this, key]() {
            return namedTexts[key].empty() ? 0 : 1;
        }));
    }
    return slot.get();
}

}  // namespace FakeModules
