// Showing a form copy (linked or new copies as the caller asks), and taking
// the user back to where he was when a return is reopened.
#include <QGuiApplication>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// The wait cursor for as long as the form is being found and shown.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so the set here and the restore in the destructor must
    // pair up. Copying is deleted because a second object would restore once too often.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Gives null when the module is not loaded, has no form manager, or the record carries copy number
// 0. OpenForm relies on the last case: a request with copy number 0 matches no existing copy and
// goes on to creation.
ICalcForm* CopyOf(const FormRec& rec)
{
    CTaxModule* module = theModuleManager.GetModuleAt(rec.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    return forms != nullptr && rec.copyNumber != 0 ? forms->GetFormCopy(rec.formId, rec.copyNumber) : nullptr;
}

std::string FormNameOf(IFormManager& forms, std::uint16_t formId)
{
    char name[256] = {};
    forms.GetFormName(name, sizeof name, formId);
    return name;
}

// The return's main form: the federal module's first required form.
std::uint16_t MainFormId(IFormManager& federal)
{
    // Form ids run from 1 to the count, which leaves 0 free to mean that the module has no
    // required form.
    const int count = federal.GetFormCount();
    for (int id = 1; id <= count; ++id)
        if (federal.HasFormProperty(static_cast<std::uint16_t>(id), CalcModule::FormProperty::Required))
            return static_cast<std::uint16_t>(id);
    return 0;
}

// A form that hangs under a parent, in its own module or in the federal one. OpenForm makes no
// free-standing copy of such a form, and ResumeLastPlace does not reopen one whose copy is gone.
bool IsSupportingForm(IFormManager& forms, std::uint16_t formId)
{
    return forms.HasParentForms(formId) != 0 || forms.HasFederalParentForms(formId) != 0;
}

// A question of the e-file part of the interview; reopening there first
// takes the user to the refund step, with the e-file alerts shown again.
bool IsEFileQuestion(const stQuestion& request)
{
    // IV_USWBANKACCT alone is not enough: it counts when the question was reached from an IV_USEF_
    // script. Reached from elsewhere, the same question is reopened where it was.
    const std::string script = AsciiUpper(request.m_strScript);
    const bool efile = script.find("IV_USEF") != std::string::npos ||
                       script.find("IV_USF4868EF") != std::string::npos ||
                       (script.find("IV_USWBANKACCT") != std::string::npos &&
                        AsciiUpper(request.m_strFrom).find("IV_USEF_") != std::string::npos);
    // This is more than a test: a match also writes to the federal module, so call it when the
    // user is really being taken back.
    if (efile)
        if (CTaxModule* federal = theModuleManager.GetFederalModule())
            ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 0);
    return efile;
}

// The module a recorded place belongs to is still there under the name it
// was recorded with.
bool SameModule(const FormRec& rec, const std::string& moduleName)
{
    // The index alone proves nothing, since another module may now sit at that place; the name has
    // to agree as well.
    CTaxModule* module = theModuleManager.GetModuleAt(rec.moduleIndex);
    return module != nullptr && module->IsActive() && moduleName == module->GetName().c_str();
}

// Where the walk back through the history may stop at a question: its copy
// belongs to a loaded, active module that is the federal one or the one the
// entry was recorded in (a question without a copy is the federal script's).
bool QuestionStillShowable(const InterviewHistoryEntry& entry)
{
    if (!entry.question) return false;
    // Index 0 is looked up as 1. A question recorded with index 3 is looked up at 3 and passes if
    // that module is active and still bears the recorded name.
    const int index = entry.question->m_formRec.moduleIndex == 0 ? 1 : entry.question->m_formRec.moduleIndex;
    CTaxModule* module = theModuleManager.GetModuleAt(index);
    if (module == nullptr || !module->IsActive()) return false;
    return module->IsFederal() || entry.moduleName == module->GetName().c_str();
}

}  // namespace

