#include "taxmodules/engine/Module.h"

#include <algorithm>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/CatalogReadAhead.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/Field.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Rules.h"
#include "taxmodules/engine/SavedLayout.h"

namespace Engine {

namespace {

using namespace CalcModule;

// Flags a field earns at run time (entered, overridden, estimate and so on);
// the rest come from the catalogue.
constexpr std::uint32_t kRunTimeFlags = 0xFF000000u;

// The named integer the engine answers itself: its recalculations so far.
constexpr const char* kRecalculationsName = "EngineRecalculations";

std::string ModuleNameOf(IFormManager* manager)
{
    char buffer[64] = {};
    if (manager != nullptr)
        manager->GetModuleName(buffer, sizeof buffer);
    return buffer;
}

std::string FormNameOf(IFormManager* manager, std::uint16_t formId)
{
    char buffer[64] = {};
    if (manager != nullptr)
        manager->GetFormName(buffer, sizeof buffer, formId);
    return buffer;
}

// The saved value of an old layout as text, for moving it into a field of
// another kind.
std::string SavedValueText(const SavedField& field, std::uint16_t oldKind)
{
    switch (field.tag) {
    case 1:
        switch (oldKind) {
        case FieldKind::Amount:
            return Text::FormatAmount(field.number, false);
        case FieldKind::Date:
            return Text::FormatDate(static_cast<std::int32_t>(field.number));
        case FieldKind::Option:
        case FieldKind::CheckBox:
            return field.number != 0 ? "X" : "";
        default:
            return std::to_string(field.number);
        }
    case 2:
        return Text::FormatReal(field.real, 6);
    case 3:
        return field.text;
    default:
        return {};
    }
}

}  // namespace

Module::Module(std::string dataFilePath, std::unique_ptr<ModuleRules> moduleRules)
    : dataFile(std::move(dataFilePath)), rules(std::move(moduleRules))
{
}

Module::~Module() = default;

// ----- catalogue lookups -----

const CatalogForm* Module::FormDef(std::uint16_t formId) const
{
    if (formId == 0 || formId > catalog.forms.size())
        return nullptr;
    return &catalog.forms[formId - 1u];
}

const CatalogForm* Module::FormDef(std::string_view name) const
{
    for (const CatalogForm& form : catalog.forms)
        if (StrEqualNoCase(form.name, name))
            return &form;
    return nullptr;
}

const CatalogField* Module::FieldDefOf(const CatalogForm& form, std::uint16_t fieldId, std::uint16_t* row) const
{
    for (const CatalogField& field : form.fields)
        if (fieldId >= field.id && fieldId < field.id + field.rows) {
            if (row != nullptr)
                *row = static_cast<std::uint16_t>(fieldId - field.id);
            return &field;
        }
    return nullptr;
}

std::uint32_t Module::FormSignature(std::uint16_t formId) const
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? SavedLayout::Signature(*form) : 0;
}

const CatalogNamed* Module::FindNamed(std::string_view name) const
{
    for (const CatalogNamed& named : catalog.named)
        if (StrEqualNoCase(named.name, name))
            return &named;
    return nullptr;
}

// ----- copies -----

std::uint16_t Module::PositionOf(const FormCopy* copy) const
{
    if (copy == nullptr)
        return 0;
    const auto& list = copies[copy->Definition().id - 1u];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == copy)
            return static_cast<std::uint16_t>(i + 1);
    return 0;
}

FormCopy* Module::FindOwnCopy(const ICalcForm* copy) const
{
    if (copy == nullptr)
        return nullptr;
    for (const auto& list : copies)
        for (const auto& own : list)
            if (static_cast<const ICalcForm*>(own.get()) == copy)
                return own.get();
    return nullptr;
}

bool Module::CopyNumberInUse(std::uint16_t formId, std::uint16_t number, const FormCopy* except) const
{
    if (FormDef(formId) == nullptr)
        return false;
    for (const auto& copy : copies[formId - 1u])
        if (copy.get() != except && copy->Number() == number)
            return true;
    return false;
}

ICalcForm* Module::ResolveCopy(const std::string& moduleName, const std::string& formName, std::uint16_t copyNumber)
{
    IFormManager* manager = nullptr;
    if (moduleName.empty() || StrEqualNoCase(moduleName, catalog.module))
        manager = this;
    else if (federal != nullptr && StrEqualNoCase(ModuleNameOf(federal), moduleName))
        manager = federal;
    else if (app != nullptr)
        manager = app->GetFormManager(moduleName.c_str());
    if (manager == nullptr)
        return nullptr;
    const std::uint16_t formId = manager->GetFormId(formName.c_str());
    return formId != 0 ? manager->GetFormCopy(formId, copyNumber) : nullptr;
}

FormCopy* Module::NewCopy(const CatalogForm& form, std::int32_t mode, ICalcForm* parent, bool recalc)
{
    auto& list = copies[form.id - 1u];
    if (form.maxCopies > 0 && list.size() >= static_cast<std::size_t>(form.maxCopies))
        return nullptr;
    std::uint32_t number = 1;
    for (const auto& copy : list)
        number = std::max<std::uint32_t>(number, copy->Number() + 1u);
    if (number > 0xFFFF)
        return nullptr;
    auto copy = std::make_unique<FormCopy>(*this, form, static_cast<std::uint16_t>(number));
    copy->Clear();
    if (parent != nullptr && copy->SetParentForm(parent, 1) == 0)
        return nullptr;
    FormCopy* added = copy.get();
    list.push_back(std::move(copy));
    if (mode == AddCopyMode::New) {
        added->ApplyDefaults();
        if (rules != nullptr) {
            ++rulesDepth;
            rules->NewCopy(*this, *added);
            --rulesDepth;
        }
        if (recalc)
            Recalc();
    }
    return added;
}

