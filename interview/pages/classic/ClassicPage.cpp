/*
 * Keeps what one classic page is bound to and answers the page's calls from it. Build stores the
 * field reference, the display values and the ids of the text inputs and dynamic lists; the later
 * calls turn an element id into a field through ResolveFieldRef and leave the entry itself to
 * answers_. Build therefore has to come first, and each new build replaces what the earlier page
 * left. Focus, key presses and leaving an input share the modified_ flag, which tells whether the
 * input was typed in. Scripts are returned as text or run through the host, which may be absent.
 */
#include "interview/pages/classic/ClassicPage.h"

#include <vector>

#include "forms/details/FieldDetails.h"
#include "forms/validation/EntrySetup.h"
#include "foundation/strings/HtmlEscape.h"
#include "html/browser/PageFileText.h"
#include "modules/donations/Usw8283Data.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/ModuleConstants.h"

namespace Classic {
namespace {

namespace Flag = CalcModule::FieldFlag;

// The values that follow each `prefix` in the built page up to their
// closing quote (element ids of a kind of input).
std::vector<std::string> AttributeValuesAfter(const std::string& html, const std::string& prefix)
{
    // Values come in page order, repeats included, with HTML escapes undone so they equal the ids
    // the page's script sends. For the prefix name="TEXT_ an input named "TEXT_A1" gives "A1".
    std::vector<std::string> values;
    for (std::size_t at = html.find(prefix); at != std::string::npos; at = html.find(prefix, at + 1)) {
        const std::size_t begin = at + prefix.size();
        const std::size_t end = html.find('"', begin);
        // Without a closing quote after this match there is none for a later one either, so the
        // search ends.
        if (end == std::string::npos) break;
        values.push_back(Tax::HtmlUnescape(html.substr(begin, end - begin)));
    }
    return values;
}

}  // namespace

ClassicPage::ClassicPage(CTaxModuleManager& host, InterviewManager* interview)
    : host_(host), answers_(host, interview)
{
}

// `settings` comes by value because the copy numbers are filled in here.
BuiltPage ClassicPage::Build(std::string_view body, const FormRec& formRec, const PageQuestion* question,
                             PageSettings settings)
{
    // Must precede BuildClassicPage: the resolve callback goes through ResolveFieldRef, which
    // reads fieldRef_. Set later, the new page would be bound to the previous page's copy.
    fieldRef_ = formRec;
    // Forgets the fields noted for the previous page before the shown callback notes those of this
    // one.
    answers_.ClearShown();
    // The builder works with the same copy numbers that ResolveFieldRef uses afterwards, so an id
    // means the same field during the build and in later calls.
    settings.copyNumbers = copyNumbers_;
    FieldAccess access;
    access.resolve = [this](const std::string& id) { return ResolveFieldRef(id); };
    // A read-only input shows its field; the page writes none of it.
    access.shown = [this](const ResolvedField& target, bool readOnly) {
        if (!readOnly) answers_.Show(answers_.AddressOf(target));
    };
    // Uses the same formatting as OnFocus, so the text first displayed and the text given on focus
    // agree for an unchanged field.
    access.format = [](ICalcForm* copy, ICalcField* field) { return PageAnswers::ValueText(copy, field); };
    BuiltPage page = BuildClassicPage(body, question, settings, access);
    // The noncash donation worksheet's page learns the donees of the other
    // copies, after the document.
    if (question != nullptr && question->script == "IV_USW8283WKS" && question->name == "Q1")
        page.html += "\r\n<script type=\"text/javascript\">\r\n<!--\r\n" +
                     FairMarketValue::Usw8283Data(&host_, formRec.copyNumber, true).Script() +
                     "\r\n// -->\r\n</script>\r\n";
    // Kept after use, since PendingValuesScript is asked for again on a reload.
    pending_ = page.pendingValues;
    // The ids are read back from the finished mark-up, which ties this to how it is written: a
    // list is found only if its id attribute follows the name directly, one space apart.
    textIds_ = AttributeValuesAfter(page.html, "name=\"TEXT_");
    dynamicIds_ = AttributeValuesAfter(page.html, "name=\"DYNALIST\" id=\"");
    return page;
}

// ---------------------------------------------------------------- fields

ResolvedField ClassicPage::ResolveFieldRef(const std::string& id) const
{
    // An empty id gives an empty result, which the callers test as "no field".
    if (id.empty()) return {};
    return answers_.ResolveFieldRef(fieldRef_, id, copyNumbers_);
}

// ---------------------------------------------------------------- entries

std::string ClassicPage::OnFocus(const std::string& id)
{
    // A newly focused input counts as untouched until ValidateKeyPress sees a key.
    modified_ = false;
    const ResolvedField target = ResolveFieldRef(id);
    if (target) {
        // A field id has meaning only together with fieldRef_.formId. If the page stands on form 5
        // and the input belongs to form 7, the field id becomes 0 rather than a number that would
        // point at another field of form 5.
        fieldRef_.fieldId = target.copy->GetFormId() == fieldRef_.formId ? target.field->GetFieldId() : 0;
        if (pageHost_ != nullptr && valid_) pageHost_->FieldFocused(target.field->GetFieldId(), target.copy->GetFormId());
    }
    // Two different answers: an empty string while valid_ is false, and "value:" with nothing
    // after it for an input that has no field.
    if (!valid_) return {};
    return "value:" + (target ? PageAnswers::ValueText(target.copy, target.field) : std::string());
}

std::string ClassicPage::ValidateFieldValue(const std::string& id, const std::string& value)
{
    // modified_ tells the entry code whether a key was pressed since the focus came; valid_ is
    // handed over with it.
    std::string answer =
        answers_.LeaveInput(id, ResolveFieldRef(id), value, modified_, valid_, "ClassicPage::ValidateFieldValue");
    // A value stored may change what the page's lists offer (a W-2's employer
    // is an item of the list of W-2s).
    if (pageHost_ != nullptr && answer.rfind("value:", 0) == 0) pageHost_->ExecScript(RefreshDynamicListsScript());
    return answer;
}

std::string ClassicPage::ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                          int maxLength, const std::string& mask, int start, int end)
{
    // Set before the key is judged, so a refused key marks the input as modified too.
    modified_ = true;
    return answers_.AnswerKey(ResolveFieldRef(id), key, text, maxLength, mask, start, end);
}

