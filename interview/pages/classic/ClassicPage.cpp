#include "interview/pages/classic/ClassicPage.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "forms/details/FieldDetails.h"
#include "forms/validation/EntrySetup.h"
#include "forms/validation/FieldEntry.h"
#include "forms/validation/FieldValidation.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageFileText.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace Classic {
namespace {

namespace FieldKind = CalcModule::FieldKind;
namespace Flag = CalcModule::FieldFlag;

// Menu items of the Edit menu's field commands.
constexpr std::size_t kMaxItemText = 255;

// The n-th (1-based) field of `text` split at `delimiter`; empty past the end.
std::string Part(const std::string& text, int n, char delimiter)
{
    std::string out;
    Misc::GetDelimitedField(out, text.c_str(), n, delimiter);
    return out;
}

std::string ItemText(ICalcField& field, int index)
{
    char buffer[kMaxItemText + 1] = {};
    field.GetListText(index, buffer, sizeof buffer);
    return buffer;
}

// The values that follow each `prefix` in the built page up to their
// closing quote (element ids of a kind of input).
std::vector<std::string> AttributeValuesAfter(const std::string& html, const std::string& prefix)
{
    std::vector<std::string> values;
    for (std::size_t at = html.find(prefix); at != std::string::npos; at = html.find(prefix, at + 1)) {
        const std::size_t begin = at + prefix.size();
        const std::size_t end = html.find('"', begin);
        if (end == std::string::npos) break;
        values.push_back(Tax::HtmlUnescape(html.substr(begin, end - begin)));
    }
    return values;
}

void Log(const std::string& text)
{
    Tax::Log(2, text.c_str());
}

}  // namespace

ClassicPage::ClassicPage(CTaxModuleManager& host, InterviewManager* interview)
    : host_(host), interview_(interview), fields_(host, interview)
{
}

BuiltPage ClassicPage::Build(std::string_view body, const FormRec& formRec, const PageQuestion* question,
                             PageSettings settings)
{
    fieldRef_ = formRec;
    shown_.clear();
    settings.copyNumbers = copyNumbers_;
    FieldAccess access;
    access.resolve = [this](const std::string& id) {
        const ResolvedField target = ResolveFieldRef(id);
        if (target) shown_.insert(Address(target));
        return target;
    };
    access.format = [](ICalcForm* copy, ICalcField* field) { return FormatFieldValue(copy, field); };
    BuiltPage page = BuildClassicPage(body, question, settings, access);
    pending_ = page.pendingValues;
    textIds_ = AttributeValuesAfter(page.html, "name=\"TEXT_");
    dynamicIds_ = AttributeValuesAfter(page.html, "name=\"DYNALIST\" id=\"");
    return page;
}

ClassicPage::FieldAddress ClassicPage::Address(const ResolvedField& target) const
{
    return {target.copy->GetFormManager(), target.copy->GetFormId(), target.copy->GetCopyNumber(),
            target.field->GetFieldId()};
}

// ---------------------------------------------------------------- fields

ResolvedField ClassicPage::ResolveFieldRef(const std::string& id) const
{
    if (id.empty()) return {};
    return fields_.ResolveFieldRefOn(fieldRef_, id, copyNumbers_);
}

std::string ClassicPage::FormatFieldValue(ICalcForm* copy, ICalcField* field)
{
    return QRMLInterview::FormatFieldValue(copy, field, false);
}

ResolvedField ClassicPage::Writable(const std::string& id, const char* caller) const
{
    const ResolvedField target = ResolveFieldRef(id);
    if (!target) {
        if (!id.empty()) Log("ClassicPage::" + std::string(caller) + " ignored the element " + id + ": no field");
        return {};
    }
    if (shown_.count(Address(target)) == 0) {
        Log("ClassicPage::" + std::string(caller) + " refused a value for " + id + ", a field the page did not show");
        return {};
    }
    return target;
}

// ---------------------------------------------------------------- entries

void ClassicPage::Commit(ICalcField& field, ICalcForm& copy)
{
    Forms::NullEntryServices quiet;
    Forms::MarkUserEntry(field, &copy, pageHost_ != nullptr ? pageHost_->EntryServices() : quiet);
}

