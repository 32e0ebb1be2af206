// The state of the interview: the question on screen, the questions visited
// (the rollback list), the back/forward history, the form copy the interview
// works on and the review-alert generator; the loading of questions from the
// scripts, the walks of alert chains and the choice of the next question.
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interview/qrml/InterviewState.h"
#include "interview/scripts/AuditManager.h"
#include "interview/scripts/Question.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/interface/FormRec.h"
#include "store/refund/RefundChangeEvent.h"

class CTaxModule;
class CTaxModuleManager;

// One entry of the back/forward history.
struct InterviewHistoryEntry {
    static constexpr int kForm = 1;
    static constexpr int kQuestion = 2;
    static constexpr int kFormWithFlags = 64;

    int kind = 0;
    std::uint8_t value = 0;
    std::string caption;
    std::string moduleName;
    FormRec formRec;            // kinds 1 and 64
    std::int32_t flags = 0;     // kind 64
    std::unique_ptr<stQuestion> question;  // kind 2: a partial copy without lists
};

// Load flags of LoadQuestion.
namespace LoadFlags {
constexpr int kLink = 1;        // link to the open question, record in the history
constexpr int kBack = 2;        // back move
constexpr int kForward = 4;     // forward move
constexpr int kProbe = 32;      // answer whether it loads; change nothing
constexpr int kAppend = 64;     // always append a rollback entry
constexpr int kKeepLast = 256;  // keep the last rollback entry on a back move
constexpr int kKeepLast2 = 512;
}  // namespace LoadFlags

// The mark-up processors reach the manager through its role
// Quorin::IInterviewState.
class InterviewManager : public Quorin::IInterviewState {
public:
    static constexpr std::size_t kMaxHistory = 100;

    explicit InterviewManager(CTaxModuleManager* host);
    InterviewManager(const InterviewManager&) = delete;
    InterviewManager& operator=(const InterviewManager&) = delete;
    ~InterviewManager() override;

    // --- the hooks a program class answers ---
    virtual int GetConditionMode() { return 0; }
    virtual std::string GetScriptPath(const std::string&) { return {}; }
    virtual bool LoadConditionFromRes(stQuestion& question, CTaxModule* module);
    virtual bool ScriptFileExists(const std::string&) { return false; }
    virtual void ReservedHook1(int, int) {}
    virtual void ReservedHook2(int, int) {}
    virtual void NotifyView(const void*, int) {}
    virtual bool IsDesktop() { return false; }
    virtual bool IsAlternateMode() { return false; }
    virtual void OnQuestionLoaded(stQuestion*) {}
    virtual bool IsEFBypass() { return false; }
    virtual bool IsScriptDebugMode() { return false; }
    virtual bool IsActive() { return true; }
    virtual int GetProductType() = 0;
    // The e-file alert walk sets up the form copy of a glue question through
    // the interview view, when that is the current view.
    virtual void SetUpQuestionFormRec(stQuestion&) {}

    // --- loading ---
    bool LoadQuestion(const std::string& name, int flags, stQuestion* out = nullptr);
    bool QuestionExists(const std::string& name) { return LoadQuestion(name, LoadFlags::kProbe, nullptr); }
    stQuestion* GetCurrentQuestion();
    // The current question for the page elements (titles, buttons).
    bool GetPageQuestion(Quorin::PageQuestion& question) override;
    // The return's bookmarks of the current question, as the pages' bookmark
    // manager answers them once installed (none: no question may be
    // bookmarked).
    struct BookmarkLookup {
        std::function<bool(const stQuestion&)> canBookmark;
        std::function<int(const stQuestion&)> findSlot;
    };
    void SetBookmarkLookup(BookmarkLookup lookup) { bookmarkLookup = std::move(lookup); }
    bool CanBookmark(const Quorin::PageQuestion& question) override;
    int FindBookmark(const Quorin::PageQuestion& question) override;
    int ReleaseQuestion(stQuestion*& question);
    std::unique_ptr<stQuestion> LoadQuestionFromFile(const std::string& path, const std::string& name,
                                                     CTaxModule* module);
    std::unique_ptr<stQuestion> LoadQuestionFromRes(const std::string& script, const std::string& name,
                                                    CTaxModule* module);
    std::unique_ptr<stQuestion> LoadOverrideQuestion(const std::string& script, const std::string& name,
                                                     CTaxModule* module);
    bool ReadCompiledQuestion(CTaxModule* module, const std::string& script, const std::string& name,
                              stQuestion& out);
    bool LoadConditionFromFile(stQuestion& question, CTaxModule* module);
    bool LoadConditions(stQuestion& question);

    // --- the rollback list ---
    bool AddQuestion(std::unique_ptr<stQuestion> question);
    bool ReplaceQuestion(int index, std::unique_ptr<stQuestion> question);
    int AppendRollback(std::unique_ptr<stQuestion> question);
    int GetRollbackCount() const { return static_cast<int>(m_rollback.size()); }
    stQuestion* GetRollbackAt(int index) const;
    // Takes the entry out of the list and hands it to the caller.
    std::unique_ptr<stQuestion> RemoveRollbackAt(int index);
    void DeallocateRollback();

