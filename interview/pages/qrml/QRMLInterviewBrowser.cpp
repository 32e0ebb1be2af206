/*
 * Runs the interview's browser window: it loads a shell page once, puts question pages into that
 * shell, and passes the page's calls on to the interview model. Loading the shell settles the
 * data-frame name, which goes into both the shell text and the model, so the page the model writes
 * and the frame that loads it agree. Traffic to the page goes out as scripts, with text quoted as
 * JavaScript literals. Calls from the page mostly forward to the model and fall back to a neutral
 * result when none is set. Continue, Back and page-loaded notices go to the model's host instead.
 */
#include "interview/pages/qrml/QRMLInterviewBrowser.h"

#include <map>

#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageResources.h"
#include "html/browser/SharedPageIds.h"
#include "interview/pages/qrml/PageResourceIds.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "platform/core/Prompt.h"

namespace {

// One flag for the whole process, shared by every browser window. It is read when the shell is
// built and again before each question is shown, so a change reaches an open page with its next
// question.
bool g_debugMode = false;

// The shell writes res: addresses as its pages were written; '#' goes as
// "%23" so the engine does not read it as a fragment.
std::string EncodeResourceHashes(std::string page)
{
    // For example "/#23/#105" becomes "/%2323/%23105": the 23 after the first "%23" is the
    // address's own number. Only this pattern is matched, so a '#' elsewhere, as in a style colour
    // or an in-page link, stays as it is.
    StrReplaceAll(page, "/#23/#", "/%2323/%23");
    return page;
}

}  // namespace

QRMLInterviewBrowser::QRMLInterviewBrowser() = default;

QRMLInterviewBrowser::~QRMLInterviewBrowser() = default;

void QRMLInterviewBrowser::SetDebugMode(bool on)
{
    g_debugMode = on;
}

void QRMLInterviewBrowser::WriteStyleSheets()
{
    // The sheets of an earlier load are let go before the new ones are written under the same
    // names. A sheet that cannot be written is left out and the shell still loads.
    styleSheets_.clear();
    const auto write = [this](const std::string& name, const std::string& text) {
        auto sheet = std::make_unique<Html::HtmlPageFile>();
        sheet->Append(text);
        if (sheet->WriteToTempFile(name)) styleSheets_.push_back(std::move(sheet));
    };
    const auto resource = [](int number) {
        Html::HtmlPageFile file;
        file.LoadFromResource(number);
        return file.GetText();
    };
    for (const int shared : {Html::SharedPageIds::kQuorinMinStyles, Html::SharedPageIds::kNoResponsivenessStyles})
        write(std::string(Html::SharedPageIds::SharedFileName(shared)), resource(shared));
    write("inverticons.css", resource(InterviewPageIds::kInvertIconsStyles));
    // A library that cannot be read gives an empty sheet, not a failed load.
    write(std::string(Html::SharedPageIds::SharedFileName(Html::SharedPageIds::kBootstrapStyles)),
          Html::ReadSystemLibrary("bootstrap.min.css").value_or(std::string()));
}

// The order matters: the data-frame name must exist before it is put into the shell text, the
// style sheets are written before the page is loaded, and the page count is reset before the load
// so that frames reporting afterwards count from zero.
void QRMLInterviewBrowser::LoadShellPage()
{
    interview_ = true;
    SetPageFileName("iv-shell.htm");
    MakeDataFramePath(InterviewPageIds::kShellPage);
    WriteStyleSheets();
    shellPage_.Clear();
    shellPage_.LoadFromResource(InterviewPageIds::kShellPage);
    shellPage_.ReplaceNoCase("<%=AppName%>", Html::Environment().moduleName);
    shellPage_.ReplaceNoCase("<%=DataframePath%>", dataFrame_);
    shellPage_.ReplaceNoCase("<%=DebugMode%>", g_debugMode ? "true" : "false");
    pagesLoaded_ = 0;
    LoadHTML(EncodeResourceHashes(shellPage_.GetText()));
}

void QRMLInterviewBrowser::MakeDataFramePath(int seed)
{
    // The qualified call takes the base class's name even if a derived class overrides it. The
    // model is told at once, because it writes the question page under this name.
    dataFrame_ = CTaxBrowser::MakePageFileName(seed);
    if (model_ != nullptr) model_->SetDataFrameName(dataFrame_);
}

namespace {

std::string DebugModeScript()
{
    return std::string("qrDebugMode=") + (g_debugMode ? "true" : "false") + ";";
}

}  // namespace

