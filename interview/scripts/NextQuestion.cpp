// Choosing the next question when the user presses Continue.
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool IsAlertName(const stQuestion& question)
{
    const std::string full = AsciiUpper(question.FullName());
    return full.compare(0, 3, "AD_") == 0 || Has(full, "AUDIT-GLUE");
}

}  // namespace

// The module comes from the question's record but the form and copy from m_curFormRec, which must
// already name the copy being left. Both records move together; on the last copy neither changes.
void InterviewManager::AdvanceCopyLoop(stQuestion& question, bool logFailures)
{
    const auto fail = [&](const char* what, int line) {
        if (logFailures)
            Tax::Log(2, (std::string(what) + " was null in interview/scripts/InterviewManager.h on line " +
                         std::to_string(line))
                            .c_str());
    };
    CTaxModule* module = m_pModuleManager != nullptr ? m_pModuleManager->GetModuleAt(question.m_formRec.moduleIndex)
                                                     : nullptr;
    if (module == nullptr)
        return fail("pModule", 478);
    IFormManager* forms = module->GetFormManager();
    if (forms == nullptr)
        return fail("pFormMgr", 493);
    ICalcForm* copy = forms->GetFormCopy(m_curFormRec.formId, m_curFormRec.copyNumber);
    if (copy == nullptr)
        return fail("pForm", 514);
    // Copies are stepped by index, not by number: with copies numbered 1 and 3, copy 1 at index 0
    // leads to index 1, number 3.
    ICalcForm* next = forms->GetFormCopyAt(m_curFormRec.formId, copy->GetCopyIndex() + 1);
    if (next == nullptr)
        return;
    m_curFormRec.copyNumber = next->GetCopyNumber();
    question.m_formRec.copyNumber = next->GetCopyNumber();
    NotifyView(&m_curFormRec, 0);
}

// Returns 1 when a next question loads; if leaving forwards fails, or an alert names no next
// alert, the walk back decides.
int InterviewManager::NextQuestion(int, const char* logText)
{
    const std::string suffix = logText != nullptr ? std::string(" ") + logText : std::string();
    if (m_pCurQuestion == nullptr) {
        Tax::Log(2, ("NextQuestion called with a NULL m_pCurQuestion.  Aborting NextQuestion." + suffix).c_str());
        return 0;
    }
    stQuestion* held = m_pCurQuestion;
    bool loaded = false;
    if (m_bInterviewScript)
        loaded = LeaveByConditions(held, suffix);
    else if (!held->m_strNextAudit.empty())
        loaded = LeaveAlert(*held);
    return loaded ? 1 : WalkBackToBranch();
}

bool InterviewManager::LeaveByConditions(stQuestion* held, const std::string& suffix)
{
    // Leave the question on screen through the first of its conditions that
    // holds and leads to a question that loads.
    const int count = GetConditionsSize(held);
    const int item = GetRollbackCount() - 1;
    bool loaded = false;
    for (int i = 0; i < count && !loaded; ++i) {
        if (held == nullptr || !held->m_conditions) {
            Tax::Log(2, ("InterviewManager::NextQuestion - DEBUG LOG ENTRY - pHoldQuestion is invalid.  "
                         "m_csCurScript = " + m_csCurScript + "; nCount = " + std::to_string(count) +
                         "; nItem = " + std::to_string(item) + suffix)
                            .c_str());
            break;
        }
        std::string line = AsciiUpper((*held->m_conditions)[static_cast<std::size_t>(i)]);
        m_bCopyLoop = Has(line, "HAVENEXTCOPY") ? 1 : 0;
        const bool glue = Has(AsciiUpper(held->m_strName), "AUDIT-GLUE-");
        // AdvanceCopyLoop starts from m_curFormRec, so it is set to the question's own copy; a
        // glue question leaves the manager's copy alone.
        if (!glue && m_bCopyLoop) {
            m_curFormRec.formId = held->m_formRec.formId;
            m_curFormRec.copyNumber = held->m_formRec.copyNumber;
        }
        if (!EvaluateCondition(*held, line))
            continue;
        // A question with next-question conditions or the keep mark stays in the list, since
        // WalkBackToBranch may have to return to it.
        bool release = !(held->m_nextConditions && !held->m_nextConditions->empty()) && held->m_bKeep == 0;
        if (!glue && m_bCopyLoop)
            AdvanceCopyLoop(*held, false);
        // EvaluateCondition has left the jump target in line. IV_STEP2_WAGES gives script IV_STEP2
        // and question WAGES; if that is another script, the question stays listed as an open
        // branch, while a bare WAGES marks it done.
        std::string lineScript, lineQuestion;
        SplitQualifiedName(line, lineScript, lineQuestion);
        if (lineScript.empty()) {
            held->m_bDone = 1;
        } else if (lineScript != held->m_strScript) {
            release = false;
            held->m_bDone = 0;
            held->m_bBranch = 1;
        }
        // The question leaves the list before its successor loads, so that
        // the successor links past it; it comes back when the load fails.
        std::unique_ptr<stQuestion> detached;
        int detachedAt = -1;
        // From here detached owns held and frees it at the end of this pass once the successor
        // loads, so m_pCurQuestion must not keep pointing at it.
        if (release && item >= 0 && item < GetRollbackCount() && GetRollbackAt(item) == held) {
            detached = RemoveRollbackAt(item);
            detachedAt = item;
            m_pCurQuestion = nullptr;
        }
        loaded = LoadQuestion(line, LoadFlags::kLink);
        // The entry goes back to its old index and the next condition is tried; held is still
        // valid, as moving the unique_ptr leaves the question in place.
        if (!loaded && detached) {
            m_rollback.insert(m_rollback.begin() + detachedAt, std::move(detached));
            if (m_pCurQuestion == nullptr)
                m_pCurQuestion = held;
        }
    }
    return loaded;
}

