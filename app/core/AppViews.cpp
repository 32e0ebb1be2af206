// The application's views (which one the main window shows, and the switch
// between them), the menus that go with them, and the operations the
// commands and views share: a question in the interview view, a form copy in
// the forms view.
#include "app/core/AppViews.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CCalendarWnd.h"

using platform::ui::AFX_IDW_PANE_FIRST;
using platform::ui::AFX_IDW_STATUS_BAR;
using platform::ui::AFX_IDW_TOOLBAR;
using platform::ui::WM_COMMAND;
using TaxApp::ViewKind;

namespace {

// The forms explorer bar of the main frame.
constexpr int kExplorerBarId = 0xE80C;

// Compared with what PlainItemText returns, so it must stay in lower case and without mnemonic
// marks or accelerator text.
constexpr const char* kAlterProductItem = "alter product";

// The item's text without mnemonic marks and accelerator, lower case.
std::string PlainItemText(const QAction& action)
{
    // An item reading "&Alter Product\tCtrl+P" comes out as "alter product": the cut at the tab
    // drops the accelerator, then the ampersands go and the letters are lowered. Without a tab,
    // find gives npos and substr keeps the whole text.
    std::string text = action.text().toStdString();
    text = text.substr(0, text.find('\t'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    AsciiMakeLower(text);
    return text;
}

// The wait cursor for as long as the form is being found and shown.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on every return path, and copying is deleted because a second destructor would
    // restore once too often.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::string FormNameOf(IFormManager& forms, std::uint16_t formId)
{
    // The zeroed buffer makes the result an empty string if the form manager writes nothing into
    // it.
    char name[256] = {};
    forms.GetFormName(name, sizeof name, formId);
    return name;
}

// The return's main form: the federal module's first required form.
std::uint16_t MainFormId(IFormManager& federal)
{
    // Form ids run from 1 to the form count inclusive, which leaves 0 free to mean that no
    // required form was found.
    const int count = federal.GetFormCount();
    for (int id = 1; id <= count; ++id)
        if (federal.HasFormProperty(static_cast<std::uint16_t>(id), CalcModule::FormProperty::Required))
            return static_cast<std::uint16_t>(id);
    return 0;
}

// True when the form hangs under a parent, either in its own module or in the federal one.
// OpenForm makes no free-standing copy of such a form.
bool IsSupportingForm(IFormManager& forms, std::uint16_t formId)
{
    return forms.HasParentForms(formId) != 0 || forms.HasFederalParentForms(formId) != 0;
}

// Null means that the copy the record names does not exist; OpenForm takes that as the sign to
// create one.
ICalcForm* CopyOf(const FormRec& rec)
{
    return ModuleDesktop::GetFormCopy(&theModuleManager, rec);
}

}  // namespace

// Upload EFile, HTML PreProcessor, Federal XML EFile, State XML EFile, IV
// Question Debug Info, State Bank Custom Flds, Load Script, Decrypt Log
// Files, TaxFeatures.txt Test, Load Question.
const platform::ui::CommandId AppViews::kDeveloperCommands[10] = {3333, 3460, 3566,  3567, 32807,
                                                                      3682, 3372, 3703, 33226, 3750};

AppViews::AppViews(const TaxApp::RoleContext& context)
    : app_(context.app), services_(context.services), settings_(context.settings), return_(context.openReturn),
      roles_(context.roles)
{
}

// Defaulted here rather than in the class, because here CCalendarWnd is a complete type and the
// calendar can be deleted.
AppViews::~AppViews() = default;

// Destroys the calendar but only forgets the hidden client manager, which this class points to
// without deleting it. A later switch to the client manager then makes a new view instead of using
// the old pointer.
void AppViews::ReleaseWindows()
{
    calendar_.reset();
    cachedClientManager_ = nullptr;
}

// --- the view switch ---
platform::ui::View* AppViews::GetActiveView() const
{
    const platform::ui::FrameWindow* frame = app_.GetMainWnd();
    return frame ? frame->GetActiveView() : nullptr;
}

bool AppViews::IsViewActive(ViewKind kind) const
{
    // A true result also means that there is an active view, which is why callers dereference
    // GetActiveView() straight after a successful check.
    const platform::ui::View* view = GetActiveView();
    return view && roles_.Program().Views().IsViewOf(kind, *view);
}

void AppViews::SwitchView(ViewKind kind)
{
    SwitchViewTo(ViewFactoryOf(kind), kind == ViewKind::ClientManager, kind == ViewKind::Report);
}

// An empty factory stands for the client manager. A view made by a caller's own factory is neither
// client manager nor report, so it gets the toolbar and no explorer bar.
void AppViews::SwitchView(const platform::ui::SingleDocTemplate::ViewFactory& makeView)
{
    if (!makeView)
        SwitchView(ViewKind::ClientManager);
    else
        SwitchViewTo(makeView, false, false);
}

// Replaces the view in the frame's first pane. The client manager is only hidden and remembered
// when left, while other views are destroyed; the old view is kept until the new one exists, so
// that a failure can be undone.
void AppViews::SwitchViewTo(const platform::ui::SingleDocTemplate::ViewFactory& makeView, bool toClientManager,
                                bool toReport)
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!frame) return;
    platform::ui::View* oldView = frame->GetActiveView();
    // Has to be asked now: once the new view is active, the same question would be about that one.
    const bool fromClientManager = oldView && IsClientManagerActive();
    // Shown again, the client manager stays the same view.
    if (toClientManager && fromClientManager) return;