// Chooses a parent, finds or makes the copy, then hands its name and number to the FormRequest
// overload, which shows it. In createFlags, bit 1 puts a new copy under the copy on screen and bit
// 2 puts it beside that copy, under the same parent; 0 asks for no link. True means that a form
// was shown, which may be the main form instead of the one asked for.
bool CTaxApp::OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree)
{
    // Counted once however it ends: the forms view's showing counts it.
    const auto countOpening = [] { InterfaceStats::Increment(&theDataManager, InterfaceStats::FormsOpened); };
    const WaitCursor wait;
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame == nullptr) {
        countOpening();
        return false;
    }
    // Read before the form is shown, because the tree message near the end is meant for a forms
    // view that was already up.
    const bool wasFormsView = IsFormsViewActive();

    // The parent a linked copy goes under; it is marked changed either way.
    ICalcForm* parent = nullptr;
    if (createFlags > 0) {
        // An existing copy keeps its own parent whatever the flags say; the copy on screen matters
        // just for a new one.
        if (ICalcForm* existing = CopyOf(form)) {
            parent = existing->GetParentForm();
        } else if (platform::ui::View* view = GetActiveView()) {
            const auto* shown = reinterpret_cast<const FormRec*>(view->SendMessage(WindowMessage::CurrentFormRec));
            ICalcForm* shownCopy = shown != nullptr ? CopyOf(*shown) : nullptr;
            // Bit 1 is tested first, so flags of 3 act like 1. The parent can stay null, for
            // instance when no form is on screen, and the request is then handled as a
            // free-standing one.
            if ((createFlags & 1) != 0)
                parent = shownCopy;
            else if ((createFlags & 2) != 0 && shownCopy != nullptr)
                parent = shownCopy->GetParentForm();
        }
        if (parent != nullptr) parent->SetFlags(CalcModule::CopyFlag::Changed, 1);
    }

    const auto refreshFrame = [&] {
        UpdateFrameTitle();
        frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, GetProfileInt("SETTINGS", "STATUSBAR", 1) != 0);
        frame->RecalcLayout(true);
        if (showTree)
            if (platform::ui::View* view = GetActiveView()) view->SendMessage(WindowMessage::ShowFormsTree, 1);
    };

    // A working copy: rec may be turned to the main form or given a new copy number, while form
    // keeps what was asked for and supplies the titles of the error message.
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
            // With a limit of 3 and 3 copies already under this parent, nothing is made; made
            // stays null and the user gets the message below.
            if (forms->GetMaxChildCopies(parent->GetFormId(), rec.formId) > forms->GetChildCopiesOf(parent, rec.formId))
                made = AddLinkedFormCopy(&theModuleManager, forms, parent, 1, rec.formId);
        } else if (IsSupportingForm(*forms, rec.formId) || forms->GetCopyCount(rec.formId) >= forms->GetMaxCopies(rec.formId)) {
            // No free-standing copy of this form can be made: the return's
            // main form instead.
            module = theModuleManager.GetModuleAt(1);
            // The module and its forms change together with rec, because the name lookup and the
            // history entry further down read all three.
            forms = module != nullptr ? module->GetFormManager() : nullptr;
            rec = FormRec{1, 1, forms != nullptr ? MainFormId(*forms) : std::uint16_t{0}, 1, 0};
            // The main form's copy is looked up, not created. If it is missing, the opening ends
            // in the message below.
            made = CopyOf(rec);
        } else {
            made = AddNewFormCopy(&theModuleManager, forms, rec.formId);
        }
        if (made == nullptr) {
            char moduleTitle[256] = {};
            char formTitle[256] = {};
            // The module pointer needs no test here: a missing module at this index has already
            // led to the early return above.
            if (IFormManager* asked = theModuleManager.GetModuleAt(form.moduleIndex)->GetFormManager()) {
                asked->GetModuleTitle(moduleTitle, sizeof moduleTitle);
                asked->GetFormTitle(formTitle, sizeof formTitle, form.formId);
            }
            countOpening();
            platform::MessageBox("Unable to create and open form " + std::string(moduleTitle) + " " + formTitle,
                                 GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        rec.copyNumber = made->GetCopyNumber();
    }

    // The forms view shows the copy; the history takes it with its flags.
    if (!OpenForm(FormRequest{module->GetName().c_str(), FormNameOf(*forms, rec.formId), rec.copyNumber, false}))
        return false;
    // Recorded after the form has been shown, so a failed opening leaves no entry. ResumeLastPlace
    // passes false, since it returns to an entry that is already in the history.
    if (addToHistory) {
        AddHistory(CHistory(CHistory::kFormCopy, FormNameOf(*forms, rec.formId), module->GetName().c_str()));
        theInterviewManager.AddFormHistory(rec, createFlags);
    }
    // With the tree switched off the pane follows the caller's wish.
    if (wasFormsView && showFormsTree == 0)
        if (platform::ui::View* view = GetActiveView()) view->SendMessage(WindowMessage::ShowFormsTree, showTree ? 1 : 2);
    refreshFrame();
    return true;
}