void Module::DeleteCopyTree(FormCopy* copy)
{
    // Own children first, each with its own children.
    std::vector<FormCopy*> children;
    for (const auto& list : copies)
        for (const auto& own : list)
            if (own->RawParent() == copy)
                children.push_back(own.get());
    for (FormCopy* child : children)
        DeleteCopyTree(child);

    // Copies of attached states that hang under this copy.
    for (IFormManager* state : states) {
        std::vector<ICalcForm*> foreign;
        const std::int32_t formCount = state->GetFormCount();
        for (std::int32_t f = 1; f <= formCount; ++f) {
            const auto formId = static_cast<std::uint16_t>(f);
            const std::int32_t count = state->GetCopyCount(formId);
            for (std::int32_t i = 1; i <= count; ++i) {
                ICalcForm* other = state->GetFormCopyAt(formId, i);
                if (other != nullptr && other->GetParentForm() == copy)
                    foreign.push_back(other);
            }
        }
        for (ICalcForm* other : foreign)
            state->DeleteFormCopy(other, 1);
    }

    auto& list = copies[copy->Definition().id - 1u];
    list.erase(std::remove_if(list.begin(), list.end(), [copy](const auto& own) { return own.get() == copy; }),
               list.end());
}

void Module::UnlinkForeignChildren(ICalcForm* parent)
{
    for (IFormManager* state : states) {
        const std::int32_t formCount = state->GetFormCount();
        for (std::int32_t f = 1; f <= formCount; ++f) {
            const auto formId = static_cast<std::uint16_t>(f);
            const std::int32_t count = state->GetCopyCount(formId);
            for (std::int32_t i = 1; i <= count; ++i) {
                ICalcForm* other = state->GetFormCopyAt(formId, i);
                if (other != nullptr && other->GetParentForm() == parent)
                    other->SetParentForm(nullptr, 1);
            }
        }
    }
}

// ----- Value API -----

int Module::CopyCount(std::string_view form) const
{
    const CatalogForm* def = FormDef(form);
    return def != nullptr ? static_cast<int>(copies[def->id - 1u].size()) : 0;
}

FormCopy* Module::Copy(std::string_view form, int position) const
{
    const CatalogForm* def = FormDef(form);
    if (def == nullptr || position < 1)
        return nullptr;
    const auto& list = copies[def->id - 1u];
    return static_cast<std::size_t>(position) <= list.size() ? list[static_cast<std::size_t>(position) - 1].get()
                                                             : nullptr;
}

std::vector<FormCopy*> Module::Copies(std::string_view form) const
{
    std::vector<FormCopy*> out;
    const CatalogForm* def = FormDef(form);
    if (def != nullptr)
        for (const auto& copy : copies[def->id - 1u])
            out.push_back(copy.get());
    return out;
}

FormCopy* Module::EnsureCopy(std::string_view form)
{
    if (FormCopy* first = Copy(form, 1))
        return first;
    const CatalogForm* def = FormDef(form);
    return def != nullptr ? NewCopy(*def, AddCopyMode::New, nullptr, false) : nullptr;
}

FormCopy* Module::AddCopy(std::string_view form)
{
    const CatalogForm* def = FormDef(form);
    return def != nullptr ? NewCopy(*def, AddCopyMode::New, nullptr, false) : nullptr;
}

FormCopy* Module::EnsureChildCopy(FormCopy& parent, std::string_view form)
{
    const CatalogForm* def = FormDef(form);
    if (def == nullptr)
        return nullptr;
    if (FormCopy* kept = FindOwnCopy(GetChildCopyOf(&parent, def->id, 1)))
        return kept;
    return NewCopy(*def, AddCopyMode::New, &parent, false);
}

Field* Module::FieldAt(std::string_view form, std::string_view field, int position, int row) const
{
    FormCopy* copy = Copy(form, position);
    return copy != nullptr ? copy->FieldNamed(field, row) : nullptr;
}

