// The navigation history a return brings along (restored when it is opened),
// Go Back, Go Forward, Home and the bookmarks, and the way back to the last
// place.
#include "app/core/AppHistory.h"

#include <algorithm>


#include "app/core/AppViews.h"
#include "app/core/NavigationHistory.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/InterviewView.h"
#include "forms/edit/EntryServices.h"
#include "interview/pages/navigation/HistoryWalk.h"
#include "interview/pages/qrml/BookmarkDlg.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/WaitCursor.h"

bool AppHistory::LoadNavigationHistory()
{
    NavigationHistory::DeleteEarlierYearHistoryKeys(theDataManager);
    // After a run that ended with a return open, the history may not match
    // the return's data: it is not restored then.
    if (services_.GetProfileInt("DATAMGR", "CLOSED", 0) != 0 && services_.GetProfileInt("SETTINGS", "LOADHISTORY", 1) != 0)
        LoadHistoryArray();
    return true;
}

int AppHistory::LoadHistoryArray()
{
    NavigationHistory::DeleteEarlierYearArrays(theDataManager);
    std::vector<unsigned char> blob;
    if (theDataManager.GetData(Tax::xstring(NavigationHistory::kHistoryKey), blob) != 1 || blob.empty()) return 0;
    std::vector<stQuestion> entries;
    if (!NavigationHistory::Parse(blob, entries)) {
        Tax::Log(2, "AppHistory::LoadHistoryArray the stored navigation history is damaged; not restored");
        return 0;
    }
    navigationHistory_ = std::move(entries);
    theInterviewManager.DeallocateHistoryList();
    for (const stQuestion& entry : navigationHistory_)
        theInterviewManager.AppendHistoryRequest(entry);
    return 1;
}

void AppHistory::SaveNavigationHistory()
{
    std::vector<stQuestion> entries;
    for (int index = 0; index < theInterviewManager.GetHistoryCount(); ++index) {
        const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(index);
        if (entry != nullptr && entry->kind == InterviewHistoryEntry::kQuestion && entry->question) {
            stQuestion request = MakeQuestionRequest(entry->question->m_strScript, entry->question->m_strName);
            request.m_formRec = entry->question->m_formRec;
            entries.push_back(std::move(request));
        }
    }
    const Tax::xstring key(NavigationHistory::kHistoryKey);
    if (entries.empty()) {
        theDataManager.DeleteData(key);
        return;
    }
    if (theDataManager.SetData(key, NavigationHistory::Serialize(entries)) != 1)
        Tax::Log(2, "AppHistory::SaveNavigationHistory could not store the navigation history");
}

void AppHistory::FreeNavigationHistory()
{
    navigationHistory_.clear();
    theInterviewManager.DeallocateHistoryList();
}

namespace {

// Reopening a history entry in the program: questions in the interview
// view, form copies in the forms view, the client manager without a new
// entry.
class ProgramHistoryTarget final : public IHistoryTarget {
public:
    ProgramHistoryTarget(TaxApp::IViewsRole& views, TaxApp::IReturnPages& pages) : views_(views), pages_(pages) {}

    // A kind-64 entry makes its linked copy again under the same parent.
    void OpenForm(const FormRec& formRec, bool hasSelection, std::int32_t selection) override
    {
        CTaxModule* module = theModuleManager.GetModuleAt(formRec.moduleIndex);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(formRec.formId, formRec.copyNumber) : nullptr;
        if (copy == nullptr && !hasSelection) {
            Tax::Log(2, "AppHistory::MoveInHistory the form copy of the entry is gone");
            return;
        }
        views_.OpenForm(formRec, false, hasSelection ? selection : 0, false);
    }
    void NavigateInterview(const stQuestion& request, int flags) override { views_.NavigateInterview(request, flags); }
    void ShowClientManager() override { views_.ShowClientManager(true); }
    void ShowReportView(std::uint8_t reportId) override { pages_.ShowReport(reportId, true); }

private:
    TaxApp::IViewsRole& views_;
    TaxApp::IReturnPages& pages_;
};

// The return's main form: the federal module's first required form.
std::string MainFormName(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetModuleAt(1);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const int count = forms != nullptr ? forms->GetFormCount() : 0;
    for (int id = 1; id <= count; ++id)
        if (forms->HasFormProperty(static_cast<std::uint16_t>(id), CalcModule::FormProperty::Required)) {
            char name[256] = {};
            forms->GetFormName(name, sizeof name, static_cast<std::uint16_t>(id));
            return name;
        }
    return {};
}

}  // namespace

