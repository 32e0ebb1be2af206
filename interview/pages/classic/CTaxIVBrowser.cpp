/*
 * Puts classic interview pages on screen and links three parties: the page's script, the page
 * model in page_, and the parent window. BuildPageHtml has the model build the page and keeps the
 * display values, and OnPageLoaded puts them in once the page is there. After that the script's
 * calls arrive in the CTB_ methods, nearly all of which hand them straight to the model. What the
 * model needs in return it asks of PageHost, which turns it into window messages, Qt signals or
 * scripts run in the page. Work that asks the user or ends the dialog is put off until the page's
 * own call has returned.
 */
#include "interview/pages/classic/CTaxIVBrowser.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <map>

#include "forms/supporting/FormDeletion.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/HtmlPageFile.h"
#include "html/browser/PageFileText.h"
#include "html/browser/PageEnvironment.h"
#include "interview/pages/qrml/PageAnswers.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"

// What the page model asks of the page's view: the browser and its parent.
class CTaxIVBrowser::PageHost : public IInterviewPageHost {
public:
    // Runs while the browser is still being constructed, so it may store the reference but must
    // not call into the browser yet.
    explicit PageHost(CTaxIVBrowser& browser) : browser_(browser) {}

    bool IsInterviewViewActive() override { return true; }
    PageViewState& ViewState() override { return state_; }
    void FieldChanged(const FieldChangeNotice& notice, int wParam) override { browser_.TellFieldChanged(notice, wParam); }
    // The parent handles this before the call returns; the field id travels as the first message
    // argument and the form id as the second.
    void FieldFocused(std::uint16_t fieldId, std::uint16_t formId) override
    {
        if (platform::ui::Window* parent = browser_.ParentWindow())
            parent->SendMessage(WindowMessage::GoToField, fieldId, formId);
    }
    // Sent rather than posted because the message carries the address of `request`, which belongs
    // to the caller: the parent has to be done with it when SendMessage returns. The signal that
    // follows carries its own copies of both names.
    void OpenQuestion(const PageQuestionRequest& request) override
    {
        if (platform::ui::Window* parent = browser_.ParentWindow())
            parent->SendMessage(WindowMessage::InterviewNotify, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
        emit browser_.questionRequested(QString::fromStdString(request.script),
                                        QString::fromStdString(request.question));
    }
    // Continue is the one command acted on; others are dropped. The message is posted, so the
    // parent moves on from its message loop and not from inside the page's call, while the signal
    // goes out at once.
    void ViewCommand(int command) override
    {
        if (command != ProgramCommand::Continue) return;
        if (platform::ui::Window* parent = browser_.ParentWindow())
            parent->PostMessage(WindowMessage::PageContinue, 0, 0);
        emit browser_.continueRequested();
    }
    void PageLoaded() override {}
    // Callers get a reference, so a browser constructed with a null entry still needs an object to
    // hand out: quiet_ fills that place.
    Forms::IEntryServices& EntryServices() override
    {
        return browser_.entry_ != nullptr ? *browser_.entry_ : quiet_;
    }
    HtmlBrowser::PageElement ActiveElement() override { return browser_.GetPageState().focused; }
    // PageAnswers writes the script; this only runs it in the page. `shown` may be absent, and is
    // passed on that way.
    void SetFieldText(const std::string& id, const std::string& text, const std::optional<std::string>& shown) override
    {
        browser_.ExecScript(PageAnswers::FieldTextScript(id, text, shown));
    }
    void ExecScript(const std::string& script) override { browser_.ExecScript(script); }
    // Maps the widget's own top-left corner to the screen, so a position inside the browser can be
    // added to it to get a screen position.
    void BrowserScreenOrigin(int& x, int& y) override
    {
        const QPoint origin = browser_.mapToGlobal(QPoint(0, 0));
        x = origin.x();
        y = origin.y();
    }
    // Classic pages open no popup calendar of their own.
    bool CalendarEnabled() override { return false; }
    bool CalendarShown() override { return false; }
    void ShowCalendar(int, int, const std::string&) override {}
    void DismissCalendar() override {}
    // Blocks until the user answers. Anything but Yes, such as closing the box, counts as no.
    bool AskYesNo(const std::string& text) override
    {
        return platform::MessageBox(text, "Quorin", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
    }
    bool Is1040Return() override { return true; }
    void ShowDetails(const DetailsRequest&) override {}
    void OpenDonationAssistant() override {}
    // Returns before anything is deleted, since the browser defers the work; the caller cannot
    // take the copies as gone afterwards.
    void DeleteCopies(const std::vector<FormRec>& copies) override { browser_.DeleteCopies(copies); }

private:
    // The browser owns this host through pageHost_, so the reference stays valid for the host's
    // whole life.
    CTaxIVBrowser& browser_;
    // Handed out by reference from ViewState, so changes the model makes to it last from call to
    // call and from page to page.
    PageViewState state_;
    Forms::NullEntryServices quiet_;
};

// The model is constructed before the host and learns of it in the body, because the host needs
// the browser and the model needs the host.
CTaxIVBrowser::CTaxIVBrowser(CTaxModuleManager& host, InterviewManager* interview, Forms::IEntryServices* entry)
    : host_(host), entry_(entry), page_(host, interview), pageHost_(std::make_unique<PageHost>(*this))
{
    page_.SetHost(pageHost_.get());
}

namespace {

// Plain pointers that nothing here deletes; whoever installs the services keeps them alive for as
// long as browsers use them.
struct ProgramServices {
    InterviewManager* interview = nullptr;
    Forms::IEntryServices* entry = nullptr;
};

// A local static is constructed on the first call, so the services can be set or read at any point
// of start-up, whatever order other globals are initialised in.
ProgramServices& Program()
{
    static ProgramServices services;
    return services;
}

}  // namespace

// The services are read once, at construction. A browser made before SetProgramServices keeps the
// null pointers it found then, and a later change does not reach it.
CTaxIVBrowser::CTaxIVBrowser(CTaxModuleManager& host)
    : CTaxIVBrowser(host, Program().interview, Program().entry)
{
}

// Replaces both pointers together; passing null for one clears it rather than keeping the earlier
// value.
void CTaxIVBrowser::SetProgramServices(InterviewManager* interview, Forms::IEntryServices* entry)
{
    Program() = {interview, entry};
}

CTaxIVBrowser::~CTaxIVBrowser()
{
    // Members are destroyed in reverse order of declaration, so pageHost_ goes before page_.
    // Detaching it here keeps the model from holding a pointer to a destroyed host.
    page_.SetHost(nullptr);
}

// Returns an empty string when no page can be built; the field reference and the pending values
// then stay those of the page before.
std::string CTaxIVBrowser::BuildPageHtml(std::string_view body, const FormRec& formRec,
                                         const Classic::PageQuestion* question, const Classic::PageSettings& settings)
{
    // Set ahead of the checks below, so the interview flag follows `question` even when the build
    // is refused.
    page_.SetInterview(question != nullptr);
    // No page without mark-up, without the reference's module, or over a
    // copy the reference names that is gone.
    CTaxModule* module = host_.GetModuleAt(formRec.moduleIndex);
    // A missing module ends up as a null form manager, so the one test below covers both. Copy
    // number 0 names no particular copy and skips the lookup.
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (body.empty() || forms == nullptr ||
        (formRec.copyNumber != 0 && forms->GetFormCopy(formRec.formId, formRec.copyNumber) == nullptr))
        return {};
    // The caller's settings are const, so the height is filled in on a copy. A hostHeight of 0
    // stands for the browser's current height: with a widget 600 high, 0 becomes 600, while a
    // given 450 stays 450.
    Classic::PageSettings used = settings;
    if (used.hostHeight == 0) used.hostHeight = height();
    const Classic::BuiltPage built = page_.Build(body, formRec, question, used);
    // Only now, with a page built, does the browser take over the new reference.
    SetFieldRef(&formRec);
    // The browser holds its own copy of the values along with the pending flag; OnPageLoaded
    // writes its script from the model's copy.
    m_elementValues = page_.PendingValues();
    m_bElementValuesPending = true;
    // The mark-up has to be appended first, since the script resource is inserted into text that
    // is already there.
    Html::HtmlPageFile page;
    page.Append(built.html);
    page.InsertScriptResource(kPageScriptResource);
    return page.GetText();
}

// The text is expanded from `module`, while BuildPageHtml finds its module through
// formRec.moduleIndex, so both must mean the same one. The module must have a form manager,
// because it is used here without a test.
std::string CTaxIVBrowser::BuildQuestionPage(CTaxModule& module, const stQuestion& question, const FormRec& formRec,
                                             bool dialogPage, const std::function<std::string(std::string)>& frame)
{
    HTMLTextFilter filter;
    filter.m_pModuleManager = &host_;
    filter.m_pFormManager = module.GetFormManager();
    // May be null when the copy does not exist; the filter and the settings then receive null, and
    // BuildPageHtml refuses the page if formRec names a copy number.
    filter.m_pFormCopy = filter.m_pFormManager->GetFormCopy(formRec.formId, formRec.copyNumber);
    std::string body;
    filter.Filter(body, question.m_strText);
    Classic::PageSettings settings;
    settings.dialogPage = dialogPage;
    settings.copy = filter.m_pFormCopy;
    // Upper case matters: ClassicPage::Build compares both names with upper-case literals, so a
    // question named "q1" has to arrive as "Q1" to match.
    const Classic::PageQuestion asked{AsciiUpper(question.m_strScript), AsciiUpper(question.m_strName),
                                      question.m_strControls, {}};
    // An empty `frame` tests false and the expanded text goes in unwrapped. Only the chosen branch
    // runs, so the move cannot empty a body that is still needed.
    return BuildPageHtml(frame ? frame(std::move(body)) : body, formRec, &asked, settings);
}

// A refused build gives an empty string, and that is loaded like any other page text.
void CTaxIVBrowser::LoadClassicPage(std::string_view body, const FormRec& formRec,
                                    const Classic::PageQuestion* question, const Classic::PageSettings& settings)
{
    LoadHTML(BuildPageHtml(body, formRec, question, settings));
}

void CTaxIVBrowser::OnPageLoaded()
{
    // Every load: the values and masks go in (the map stays for reloads).
    ExecScript(page_.PendingValuesScript());
    // The signal waits for the page's answer to a second, trivial script, so it is not raised at
    // the moment the values are merely handed over.
    ExecScript("true", [this](const QVariant&) { emit valuesApplied(); });
}

// The script is written from the fields as they stand at this call, so call it after the change it
// should show.
void CTaxIVBrowser::RefreshDynamicLists()
{
    ExecScript(page_.RefreshDynamicListsScript());
}

bool CTaxIVBrowser::FocusPageEdge(int which)
{
    // Other edges, and a browser that has loaded nothing, are refused before the focus is touched.
    if ((which != 1 && which != 2) || Url().isEmpty()) return false;
    // The widget takes the keyboard focus first; focusing an element inside the page would not by
    // itself bring the keys to this widget. The true returned below means that the request was
    // sent, not that the page had an element to focus.
    setFocus();
    // The test for the function lets the script pass quietly on a page without the classic script.
    ExecScript("if(window.classicFocusPageEdge){classicFocusPageEdge(" + std::to_string(which) + ");}");
    return true;
}

// Reads the page state the browser already holds, so it answers at once, unlike GetElementRect. An
// empty tag name marks that no element is focused.
QRect CTaxIVBrowser::GetActiveElementRect() const
{
    const HtmlBrowser::PageElement& element = GetPageState().focused;
    if (element.tagName.empty()) return {};
    return QRect(element.left, element.top, element.width, element.height);
}

// `done` may run before this returns (no page) or later, when the page answers. What it captures
// must therefore live until then, and the caller must cope with both orders.
void CTaxIVBrowser::GetElementRect(const std::string& elementId, std::function<void(const QRect&)> done)
{
    if (Url().isEmpty()) {
        done({});
        return;
    }
    ExecScript("window.classicElementRect ? classicElementRect(" + HtmlBrowser::JsStringLiteral(elementId) + ") : []",
               [done = std::move(done)](const QVariant& answer) {
                   const QVariantList values = answer.toList();
                   // A page without the function, or without the element, does not give four
                   // numbers, and that becomes an empty rectangle. An answer of [10, 20, 100, 18]
                   // becomes left 10, top 20, width 100, height 18.
                   if (values.size() != 4) {
                       done({});
                       return;
                   }
                   done(QRect(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt()));
               });
}

void CTaxIVBrowser::ScrollToTop()
{
    ExecScript("if(window.classicScrollToTop){classicScrollToTop();}");
}

void CTaxIVBrowser::OnPostForm(HtmlBrowser::PostedFields fields)
{
    std::map<std::string, std::string> posted;
    // Going through c_str ends each text at its first null character. A name posted twice keeps
    // its last value.
    for (const auto& [name, value] : fields) posted[name.c_str()] = value.c_str();
    // The filing page's print list prints its ticked nodes.
    if (posted["action"] == "printlist" && posted.count("printtree_id") != 0)
        HtmlBrowser::BrowserServices().PrintPostedList(posted);
}

void CTaxIVBrowser::ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element)
{
    // The order is copy, cut, paste, because ContextMenuState reads the three by position;
    // changing it here alone would enable the wrong items.
    const int status[3] = {QueryStatusWB(12), QueryStatusWB(11), QueryStatusWB(13)};
    // Kept in a member for two reasons: LastFieldMenu reports it, refused or not, and the calendar
    // item below points into its text.
    lastMenu_ = page_.ContextMenuState(contextId, GetDlgCtrlID(), element, status);
    if (!lastMenu_.show) {
        // An input of no field keeps the dialog's plain edit menu.
        if (!element.IsTextField() || page_.ResolveFieldRef(element.id)) return;
        CTaxBrowser::ShowContextMenu(contextId, screenPoint, element);
        return;
    }
    // popup returns at once, so the menu has to outlive this function. It lives on the heap and
    // deletes itself when it closes; the browser as parent covers the case where it goes first.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    struct Item {
        int command;
        const char* text;
        bool enabled;
        bool checked;
    };
    // The part of a text after the tab is shown as the shortcut. The calendar text is a pointer
    // into lastMenu_, which holds because the loop below copies each text before lastMenu_ can
    // change.
    const Item items[] = {
        {platform::ui::ID_EDIT_CUT, "Cu&t\tCtrl+X", lastMenu_.cutEnabled, false},
        {platform::ui::ID_EDIT_COPY, "&Copy\tCtrl+C", lastMenu_.copyEnabled, false},
        {platform::ui::ID_EDIT_PASTE, "&Paste\tCtrl+V", lastMenu_.pasteEnabled, false},
        {ProgramCommand::OpenSupportingForm, "&Open Supporting Form\tCtrl+M", lastMenu_.supportingEnabled, false},
        {ProgramCommand::Override, "O&verride field", lastMenu_.overrideEnabled, false},
        {ProgramCommand::ClearOverride, "C&lear Override", lastMenu_.clearOverrideEnabled, false},
        {ProgramCommand::MarkEstimate, "&Mark as Estimate", lastMenu_.estimateEnabled, lastMenu_.estimateChecked},
        {ProgramCommand::ClearAllEstimates, "Clear All &Estimates", lastMenu_.clearEstimatesEnabled, false},
        {ProgramCommand::FormInstructions, "&Show Form Instructions", true, false},
        {ProgramCommand::ShowCalendar, lastMenu_.calendarText.c_str(), lastMenu_.calendarEnabled, false},
        {ProgramCommand::AddLineItemDetails, "&Add Line Item Details\tCtrl+D", lastMenu_.detailsEnabled, false},
    };
    for (const Item& item : items) {
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setEnabled(item.enabled);
        // An item becomes checkable only when it is ticked, so an unticked one looks like a plain
        // command. The order counts: setChecked has no effect on an action that is not checkable.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        // The lambda runs after `items` is gone, so it takes the number by value. The parent is
        // looked up at the click, not when the menu is built.
        const int command = item.command;
        connect(action, &QAction::triggered, this, [this, command] {
            if (platform::ui::Window* parent = ParentWindow()) parent->PostCommand(command);
        });
    }
    menu->popup(screenPoint);
}