std::int64_t Module::Amount(std::string_view form, std::string_view field, int position, int row) const
{
    Field* f = FieldAt(form, field, position, row);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t Module::Int(std::string_view form, std::string_view field, int position, int row) const
{
    Field* f = FieldAt(form, field, position, row);
    return f != nullptr ? f->GetInt() : 0;
}

double Module::Real(std::string_view form, std::string_view field, int position, int row) const
{
    Field* f = FieldAt(form, field, position, row);
    return f != nullptr ? f->GetFloat() : 0.0;
}

std::int32_t Module::Date(std::string_view form, std::string_view field, int position, int row) const
{
    Field* f = FieldAt(form, field, position, row);
    return f != nullptr ? f->GetDate() : 0;
}

bool Module::Checked(std::string_view form, std::string_view field, int position, int row) const
{
    Field* f = FieldAt(form, field, position, row);
    return f != nullptr && f->HasValue() > 0;
}

std::string Module::Text(std::string_view form, std::string_view field, int position, int row) const
{
    Field* f = FieldAt(form, field, position, row);
    return f != nullptr ? f->AsText() : std::string();
}

std::int64_t Module::SumAmount(std::string_view form, std::string_view field, int row) const
{
    std::int64_t total = 0;
    for (FormCopy* copy : Copies(form))
        total = Tax::AmountMath::Add(total, copy->Amount(field, row));
    return total;
}

bool Module::SetCalcAmount(std::string_view form, std::string_view field, std::int64_t cents, int position, int row)
{
    FormCopy* copy = Copy(form, position);
    return copy != nullptr && copy->SetCalcAmount(field, cents, row);
}

bool Module::SetCalcInt(std::string_view form, std::string_view field, std::int32_t value, int position, int row)
{
    FormCopy* copy = Copy(form, position);
    return copy != nullptr && copy->SetCalcInt(field, value, row);
}

bool Module::SetCalcReal(std::string_view form, std::string_view field, double value, int position, int row)
{
    FormCopy* copy = Copy(form, position);
    return copy != nullptr && copy->SetCalcReal(field, value, row);
}

bool Module::SetCalcDate(std::string_view form, std::string_view field, std::int32_t dayNumber, int position,
                         int row)
{
    FormCopy* copy = Copy(form, position);
    return copy != nullptr && copy->SetCalcDate(field, dayNumber, row);
}

bool Module::SetCalcText(std::string_view form, std::string_view field, std::string_view text, int position,
                         int row)
{
    FormCopy* copy = Copy(form, position);
    return copy != nullptr && copy->SetCalcText(field, text, row);
}

Field* Module::NamedField(std::string_view name, int which) const
{
    const CatalogNamed* named = FindNamed(name);
    if (named == nullptr) {
        // "DependentFName,2": the second occurrence of a named item, whatever
        // copy the caller asks (the prior-year import names the lines of a
        // page this way).
        const std::size_t comma = name.rfind(',');
        if (comma == std::string_view::npos || comma + 1 >= name.size() || comma + 5 < name.size())
            return nullptr;
        int occurrence = 0;
        for (const char c : name.substr(comma + 1)) {
            if (c < '0' || c > '9')
                return nullptr;
            occurrence = occurrence * 10 + (c - '0');
        }
        named = FindNamed(name.substr(0, comma));
        if (named == nullptr || occurrence == 0)
            return nullptr;
        which = occurrence;
    }
    if (named->byRow)
        return FieldAt(named->form, named->field, 1, which <= 0 ? 0 : which - 1);
    if (named->byNumber) {
        for (FormCopy* copy : Copies(named->form))
            if (copy->Number() == which)
                return copy->FieldNamed(named->field, named->row);
        return nullptr;
    }
    return FieldAt(named->form, named->field, which <= 1 ? 1 : which, 0);
}

std::int64_t Module::NamedAmount(std::string_view name) const
{
    Field* f = NamedField(name, 1);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t Module::NamedIntValue(std::string_view name) const
{
    Field* f = NamedField(name, 1);
    return f != nullptr ? f->GetInt() : 0;
}

std::string Module::NamedText(std::string_view name) const
{
    Field* f = NamedField(name, 1);
    return f != nullptr ? f->AsText() : std::string();
}

bool Module::SetNamedAmount(std::string_view name, std::int64_t cents)
{
    Field* f = NamedField(name, 1);
    if (f == nullptr)
        return false;
    return f->Definition().kind == FieldKind::Amount ? f->CalcNumber(cents)
                                                      : f->CalcReal(static_cast<double>(cents) / 100.0);
}

bool Module::SetNamedInt(std::string_view name, std::int32_t value)
{
    Field* f = NamedField(name, 1);
    if (f == nullptr)
        return false;
    return f->Definition().kind == FieldKind::Amount ? f->CalcNumber(static_cast<std::int64_t>(value) * 100)
                                                      : f->CalcNumber(value);
}

bool Module::SetNamedText(std::string_view name, std::string_view text)
{
    Field* f = NamedField(name, 1);
    return f != nullptr && f->CalcText(text);
}

ICalcField* Module::FederalField(std::string_view form, std::string_view field, int position, int row) const
{
    if (federal == nullptr || position < 1 || row < 0 || row > 0xFFFF)
        return nullptr;
    const std::string formName(form);
    const std::string fieldName(field);
    const std::uint16_t formId = federal->GetFormId(formName.c_str());
    if (formId == 0)
        return nullptr;
    ICalcForm* copy = federal->GetFormCopyAt(formId, position);
    if (copy == nullptr)
        return nullptr;
    const std::uint16_t fieldId = federal->GetFieldId(formId, fieldName.c_str(), static_cast<std::uint16_t>(row));
    // A state's read of a federal field counts as a read of the federal module.
    if (const auto* engineFederal = dynamic_cast<const Module*>(federal); engineFederal != nullptr && fieldId != 0)
        engineFederal->NoteRead(formId, static_cast<std::uint16_t>(fieldId - row));
    return fieldId != 0 ? copy->GetField(fieldId) : nullptr;
}

std::int64_t Module::FederalAmount(std::string_view form, std::string_view field, int position, int row) const
{
    ICalcField* f = FederalField(form, field, position, row);
    return f != nullptr ? f->GetAmount() : 0;
}

std::string Module::FederalText(std::string_view form, std::string_view field, int position, int row) const
{
    ICalcField* f = FederalField(form, field, position, row);
    if (f == nullptr)
        return {};
    std::string text(static_cast<std::size_t>(std::max(0, f->GetTextLength())) + 1, '\0');
    const std::int32_t written = f->GetText(text.data(), static_cast<std::uint32_t>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(0, written)));
    return text;
}

std::int32_t Module::FederalInt(std::string_view form, std::string_view field, int position, int row) const
{
    ICalcField* f = FederalField(form, field, position, row);
    return f != nullptr ? f->GetInt() : 0;
}

int Module::FederalCopyCount(std::string_view form) const
{
    if (federal == nullptr)
        return 0;
    const std::uint16_t formId = federal->GetFormId(std::string(form).c_str());
    return formId != 0 ? federal->GetCopyCount(formId) : 0;
}

std::int64_t Module::FederalSumAmount(std::string_view form, std::string_view field, int row) const
{
    std::int64_t total = 0;
    const int count = FederalCopyCount(form);
    for (int position = 1; position <= count; ++position)
        total = Tax::AmountMath::Add(total, FederalAmount(form, field, position, row));
    return total;
}

std::int64_t Module::FederalNamedAmount(std::string_view name) const
{
    return federal != nullptr ? federal->GetNamedAmount(std::string(name).c_str()) : 0;
}

std::int32_t Module::FederalNamedInt(std::string_view name) const
{
    return federal != nullptr ? federal->GetNamedInt(std::string(name).c_str()) : 0;
}

void Module::Recalc()
{
    if (!ready)
        return;
    if (bulkDepth > 0) {
        recalcDue = true;
        return;
    }
    if (recalcDepth > 0)
        return;
    RunRules();
}

void Module::RecalcIfDue()
{
    if (recalcDue && ready && recalcDepth == 0 && rulesDepth == 0)
        RunRules();
}

void Module::RunRules()
{
    recalcDue = false;
    ++recalculations;
    ++recalcDepth;
    if (rules != nullptr)
        rules->Recalculate(*this);
    // Attached states compute from federal values: keep them current.
    for (IFormManager* state : states)
        state->RecalculateAll();
    --recalcDepth;
}

// ----- IFormManager: life cycle -----

std::int32_t Module::Initialize()
{
    if (ready)
        return 1;
    std::string error;
    Catalog loaded;
    // Start-up may have read this file's catalogue ahead on another thread.
    if (!CatalogReadAhead::Take(dataFile, loaded) && !CatalogJson::ReadDataFile(dataFile, loaded, error)) {
        Tax::Log(2, ("Engine::Module::Initialize " + error).c_str());
        return 0;
    }
    catalog = std::move(loaded);
    copies.clear();
    copies.resize(catalog.forms.size());
    ready = true;
    if (rules != nullptr && !rules->Initialize(*this)) {
        ready = false;
        Tax::Log(2, ("Engine::Module::Initialize rules refused module " + catalog.module).c_str());
        return 0;
    }
    return 1;
}

std::int32_t Module::Activate()
{
    if (!ready)
        return 0;
    for (const CatalogForm& form : catalog.forms)
        if ((form.properties & FormProperty::Required) != 0 && copies[form.id - 1u].empty())
            NewCopy(form, AddCopyMode::New, nullptr, false);
    Recalc();
    return 1;
}

void Module::SetAppObject(ITaxAppObject* appObject)
{
    app = appObject;
}

void Module::SetFederalManager(IFormManager* federalManager)
{
    federal = federalManager != this ? federalManager : nullptr;
}

void Module::AttachState(IFormManager* state)
{
    if (state != nullptr && state != this && std::find(states.begin(), states.end(), state) == states.end())
        states.push_back(state);
}

void Module::DetachState(IFormManager* state)
{
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
}

void Module::Reset()
{
    // State copies linked under copies about to go are unlinked first, so no
    // link is left pointing at a deleted copy.
    for (const auto& list : copies)
        for (const auto& copy : list)
            UnlinkForeignChildren(copy.get());
    for (auto& list : copies)
        list.clear();
}

void Module::RecalculateAll()
{
    for (const auto& list : copies)
        for (const auto& copy : list)
            copy->ResolvePendingParent(true);
    Recalc();
}

void Module::BeginBulkWrite()
{
    ++bulkDepth;
}

void Module::EndBulkWrite()
{
    if (bulkDepth == 0)
        return;
    if (--bulkDepth == 0 && recalcDue)
        Recalc();
}

void Module::Release()
{
    delete this;
}

// ----- IFormManager: the module -----

std::int32_t Module::GetModuleName(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(catalog.module, buffer, size);
}

std::int32_t Module::GetModuleId(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(catalog.version, buffer, size);
}

std::int32_t Module::GetModuleTitle(char* buffer, std::uint32_t size)
{
    return Text::CopyOut(catalog.title, buffer, size);
}

std::int32_t Module::IsFederal()
{
    return ready && catalog.isFederal ? 1 : 0;
}

std::int32_t Module::IsStateModule()
{
    return ready && !catalog.isFederal ? 1 : 0;
}

// ----- IFormManager: forms -----

std::int32_t Module::GetFormCount()
{
    return static_cast<std::int32_t>(catalog.forms.size());
}

std::uint16_t Module::GetFormId(const char* formName)
{
    const CatalogForm* form = formName != nullptr ? FormDef(std::string_view(formName)) : nullptr;
    return form != nullptr ? form->id : 0;
}

namespace {

template <typename Member>
std::int32_t FormText(const CatalogForm* form, Member member, char* buffer, std::uint32_t size)
{
    return Text::CopyOut(form != nullptr ? std::string_view(form->*member) : std::string_view(), buffer, size);
}

}  // namespace

std::int32_t Module::GetFormName(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::name, buffer, size);
}

