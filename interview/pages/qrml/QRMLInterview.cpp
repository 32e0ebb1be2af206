/*
 * Builds the page for one interview question and handles what that page reports back: focus, keys,
 * a left input, clicks, posts, details and the calendar. ShowQuestion comes first: it sets
 * formRec_, the page's form copy, and has the shown fields recorded, on which the later handlers
 * rely. The handlers resolve an element id to a form copy and field and leave checking and storing
 * to answers_. The view is reached through pageHost_, which may be null, and its ViewState carries
 * two flags between calls: edited, set by a key and cleared when the input is left, and
 * refreshOnFocus, which follows the last check.
 */
#include "interview/pages/qrml/QRMLInterview.h"

#include <cstdlib>

#include "efile/helpers/PageActionButtons.h"
#include "forms/validation/FieldValidation.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "html/browser/PageFileText.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "interview/pages/qrml/PageResourceIds.h"
#include "interview/qrml/HTMLTextFilter.h"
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

// A decimal number as the page wrote it: leading digits, 0 for none.
long Number(const std::string& text)
{
    // Base 10 is fixed, so a leading zero does not mean octal: "010" is 10, and "12x" is 12.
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
    // Only the prefix is replaced and the resource number after it stays: "/#23/#1817" becomes
    // "/%2323/%231817". Addresses of another module, or with another type than 23, are left as
    // they are.
    const std::string module = "res://" + Html::Environment().moduleName + "/#23/#";
    const std::string encoded = "res://" + Html::Environment().moduleName + "/%2323/%23";
    StrReplaceAll(page, module, encoded);
}

}  // namespace

// The header and the answers work on the same module manager and interview as this object.
// PageAnswers keeps the manager by reference, so the manager must outlive this object. The
// interview may be null, which BuildPage allows for.
QRMLInterview::QRMLInterview(CTaxModuleManager& host, InterviewManager* interview)
    : host_(host), interview_(interview), answers_(host, interview), header_(host, interview)
{
}

QRMLInterview::~QRMLInterview() = default;

// ---------------------------------------------------------------- the page

