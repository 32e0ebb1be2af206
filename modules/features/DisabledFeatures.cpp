/*
 * Answers what is switched off from the table that setReturnType selects, and what is blocked from
 * the field values of the open return. Questions about a feature name, a form or the final mark
 * read the table alone. The blocked and stop-reason questions walk the table's features and, where
 * filing or printing is stopped, read the check fields through the registered module lookup. Until
 * a table is selected the answers are false or empty, and without a lookup no check finds a value,
 * so no feature counts as in use.
 */
#include "modules/features/DisabledFeatures.h"

#include <algorithm>
#include <array>

#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

const char* const kNotice =
    "This section has not been finalized at this time. A program update will be released to enable this area "
    "for 2016 tax filing. You can access this section until a program update is released but will not be able "
    "to complete your filing. Quorin recommends you return to this section prior to completion and review for "
    "any future updates.";

// wrapReasonItem writes these two strings and formatStopSummary searches for them, so both must
// use the same constants.
const char* const kItemOpen = "<qr-list type=\"bullet\">";
const char* const kItemClose = "</qr-list>";

// The comparison is exact. The loader stores the names in upper case, so callers must raise the
// name they ask for first.
bool Contains(const Tax::xarray<Tax::xstring>& list, const Tax::xstring& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// FORM.FIELD split at the first point; without a point the field is empty.
void SplitFormField(const Tax::xstring& text, Tax::xstring& form, Tax::xstring& field)
{
    // Only the first point separates: A.B.C gives form A and field B.C.
    const int point = text.Find('.');
    if (point < 0) {
        form = text;
        field.Empty();
        return;
    }
    form = text.Left(point);
    field = text.Mid(point + 1);
}

// The copy at a 1-based position of the form, and the named field of that
// copy: the same lookup the form copy locator makes.
ICalcField* FindField(IFormManager* manager, const Tax::xstring& formName, int index, const Tax::xstring& fieldName,
                      std::uint16_t row)
{
    if (manager == nullptr)
        return nullptr;
    const std::uint16_t formId = manager->GetFormId(formName);
    if (formId == 0)
        return nullptr;
    ICalcForm* copy = manager->GetFormCopyAt(formId, index);
    if (copy == nullptr)
        return nullptr;
    // The field id is asked of the manager the copy itself names, and that manager can be null,
    // hence the second test.
    IFormManager* owner = copy->GetFormManager();
    if (owner == nullptr)
        return nullptr;
    const std::uint16_t fieldId = owner->GetFieldId(copy->GetFormId(), fieldName, row);
    return fieldId != 0 ? copy->GetField(fieldId) : nullptr;
}

}  // namespace

FeatureSwitchTables& ProgramFeatureSwitchTables()
{
    // Built on the first call and the same object afterwards, so the loader fills the very tables
    // that a default-constructed set reads.
    static FeatureSwitchTables tables;
    return tables;
}

// No table is selected yet: current_ stays null until setReturnType is called with 1 to 6.
DisabledFeatures::DisabledFeatures(FeatureSwitchTables* tables)
    : notice_(kNotice), tables_(tables != nullptr ? tables : &ProgramFeatureSwitchTables())
{
}

void DisabledFeatures::setReturnType(int returnType)
{
    // Return type n sits at index n - 1, so 6 selects index 5, while 0 or 7 clears the selection.
    // A pointer is kept, not a copy, so entries loaded into the table later are seen without
    // selecting it again.
    current_ = (returnType >= 1 && returnType <= 6) ? &(*tables_)[static_cast<std::size_t>(returnType - 1)] : nullptr;
}

bool DisabledFeatures::isFeatureDisabled(const Tax::xstring& name) const
{
    if (current_ == nullptr)
        return false;
    // The W-2 download is off for every return type, whatever the documents
    // say; only this exact spelling is caught.
    if (name == "W2IMPORT")
        return true;
    return isSwitchedOffByDocument(name);
}

bool DisabledFeatures::isSwitchedOffByDocument(const Tax::xstring& name) const
{
    if (current_ == nullptr)
        return false;
    // A lookup with find leaves the table unchanged, where operator[] would add an entry for each
    // unknown name. A feature the table does not hold counts as not switched off.
    const auto found = current_->features.find(AsciiUpper(name));
    return found != current_->features.end() && found->second.stopFeature;
}

bool DisabledFeatures::isFormDisabled(const Tax::xstring& formName) const
{
    return current_ != nullptr && Contains(current_->noViewForms, AsciiUpper(formName));
}

bool DisabledFeatures::isFormPrintDisabled(const Tax::xstring& formName) const
{
    return current_ != nullptr && Contains(current_->noPrintForms, AsciiUpper(formName));
}

bool DisabledFeatures::isFinal() const
{
    return current_ != nullptr && current_->final;
}

IFormManager* DisabledFeatures::findFormManager(const Tax::xstring& formName) const
{
    // Calling an empty std::function throws, so a set without a registered lookup has to return
    // here.
    if (!lookup_)
        return nullptr;
    // Federal forms begin with "US"; any other first two letters are the
    // state code of the module that holds the form.
    const Tax::xstring prefix = formName.Left(2);
    // A name starting with US goes to FEDERAL and one starting with CA goes to the module CA. The
    // result is null when the lookup finds no such module; FindField accepts that.
    return prefix.CompareNoCase("US") == 0 ? lookup_("FEDERAL") : lookup_(prefix);
}