std::int32_t Module::GetFormTitle(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::title, buffer, size);
}

std::int32_t Module::GetFormSubtitle(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::subtitle, buffer, size);
}

std::int32_t Module::GetFormAttribute(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::attribute, buffer, size);
}

std::int32_t Module::GetFormAttribute2(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::attribute2, buffer, size);
}

std::int32_t Module::HasFormProperty(std::uint16_t formId, std::uint32_t property)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && (form->properties & property) != 0 ? 1 : 0;
}

std::int32_t Module::GetPrintSequence(std::uint16_t formId, std::uint32_t printSet)
{
    const CatalogForm* form = FormDef(formId);
    if (form == nullptr)
        return 0;
    const auto it = form->printSequence.find(printSet);
    return it != form->printSequence.end() ? it->second : 0;
}

std::int32_t Module::GetFormInstructionTopic(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::instructionTopic, buffer, size);
}

std::int32_t Module::GetFormGuidanceTopic(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::guidanceTopic, buffer, size);
}

std::int32_t Module::GetFieldInstructionTopic(char* buffer, std::uint32_t size, std::uint16_t formId,
                                              std::uint16_t fieldId)
{
    const CatalogForm* form = FormDef(formId);
    const CatalogField* field = form != nullptr ? FieldDefOf(*form, fieldId, nullptr) : nullptr;
    return Text::CopyOut(field != nullptr ? field->instructionTopic : std::string(), buffer, size);
}

