// The preparer who signs the return: a choice on the preparer information
// worksheet (its field "cmbPrepSign") among the practice's preparers. The
// choice holds the preparer's name; choosing none sets the module's "NoPrep".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CTaxModuleManager;
class ICalcField;

namespace Forms {

inline constexpr const char* kPreparerSignatureField = "cmbPrepSign";
// Shown, and chosen, when the practice has no preparer.
inline constexpr const char* kNoPreparerEntry = "None";

// Whether the field is the preparer-signature choice of its form.
bool IsPreparerSignature(ICalcField& field);

// What the choice needs of the program: the practice's preparers' names
// (nothing when they cannot be read), and copying the named preparer's data
// into the return once chosen.
struct PreparerSignatureServices {
    std::function<std::optional<std::vector<std::string>>()> preparerNames;
    std::function<void(const std::string& name)> transferPreparer;
};
// Installs the program's services; answers the ones installed before.
PreparerSignatureServices SetPreparerSignatureServices(PreparerSignatureServices services);

// The entries the choice offers, and the one chosen (-1: none): the
// practice's preparers, "None" alone when it has none; the preparer the
// field names is chosen unless the module says no preparer signs ("NoPrep").
struct PreparerChoice {
    std::vector<std::string> entries;
    int chosen = -1;
};
std::optional<PreparerChoice> PreparerSignatureChoice(CTaxModuleManager* host, ICalcField& field);

// Whether the module says no preparer signs.
bool NoPreparerSigns(CTaxModuleManager* host, ICalcField& field);

// After the user chose `name` (empty or "None": no preparer): "NoPrep" set
// or cleared and, for a preparer, that preparer's data copied into the return.
void PreparerChosen(CTaxModuleManager* host, ICalcField& field, const std::string& name);

}  // namespace Forms
