// The navigation history a return brings along: restored when it is opened.
#include "app/core/CTaxApp.h"

#include "app/core/NavigationHistory.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/InterviewView.h"
#include "forms/edit/EntryServices.h"
#include "interview/pages/navigation/HistoryWalk.h"
#include "interview/pages/qrml/BookmarkDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/CmdUI.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/WaitCursor.h"

bool CTaxApp::LoadNavigationHistory()
{
    NavigationHistory::DeleteEarlierYearHistoryKeys(theDataManager);
    // After a run that ended with a return open, the history may not match
    // the return's data: it is not restored then.
    if (GetProfileInt("DATAMGR", "CLOSED", 0) != 0 && GetProfileInt("SETTINGS", "LOADHISTORY", 1) != 0)
        LoadHistoryArray();
    return true;
}

int CTaxApp::LoadHistoryArray()
{
    NavigationHistory::DeleteEarlierYearArrays(theDataManager);
    std::vector<unsigned char> blob;
    if (theDataManager.GetData(Tax::xstring(NavigationHistory::kHistoryKey), blob) != 1 || blob.empty()) return 0;
    std::vector<stQuestion> entries;
    if (!NavigationHistory::Parse(blob, entries)) {
        Tax::Log(2, "CTaxApp::LoadHistoryArray the stored navigation history is damaged; not restored");
        return 0;
    }
    navigationHistory = std::move(entries);
    theInterviewManager.DeallocateHistoryList();
    for (const stQuestion& entry : navigationHistory)
        theInterviewManager.AppendHistoryRequest(entry);
    return 1;
}

void CTaxApp::SaveNavigationHistory()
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
        Tax::Log(2, "CTaxApp::SaveNavigationHistory could not store the navigation history");
}

void CTaxApp::FreeNavigationHistory()
{
    navigationHistory.clear();
    theInterviewManager.DeallocateHistoryList();
}

namespace {

// Reopening a history entry in the program: questions in the interview
// view, form copies in the forms view, the client manager without a new
// entry.
class ProgramHistoryTarget final : public IHistoryTarget {
public:
    explicit ProgramHistoryTarget(CTaxApp& app) : app_(app) {}

    // A kind-64 entry makes its linked copy again under the same parent.
    void OpenForm(const FormRec& formRec, bool hasSelection, std::int32_t selection) override
    {
        CTaxModule* module = theModuleManager.GetModuleAt(formRec.moduleIndex);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(formRec.formId, formRec.copyNumber) : nullptr;
        if (copy == nullptr && !hasSelection) {
            Tax::Log(2, "CTaxApp::MoveInHistory the form copy of the entry is gone");
            return;
        }
        app_.OpenForm(formRec, false, hasSelection ? selection : 0, false);
    }
    void NavigateInterview(const stQuestion& request, int flags) override
    {
        app_.NavigateInterview(request, flags);
    }
    void ShowClientManager() override { app_.ShowClientManager(true); }
    void ShowReportView(std::uint8_t reportId) override
    {
        Tax::Log(2, ("CTaxApp::MoveInHistory report " + std::to_string(reportId) + " has no view to reopen").c_str());
    }

private:
    CTaxApp& app_;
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

// A page button for the interview view (wParam and lParam: the button's
// name and script texts).

}  // namespace

bool CTaxApp::MoveInHistory(bool forward)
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
    ProgramHistoryTarget opener(*this);
    if (entry == nullptr || !move.usable) {
        opener.ShowClientManager();
        return true;
    }
    const CHistory place = CHistory::FromInterviewEntry(*entry);
    return place.Reopen(forward, opener);
}

// A form copy opened at copy 0 is a new copy: the history records the copy
// the forms view shows.
void CTaxApp::RecordFormInHistory(const FormRequest& request)
{
    CTaxModule* module = theModuleManager.FindModule(request.moduleName.c_str());
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    FormRec formRec;
    formRec.moduleIndex = static_cast<std::uint8_t>(theModuleManager.GetModuleIndex(request.moduleName.c_str()));
    formRec.formId = forms->GetFormId(request.formName.c_str());
    formRec.copyNumber = static_cast<std::uint16_t>(request.copy > 0 ? request.copy : 0);
    if (formRec.copyNumber == 0)
        if (platform::ui::View* view = IsFormsViewActive() ? GetActiveView() : nullptr) {
            const FormRec shown = Views().ShownForm(*view);
            if (shown.moduleIndex == formRec.moduleIndex && shown.formId == formRec.formId)
                formRec.copyNumber = shown.copyNumber;
        }
    if (theInterviewManager.AddFormHistory(formRec, 0) < 0)
        Tax::Log(2, ("CTaxApp::RecordFormInHistory found no copy " + std::to_string(formRec.copyNumber) + " of " +
                     request.formName + " to record")
                        .c_str());
}