std::int32_t Module::GetQnaEntry(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::qnaEntry, buffer, size);
}

std::int32_t Module::GetQnaReviewEntry(char* buffer, std::uint32_t size, std::uint16_t formId)
{
    return FormText(FormDef(formId), &CatalogForm::qnaReviewEntry, buffer, size);
}

// ----- IFormManager: fields of a form -----

std::int32_t Module::GetFieldCount(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? form->fieldIdCount : 0;
}

std::uint16_t Module::GetFieldId(std::uint16_t formId, const char* fieldName, std::uint16_t row)
{
    const CatalogForm* form = FormDef(formId);
    if (form == nullptr || fieldName == nullptr)
        return 0;
    for (const CatalogField& field : form->fields)
        if (StrEqualNoCase(field.name, fieldName))
            return row < field.rows ? static_cast<std::uint16_t>(field.id + row) : 0;
    return 0;
}

std::int32_t Module::GetFieldName(char* buffer, std::uint32_t size, std::uint16_t formId, std::uint16_t fieldId)
{
    const CatalogForm* form = FormDef(formId);
    const CatalogField* field = form != nullptr ? FieldDefOf(*form, fieldId, nullptr) : nullptr;
    return Text::CopyOut(field != nullptr ? field->name : std::string(), buffer, size);
}

std::int32_t Module::GetFieldLabel(char* buffer, std::uint32_t size, std::uint16_t formId, std::uint16_t fieldId)
{
    const CatalogForm* form = FormDef(formId);
    const CatalogField* field = form != nullptr ? FieldDefOf(*form, fieldId, nullptr) : nullptr;
    return Text::CopyOut(field != nullptr ? field->label : std::string(), buffer, size);
}

std::int32_t Module::GetFieldLinkCount(std::uint16_t formId, std::uint16_t fieldId)
{
    const CatalogForm* form = FormDef(formId);
    const CatalogField* field = form != nullptr ? FieldDefOf(*form, fieldId, nullptr) : nullptr;
    return field != nullptr ? static_cast<std::int32_t>(field->links.size()) : 0;
}

std::int32_t Module::GetFieldLink(std::uint16_t formId, std::uint16_t fieldId, std::int32_t index, FieldLink& link)
{
    link = FieldLink{};
    const CatalogForm* form = FormDef(formId);
    const CatalogField* field = form != nullptr ? FieldDefOf(*form, fieldId, nullptr) : nullptr;
    if (field == nullptr || index < 1 || static_cast<std::size_t>(index) > field->links.size())
        return 0;
    const CatalogLink& def = field->links[static_cast<std::size_t>(index) - 1];
    if (def.federal)
        link.childFormId = federal != nullptr ? federal->GetFormId(def.form.c_str()) : 0;
    else
        link.childFormId = GetFormId(def.form.c_str());
    link.kind = def.kind;
    link.value = def.value;
    link.linked = def.linked ? 1 : 0;
    link.federal = def.federal ? 1 : 0;
    return 1;
}

// ----- IFormManager: copies -----

std::int32_t Module::GetCopyCount(std::uint16_t formId)
{
    return FormDef(formId) != nullptr ? static_cast<std::int32_t>(copies[formId - 1u].size()) : 0;
}

std::int32_t Module::GetMaxCopies(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? form->maxCopies : 0;
}

ICalcForm* Module::GetFormCopy(std::uint16_t formId, std::uint16_t copyNumber)
{
    if (FormDef(formId) == nullptr || copyNumber == 0)
        return nullptr;
    for (const auto& copy : copies[formId - 1u])
        if (copy->Number() == copyNumber)
            return copy.get();
    return nullptr;
}

ICalcForm* Module::GetFormCopyAt(std::uint16_t formId, std::int32_t position)
{
    if (FormDef(formId) == nullptr || position < 1)
        return nullptr;
    const auto& list = copies[formId - 1u];
    return static_cast<std::size_t>(position) <= list.size() ? list[static_cast<std::size_t>(position) - 1].get()
                                                             : nullptr;
}