void ClassicPage::OnCheckboxClicked(const std::string& id, bool checked)
{
    answers_.Check(id, ResolveFieldRef(id), checked, "ClassicPage::OnCheckboxClicked");
}

void ClassicPage::OnCollapsibleListClicked(const std::string& references)
{
    // The link carries its references as text; they are read against the page's own reference and
    // copy numbers, not looked up as an element id.
    answers_.CheckListLink(fieldRef_, references, copyNumbers_, "ClassicPage::OnCollapsibleListClicked");
}

void ClassicPage::OnButtonClicked(const std::string& buttonName, const std::string& id)
{
    answers_.PressButton(buttonName, id, ResolveFieldRef(id), fieldRef_, "ClassicPage::OnButtonClicked");
}

// ---------------------------------------------------------------- lists

void ClassicPage::ValidateCombo(const std::string& id, int choice)
{
    // The choice goes in before the refresh script is written, because that script reads the items
    // from the fields. Unlike ValidateFieldValue, the refresh here does not depend on the outcome.
    answers_.Choose(id, ResolveFieldRef(id), choice, "ClassicPage::ValidateCombo");
    // A choice may change what other lists of the page offer.
    if (pageHost_ != nullptr) pageHost_->ExecScript(RefreshDynamicListsScript());
}

// Writes one object, element id to items, for all lists at once. Ids that no longer resolve or
// give no items are left out, and with none left the page's function is called with an empty
// object.
std::string ClassicPage::RefreshDynamicListsScript() const
{
    std::string entries;
    for (const std::string& id : dynamicIds_) {
        const ResolvedField target = ResolveFieldRef(id);
        const std::string list = target ? PageAnswers::DynamicListScript(*target.field) : std::string();
        if (list.empty()) continue;
        // The id is quoted as a string, but the list goes in as it is, so DynamicListScript has to
        // return a complete script expression.
        entries += (entries.empty() ? "" : ",") + HtmlBrowser::JsStringLiteral(id) + ":" + list;
    }
    // The page compares each list named DYNALIST with its field's items.
    return "if(window.classicSetDynamicLists){classicSetDynamicLists({" + entries + "});}";
}

// Two objects keyed by element id: the values and the masks. The values are those gathered by
// Build, while the masks are worked out anew from the fields at each call.
std::string ClassicPage::PendingValuesScript() const
{
    std::string entries;
    for (const auto& [id, value] : pending_) {
        // Skipping empty values leaves such an input as the mark-up has it.
        if (id.empty() || value.empty()) continue;
        entries += (entries.empty() ? "" : ",") + HtmlBrowser::JsStringLiteral(id) + ":" +
                   HtmlBrowser::JsStringLiteral(value);
    }
    // Each text input's mask, which its keys are checked against.
    std::string masks;
    for (const std::string& id : textIds_) {
        const ResolvedField target = ResolveFieldRef(id);
        if (!target) continue;
        const std::string mask = Forms::EditSetupFor(*target.field, false).mask;
        // An input without a mask gets no entry instead of an empty one.
        if (mask.empty()) continue;
        masks += (masks.empty() ? "" : ",") + HtmlBrowser::JsStringLiteral(id) + ":" + HtmlBrowser::JsStringLiteral(mask);
    }
    return "if(window.classicSetValues){classicSetValues({" + entries + "},{" + masks + "});}";
}

std::string ClassicPage::GetDropdownLong(const std::string& id) const
{
    const ResolvedField target = ResolveFieldRef(id);
    if (target.field == nullptr) return {};
    std::string options;
    for (int i = 0; i < target.field->GetListCount(); ++i) {
        // Cleared for each item, so an item for which nothing is written reads as empty and not as
        // the text of the one before. The size passed along limits the text to this buffer.
        char item[256] = {};
        target.field->GetListText(i, item, sizeof item);
        // Module text: it can never end the option's value or open a tag.
        const std::string text = Tax::HtmlEscape(item);
        // The value wraps the text between a bar and a colon, so the item "Single" has the value
        // "|Single:". The option is left without an end tag, which HTML allows.
        options += "<option value=\"|" + text + ":\">" + text;
    }
    return options;
}