bool AppHistory::MoveInHistory(bool forward)
{
    const HistoryWalk::Move move =
        forward ? HistoryWalk::Forward(theInterviewManager, theModuleManager)
                : HistoryWalk::Back(theInterviewManager, theModuleManager, theInterviewManager.GetCurrentQuestion());
    if (move.blocked) return false;
    const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(move.position);
    if (!forward && move.position == theInterviewManager.GetHistoryPosition() && !move.usable) return false;
    theInterviewManager.SetHistoryPosition(move.position);
    // Forward opens only what can be opened; Back goes to the entry it
    // reached, and with no earlier place left to the client manager (no new
    // entry, so Forward comes back).
    if (forward ? !move.usable || entry == nullptr : false) return false;
    ProgramHistoryTarget opener(roles_.Views(), roles_.Program().ReturnPages());
    if (entry == nullptr || !move.usable) {
        opener.ShowClientManager();
        return true;
    }
    const CHistory place = CHistory::FromInterviewEntry(*entry);
    return place.Reopen(forward, opener);
}

// A form copy opened at copy 0 is a new copy: the history records the copy
// the forms view shows.
void AppHistory::RecordFormInHistory(const TaxApp::FormRequest& request)
{
    CTaxModule* module = theModuleManager.FindModule(request.moduleName.c_str());
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    FormRec formRec;
    formRec.moduleIndex = static_cast<std::uint8_t>(theModuleManager.GetModuleIndex(request.moduleName.c_str()));
    formRec.formId = forms->GetFormId(request.formName.c_str());
    formRec.copyNumber = static_cast<std::uint16_t>(request.copy > 0 ? request.copy : 0);
    if (formRec.copyNumber == 0)
        if (platform::ui::View* view = roles_.Views().IsFormsViewActive() ? roles_.Views().GetActiveView() : nullptr) {
            const FormRec shown = roles_.Program().Views().ShownForm(*view);
            if (shown.moduleIndex == formRec.moduleIndex && shown.formId == formRec.formId)
                formRec.copyNumber = shown.copyNumber;
        }
    if (theInterviewManager.AddFormHistory(formRec, 0) < 0)
        Tax::Log(2, ("AppHistory::RecordFormInHistory found no copy " + std::to_string(formRec.copyNumber) + " of " +
                     request.formName + " to record")
                        .c_str());
}

void AppHistory::RecordPlaceInHistory(const CHistory& entry)
{
    if (entry.GetFlag() != CHistory::kClientManager && entry.GetFlag() != CHistory::kReport) return;
    auto place = std::make_unique<InterviewHistoryEntry>();
    place->kind = entry.GetFlag();
    place->value = entry.GetValue();
    place->caption = entry.GetTitle();
    const int index = theInterviewManager.AddHistory(std::move(place));
    if (index >= 0) theInterviewManager.SetHistoryPosition(index);
}

// Go Back: the field being edited is committed first (a refused value
// keeps the user where he is); a page that may not be left backwards stays.
void AppHistory::OnGoBack()
{
    if (!roles_.Program().MainWindow().MayLeaveActiveView(0, 1)) return;
    const Controls::WaitCursor wait;
    MoveInHistory(false);
}

// Out of the interview: the newest place of the history that is not a
// question (a form copy that still exists, the client manager, a report);
// without one, the home question.
void AppHistory::OnBackOutOfInterview()
{
    roles_.Program().MainWindow().MayLeaveActiveView(0, 0);
    for (int position = theInterviewManager.GetHistoryCount() - 1; position >= 0; --position) {
        const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(position);
        if (entry == nullptr) continue;
        const bool place = entry->kind == InterviewHistoryEntry::kFormWithFlags
                               ? HistoryWalk::IsUsable(theModuleManager, *entry)
                               : entry->kind != InterviewHistoryEntry::kQuestion;
        if (!place) continue;
        const CHistory target = CHistory::FromInterviewEntry(*entry);
        ProgramHistoryTarget opener(roles_.Views(), roles_.Program().ReturnPages());
        target.Reopen(true, opener);
        return;
    }
    OnGoHome();
}

// Go Forward: the commit's answer does not stop it.
void AppHistory::OnGoForward()
{
    roles_.Program().MainWindow().MayLeaveActiveView(0, 0);
    const Controls::WaitCursor wait;
    MoveInHistory(true);
}

void AppHistory::OnUpdateGoBack(platform::ui::CmdUI& ui)
{
    ui.Enable(HistoryWalk::CanGoBack(theInterviewManager));
}

void AppHistory::OnUpdateGoForward(platform::ui::CmdUI& ui)
{
    ui.Enable(HistoryWalk::CanGoForward(theInterviewManager, theModuleManager));
}

void AppHistory::OnUpdateViewHistory(platform::ui::CmdUI& ui)
{
    ui.Enable(theInterviewManager.GetHistoryCount() > 0);
}