// The time added after "?p=" makes each address new, so the engine does not show a cached copy of
// the old page. An id that is absent or not an IFRAME changes nothing.
void QRMLInterviewBrowser::ReloadFrame(const std::string& frame)
{
    // The page file under that name was replaced; the frame asks for it again.
    ExecScript(DebugModeScript() + "(function(){var f=document.getElementById(" + HtmlBrowser::JsStringLiteral(frame) +
               ");if(f&&f.tagName==='IFRAME'){f.src=" + HtmlBrowser::JsStringLiteral(dataFrame_) +
               "+'?p='+(new Date().getTime());}})();");
}

// Hands over the page's text itself, so the frame need not request the file. The function called
// belongs to the shell, which must be loaded first.
void QRMLInterviewBrowser::ShowQuestionPage(const std::string& writtenPage)
{
    ExecScript(DebugModeScript() + "qrShowQuestionPage(" + HtmlBrowser::JsStringLiteral(writtenPage) + ");");
}

void QRMLInterviewBrowser::SetFocusedDate(const std::string& date)
{
    if (model_ != nullptr) model_->SetFocusedDate(date);
}

int QRMLInterviewBrowser::ValidateFocusedField()
{
    // 0 means a refused value, so without a model the answer is 1 and the caller is not held back.
    return model_ != nullptr ? model_->ValidateFocusedField() : 1;
}

void QRMLInterviewBrowser::DetailsClosed(const std::string& elementId, bool hasDetails)
{
    ExecScript("if(window.onDetailsState){onDetailsState(" + HtmlBrowser::JsStringLiteral(elementId) + "," +
               (hasDetails ? "true" : "false") + ");}");
}

// An "action" field is looked for first and ends the handling, whether or not it prints. Otherwise
// "hidaction", in any letter case, sends the post to the model.
void QRMLInterviewBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    const auto find = [&fields](const char* name) -> const std::string* {
        for (const auto& [key, value] : fields)
            if (key == name) return &value;
        return nullptr;
    };
    if (const std::string* action = find("action")) {
        // The filing page's print list prints its ticked nodes.
        if (*action == "printlist" && find("printtree_id") != nullptr) {
            std::map<std::string, std::string> posted;
            // In the map a repeated name keeps its last value, and text is cut at an embedded null
            // character.
            for (const auto& [key, value] : fields) posted[key.c_str()] = value.c_str();
            HtmlBrowser::BrowserServices().PrintPostedList(posted);
        }
        return;
    }
    bool hasAction = false;
    for (const auto& field : fields)
        if (StrEqualNoCase(field.first, "hidaction")) hasAction = true;
    if (hasAction) {
        // A list of pairs, not a map, so the fields keep their order and repeated names reach the
        // model.
        std::vector<std::pair<std::string, std::string>> posted(fields.begin(), fields.end());
        if (model_ != nullptr) model_->OnPostForm(posted);
        return;
    }
    platform::MessageBox("No action tied to form submit", "Quorin", platform::MB_OK);
}

void QRMLInterviewBrowser::ShowContextMenu(int contextId, const QPoint& screenPoint,
                                           const HtmlBrowser::PageElement& element)
{
    // The view shows the field menu (its commands act on the focused field);
    // the page's own menu never shows.
    if (model_ == nullptr || model_->Host() == nullptr) return;
    // The order is the one the model reads: copy, cut, paste, undo.
    const std::array<int, 4> status{QueryStatusWB(12), QueryStatusWB(11), QueryStatusWB(13), QueryStatusWB(15)};
    // The control id tells the main interview window from other uses of this browser.
    lastMenu_ = model_->ContextMenuState(contextId, element, GetDlgCtrlID() == kControlId, status);
    if (lastMenu_.show) emit fieldMenuRequested(screenPoint);
}

bool QRMLInterviewBrowser::IsEditFocused()
{
    return GetPageState().focused.IsTextField();
}

void QRMLInterviewBrowser::OnPageScrolled()
{
    emit pageScrolled();
}

// Tells whether the focused element has its own use for Enter. A check box counts, being an INPUT
// that is not hidden; a focused link does not.
bool QRMLInterviewBrowser::TakesEnter()
{
    const HtmlBrowser::PageElement& focused = GetPageState().focused;
    if (focused.IsTextField() || focused.tagName == "SELECT" || focused.tagName == "BUTTON") return true;
    return focused.tagName == "INPUT" && focused.type != "hidden";
}

void QRMLInterviewBrowser::EnterInField(QObject*)
{
    // The typeof test keeps a page without this function from raising a script error.
    ExecScript("if (typeof qrEnterInField === 'function') qrEnterInField();");
}

void QRMLInterviewBrowser::CTB_SetModified()
{
    pageModified_ = true;
}

std::string QRMLInterviewBrowser::CTB_OnFocus(const std::string& field)
{
    return model_ != nullptr ? model_->OnFieldFocus(field) : std::string();
}

void QRMLInterviewBrowser::CTB_OnCheckboxClicked(const std::string& field, bool checked)
{
    if (model_ != nullptr) model_->OnCheckboxClicked(field, checked);
}

