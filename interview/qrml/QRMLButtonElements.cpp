// The buttons of a question page. A press reaches the main view as the
// button's name and the id the page gives it (from the field's address in
// priv-attrs, or from the name); only the page side is written here.

#include "interview/qrml/ParseQuorinQRML.h"

#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/TagParser.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Quorin {

using ElementText::Always;
using ElementText::IfSet;

namespace {

// Written when set and not beginning with "false" (any case).
std::string Flag(std::string_view name, const std::string& value)
{
    // Only the beginning of the value is looked at: "False" gives nothing, while "1" or "yes"
    // gives the attribute with the value "true".
    if (value.empty() || StrStartsWithNoCase(value, "FALSE"))
        return {};
    // The leading space lets callers join attributes directly, with no separator of their own.
    return " " + std::string(name) + "=\"true\"";
}

// The module of the current question and the page's copy, for a button
// tied to no field; "{}" when there is neither.
std::string PageCopyData(IInterviewState* interview, CTaxModuleManager* modules, ICalcForm* copy)
{
    // With module "US" and a copy of form 12, number 3, index 1, the result is
    // {"modulestring":"US","formid":"12","copyid":"3","copyindex":"1"}. Either half can be missing
    // without harming the other.
    std::string json = "{";
    PageQuestion question;
    // The order of the tests matters: question is filled by GetPageQuestion before its moduleIndex
    // is read, and index 0 counts as no module.
    if (interview != nullptr && modules != nullptr && interview->GetPageQuestion(question) &&
        question.moduleIndex != 0) {
        CTaxModule* module = modules->GetModuleAt(question.moduleIndex);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        // Starts zeroed, so the name stays empty when there is no form manager and the module
        // member is then left out.
        char name[25] = {};
        if (forms != nullptr)
            forms->GetModuleName(name, sizeof name);
        if (name[0] != '\0')
            json += std::string("\"modulestring\":\"") + name + "\"";
    }
    if (copy != nullptr) {
        // A length above 1 means the module member was written after the opening brace. Only then
        // is a comma needed; otherwise the object would begin with one.
        if (json.size() > 1)
            json += ',';
        json += "\"formid\":\"" + std::to_string(copy->GetFormId()) + "\",\"copyid\":\"" +
                std::to_string(copy->GetCopyNumber()) + "\",\"copyindex\":\"" +
                std::to_string(copy->GetCopyIndex()) + "\"";
    }
    return json + "}";
}

}  // namespace

// Writes a complete element, end tag included. A button tied to a field carries that field's data
// for the page; one without a field carries the question's module and the page's copy instead, so
// that a press can still be placed.
std::string ParseQuorinQRML::Button()
{
    const std::string formField = ReadAttribute("form-field");
    const std::string text = ReadAttribute("text");
    const std::string buttonName = ReadAttribute("button-name");
    std::string style = ReadAttribute("button-style");
    const std::string setFocus = ReadAttribute("setfocus");
    const std::string inactive = ReadAttribute("inactive");
    const std::string attachment = ReadAttribute("ef-attachment");
    const std::string enableContinue = ReadAttribute("button-enable-continue");
    // Only an empty style is replaced; any other value from the source goes through as written.
    // ButtonPanel has no such default.
    if (style.empty())
        style = "success";

    std::string element = "<qr-button";
    if (!formField.empty())
        element += Always("form-field", formField);
    element += Always("text", text) + Always("button-name", buttonName) + Always("button-style", style) +
               Flag("setfocus", setFocus) + Flag("inactive", inactive) + IfSet("ef-attachment", attachment) +
               IfSet("button-enable-continue", enableContinue);
    // The JSON uses double quotes, so the attribute around it is put in apostrophes. When the
    // field yields no data the attribute is left out altogether.
    if (!formField.empty()) {
        const std::string data = ButtonFieldData(formField);
        if (!data.empty())
            element += " priv-attrs='" + data + "'";
    } else {
        element += " priv-attrs='" + PageCopyData(GetInterviewManager(), GetModuleManager(), GetFormCopy()) + "'";
    }
    return element + "></qr-button>";
}

// Unlike Button, this writes only the opening tag, so the panel's content and end tag have to
// follow from elsewhere. Without a field it gives an empty object and does not fall back on the
// page's copy.
std::string ParseQuorinQRML::ButtonPanel()
{
    const std::string formField = ReadAttribute("form-field");
    const std::string label = ReadAttribute("label-text");
    const std::string text = ReadAttribute("text");
    const std::string buttonName = ReadAttribute("button-name");
    const std::string style = ReadAttribute("button-style");
    const std::string setFocus = ReadAttribute("setfocus");
    const std::string inactive = ReadAttribute("inactive");
    const std::string hiddenMobile = ReadAttribute("hidden-mobile");

    std::string element = "<qr-button-panel" + Always("form-field", formField) + Always("label-text", label) +
                          Always("text", text) + Always("button-name", buttonName) +
                          Always("button-style", style) + IfSet("hidden-mobile", hiddenMobile) +
                          Flag("setfocus", setFocus) + Flag("inactive", inactive);
    // The empty object holds no quotes of its own, so double quotes can enclose it; the field data
    // needs apostrophes.
    if (!formField.empty())
        element += " priv-attrs='" + ButtonFieldData(formField) + "'";
    else
        element += " priv-attrs=\"{}\"";
    return element + ">";
}

std::string ParseQuorinQRML::ButtonLayout()
{
    const std::string orientation = ReadAttribute("orientation");
    const std::string justification = ReadAttribute("justification");
    // Only the opening tag is written, which leaves room for the buttons to follow inside the
    // layout. With neither attribute set the result is a bare <qr-button-layout>.
    return "<qr-button-layout" + IfSet("orientation", orientation) + IfSet("justification", justification) + ">";
}

// Two selections that move the interview on; the page reads the attribute
// names in lower case whatever the source wrote.
std::string ParseQuorinQRML::ContinueLayout()
{
    const std::string field1 = ReadAttribute("selection1Field");
    const std::string text1 = ReadAttribute("selection1Text");
    const std::string field2 = ReadAttribute("selection2field");
    const std::string text2 = ReadAttribute("selection2Text");
    std::string element = "<qr-continue-layout" + Always("selection1field", field1) +
                          Always("selection1text", text1) + Always("selection2field", field2) +
                          Always("selection2text", text2);
    // Both fields share one data attribute, built from the two names together, and it is dropped
    // when there is no data for them.
    const std::string data = TwoFieldData(field1, field2);
    if (!data.empty())
        element += " priv-attrs='" + data + "'";
    return element + "></qr-continue-layout>";
}

}  // namespace Quorin