// The forms view on the newest form of the history that can still be
// opened, else on the return's main form.
void AppHistory::OpenFormsView()
{
    // Through the road by form address, so the frame follows (title, status
    // bar, the tree shown) as for any form opened.
    const int index = HistoryWalk::NewestOpenableForm(theInterviewManager, theModuleManager);
    if (const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(index)) {
        CTaxModule* module = theModuleManager.GetModuleAt(entry->formRec.moduleIndex);
        if (module != nullptr && module->GetFormManager() != nullptr) {
            const int flags = entry->kind == InterviewHistoryEntry::kFormWithFlags ? entry->flags : 0;
            roles_.Views().OpenForm(entry->formRec, true, flags, true);
            return;
        }
    }
    CTaxModule* federal = theModuleManager.GetModuleAt(1);
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    FormRec main;
    main.moduleIndex = 1;
    main.formId = forms->GetFormId(MainFormName(theModuleManager).c_str());
    main.copyNumber = 1;
    roles_.Views().OpenForm(main, true, 0, true);
}

// The dialog follows a bookmark in the interview view, with its copy; the
// return stays as it was.
void AppHistory::OnViewBookmarks()
{
    Forms::ProgramEntryServices entry(nullptr);
    entry.SetHost(&theModuleManager);
    BookmarkDlg dialog(theModuleManager, theInterviewManager, entry, app_.GetMainWnd());
    dialog.DoModal();
    if (!dialog.Followed()) return;
    const PageQuestionRequest& followed = *dialog.Followed();
    stQuestion request = MakeQuestionRequest(followed.script, followed.question);
    request.m_formRec = followed.formRec;
    roles_.Views().NavigateInterview(request, followed.flags);
}

void AppHistory::AddHistory(const CHistory& entry)
{
    history_.push_back(entry);
    historyPosition_ = static_cast<int>(history_.size()) - 1;
    RecordPlaceInHistory(entry);
}

void AppHistory::SetHistoryForm(int index, const FormRec& formRec)
{
    std::string caption;
    CTaxModule* module = theModuleManager.GetModuleAt(formRec.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms != nullptr && forms->GetFormCopy(formRec.formId, formRec.copyNumber) != nullptr) {
        char moduleTitle[256] = {};
        char formTitle[256] = {};
        forms->GetModuleTitle(moduleTitle, sizeof moduleTitle);
        forms->GetFormTitle(formTitle, sizeof formTitle, formRec.formId);
        caption = std::string(moduleTitle) + " " + formTitle;
    }
    theInterviewManager.SetHistoryForm(index, formRec, caption);
}

void AppHistory::ReturnToInterview()
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!frame) return;
    frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
    // The newest question before the history position that can still be
    // shown (not glue, its state module active under the same name, its
    // copy still there); else the home question.
    const int index = HistoryWalk::NewestUsableQuestion(theInterviewManager, theModuleManager);
    if (const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(index); entry != nullptr && entry->question) {
        roles_.Views().NavigateInterview(*entry->question, 0x11);
        return;
    }
    OnGoHome();
}

void AppHistory::OnGoHome()
{
    TaxApp::IViewsRole& views = roles_.Views();
    if (views.IsInterviewViewActive() && AsciiUpper(roles_.Program().Views().CurrentQuestion(*views.GetActiveView())) ==
                                             AsciiUpper(std::string(kHomeScript) + "_" + kHomeQuestion))
        return;
    views.GotoInterviewQuestion(kHomeScript, kHomeQuestion, 1);
}

void AppHistory::OnQuestionsAndAnswers()
{
    if (!roles_.Views().IsInterviewViewActive()) ReturnToInterview();
}

void AppHistory::OnViewHistory()
{
    if (theInterviewManager.GetHistoryCount() == 0) return;
    if (!roles_.Views().IsInterviewViewActive()) ReturnToInterview();
    if (platform::ui::Document* document = return_.GetActiveDocument()) document->UpdateAllViews(nullptr, 1);
}

// --- the way back to the last place ---

namespace {

bool IsSupportingForm(IFormManager& forms, std::uint16_t formId)
{
    return forms.HasParentForms(formId) != 0 || forms.HasFederalParentForms(formId) != 0;
}

// A question of the e-file part of the interview; reopening there first
// takes the user to the refund step, with the e-file alerts shown again.
bool IsEFileQuestion(const stQuestion& request)
{
    const std::string script = AsciiUpper(request.m_strScript);
    const bool efile = script.find("IV_USEF") != std::string::npos ||
                       script.find("IV_USF4868EF") != std::string::npos ||
                       (script.find("IV_USWBANKACCT") != std::string::npos &&
                        AsciiUpper(request.m_strFrom).find("IV_USEF_") != std::string::npos);
    if (efile)
        if (CTaxModule* federal = theModuleManager.GetFederalModule())
            ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 0);
    return efile;
}