std::string QRMLInterview::ShowQuestion(const char* text, const FormRec* formRec, const stQuestion*)
{
    // A missing record or empty text returns before any state changes, so the page shown earlier
    // keeps its form and its writable fields.
    if (formRec == nullptr || text == nullptr || *text == '\0') return {};
    formRec_ = *formRec;
    focusedId_.clear();
    CTaxModule* module = host_.GetModuleAt(formRec_.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return {};
    ICalcForm* copy = nullptr;
    // Copy number 0 is a page without a form copy: the filter then gets a null copy. Any other
    // number must name an existing copy, or no page is built.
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
    // Only a page for the active interview view has its resource references resolved and is
    // written to a file. Otherwise the caller gets the text with the references as the filter left
    // them.
    const bool active = pageHost_ != nullptr && pageHost_->IsInterviewViewActive();
    if (active) {
        markup = Html::ResolveResourceReferences(markup);
        Html::HtmlPageFile::CleanUpTemplate(markup);
    }
    // Recorded from the finished content, after the filter and the clean-up, so the fields the
    // page may write are those in the markup it really carries.
    RecordShownFields(markup);
    std::string page = BuildPage(markup);
    // The hashes are encoded in a copy, so the returned page still has the bare '#'. A failed
    // write is logged and the page is returned all the same.
    if (active && !dataFrameName_.empty()) {
        // The page file is a member used again for each question, so it is emptied before the new
        // page is appended.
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
        // An explicit "+ID_CONTINUE" wins over "-ID_CONTINUE", and only without either does the
        // content decide. A page with its own action button therefore normally disables Continue,
        // but keeps it enabled when the question's controls say "+ID_CONTINUE".
        if (interview_->GetControlStatus("+ID_CONTINUE"))
            disableContinue = false;
        else if (interview_->GetControlStatus("-ID_CONTINUE"))
            disableContinue = true;
        else
            disableContinue = Misc::HasPageActionButton(content);
        header_.SetDisableBack(interview_->GetControlStatus("-ID_BACK"));
    } else {
        disableContinue = Misc::HasPageActionButton(content);
        // The header outlives the page, so Back is set here too; otherwise the state from an
        // earlier question would carry over. Both states must be set before header_.Build() below.
        header_.SetDisableBack(false);
    }
    header_.SetDisableContinue(disableContinue);

    std::string page;
    page += "<!DOCTYPE html>\r\n";
    page += "<!-- id=ng-app is there for ie8 support -->\r\n";
    page += "<html id=\"ng-app\" ng-app=\"qrml\">\r\n";
    page += "    <head>\r\n";
    // Asks the Internet Explorer engine for its newest document mode, rather than a compatibility
    // mode chosen for the page's location.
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
    for (int resource : {InterviewPageIds::kIe8ElementsScript, InterviewPageIds::kIe8PolyfillScript,
                         Html::SharedPageIds::kEfileSubmitScript, Html::SharedPageIds::kPrintListTreeScript})
        page += ScriptLine("\t    ", resource);
    page += "\t\t\t<script type=\"text/javascript\">\r\n";
    page += "\t\t\t\tcreateQrElements();\r\n";
    page += "\t\t\t\tcreateBindPolyfill();\r\n";
    page += "\t\t\t\tcreateKeysPolyfill();\r\n";
    page += "           </script>\r\n";
    page += "\t\t\t<link rel=\"stylesheet\" href=\"application-ie8.css\" type=\"text/css\" />";
    page += "       <![endif]-->\r\n";
    page += "   </head>\r\n";
    page += "\t<body>\r\n";
    page += ScriptLine("\t", InterviewPageIds::kBookmarksScript);
    page += "\t<div ng-controller=\"qrmlcontroller\">\r\n";
    page += "\t\t<div id=\"question-content\">\r\n";
    page += "\t\t\t<qr-question>\r\n";
    page += content;
    page += "\t\t\t\t</qr-question>\r\n";
    page += "\t\t\t</div>\r\n";
    // The header's markup goes after the question's block but still inside the qrmlcontroller
    // element, so its bindings share that controller's scope.
    page += header_.Build();
    page += "\t\t</div>\r\n";
    // The order matters: Bootstrap's script needs jQuery loaded, and AngularJS uses the full
    // jQuery only when it finds it already there. ng-app starts the application once the document
    // is parsed, so directives loaded at the end of the body are still in time.
    for (int resource : {Html::SharedPageIds::kJQueryScript, Html::SharedPageIds::kAngularScript,
                         InterviewPageIds::kResponsiveScript, Html::SharedPageIds::kBootstrapScript,
                         InterviewPageIds::kDirectivesScript})
        page += ScriptLine("\t\t", resource);
    page += "   </body>\r\n";
    page += "</html>\r\n";
    return page;
}

// The renderer writes each field's address into the element's private
// attributes; the page may write those fields and no other.
void QRMLInterview::RecordShownFields(const std::string& markup)
{
    // Cleared first, so fields of the previous question cannot be written from this page.
    answers_.ClearShown();
    static const std::string kModule = "\"modulestring\"";
    // The text value of a member of the flat object [from, to); blanks may
    // stand around the colon (the consent's data is indented).
    const auto member = [&markup](std::size_t from, std::size_t to, const std::string& name, std::string& value) {
        // A key found at or past the object's end belongs to a later field, so the member counts
        // as missing.
        const std::size_t key = markup.find("\"" + name + "\"", from);
        if (key == std::string::npos || key >= to) return false;
        // The 2 covers the quotes around the name: for "formid" the search for the colon starts 8
        // characters after the key's first quote.
        const std::size_t colon = markup.find_first_not_of(" \t\r\n", key + name.size() + 2);
        if (colon == std::string::npos || markup[colon] != ':') return false;
        const std::size_t open = markup.find_first_not_of(" \t\r\n", colon + 1);
        // Only quoted values are read: "formid": "12" gives 12, while a bare 12 makes the member
        // fail and the field is not recorded.
        if (open == std::string::npos || markup[open] != '"') return false;
        const std::size_t close = markup.find('"', open + 1);
        if (close == std::string::npos || close >= to) return false;
        value = markup.substr(open + 1, close - open - 1);
        return true;
    };
    // Each "modulestring" key marks one field. The search moves on by one character, so an object
    // skipped by continue does not stop the ones after it.
    for (std::size_t at = markup.find(kModule); at != std::string::npos; at = markup.find(kModule, at + 1)) {
        // "modulestring":"M","formid":"F","copyid":"C","formfieldid":"D", in
        // any order within the field's object.
        const std::size_t open = markup.rfind('{', at);
        // The nearest braces on either side bound the object, which holds only while the object is
        // flat: a nested object would cut the range short.
        const std::size_t close = markup.find('}', at);
        if (open == std::string::npos || close == std::string::npos) continue;
        std::string parts[4];
        const char* const names[] = {"modulestring", "formid", "copyid", "formfieldid"};
        bool complete = true;
        for (int i = 0; i < 4 && complete; ++i)
            complete = member(open, close, names[i], parts[i]);
        if (!complete) continue;
        // The module name is stored in upper case, the form a FieldAddress requires, so that later
        // lookups match. "fed", "12", "1", "305" is recorded as FED, 12, 1, 305.
        answers_.Show({AsciiUpper(parts[0]), static_cast<std::uint16_t>(Number(parts[1])),
                       static_cast<std::uint16_t>(Number(parts[2])), static_cast<std::uint16_t>(Number(parts[3]))});
    }
}

// ---------------------------------------------------------------- fields

ICalcField* QRMLInterview::GetFocusedField() const
{
    // Null without a view, when the focus is not in a text field, or when its id names no field.
    if (pageHost_ == nullptr) return nullptr;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    if (!element.IsTextField()) return nullptr;
    return ResolveElementId(element.id).field;
}

// ---------------------------------------------------------------- answers

std::string QRMLInterview::OnFieldFocus(const std::string& id)
{
    if (pageHost_ == nullptr || !pageHost_->IsInterviewViewActive()) return {};
    PageViewState& view = pageHost_->ViewState();
    // A newly focused input counts as unedited. If it is left without a key, LeaveInput only
    // checks its text and stores nothing.
    view.edited = false;
    const ResolvedField target = ResolveElementId(id);
    if (!target) return {};
    focusedId_ = id;
    // formRec_ keeps the page's own form, so the id of another form's field would point at the
    // wrong field there; 0 stands for none. On a page of form 12, focusing a field of form 40 sets
    // 0, while the host is still told the field's real ids below.
    formRec_.fieldId = target.copy->GetFormId() == formRec_.formId ? target.field->GetFieldId() : 0;
    view.focusedField = formRec_;
    pageHost_->FieldFocused(target.field->GetFieldId(), target.copy->GetFormId());
    // LeaveInput sets refreshOnFocus to whether the text passed its check. After a refusal the
    // input therefore keeps what the user typed, instead of being replaced by the stored value.
    if (view.refreshOnFocus) return "value:" + PageAnswers::ValueText(target.copy, target.field);
    return {};
}

std::string QRMLInterview::ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                            int maxLength, const std::string& mask, int start, int end)
{
    ++keysAsked_;
    // Set before the key is judged, so even a refused key marks the input as edited. AnswerKey
    // stores nothing; the text is stored when the input is left.
    if (pageHost_ != nullptr) pageHost_->ViewState().edited = true;
    return answers_.AnswerKey(ResolveElementId(id), key, text, maxLength, mask, start, end);
}