// Copies are tried from position 1 upwards and the first hit ends the search. As positions start
// at 1, 0 is free to mean that no copy holds a value.
int DisabledFeatures::firstCopyWithValue(const FilingCheck& check) const
{
    Tax::xstring formName;
    Tax::xstring fieldName;
    SplitFormField(check.check, formName, fieldName);
    IFormManager* federal = lookup_ ? lookup_("FEDERAL") : nullptr;
    if (federal == nullptr)
        return 0;
    const std::uint16_t formId = federal->GetFormId(formName);
    const int copies = formId != 0 ? federal->GetCopyCount(formId) : 0;
    IFormManager* owner = findFormManager(formName);
    for (int index = 1; index <= copies; ++index) {
        ICalcField* field = FindField(owner, formName, index, fieldName, 0);
        if (field != nullptr && field->HasValue() > 0)
            return index;
    }
    return 0;
}

// One check with a value is enough. A feature without checks is never in use, so its stop flags
// alone block nothing.
bool DisabledFeatures::featureInUse(const FeatureSwitch& entry) const
{
    return std::any_of(entry.checks.begin(), entry.checks.end(),
                       [this](const FilingCheck& check) { return firstCopyWithValue(check) != 0; });
}

bool DisabledFeatures::isEfileBlocked() const
{
    if (current_ == nullptr)
        return false;
    // The flag is tested before featureInUse, so no fields are read for features whose filing is
    // not stopped. The first blocked feature ends the walk.
    for (const auto& [name, entry] : current_->features)
        if (entry.stopEfile && featureInUse(entry))
            return true;
    return false;
}

bool DisabledFeatures::isPrintBlocked() const
{
    if (current_ == nullptr)
        return false;
    for (const auto& [name, entry] : current_->features)
        if (entry.stopPrint && featureInUse(entry))
            return true;
    return false;
}

// A fixed text in the table wins over the reason field. The field is read from the first copy of
// its form, whichever copy made the check hit, and a field that is not found gives an empty
// reason, which the caller leaves out.
Tax::xstring DisabledFeatures::checkReason(const FilingCheck& check) const
{
    if (!check.reasonText.IsEmpty())
        return check.reasonText;
    Tax::xstring formName;
    Tax::xstring fieldName;
    SplitFormField(check.reasonField, formName, fieldName);
    ICalcField* field = FindField(findFormManager(formName), formName, 1, fieldName, 0);
    if (field == nullptr)
        return {};
    std::array<char, 256> buffer{};
    field->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    // Forces an end to the string even if GetText filled the whole buffer, so at most 255
    // characters are taken.
    buffer.back() = '\0';
    return Tax::xstring(buffer.data());
}

// Collects the reasons of those checks that hit, not of all checks of the feature. Repeats are
// looked for within this one feature's text, since each call starts with an empty one.
Tax::xstring DisabledFeatures::featureStopReasons(const FeatureSwitch& entry) const
{
    Tax::xstring reasons;
    for (const FilingCheck& check : entry.checks) {
        if (firstCopyWithValue(check) == 0)
            continue;
        const Tax::xstring reason = checkReason(check);
        // An empty reason is never listed, nor one the text already holds.
        if (!reason.IsEmpty() && reasons.Find(reason) < 0)
            reasons += wrapReasonItem(reason);
    }
    return reasons;
}

Tax::xstring DisabledFeatures::getEfileStopReasons() const
{
    Tax::xstring reasons;
    if (current_ == nullptr)
        return reasons;
    // Unlike isEfileBlocked this does not stop at the first hit, because the reasons of every
    // stopped feature are wanted.
    for (const auto& [name, entry] : current_->features)
        if (entry.stopEfile)
            reasons += featureStopReasons(entry);
    return reasons;
}

Tax::xstring DisabledFeatures::getPrintStopReasons() const
{
    Tax::xstring reasons;
    if (current_ == nullptr)
        return reasons;
    for (const auto& [name, entry] : current_->features)
        if (entry.stopPrint)
            reasons += featureStopReasons(entry);
    return reasons;
}

Tax::xstring DisabledFeatures::getPrintStopSummary() const
{
    return formatStopSummary(getPrintStopReasons());
}

Tax::xstring DisabledFeatures::wrapReasonItem(const Tax::xstring& text)
{
    return kItemOpen + text + kItemClose;
}

// Turns the list mark-up into plain text by replacing the opening and closing strings. For a
// single reason A the replacements give "Fed - A,} " and the cut of two characters leaves "Fed -
// A,".
Tax::xstring DisabledFeatures::formatStopSummary(const Tax::xstring& text)
{
    Tax::xstring summary(text);
    summary.Replace(kItemOpen, "Fed - ");
    summary.Replace(kItemClose, ",} ");
    // With no reasons the text is empty, and without this test the length passed to Left would be
    // negative.
    if (summary.GetLength() >= 2)
        summary = summary.Left(summary.GetLength() - 2);
    else
        summary.Empty();
    return summary;
}
