// Every field a user can type in a stand-in module is read by that module's
// rules (or, for a federal field, by an attached state's), or is plainly
// informational (a name, an address, a number, a description: the text
// kinds), or is marked "informational" in the catalogue with the reason. A
// form added later whose figures nothing counts fails here by name.
//
// The modules are built in the test over the program folder's module data
// files and their rules, and their reads watched over two passes: every
// form with one copy left empty, then every typeable field filled (so the
// fallbacks a blank field opens and the branches a value opens are both
// walked).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"
#include "taxmodules/engine/Rules.h"
#include "taxmodules/rules/California1040Rules.h"
#include "taxmodules/rules/California1120SRules.h"
#include "taxmodules/rules/Federal1040Rules.h"
#include "taxmodules/rules/Federal1041Rules.h"
#include "taxmodules/rules/Federal1065Rules.h"
#include "taxmodules/rules/Federal1120Rules.h"
#include "taxmodules/rules/Federal1120SRules.h"
#include "taxmodules/rules/Federal990Rules.h"
#include "taxmodules/rules/Florida1040Rules.h"
#include "taxmodules/rules/NewYork1040Rules.h"

namespace {

using Engine::CatalogField;
using Engine::CatalogForm;
using Reads = std::set<std::pair<std::uint16_t, std::uint16_t>>;

struct ModuleSet {
    const char* type;
    std::vector<std::pair<const char*, std::unique_ptr<Engine::ModuleRules> (*)()>> modules;
};

template <typename Rules>
std::unique_ptr<Engine::ModuleRules> Make()
{
    return std::make_unique<Rules>();
}

// One module of the set, read from the program folder's data file.
struct Loaded {
    std::string name;
    Engine::Module* module = nullptr;
    Reads reads;
};

struct ModuleDeleter {
    void operator()(IFormManager* manager) const
    {
        if (manager != nullptr)
            manager->Release();
    }
};

bool Typeable(const CatalogField& field)
{
    return (field.flags & (CalcModule::FieldFlag::Calculated | CalcModule::FieldFlag::Protected |
                           CalcModule::FieldFlag::Hidden)) == 0;
}

// The text kinds carry names, addresses, numbers and descriptions.
bool PlainlyInformational(const CatalogField& field)
{
    using namespace CalcModule::FieldKind;
    return field.kind == Text || field.kind == Ssn || field.kind == Ein || field.kind == Phone || field.kind == TextList;
}

// A copy of every form that may be added, and of a form that hangs under
// others one under each of its parent forms (a state form under its federal
// parents), the parents first.
void AddEveryForm(Engine::Module& module, Engine::Module* federal)
{
    for (int pass = 0; pass < 3; ++pass) {
        for (const CatalogForm& form : module.GetCatalog().forms) {
            if (form.parents.empty() && form.federalParents.empty()) {
                if (module.CopyCount(form.name) == 0)
                    module.AddFormCopy(form.id, CalcModule::AddCopyMode::New, nullptr);
                continue;
            }
            const bool ownParents = !form.parents.empty();
            for (const Engine::CatalogParent& p : ownParents ? form.parents : form.federalParents) {
                Engine::Module* holder = ownParents ? &module : federal;
                ICalcForm* parent = holder != nullptr ? holder->Copy(p.form) : nullptr;
                if (parent != nullptr && module.GetChildCopiesOf(parent, form.id) == 0)
                    module.AddFormCopy(form.id, CalcModule::AddCopyMode::New, parent);
            }
        }
    }
}

// Every typeable field of every copy given a value: amounts and numbers, a
// date, ticked boxes, a list's first item, a text that reads as a number
// (texts such as a recovery period are numbers to the rules).
void FillEverything(Engine::Module& module)
{
    for (const CatalogForm& form : module.GetCatalog().forms) {
        for (Engine::FormCopy* copy : module.Copies(form.name)) {
            for (const CatalogField& field : form.fields) {
                if (!Typeable(field))
                    continue;
                for (std::uint16_t row = 0; row < field.rows; ++row) {
                    ICalcField* f = copy->GetField(static_cast<std::uint16_t>(field.id + row));
                    if (f == nullptr)
                        continue;
                    using namespace CalcModule::FieldKind;
                    if (field.kind == Amount)
                        f->SetAmount(123400);
                    else if (field.kind == Integer)
                        f->SetInt(3);
                    else if (field.kind == Decimal)
                        f->SetDouble(50.0);
                    else if (field.kind == Date)
                        f->SetText("06/15/1990");
                    else if (field.kind == CheckBox || field.kind == Option)
                        f->SetCheck(1);
                    else if (!field.items.empty())
                        f->SetText(field.items.front().value.c_str());
                    else if (field.kind == Text)
                        f->SetText("5");
                    f->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
                }
            }
        }
    }
}

std::vector<std::string> UnreadFields(const ModuleSet& set)
{
    std::vector<std::unique_ptr<IFormManager, ModuleDeleter>> owners;
    std::vector<Loaded> loaded;
    Engine::Module* federal = nullptr;
    for (const auto& [name, make] : set.modules) {
        const std::string path = std::string(QUORIN_MODULE_DIR) + "/" + set.type + "_" + name + ".DAT";
        IFormManager* manager = Engine::MakeModule(path, make());
        owners.emplace_back(manager);
        auto* module = dynamic_cast<Engine::Module*>(manager);
        if (module == nullptr || manager->Initialize() == 0) {
            ADD_FAILURE() << path << " did not load";
            return {};
        }
        if (federal == nullptr) {
            federal = module;
        } else {
            manager->SetFederalManager(federal);
            federal->AttachState(manager);
        }
        manager->Activate();
        loaded.push_back({name, module, {}});
    }
    for (Loaded& l : loaded)
        l.module->WatchReads(&l.reads);
    for (Loaded& l : loaded)
        AddEveryForm(*l.module, federal);
    federal->RecalculateAll();
    for (Loaded& l : loaded)
        FillEverything(*l.module);
    federal->RecalculateAll();
    for (Loaded& l : loaded)
        l.module->WatchReads(nullptr);

    std::vector<std::string> unread;
    for (const Loaded& l : loaded) {
        for (const CatalogForm& form : l.module->GetCatalog().forms) {
            // The generator's form of the free named values holds what the
            // program notes (e-file states, interview flags), not entries.
            if (!form.informational.empty() || form.name == Engine::CatalogJson::NamedValuesFormName(l.module->Name()))
                continue;
            for (const CatalogField& field : form.fields) {
                if (!Typeable(field) || PlainlyInformational(field) || !field.informational.empty())
                    continue;
                if (l.reads.count({form.id, field.id}) == 0)
                    unread.push_back(l.name + " " + form.name + "." + field.name);
            }
        }
    }
    for (Loaded& l : loaded)
        if (l.module != federal)
            federal->DetachState(l.module);
    return unread;
}

class CatalogueReads : public ::testing::TestWithParam<const ModuleSet*> {};

TEST_P(CatalogueReads, EveryTypedFieldCountsOrSaysWhyNot)
{
    const std::vector<std::string> unread = UnreadFields(*GetParam());
    std::string list;
    for (const std::string& name : unread)
        list += "\n  " + name;
    EXPECT_TRUE(unread.empty()) << unread.size() << " fields a user can type that no rule reads and no "
                                << "\"informational\" reason explains:" << list;
}

const ModuleSet kSets[] = {
    {"1040",
     {{"FEDERAL", &Make<TaxModules::Federal1040Rules>},
      {"CA", &Make<TaxModules::California1040Rules>},
      {"NY", &Make<TaxModules::NewYork1040Rules>},
      {"FL", &Make<TaxModules::Florida1040Rules>}}},
    {"1120S", {{"FEDERAL", &Make<TaxModules::Federal1120SRules>}, {"CA", &Make<TaxModules::California1120SRules>}}},
    {"1120", {{"FEDERAL", &Make<TaxModules::Federal1120Rules>}}},
    {"1065", {{"FEDERAL", &Make<TaxModules::Federal1065Rules>}}},
    {"1041", {{"FEDERAL", &Make<TaxModules::Federal1041Rules>}}},
    {"990", {{"FEDERAL", &Make<TaxModules::Federal990Rules>}}},
};

INSTANTIATE_TEST_SUITE_P(EveryReturnType, CatalogueReads,
                         ::testing::Values(&kSets[0], &kSets[1], &kSets[2], &kSets[3], &kSets[4], &kSets[5]),
                         [](const ::testing::TestParamInfo<const ModuleSet*>& row) {
                             return std::string("Type") + row.param->type;
                         });

}  // namespace