// ---------------------------------------------------------------- per-field tests

bool ClassicPage::FieldHasDetails(const std::string& id) const
{
    const FormRec address = answers_.FormRecOf(ResolveFieldRef(id));
    // Module index 0 stands for no address, and the test comes first so that no details are looked
    // up for it.
    return address.moduleIndex != 0 && Forms::FieldDetails(host_, address).HasDetails();
}

bool ClassicPage::FieldFromVellumgate(const std::string& id) const
{
    return PageAnswers::IsConverted(ResolveFieldRef(id));
}

bool ClassicPage::DITest(const std::string& reference) const
{
    return PageAnswers::HasValue(ResolveFieldRef(reference));
}

// ---------------------------------------------------------------- page services

bool ClassicPage::DeleteForms(std::uint16_t formId, const std::string& copies)
{
    return answers_.DeleteCopies(fieldRef_, formId, copies, "ClassicPage::DeleteForms");
}

// Works out which items the field menu offers, without changing the field. It starts from the
// defaults of ClassicMenuState and mostly switches items off according to the window, the kind of
// field and its flags. A result with show unset tells the browser to refuse the menu or use the
// plain one.
ClassicMenuState ClassicPage::ContextMenuState(int menuKind, int controlId, const HtmlBrowser::PageElement& element,
                                               const int editStatus[3]) const
{
    ClassicMenuState menu;
    if (menuKind != 2 || (controlId != kInterviewWindowId && controlId != kDialogBrowserId) ||
        !element.IsTextField())
        return menu;
    const ResolvedField target = ResolveFieldRef(element.id);
    if (!target) return menu;
    menu.show = true;
    ICalcField& field = *target.field;
    // Splits the fields in two: those the user fills in, which can be estimates, and the rest,
    // where overriding is the question.
    const bool entered = PageAnswers::TakesEntries(field);
    const bool moduleThere = host_.GetModuleAt(fieldRef_.moduleIndex) != nullptr;
    if (controlId == kInterviewWindowId && moduleThere) {
        if (entered) {
            menu.estimateChecked = field.HasFlag(Flag::Estimate) != 0;
            menu.overrideEnabled = menu.clearOverrideEnabled = false;
        } else {
            menu.estimateEnabled = false;
            // For a calculated field at most one of the two stays on. Protected: neither. Already
            // overridden: Override goes off and Clear Override keeps its default. Not overridden:
            // the other way round.
            if (field.HasFlag(Flag::Calculated) != 0) {
                if (field.HasFlag(Flag::Protected) != 0)
                    menu.clearOverrideEnabled = menu.overrideEnabled = false;
                else if (field.HasFlag(Flag::Overridden) != 0)
                    menu.overrideEnabled = false;
                else
                    menu.clearOverrideEnabled = false;
            } else {
                menu.overrideEnabled = false;
            }
        }
        menu.supportingEnabled = false;
    }
    // In a dialog, a field that takes entries loses the estimate, override, supporting form and
    // details items, and clearing all estimates is off for every field.
    if (controlId == kDialogBrowserId) {
        if (moduleThere && entered)
            menu.estimateEnabled = menu.overrideEnabled = menu.clearOverrideEnabled = menu.supportingEnabled =
                menu.detailsEnabled = false;
        menu.clearEstimatesEnabled = false;
    }
    // The positions are copy, cut, paste, as ShowContextMenu fills them. The bit of value 2 means
    // enabled: a status of 3 enables the item, a status of 1 does not.
    menu.copyEnabled = (editStatus[0] & 2) != 0;
    menu.cutEnabled = (editStatus[1] & 2) != 0;
    menu.pasteEnabled = (editStatus[2] & 2) != 0;
    // The item needs a field that takes a calendar and valid_ set. Its text changes only when the
    // host reports a calendar on screen.
    if (PageAnswers::TakesCalendar(field) && valid_) {
        menu.calendarEnabled = true;
        if (pageHost_ != nullptr && pageHost_->CalendarShown()) menu.calendarText = "&Hide Calendar";
    }
    // A dialog's own browser always offers Paste.
    if (controlId == kDialogBrowserId) menu.pasteEnabled = true;
    return menu;
}

std::string ClassicPage::ShowBookmark()
{
    return answers_.BookmarkList();
}

// Other actions return an empty answer without reaching the bookmarks.
std::string ClassicPage::OnProcessBookmark(const std::string& first, const std::string& second,
                                           const std::string& action)
{
    // "2" removes the bookmark of a slot here.
    if (action != "1" && action != "2" && action != "3") return {};
    // The page's numbering differs from the one ProcessBookmark takes: "2" is passed as "4", while
    // "1" and "3" go through unchanged.
    return answers_.ProcessBookmark(first, second, action == "2" ? "4" : action);
}

}  // namespace Classic