ICalcForm* Module::AddFormCopy(std::uint16_t formId, std::int32_t mode, ICalcForm* parent)
{
    const CatalogForm* form = FormDef(formId);
    if (!ready || form == nullptr)
        return nullptr;
    if (mode == AddCopyMode::New && parent == nullptr && (form->needsParent || form->needsFederalParent))
        return nullptr;
    if (parent != nullptr) {
        // A parent must be one of the form's parent forms when it names any,
        // and must have room for another child.
        IFormManager* parentManager = parent->GetFormManager();
        const std::string parentForm = FormNameOf(parentManager, parent->GetFormId());
        const bool own = parentManager == this;
        const auto& allowed = own ? form->parents : form->federalParents;
        if (!form->parents.empty() || !form->federalParents.empty()) {
            const auto it = std::find_if(allowed.begin(), allowed.end(), [&](const CatalogParent& p) {
                return StrEqualNoCase(p.form, parentForm);
            });
            if (it == allowed.end())
                return nullptr;
            if (it->maxCopies > 0 && GetChildCopiesOf(parent, formId) >= it->maxCopies)
                return nullptr;
        }
    }
    return NewCopy(*form, mode, parent, true);
}

std::int32_t Module::DeleteFormCopy(ICalcForm* copy, std::int32_t moreToFollow)
{
    FormCopy* own = FindOwnCopy(copy);
    if (own == nullptr)
        return 0;
    DeleteCopyTree(own);
    if (moreToFollow == 0) {
        RecreateForms();
        Recalc();
    }
    return 1;
}

void Module::RecreateForms()
{
    // A form whose recreating forms still hold a copy comes back at once. A
    // form that hangs under a parent comes back there, through the rules
    // that keep it, not standing alone.
    for (const CatalogForm& form : catalog.forms) {
        if (form.recreatedBy.empty() || !form.parents.empty() || !form.federalParents.empty() ||
            !copies[form.id - 1u].empty())
            continue;
        for (const std::string& name : form.recreatedBy) {
            const std::uint16_t id = GetFormId(name.c_str());
            if (id != 0 && !copies[id - 1u].empty()) {
                NewCopy(form, AddCopyMode::New, nullptr, false);
                break;
            }
        }
    }
}

std::int32_t Module::IsModuleCopiedForm(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && form->moduleCopied ? 1 : 0;
}

// ----- IFormManager: parent and child forms -----

std::int32_t Module::IsChildForm(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && (!form->parents.empty() || !form->federalParents.empty()) ? 1 : 0;
}

std::int32_t Module::IsChildFormOf(std::uint16_t parentFormId, std::uint16_t childFormId)
{
    const CatalogForm* parent = FormDef(parentFormId);
    const CatalogForm* child = FormDef(childFormId);
    if (parent == nullptr || child == nullptr)
        return 0;
    for (const CatalogParent& p : child->parents)
        if (StrEqualNoCase(p.form, parent->name))
            return 1;
    return 0;
}

std::int32_t Module::IsChildOfFederalForm(std::uint16_t federalParentFormId, std::uint16_t childFormId)
{
    const CatalogForm* child = FormDef(childFormId);
    if (child == nullptr || federal == nullptr)
        return 0;
    const std::string parentName = FormNameOf(federal, federalParentFormId);
    for (const CatalogParent& p : child->federalParents)
        if (!parentName.empty() && StrEqualNoCase(p.form, parentName))
            return 1;
    return 0;
}

std::int32_t Module::IsLinkedOnlyForm(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && form->linkedOnly ? 1 : 0;
}

std::int32_t Module::NeedsParentForm(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && form->needsParent ? 1 : 0;
}

std::int32_t Module::NeedsFederalParentForm(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && form->needsFederalParent ? 1 : 0;
}

std::int32_t Module::HasParentForms(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && !form->parents.empty() ? 1 : 0;
}

std::int32_t Module::HasFederalParentForms(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && !form->federalParents.empty() ? 1 : 0;
}

std::int32_t Module::GetMaxChildCopies(std::uint16_t parentFormId, std::uint16_t childFormId)
{
    const CatalogForm* parent = FormDef(parentFormId);
    const CatalogForm* child = FormDef(childFormId);
    if (parent == nullptr || child == nullptr)
        return 0;
    for (const CatalogParent& p : child->parents)
        if (StrEqualNoCase(p.form, parent->name))
            return p.maxCopies;
    return 0;
}

std::int32_t Module::GetMaxChildCopiesOfFederal(std::uint16_t federalParentFormId, std::uint16_t childFormId)
{
    const CatalogForm* child = FormDef(childFormId);
    if (child == nullptr || federal == nullptr)
        return 0;
    const std::string parentName = FormNameOf(federal, federalParentFormId);
    for (const CatalogParent& p : child->federalParents)
        if (!parentName.empty() && StrEqualNoCase(p.form, parentName))
            return p.maxCopies;
    return 0;
}

std::int32_t Module::GetChildCopiesOf(ICalcForm* parent, std::uint16_t childFormId)
{
    if (parent == nullptr || FormDef(childFormId) == nullptr)
        return 0;
    std::int32_t count = 0;
    for (const auto& copy : copies[childFormId - 1u])
        if (copy->GetParentForm() == parent)
            ++count;
    return count;
}

ICalcForm* Module::GetChildCopyOf(ICalcForm* parent, std::uint16_t childFormId, std::int32_t index)
{
    if (parent == nullptr || FormDef(childFormId) == nullptr || index < 1)
        return nullptr;
    std::int32_t seen = 0;
    for (const auto& copy : copies[childFormId - 1u])
        if (copy->GetParentForm() == parent && ++seen == index)
            return copy.get();
    return nullptr;
}

std::int32_t Module::GetChildCopyCount(ICalcForm* copy)
{
    std::int32_t count = 0;
    while (GetChildCopyAt(copy, count + 1) != nullptr)
        ++count;
    return count;
}