    // The new view is attached to the open return's document, or to the template's document when
    // no return is active.
    platform::ui::CreateContext context;
    context.currentDoc = return_.GetActiveDocument();
    context.docTemplate = app_.GetDocTemplate();
    if (!context.currentDoc && context.docTemplate) context.currentDoc = context.docTemplate->GetDocument();
    if (oldView) {
        // The old view is hidden and gives up its control id, because the view that fills the pane
        // carries AFX_IDW_PANE_FIRST and two views must not share it.
        oldView->ShowWindow(platform::ui::SW_HIDE);
        oldView->SetDlgCtrlID(0);
    }
    platform::ui::View* newView = nullptr;
    bool made = false;
    // Coming back to the client manager reuses the hidden view, which only needs the pane's id
    // again. "made" stays false for it, so its first-time initialization is not repeated.
    if (toClientManager && cachedClientManager_) {
        newView = cachedClientManager_;
        newView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    } else {
        context.newView = makeView;
        if (context.newView) newView = frame->CreateView(context, AFX_IDW_PANE_FIRST);
        made = newView != nullptr;
    }
    // Reached when the factory is empty or creation failed. Nothing has been cached or destroyed
    // yet, so giving the old view its id back and showing it restores the earlier state.
    if (!newView) {
        // Nothing to show instead: the old view stays rather than an empty window.
        if (oldView) {
            oldView->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
            oldView->ShowWindow(platform::ui::SW_SHOW);
        }
        Tax::Log(2, "AppViews::SwitchView the new view could not be made");
        return;
    }
    // Remembered only after the new view is there; on the failure path above, the client manager
    // is still the active view and must not count as the hidden one.
    if (fromClientManager) cachedClientManager_ = oldView;
    newView->ShowWindow(platform::ui::SW_SHOW);
    frame->SetActiveView(newView, true);
    // Destroyed after the new view has become active, so the frame does not point to a dead view
    // in between.
    if (oldView && !fromClientManager) oldView->DestroyWindow();  // leaves its document as it goes
    // The cached pointer stands for a hidden client manager only, and this one is now on screen.
    // Leaving it again sets the pointer anew.
    if (toClientManager) cachedClientManager_ = nullptr;