// Walks back from the current history position to an entry that can still be shown, makes it the
// current position and reopens it by its kind. With no usable entry the user lands on the home
// page.
void CTaxApp::ResumeLastPlace()
{
    if (theInterviewManager.GetHistoryCount() == 0) {
        OnGoHome();
        return;
    }
    // The position may lie past the end and is capped: position 5 in a history of 3 starts the
    // walk at index 2.
    int position = std::min(theInterviewManager.GetHistoryPosition(), theInterviewManager.GetHistoryCount() - 1);
    const InterviewHistoryEntry* entry = nullptr;
    for (; position >= 0; --position) {
        entry = theInterviewManager.GetHistoryAt(position);
        if (entry == nullptr) continue;
        // Questions are the one kind tested during the walk. Forms stop it at once and have their
        // module checked in the switch below.
        if (entry->kind != InterviewHistoryEntry::kQuestion || QuestionStillShowable(*entry)) break;
    }
    // Nothing on the way back qualified, so the oldest entry is taken even though it did not pass
    // the test.
    if (position < 0) {
        position = 0;
        entry = theInterviewManager.GetHistoryAt(0);
    }
    theInterviewManager.SetHistoryPosition(position);
    if (entry == nullptr) {
        OnGoHome();
        return;
    }

    switch (entry->kind) {
    case InterviewHistoryEntry::kForm: {
        if (!SameModule(entry->formRec, entry->moduleName)) {
            // The history was made with other modules at these places.
            Tax::Log(2, "CTaxApp::ResumeLastPlace the history names another module; it is dropped");
            theInterviewManager.DeallocateHistoryList();
            OnGoHome();
            return;
        }
        IFormManager* forms = theModuleManager.GetModuleAt(entry->formRec.moduleIndex)->GetFormManager();
        // Without this return, OpenForm would find no copy, refuse a free-standing one and show
        // the main form instead. The screen is left as it is.
        if (forms != nullptr && IsSupportingForm(*forms, entry->formRec.formId) && CopyOf(entry->formRec) == nullptr) return;
        OpenForm(entry->formRec, false, 0, false);
        return;
    }
    case InterviewHistoryEntry::kQuestion: {
        if (!entry->question) {
            OnGoHome();
            return;
        }
        // Taken as a copy, so that the request does not depend on the history entry while the
        // interview moves.
        const stQuestion request = *entry->question;
        if (StrEqualNoCase(request.m_strScript, "IV_USSTEP7") && StrEqualNoCase(request.m_strName, "EXIT")) {
            OnGoHome();
        } else if (IsEFileQuestion(request)) {
            GotoInterviewQuestion("IV_USInterview", "Step6", 1);
        } else {
            NavigateInterview(request, 0x12);
        }
        return;
    }
    case CHistory::kClientManager: ShowClientManager(true); return;
    case CHistory::kReport:
        Tax::Log(2, ("CTaxApp::ResumeLastPlace report " + std::to_string(entry->value) + " has no view to reopen").c_str());
        return;
    case InterviewHistoryEntry::kFormWithFlags:
        if (!SameModule(entry->formRec, entry->moduleName)) {
            Tax::Log(2, "CTaxApp::ResumeLastPlace the history names another module; it is dropped");
            theInterviewManager.DeallocateHistoryList();
            OnGoHome();
            return;
        }
        // Unlike the plain form entry, this one is not recreated when its copy is gone. The
        // recorded flags are passed on, so a parent is marked changed again.
        if (CopyOf(entry->formRec) != nullptr) OpenForm(entry->formRec, false, entry->flags, false);
        return;
    default: return;
    }
}

void CTaxApp::OnFileOpen()
{
    std::string fileName;
    if (!DoPromptFileName(fileName, "Open", true)) return;
    OpenDocumentFile(fileName);
}

// With no more than one history entry and NOWELCOMEBACK unset, the user stays where he is. A
// NOWELCOMEBACK of 1 skips the offer and resumes at once, even with an empty history, which leads
// to the home page.
void CTaxApp::OfferWelcomeBack()
{
    if (IsInterviewViewActive()) Views().RefreshStepTabs(*GetActiveView());
    if (GetProfileInt("CLIENTMGR", "NOWELCOMEBACK", 0) == 1) {
        ResumeLastPlace();
    } else if (theInterviewManager.GetHistoryCount() > 1) {
        if (GetProfileInt("SETTINGS", "SHOWWELCOMEBACK", 1) != 0)
            ShowWelcomeBack();
        else
            ResumeLastPlace();
    }
    // The setting works for one opening: it is reset on each call, whichever branch ran.
    WriteProfileInt("CLIENTMGR", "NOWELCOMEBACK", 0);
}

void CTaxApp::ShowWelcomeBack()
{
    // The view reports script and question joined by an underscore. Comparing that with the target
    // avoids navigating to the question already on screen.
    const std::string shown = IsInterviewViewActive() ? Views().CurrentQuestion(*GetActiveView()) : "";
    if (!StrEqualNoCase(shown, "IV_USInterview_WelcomeBackDesktop")) GotoInterviewQuestion("IV_USInterview", "WelcomeBackDesktop");
}