void CTaxApp::RecordPlaceInHistory(const CHistory& entry)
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
void CTaxApp::OnGoBack()
{
    if (!MainWindow().MayLeaveActiveView(0, 1)) return;
    const Controls::WaitCursor wait;
    MoveInHistory(false);
}

// Out of the interview: the newest place of the history that is not a
// question (a form copy that still exists, the client manager, a report);
// without one, the home question.
void CTaxApp::OnBackOutOfInterview()
{
    MainWindow().MayLeaveActiveView(0, 0);
    for (int position = theInterviewManager.GetHistoryCount() - 1; position >= 0; --position) {
        const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(position);
        if (entry == nullptr) continue;
        const bool place = entry->kind == InterviewHistoryEntry::kFormWithFlags
                               ? HistoryWalk::IsUsable(theModuleManager, *entry)
                               : entry->kind != InterviewHistoryEntry::kQuestion;
        if (!place) continue;
        const CHistory target = CHistory::FromInterviewEntry(*entry);
        ProgramHistoryTarget opener(*this);
        target.Reopen(true, opener);
        return;
    }
    OnGoHome();
}

// Go Forward: the commit's answer does not stop it.
void CTaxApp::OnGoForward()
{
    MainWindow().MayLeaveActiveView(0, 0);
    const Controls::WaitCursor wait;
    MoveInHistory(true);
}

void CTaxApp::OnUpdateGoBack(platform::ui::CmdUI& ui)
{
    ui.Enable(HistoryWalk::CanGoBack(theInterviewManager));
}

void CTaxApp::OnUpdateGoForward(platform::ui::CmdUI& ui)
{
    ui.Enable(HistoryWalk::CanGoForward(theInterviewManager, theModuleManager));
}

void CTaxApp::OnUpdateViewHistory(platform::ui::CmdUI& ui)
{
    ui.Enable(theInterviewManager.GetHistoryCount() > 0);
}

// The forms view on the newest form of the history that can still be
// opened, else on the return's main form.
void CTaxApp::OpenFormsView()
{
    // Through the road by form address, so the frame follows (title, status
    // bar, the tree shown) as for any form opened.
    const int index = HistoryWalk::NewestOpenableForm(theInterviewManager, theModuleManager);
    if (const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(index)) {
        CTaxModule* module = theModuleManager.GetModuleAt(entry->formRec.moduleIndex);
        if (module != nullptr && module->GetFormManager() != nullptr) {
            const int flags = entry->kind == InterviewHistoryEntry::kFormWithFlags ? entry->flags : 0;
            OpenForm(entry->formRec, true, flags, true);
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
    OpenForm(main, true, 0, true);
}

// The dialog follows a bookmark in the interview view, with its copy; the
// return stays as it was.
void CTaxApp::OnViewBookmarks()
{
    Forms::ProgramEntryServices entry(nullptr);
    entry.SetHost(&theModuleManager);
    BookmarkDlg dialog(theModuleManager, theInterviewManager, entry, GetMainWnd());
    dialog.DoModal();
    if (!dialog.Followed()) return;
    const PageQuestionRequest& followed = *dialog.Followed();
    stQuestion request = MakeQuestionRequest(followed.script, followed.question);
    request.m_formRec = followed.formRec;
    NavigateInterview(request, followed.flags);
}

void CTaxApp::NavigateInterview(const stQuestion& request, int flags)
{
    const bool wasActive = IsInterviewViewActive();
    platform::ui::View* view = InterviewViewForRequest();
    if (view == nullptr) return;
    Views().StartRequest(*view, request, flags);
    if (wasActive) return;
    // Come from another view: the interview's bars.
    if (platform::ui::FrameWindow* frame = GetMainWnd()) {
        frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
        frame->ShowControlBar(platform::ui::AFX_IDW_TOOLBAR, true);
        frame->OnUpdateFrameTitle(true);
        frame->RecalcLayout(true);
    }
}

// From a form window: the interview question that reviews the request's
// form, on the request's copy (the page button of that name opens it).
void CTaxApp::ReviewFormFromForm(const stQuestion& request)
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame == nullptr) return;
    frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
    platform::ui::View* view = InterviewViewForRequest();
    if (view != nullptr) {
        view->SendMessage(WindowMessage::InterviewNotify, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
        const std::string button = "ReviewFormFromForm";
        const std::string script = request.m_strScript + "_" + request.m_strName;
        view->SendMessage(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&button),
                          reinterpret_cast<platform::ui::LPARAM>(&script));
        frame->RecalcLayout(true);
    }
    frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
}