    // The client manager goes without the toolbar and every other view has it; the explorer bar is
    // shown for the report view alone.
    frame->ShowControlBar(AFX_IDW_TOOLBAR, !toClientManager);
    frame->ShowControlBar(kExplorerBarId, toReport);
    frame->RecalcLayout(true);
    // Runs for a newly created view only, after it is active and the frame has been laid out
    // around the changed bars.
    if (made) newView->OnInitialUpdate();
    frame->OnUpdateFrameTitle(true);
}

std::vector<Tax::PracticeClient> AppViews::GetSelectedClients() const
{
    // With any other view on screen there is no selection to ask for, and callers get an empty
    // list.
    if (!IsClientManagerActive()) return {};
    return roles_.Program().Views().SelectedClients(*GetActiveView());
}

platform::ui::SingleDocTemplate::ViewFactory AppViews::ViewFactoryOf(ViewKind kind)
{
    // Nothing is created here; the view is made when the frame calls the factory with its parent
    // widget. The lambda holds this object's pointer, so it must not be kept longer than the
    // object lives.
    return [this, kind](QWidget* parent) { return roles_.Program().Views().MakeView(kind, parent); };
}

// --- menus ---

namespace {

// Adds the separator only where it is missing: "/opt/app" and "/opt/app/" both give
// "/opt/app/menus/". An empty program directory gives the relative path "menus/".
std::string MenuFolder()
{
    std::string folder;
    Misc::GetProgramDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "menus/";
}

}  // namespace

void AppViews::ReadMenuResourcesAhead()
{
    // Must name the same folder as LoadMenuResources, or the reading ahead gains nothing.
    platform::ui::ResourceLoader::ReadFolderAhead(MenuFolder());
}

bool AppViews::LoadMenuResources()
{
    std::string error;
    if (!platform::ui::ResourceLoader::LoadFolder(MenuFolder(), &error)) {
        Tax::Log(2, ("AppViews::LoadMenuResources " + error).c_str());
        return false;
    }
    return true;
}

// Picks the row by return type and the column by edition. For a k1065 return with online storage
// and the firmwide tier, the column is 2 and the menu 1964, since online storage goes before
// firmwide.
int AppViews::ReturnMenuId(int returnType, bool edition10, bool onlineStorage, bool firmwide)
{
    // Columns: default, firmwide tier, online storage, edition code 10.
    struct Row {
        int type;
        int menus[4];
    };
    static constexpr Row kRows[] = {
        {TaxApp::IAppReturn::k1040, {158, 917, 1965, 1618}},   {TaxApp::IAppReturn::k1120, {837, 915, 1963, 1615}},
        {TaxApp::IAppReturn::k1120S, {162, 918, 1966, 1617}},  {TaxApp::IAppReturn::k1065, {161, 916, 1964, 1616}},
        {TaxApp::IAppReturn::k1041, {1052, 1051, 1967, 1619}}, {TaxApp::IAppReturn::k990, {1906, 1907, 1968, 1910}},
    };
    // The order of these tests is the precedence: edition 10 wins over online storage, which wins
    // over the firmwide tier.
    const int column = edition10 ? 3 : onlineStorage ? 2 : firmwide ? 1 : 0;
    for (const Row& row : kRows)
        if (row.type == returnType) return row.menus[column];
    // A return type without a row gets the 1040 menus, still in the column of its edition.
    return kRows[0].menus[column];
}

int AppViews::ClientManagerMenuId(bool edition10, bool onlineStorage)
{
    // Follows the precedence of ReturnMenuId, edition 10 before online storage; the firmwide tier
    // has no client manager menu of its own.
    return edition10 ? kClientManagerMenuEdition10 : onlineStorage ? kClientManagerMenuOnline : kClientManagerMenu;
}