    // --- the history ---
    int AddHistory(std::unique_ptr<InterviewHistoryEntry> entry);
    int AddQuestionHistory(stQuestion* question);
    int AddFormHistory(const FormRec& formRec, int flags);
    // Appends a question restored from the return's navigation history (kept
    // as a history copy, without lists); the position moves to it.
    int AppendHistoryRequest(const stQuestion& request);
    int GetHistoryPosition() const { return m_nHistoryPos; }
    void SetHistoryPosition(int index) { m_nHistoryPos = index; }
    int GetHistoryCount() const { return static_cast<int>(m_history.size()); }
    const InterviewHistoryEntry* GetHistoryAt(int index) const;
    void SetHistoryFormRec(int index, const FormRec* formRec);
    // The entry at the index holds the form record (a form entry the copy it
    // reopens, a question entry its question's record); a caption that is
    // not empty replaces the entry's.
    void SetHistoryForm(int index, const FormRec& formRec, const std::string& caption);
    void DeallocateHistoryList();
    bool MarkBackLinkChain(const stQuestion* question, int value, bool includeLast);

    // --- lists of a question (loaded on first use when absent) ---
    std::string GetConditionAt(stQuestion* question, int index);
    int GetConditionsSize(stQuestion* question);
    std::string GetNextConditionAt(stQuestion* question, int index);
    int GetNextConditionsSize(stQuestion* question);
    std::string GetSetFieldAt(stQuestion* question, int index);
    int GetSetFieldSize(stQuestion* question);
    std::string GetContinueSetFieldAt(stQuestion* question, int index);
    int GetContinueSetFieldSize(stQuestion* question);

    // --- the current question's status ---
    bool GetControlStatus(const std::string& name);
    bool GetImageStatus(const std::string& name);
    bool GetWindowStatus(const std::string& name);
    bool HaveGuidanceTopic();
    bool HaveBrightpathTopic();

    void SetFormRec(stQuestion* question, const FormRec* formRec);
    static std::string GetModuleNameOfScript(const std::string& script);
    void CreateAuditManager(CTaxModuleManager* host, int o1, int o2, int o3, int o4, int o5, int o6);
    void RecordRefundChange();

    // --- review alerts and the predicates that need the interview ---
    bool EvaluateCondition(stQuestion& question, std::string& line);
    bool IsAlertEnabled(stQuestion& question, CTaxModule* module);
    bool PassesEFAlerts(const std::string& argument);
    bool RunEFAlertList(const std::string& script, const std::string& question);
    bool HaveChildren(const std::string& callText);
    bool HaveCopy(const std::string& callText);

    // --- next-question selection ---
    int NextQuestion(int notification, const char* logText = nullptr);

    // Dynamic entries and history captions pass through the mark-up driver
    // (HTMLTextFilter over the module host) unless another filter is set;
    // an empty filter keeps them as written.
    static InterviewScript::DynamicFilter DriverFilter(CTaxModuleManager* host);
    void SetMarkupFilter(InterviewScript::DynamicFilter filter) { markupFilter = std::move(filter); }
    // Makes the review-alert generator (the program's own; a plain one by
    // default).
    void SetAuditManagerFactory(std::function<std::unique_ptr<AuditManager>()> factory)
    {
        auditFactory = std::move(factory);
    }
    // The program's Save (ISRETURNSAVED): true when the return was saved.
    // Without a handler nothing is saved and the answer is false.
    void SetSaveReturnHandler(std::function<bool()> handler) { saveReturn = std::move(handler); }
    bool SaveReturn() { return saveReturn ? saveReturn() : false; }

    CTaxModuleManager* GetModuleManager() const { return m_pModuleManager; }
    AuditManager* GetAuditManager() const { return m_pAuditManager.get(); }
    stQuestion* GetWelcomeBack() const { return m_pWelcomeBack.get(); }
    const RefundChangeEvent& GetRefundEvent() const { return m_refundEvent; }
    const std::string& GetGlobalSubNav() const { return m_globals.subNav; }

    // Members the view reads and clears.
    std::int32_t m_bWalkedBack = 0;
    std::int32_t m_bCopyLoop = 0;
    FormRec m_resumeFormRec;
    FormRec m_curFormRec;
    std::string m_strReturnTo;
    std::int32_t m_bInterviewScript = 1;
    std::int32_t m_bForceAlert = 0;

protected:
    // Script name and question name of a name as LoadQuestion reads it.
    void SplitName(const std::string& name, std::string& script, std::string& question) const;
    // A jump's target: an "IV_" or "AD_" name is script up to its second
    // "_" and question after it (the question's name may hold "_"); another
    // name splits at its last "_"; without one the script is empty.
    static void SplitQualifiedName(const std::string& target, std::string& script, std::string& question);
    CTaxModule* FindScriptModule(const std::string& script) const;
    bool ModuleHasScript(CTaxModule* module, const std::string& script) const;
    bool ReadScriptBlob(CTaxModule* module, const std::string& script, std::vector<unsigned char>& blob) const;
    // Makes a loaded question current: its back-link and history entry (a
    // link), the back move's drop of the last entry, then the rollback list.
    void PlaceQuestion(std::unique_ptr<stQuestion> loaded, const std::string& script, const std::string& question,
                       int flags);
    // Puts an alert into the rollback list, an open branch on the
    // interview's form copy, so that Back returns to it (not during a probe).
    void KeepAlertForBack(std::unique_ptr<stQuestion> alert);

