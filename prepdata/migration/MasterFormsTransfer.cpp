/*
 * Carries master forms between two stores for the return types listed in `types`. The constructor
 * fills that list, read fetches the module data and forms of each listed type into the maps, and
 * merge lays another set's maps over them. Both read and write walk `types`, while merge leaves it
 * alone, so a merged type missing from the list is not written.
 */
#include "prepdata/migration/MasterFormsTransfer.h"

#include "foundation/constants/ReturnTypeTexts.h"
#include "prepdata/masterforms/MasterFormsFlags.h"

namespace Tax::PrepImport {

namespace {

// The order the master forms of several types are read and written in.
constexpr int kTypeOrder[] = {6, 1, 5, 4, 3, 2};

bool IsK1Type(int returnType) { return returnType == 2 || returnType == 4 || returnType == 5; }

}  // namespace

std::vector<std::string> DefaultMasterFormNames(int returnType)
{
    std::vector<std::string> names = {"USWPREPMASTERCBF", "USWPREPMASTERLET", "USWPREPMASTERINV"};
    // Type 2 gets four names, for instance, and type 1 only the first three.
    if (IsK1Type(returnType)) names.emplace_back("USWPREPMASTERK1LET");
    return names;
}

ImportedMasterForms::ImportedMasterForms(IMasterFormHost& host, MasterFormsMan& current) : host_(host)
{
    for (const int type : kTypeOrder) {
        if (!host_.IsTypeInstalled(type)) continue;
        MasterFormsFlags flags;
        // Once write has saved flags for a type, a later set built on that store leaves the type
        // out.
        if (!current.GetMasterFormsFlags(type, flags)) types.push_back(type);
    }
}

void ImportedMasterForms::read(MasterFormsMan& store, ErrorList& errors, const std::function<void(int)>& cacheAll)
{
    (void)errors;
    if (types.empty()) {
        ok = true;
        return;
    }
    const std::unique_ptr<ITransferProgress> progress = host_.ShowProgress(kGettingMasterForms, types.size());
    for (const int type : types) {
        BytePair module;
        // One type with module data is enough for `ok`. A type without it gets no entry in either
        // map, and its forms are not asked for.
        if (store.GetMasterModuleData(type, module.first, module.second)) {
            moduleData[type] = std::move(module);
            if (cacheAll) cacheAll(type);
            std::map<std::string, BytePair>& forms = formData[type];
            for (const std::string& name : host_.MasterFormNames(type)) {
                BytePair form;
                if (store.GetMasterFormData(type, name, form.first, form.second)) forms[name] = std::move(form);
            }
            ok = true;
        }
        if (progress) progress->Step();
    }
}

void ImportedMasterForms::merge(const ImportedMasterForms& source)
{
    for (const auto& [type, pair] : source.moduleData) moduleData[type] = pair;
    // A type's forms are replaced as a whole: if this set holds forms A and B and the source only
    // A, B leaves the set.
    for (const auto& [type, forms] : source.formData) formData[type] = forms;
}

void ImportedMasterForms::write(MasterFormsMan& store, ErrorList& errors)
{
    if (types.empty()) return;
    const std::unique_ptr<ITransferProgress> progress = host_.ShowProgress(kImportingMasterForms, types.size());
    for (const int type : types) {
        // A type the application cannot switch to keeps its flags untouched.
        if (host_.CurrentReturnType() != type && !host_.SwitchProduct(type)) continue;
        const auto module = moduleData.find(type);
        if (module != moduleData.end()) {
            const std::string failed = "Could not update " + std::string(ReturnTypeName(type)) + " Master Form data";
            if (store.SaveMasterModuleData(type, module->second.first, module->second.second)) {
                const auto forms = formData.find(type);
                if (forms != formData.end())
                    for (const auto& [name, pair] : forms->second)
                        if (!store.SaveMasterFormData(type, name, pair.first, pair.second)) errors.push_back(failed);
            } else {
                errors.push_back(failed);
            }
        }
        host_.UpdatePrepMasterData(store);
        MasterFormsFlags flags;
        // The stored flags are fetched first so that changing two of them keeps the others.
        store.GetMasterFormsFlags(type, flags);
        flags.ImportMasterForms = true;
        flags.ReviewMasterForms = false;
        store.SaveMasterFormsFlags(type, flags);
        if (progress) progress->Step();
    }
}

}  // namespace Tax::PrepImport
