#pragma once

namespace Engine {
class Module;
}  // namespace Engine

namespace TaxModules {

// The preparer's worksheets of a return (client billing, client letter,
// invoice, K-1 letter) take their defaults from the firm's master forms,
// which the program puts into the return as copy 1 of the master form; the
// preparer information worksheet takes the practice's preparer from the
// named values the program fills (PrepSign, FirmName, PrepPTIN, PrepEmail,
// PrepPhone). A value the preparer typed stays; a default field the program hands back (its
// entered flags cleared after a transfer) takes the master's value again.
class PreparerForms {
public:
    // Federal worksheets; every return type.
    static void ApplyFederalDefaults(Engine::Module& module);
    // The state client-billing worksheet "<ST>WPREPCBF" from the federal
    // master form "USZ<ST>MASTERCBF", when the state module has that form.
    static void ApplyStateDefaults(Engine::Module& module);
};

}  // namespace TaxModules