// The condition reads as (own focus or focus in a child widget), then the element test. The page's
// focused element alone is not enough, since the page can remember one while another widget has
// the keys.
bool CTaxIVBrowser::IsEditFocused()
{
    const HtmlBrowser::PageElement& focused = GetPageState().focused;
    return hasFocus() || isAncestorOf(QApplication::focusWidget()) ? focused.IsTextField() || focused.tagName == "SELECT"
                                                                     : false;
}

// Nothing to do at this level. CTB_ValidateFieldValue calls it with the input's id, before the
// model sees the value, so an override can act at that point.
void CTaxIVBrowser::OnFieldValue(const std::string&) {}

// The parent comes first and is finished with `notice` on return, as the message carries only its
// address. The signal follows, and needs a field to take its id from.
void CTaxIVBrowser::TellFieldChanged(const FieldChangeNotice& notice, int wParam)
{
    if (platform::ui::Window* parent = ParentWindow())
        parent->SendMessage(WindowMessage::FieldChanged, static_cast<platform::ui::WPARAM>(wParam),
                            reinterpret_cast<platform::ui::LPARAM>(&notice));
    if (notice.field != nullptr) emit fieldChanged(notice.formId, notice.field->GetFieldId());
}

void CTaxIVBrowser::DeleteCopies(const std::vector<FormRec>& copies)
{
    // The deletion asks the user: after the page's call has returned.
    RunAfterCall([this, copies] {
        // `copies` was captured by value, because the caller's vector may be gone when this runs.
        // The list type is filled from it one by one.
        Forms::FormRecList list;
        for (const FormRec& copy : copies) list.Add(copy);
        // A false result ends it here: no refresh, no message and no signal.
        if (!Forms::DeleteFormsWithDependents(host_, list)) return;
        if (platform::ui::Window* parent = ParentWindow())
            parent->PostMessage(WindowMessage::RefreshQuestion, 0, 0);
        RefreshDynamicLists();
        emit copiesDeleted();
    });
}