std::string QRMLInterview::ValidateFieldValue(const std::string& id, const std::string& text)
{
    if (pageHost_ == nullptr || !pageHost_->IsInterviewViewActive()) return {};
    PageViewState& view = pageHost_->ViewState();
    // Both flags are passed by reference: LeaveInput clears edited and sets refreshOnFocus to the
    // result of the check, which the next OnFieldFocus reads.
    return answers_.LeaveInput(id, ResolveElementId(id), text, view.edited, view.refreshOnFocus,
                               "QRMLInterview::ValidateFieldValue");
}

// Returns 0 only when the focused input's text was refused and the message is showing; callers
// should then stop. No view, or no text field with an id in focus, leaves nothing to settle and
// gives 1.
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
    // The field is no longer edited: the page's next key must reach the
    // program again, or keys typed on would be left unstored.
    if (pageHost_ != nullptr) pageHost_->ExecScript("qrKeysUnanswered(" + HtmlBrowser::JsStringLiteral(id) + ");");
    // "value:" is 6 characters, so "value:1,200" shows "1,200". Such an answer comes only with a
    // view present, because ValidateFieldValue returns nothing without one; the host needs no
    // second check here.
    if (answer.rfind("value:", 0) == 0) {
        // The stored value's text, unless the user typed on meanwhile.
        pageHost_->SetFieldText(id, answer.substr(6), text);
        return 1;
    }
    // An empty answer means there is nothing to show and counts as accepted. Any other text is the
    // refusal itself.
    if (answer.empty()) return 1;
    ShowRefusal(id, answer);
    return 0;
}