bool QRMLInterviewBrowser::CTB_OnDetailsClicked(const std::string& field)
{
    return model_ != nullptr && model_->OnDetailsClicked(field) != 0;
}

std::string QRMLInterviewBrowser::CTB_ValidateFieldValue(const std::string& field, const std::string& value)
{
    return model_ != nullptr ? model_->ValidateFieldValue(field, value) : std::string();
}

std::string QRMLInterviewBrowser::CTB_ValidateKeyPress(const std::string& field, const std::string& key,
                                                       const std::string& text, int maxLength,
                                                       const std::string& mask, int start, int end)
{
    return model_ != nullptr ? model_->ValidateKeyPress(field, key, text, maxLength, mask, start, end)
                             : std::string();
}

void QRMLInterviewBrowser::CTB_ValidateCombo(const std::string& field, int index)
{
    if (model_ != nullptr) model_->ValidateCombo(field, index);
}

void QRMLInterviewBrowser::CTB_OnCLClicked(const std::string& text)
{
    if (model_ == nullptr) return;
    model_->OnCollapsibleListClicked(text);
}

std::string QRMLInterviewBrowser::CTB_GetAppName()
{
    return Html::Environment().moduleName;
}

void QRMLInterviewBrowser::CTB_HideCalendar()
{
    if (model_ != nullptr) model_->HideCalendar();
}

void QRMLInterviewBrowser::CTB_ShowCalendar(const std::string& field)
{
    if (model_ != nullptr) model_->ShowCalendar(field);
}

void QRMLInterviewBrowser::CTB_DeleteForms(std::uint16_t formId, const std::string& copies)
{
    if (model_ != nullptr) model_->DeleteForms(formId, copies);
}

void QRMLInterviewBrowser::FocusPageEdge(int mode)
{
    if (mode != 1 && mode != 2) return;
    // The window takes the keyboard focus before the script moves the focus within the page.
    setFocus();
    ExecScript("if(window.qrFocusPageEdge){qrFocusPageEdge(" + std::to_string(mode) + ");}");
}

void QRMLInterviewBrowser::RefreshPageValues()
{
    if (model_ == nullptr) return;
    ExecScript(model_->RefreshFieldValuesScript());
    ExecScript(model_->RefreshDynamicListsScript());
}

// Unlike a plain refresh, this one leaves alone controls the user changed while the page was
// loading.
void QRMLInterviewBrowser::RefreshLoadedPageValues()
{
    if (model_ == nullptr) return;
    ExecScript(model_->RefreshFieldValuesScript(true));
    ExecScript(model_->RefreshDynamicListsScript(true));
}

bool QRMLInterviewBrowser::CTB_IsInterview()
{
    return interview_;
}

bool QRMLInterviewBrowser::CTB_IsStockAssistant()
{
    return false;
}

bool QRMLInterviewBrowser::CTB_DITest(const std::string& text)
{
    return model_ != nullptr && model_->DITest(text);
}

bool QRMLInterviewBrowser::CTB_IsValid()
{
    return true;
}

std::string QRMLInterviewBrowser::CTB_ShowBookmark()
{
    return model_ != nullptr ? model_->ShowBookmark() : std::string();
}

std::string QRMLInterviewBrowser::CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                                        const std::string& action)
{
    return model_ != nullptr ? model_->OnProcessBookmark(first, second, action) : std::string();
}

bool QRMLInterviewBrowser::CTB_IsIVDebugMode()
{
    return g_debugMode;
}

void QRMLInterviewBrowser::CTB_OnIframeLoaded()
{
    ++pagesLoaded_;
    if (afterJump_) {
        // The flag serves one load. It is cleared before the host is told, so a jump the host
        // starts in answer keeps its own flag.
        afterJump_ = false;
        ExecScript("window.scrollTo(0,0);");
    }
    if (model_ != nullptr && model_->Host() != nullptr) model_->Host()->PageLoaded();
    emit questionPageLoaded();
}

// Goes straight to the host as a command; no field values are stored here, unlike a posted form
// with "hidaction".
void QRMLInterviewBrowser::CTB_OnContinueBtn()
{
    if (model_ != nullptr && model_->Host() != nullptr)
        model_->Host()->ViewCommand(ProgramCommand::Continue);
}

void QRMLInterviewBrowser::CTB_OnBackBtn()
{
    if (model_ != nullptr && model_->Host() != nullptr)
        model_->Host()->ViewCommand(ProgramCommand::GoBack);
}

void QRMLInterviewBrowser::CTB_OnButtonClicked(const std::string& name, const std::string& id)
{
    if (model_ != nullptr) model_->OnButtonClicked(name, id);
    // The base class handles the click too, after the model and even without one.
    CTaxBrowser::CTB_OnButtonClicked(name, id);
}