// ---------------------------------------------------------------- the page's calls

void CTaxIVBrowser::CTB_SetModified()
{
    page_.SetModified();
}

std::string CTaxIVBrowser::CTB_OnFocus(const std::string& field)
{
    return page_.OnFocus(field);
}

void CTaxIVBrowser::CTB_OnCheckboxClicked(const std::string& field, bool checked)
{
    page_.OnCheckboxClicked(field, checked);
}

bool CTaxIVBrowser::CTB_FieldHasDetails(const std::string& field)
{
    return page_.FieldHasDetails(field);
}

bool CTaxIVBrowser::CTB_FieldFromVellumgate(const std::string& field)
{
    return page_.FieldFromVellumgate(field);
}

// The hook runs before the model, so an override of OnFieldValue still finds the field as it was
// before this entry.
std::string CTaxIVBrowser::CTB_ValidateFieldValue(const std::string& field, const std::string& value)
{
    OnFieldValue(field);
    return page_.ValidateFieldValue(field, value);
}

std::string CTaxIVBrowser::CTB_ValidateKeyPress(const std::string& field, const std::string& key,
                                                const std::string& text, int maxLength, const std::string& mask,
                                                int start, int end)
{
    return page_.ValidateKeyPress(field, key, text, maxLength, mask, start, end);
}

