/*
 * Decides where the interview's back and forward moves may land. Back and Forward step through the
 * history from the current position and ask IsUsable whether an entry can still be shown, since
 * modules and form copies may have gone since it was recorded. They return a position and leave
 * the history itself unchanged. The two Newest functions search backwards for an entry of one sort
 * and give -1 when there is none.
 */
#include "interview/pages/navigation/HistoryWalk.h"

#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"

namespace HistoryWalk {

namespace {

// Form id 0 stands for no form and gives false, so callers that accept questions without a form
// must test for it first.
bool CopyExists(CTaxModule& module, const FormRec& rec)
{
    IFormManager* forms = module.GetFormManager();
    return forms != nullptr && rec.formId != 0 && forms->GetFormCopy(rec.formId, rec.copyNumber) != nullptr;
}

bool SameName(const CTaxModule& module, const std::string& name)
{
    return std::string(module.GetName().c_str()) == name;
}

bool IsWelcomeBack(const InterviewHistoryEntry* entry)
{
    // Only the first 22 characters of the caption are compared, so whatever follows them does not
    // matter. A missing entry is no welcome page.
    return entry != nullptr && entry->caption.compare(0, 22, kWelcomeBackTitle) == 0;
}

bool FormUsable(CTaxModuleManager& host, const InterviewHistoryEntry& entry)
{
    CTaxModule* module = host.GetModuleAt(entry.formRec.moduleIndex);
    if (module == nullptr || !module->IsActive()) return false;
    // A module index alone does not prove that the same state is still loaded there, so the name
    // kept in the entry must agree too.
    if (module->IsStateModule() && !SameName(*module, entry.moduleName)) return false;
    IFormManager* forms = module->GetFormManager();
    if (forms == nullptr) return false;
    // A supporting form lives under its parent's copy: it must still be there.
    if (forms->HasParentForms(entry.formRec.formId) != 0 || forms->HasFederalParentForms(entry.formRec.formId) != 0)
        return CopyExists(*module, entry.formRec);
    // A form without parent forms passes even if its copy is not there now.
    return true;
}

bool QuestionUsable(CTaxModuleManager& host, const InterviewHistoryEntry& entry)
{
    if (!entry.question) return false;
    const stQuestion& question = *entry.question;
    if (StrContains(AsciiUpper(question.m_strText), "AUDIT-GLUE") ||
        StrContains(AsciiUpper(question.m_strName), "AUDIT-GLUE"))
        return false;
    const FormRec& rec = question.m_formRec;
    // A question without a form needs no module or copy, so nothing more can rule it out.
    if (rec.formId == 0) return true;
    CTaxModule* module = host.GetModuleAt(rec.moduleIndex);
    if (module == nullptr) return false;
    // Modules at index 0 and 1 skip the test for activity and name; for them the copy alone
    // decides.
    if (rec.moduleIndex > 1 && (!module->IsActive() || !SameName(*module, entry.moduleName))) return false;
    return CopyExists(*module, rec);
}

}  // namespace

bool IsUsable(CTaxModuleManager& host, const InterviewHistoryEntry& entry)
{
    switch (entry.kind) {
    case InterviewHistoryEntry::kForm: return FormUsable(host, entry);
    case InterviewHistoryEntry::kQuestion: return QuestionUsable(host, entry);
    case kRestoredFormCopy:
    case kClientManager:
    case kReport: return true;
    // Stricter than kForm: the copy must exist and the module name must agree for every module,
    // not just for states.
    case InterviewHistoryEntry::kFormWithFlags: {
        CTaxModule* module = host.GetModuleAt(entry.formRec.moduleIndex);
        return module != nullptr && CopyExists(*module, entry.formRec) && SameName(*module, entry.moduleName);
    }
    default: return false;
    }
}

bool BlocksBack(const stQuestion& question)
{
    const std::string script = AsciiUpper(question.m_strScript);
    const std::string name = AsciiUpper(question.m_strName);
    if ((script == "IV_USEF" || script == "IV_USEFPREP") && (name == "ISAPISTATUS" || name == "FTPSUCCESS")) return true;
    return StrContains(question.m_strControls, "-ID_BACK");
}

// Walks towards position 0 until an entry is usable. With position 3, a welcome page at 2 and a
// usable entry at 1, the result is 1. If nothing is usable the walk ends at 0 with usable still
// false, so callers must look at usable before position.
Move Back(const InterviewManager& manager, CTaxModuleManager& host, const stQuestion* current)
{
    Move move;
    int n = manager.GetHistoryPosition();
    while (!move.usable && n > 0) {
        if (const InterviewHistoryEntry* entry = manager.GetHistoryAt(n);
            entry != nullptr && entry->kind == InterviewHistoryEntry::kQuestion && entry->question) {
            // The history keeps no controls of a question restored from a
            // saved return: the question on screen tells for itself.
            const bool onScreen = current != nullptr && StrEqualNoCase(current->FullName(), entry->question->FullName());
            // The question is tested before the step away from it, so the one on screen can block
            // the move, and so can an unusable one passed on the way. A blocked move reports the
            // position it started from.
            if (BlocksBack(*entry->question) || (onScreen && BlocksBack(*current))) {
                move.blocked = true;
                move.position = manager.GetHistoryPosition();
                return move;
            }
        }
        --n;
        while (n > 0 && IsWelcomeBack(manager.GetHistoryAt(n))) --n;
        if (const InterviewHistoryEntry* entry = manager.GetHistoryAt(n)) move.usable = IsUsable(host, *entry);
    }
    move.position = n < 0 ? 0 : n;
    return move;
}

// With 4 entries, position 1 and an unusable entry at 2, the result is 3. If no entry is usable,
// position is the last one passed and usable stays false.
Move Forward(const InterviewManager& manager, CTaxModuleManager& host)
{
    Move move;
    int p = manager.GetHistoryPosition();
    while (!move.usable && p < manager.GetHistoryCount() - 1) {
        ++p;
        if (const InterviewHistoryEntry* entry = manager.GetHistoryAt(p)) move.usable = IsUsable(host, *entry);
    }
    move.position = p;
    return move;
}

// Looks at the position alone; whether a usable entry lies behind it, or a question blocks the
// way, is found out by Back.
bool CanGoBack(const InterviewManager& manager)
{
    return manager.GetHistoryPosition() != 0;
}

bool CanGoForward(const InterviewManager& manager, CTaxModuleManager& host)
{
    const int count = manager.GetHistoryCount();
    const int position = manager.GetHistoryPosition();
    // The empty history is tested along with the end: no entry follows in either case.
    if (count == 0 || position >= count - 1) return false;
    const InterviewHistoryEntry* next = manager.GetHistoryAt(position + 1);
    // Of the next entry only a kFormWithFlags one is checked for its copy. Other kinds count as
    // reachable here and are judged when Forward runs.
    if (next == nullptr || next->kind != InterviewHistoryEntry::kFormWithFlags) return true;
    CTaxModule* module = host.GetModuleAt(next->formRec.moduleIndex);
    return module != nullptr && CopyExists(*module, next->formRec);
}

int NewestUsableQuestion(const InterviewManager& manager, CTaxModuleManager& host)
{
    // Starts one below the current position, so the current entry is never the answer.
    for (int p = manager.GetHistoryPosition() - 1; p >= 0; --p) {
        const InterviewHistoryEntry* entry = manager.GetHistoryAt(p);
        if (entry == nullptr || entry->kind != InterviewHistoryEntry::kQuestion) continue;
        if (QuestionUsable(host, *entry)) return p;
    }
    return -1;
}

// Starts at the newest entry, not at the current position, so a form ahead of the user can be
// found. For kForm entries the module name must agree for all modules, whereas FormUsable asks
// that of states alone.
int NewestOpenableForm(const InterviewManager& manager, CTaxModuleManager& host)
{
    for (int p = manager.GetHistoryCount() - 1; p >= 0; --p) {
        const InterviewHistoryEntry* entry = manager.GetHistoryAt(p);
        if (entry == nullptr) continue;
        if (entry->kind == InterviewHistoryEntry::kForm) {
            CTaxModule* module = host.GetModuleAt(entry->formRec.moduleIndex);
            if (module != nullptr && module->IsActive() && SameName(*module, entry->moduleName) &&
                FormUsable(host, *entry))
                return p;
        } else if (entry->kind == InterviewHistoryEntry::kFormWithFlags && IsUsable(host, *entry)) {
            return p;
        }
    }
    return -1;
}

}  // namespace HistoryWalk