bool InterviewManager::LeaveAlert(stQuestion& held)
{
    std::string nextScript, nextQuestion;
    SplitQualifiedName(held.m_strNextAudit, nextScript, nextQuestion);
    if (nextScript.empty()) {
        held.m_bDone = 1;
    } else if (nextScript != held.m_strScript) {
        held.m_bDone = 0;
        held.m_bBranch = 1;
    }
    // Flags 0 load the next alert without linking it to this one or recording it in the history.
    return LoadQuestion(held.m_strNextAudit, 0);
}

int InterviewManager::WalkBackToBranch()
{
    const stQuestion* context = m_pCurQuestion;
    // Decided before the loop because the walk may free the current question.
    const bool alertContext = context != nullptr && IsAlertName(*context);
    bool loaded = false;
    bool stop = false;

    // Walk back through the visited questions to the latest branch point
    // whose next-question conditions still lead somewhere. Every pass either
    // loads, shortens the list or ends: a list that cannot load anything ends
    // the interview.
    const int maxPasses = GetRollbackCount() + 2;
    // The cap also ends a walk whose list does not shrink: a branch point that FollowBranch leaves
    // undone can be chosen again while its target fails to load. Three entries allow five passes.
    for (int pass = 0; !loaded && pass < maxPasses; ++pass) {
        m_bWalkedBack = 1;
        std::string target;
        bool skip = false;
        for (int k = GetRollbackCount(); !loaded && k > 0; --k) {
            stQuestion* entry = GetRollbackAt(k - 1);
            if (entry == nullptr)
                continue;
            bool releaseEntry = true;
            const bool isAlert = IsAlertName(*entry);
            // Unless the walk began at an alert, an unfinished alert starts a skip over unfinished
            // entries, releasing even branch and kept ones, until a question that is not an alert
            // becomes the target. A finished entry ends the skip.
            skip = (skip || (!alertContext && isAlert)) && entry->m_bDone == 0;
            if (!skip && (entry->m_bBranch || entry->m_bKeep))
                releaseEntry = false;
            const int m = GetNextConditionsSize(entry);
            if (entry->m_bDone || m == 0 || skip) {
                if (entry->m_bBranch)
                    entry->m_bDone = 1;
                // Overwritten at each exhausted or skipped entry, so when no branch is followed
                // the earliest one passed is loaded again.
                target = entry->FullName();
                if (skip && !isAlert)
                    loaded = true;
            } else {
                loaded = FollowBranch(*entry, m, target);
            }
            if (releaseEntry) {
                std::unique_ptr<stQuestion> gone = RemoveRollbackAt(k - 1);
                if (gone.get() == m_pCurQuestion)
                    m_pCurQuestion = nullptr;
                entry = nullptr;
            }
            // A kept question that leads nowhere blocks the walk: loaded is set just to end both
            // loops, and stop makes the result 0.
            if (!loaded && entry != nullptr && entry->m_bKeep) {
                stop = true;
                loaded = true;
                m_resumeFormRec = entry->m_formRec;
            }
        }
        if (!target.empty() && !stop)
            loaded = LoadQuestion(target, LoadFlags::kLink | LoadFlags::kAppend);
        else if (!loaded)
            break;  // nothing left to go back to
    }
    return stop ? 0 : (loaded ? 1 : 0);
}

bool InterviewManager::FollowBranch(stQuestion& entry, int count, std::string& target)
{
    // Marked done before the lines are tried, so a branch with no condition that holds is passed
    // over by later walks.
    entry.m_bDone = 1;
    for (int j = 0; j < count; ++j) {
        std::string line = AsciiUpper(GetNextConditionAt(&entry, j));
        m_bCopyLoop = Has(line, "HAVENEXTCOPY") ? 1 : 0;
        const bool glue = Has(AsciiUpper(entry.m_strName), "AUDIT-GLUE-");
        if (m_bCopyLoop && entry.m_formRec.formId != 0 && entry.m_formRec.copyNumber != 0) {
            m_curFormRec.formId = entry.m_formRec.formId;
            m_curFormRec.copyNumber = entry.m_formRec.copyNumber;
        }
        if (!EvaluateCondition(entry, line))
            continue;
        entry.m_bDone = 1;
        // Saved before AdvanceCopyLoop moves the entry's record, so the resume record keeps the
        // copy just worked on.
        m_strReturnTo = entry.m_strFrom;
        m_resumeFormRec = entry.m_formRec;
        if (m_bCopyLoop) {
            // A glue question stays open so that a later walk can try its conditions again for the
            // following copy.
            if (glue)
                entry.m_bDone = 0;
            AdvanceCopyLoop(entry, true);
        }
        // A bare name belongs to the entry's script: WAGES under IV_STEP2 becomes IV_STEP2_WAGES.
        // A qualified name leaves the branch undone, so a later walk can try it again.
        if (line.find('_') == std::string::npos) {
            target = entry.m_strScript + "_" + line;
        } else {
            entry.m_bDone = 0;
            target = line;
        }
        return true;
    }
    return false;
}
