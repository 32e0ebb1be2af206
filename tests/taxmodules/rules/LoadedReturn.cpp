#include "tests/taxmodules/rules/LoadedReturn.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/interface/ModuleExports.h"

namespace TaxModulesTest {

namespace {

ICalcField* FieldOf(ICalcForm* copy, const char* field, std::uint16_t row)
{
    if (copy == nullptr)
        return nullptr;
    const std::uint16_t id = copy->GetFormManager()->GetFieldId(copy->GetFormId(), field, row);
    return id != 0 ? copy->GetField(id) : nullptr;
}

ICalcField* WritableField(ICalcForm* copy, const char* field, std::uint16_t row)
{
    ICalcField* f = FieldOf(copy, field, row);
    if (f == nullptr)
        ADD_FAILURE() << "no field " << field << " row " << row;
    return f;
}

void Store(ICalcForm* copy, ICalcField* field)
{
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
    EXPECT_NE(field->Commit(), 0);
}

}  // namespace

std::string LoadedReturn::ModuleFolder()
{
    return QUORIN_MODULE_DIR;
}

LoadedReturn::LoadedReturn(const std::string& returnType) : type(returnType)
{
    federal = Load("FED", federalLibrary);
    if (federal != nullptr && federal->Activate() == 0) {
        error = "Activate failed";
        federal->Release();
        federal = nullptr;
    }
}

LoadedReturn::~LoadedReturn()
{
    for (auto it = states.rbegin(); it != states.rend(); ++it) {
        if (federal != nullptr)
            federal->DetachState(it->manager);
        it->manager->Release();
        dlclose(it->handle);
    }
    if (federal != nullptr)
        federal->Release();
    if (federalLibrary.handle != nullptr)
        dlclose(federalLibrary.handle);
}

IFormManager* LoadedReturn::Load(const std::string& code, Library& into)
{
    const std::string path = ModuleFolder() + "/" + type + "_" + code + "RULE.so";
    into.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (into.handle == nullptr) {
        error = dlerror();
        return nullptr;
    }
    auto make = reinterpret_cast<CalcModule::MakeFormManagerFn>(dlsym(into.handle, CalcModule::MakeFormManagerSymbol));
    into.manager = make != nullptr ? make() : nullptr;
    if (into.manager == nullptr || into.manager->Initialize() == 0) {
        error = "module " + path + " did not initialise";
        if (into.manager != nullptr)
            into.manager->Release();
        into.manager = nullptr;
        dlclose(into.handle);
        into.handle = nullptr;
        return nullptr;
    }
    return into.manager;
}

IFormManager* LoadedReturn::AddState(const std::string& code)
{
    if (federal == nullptr)
        return nullptr;
    Library library;
    IFormManager* state = Load(code, library);
    if (state == nullptr)
        return nullptr;
    state->SetFederalManager(federal);
    state->Activate();
    federal->AttachState(state);
    federal->RecalculateAll();
    states.push_back(library);
    return state;
}

ICalcForm* LoadedReturn::AddCopy(IFormManager& module, const char* form, ICalcForm* parent)
{
    const std::uint16_t id = module.GetFormId(form);
    EXPECT_NE(id, 0) << "no form " << form;
    ICalcForm* copy = id != 0 ? module.AddFormCopy(id, CalcModule::AddCopyMode::New, parent) : nullptr;
    EXPECT_NE(copy, nullptr) << "no new copy of " << form;
    return copy;
}

ICalcForm* LoadedReturn::Copy(IFormManager& module, const char* form, int position)
{
    const std::uint16_t id = module.GetFormId(form);
    return id != 0 ? module.GetFormCopyAt(id, position) : nullptr;
}

void LoadedReturn::SetAmount(ICalcForm* copy, const char* field, std::int64_t cents, std::uint16_t row)
{
    if (ICalcField* f = WritableField(copy, field, row)) {
        EXPECT_NE(f->SetAmount(cents), 0) << field;
        Store(copy, f);
    }
}

void LoadedReturn::SetText(ICalcForm* copy, const char* field, const char* text, std::uint16_t row)
{
    if (ICalcField* f = WritableField(copy, field, row)) {
        EXPECT_NE(f->SetText(text), 0) << field << " = " << text;
        Store(copy, f);
    }
}

void LoadedReturn::SetCheck(ICalcForm* copy, const char* field, bool on)
{
    if (ICalcField* f = WritableField(copy, field, 0)) {
        EXPECT_NE(f->SetCheck(on ? 1 : 0), 0) << field;
        Store(copy, f);
    }
}

void LoadedReturn::SetReal(ICalcForm* copy, const char* field, double value)
{
    if (ICalcField* f = WritableField(copy, field, 0)) {
        EXPECT_NE(f->SetDouble(value), 0) << field;
        Store(copy, f);
    }
}

std::int64_t LoadedReturn::Amount(ICalcForm* copy, const char* field, std::uint16_t row)
{
    ICalcField* f = FieldOf(copy, field, row);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t LoadedReturn::Int(ICalcForm* copy, const char* field)
{
    ICalcField* f = FieldOf(copy, field, 0);
    return f != nullptr ? f->GetInt() : 0;
}

std::string LoadedReturn::Text(ICalcForm* copy, const char* field, std::uint16_t row)
{
    ICalcField* f = FieldOf(copy, field, row);
    if (f == nullptr)
        return {};
    char buffer[256] = {};
    f->GetText(buffer, sizeof buffer);
    return buffer;
}

bool LoadedReturn::HasFlag(ICalcForm* copy, const char* field, std::uint32_t flag)
{
    ICalcField* f = FieldOf(copy, field, 0);
    return f != nullptr && f->HasFlag(flag) != 0;
}

}  // namespace TaxModulesTest