void CTaxIVBrowser::CTB_ValidateCombo(const std::string& field, int index)
{
    page_.ValidateCombo(field, index);
}

void CTaxIVBrowser::CTB_OnCLClicked(const std::string& text)
{
    page_.OnCollapsibleListClicked(text);
}

std::string CTaxIVBrowser::CTB_GetAppName()
{
    return Html::Environment().moduleName;
}

// The page may still ask for a calendar; both calls do nothing, in line with CalendarEnabled in
// PageHost.
void CTaxIVBrowser::CTB_HideCalendar() {}

void CTaxIVBrowser::CTB_ShowCalendar(const std::string&) {}

std::string CTaxIVBrowser::CTB_GetDropdownLong(const std::string& field)
{
    return page_.GetDropdownLong(field);
}

bool CTaxIVBrowser::CTB_IsInterview()
{
    return page_.IsInterview();
}

bool CTaxIVBrowser::CTB_IsStockAssistant()
{
    return false;
}

bool CTaxIVBrowser::CTB_DITest(const std::string& reference)
{
    return page_.DITest(reference);
}

void CTaxIVBrowser::CTB_DeleteForms(std::uint16_t formId, const std::string& copies)
{
    page_.DeleteForms(formId, copies);
}

bool CTaxIVBrowser::CTB_IsValid()
{
    return page_.IsValid();
}