void ClassicPage::TellChanged(ICalcField& field, std::uint16_t formId, const char* text, int listChoice, int wParam)
{
    if (pageHost_ == nullptr) return;
    FieldChangeNotice notice;
    notice.field = &field;
    notice.value = text;
    notice.listChoice = static_cast<std::int16_t>(listChoice);
    notice.formId = formId;
    pageHost_->FieldChanged(notice, wParam);
}

void ClassicPage::RecordRefundChange()
{
    if (interview_ != nullptr) interview_->RecordRefundChange();
}

int ClassicPage::ValidateOptions(ICalcField& field) const
{
    int options = Forms::ValidateFlag::UserEntry;
    if (field.HasFlag(CalcModule::FieldFlag::Transferred) != 0) options |= Forms::ValidateFlag::Transfer;
    if (fieldRef_.moduleIndex == 1) {
        // The SSN warning only while the return's invalid-SSN mark is clear.
        const ResolvedField invalid = ResolveFieldRef("usw1040supp.invalidssn");
        if (invalid.field != nullptr && invalid.field->HasValue() == 0) options |= Forms::ValidateFlag::WarnSsn;
    }
    return options;
}

std::string ClassicPage::OnFocus(const std::string& id)
{
    modified_ = false;
    const ResolvedField target = ResolveFieldRef(id);
    if (target) {
        fieldRef_.fieldId = target.copy->GetFormId() == fieldRef_.formId ? target.field->GetFieldId() : 0;
        if (pageHost_ != nullptr && valid_) pageHost_->FieldFocused(target.field->GetFieldId(), target.copy->GetFormId());
    }
    if (!valid_) return {};
    return "value:" + (target ? FormatFieldValue(target.copy, target.field) : std::string());
}

std::string ClassicPage::ValidateFieldValue(const std::string& id, const std::string& value)
{
    const ResolvedField target = ResolveFieldRef(id);
    if (!target) return {};
    Forms::NullEntryServices quiet;
    Forms::IEntryServices& services = pageHost_ != nullptr ? pageHost_->EntryServices() : quiet;
    std::string answer;
    if (modified_) {
        if (!Writable(id, "ValidateFieldValue")) {
            modified_ = false;
            return {};
        }
        const Forms::EntryResult result = Forms::ValidateFieldInput(target.field->GetKind(), value, target.copy,
                                                                    target.field, ValidateOptions(*target.field),
                                                                    services);
        if (result.accepted) {
            valid_ = true;
            const std::string display = FormatFieldValue(target.copy, target.field);
            const std::string told =
                value.empty() && target.field->HasFlag(Flag::DefaultCalc) != 0 ? display : value;
            TellChanged(*target.field, target.copy->GetFormId(), told.c_str(), 0, 0);
            answer = "value:" + display;
        } else {
            if (pageHost_ != nullptr && pageHost_->CalendarShown()) pageHost_->DismissCalendar();
            valid_ = false;
            answer = result.message;
        }
        modified_ = false;
        RecordRefundChange();
    } else if (!value.empty()) {
        // Checked against the field's own kind and format, never stored.
        const Forms::EntryResult result =
            Forms::ValidateFieldInput(target.field->GetKind(), value, target.copy, target.field, 0, services);
        if (!result.accepted) valid_ = false;
        answer = result.message;
    }
    return answer;
}

std::string ClassicPage::ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                          int maxLength, const std::string& mask, int start, int end)
{
    modified_ = true;
    const ResolvedField target = ResolveFieldRef(id);
    const QRMLInterview::KeyEdit edit =
        QRMLInterview::EditForKey(target.field, key, text, maxLength, mask, start, end);
    if (edit.result == QRMLInterview::KeyEdit::Refused && pageHost_ != nullptr && pageHost_->CalendarShown())
        pageHost_->DismissCalendar();
    if (edit.result == QRMLInterview::KeyEdit::Accepted && edit.text != text && target)
        TellChanged(*target.field, target.copy->GetFormId(), edit.text.c_str(), 0, 0);
    return QRMLInterview::KeyEditAnswer(edit, text, mask);
}

void ClassicPage::SetCheck(const ResolvedField& target, bool applyGroupAlways)
{
    target.field->SetCheck(1);
    const std::uint16_t fieldId = target.field->GetFieldId();
    if (applyGroupAlways || target.copy->HasCheckGroup(fieldId) != 0) target.copy->ApplyCheckGroup(fieldId, 1);
    Commit(*target.field, *target.copy);
}

