// The navigation history a return brings along: restored when it is opened.
#include "app/core/CTaxApp.h"

#include "app/core/NavigationHistory.h"
#include "app/core/StartupObjects.h"
#include "foundation/log/ILogger.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "forms/edit/EntryServices.h"
#include "interview/pages/qrml/BookmarkDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/ui/FrameWindow.h"
#include "store/desktopdata/DesktopDataManager.h"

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

}  // namespace

bool CTaxApp::MoveInHistory(bool forward)
{
    const int target = theInterviewManager.GetHistoryPosition() + (forward ? 1 : -1);
    const InterviewHistoryEntry* entry = theInterviewManager.GetHistoryAt(target);
    if (entry == nullptr) return false;
    const CHistory place = CHistory::FromInterviewEntry(*entry);
    theInterviewManager.SetHistoryPosition(target);
    ProgramHistoryTarget opener(*this);
    return place.Reopen(forward, opener);
}

void CTaxApp::RecordFormInHistory(const FormRequest& request)
{
    CTaxModule* module = theModuleManager.FindModule(request.moduleName.c_str());
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    FormRec formRec;
    formRec.moduleIndex = static_cast<std::uint8_t>(theModuleManager.GetModuleIndex(request.moduleName.c_str()));
    formRec.formId = forms->GetFormId(request.formName.c_str());
    formRec.copyNumber = static_cast<std::uint16_t>(request.copy);
    theInterviewManager.AddFormHistory(formRec, 0);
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

void CTaxApp::OnGoBack()
{
    MoveInHistory(false);
}

void CTaxApp::OnGoForward()
{
    MoveInHistory(true);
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
    if (platform::ui::View* view = InterviewViewForRequest()) Views().StartRequest(*view, request, flags);
}
