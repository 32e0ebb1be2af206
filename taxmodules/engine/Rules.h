#pragma once

#include <memory>
#include <string>

#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"

class IFormManager;
class IPrintManager;

namespace Engine {

// The arithmetic of one stand-in module. The engine owns the catalogue, the
// copies and the values; the rules only compute. Rules read and write values
// through Engine::Module (and Engine::FormCopy for one copy): the Value API
// there answers 0 or "" for anything missing and never throws.
//
// Calculated values are written with the SetCalc* members, which leave a
// field alone while the user overrides it (field flag 0x2000000).
class ModuleRules {
public:
    virtual ~ModuleRules() = default;

    // Once, after the catalogue was read; false makes IFormManager::Initialize
    // answer 0 (the host then unloads the module).
    virtual bool Initialize(Module& module)
    {
        (void)module;
        return true;
    }

    // Recomputes every calculated value of the module. Runs after each
    // ICalcField::Commit, on IFormManager::RecalculateAll (which the host
    // calls after a state joins or leaves) and ICalcForm::Recalculate, after a
    // copy is added for the user or deleted, and on Activate. A state reads
    // federal values through module.Federal*(); every federal recalculation
    // recalculates the attached states after it. Must not add or delete
    // copies other than through Module::EnsureCopy, Module::AddCopy and
    // Module::EnsureChildCopy.
    virtual void Recalculate(Module& module) = 0;

    // A copy the program added for the user (AddFormCopy mode New), after the
    // catalogue defaults were applied; Recalculate follows.
    virtual void NewCopy(Module& module, FormCopy& copy)
    {
        (void)module;
        (void)copy;
    }
};

// Defined once by every module library (its source under taxmodules/libs):
// the rules of that module. May answer null for a module without arithmetic.
std::unique_ptr<ModuleRules> CreateRules();

// A new form manager over the module data file at dataFilePath (read by
// IFormManager::Initialize) and the rules (may be null). Ended with Release.
IFormManager* MakeModule(const std::string& dataFilePath, std::unique_ptr<ModuleRules> rules);

// A new print manager; its print commands and named lists come from the same
// module data file (read by IPrintManager::Initialize). Ended with Release.
IPrintManager* MakePrintManager(const std::string& dataFilePath);

}  // namespace Engine