void ClassicPage::OnCheckboxClicked(const std::string& id, bool checked)
{
    // Those boxes only mark copies for deletion.
    if (id.rfind("DELETEFRM:", 0) == 0) return;
    const ResolvedField target = Writable(id, "OnCheckboxClicked");
    if (!target) return;
    target.field->SetCheck(checked ? 1 : 0);
    const std::uint16_t fieldId = target.field->GetFieldId();
    if (checked && target.copy->HasCheckGroup(fieldId) != 0) target.copy->ApplyCheckGroup(fieldId, 1);
    Commit(*target.field, *target.copy);
    TellChanged(*target.field, target.copy->GetFormId(), nullptr, 0, 0);
    RecordRefundChange();
}

void ClassicPage::OnCollapsibleListClicked(const std::string& references)
{
    for (int n = 1;; ++n) {
        const std::string reference = Part(references, n, '|');
        if (reference.empty()) break;
        const ResolvedField target = ResolveFieldRef(reference);
        if (!target) {
            Log("ClassicPage::OnCollapsibleListClicked skipped " + reference + ": no field");
            continue;
        }
        SetCheck(target, false);
    }
    RecordRefundChange();
    if (pageHost_ != nullptr) pageHost_->ViewCommand(ProgramCommand::Continue);
}

void ClassicPage::OnButtonClicked(const std::string& buttonName, const std::string& id)
{
    std::string name = buttonName;
    if (name.rfind("SETFOCUS_", 0) == 0) name.erase(0, 9);
    if (!id.empty()) {
        if (const ResolvedField target = Writable(id, "OnButtonClicked")) {
            const bool keepUnmarked = target.field->HasFlag(Flag::QuickEntry) != 0 &&
                                      target.copy->HasFlag(CalcModule::CopyFlag::HoldsEntries) == 0;
            SetCheck(target, true);
            if (keepUnmarked) target.copy->SetFlags(CalcModule::CopyFlag::HoldsEntries, 0);
            TellChanged(*target.field, target.copy->GetFormId(), nullptr, 0, 0);
            RecordRefundChange();
        }
    }
    const std::string question = Part(name, 2, ':');
    if (question.empty() || pageHost_ == nullptr || !fieldRef_.DesignatesCopy()) return;
    CTaxModule* module = host_.GetModuleAt(fieldRef_.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr || forms->GetFormCopy(fieldRef_.formId, fieldRef_.copyNumber) == nullptr) return;
    // An interview location: the script, '_' and the question.
    const std::size_t last = question.rfind('_');
    if (last == std::string::npos) return;
    PageQuestionRequest request;
    request.script = question.substr(0, last);
    request.question = question.substr(last + 1);
    request.formRec = fieldRef_;
    request.formRec.fieldId = 0;
    pageHost_->OpenQuestion(request);
}

// ---------------------------------------------------------------- lists

void ClassicPage::ValidateCombo(const std::string& id, int choice)
{
    const ResolvedField target = Writable(id, "ValidateCombo");
    if (target && target.field->GetListIndex() != choice) {
        target.field->SetListIndex(choice);
        Commit(*target.field, *target.copy);
        if (choice < 0) {
            // "None Selected" is no user entry.
            Forms::ReturnToModule(*target.field);
        }
        TellChanged(*target.field, target.copy->GetFormId(), nullptr, choice, 0);
        RecordRefundChange();
    }
    // A choice may change what other lists of the page offer.
    if (pageHost_ != nullptr) pageHost_->ExecScript(RefreshDynamicListsScript());
}

std::string ClassicPage::RefreshDynamicListsScript() const
{
    std::string entries;
    for (const std::string& id : dynamicIds_) {
        const ResolvedField target = ResolveFieldRef(id);
        if (!target || target.field->GetKind() != FieldKind::DynamicList) continue;
        std::string items;
        for (int i = 0; i < target.field->GetListCount(); ++i)
            items += (i == 0 ? "" : ",") + HtmlBrowser::JsStringLiteral(ItemText(*target.field, i));
        entries += (entries.empty() ? "" : ",") + HtmlBrowser::JsStringLiteral(id) + ":{items:[" + items +
                   "],index:" + std::to_string(target.field->GetListIndex()) + "}";
    }
    // The page compares each list named DYNALIST with its field's items.
    return "if(window.classicSetDynamicLists){classicSetDynamicLists({" + entries + "});}";
}