// The message beside the input, which keeps the focus.
void QRMLInterview::ShowRefusal(const std::string& id, const std::string& message)
{
    if (pageHost_ == nullptr) return;
    // The id and message go in as script string literals, so quotes inside them cannot end the
    // call early.
    pageHost_->ExecScript("showAlertPopover(" + HtmlBrowser::JsStringLiteral(id) + "," +
                          HtmlBrowser::JsStringLiteral(message) + ");document.getElementById(" +
                          HtmlBrowser::JsStringLiteral(id) + ").focus();");
}

void QRMLInterview::ValidateCombo(const std::string& id, int index)
{
    answers_.Choose(id, ResolveElementId(id), index, "QRMLInterview::ValidateCombo");
    // A choice may change what other lists of the page offer.
    if (pageHost_ != nullptr) pageHost_->ExecScript(RefreshDynamicListsScript());
}

void QRMLInterview::OnCheckboxClicked(const std::string& id, bool checked)
{
    answers_.Check(id, ResolveElementId(id), checked, "QRMLInterview::OnCheckboxClicked");
}

void QRMLInterview::OnButtonClicked(const std::string& buttonName, const std::string& id)
{
    answers_.PressButton(buttonName, id, ResolveElementId(id), formRec_, "QRMLInterview::OnButtonClicked");
}

// Stores the posted values in their order and goes on after a refusal, so the other inputs are not
// lost. The action may stand anywhere among the fields, because it is carried out only after the
// loop. With one refused amount and "Continue", the remaining values are stored and the page
// stays.
void QRMLInterview::OnPostForm(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string action;
    bool refused = false;
    for (const auto& [name, value] : fields) {
        if (StrEqualNoCase(name, "hidaction")) {
            action = value;
            continue;
        }
        if (StrContainsNoCase(name, "first-tabindex")) continue;
        if (!SetPostedFieldValue(name, value)) refused = true;
    }
    // The page stays with the refused value in its input.
    if (pageHost_ == nullptr || refused) return;
    // Any other action, or none, stores the values and leaves the view where it is.
    if (StrEqualNoCase(action, "Continue"))
        pageHost_->ViewCommand(ProgramCommand::Continue);
    else if (StrEqualNoCase(action, "Back"))
        pageHost_->ViewCommand(ProgramCommand::GoBack);
}

// Returns false only for a refusal the user can mend, one that comes with a message. True
// therefore does not prove that the value was stored.
bool QRMLInterview::SetPostedFieldValue(const std::string& name, const std::string& value)
{
    // An option group posts the id of its chosen option.
    const std::string id = value.find("FRAD_") != std::string::npos ? value : name;
    const ResolvedField target = ResolveElementId(id);
    // Other inputs of the page (hidden ones, buttons) name no field.
    if (!target.field) return true;
    constexpr const char* kCaller = "QRMLInterview::SetPostedFieldValue";
    // A field the page may not write is logged by MayWrite and passed over, without holding up the
    // rest of the post.
    if (!answers_.MayWrite(id, target, kCaller)) return true;
    // The element's control says what was posted: a box posts "on" when
    // checked, a list the text of its choice, a text input its text.
    const std::string control = AsciiUpper(id.substr(0, 4));
    // A check or choice the field refuses is the page's fault, logged; the
    // user could not mend it, so the post goes on.
    if (control == "FCHK" || control == "FRAD") {
        // Only the chosen option of a group is posted, so an FRAD element is always set. For a
        // box, "on" in any case sets it and other text clears it; browsers leave an unchecked box
        // out of a post altogether, and it is then not touched here.
        answers_.EnterCheck(id, target, StrEqualNoCase(value, "ON") || control == "FRAD", kCaller);
        return true;
    }
    if (control == "FLST") {
        answers_.EnterChoiceText(id, target, value, kCaller);
        return true;
    }
    const Forms::EntryResult result = answers_.EnterText(id, target, value, kCaller);
    // Every refused text is reported as it comes up, so with two of them the last one ends up with
    // the focus.
    if (!result.accepted && !result.message.empty()) ShowRefusal(id, result.message);
    return result.accepted || result.message.empty();
}