void AppViews::SetReturnMenu()
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!frame) return;
    // The product info can be null; each edition test below then counts as false and the default
    // or online column is used.
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const int menuId = ReturnMenuId(return_.CurrentReturnType(), product && product->isEdition(10), services_.IsPrepOnline(),
                                    product && product->isEdition(6));
    if (!frame->LoadMenu(menuId)) {
        // An edition without menus of its own keeps the return type's usual
        // ones rather than the client manager's.
        const int usual = ReturnMenuId(return_.CurrentReturnType(), false, false, false);
        Tax::Log(2, ("AppViews::SetReturnMenu menu resource " + std::to_string(menuId) + " not found; " +
                     std::to_string(usual) + " instead")
                        .c_str());
        // When the usual menu is the very one that just failed, it is not loaded a second time and
        // only the message is logged.
        if (usual == menuId || !frame->LoadMenu(usual))
            Tax::Log(2, ("AppViews::SetReturnMenu menu resource " + std::to_string(usual) + " not found").c_str());
    }
    RemoveDeveloperMenuItems(true);
}

// Has to run after each menu load, because a freshly loaded menu contains the developer items
// again. It finds the Help menu by position, so adding or removing a top-level menu means changing
// the numbers here.
void AppViews::RemoveDeveloperMenuItems(bool returnMenu)
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!frame) return;
    const QList<QAction*> popups = frame->menuBar()->actions();
    // Positions count from 0: Help is the eighth menu of a return's menu bar and the fifth of the
    // client manager's. A shorter bar, or an entry without a sub-menu, is left as it is.
    const int position = returnMenu ? 7 : 4;
    if (position >= popups.size() || !popups[position]->menu()) return;
    QMenu& help = *popups[position]->menu();
    // actions() returns a list of its own, so taking items out of the menu does not disturb the
    // loop.
    for (QAction* item : help.actions()) {
        const std::optional<platform::ui::CommandId> id = platform::ui::MenuResources::CommandIdOf(*item);
        const bool developer =
            id && std::find(std::begin(kDeveloperCommands), std::end(kDeveloperCommands), *id) !=
                      std::end(kDeveloperCommands);
        // The product switch of the developer builds goes too, whatever its id.
        if (developer || PlainItemText(*item) == kAlterProductItem) {
            // removeAction only detaches the item from the menu and does not delete it, hence the
            // delete that follows.
            help.removeAction(item);
            delete item;
        }
    }
}

// --- the client manager ---

bool AppViews::ShowClientManager(bool noHistory, TaxApp::ClientManagerTab tab)
{
    // Returns false only when the user stays where he is, because the active view may not be left
    // or the save question was not passed. A missing frame or menu still gives true.
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    TaxApp::IMainWindow& mainWindow = roles_.Program().MainWindow();
    // The return may be replaced from here: what is being typed belongs to
    // it, and a modified one is asked about whatever start-up's state.
    if (!mainWindow.MayLeaveActiveView(0, 1) || !return_.AskToSaveModifiedReturn()) return false;
    // Comes after both questions, so a refusal leaves the calendar open as it was.
    mainWindow.DismissCalendar();
    if (!frame) return true;

    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const int menuId = ClientManagerMenuId(product && product->isEdition(10), services_.IsPrepOnline());
    if (!frame->LoadMenu(menuId))
        Tax::Log(2, ("AppViews::ShowClientManager menu resource " + std::to_string(menuId) + " not found").c_str());
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);

    // The value Last asks for no particular tab: a client manager already on screen keeps its tab,
    // and a newly shown one opens the tab stored in the profile.
    const bool anyTab = tab != TaxApp::ClientManagerTab::Last;
    // SwitchView would do nothing here, so the tab is changed by messages to the view itself. No
    // history entry is added, since the user has not come from another view.
    if (IsClientManagerActive()) {
        if (anyTab) {
            platform::ui::View* view = GetActiveView();
            view->SendMessage(WindowMessage::ClientManagerTab, static_cast<platform::ui::WPARAM>(tab));
            view->SendMessage(WindowMessage::ShowClientTab, static_cast<platform::ui::WPARAM>(tab));
        }
        RemoveDeveloperMenuItems(false);
        return true;
    }

    SwitchView(ViewKind::ClientManager);
    platform::ui::View* view = GetActiveView();
    if (view && IsClientManagerActive()) {
        // The profile value is read only when no tab was asked for; without a stored value, tab 0
        // is shown.
        const int shownTab = anyTab ? static_cast<int>(tab) : services_.GetProfileInt("CLIENTMGR", "LASTPREPCMTAB", 0);
        view->SendMessage(WindowMessage::ShowClientTab, static_cast<platform::ui::WPARAM>(shownTab));
        view->update();
        frame->RecalcLayout(true);
        // Inside the check that the client manager really is active, so a failed switch leaves no
        // entry in the history.
        if (!noHistory) roles_.History().AddHistory(CHistory(CHistory::kClientManager, "Client Manager"));
    }
    RemoveDeveloperMenuItems(false);
    return true;
}

