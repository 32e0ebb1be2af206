#include "interview/pages/qrml/QRMLInterview.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "forms/validation/FieldValidation.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/HtmlEscape.h"
#include "html/browser/PageFileText.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/ResourceReferences.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/InterviewPageText.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ModuleConstants.h"

namespace {

namespace FieldKind = CalcModule::FieldKind;
void Log(int level, const std::string& text)
{
    Tax::Log(level, text.c_str());
}

// The n-th (1-based) field of `text` split at `delimiter`; empty past the end.
std::string Field(const std::string& text, int n, char delimiter)
{
    std::size_t begin = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t at = text.find(delimiter, begin);
        if (at == std::string::npos) return {};
        begin = at + 1;
    }
    const std::size_t end = text.find(delimiter, begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A decimal number as the page wrote it: leading digits, 0 for none.
long Number(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

std::string ScriptLine(const char* indent, int resource)
{
    return std::string(indent) + "<script type=\"text/javascript\" src=\"res://" + Html::Environment().moduleName +
           "/#23/#" + std::to_string(resource) + "\"></script>\r\n";
}

// The page script writes res: addresses with a bare '#' as the pages were
// written; the engine would read it as the start of a fragment.
void EncodeResourceHashes(std::string& page)
{
    const std::string module = "res://" + Html::Environment().moduleName + "/#23/#";
    const std::string encoded = "res://" + Html::Environment().moduleName + "/%2323/%23";
    StrReplaceAll(page, module, encoded);
}

}  // namespace

// Page buttons that stand in for Continue: a page naming one disables the
// shell's own Continue button.
bool QRMLInterview::PageHasOwnButtons(const std::string& content)
{
    static const char* const kButtons[] = {"IDC_CONTINUE", "IDC_PRINTBANKAPP", "IDC_CREATEEFFILE",
                                           "IDC_CANCELEFILE", "IDC_EXIT"};
    const std::string upper = AsciiUpper(content);
    for (const char* button : kButtons)
        if (upper.find(button) != std::string::npos) return true;
    return false;
}

QRMLInterview::QRMLInterview(CTaxModuleManager& host, InterviewManager* interview)
    : host_(host), interview_(interview), header_(host, interview)
{
}

QRMLInterview::~QRMLInterview() = default;

// ---------------------------------------------------------------- the page

std::string QRMLInterview::ShowQuestion(const char* text, const FormRec* formRec, const stQuestion*)
{
    if (formRec == nullptr || text == nullptr || *text == '\0') return {};
    formRec_ = *formRec;
    CTaxModule* module = host_.GetModuleAt(formRec_.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return {};
    ICalcForm* copy = nullptr;
    if (formRec_.copyNumber != 0) {
        copy = forms->GetFormCopy(formRec_.formId, formRec_.copyNumber);
        if (copy == nullptr) return {};
    }
    HTMLTextFilter filter;
    filter.m_pModuleManager = &host_;
    filter.m_pFormManager = forms;
    filter.m_pFormCopy = copy;
    filter.m_bRewriteFonts = false;
    std::string markup;
    filter.Filter(markup, text);
    const bool active = pageHost_ != nullptr && pageHost_->IsInterviewViewActive();
    if (active) {
        markup = Html::ResolveResourceReferences(markup);
        Html::HtmlPageFile::CleanUpTemplate(markup);
    }
    RecordShownFields(markup);
    std::string page = BuildPage(markup);
    if (active && !dataFrameName_.empty()) {
        pageFile_.Clear();
        std::string written = page;
        EncodeResourceHashes(written);
        pageFile_.Append(written);
        pageFile_.PrepareTemplate();
        if (!pageFile_.WriteToTempFile(dataFrameName_)) Log(2, "QRMLInterview::ShowQuestion could not write the page");
    }
    return page;
}

std::string QRMLInterview::BuildPage(const std::string& content)
{
    bool disableContinue = false;
    if (interview_ != nullptr && interview_->GetCurrentQuestion() != nullptr) {
        if (interview_->GetControlStatus("+ID_CONTINUE"))
            disableContinue = false;
        else if (interview_->GetControlStatus("-ID_CONTINUE"))
            disableContinue = true;
        else
            disableContinue = PageHasOwnButtons(content);
        header_.SetDisableBack(interview_->GetControlStatus("-ID_BACK"));
    } else {
        disableContinue = PageHasOwnButtons(content);
        header_.SetDisableBack(false);
    }
    header_.SetDisableContinue(disableContinue);

    std::string page;
    page += "<!DOCTYPE html>\r\n";
    page += "<!-- id=ng-app is there for ie8 support -->\r\n";
    page += "<html id=\"ng-app\" ng-app=\"qrml\">\r\n";
    page += "    <head>\r\n";
    page += "  \t    <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n";
    page += "       <meta charset=\"utf-8\">\r\n";
    page += "  \t    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n";
    page += " \t    <meta name=\"author\" content=\"QuoRIN\">\r\n";
    page += " \t    <meta name=\"robots\" content=\"noindex, nofollow, noodp\" />\r\n";
    page += "       <title>Quorin</title>\r\n";
    page += "       <link rel=\"shortcut icon\" href=\"favicon.ico\">\r\n";
    page += "       <link rel=\"stylesheet\" href=\"bootstrap.min.css\" type=\"text/css\" />\r\n";
    page += "\t\t<link rel=\"stylesheet\" href=\"quorin.min.css\" type=\"text/css\" />";
    page += "\t\t<link rel=\"stylesheet\" href=\"prevent-responsiveness.css\" type=\"text/css\" />";
    page += "       <!--[if lte IE 8]>\r\n";
    for (int resource : {1960, 1949, 1621, 1902}) page += ScriptLine("\t    ", resource);
    page += "\t\t\t<script type=\"text/javascript\">\r\n";
    page += "\t\t\t\tcreateQrElements();\r\n";
    page += "\t\t\t\tcreateBindPolyfill();\r\n";
    page += "\t\t\t\tcreateKeysPolyfill();\r\n";
    page += "           </script>\r\n";
    page += "\t\t\t<link rel=\"stylesheet\" href=\"application-ie8.css\" type=\"text/css\" />";
    page += "       <![endif]-->\r\n";
    page += "   </head>\r\n";
    page += "\t<body>\r\n";
    page += ScriptLine("\t", 1817);
    page += "\t<div ng-controller=\"qrmlcontroller\">\r\n";
    page += "\t\t<div id=\"question-content\">\r\n";
    page += "\t\t\t<qr-question>\r\n";
    page += content;
    page += "\t\t\t\t</qr-question>\r\n";
    page += "\t\t\t</div>\r\n";
    page += header_.Build();
    page += "\t\t</div>\r\n";
    for (int resource : {1811, 1943, 1945, 1946, 1944}) page += ScriptLine("\t\t", resource);
    page += "   </body>\r\n";
    page += "</html>\r\n";
    return page;
}

// The renderer writes each field's address into the element's private
// attributes; the page may write those fields and no other.
void QRMLInterview::RecordShownFields(const std::string& markup)
{
    shownFields_.clear();
    static const std::string kModule = "\"modulestring\":\"";
    for (std::size_t at = markup.find(kModule); at != std::string::npos; at = markup.find(kModule, at + 1)) {
        // "modulestring":"M","formid":"F","copyid":"C","formfieldid":"D"
        std::string parts[4];
        std::size_t pos = at;
        bool complete = true;
        for (std::string& part : parts) {
            const std::size_t colon = markup.find(":\"", pos);
            if (colon == std::string::npos) {
                complete = false;
                break;
            }
            const std::size_t close = markup.find('"', colon + 2);
            if (close == std::string::npos) {
                complete = false;
                break;
            }
            part = markup.substr(colon + 2, close - colon - 2);
            pos = close + 1;
        }
        if (!complete) break;
        shownFields_.emplace(AsciiUpper(parts[0]), static_cast<std::uint16_t>(Number(parts[1])),
                             static_cast<std::uint16_t>(Number(parts[2])),
                             static_cast<std::uint16_t>(Number(parts[3])));
    }
}

// ---------------------------------------------------------------- fields

ResolvedField QRMLInterview::ResolveElementId(const std::string& id) const
{
    ResolvedField result;
    const std::string moduleName = Field(id, 2, '_');
    const long formId = Number(Field(id, 3, '_'));
    const long copyNumber = Number(Field(id, 4, '_'));
    const long fieldId = Number(Field(id, 5, '_'));
    if (moduleName.empty() || formId <= 0 || formId > 0xFFFF || copyNumber < 0 || copyNumber > 0xFFFF || fieldId < 0 ||
        fieldId > 0xFFFF)
        return result;
    CTaxModule* module = host_.FindModule(moduleName.c_str());
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return result;
    result.copy = forms->GetFormCopy(static_cast<std::uint16_t>(formId), static_cast<std::uint16_t>(copyNumber));
    if (result.copy != nullptr) result.field = result.copy->GetField(static_cast<std::uint16_t>(fieldId));
    return result;
}

ResolvedField QRMLInterview::ResolveFieldRef(const std::string& reference) const
{
    return ResolveFieldRefOn(formRec_, reference);
}

ResolvedField QRMLInterview::ResolveFieldRefOn(const FormRec& page, const std::string& reference,
                                               bool copyNumbers) const
{
    ResolvedField result;
    if (page.moduleIndex == 0) return result;
    const std::string upper = AsciiUpper(reference);
    CTaxModule* module = host_.GetModuleAt(page.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return result;
    const std::size_t dot = upper.find('.');
    const std::string formName = upper.substr(0, dot);
    const std::uint16_t formId = forms->GetFormId(formName.c_str());
    if (formId == 0 || dot == std::string::npos) return result;
    const std::string rest = upper.substr(dot + 1);
    const std::size_t comma = rest.find(',');
    std::string fieldPart = rest.substr(0, comma);
    const std::string copyPart = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    long index = 0;
    const std::size_t paren = fieldPart.find('(');
    if (paren != std::string::npos && paren > 0) {
        index = Number(fieldPart.substr(paren + 1));
        fieldPart.resize(paren);
    }
    if (index < 0 || index > 0xFFFF) return result;
    const std::uint16_t fieldId = forms->GetFieldId(formId, fieldPart.c_str(), static_cast<std::uint16_t>(index));
    if (fieldId == 0) return result;
    if (copyPart.empty() || copyPart == "CURRENTCOPY") {
        result.copy = page.copyNumber != 0 && page.formId == formId
                          ? forms->GetFormCopy(formId, page.copyNumber)
                          : forms->GetFormCopyAt(formId, 1);
    } else {
        long copyNumber = Number(copyPart);
        if (copyNumber == 0) copyNumber = 1;
        // The n-th copy among the form's copies, as the mark-up driver reads
        // it; a page that numbers its copies names the copy number itself.
        if (copyNumber > 0 && copyNumber <= 0xFFFF)
            result.copy = copyNumbers ? forms->GetFormCopy(formId, static_cast<std::uint16_t>(copyNumber))
                                      : forms->GetFormCopyAt(formId, static_cast<int>(copyNumber));
    }
    if (result.copy != nullptr) result.field = result.copy->GetField(fieldId);
    return result;
}

std::string QRMLInterview::FormatFieldValue(ICalcForm* copy, ICalcField* field, bool display)
{
    std::string text;
    Quorin::FormatFieldPageText(text, copy, field, display ? 1 : 0);
    return text;
}

bool QRMLInterview::IsStoredValueMasked(const ResolvedField& target, const std::string& text)
{
    if (text.empty() || text != FormatFieldValue(target.copy, target.field, false)) return false;
    char stored[256] = {};
    target.field->GetText(stored, sizeof stored);
    return text != stored;
}

ICalcField* QRMLInterview::GetFocusedField() const
{
    if (pageHost_ == nullptr) return nullptr;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    if (!element.IsTextField()) return nullptr;
    return ResolveElementId(element.id).field;
}

bool QRMLInterview::MayWrite(const std::string& id, const ResolvedField& target, const char* caller) const
{
    if (!target) return false;
    CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
    const std::string moduleName = module != nullptr ? AsciiUpper(module->GetName()) : std::string();
    const FieldAddress address{moduleName, target.copy->GetFormId(), target.copy->GetCopyNumber(),
                               target.field->GetFieldId()};
    const bool calculated = target.field->HasFlag(CalcModule::FieldFlag::Calculated) != 0 &&
                            target.field->HasFlag(CalcModule::FieldFlag::DefaultCalc) == 0;
    if (shownFields_.count(address) == 0 || calculated) {
        Log(2, std::string("QRMLInterview::") + caller + " refused a value for " + id +
                   (calculated ? ", a calculated field" : ", a field the page did not show"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- answers

void QRMLInterview::Commit(ICalcField& field, ICalcForm& copy, const FieldChangeNotice& extra)
{
    field.SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    copy.SetFlags(CalcModule::CopyFlag::Changed, 1);
    if (copy.HasFlag(CalcModule::CopyFlag::NoModify) == 0 && field.HasFlag(CalcModule::FieldFlag::NoModify) == 0 &&
        pageHost_ != nullptr)
        pageHost_->EntryServices().SetReturnModified();
    field.Commit();
    if (pageHost_ != nullptr) {
        FieldChangeNotice notice = extra;
        notice.field = &field;
        notice.formId = copy.GetFormId();
        pageHost_->FieldChanged(notice, 0);
    }
}

void QRMLInterview::RecordRefundChange()
{
    if (interview_ != nullptr) interview_->RecordRefundChange();
}

int QRMLInterview::ValidateOptions(ICalcField& field, bool federal) const
{
    int options = Forms::ValidateFlag::UserEntry;
    if (field.HasFlag(CalcModule::FieldFlag::Transferred) != 0) options |= Forms::ValidateFlag::Transfer;
    if (federal) {
        // The SSN warning only while the return's invalid-SSN mark is clear.
        FormRec federalPage = formRec_;
        federalPage.moduleIndex = 1;
        const ResolvedField invalid = ResolveFieldRefOn(federalPage, "usw1040supp.invalidssn");
        if (invalid.field != nullptr && invalid.field->HasValue() == 0) options |= Forms::ValidateFlag::WarnSsn;
    }
    return options;
}

std::string QRMLInterview::OnFieldFocus(const std::string& id)
{
    if (pageHost_ == nullptr || !pageHost_->IsInterviewViewActive()) return {};
    PageViewState& view = pageHost_->ViewState();
    view.edited = false;
    const ResolvedField target = ResolveElementId(id);
    if (!target) return {};
    formRec_.fieldId = target.copy->GetFormId() == formRec_.formId ? target.field->GetFieldId() : 0;
    view.focusedField = formRec_;
    pageHost_->FieldFocused(target.field->GetFieldId(), target.copy->GetFormId());
    if (view.refreshOnFocus) return "value:" + FormatFieldValue(target.copy, target.field, false);
    return {};
}

QRMLInterview::KeyEdit QRMLInterview::EditForKey(ICalcField* field, const std::string& key, const std::string& text,
                                                 int maxLength, const std::string& mask, int start, int end)
{
    KeyEdit edit;
    const int length = static_cast<int>(text.size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    edit.caret = start;
    if (mask == "BAK") {
        if (start == end) {
            edit.text = text.substr(0, start > 0 ? start - 1 : 0) + text.substr(end);
            edit.caret = start > 0 ? start - 1 : 0;
        } else {
            edit.text = text.substr(0, start) + text.substr(end);
        }
    } else if (mask == "DEL") {
        edit.text = start == end ? text.substr(0, start) + (start < length ? text.substr(start + 1) : std::string())
                                 : text.substr(0, start) + text.substr(end);
    } else {
        if (length >= maxLength && start == end) {
            edit.result = KeyEdit::MaxLength;
            edit.text = text;
            return edit;
        }
        if (field == nullptr) return edit;
        edit.text = text.substr(0, start) + key + text.substr(end);
        edit.caret = start + 1;
        const int kind = field->GetKind();
        const bool formatted = (kind >= 1 && kind <= 4) || (kind >= 7 && kind <= 10);
        bool changed = false;
        if (Forms::FormatFieldInput(edit.text, mask, edit.caret, maxLength, changed, formatted ? kind : 0) >= 0)
            edit.result = KeyEdit::Refused;
    }
    return edit;
}

std::string QRMLInterview::KeyEditAnswer(const KeyEdit& edit, const std::string& text, const std::string& mask)
{
    if (edit.result == KeyEdit::MaxLength) return "maxlength:" + text;
    if (edit.result == KeyEdit::Refused) {
        char message[512];
        std::snprintf(message, sizeof message, kKeyRefused, mask.c_str());
        return message;
    }
    return std::to_string(edit.caret) + ":" + edit.text;
}

std::string QRMLInterview::ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                            int maxLength, const std::string& mask, int start, int end)
{
    if (pageHost_ != nullptr) pageHost_->ViewState().edited = true;
    const ResolvedField target = ResolveElementId(id);
    const KeyEdit edit = EditForKey(target.field, key, text, maxLength, mask, start, end);
    if (edit.result == KeyEdit::Refused && pageHost_ != nullptr && pageHost_->CalendarShown())
        pageHost_->DismissCalendar();
    if (edit.result == KeyEdit::Accepted && edit.text != text && target && pageHost_ != nullptr) {
        FieldChangeNotice notice;
        notice.field = target.field;
        notice.value = edit.text.c_str();
        notice.formId = target.copy->GetFormId();
        pageHost_->FieldChanged(notice, 0);
    }
    return KeyEditAnswer(edit, text, mask);
}

std::string QRMLInterview::ValidateFieldValue(const std::string& id, const std::string& text)
{
    const ResolvedField target = ResolveElementId(id);
    if (!target || pageHost_ == nullptr || !pageHost_->IsInterviewViewActive()) return {};
    PageViewState& view = pageHost_->ViewState();
    if (IsStoredValueMasked(target, text)) {
        // The masked number the page shows stands for the stored one: no
        // new entry, nothing to check or store.
        view.edited = false;
        return {};
    }
    std::string answer;
    if (!view.edited) {
        if (!text.empty()) {
            const Forms::EntryResult result = Forms::ValidateFieldInput(target.field->GetKind(), text, target.copy,
                                                                        nullptr, 0, pageHost_->EntryServices());
            if (!result.accepted) view.refreshOnFocus = false;
            answer = result.message;
        }
    } else if (!MayWrite(id, target, "ValidateFieldValue")) {
        view.edited = false;
        return {};
    } else {
        std::string stored = text;
        CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
        const bool federal = module != nullptr && module->IsFederal();
        const int options = ValidateOptions(*target.field, federal);
        const Forms::EntryResult result = Forms::ValidateFieldInput(target.field->GetKind(), stored, target.copy,
                                                                    target.field, options, pageHost_->EntryServices());
        if (result.accepted) {
            view.refreshOnFocus = true;
            std::string told = stored;
            if (told.empty() && target.field->HasFlag(CalcModule::FieldFlag::DefaultCalc) != 0)
                told = FormatFieldValue(target.copy, target.field, false);
            FieldChangeNotice notice;
            notice.field = target.field;
            notice.value = told.c_str();
            notice.formId = target.copy->GetFormId();
            pageHost_->FieldChanged(notice, 0);
            answer = "value:" + FormatFieldValue(target.copy, target.field, false);
        } else {
            if (pageHost_->CalendarShown()) pageHost_->DismissCalendar();
            view.refreshOnFocus = false;
            answer = result.message;
        }
        view.edited = false;
    }
    RecordRefundChange();
    return answer;
}

int QRMLInterview::ValidateFocusedField()
{
    if (pageHost_ == nullptr) return 1;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    if (!element.IsTextField() || element.id.empty()) return 1;
    return EnterFocusedValue(element.id, element.value);
}

int QRMLInterview::EnterFocusedValue(const std::string& id, const std::string& text)
{
    const std::string answer = ValidateFieldValue(id, text);
    if (answer.rfind("value:", 0) == 0) {
        pageHost_->SetActiveElementValue(answer.substr(6));
        return 1;
    }
    if (answer.empty()) return 1;
    pageHost_->ExecScript("showAlertPopover(" + HtmlBrowser::JsStringLiteral(id) + "," + HtmlBrowser::JsStringLiteral(answer) +
                          ");document.getElementById(" + HtmlBrowser::JsStringLiteral(id) + ").focus();");
    return 0;
}

void QRMLInterview::ValidateCombo(const std::string& id, int index)
{
    const ResolvedField target = ResolveElementId(id);
    if (target && target.field->GetListIndex() != index && MayWrite(id, target, "ValidateCombo")) {
        target.field->SetListIndex(index);
        FieldChangeNotice notice;
        notice.listChoice = static_cast<std::int16_t>(index);
        Commit(*target.field, *target.copy, notice);
        if (index < 0) {
            // "None Selected" is no user entry.
            target.field->SetFlags(CalcModule::FieldFlag::UserEntry, 0);
            target.field->Commit();
        }
    }
    // A choice may change what other lists of the page offer.
    if (pageHost_ != nullptr) pageHost_->ExecScript(RefreshDynamicListsScript());
}

void QRMLInterview::OnCheckboxClicked(const std::string& id, bool checked)
{
    if (id.rfind("DELETEFRM:", 0) == 0) return;
    const ResolvedField target = ResolveElementId(id);
    if (!MayWrite(id, target, "OnCheckboxClicked")) return;
    target.field->SetCheck(checked ? 1 : 0);
    const std::uint16_t fieldId = target.field->GetFieldId();
    if (checked && target.copy->HasCheckGroup(fieldId) > 0) target.copy->ApplyCheckGroup(fieldId, 1);
    Commit(*target.field, *target.copy, FieldChangeNotice{});
}

void QRMLInterview::OnButtonClicked(const std::string& buttonName, const std::string& id)
{
    std::string name = buttonName;
    if (name.rfind("SETFOCUS_", 0) == 0) name.erase(0, 9);
    if (!id.empty()) {
        const ResolvedField target = ResolveElementId(id);
        if (MayWrite(id, target, "OnButtonClicked")) {
            const bool keepUnmarked = target.field->HasFlag(CalcModule::FieldFlag::QuickEntry) != 0 &&
                                      target.copy->HasFlag(CalcModule::CopyFlag::HoldsEntries) == 0;
            target.field->SetCheck(1);
            target.copy->ApplyCheckGroup(target.field->GetFieldId(), 1);
            Commit(*target.field, *target.copy, FieldChangeNotice{});
            if (keepUnmarked) target.copy->SetFlags(CalcModule::CopyFlag::HoldsEntries, 0);
        }
    }
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos || pageHost_ == nullptr || !formRec_.DesignatesCopy()) return;
    const std::string target = name.substr(colon + 1);
    const std::size_t last = target.rfind('_');
    if (last == std::string::npos) return;
    PageQuestionRequest request;
    request.question = target.substr(0, last);
    request.script = target.substr(last + 1);
    request.formRec = formRec_;
    request.formRec.fieldId = 0;
    pageHost_->OpenQuestion(request);
}

void QRMLInterview::OnPostForm(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string action;
    for (const auto& [name, value] : fields) {
        if (StrEqualNoCase(name, "hidaction")) {
            action = value;
            continue;
        }
        if (StrContainsNoCase(name, "first-tabindex")) continue;
        SetPostedFieldValue(name, value);
    }
    if (pageHost_ == nullptr) return;
    if (StrEqualNoCase(action, "Continue"))
        pageHost_->ViewCommand(ProgramCommand::Continue);
    else if (StrEqualNoCase(action, "Back"))
        pageHost_->ViewCommand(ProgramCommand::GoBack);
}

void QRMLInterview::SetPostedFieldValue(const std::string& name, const std::string& value)
{
    const std::string id = value.find("FRAD_") != std::string::npos ? value : name;
    const ResolvedField target = ResolveElementId(id);
    if (!target.field) return;
    if (!MayWrite(id, target, "SetPostedFieldValue")) return;
    const std::string prefix = AsciiUpper(id.substr(0, 4));
    if (prefix == "FCHK" || prefix == "FRAD") {
        const int check = StrEqualNoCase(value, "ON") || prefix == "FRAD" ? 1 : 0;
        target.field->SetCheck(check);
        const std::uint16_t fieldId = target.field->GetFieldId();
        if (check == 1 && target.copy->HasCheckGroup(fieldId) > 0) target.copy->ApplyCheckGroup(fieldId, 1);
        Commit(*target.field, *target.copy, FieldChangeNotice{});
    } else if (pageHost_ != nullptr) {
        CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
        const int options = ValidateOptions(*target.field, module != nullptr && module->IsFederal());
        Forms::ValidateFieldInput(target.field->GetKind(), value, target.copy, target.field, options,
                                  pageHost_->EntryServices());
    }
    RecordRefundChange();
}

void QRMLInterview::OnCollapsibleListClicked(const std::string& references)
{
    for (int n = 1;; ++n) {
        const std::string reference = Field(references, n, '|');
        if (reference.empty()) break;
        const ResolvedField target = ResolveFieldRef(reference);
        if (!target) continue;
        target.field->SetCheck(1);
        const std::uint16_t fieldId = target.field->GetFieldId();
        if (target.copy->HasCheckGroup(fieldId) != 0) target.copy->ApplyCheckGroup(fieldId, 1);
        Commit(*target.field, *target.copy, FieldChangeNotice{});
    }
    if (pageHost_ != nullptr) pageHost_->ViewCommand(ProgramCommand::Continue);
}

// A script calling `function` with an object of the shown fields that
// `entry` describes (its text; empty: left out), keyed by their data-field.
std::string QRMLInterview::ShownFieldsScript(
    const char* function, const std::function<std::string(ICalcForm&, ICalcField&)>& entry) const
{
    std::string script = std::string("if(window.") + function + "){" + function + "({";
    bool first = true;
    for (const auto& [module, formId, copyNumber, fieldId] : shownFields_) {
        CTaxModule* owner = host_.FindModule(module.c_str());
        IFormManager* forms = owner != nullptr ? owner->GetFormManager() : nullptr;
        ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(formId, copyNumber) : nullptr;
        ICalcField* field = copy != nullptr ? copy->GetField(fieldId) : nullptr;
        if (field == nullptr) continue;
        const std::string value = entry(*copy, *field);
        if (value.empty()) continue;
        const std::string key =
            module + "_" + std::to_string(formId) + "_" + std::to_string(copyNumber) + "_" + std::to_string(fieldId);
        script += (first ? "" : ",") + HtmlBrowser::JsStringLiteral(key) + ":" + value;
        first = false;
    }
    return script + "});}";
}

std::string QRMLInterview::RefreshFieldValuesScript() const
{
    return ShownFieldsScript("qrmlSetFieldValues", [](ICalcForm& copy, ICalcField& field) {
        const int kind = field.GetKind();
        // Every list shows as a list choosing by index, a plain one too.
        if (CalcModule::IsListKind(kind)) return HtmlBrowser::JsStringLiteral(std::to_string(field.GetListIndex()));
        return HtmlBrowser::JsStringLiteral(kind == FieldKind::CheckBox || kind == FieldKind::Option
                                                ? (field.GetInt() != 0 ? "checked" : "0")
                                                : FormatFieldValue(&copy, &field, false));
    });
}

std::string QRMLInterview::RefreshDynamicListsScript() const
{
    return ShownFieldsScript("qrmlSetDynamicLists", [](ICalcForm&, ICalcField& field) -> std::string {
        if (field.GetKind() != FieldKind::DynamicList) return {};
        std::string items = "[";
        for (int i = 0; i < field.GetListCount(); ++i) {
            char text[256] = {};
            field.GetListText(i, text, sizeof text);
            items += (i == 0 ? "" : ",") + HtmlBrowser::JsStringLiteral(text);
        }
        return "{items:" + items + "],index:" + std::to_string(field.GetListIndex()) + "}";
    });
}

bool QRMLInterview::DeleteForms(std::uint16_t formId, const std::string& copies)
{
    std::vector<FormRec> list;
    std::size_t start = 0;
    while (start <= copies.size()) {
        const std::size_t colon = std::min(copies.find(':', start), copies.size());
        const std::string part = copies.substr(start, colon - start);
        if (part.empty()) break;
        // The copy number's leading digits.
        std::size_t digits = 0;
        while (digits < part.size() && digits < 5 && std::isdigit(static_cast<unsigned char>(part[digits])) != 0) ++digits;
        const unsigned long number = digits == 0 ? 0 : std::stoul(part.substr(0, digits));
        if (number > 0 && number <= 0xFFFF) {
            FormRec copy;
            copy.moduleIndex = formRec_.moduleIndex != 0 ? formRec_.moduleIndex : 1;
            copy.formId = formId;
            copy.copyNumber = static_cast<std::uint16_t>(number);
            list.push_back(copy);
        }
        start = colon + 1;
    }
    if (list.empty() || pageHost_ == nullptr) return false;
    pageHost_->DeleteCopies(list);
    return true;
}

// ---------------------------------------------------------------- aids

int QRMLInterview::OnDetailsClicked(const std::string& elementId)
{
    if (ValidateFocusedField() == 0) return 0;
    if (elementId.empty()) {
        if (pageHost_ != nullptr) pageHost_->OpenDonationAssistant();
        return 0;
    }
    std::string id = AsciiUpper(elementId);
    if (id.rfind("DETAILS_", 0) == 0)
        id.erase(0, 8);
    else if (id.rfind("FMV_", 0) == 0)
        id.erase(0, 4);
    const ResolvedField target = ResolveElementId(id);
    if (!target || pageHost_ == nullptr) return 0;
    DetailsRequest request;
    CTaxModule* module = host_.FindModuleByFormManager(target.copy->GetFormManager());
    request.field.moduleIndex =
        static_cast<std::uint8_t>(module != nullptr ? host_.GetModuleIndex(module->GetName().c_str()) : 0);
    request.field.formId = target.copy->GetFormId();
    request.field.copyNumber = target.copy->GetCopyNumber();
    request.field.fieldId = target.field->GetFieldId();
    const int kind = target.field->GetKind();
    request.amount = kind == FieldKind::Amount || kind == FieldKind::Integer;
    // The popup opens after the page's call has returned; the page learns
    // the field's new state when it closes.
    pageHost_->ShowDetails(request);
    return target.field->HasFlag(CalcModule::FieldFlag::HasDetails) != 0 ? 1 : 0;
}

void QRMLInterview::ShowFocusedFieldDetails()
{
    if (pageHost_ == nullptr) return;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    if (element.tagName == "INPUT") pageHost_->ExecScript("onDetailsClicked(" + HtmlBrowser::JsStringLiteral(element.id) + ");");
}

void QRMLInterview::ShowCalendar(const std::string& id, bool force)
{
    const ResolvedField target = ResolveElementId(id);
    if (!target || pageHost_ == nullptr || !pageHost_->IsInterviewViewActive() ||
        !(force || pageHost_->CalendarEnabled()) || pageHost_->CalendarShown())
        return;
    ICalcField& field = *target.field;
    if (field.GetKind() != FieldKind::Date || field.HasFlag(CalcModule::FieldFlag::Protected) != 0) return;
    if (field.HasFlag(CalcModule::FieldFlag::DefaultCalc) == 0 && field.HasFlag(CalcModule::FieldFlag::Calculated) != 0)
        return;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    int x = 0, y = 0;
    pageHost_->BrowserScreenOrigin(x, y);
    pageHost_->ShowCalendar(x + element.left, y + element.top + element.height, element.value.substr(0, 128));
}

void QRMLInterview::HideCalendar()
{
    if (pageHost_ != nullptr && pageHost_->CalendarShown()) pageHost_->DismissCalendar();
}

void QRMLInterview::SetFocusedDate(const std::string& date)
{
    if (pageHost_ == nullptr) return;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    const ResolvedField target = element.IsTextField() ? ResolveElementId(element.id) : ResolvedField{};
    if (!target || target.field->GetKind() != FieldKind::Date) return;
    // The picked date is the entry: the page's own value is read back only
    // after the date has reached it, too late for the check.
    pageHost_->ViewState().edited = true;
    pageHost_->SetActiveElementValue(date);
    EnterFocusedValue(element.id, date);
}

FieldMenuState QRMLInterview::ContextMenuState(int menuKind, const HtmlBrowser::PageElement& element,
                                               bool isInterviewWindow, const std::array<int, 4>& editStatus) const
{
    FieldMenuState menu;
    if (menuKind != 2 || !isInterviewWindow || !element.IsTextField()) return menu;
    const ResolvedField target = ResolveElementId(element.id);
    if (!target) return menu;
    menu.show = true;
    ICalcField& field = *target.field;
    namespace Flag = CalcModule::FieldFlag;
    if (host_.GetModuleAt(formRec_.moduleIndex) != nullptr) {
        const bool plain = (field.HasFlag(Flag::Calculated) == 0 && field.HasFlag(Flag::Protected) == 0 &&
                            field.HasFlag(Flag::Overridden) == 0) ||
                           field.HasFlag(Flag::DefaultCalc) != 0;
        if (plain) {
            menu.estimateEnabled = true;
            menu.estimateChecked = field.HasFlag(Flag::Estimate) != 0;
        } else if (field.HasFlag(Flag::Calculated) != 0) {
            if (field.HasFlag(Flag::Protected) != 0) {
            } else if (field.HasFlag(Flag::Overridden) != 0) {
                menu.clearOverrideEnabled = true;
            } else {
                menu.overrideEnabled = true;
            }
        }
    }
    menu.copyEnabled = (editStatus[0] & 2) != 0;
    menu.cutEnabled = (editStatus[1] & 2) != 0;
    menu.pasteEnabled = (editStatus[2] & 2) != 0;
    menu.undoEnabled = (editStatus[3] & 2) != 0;
    const bool calendarField = field.GetKind() == FieldKind::Date && field.HasFlag(Flag::Protected) == 0 &&
                               !(field.HasFlag(Flag::Calculated) != 0 && field.HasFlag(Flag::DefaultCalc) == 0);
    if (calendarField && pageHost_ != nullptr) {
        menu.calendarEnabled = pageHost_->ViewState().refreshOnFocus;
        menu.calendarText = pageHost_->CalendarShown() ? "&Hide Calendar" : "&Show Calendar";
    }
    return menu;
}

std::string QRMLInterview::OnProcessBookmark(const std::string& first, const std::string& second,
                                             const std::string& action)
{
    if (interview_ == nullptr) return {};
    CBookmarkMgr bookmarks(host_, *interview_);
    std::string answer;
    if (action == "1")
        answer = bookmarks.ProcessAddBookmark(first, second);
    else if (action == "2")
        bookmarks.DeleteByName(first);
    else if (action == "3") {
        if (auto target = bookmarks.GoToBookmark(first); target && pageHost_ != nullptr) {
            PageQuestionRequest request;
            request.script = target->script;
            request.question = target->question;
            request.formRec = target->formRec;
            request.flags = 0x10 | 0x01;
            pageHost_->OpenQuestion(request);
        }
    }
    else if (action == "4")
        answer = bookmarks.ProcessDeleteBookmark(first);
    else
        return {};
    if (action != "3" && pageHost_ != nullptr) pageHost_->EntryServices().SetReturnModified();
    return answer;
}

std::string QRMLInterview::ShowBookmark()
{
    if (interview_ == nullptr) return {};
    CBookmarkMgr bookmarks(host_, *interview_);
    return bookmarks.BuildBookmarkList();
}
