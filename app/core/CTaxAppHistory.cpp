// The navigation history a return brings along: restored when it is opened.
#include "app/core/CTaxApp.h"

#include "app/core/NavigationHistory.h"
#include "app/core/StartupObjects.h"
#include "foundation/log/ILogger.h"
#include "interview/scripts/DesktopInterviewManager.h"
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