std::string ClassicPage::PendingValuesScript() const
{
    std::string entries;
    for (const auto& [id, value] : pending_) {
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
        // Module text: it can never end the option's value or open a tag.
        const std::string text = Tax::HtmlEscape(ItemText(*target.field, i));
        options += "<option value=\"|" + text + ":\">" + text;
    }
    return options;
}

// ---------------------------------------------------------------- per-field tests

bool ClassicPage::FieldHasDetails(const std::string& id) const
{
    const ResolvedField target = ResolveFieldRef(id);
    if (!target) return false;
    CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
    if (module == nullptr) return false;
    FormRec address;
    address.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex(module->GetName().c_str()));
    address.formId = target.copy->GetFormId();
    address.copyNumber = target.copy->GetCopyNumber();
    address.fieldId = target.field->GetFieldId();
    return Forms::FieldDetails(host_, address).HasDetails();
}

bool ClassicPage::FieldFromVellumgate(const std::string& id) const
{
    const ResolvedField target = ResolveFieldRef(id);
    return target && target.field->HasFlag(CalcModule::FieldFlag::Transferred) != 0;
}

bool ClassicPage::DITest(const std::string& reference) const
{
    const ResolvedField target = ResolveFieldRef(reference);
    return target.field != nullptr && target.field->HasValue() != 0;
}

// ---------------------------------------------------------------- page services

bool ClassicPage::DeleteForms(std::uint16_t formId, const std::string& copies)
{
    std::vector<FormRec> list;
    for (int n = 1;; ++n) {
        const std::string part = Part(copies, n, ':');
        if (part.empty()) break;
        const long number = std::strtol(part.c_str(), nullptr, 10);
        if (number <= 0 || number > 0xFFFF) continue;
        FormRec copy;
        copy.moduleIndex = fieldRef_.moduleIndex;
        copy.formId = formId;
        copy.copyNumber = static_cast<std::uint16_t>(number);
        list.push_back(copy);
    }
    if (list.empty() || pageHost_ == nullptr) return false;
    pageHost_->DeleteCopies(list);
    return true;
}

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
    const bool entered = (field.HasFlag(Flag::Calculated) == 0 && field.HasFlag(Flag::Protected) == 0 &&
                          field.HasFlag(Flag::Overridden) == 0) ||
                         field.HasFlag(Flag::DefaultCalc) != 0;
    const bool moduleThere = host_.GetModuleAt(fieldRef_.moduleIndex) != nullptr;
    if (controlId == kInterviewWindowId && moduleThere) {
        if (entered) {
            menu.estimateChecked = field.HasFlag(Flag::Estimate) != 0;
            menu.overrideEnabled = menu.clearOverrideEnabled = false;
        } else {
            menu.estimateEnabled = false;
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
    if (controlId == kDialogBrowserId) {
        if (moduleThere && entered)
            menu.estimateEnabled = menu.overrideEnabled = menu.clearOverrideEnabled = menu.supportingEnabled =
                menu.detailsEnabled = false;
        menu.clearEstimatesEnabled = false;
    }
    menu.copyEnabled = (editStatus[0] & 2) != 0;
    menu.cutEnabled = (editStatus[1] & 2) != 0;
    menu.pasteEnabled = (editStatus[2] & 2) != 0;
    if (field.GetKind() == FieldKind::Date && field.HasFlag(Flag::Protected) == 0 &&
        !(field.HasFlag(Flag::Calculated) != 0 && field.HasFlag(Flag::DefaultCalc) == 0) && valid_) {
        menu.calendarEnabled = true;
        if (pageHost_ != nullptr && pageHost_->CalendarShown()) menu.calendarText = "&Hide Calendar";
    }
    // A dialog's own browser always offers Paste.
    if (controlId == kDialogBrowserId) menu.pasteEnabled = true;
    return menu;
}

std::string ClassicPage::ShowBookmark()
{
    return fields_.ShowBookmark();
}

std::string ClassicPage::OnProcessBookmark(const std::string& first, const std::string& second,
                                           const std::string& action)
{
    // "2" removes the bookmark of a slot here.
    if (action != "1" && action != "2" && action != "3") return {};
    return fields_.OnProcessBookmark(first, second, action == "2" ? "4" : action);
}

}  // namespace Classic