// The module a recorded place belongs to is still there under the name it
// was recorded with.
bool SameModule(const FormRec& rec, const std::string& moduleName)
{
    CTaxModule* module = theModuleManager.GetModuleAt(rec.moduleIndex);
    return module != nullptr && module->IsActive() && moduleName == module->GetName().c_str();
}

// Where the walk back through the history may stop at a question: its copy
// belongs to a loaded, active module that is the federal one or the one the
// entry was recorded in (a question without a copy is the federal script's).
bool QuestionStillShowable(const InterviewHistoryEntry& entry)
{
    if (!entry.question) return false;
    const int index = entry.question->m_formRec.moduleIndex == 0 ? 1 : entry.question->m_formRec.moduleIndex;
    CTaxModule* module = theModuleManager.GetModuleAt(index);
    if (module == nullptr || !module->IsActive()) return false;
    return module->IsFederal() || entry.moduleName == module->GetName().c_str();
}

}  // namespace

void AppHistory::ResumeLastPlace()
{
    if (theInterviewManager.GetHistoryCount() == 0) {
        OnGoHome();
        return;
    }
    int position = std::min(theInterviewManager.GetHistoryPosition(), theInterviewManager.GetHistoryCount() - 1);
    const InterviewHistoryEntry* entry = nullptr;
    for (; position >= 0; --position) {
        entry = theInterviewManager.GetHistoryAt(position);
        if (entry == nullptr) continue;
        if (entry->kind != InterviewHistoryEntry::kQuestion || QuestionStillShowable(*entry)) break;
    }
    if (position < 0) {
        position = 0;
        entry = theInterviewManager.GetHistoryAt(0);
    }
    theInterviewManager.SetHistoryPosition(position);
    if (entry == nullptr) {
        OnGoHome();
        return;
    }

    TaxApp::IViewsRole& views = roles_.Views();
    switch (entry->kind) {
    case InterviewHistoryEntry::kForm: {
        if (!SameModule(entry->formRec, entry->moduleName)) {
            // The history was made with other modules at these places.
            Tax::Log(2, "AppHistory::ResumeLastPlace the history names another module; it is dropped");
            theInterviewManager.DeallocateHistoryList();
            OnGoHome();
            return;
        }
        IFormManager* forms = theModuleManager.GetModuleAt(entry->formRec.moduleIndex)->GetFormManager();
        if (forms != nullptr && IsSupportingForm(*forms, entry->formRec.formId) &&
            ModuleDesktop::GetFormCopy(&theModuleManager, entry->formRec) == nullptr)
            return;
        views.OpenForm(entry->formRec, false, 0, false);
        return;
    }
    case InterviewHistoryEntry::kQuestion: {
        if (!entry->question) {
            OnGoHome();
            return;
        }
        const stQuestion request = *entry->question;
        if (StrEqualNoCase(request.m_strScript, "IV_USSTEP7") && StrEqualNoCase(request.m_strName, "EXIT")) {
            OnGoHome();
        } else if (IsEFileQuestion(request)) {
            views.GotoInterviewQuestion("IV_USInterview", "Step6", 1);
        } else {
            views.NavigateInterview(request, 0x12);
        }
        return;
    }
    case CHistory::kClientManager: views.ShowClientManager(true); return;
    case CHistory::kReport: roles_.Program().ReturnPages().ShowReport(entry->value, true); return;
    case InterviewHistoryEntry::kFormWithFlags:
        if (!SameModule(entry->formRec, entry->moduleName)) {
            Tax::Log(2, "AppHistory::ResumeLastPlace the history names another module; it is dropped");
            theInterviewManager.DeallocateHistoryList();
            OnGoHome();
            return;
        }
        if (ModuleDesktop::GetFormCopy(&theModuleManager, entry->formRec) != nullptr)
            views.OpenForm(entry->formRec, false, entry->flags, false);
        return;
    default: return;
    }
}

const platform::ui::MessageMap& AppHistory::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppHistory>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::GoBack, &AppHistory::OnGoBack)
            .ON_COMMAND(ProgramCommand::BackOutOfInterview, &AppHistory::OnBackOutOfInterview)
            .ON_COMMAND(ProgramCommand::GoForward, &AppHistory::OnGoForward)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::GoBack, &AppHistory::OnUpdateGoBack)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::GoForward, &AppHistory::OnUpdateGoForward)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ViewHistory, &AppHistory::OnUpdateViewHistory)
            .ON_COMMAND(ProgramCommand::Home, &AppHistory::OnGoHome)
            .ON_COMMAND(ProgramCommand::QuestionsAndAnswers, &AppHistory::OnQuestionsAndAnswers)
            .ON_COMMAND(ProgramCommand::ViewHistory, &AppHistory::OnViewHistory)
            .ON_COMMAND(ProgramCommand::Bookmarks, &AppHistory::OnViewBookmarks)
            .Build();
    return map;
}