// --- operations shared by the commands ---

void AppViews::ShowTaxSummary(const std::string& stateAbbreviation)
{
    // Goes back through the history, which can return to where the interview was left; if the
    // interview is still not active after that, nothing is shown.
    if (!IsInterviewViewActive()) roles_.History().ReturnToInterview();
    if (!IsInterviewViewActive()) return;
    // A 1040 return gets the refund snapshot, and the state abbreviation is not used for it. Other
    // returns get the summary under the state's full name.
    if (return_.Is1040Return()) {
        roles_.Program().ReturnPages().ShowRefundSnapshot();
        return;
    }
    std::string stateName;
    Misc::StateAbbreviationToName(stateName, stateAbbreviation.c_str());
    roles_.Program().ReturnPages().ShowTaxSummary(stateName);
}

int AppViews::ShowDonationImport()
{
    return roles_.Program().ReturnPages().ShowDonationImport();
}

bool AppViews::RunDonationAssistantAgain()
{
    // Only an import closed with OK starts the assistant. The command is sent rather than posted,
    // so its result is known here and decides the return value.
    if (ShowDonationImport() != platform::IDOK) return false;
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    return frame && frame->SendMessage(WM_COMMAND, ProgramCommand::DonationAssistant) != 0;
}

platform::ui::View* AppViews::InterviewViewForRequest()
{
    // Asks again after the switch, because SwitchView reports no failure; null tells callers that
    // the interview could not be shown.
    if (!IsInterviewViewActive()) SwitchView(ViewKind::Interview);
    return IsInterviewViewActive() ? GetActiveView() : nullptr;
}

bool AppViews::GotoInterviewQuestion(const std::string& script, const std::string& question, int flags)
{
    // Requests with bit 2, 4 or 0x10 are turned down before any view is changed. Flags 1 pass, as
    // 1 & 0x16 is 0, while flags 3 are refused, as 3 & 0x16 is 2.
    if (flags & (0x10 | 2 | 4)) return false;
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    platform::ui::View* view = frame ? InterviewViewForRequest() : nullptr;
    if (!view) return false;
    // Moving between the interview's questions comes with the interview
    // pages; the view is told where to start.
    roles_.Program().Views().StartQuestion(*view, script, question, flags & 6);
    frame->ShowControlBar(AFX_IDW_STATUS_BAR, false);
    frame->ShowControlBar(AFX_IDW_TOOLBAR, true);
    frame->OnUpdateFrameTitle(true);
    frame->RecalcLayout(true);
    return true;
}

