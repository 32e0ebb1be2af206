/*
 * Decides whether the e-file step may go on from the consent form. It finds copy 1 of the form,
 * tests the Yes box with the names and dates it calls for, then the No box, and returns the first
 * message that applies. Fields are looked up by name, and a name or date field the form does not
 * have is passed over, not reported.
 */
#include "efile/consent/ConsentSignature.h"

#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Efile {

namespace {

constexpr const char* kNameMessage = "You must enter your name(s) into the signature box before continuing.";
constexpr const char* kDateMessage = "You must enter today's date into the date box(es) before continuing.";
constexpr const char* kConsentMessage = "You must select one of the consent options provided before continuing.";

ICalcField* FieldOf(IFormManager* module, ICalcForm* copy, std::uint16_t formId, const std::string& name)
{
    if (name.empty())
        return nullptr;
    const std::uint16_t id = module->GetFieldId(formId, name.c_str(), 0);
    // Field id 0 means the form has no such field; the callers take null as nothing to test.
    return id == 0 ? nullptr : copy->GetField(id);
}

std::string Text(ICalcField* field)
{
    const std::int32_t length = field->GetTextLength();
    if (length <= 0)
        return {};
    // One more than the length leaves room for the ending zero, which the string built below
    // relies on.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    field->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    return std::string(buffer.data());
}

bool BlankText(ICalcField* field)
{
    // A name of blanks alone counts as not entered.
    return StrTrimmed(Text(field)).empty();
}

}  // namespace

std::string CheckConsentSignature(IFormManager* module, const ConsentFields& fields)
{
    if (!module)
        return {};
    const bool joint = module->GetNamedInt("HaveMFJReturn") == 1;
    const std::uint16_t formId = module->GetFormId(fields.formName.c_str());
    ICalcForm* copy = formId == 0 ? nullptr : module->GetFormCopy(formId, 1);
    if (!copy)
        return {};

    bool answered = false;
    ICalcField* yes = FieldOf(module, copy, formId, fields.yesBox);
    // Yes needs the signature. The order decides which message shows: names come before dates, so
    // a form lacking both reports the name first.
    if (yes && yes->HasValue() > 0) {
        answered = true;
        ICalcField* name = FieldOf(module, copy, formId, fields.taxpayerName);
        if (name && BlankText(name))
            return kNameMessage;
        ICalcField* spouseName = joint ? FieldOf(module, copy, formId, fields.spouseName) : nullptr;
        if (spouseName && BlankText(spouseName))
            return kNameMessage;
        ICalcField* date = FieldOf(module, copy, formId, fields.date);
        // A date value of 0 means no date was entered.
        if (date && date->GetDate() == 0)
            return kDateMessage;
        ICalcField* spouseDate = joint ? FieldOf(module, copy, formId, fields.spouseDate) : nullptr;
        if (spouseDate && BlankText(spouseDate))
            return kDateMessage;
    }
    // No is an answer without name or date. It does not excuse a Yes that is also set, because the
    // checks above have returned by then.
    ICalcField* no = FieldOf(module, copy, formId, fields.noBox);
    if (no && no->HasValue() > 0)
        answered = true;
    // A missing box counts as not chosen, so a form with neither box set or present gets this
    // message.
    if (!answered)
        return kConsentMessage;
    return {};
}

}  // namespace Efile