void QRMLInterview::OnCollapsibleListClicked(const std::string& references)
{
    // False makes the copy part of a reference count through the form's copies: 2 is the second
    // copy, whatever its copy number.
    answers_.CheckListLink(formRec_, references, false, "QRMLInterview::OnCollapsibleListClicked");
}

// A script calling `function` with an object of the shown fields that
// `entry` describes (its text; empty: left out), keyed by their data-field.
std::string QRMLInterview::ShownFieldsScript(
    const char* function, bool afterLoad, const std::function<std::string(ICalcForm&, ICalcField&)>& entry) const
{
    // The page's function is called only if the page defines it. One shown check box that is clear
    // gives if(window.qrmlSetFieldValues){qrmlSetFieldValues({"FED_12_1_305":"0"});}. The text
    // from entry goes in unquoted, so it must already be a valid script expression.
    std::string script = std::string("if(window.") + function + "){" + function + "({";
    bool first = true;
    for (const PageAnswers::FieldAddress& address : answers_.ShownFields()) {
        const ResolvedField target = answers_.Resolve(address);
        // A recorded address may no longer resolve, for example once its form copy is deleted; it
        // is then left out.
        if (!target) continue;
        const std::string value = entry(*target.copy, *target.field);
        // Only an entry without text is dropped. A blank field yields a quoted empty string, which
        // is still sent, so the page can blank its input.
        if (value.empty()) continue;
        script += (first ? "" : ",") + HtmlBrowser::JsStringLiteral(PageAnswers::ElementKey(address)) + ":" + value;
        first = false;
    }
    return script + (afterLoad ? "},true);}" : "});}");
}

std::string QRMLInterview::RefreshFieldValuesScript(bool afterLoad) const
{
    return ShownFieldsScript("qrmlSetFieldValues", afterLoad, [](ICalcForm& copy, ICalcField& field) {
        const int kind = field.GetKind();
        // Every list shows as a list choosing by index, a plain one too.
        if (CalcModule::IsListKind(kind)) return HtmlBrowser::JsStringLiteral(std::to_string(field.GetListIndex()));
        // Check boxes and options are sent as "checked" or "0"; all other kinds send the text
        // ValueText gives, so a taxpayer number stays masked.
        return HtmlBrowser::JsStringLiteral(kind == FieldKind::CheckBox || kind == FieldKind::Option
                                                ? (field.GetInt() != 0 ? "checked" : "0")
                                                : PageAnswers::ValueText(&copy, &field));
    });
}

std::string QRMLInterview::RefreshDynamicListsScript(bool afterLoad) const
{
    // DynamicListScript is empty for fields of other kinds, which keeps them out of the object.
    // Its result is an object literal and needs no quoting.
    return ShownFieldsScript("qrmlSetDynamicLists", afterLoad,
                             [](ICalcForm&, ICalcField& field) { return PageAnswers::DynamicListScript(field); });
}

bool QRMLInterview::DeleteForms(std::uint16_t formId, const std::string& copies)
{
    return answers_.DeleteCopies(formRec_, formId, copies, "QRMLInterview::DeleteForms");
}

// ---------------------------------------------------------------- aids

int QRMLInterview::OnDetailsClicked(const std::string& elementId)
{
    // The focused entry is settled first, so the popup works from the stored value; after a
    // refusal nothing opens.
    if (ValidateFocusedField() == 0) return 0;
    if (elementId.empty()) {
        if (pageHost_ != nullptr) pageHost_->OpenDonationAssistant();
        return 0;
    }
    // Upper case lets the prefixes match however the page wrote them. "Details_X_fed_12_1_305"
    // loses 8 characters and leaves the plain element id X_FED_12_1_305; "FMV_" loses 4.
    std::string id = AsciiUpper(elementId);
    if (id.rfind("DETAILS_", 0) == 0)
        id.erase(0, 8);
    else if (id.rfind("FMV_", 0) == 0)
        id.erase(0, 4);
    const ResolvedField target = ResolveElementId(id);
    if (!target || pageHost_ == nullptr) return 0;
    DetailsRequest request;
    request.field = answers_.FormRecOf(target);
    const int kind = target.field->GetKind();
    request.amount = kind == FieldKind::Amount || kind == FieldKind::Integer;
    // The popup opens after the page's call has returned; the page learns
    // the field's new state when it closes.
    pageHost_->ShowDetails(request);
    // This is the state before the popup has changed anything. A 0 can also mean a refused entry,
    // an id without a field or no view.
    return target.field->HasFlag(CalcModule::FieldFlag::HasDetails) != 0 ? 1 : 0;
}

