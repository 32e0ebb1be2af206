/*
 * Offers the list of preparers for the signature field and carries out the user's choice. The
 * names and the copying of a preparer's data come from callbacks installed once for the whole
 * program, while the "no preparer" state lives in the field's module. Until callbacks are
 * installed there is no list, and choosing a name only clears "NoPrep".
 */
#include "forms/edit/PreparerSignature.h"

#include <utility>

#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Forms {

namespace {

// Built empty at the first call and shared by all callers. It is handed out by reference so that
// the setter can replace it.
PreparerSignatureServices& Installed()
{
    static PreparerSignatureServices services;
    return services;
}

// Goes from the field to its form, to the form manager and on to the module; null when the host or
// the form is missing.
CTaxModule* ModuleOf(CTaxModuleManager* host, ICalcField& field)
{
    ICalcForm* copy = field.GetForm();
    return host != nullptr && copy != nullptr ? host->FindModuleByFormManager(copy->GetFormManager()) : nullptr;
}

}  // namespace

bool IsPreparerSignature(ICalcField& field)
{
    ICalcForm* copy = field.GetForm();
    IFormManager* forms = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (forms == nullptr)
        return false;
    char name[64] = {};
    forms->GetFieldName(name, sizeof name, copy->GetFormId(), field.GetFieldId());
    return StrEqualNoCase(name, kPreparerSignatureField);
}

PreparerSignatureServices SetPreparerSignatureServices(PreparerSignatureServices services)
{
    // Handing back the previous set lets a caller install its own for a while and restore the old
    // one later.
    return std::exchange(Installed(), std::move(services));
}

bool NoPreparerSigns(CTaxModuleManager* host, ICalcField& field)
{
    CTaxModule* module = ModuleOf(host, field);
    // A module that cannot be found counts as one where a preparer may sign.
    return module != nullptr && module->GetNamedInt("NoPrep") != 0;
}

// Keeps two cases apart: no value when the names cannot be had, and the single entry "None",
// already chosen, when the list is empty.
std::optional<PreparerChoice> PreparerSignatureChoice(CTaxModuleManager* host, ICalcField& field)
{
    if (!Installed().preparerNames)
        return std::nullopt;
    std::optional<std::vector<std::string>> names = Installed().preparerNames();
    if (!names)
        return std::nullopt;
    PreparerChoice choice;
    if (names->empty()) {
        choice.entries.push_back(kNoPreparerEntry);
        choice.chosen = 0;
        return choice;
    }
    choice.entries = std::move(*names);
    if (NoPreparerSigns(host, field))
        return choice;
    char text[256] = {};
    field.GetText(text, sizeof text);
    // Without a match chosen stays -1. The loop does not stop at a match, so among equal names the
    // last wins: for A, B, A and the text A it is 2.
    for (std::size_t i = 0; i < choice.entries.size(); ++i)
        if (choice.entries[i] == text)
            choice.chosen = static_cast<int>(i);
    return choice;
}

void PreparerChosen(CTaxModuleManager* host, ICalcField& field, const std::string& name)
{
    const bool none = name.empty() || name == kNoPreparerEntry;
    // Written for either choice, so picking a name after "None" turns 1 back to 0 before that
    // preparer's data is copied.
    ModuleAccess::SetFieldValue(ModuleOf(host, field), "NoPrep", none ? 1 : 0, 0);
    if (!none && Installed().transferPreparer)
        Installed().transferPreparer(name);
}

}  // namespace Forms