void AppViews::GotoMenuQuestion(const std::string& script, const std::string& question)
{
    // Questions are looked up as script and name joined by an underscore, for instance
    // "IV_USInvestment_Q10b". Checking first keeps the user in the current view when the question
    // does not exist.
    if (!theInterviewManager.QuestionExists(script + "_" + question)) {
        platform::MessageBox("This part of the interview is not available yet in this version of the program.",
                             app_.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    GotoInterviewQuestion(script, question, 1);
}

bool AppViews::OpenForm(const TaxApp::FormRequest& request)
{
    if (!app_.GetMainWnd()) return false;
    // The switch can fail without telling, so the view is checked a second time before it is
    // dereferenced below.
    if (!IsFormsViewActive()) SwitchView(ViewKind::Forms);
    if (!IsFormsViewActive()) return false;
    roles_.Program().Views().ShowForm(*GetActiveView(), request);
    // Counts the opening for the FormRec overload too, which ends here on success; that overload
    // counts by itself only where it gives up earlier.
    InterfaceStats::Increment(&theDataManager, InterfaceStats::FormsOpened);
    if (request.addHistory) {
        roles_.History().AddHistory(CHistory(CHistory::kFormCopy, request.formName, request.moduleName));
        roles_.History().RecordFormInHistory(request);
    }
    return true;
}

// Shows the copy the record names and creates it if necessary: as a linked copy under a parent
// when createFlags is above 0 and a parent is found, otherwise as a free-standing one. Where no
// free-standing copy is possible, the return's main form is shown instead.
bool AppViews::OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree)
{
    // Counted once however it ends: the forms view's showing counts it.
    const auto countOpening = [] { InterfaceStats::Increment(&theDataManager, InterfaceStats::FormsOpened); };
    const WaitCursor wait;
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (frame == nullptr) {
        countOpening();
        return false;
    }
    // Noted before the nested OpenForm can switch views; the tree's state near the end is adjusted
    // only if the forms view was already there.
    const bool wasFormsView = IsFormsViewActive();

    // The parent a linked copy goes under; it is marked changed either way.
    ICalcForm* parent = nullptr;
    // An existing copy already knows its parent. For a new one, bit 1 puts it under the copy now
    // on screen and bit 2 beside it, under the same parent; with both bits set, bit 1 decides.
    if (createFlags > 0) {
        if (ICalcForm* existing = CopyOf(form)) {
            parent = existing->GetParentForm();
        } else if (platform::ui::View* view = GetActiveView()) {
            // The view answers the message with the address of its current record, or 0 when it
            // has none, so the pointer is tested before use.
            const auto* shown = reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec));
            ICalcForm* shownCopy = shown != nullptr ? CopyOf(*shown) : nullptr;
            if ((createFlags & 1) != 0)
                parent = shownCopy;
            else if ((createFlags & 2) != 0 && shownCopy != nullptr)
                parent = shownCopy->GetParentForm();
        }
        if (parent != nullptr) parent->SetFlags(CalcModule::CopyFlag::Changed, 1);
    }

    const auto refreshFrame = [&] {
        return_.UpdateFrameTitle();
        frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, services_.GetProfileInt("SETTINGS", "STATUSBAR", 1) != 0);
        frame->RecalcLayout(true);
        if (showTree)
            if (platform::ui::View* view = GetActiveView()) view->SendMessage(WindowMessage::ShowFormsTree, 1);
    };

    // A working copy, because the record may be redirected to the main form or get another copy
    // number. The caller's record stays unchanged for the error text.
    FormRec rec = form;
    CTaxModule* module = theModuleManager.GetModuleAt(rec.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) {
        countOpening();
        refreshFrame();
        return false;
    }
    if (CopyOf(rec) == nullptr) {
        ICalcForm* made = nullptr;
        if (parent != nullptr && createFlags > 0) {
            // Below the limit a linked copy is made: with at most 3 allowed under this parent and
            // 2 present, 3 > 2 holds. With 3 present nothing is made and the message below
            // appears.
            if (forms->GetMaxChildCopies(parent->GetFormId(), rec.formId) > forms->GetChildCopiesOf(parent, rec.formId))
                made = AddLinkedFormCopy(&theModuleManager, forms, parent, 1, rec.formId);
        } else if (IsSupportingForm(*forms, rec.formId) || forms->GetCopyCount(rec.formId) >= forms->GetMaxCopies(rec.formId)) {
            // No free-standing copy of this form can be made: the return's
            // main form instead.
            module = theModuleManager.GetModuleAt(1);
            // Module, form manager and record are replaced together, since the code after this
            // takes the names for the view and the history from all three.
            forms = module != nullptr ? module->GetFormManager() : nullptr;
            rec = FormRec{1, 1, forms != nullptr ? MainFormId(*forms) : std::uint16_t{0}, 1, 0};
            made = CopyOf(rec);
        } else {
            made = AddNewFormCopy(&theModuleManager, forms, rec.formId);
        }
        if (made == nullptr) {
            char moduleTitle[256] = {};
            char formTitle[256] = {};
            // Names the form that was asked for, even if the main form was tried in its place. The
            // module cannot be null here, as its form manager was found above.
            if (IFormManager* asked = theModuleManager.GetModuleAt(form.moduleIndex)->GetFormManager()) {
                asked->GetModuleTitle(moduleTitle, sizeof moduleTitle);
                asked->GetFormTitle(formTitle, sizeof formTitle, form.formId);
            }
            countOpening();
            platform::MessageBox("Unable to create and open form " + std::string(moduleTitle) + " " + formTitle,
                                 app_.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        // The new copy's own number is taken over, because it need not be the one in the request.
        rec.copyNumber = made->GetCopyNumber();
    }

    // The forms view shows the copy; the history takes it with its flags.
    if (!OpenForm(TaxApp::FormRequest{module->GetName().c_str(), FormNameOf(*forms, rec.formId), rec.copyNumber, false}))
        return false;
    // The request above was made without history, so the entry is added only here, together with
    // the record and createFlags that the interview's history needs.
    if (addToHistory) {
        roles_.History().AddHistory(CHistory(CHistory::kFormCopy, FormNameOf(*forms, rec.formId), module->GetName().c_str()));
        theInterviewManager.AddFormHistory(rec, createFlags);
    }
    // With the tree switched off the pane follows the caller's wish.
    if (wasFormsView && settings_.showFormsTree == 0)
        if (platform::ui::View* view = GetActiveView()) view->SendMessage(WindowMessage::ShowFormsTree, showTree ? 1 : 2);
    refreshFrame();
    return true;
}


void AppViews::NavigateInterview(const stQuestion& request, int flags)
{
    // Must be read before InterviewViewForRequest, which may switch to the interview and would
    // make the answer true in every successful case.
    const bool wasActive = IsInterviewViewActive();
    platform::ui::View* view = InterviewViewForRequest();
    if (view == nullptr) return;
    roles_.Program().Views().StartRequest(*view, request, flags);
    if (wasActive) return;
    // Come from another view: the interview's bars.
    if (platform::ui::FrameWindow* frame = app_.GetMainWnd()) {
        frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
        frame->ShowControlBar(platform::ui::AFX_IDW_TOOLBAR, true);
        frame->OnUpdateFrameTitle(true);
        frame->RecalcLayout(true);
    }
}

// From a form window: the interview question that reviews the request's
// form, on the request's copy (the page button of that name opens it).
void AppViews::ReviewFormFromForm(const stQuestion& request)
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (frame == nullptr) return;
    frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
    platform::ui::View* view = InterviewViewForRequest();
    if (view != nullptr) {
        // The request and the two strings travel as plain addresses. SendMessage returns after the
        // view has handled them, so they are still alive; posted messages would arrive after the
        // strings are gone.
        view->SendMessage(WindowMessage::InterviewNotify, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
        const std::string button = "ReviewFormFromForm";
        const std::string script = request.m_strScript + "_" + request.m_strName;
        view->SendMessage(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&button),
                          reinterpret_cast<platform::ui::LPARAM>(&script));
        frame->RecalcLayout(true);
    }
    // Repeated at the end so that the status bar is hidden whatever the view switch and the
    // messages did to it.
    frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
}