    // Reads the questions of one load: script files beside the program or
    // the modules' compiled blocks.
    class AlertScriptReader;
    class FileScriptReader;
    class ModuleScriptReader;
    // What sets the load from script files apart from the load from module
    // data; each loader says its own where it starts the walk.
    struct AlertWalkOptions {
        // m_bForceAlert shows every alert, whatever its condition and
        // category switch.
        bool honourForceAlert = false;
        // A next alert named within its script is looked for upper-cased.
        bool upperCaseNextName = false;
        // Log lines; "{}" stands for the script or file concerned.
        const char* endlessChainLog = "";    // the chain passes its bound
        const char* jumpUnreadableLog = "";  // an alert's interview script cannot be read
        const char* nextUnreadableLog = "";  // the next alert script cannot be read
    };
    // A question of an interview script as it stands; in an alert script
    // the walk of its chain.
    std::unique_ptr<stQuestion> LoadScriptQuestion(AlertScriptReader& reader, const std::string& script,
                                                   const std::string& name, CTaxModule* module,
                                                   const AlertWalkOptions& options);
    // From the named alert along the chain to the first alert that applies,
    // or to the interview question it sends the user to.
    std::unique_ptr<stQuestion> WalkAlertChain(AlertScriptReader& reader, std::string script, std::string wanted,
                                               CTaxModule* module, const AlertWalkOptions& options);
    // The alert itself or its jump target when one of its conditions applies
    // (the alert is then taken; a jump moves script and wanted); else null.
    std::unique_ptr<stQuestion> ApplyAlert(std::unique_ptr<stQuestion>& alert, AlertScriptReader& reader,
                                           CTaxModule* module, const AlertWalkOptions& options, std::string& script,
                                           std::string& wanted);
    void AdvanceCopyLoop(stQuestion& question, bool logFailures);

    // The parts of NextQuestion: leaving an interview question through its
    // conditions, leaving an alert for its next alert, and the walk back to
    // the latest branch point that still leads somewhere (0 when a kept
    // question stops it or nothing is left).
    bool LeaveByConditions(stQuestion* held, const std::string& logSuffix);
    bool LeaveAlert(stQuestion& held);
    int WalkBackToBranch();
    // The first next-question condition of a branch point that holds sets
    // the target (and the return-to link and the form copy to resume).
    bool FollowBranch(stQuestion& entry, int count, std::string& target);

    // One step of the e-file alert walk: an alert applies (the return fails),
    // the list ends (it passes), or the walk moves on.
    enum class EFListStep { kFails, kPasses, kMoves };
    static constexpr int kMaxEFListSteps = 2000;
    // An alert question: fails when it applies, else moves to its next alert
    // (script and question change) or back to the return point.
    EFListStep EFAlertStep(stQuestion& alert, CTaxModule* module, std::string& script, std::string& question,
                           std::string& returnPoint);
    // A glue question of the list: its first condition that holds, then its
    // next-question conditions, each copy of a copy loop in turn.
    EFListStep EFGlueStep(stQuestion& glue, std::string& question, int& step);
    // A target within the list moves the walk to it; one in another list is
    // walked first (the walk passes on when that list passes).
    EFListStep FollowEFTarget(const std::string& target, std::string& question);
    // The interview's copy moves to the copy after it of the glue's form.
    void MoveToFollowingCopy(const stQuestion& glue);
    void RebuildRefundEvent();
    static bool IsWelcomeBack(const std::string& name);

    CTaxModuleManager* m_pModuleManager = nullptr;
    stQuestion* m_pCurQuestion = nullptr;
    std::string m_csCurScript = "IV_USINTERVIEW_STEP1";
    InterviewScript::ScriptGlobals m_globals;
    int m_nHistoryPos = 0;
    std::vector<std::unique_ptr<InterviewHistoryEntry>> m_history;
    std::vector<std::unique_ptr<stQuestion>> m_rollback;
    std::unique_ptr<stQuestion> m_pWelcomeBack;
    std::unique_ptr<AuditManager> m_pAuditManager;
    RefundChangeEvent m_refundEvent;

    // While set, the load under way is a probe: nothing of the interview or
    // the return may change.
    bool probing = false;
    InterviewScript::DynamicFilter markupFilter;
    BookmarkLookup bookmarkLookup;
    std::function<std::unique_ptr<AuditManager>()> auditFactory;
    std::function<bool()> saveReturn;
};
