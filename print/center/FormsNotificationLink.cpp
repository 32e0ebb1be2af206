/*
 * Builds the text that lists forms held back from printing and turns such a text into the query of
 * the notice page. ModuleUnavailableForms picks the source for one module, the host's feature set
 * for federal or the module's own form manager for a state. FormsNotificationQuery later takes the
 * text apart again, so both sides must agree on the ",}" between entries and the " - " between
 * module and form.
 */
#include "print/center/FormsNotificationLink.h"

#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"

namespace PrintCenter {

namespace {

std::string Encoded(const std::string& text)
{
    return Tax::PercentEncode(text, {Tax::kUrlUnreservedMarks});
}

}  // namespace

std::string ModuleUnavailableForms(CTaxModuleManager& host, CTaxModule& module)
{
    if (!module.IsActive())
        return {};
    if (module.IsFederal()) {
        const DisabledFeatures* features = host.GetDisabledFeatures();
        return features != nullptr && features->isPrintBlocked() ? std::string(features->getPrintStopSummary())
                                                                 : std::string();
    }
    return StoppedModuleForms(module);
}

std::string StoppedModuleForms(CTaxModule& module)
{
    IFormManager* forms = module.GetFormManager();
    if (forms == nullptr || forms->GetNamedInt("StopPrint") == 0)
        return {};
    const std::string name = module.GetName();
    std::string text = module.GetNamedTextString("NoFormText");
    // Puts the module name before each further form. For a module "Ohio" with "A, B", the result
    // after the next line is "Ohio - A,} Ohio - B".
    StrReplaceAll(text, ", ", ",} " + name + " - ");
    return name + " - " + text;
}

std::string FormsNotificationQuery(const std::string& list, const std::string& email,
                                   const std::string& productType)
{
    std::string text = list;
    StrReplaceAll(text, "FEDERAL", "Fed");
    // Each entry reads module, " - ", form, then anything after a further
    // " - "; an entry of module and form alone stays whole.
    std::string modules;
    std::string forms;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(",}", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(at, end - at);
        // Steps over the two characters of ",}". After the last entry this lies past the end of
        // the text, which ends the loop.
        at = end + 2;
        const std::size_t dash = entry.find(" -");
        if (dash == std::string::npos || StrTrimmed(entry.substr(0, dash)).empty())
            continue;
        std::string rest = entry.substr(dash + 2);
        if (!rest.empty() && rest.front() == ' ')
            rest.erase(0, 1);
        // Modules and forms grow together, one item each per accepted entry, so the nth module
        // belongs to the nth form. "Ohio - A - later" adds "Ohio|" and "A|"; without a second " -"
        // the find returns npos and substr keeps the whole rest.
        modules += StrTrimmed(entry.substr(0, dash)) + "|";
        forms += StrTrimmed(rest.substr(0, rest.find(" -"))) + "|";
    }
    if (modules.empty())
        return {};
    // Drops the trailing bar of each list. The check for an empty list must come first, since
    // pop_back needs a character to remove.
    modules.pop_back();
    forms.pop_back();
    return "tax_redirect.asp?link=2016106&modules=" + Encoded(modules) + "&forms=" + Encoded(forms) +
           "&email=" + Encoded(email) + "&customerType=3&formType=" + Encoded(productType) + "&taxYear=2016";
}

}  // namespace PrintCenter