void AppViews::RefreshFormsTree()
{
    if (IsFormsViewActive()) roles_.Program().Views().RefreshFormsTree(*GetActiveView());
}

void AppViews::ReselectFederalForms(const std::vector<std::string>& formNames)
{
    if (!IsFormsViewActive()) return;
    platform::ui::View& view = *GetActiveView();
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    for (const std::string& name : formNames) {
        // Module index 1 is the federal module. A name for which the form manager gives id 0 is
        // skipped, and the remaining names are still selected.
        FormRec form;
        form.moduleIndex = 1;
        form.formId = forms->GetFormId(name.c_str());
        if (form.formId != 0) roles_.Program().Views().SelectFormInTree(view, form);
    }
}

CCalendarWnd& AppViews::GetCalendar()
{
    // Made on first use and kept. The returned reference holds until ReleaseWindows destroys the
    // window; a call after that makes a new one.
    if (!calendar_) calendar_ = std::make_unique<CCalendarWnd>();
    return *calendar_;
}

void AppViews::OnForms()
{
    // In the forms view the command shows or hides the forms explorer.
    if (!IsFormsViewActive())
        roles_.History().OpenFormsView();
    else if (platform::ui::View* view = GetActiveView())
        view->SendMessage(WindowMessage::ShowFormsTree, 0, 0);
}