std::string CTaxIVBrowser::CTB_ShowBookmark()
{
    return page_.ShowBookmark();
}

std::string CTaxIVBrowser::CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                                 const std::string& action)
{
    std::string answer = page_.OnProcessBookmark(first, second, action);
    // Following a bookmark leaves the dialog the page is in, once the page's
    // call has returned.
    if (action == "3") {
        // ParentWindow may be null or some other kind of window; the cast then gives null and no
        // dialog is ended.
        if (auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow())) {
            // The dialog can be destroyed before the timer fires. The guarded pointer turns null
            // in that case, and the dialog as the timer's context drops the call as well.
            QPointer<platform::ui::Dialog> ending(dialog);
            QTimer::singleShot(0, dialog, [ending] {
                if (ending) ending->EndDialog(platform::IDOK);
            });
        }
    }
    return answer;
}

void CTaxIVBrowser::CTB_OnButtonClicked(const std::string& name, const std::string& id)
{
    page_.OnButtonClicked(name, id);
    std::string pressed = name;
    // The model has already had the full name; the base class gets it without the nine characters
    // of the prefix, so "SETFOCUS_NEXT" goes on as "NEXT".
    if (pressed.rfind("SETFOCUS_", 0) == 0) pressed.erase(0, 9);
    CTaxBrowser::CTB_OnButtonClicked(pressed, id);
}