ICalcForm* Module::GetChildCopyAt(ICalcForm* copy, std::int32_t index)
{
    if (copy == nullptr || index < 1)
        return nullptr;
    std::int32_t seen = 0;
    for (const auto& list : copies)
        for (const auto& own : list)
            if (own->GetParentForm() == copy && ++seen == index)
                return own.get();
    for (IFormManager* state : states) {
        const std::int32_t formCount = state->GetFormCount();
        for (std::int32_t f = 1; f <= formCount; ++f) {
            const auto formId = static_cast<std::uint16_t>(f);
            const std::int32_t count = state->GetCopyCount(formId);
            for (std::int32_t i = 1; i <= count; ++i) {
                ICalcForm* other = state->GetFormCopyAt(formId, i);
                if (other != nullptr && other->GetParentForm() == copy && ++seen == index)
                    return other;
            }
        }
    }
    return nullptr;
}

namespace {

std::uint16_t OwnIdAt(IFormManager& manager, const std::vector<std::string>& names, std::int32_t index)
{
    if (index < 1 || static_cast<std::size_t>(index) > names.size())
        return 0;
    return manager.GetFormId(names[static_cast<std::size_t>(index) - 1].c_str());
}

}  // namespace

std::int32_t Module::GetParentFormCount(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? static_cast<std::int32_t>(form->parents.size()) : 0;
}

std::uint16_t Module::GetParentFormAt(std::uint16_t formId, std::int32_t index)
{
    const CatalogForm* form = FormDef(formId);
    if (form == nullptr || index < 1 || static_cast<std::size_t>(index) > form->parents.size())
        return 0;
    return GetFormId(form->parents[static_cast<std::size_t>(index) - 1].form.c_str());
}

std::int32_t Module::GetFederalSourceFormCount(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? static_cast<std::int32_t>(form->federalSources.size()) : 0;
}

std::uint16_t Module::GetFederalSourceFormAt(std::uint16_t formId, std::int32_t index)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && federal != nullptr ? OwnIdAt(*federal, form->federalSources, index) : 0;
}

std::int32_t Module::GetRecreatingFormCount(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? static_cast<std::int32_t>(form->recreatedBy.size()) : 0;
}

std::uint16_t Module::GetRecreatingFormAt(std::uint16_t formId, std::int32_t index)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? OwnIdAt(*this, form->recreatedBy, index) : 0;
}

std::int32_t Module::GetFederalRecreatingFormCount(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? static_cast<std::int32_t>(form->federalRecreatedBy.size()) : 0;
}

std::uint16_t Module::GetFederalRecreatingFormAt(std::uint16_t formId, std::int32_t index)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr && federal != nullptr ? OwnIdAt(*federal, form->federalRecreatedBy, index) : 0;
}

// ----- IFormManager: named values -----

std::int32_t Module::GetNamedInt(const char* name)
{
    if (name != nullptr && StrEqualNoCase(name, kRecalculationsName))
        return static_cast<std::int32_t>(std::min<std::uint64_t>(recalculations, 0x7FFFFFFF));
    RecalcIfDue();
    Field* f = name != nullptr ? NamedField(name, 1) : nullptr;
    return f != nullptr ? f->GetInt() : 0;
}