void QRMLInterview::ShowFocusedFieldDetails()
{
    if (pageHost_ == nullptr) return;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    // Goes through the page's own script rather than calling OnDetailsClicked here, so the command
    // takes the same path as a click on the page.
    if (element.tagName == "INPUT") pageHost_->ExecScript("onDetailsClicked(" + HtmlBrowser::JsStringLiteral(element.id) + ");");
}

FormRec QRMLInterview::DetailsFieldOf(const std::string& id) const
{
    const ResolvedField target = id.empty() ? ResolvedField{} : ResolveElementId(id);
    if (!target) return {};
    const int kind = target.field->GetKind();
    // Only amounts and integers have details here; other kinds, like an empty or unknown id, give
    // an empty record.
    return kind == FieldKind::Amount || kind == FieldKind::Integer ? answers_.FormRecOf(target) : FormRec{};
}

void QRMLInterview::ShowCalendar(const std::string& id, bool force)
{
    const ResolvedField target = ResolveElementId(id);
    // force overrides only the calendar setting. The view must still be active, and a calendar
    // already open is not opened again.
    if (!target || pageHost_ == nullptr || !pageHost_->IsInterviewViewActive() ||
        !(force || pageHost_->CalendarEnabled()) || pageHost_->CalendarShown())
        return;
    if (!PageAnswers::TakesCalendar(*target.field)) return;
    const HtmlBrowser::PageElement element = pageHost_->ActiveElement();
    int x = 0, y = 0;
    pageHost_->BrowserScreenOrigin(x, y);
    // Placed just under the focused element, not the one named by id, so the input must have the
    // focus. With the browser at 100,200 and an input at left 30, top 40, height 20, the calendar
    // opens at 130,260.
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
    // The focus may have moved since the calendar opened; the date is dropped unless a date field
    // has it now.
    if (!target || target.field->GetKind() != FieldKind::Date) return;
    // The picked date is the entry: the page's own value is read back only
    // after the date has reached it, too late for the check.
    pageHost_->ViewState().edited = true;
    pageHost_->SetFieldText(element.id, date, std::nullopt);
    EnterFocusedValue(element.id, date);
}

FieldMenuState QRMLInterview::ContextMenuState(int menuKind, const HtmlBrowser::PageElement& element,
                                               bool isInterviewWindow, const std::array<int, 4>& editStatus) const
{
    FieldMenuState menu;
    // An early return leaves the menu in its default state, without the field's items.
    if (menuKind != 2 || !isInterviewWindow || !element.IsTextField()) return menu;
    const ResolvedField target = ResolveElementId(element.id);
    if (!target) return menu;
    menu.show = true;
    ICalcField& field = *target.field;
    namespace Flag = CalcModule::FieldFlag;
    // Without the page's module the estimate and override items stay off, while the clipboard
    // items below still follow the browser's state.
    if (host_.GetModuleAt(formRec_.moduleIndex) != nullptr) {
        if (PageAnswers::TakesEntries(field)) {
            menu.estimateEnabled = true;
            menu.estimateChecked = field.HasFlag(Flag::Estimate) != 0;
        } else if (field.HasFlag(Flag::Calculated) != 0) {
            // Tested first, so a protected calculated field gets neither item, even if it is also
            // overridden.
            if (field.HasFlag(Flag::Protected) != 0) {
            } else if (field.HasFlag(Flag::Overridden) != 0) {
                menu.clearOverrideEnabled = true;
            } else {
                menu.overrideEnabled = true;
            }
        }
    }
    // The states come in the order copy, cut, paste, undo, and the bit of value 2 enables the
    // item: 3 enables it, 1 does not.
    menu.copyEnabled = (editStatus[0] & 2) != 0;
    menu.cutEnabled = (editStatus[1] & 2) != 0;
    menu.pasteEnabled = (editStatus[2] & 2) != 0;
    menu.undoEnabled = (editStatus[3] & 2) != 0;
    if (PageAnswers::TakesCalendar(field) && pageHost_ != nullptr) {
        // The calendar item is disabled while the last checked text stands refused.
        menu.calendarEnabled = pageHost_->ViewState().refreshOnFocus;
        menu.calendarText = pageHost_->CalendarShown() ? "&Hide Calendar" : "S&how Calendar";
    }
    return menu;
}