void AppViews::OnDocumentManager()
{
    // The tab holds the Document Manager; a cancelled save question leaves
    // the user where he was.
    ShowClientManager(false, TaxApp::ClientManagerTab::Documents);
}

// --- small text operations ---

std::string& AppViews::GetQueryValue(std::string& out, const std::string& text, const std::string& name)
{
    // For "a=1&id=42&x=3" and the name "id", the name is at 4, the value starts at 7 and ends
    // before the '&' at 9, giving "42". The result is cleared first, so out and text must not be
    // the same string.
    out.clear();
    const std::size_t at = text.find(name);
    if (at == std::string::npos || name.empty()) return out;
    const std::size_t start = at + name.size() + 1;  // past the '='
    // A text that ends with the name, without '=', puts the start one past the end, where substr
    // would throw; the result stays empty.
    if (start > text.size()) return out;
    const std::size_t end = text.find('&', start);
    out = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return out;
}

int AppViews::HexDigitValue(char digit)
{
    // Expects 0 to 9 or upper-case A to F: '7' is code 55 and gives 7, 'A' is 65 and gives 10, 'F'
    // is 70 and gives 15.
    const int code = static_cast<unsigned char>(digit);
    return code < 58 ? code - 48 : code - 55;
}

void AppViews::OnImportCostBasisCommand()
{
    // Only business returns depend on the online feature. The preparer's right is checked after
    // it, so a return without the feature never gets that far.
    if (return_.IsBusinessReturn() && !roles_.Online().FeatureAvailable("OFX")) return;
    if (!Tax::PreparerData().CheckPrepUserRight(5, true)) return;
    GotoMenuQuestion("IV_USInvestment", "Q10b");
}

void AppViews::OnImportInvestmentNextCommand()
{
    GotoMenuQuestion("IV_USInvestment", "Q10c");
}

const platform::ui::MessageMap& AppViews::GetMessageMap() const
{
    // Built once, on the first call, and shared by all objects of the class. It is chained to the
    // base class's map, and a new command handler takes effect only when it is entered here.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppViews>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::Forms, &AppViews::OnForms)
            .ON_COMMAND(ProgramCommand::DocumentManager, &AppViews::OnDocumentManager)
            .ON_COMMAND(ProgramCommand::ImportCostBasis, &AppViews::OnImportCostBasisCommand)
            .ON_COMMAND(ProgramCommand::ImportInvestmentNext, &AppViews::OnImportInvestmentNextCommand)
            .Build();
    return map;
}