std::int64_t Module::GetNamedAmount(const char* name)
{
    RecalcIfDue();
    Field* f = name != nullptr ? NamedField(name, 1) : nullptr;
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t Module::GetNamedDate(const char* name)
{
    RecalcIfDue();
    Field* f = name != nullptr ? NamedField(name, 1) : nullptr;
    return f != nullptr ? f->GetDate() : 0;
}

ICalcField* Module::GetNameValuePair(const char* name)
{
    return name != nullptr ? NamedField(name, 1) : nullptr;
}

ICalcField* Module::GetNamedFieldAt(const char* name, std::uint16_t row)
{
    return name != nullptr ? NamedField(name, row) : nullptr;
}

std::int32_t Module::GetCopyNamedInt(const char* name, std::int32_t copyPosition)
{
    RecalcIfDue();
    if (name == nullptr)
        return 0;
    if (FindNamed(name) != nullptr) {
        Field* f = NamedField(name, copyPosition);
        return f != nullptr ? f->GetInt() : 0;
    }
    // "<form>_<field>" names a field of the copy at that position.
    const std::string_view text(name);
    const std::size_t split = text.find('_');
    if (split == std::string_view::npos)
        return 0;
    Field* f = FieldAt(text.substr(0, split), text.substr(split + 1), copyPosition, 0);
    return f != nullptr ? f->GetInt() : 0;
}

// ----- IFormManager: saved data -----

std::uint32_t Module::GetModuleMapSize()
{
    return static_cast<std::uint32_t>(SavedLayout::WriteModuleMap(catalog).size());
}

std::int32_t Module::GetModuleMap(std::span<unsigned char> buffer)
{
    const std::vector<unsigned char> bytes = SavedLayout::WriteModuleMap(catalog);
    if (buffer.size() < bytes.size())
        return 0;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return 1;
}

std::uint32_t Module::GetFormMapSize(std::uint16_t formId)
{
    const CatalogForm* form = FormDef(formId);
    return form != nullptr ? static_cast<std::uint32_t>(SavedLayout::WriteFormMap(*form).size()) : 0;
}

std::int32_t Module::GetFormMap(std::uint16_t formId, std::span<unsigned char> buffer)
{
    const CatalogForm* form = FormDef(formId);
    if (form == nullptr)
        return 0;
    const std::vector<unsigned char> bytes = SavedLayout::WriteFormMap(*form);
    if (buffer.size() < bytes.size())
        return 0;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return 1;
}

ICalcForm* Module::RebuildCopy(const char* formName, std::span<const unsigned char> formMap,
                               std::span<const unsigned char> formData, bool intoFullForm)
{
    const CatalogForm* form = formName != nullptr ? FormDef(std::string_view(formName)) : nullptr;
    SavedFormMap oldMap;
    SavedCopy saved;
    if (!ready || form == nullptr || !SavedLayout::ReadFormMap(formMap, oldMap) ||
        !StrEqualNoCase(oldMap.name, form->name) || !SavedLayout::ReadCopy(formData, saved)) {
        Tax::Log(2, (std::string("Engine::Module::ImportOldFormData cannot rebuild form ") +
                     (formName != nullptr ? formName : "") + " of module " + catalog.module)
                        .c_str());
        return nullptr;
    }
    FormCopy* copy = NewCopy(*form, AddCopyMode::ForData, nullptr, false);
    // Another year's data of a form the return holds as often as it may (a
    // required form, say) goes into its first copy: the new return's own
    // copy takes the prior year's values.
    if (copy == nullptr && intoFullForm && !copies[form->id - 1u].empty())
        copy = copies[form->id - 1u].front().get();
    if (copy == nullptr)
        return nullptr;
    for (const SavedField& record : saved.fields) {
        // The saved id names a field and row of the old layout.
        const SavedFormField* old = nullptr;
        for (const SavedFormField& candidate : oldMap.fields)
            if (record.id >= candidate.id && record.id < candidate.id + candidate.rows)
                old = &candidate;
        if (old == nullptr)
            continue;
        Field* field = copy->FieldNamed(old->name, record.id - old->id);
        if (field == nullptr)
            continue;
        bool moved = true;
        if (old->kind == field->Definition().kind) {
            if (record.tag == 1 && field->IsNumberKind() && !field->CanRestoreNumber(record.number)) {
                Tax::Log(2, ("Engine::Module::ImportOldFormData dropped the out-of-range value of field " +
                             old->name + " of form " + form->name)
                                .c_str());
                moved = false;
            } else if (record.tag == 1 && field->IsNumberKind())
                field->RestoreNumber(record.number);
            else if (record.tag == 2 && field->IsRealKind())
                field->RestoreReal(record.real);
            else if (record.tag == 3 && field->IsTextKind())
                field->RestoreText(record.text);
            else
                moved = record.tag == 0;
        } else {
            moved = field->FromText(SavedValueText(record, old->kind));
        }
        if (moved)
            field->RestoreFlags((record.flags & kRunTimeFlags) | field->Definition().flags);
    }
    copy->SetFlags(saved.flags, 1);
    if (saved.copyNumber != 0 && !CopyNumberInUse(form->id, saved.copyNumber, copy))
        copy->SetNumber(saved.copyNumber);
    if (saved.parentNumber != 0 && !saved.parentForm.empty())
        copy->SetPendingParent(saved.parentModule, saved.parentForm, saved.parentNumber);
    return copy;
}

ICalcForm* Module::ImportOldFormData(const char* formName, std::int32_t /*savedDate*/,
                                     std::span<const unsigned char> /*moduleMap*/,
                                     std::span<const unsigned char> /*federalModuleMap*/,
                                     std::span<const unsigned char> formMap, std::span<const unsigned char> formData)
{
    // Field names and rows carry the values across versions; the module maps
    // add nothing the form map does not already say.
    return RebuildCopy(formName, formMap, formData);
}

std::int32_t Module::ImportFormData(const char* formName, std::int32_t /*savedDate*/,
                                    std::span<const unsigned char> /*moduleMap*/,
                                    std::span<const unsigned char> formMap, std::span<const unsigned char> formData,
                                    std::int32_t /*flags*/)
{
    ICalcForm* copy = RebuildCopy(formName, formMap, formData, true);
    if (copy == nullptr)
        return 0;
    // The copy another return brought in: the summary after the import
    // lists the copies so marked.
    copy->SetFlags(CalcModule::CopyFlag::Imported, 1);
    return 1;
}

// ----- IFormManager: print list and reports -----

std::int32_t Module::GetPrintListCount(std::int32_t list)
{
    const auto it = catalog.printLists.find(list);
    return it != catalog.printLists.end() ? static_cast<std::int32_t>(it->second.size()) : 0;
}

std::int32_t Module::GetPrintListItem(std::int32_t list, std::int32_t index, PrintListItem& item)
{
    item = PrintListItem{};
    const auto it = catalog.printLists.find(list);
    if (it == catalog.printLists.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.size())
        return 0;
    item = it->second[static_cast<std::size_t>(index)];
    return 1;
}

ICalcForm* Module::GetReportCopy(std::uint16_t reportFormId, ICalcForm* assetCopy)
{
    // The rules keep the report copy of an asset linked under it, and only
    // an asset of this module has one. A report asks for every asset in
    // turn, so only the report form's copies are walked (not every copy to
    // find the asset's own), and the asset is known by its child's link: a
    // pointer that names no copy is never followed.
    if (assetCopy == nullptr || FormDef(reportFormId) == nullptr)
        return nullptr;
    for (const auto& copy : copies[reportFormId - 1u])
        if (ICalcForm* parent = copy->GetParentForm(); parent == assetCopy)
            return parent->GetFormManager() == this ? copy.get() : nullptr;
    return nullptr;
}

void Module::FinishReport()
{
}

IFormManager* MakeModule(const std::string& dataFilePath, std::unique_ptr<ModuleRules> rules)
{
    return new Module(dataFilePath, std::move(rules));
}

}  // namespace Engine
