/*
 * Finds, reads and places the questions of interview and alert scripts, and keeps the rollback and
 * history lists used for moving back and forth. LoadQuestion splits a name, picks a source and
 * hands the result to PlaceQuestion. An interview script gives the named question itself, while an
 * alert script is walked from alert to alert until one applies. The rollback list owns its
 * questions and m_pCurQuestion only points at one, so code that destroys an entry has to clear
 * that pointer. The history holds separate copies. Condition and field lists are read on first
 * use.
 */
#include "interview/scripts/InterviewManager.h"

#include <algorithm>

#include "foundation/log/ILogger.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "foundation/strings/StrHelpers.h"
#include "store/refund/RefundSnapshot.h"

namespace {

void Log(int level, const std::string& text)
{
    Tax::Log(level, text.c_str());
}

// A log text of the alert walk with "{}" standing for the script or file.
std::string FillPlace(const char* text, const std::string& place)
{
    std::string line = text;
    if (const std::size_t at = line.find("{}"); at != std::string::npos)
        line.replace(at, 2, place);
    return line;
}

// Comments out the page script's equal-height calls (they break the page
// layout of the interview).
void CommentOutEqualHeights(std::string& text)
{
    for (const char* call : {"$j(\".copy\").equalHeights", "$j(\".copy2\").equalHeights"}) {
        const std::string needle = call;
        // The search goes on behind each hit, so it ends even though the call text stays in place.
        // A call with "//" straight before it is left alone, because LoadQuestion passes the
        // current question's text through here after a load and would otherwise add the marks
        // again and again.
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) {
            if (at >= 2 && text.compare(at - 2, 2, "//") == 0)
                continue;
            text.insert(at, "//");
            at += 2;
        }
    }
}

}  // namespace

InterviewManager::InterviewManager(CTaxModuleManager* host) : m_pModuleManager(host), markupFilter(DriverFilter(host))
{
}

InterviewScript::DynamicFilter InterviewManager::DriverFilter(CTaxModuleManager* host)
{
    // The filter keeps the host pointer itself, so the host must outlive this manager and any copy
    // of the filter. A new HTMLTextFilter for each text carries no state from one to the next.
    return [host](const std::string& text) {
        HTMLTextFilter filter;
        filter.m_pModuleManager = host;
        std::string output;
        filter.Filter(output, text);
        return output;
    };
}

InterviewManager::~InterviewManager() = default;

bool InterviewManager::IsWelcomeBack(const std::string& name)
{
    return StrEqualNoCase(name, "WELCOMEBACK") || StrEqualNoCase(name, "WELCOMEBACKDESKTOP");
}

// After an "IV_" or "AD_" prefix the next "_" divides script from question: "IV_USMain_Name_2"
// gives "IV_USMain" and "Name_2". Other names divide at the last "_", as does a prefixed name with
// no second one, so "IV_USMain" gives "IV" and "USMain". Without "_" the script comes back empty,
// which EFAlertStep reads as staying in the current script. `target` must not be one of the two
// outputs, as script is written before target is read again.
void InterviewManager::SplitQualifiedName(const std::string& target, std::string& script, std::string& question)
{
    const bool prefixed = target.compare(0, 3, "IV_") == 0 || target.compare(0, 3, "AD_") == 0;
    const std::size_t second = prefixed ? target.find('_', 3) : std::string::npos;
    const std::size_t at = second != std::string::npos ? second : target.rfind('_');
    if (at == std::string::npos) {
        script.clear();
        question = target;
        return;
    }
    script = target.substr(0, at);
    question = target.substr(at + 1);
}

// Works like SplitQualifiedName for prefixed names with at least three fields. Otherwise the first
// two fields are taken and later ones dropped, so "A_B_C" gives "A" and "B", and a name with no
// "_" is a question of m_csCurScript.
void InterviewManager::SplitName(const std::string& name, std::string& script, std::string& question) const
{
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = name.find('_', begin);
        fields.push_back(name.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos)
            break;
        begin = at + 1;
    }
    const bool prefixed = name.compare(0, 3, "IV_") == 0 || name.compare(0, 3, "AD_") == 0;
    if (prefixed && fields.size() >= 3) {
        SplitQualifiedName(name, script, question);
    } else if (fields.size() >= 2) {
        script = fields[0];
        question = fields[1];
    } else {
        script = m_csCurScript;
        question = name;
    }
}

// The fourth and fifth characters name the module: "IV_USMain" gives FEDERAL, "AD_CAAlerts" gives
// CA. A name of three characters or fewer gives an empty text, for which FindScriptModule returns
// null.
std::string InterviewManager::GetModuleNameOfScript(const std::string& script)
{
    const std::string code = AsciiUpper(script.size() > 3 ? script.substr(3, 2) : std::string());
    return code == "US" ? "FEDERAL" : code;
}

CTaxModule* InterviewManager::FindScriptModule(const std::string& script) const
{
    if (m_pModuleManager == nullptr)
        return nullptr;
    const std::string name = GetModuleNameOfScript(script);
    return name.empty() ? nullptr : m_pModuleManager->FindModule(name.c_str());
}

bool InterviewManager::ModuleHasScript(CTaxModule* module, const std::string& script) const
{
    return module != nullptr && !script.empty() && module->GetStaticData().KeyExists(Tax::xstring(AsciiUpper(script)));
}

// Copies one compiled script into `blob`, which is sized first because GetData writes into the
// buffer it is given. A missing or empty entry gives false and leaves `blob` empty.
bool InterviewManager::ReadScriptBlob(CTaxModule* module, const std::string& script,
                                      std::vector<unsigned char>& blob) const
{
    blob.clear();
    if (!ModuleHasScript(module, script))
        return false;
    const Tax::xstring key(AsciiUpper(script));
    const std::int32_t size = module->GetStaticData().GetDataSize(key);
    if (size <= 0)
        return false;
    blob.resize(static_cast<std::size_t>(size));
    return module->GetStaticData().GetData(key, blob.data()) == 1;
}

// ---------------------------------------------------------------- loading

bool InterviewManager::LoadQuestion(const std::string& name, int flags, stQuestion* out)
{
    if (name.empty()) {
        Log(2, "Invalid question in InterviewManager::LoadQuestion, aborting.");
        return false;
    }
    const bool probe = (flags & LoadFlags::kProbe) != 0;
    std::string script;
    std::string question;
    SplitName(name, script, question);

    // A probe changes nothing: what it sets on the way is put back.
    const std::int32_t interviewScriptBefore = m_bInterviewScript;
    const bool probingBefore = probing;
    // Outside debug mode this flag decides how LoadScriptQuestion reads: 1 returns the named
    // question itself, 0 walks the alert chain from it. It has to be set before loading, and
    // ApplyAlert may turn it to 1 when an alert jumps to an interview question.
    m_bInterviewScript = script.compare(0, 3, "IV_") == 0 ? 1 : 0;
    CTaxModule* module = FindScriptModule(script);
    if (module == nullptr) {
        Log(2, "Invalid script in InterviewManager::LoadQuestion - Possibly missing US or State Abb in name. "
               "script::" + script + "_" + question);
        if (probe)
            m_bInterviewScript = interviewScriptBefore;
        return false;
    }
    // While this is set, IsAlertEnabled leaves EFAlerted alone and KeepAlertForBack drops passed
    // alerts instead of adding them to the rollback list. An outer probe stays in force during a
    // nested ordinary load.
    probing = probing || probe;
    // LoadQuestionFromFile clears m_globals before it reads, so a probe needs this copy to undo
    // that.
    const InterviewScript::ScriptGlobals globalsBefore = m_globals;
    std::unique_ptr<stQuestion> loaded;
    // A script file wins over the module's compiled copy of the same script, and override alerts
    // are tried only when neither exists.
    if (ScriptFileExists(script + ".ivs"))
        loaded = LoadQuestionFromFile(script + ".ivs", question, module);
    else if (ModuleHasScript(module, script))
        loaded = LoadQuestionFromRes(script, question, module);
    else if (StrStartsWithNoCase(script, "AD_") && StrEndsWithNoCase(script, "OVERRIDES"))
        loaded = LoadOverrideQuestion(script, question, module);
    probing = probingBefore;

    if (probe) {
        m_bInterviewScript = interviewScriptBefore;
        m_globals = globalsBefore;
        return loaded != nullptr;
    }
    if (!loaded)
        Log(2, "InterviewManager::LoadQuestion could not load " + script + "_" + question +
                   "; the question on screen stays");
    // With `out` the caller gets a copy and the question is not placed; without it PlaceQuestion
    // takes ownership.
    bool result = false;
    if (loaded && out != nullptr) {
        *out = *loaded;
        result = true;
    } else if (loaded) {
        PlaceQuestion(std::move(loaded), script, question, flags);
        result = true;
    }
    if (m_pCurQuestion != nullptr) {
        CommentOutEqualHeights(m_pCurQuestion->m_strText);
        if (out != nullptr && result)
            CommentOutEqualHeights(out->m_strText);
    }
    // The return target serves one load: PlaceQuestion has used it by now, and a question that
    // could not be read drops it too.
    m_strReturnTo.clear();
    return result;
}

// Takes ownership of a loaded question and adds it to the rollback list. Interview questions
// reached by a link are also copied to the history with their origin, except for audit glue; other
// moves only mark whether they came from the history.
void InterviewManager::PlaceQuestion(std::unique_ptr<stQuestion> loaded, const std::string& script,
                                     const std::string& question, int flags)
{
    const bool historyMove = (flags & (LoadFlags::kBack | LoadFlags::kForward)) != 0;
    const bool keepLast = (flags & (LoadFlags::kKeepLast | LoadFlags::kKeepLast2)) != 0;
    stQuestion* q = loaded.get();
    if (q->m_strScript.empty()) {
        q->m_strScript = script;
        q->m_strName = question;
        m_csCurScript = script;
    } else {
        // An alert chain may have ended in another script than the one asked for, so the
        // question's own script becomes the current one.
        m_csCurScript = q->m_strScript;
    }
    std::string from = "None";
    stQuestion* open = nullptr;
    for (auto it = m_rollback.rbegin(); it != m_rollback.rend(); ++it)
        if (*it && (*it)->m_bDone == 0) {
            open = it->get();
            break;
        }
    if (m_bInterviewScript) {
        if (q->m_nextConditions && !q->m_nextConditions->empty())
            q->m_bBranch = 1;
        const bool link = (IsAlternateMode() && !historyMove) || (IsDesktop() && (flags & LoadFlags::kLink));
        if (link) {
            if (!StrContains(AsciiUpper(q->m_strName), "AUDIT-GLUE")) {
                // The origin is m_strReturnTo if one was set, else the open question's full name
                // when the script changes, else the open question's own origin. Going from Q1 of
                // script A to Q1 of script B records A's question, and B's Q2 after it inherits
                // that origin, so MarkBackLinkChain can find the way out of B.
                if (open != nullptr) {
                    if (!m_strReturnTo.empty())
                        from = m_strReturnTo;
                    else if (open->m_strScript != q->m_strScript)
                        from = open->FullName();
                    else
                        from = open->m_strFrom;
                }
                q->m_strFrom = from;
                q->m_nHistoryIndex = AddQuestionHistory(q);
            }
        } else {
            // Going back discards the newest entry, and the current pointer is cleared before the
            // question it points at is destroyed.
            if (!keepLast && (flags & LoadFlags::kBack) && !m_rollback.empty()) {
                if (m_rollback.back().get() == m_pCurQuestion)
                    m_pCurQuestion = nullptr;
                m_rollback.pop_back();
            }
            q->m_bFromHistory = historyMove ? 1 : 0;
        }
    }
    // Loading the same question again replaces the newest entry, so a reload does not lengthen the
    // way back; kAppend forces a second entry.
    const bool same = !m_rollback.empty() && m_rollback.back() &&
                      StrEqualNoCase(m_rollback.back()->m_strScript, q->m_strScript) &&
                      StrEqualNoCase(m_rollback.back()->m_strName, q->m_strName);
    if (!(flags & LoadFlags::kAppend) && same)
        ReplaceQuestion(GetRollbackCount() - 1, std::move(loaded));
    else
        AddQuestion(std::move(loaded));
    // Has to come after the question is current, because the event is built from m_pCurQuestion.
    RebuildRefundEvent();
}

stQuestion* InterviewManager::GetCurrentQuestion()
{
    if (!IsActive()) {
        Log(2, "Attempting to retrieve a question when the interview is not active");
        return nullptr;
    }
    return m_pCurQuestion;
}

bool InterviewManager::GetPageQuestion(Quorin::PageQuestion& question)
{
    const stQuestion* current = GetCurrentQuestion();
    if (current == nullptr)
        return false;
    question.script = current->m_strScript;
    question.name = current->m_strName;
    question.alertType = current->m_strNav;
    question.moduleIndex = current->m_formRec.moduleIndex;
    return true;
}

// The page asks about the question on screen.
bool InterviewManager::CanBookmark(const Quorin::PageQuestion&)
{
    const stQuestion* current = GetCurrentQuestion();
    // The lookup callbacks are optional: without them nothing can be bookmarked, and FindBookmark
    // answers 0.
    return current != nullptr && bookmarkLookup.canBookmark && bookmarkLookup.canBookmark(*current);
}

int InterviewManager::FindBookmark(const Quorin::PageQuestion&)
{
    const stQuestion* current = GetCurrentQuestion();
    return current != nullptr && bookmarkLookup.findSlot ? bookmarkLookup.findSlot(*current) : 0;
}

// Frees a question wherever it is held: in the rollback list, in m_pWelcomeBack, or by the caller
// alone, in which case it is deleted here. The current pointer is cleared first so that it does
// not point at freed memory, and the caller's pointer is null afterwards.
int InterviewManager::ReleaseQuestion(stQuestion*& question)
{
    if (question == m_pCurQuestion)
        m_pCurQuestion = nullptr;
    for (auto it = m_rollback.begin(); it != m_rollback.end(); ++it)
        if (it->get() == question) {
            m_rollback.erase(it);
            question = nullptr;
            return 1;
        }
    if (m_pWelcomeBack.get() == question)
        m_pWelcomeBack.reset();
    else
        delete question;
    question = nullptr;
    return 1;
}

// ---------------------------------------------------------------- script questions and alert chains

// Where one load reads its questions. Find looks a question up in the
// current script and Read reads the one found; Open makes another script
// current (`place`: what could not be read, for the log).
class InterviewManager::AlertScriptReader {
public:
    virtual ~AlertScriptReader() = default;
    virtual bool Find(const std::string& name) = 0;
    virtual std::unique_ptr<stQuestion> Read(const std::string& name) = 0;
    virtual bool Open(const std::string& script, std::string& place) = 0;
    // A reader of the same kind with its own current script (an alert's jump).
    virtual std::unique_ptr<AlertScriptReader> Another() = 0;
};

// Script files beside the program; the "<GLOBAL>" values met go to `globals`.
class InterviewManager::FileScriptReader : public AlertScriptReader {
public:
    // `globals` refers either to the caller's object or to this reader's own member. Another
    // passes null, so the values of a script that an alert jumps to do not mix into m_globals.
    FileScriptReader(InterviewManager& owner, InterviewScript::ScriptGlobals* shared)
        : manager(owner), globals(shared != nullptr ? *shared : own)
    {
    }
    bool Load(const std::string& file) { return !file.empty() && buffer.Load(file); }
    bool Find(const std::string& name) override
    {
        std::string wanted = name;
        return InterviewScript::FindScriptQuestion(buffer, wanted, 0, globals);
    }
    std::unique_ptr<stQuestion> Read(const std::string& name) override
    {
        return InterviewScript::ParseQuestion(buffer, name, globals);
    }
    bool Open(const std::string& script, std::string& place) override
    {
        place = manager.GetScriptPath(script + ".ivs");
        return Load(place);
    }
    std::unique_ptr<AlertScriptReader> Another() override
    {
        return std::make_unique<FileScriptReader>(manager, nullptr);
    }

private:
    InterviewManager& manager;
    InterviewScript::ScriptGlobals own;
    InterviewScript::ScriptGlobals& globals;
    InterviewScript::ScriptBuffer buffer;
};

// The compiled blocks of the module data files.
class InterviewManager::ModuleScriptReader : public AlertScriptReader {
public:
    explicit ModuleScriptReader(InterviewManager& owner) : manager(owner) {}
    bool Load(CTaxModule* module, const std::string& script) { return manager.ReadScriptBlob(module, script, blob); }
    bool Find(const std::string& name) override
    {
        // Read uses the record kept in `found`, not its name argument, so it has to follow a
        // successful Find, and loading another blob calls for a new Find.
        found = InterviewScript::FindCompiledQuestion(blob.data(), blob.size(), name, 0);
        return found.data != nullptr;
    }
    std::unique_ptr<stQuestion> Read(const std::string&) override
    {
        return InterviewScript::ParseCompiledQuestion(found, manager.markupFilter);
    }
    bool Open(const std::string& script, std::string&) override
    {
        return Load(manager.FindScriptModule(script), script);
    }
    std::unique_ptr<AlertScriptReader> Another() override { return std::make_unique<ModuleScriptReader>(manager); }

private:
    InterviewManager& manager;
    std::vector<unsigned char> blob;
    InterviewScript::CompiledRecord found;
};

// Reads from a script file. Both names are upper-cased, and the four characters of the ending are
// cut from the path to get the script name, so "IV_USMain.ivs" gives "IV_USMAIN".
std::unique_ptr<stQuestion> InterviewManager::LoadQuestionFromFile(const std::string& path, const std::string& name,
                                                                   CTaxModule* module)
{
    const std::string upperPath = AsciiUpper(path);
    const std::string script = upperPath.size() >= 4 ? upperPath.substr(0, upperPath.size() - 4) : upperPath;
    m_globals.Clear();
    FileScriptReader reader(*this, &m_globals);
    if (!reader.Load(GetScriptPath(path)))
        return nullptr;
    return LoadScriptQuestion(
        reader, script, AsciiUpper(name), module,
        {.honourForceAlert = false,
         .upperCaseNextName = true,
         .endlessChainLog = "InterviewManager::LoadQuestionFromFile the alert chain of {} does not end; stopped",
         .jumpUnreadableLog = "Failed to open the file {} in InterviewManager::LoadQuestionFromFile",
         .nextUnreadableLog = "Failed to open the file {} in InterviewManager::LoadQuestionFromFile.  If you are "
                              "running a local audit script that makes an external call (ie a mini alert) you must "
                              "also have the external script local."});
}

std::unique_ptr<stQuestion> InterviewManager::LoadQuestionFromRes(const std::string& script, const std::string& name,
                                                                  CTaxModule* module)
{
    ModuleScriptReader reader(*this);
    if (!reader.Load(module, script))
        return nullptr;
    // Here m_bForceAlert is honoured and next names keep their spelling, the two points in which
    // compiled scripts are walked differently from script files.
    return LoadScriptQuestion(
        reader, script, name, module,
        {.honourForceAlert = true,
         .upperCaseNextName = false,
         .endlessChainLog = "InterviewManager::LoadQuestionFromRes the alert chain of {} does not end; stopped",
         .jumpUnreadableLog =
             "Error loading script from static data manager in InterviewManager::LoadQuestionFromRes",
         .nextUnreadableLog =
             "Error loading script from static data manager in InterviewManager::LoadQuestionFromRes"});
}

// Interview scripts, and each script in debug mode, give the named question without testing its
// conditions. Alert scripts go through the chain, where the name is only the starting point.
std::unique_ptr<stQuestion> InterviewManager::LoadScriptQuestion(AlertScriptReader& reader, const std::string& script,
                                                                 const std::string& name, CTaxModule* module,
                                                                 const AlertWalkOptions& options)
{
    if (!m_bInterviewScript && !IsScriptDebugMode())
        return WalkAlertChain(reader, script, name, module, options);
    if (!reader.Find(name))
        return nullptr;
    auto question = reader.Read(name);
    if (question) {
        question->m_strScript = script;
        question->m_strName = name;
    }
    return question;
}

// Goes from alert to alert until one applies, a name is not found or the step limit is reached.
// `script` and `wanted` are own copies that follow the walk, and ApplyAlert changes them when it
// jumps, so after the loop they name the result.
std::unique_ptr<stQuestion> InterviewManager::WalkAlertChain(AlertScriptReader& reader, std::string script,
                                                             std::string wanted, CTaxModule* module,
                                                             const AlertWalkOptions& options)
{
    constexpr int kMaxAlertSteps = 1000;
    std::unique_ptr<stQuestion> result;
    int steps = 0;
    while (!result && reader.Find(wanted)) {
        // Alerts that name each other in a circle would otherwise loop forever.
        if (++steps > kMaxAlertSteps) {
            Log(2, FillPlace(options.endlessChainLog, script));
            break;
        }
        auto alert = reader.Read(wanted);
        if (!alert)
            break;
        // Must be set before ApplyAlert, as both the condition and the enabled test read the
        // alert's script name.
        alert->m_strScript = script;
        result = ApplyAlert(alert, reader, module, options, script, wanted);
        if (result || !alert)
            break;
        const std::string next = alert->m_strNextAudit;
        // A next without "AD_" stays in this script. With it, the alert is kept for going back and
        // the same reader changes to the other script: "AD_USMore_A1" opens "AD_USMORE" and looks
        // for "A1".
        if (!StrContains(next, "AD_")) {
            wanted = options.upperCaseNextName ? AsciiUpper(next) : next;
            continue;
        }
        SplitQualifiedName(AsciiUpper(next), script, wanted);
        KeepAlertForBack(std::move(alert));
        std::string place;
        if (!reader.Open(script, place)) {
            Log(2, FillPlace(options.nextUnreadableLog, place));
            break;
        }
    }
    if (result) {
        result->m_strScript = script;
        result->m_strName = wanted;
        OnQuestionLoaded(result.get());
    }
    return result;
}

// Tries the alert's conditions in order. Returns the alert itself when an accepted condition has
// no target, the interview question when it has one that can be read, or null with `alert` still
// owned by the caller, who then goes on to the next alert.
std::unique_ptr<stQuestion> InterviewManager::ApplyAlert(std::unique_ptr<stQuestion>& alert,
                                                         AlertScriptReader& reader, CTaxModule* module,
                                                         const AlertWalkOptions& options, std::string& script,
                                                         std::string& wanted)
{
    const bool forced = options.honourForceAlert && m_bForceAlert != 0;
    for (const std::string& condition : *alert->m_conditions) {
        std::string line = condition;
        // Evaluated even when forced, because this call also puts the goto target into `line`.
        const bool holds = EvaluateCondition(*alert, line);
        // IsAlertEnabled runs only after the condition holds, as it may set EFAlerted; a forced
        // alert skips both tests.
        if (!forced && (!holds || !IsAlertEnabled(*alert, module)))
            continue;
        if (line.empty())
            return std::move(alert);
        if (!StrContains(line, "IV_")) {
            Log(2, "Error in InterviewManager::LoadQuestionFromRes - invalid script reference in alert");
            continue;
        }
        std::string jumpScript;
        std::string jumpName;
        SplitQualifiedName(line, jumpScript, jumpName);
        // A separate reader keeps the chain's own script open, so if the jump fails the walk can
        // continue where it was.
        const std::unique_ptr<AlertScriptReader> target = reader.Another();
        std::string place;
        if (!target->Open(jumpScript, place)) {
            Log(2, FillPlace(options.jumpUnreadableLog, place));
            continue;
        }
        std::unique_ptr<stQuestion> jumped = target->Find(jumpName) ? target->Read(jumpName) : nullptr;
        if (!jumped)
            continue;
        // From here the result is an interview question: the names follow the jump, the flag makes
        // PlaceQuestion treat it as one, and the alert is kept for going back.
        script = jumpScript;
        wanted = jumpName;
        m_bInterviewScript = 1;
        KeepAlertForBack(std::move(alert));
        return jumped;
    }
    return nullptr;
}

// Follows the override alerts held by the audit manager, testing only the first condition of each.
// The manager keeps its questions, so the one that fires is returned as a copy. Until
// CreateAuditManager has run there is nothing to find.
std::unique_ptr<stQuestion> InterviewManager::LoadOverrideQuestion(const std::string& script, const std::string& name,
                                                                   CTaxModule* module)
{
    if (!m_pAuditManager)
        return nullptr;
    const stQuestion* alert = m_pAuditManager->GetQuestion(script, name);
    for (int steps = 0; alert != nullptr && steps < 1000; ++steps) {
        auto copy = std::make_unique<stQuestion>(*alert);
        std::string line = copy->m_conditions && !copy->m_conditions->empty() ? copy->m_conditions->front() : "";
        if (EvaluateCondition(*copy, line) && IsAlertEnabled(*copy, module))
            return copy;
        alert = m_pAuditManager->GetQuestion(script, alert->m_strNextAudit);
    }
    return nullptr;
}

// Reads one compiled question as it stands, with no conditions tested and nothing placed. `out`
// changes only on success.
bool InterviewManager::ReadCompiledQuestion(CTaxModule* module, const std::string& script, const std::string& name,
                                            stQuestion& out)
{
    std::vector<unsigned char> blob;
    if (!ReadScriptBlob(module, script, blob))
        return false;
    auto question = InterviewScript::ParseCompiledQuestion(
        InterviewScript::FindCompiledQuestion(blob.data(), blob.size(), name, 0), markupFilter);
    if (!question)
        return false;
    out = *question;
    return true;
}

bool InterviewManager::LoadConditionFromFile(stQuestion& question, CTaxModule*)
{
    // The lists are read only into a question that has none yet; one that already holds a list is
    // refused.
    if (question.HasAnyList()) {
        Log(2, "Invalid use of LoadConditionFromFile - the arrays are not null");
        return false;
    }
    std::string script = AsciiUpper(question.m_strScript);
    if (!StrEndsWithNoCase(script, ".IVS"))
        script += ".IVS";
    std::string name = AsciiUpper(question.m_strName);
    InterviewScript::ScriptBuffer buffer;
    const std::string file = GetScriptPath(script);
    // Local globals, so that reading the lists leaves m_globals as the last question load set
    // them.
    InterviewScript::ScriptGlobals globals;
    if (file.empty() || !buffer.Load(file) || !InterviewScript::FindScriptQuestion(buffer, name, 0, globals))
        return false;
    return InterviewScript::ReadQuestionLists(buffer, question, markupFilter);
}

bool InterviewManager::LoadConditionFromRes(stQuestion& question, CTaxModule* module)
{
    if (question.HasAnyList()) {
        Log(2, "Invalid use of LoadConditionFromRes - the arrays are not null");
        return false;
    }
    std::vector<unsigned char> blob;
    if (!ReadScriptBlob(module, question.m_strScript, blob))
        return false;
    return InterviewScript::ReadCompiledLists(
        InterviewScript::FindCompiledQuestion(blob.data(), blob.size(), question.m_strName, 0), question,
        markupFilter);
}

// Uses the same order as LoadQuestion, file before module data, so the lists come from the kind of
// source the question was read from. A script found in neither, such as a generated override,
// gives false.
bool InterviewManager::LoadConditions(stQuestion& question)
{
    CTaxModule* module = FindScriptModule(question.m_strScript);
    if (module == nullptr) {
        Log(2, "InterviewManager::LoadConditions - DEBUG LOG ENTRY - failed to load conditions for module: " +
                   GetModuleNameOfScript(question.m_strScript));
        return false;
    }
    if (ScriptFileExists(question.m_strScript + ".ivs"))
        return LoadConditionFromFile(question, module);
    if (ModuleHasScript(module, question.m_strScript))
        return LoadConditionFromRes(question, module);
    return false;
}

// ---------------------------------------------------------------- rollback list

bool InterviewManager::AddQuestion(std::unique_ptr<stQuestion> question)
{
    if (!question)
        return false;
    stQuestion* q = question.get();
    if (IsWelcomeBack(q->m_strName)) {
        // Kept out of the rollback list. A welcome-back question held before is destroyed here,
        // and the current pointer is set to the new one right after.
        m_pWelcomeBack = std::move(question);
        m_pCurQuestion = q;
        return true;
    }
    m_rollback.push_back(std::move(question));
    Log(64, "PtrArray added via add--index = " + std::to_string(m_rollback.size() - 1) + "; " + q->FullName() +
                " (B:" + std::to_string(q->m_bBranch) + ", D:" + std::to_string(q->m_bDone) +
                ", H:" + std::to_string(q->m_bFromHistory) + ")");
    m_pCurQuestion = q;
    return true;
}

// Marks a passed alert as an open branch, with the form record of this moment, so that
// PlaceQuestion's search for an undone question can find it. During a probe it is destroyed
// instead of added.
void InterviewManager::KeepAlertForBack(std::unique_ptr<stQuestion> alert)
{
    alert->m_formRec = m_curFormRec;
    alert->m_bBranch = 1;
    alert->m_bDone = 0;
    if (!probing)
        AddQuestion(std::move(alert));
}

// A null question or index -1 counts as nothing to do and returns true; another index outside the
// list returns false. The replacement becomes the current question, whichever entry it replaces.
bool InterviewManager::ReplaceQuestion(int index, std::unique_ptr<stQuestion> question)
{
    if (!question || index == -1)
        return true;
    if (index < 0 || index >= GetRollbackCount()) {
        Log(2, "Unable to replace question - " + question->FullName());
        return false;
    }
    if (m_rollback[static_cast<std::size_t>(index)].get() == m_pCurQuestion)
        m_pCurQuestion = nullptr;
    m_rollback[static_cast<std::size_t>(index)] = std::move(question);
    m_pCurQuestion = m_rollback[static_cast<std::size_t>(index)].get();
    return true;
}

// Unlike AddQuestion, leaves m_pCurQuestion alone and accepts a null entry, so code that walks the
// list has to test for null.
int InterviewManager::AppendRollback(std::unique_ptr<stQuestion> question)
{
    m_rollback.push_back(std::move(question));
    return GetRollbackCount() - 1;
}

stQuestion* InterviewManager::GetRollbackAt(int index) const
{
    return index >= 0 && index < GetRollbackCount() ? m_rollback[static_cast<std::size_t>(index)].get() : nullptr;
}

// Hands the entry over to the caller. m_pCurQuestion is not touched, so if it points at this entry
// it is valid only as long as the caller keeps the question.
std::unique_ptr<stQuestion> InterviewManager::RemoveRollbackAt(int index)
{
    if (index < 0 || index >= GetRollbackCount())
        return nullptr;
    std::unique_ptr<stQuestion> entry = std::move(m_rollback[static_cast<std::size_t>(index)]);
    m_rollback.erase(m_rollback.begin() + index);
    return entry;
}

// Clears the current pointer only if it points into the list, so a current welcome-back question
// stays current.
void InterviewManager::DeallocateRollback()
{
    for (const auto& entry : m_rollback) {
        if (!entry)
            Log(2, "Invalid Question Ptr in InterviewManager::DeallocateRollback");
        else if (entry.get() == m_pCurQuestion)
            m_pCurQuestion = nullptr;
    }
    m_rollback.clear();
}

// ---------------------------------------------------------------- history

int InterviewManager::AddHistory(std::unique_ptr<InterviewHistoryEntry> entry)
{
    if (!entry)
        return -1;
    // When the list is full the oldest entry goes and the others move down by one, so their stored
    // indexes and the position must move too.
    if (m_history.size() >= kMaxHistory) {
        m_history.erase(m_history.begin());
        for (std::size_t i = 0; i < m_history.size(); ++i)
            if (m_history[i] && m_history[i]->kind == InterviewHistoryEntry::kQuestion && m_history[i]->question)
                m_history[i]->question->m_nHistoryIndex = static_cast<std::int32_t>(i);
        SetHistoryPosition(std::max(0, m_nHistoryPos - 1));
    }
    // A new entry cuts off whatever lay ahead: with five entries and position 2, entries 3 and 4
    // go, and the new one takes index 3 unless it repeats the question of entry 2, which it then
    // replaces.
    if (!m_history.empty() && static_cast<std::size_t>(m_nHistoryPos) + 1 < m_history.size())
        m_history.erase(m_history.begin() + m_nHistoryPos + 1, m_history.end());
    const bool isQuestion = entry->kind == InterviewHistoryEntry::kQuestion && entry->question;
    std::string fullName = isQuestion ? entry->question->FullName() : std::string();
    int index = 0;
    const InterviewHistoryEntry* last = m_history.empty() ? nullptr : m_history.back().get();
    if (isQuestion && last != nullptr && last->kind == InterviewHistoryEntry::kQuestion && last->question &&
        StrEqualNoCase(last->question->m_strScript, entry->question->m_strScript) &&
        StrEqualNoCase(last->question->m_strName, entry->question->m_strName)) {
        m_history.back() = std::move(entry);
        index = GetHistoryCount() - 1;
    } else {
        m_history.push_back(std::move(entry));
        index = GetHistoryCount() - 1;
    }
    if (isQuestion)
        Log(64, "History added via add--index = " + std::to_string(index) + ";  " + fullName);
    return index;
}

int InterviewManager::AddQuestionHistory(stQuestion* question)
{
    if (question == nullptr || IsWelcomeBack(question->m_strName))
        return -1;
    question->m_nHistoryIndex = 0;
    // Only what is needed to load the question again and to follow its links is copied; text and
    // lists stay out and can be read again from script and name.
    auto copy = std::make_unique<stQuestion>();
    copy->m_bKeep = question->m_bKeep;
    copy->m_bCompiled = question->m_bCompiled;
    copy->m_bDone = question->m_bDone;
    copy->m_bBranch = question->m_bBranch;
    copy->m_bReopened = question->m_bReopened;
    copy->m_strFrom = question->m_strFrom;
    copy->m_nHistoryIndex = question->m_nHistoryIndex;
    copy->m_strScript = question->m_strScript;
    copy->m_strName = question->m_strName;
    copy->m_strForm = question->m_strForm;
    copy->m_strControls = question->m_strControls;
    copy->m_formRec = question->m_formRec;
    copy->m_bFromHistory = 1;
    auto entry = std::make_unique<InterviewHistoryEntry>();
    entry->kind = InterviewHistoryEntry::kQuestion;
    entry->caption = markupFilter ? markupFilter(question->m_strName) : question->m_strName;
    entry->moduleName = GetModuleNameOfScript(question->m_strScript);
    entry->question = std::move(copy);
    const int index = AddHistory(std::move(entry));
    if (index >= 0)
        SetHistoryPosition(index);
    // PlaceQuestion stores this index in the question it places, which is how SetFormRec later
    // recognises that question.
    return index;
}

int InterviewManager::AddFormHistory(const FormRec& formRec, int flags)
{
    CTaxModule* module = m_pModuleManager != nullptr ? m_pModuleManager->GetModuleAt(formRec.moduleIndex) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr || forms->GetFormCopy(formRec.formId, formRec.copyNumber) == nullptr)
        return -1;
    char title[256] = {};
    char formTitle[256] = {};
    forms->GetModuleTitle(title, sizeof title);
    forms->GetFormTitle(formTitle, sizeof formTitle, formRec.formId);
    auto entry = std::make_unique<InterviewHistoryEntry>();
    // Flags below 1 are stored as 0 with the plain kind: -1 and 0 give kForm, while 3 gives
    // kFormWithFlags with 3.
    entry->kind = flags < 1 ? InterviewHistoryEntry::kForm : InterviewHistoryEntry::kFormWithFlags;
    entry->caption = std::string(title) + " " + formTitle;
    entry->moduleName = module->GetName();
    entry->formRec = formRec;
    entry->flags = flags < 1 ? 0 : flags;
    const int index = AddHistory(std::move(entry));
    if (index >= 0)
        SetHistoryPosition(index);
    return index;
}

// Unlike AddQuestionHistory, stores a full copy of the request. The index is written into the copy
// afterwards, because it is known only once AddHistory has trimmed the list.
int InterviewManager::AppendHistoryRequest(const stQuestion& request)
{
    if (IsWelcomeBack(request.m_strName))
        return -1;
    auto entry = std::make_unique<InterviewHistoryEntry>();
    entry->kind = InterviewHistoryEntry::kQuestion;
    entry->caption = markupFilter ? markupFilter(request.m_strName) : request.m_strName;
    entry->moduleName = GetModuleNameOfScript(request.m_strScript);
    entry->question = std::make_unique<stQuestion>(request);
    entry->question->m_bFromHistory = 1;
    const int index = AddHistory(std::move(entry));
    if (index >= 0) {
        m_history[static_cast<std::size_t>(index)]->question->m_nHistoryIndex = index;
        SetHistoryPosition(index);
    }
    return index;
}

const InterviewHistoryEntry* InterviewManager::GetHistoryAt(int index) const
{
    return index >= 0 && index < GetHistoryCount() ? m_history[static_cast<std::size_t>(index)].get() : nullptr;
}

// Changes question entries only; form entries and indexes outside the list are left alone.
// SetHistoryForm covers both kinds.
void InterviewManager::SetHistoryFormRec(int index, const FormRec* formRec)
{
    if (formRec == nullptr || index < 0 || index >= GetHistoryCount())
        return;
    InterviewHistoryEntry* entry = m_history[static_cast<std::size_t>(index)].get();
    if (entry == nullptr || entry->kind != InterviewHistoryEntry::kQuestion || !entry->question)
        return;
    entry->question->m_formRec = *formRec;
    entry->question->m_nHistoryIndex = index;
}

void InterviewManager::SetHistoryForm(int index, const FormRec& formRec, const std::string& caption)
{
    if (index < 0 || index >= GetHistoryCount()) return;
    InterviewHistoryEntry* entry = m_history[static_cast<std::size_t>(index)].get();
    if (entry == nullptr) return;
    if (entry->kind == InterviewHistoryEntry::kQuestion) {
        if (entry->question) entry->question->m_formRec = formRec;
    } else {
        entry->formRec = formRec;
    }
    if (!caption.empty()) entry->caption = caption;
}

void InterviewManager::DeallocateHistoryList()
{
    for (const auto& entry : m_history)
        if (!entry)
            Log(2, "Invalid CHistory Ptr in InterviewManager::DeallocateHistoryList");
    m_history.clear();
    SetHistoryPosition(0);
    DeallocateRollback();
    // DeallocateRollback leaves a current welcome-back question in place, so the pointer is
    // cleared here for that case too.
    m_pCurQuestion = nullptr;
}

// Follows the m_strFrom links backwards from `question` and marks each entry on the way done or
// reopened. With A from None, B from A and C from B, starting at C, B matches, the link becomes A,
// then A matches. Returns false if nothing matched.
bool InterviewManager::MarkBackLinkChain(const stQuestion* question, int value, bool includeLast)
{
    if (question == nullptr)
        return false;
    std::string link = question->m_strFrom;
    bool marked = false;
    for (int i = GetRollbackCount() - (includeLast ? 1 : 2); i >= 0; --i) {
        stQuestion* entry = m_rollback[static_cast<std::size_t>(i)].get();
        if (entry == nullptr)
            continue;
        const std::string full = entry->FullName();
        if (StrEqualNoCase(full, link)) {
            if (value == 0) {
                entry->m_bDone = 0;
                entry->m_bReopened = 1;
            } else {
                entry->m_bDone = value;
                entry->m_bReopened = 0;
            }
            link = entry->m_strFrom;
            marked = true;
        } else if (value == 0 && StrContains(AsciiUpper(full), "AUDIT-GLUE")) {
            // When reopening, glue entries off the chain are marked done, so that PlaceQuestion
            // does not take one as the open question.
            entry->m_bDone = 1;
        }
    }
    return marked;
}

// ---------------------------------------------------------------- lists and status

namespace {

QuestionList* ListOf(stQuestion* question, int which)
{
    return question != nullptr ? question->List(which).get() : nullptr;
}

}  // namespace

// Defines a pair of accessors for one list, which is read on first use. A list still null after
// LoadConditions gives size 0 and an empty text, as an index outside the list gives an empty text.
// The text is returned by value, so it stays valid when the question is freed.
#define INTERVIEW_LIST_ACCESSORS(GetAt, GetSize, which, atText, sizeText)                       \
    std::string InterviewManager::GetAt(stQuestion* question, int index)                       \
    {                                                                                            \
        if (question == nullptr) {                                                               \
            Log(2, std::string(atText) + std::to_string(index));                                 \
            return {};                                                                           \
        }                                                                                        \
        if (!ListOf(question, which))                                                            \
            LoadConditions(*question);                                                           \
        QuestionList* list = ListOf(question, which);                                            \
        if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size())     \
            return {};                                                                           \
        return (*list)[static_cast<std::size_t>(index)];                                         \
    }                                                                                            \
    int InterviewManager::GetSize(stQuestion* question)                                          \
    {                                                                                            \
        if (question == nullptr) {                                                               \
            Log(2, sizeText);                                                                    \
            return 0;                                                                            \
        }                                                                                        \
        if (!ListOf(question, which))                                                            \
            LoadConditions(*question);                                                           \
        QuestionList* list = ListOf(question, which);                                            \
        return list != nullptr ? static_cast<int>(list->size()) : 0;                             \
    }

// The numbers choose the list: 7 conditions, 6 next conditions, 4 set-field and 5
// continue-set-field entries.
INTERVIEW_LIST_ACCESSORS(GetConditionAt, GetConditionsSize, 7,
                         "InterviewManager::GetConditionAt - DEBUG LOG ENTRY - failed checking index: ",
                         "InterviewManager::GetConditionsSize - DEBUG LOG ENTRY - failed")
INTERVIEW_LIST_ACCESSORS(GetNextConditionAt, GetNextConditionsSize, 6,
                         "InterviewManager::GetConditionAt - DEBUG LOG ENTRY - failed checking index: ",
                         "InterviewManager::GetNextConditionsSize - DEBUG LOG ENTRY - failed")
INTERVIEW_LIST_ACCESSORS(GetSetFieldAt, GetSetFieldSize, 4,
                         "InterviewManager::GetSetFieldAt - DEBUG LOG ENTRY - failed checking index: ",
                         "InterviewManager::GetSetFieldSize - DEBUG LOG ENTRY - failed")
INTERVIEW_LIST_ACCESSORS(GetContinueSetFieldAt, GetContinueSetFieldSize, 5,
                         "InterviewManager::GetContinueSetFieldAt - DEBUG LOG ENTRY - failed checking index: ",
                         "InterviewManager::GetContinueSetFieldSize - DEBUG LOG ENTRY - failed")

#undef INTERVIEW_LIST_ACCESSORS

bool InterviewManager::GetControlStatus(const std::string& name)
{
    if (m_pCurQuestion == nullptr) {
        Log(2, "Invalid m_pCurQuestion in InterviewManager::GetControlStatus");
        return false;
    }
    // A substring test, so asking for "Next" also matches a longer control name that contains it.
    // The image and window tests work in the same way.
    return StrContains(m_pCurQuestion->m_strControls, name.c_str());
}

bool InterviewManager::GetImageStatus(const std::string& name)
{
    if (m_pCurQuestion == nullptr) {
        Log(2, "Invalid m_pCurQuestion in InterviewManager::GetImageStatus");
        return false;
    }
    return StrContains(m_pCurQuestion->m_strNav, name.c_str());
}

bool InterviewManager::GetWindowStatus(const std::string& name)
{
    if (m_pCurQuestion == nullptr) {
        Log(2, "Invalid m_pCurQuestion in InterviewManager::GetWindowStatus");
        return false;
    }
    return StrContains(m_pCurQuestion->m_strWindows, name.c_str());
}

bool InterviewManager::HaveGuidanceTopic()
{
    if (m_pCurQuestion == nullptr) {
        Log(2, "Invalid m_pCurQuestion in InterviewManager::HaveGuidanceTopic");
        return false;
    }
    return m_pCurQuestion->m_guidanceTopics && !m_pCurQuestion->m_guidanceTopics->empty();
}

bool InterviewManager::HaveBrightpathTopic()
{
    if (m_pCurQuestion == nullptr) {
        Log(2, "Invalid m_pCurQuestion in InterviewManager::HaveBrightpathTopic");
        return false;
    }
    return m_pCurQuestion->m_expertHelpTopics && !m_pCurQuestion->m_expertHelpTopics->empty();
}

void InterviewManager::SetFormRec(stQuestion* question, const FormRec* formRec)
{
    if (question == nullptr || formRec == nullptr) {
        Log(2, "Invalid parameters used in InterviewManager::SetFormRec");
        return;
    }
    // The same record goes to m_curFormRec, the given question, its rollback entry and the current
    // question, as each may be a separate object with its own copy.
    m_curFormRec = *formRec;
    // The question given keeps it, whichever list it belongs to (a glue
    // question passed over, a request not yet placed).
    question->m_formRec = *formRec;
    // Questions are matched by history index, and only the newest match is changed, since several
    // entries can carry the same index.
    for (auto it = m_rollback.rbegin(); it != m_rollback.rend(); ++it)
        if (*it && (*it)->m_nHistoryIndex == question->m_nHistoryIndex) {
            (*it)->m_formRec = *formRec;
            break;
        }
    if (m_pCurQuestion != nullptr && m_pCurQuestion->m_nHistoryIndex == question->m_nHistoryIndex)
        m_pCurQuestion->m_formRec = *formRec;
    // The event holds the form name and copy taken from the record, so it has to be built anew.
    RebuildRefundEvent();
}

void InterviewManager::CreateAuditManager(CTaxModuleManager* host, int o1, int o2, int o3, int o4, int o5, int o6)
{
    // The old manager is destroyed before the new one is built. A factory may return null; then
    // there is no manager, and LoadOverrideQuestion finds nothing.
    m_pAuditManager.reset();
    m_pAuditManager = auditFactory ? auditFactory() : std::make_unique<AuditManager>();
    if (m_pAuditManager)
        m_pAuditManager->Initialize(host, {o1, o2, o3, o4, o5, o6});
}

void InterviewManager::RebuildRefundEvent()
{
    // Starting from an empty event keeps an earlier question's data from being recorded when there
    // is no current question.
    m_refundEvent = RefundChangeEvent{};
    if (m_pCurQuestion == nullptr || m_pModuleManager == nullptr || m_pModuleManager->GetRefundSnapshot() == nullptr)
        return;
    const FormRec& rec = m_pCurQuestion->m_formRec;
    CTaxModule* module = m_pModuleManager->GetModuleAt(rec.moduleIndex);
    char title[256] = {};
    if (module != nullptr && module->GetFormManager() != nullptr)
        module->GetFormManager()->GetModuleTitle(title, sizeof title);
    m_refundEvent = RefundSnapshot::MakeQuestionChange(m_pCurQuestion->m_strScript, m_pCurQuestion->m_strName, title,
                                                       m_pCurQuestion->m_strSubNav, m_pCurQuestion->m_strText);
    // With a formId of 0 no form is looked up, and the event's form name and copy stay at their
    // defaults.
    if (module != nullptr && module->GetFormManager() != nullptr && rec.formId != 0) {
        char formName[64] = {};
        module->GetFormManager()->GetFormName(formName, sizeof formName, rec.formId);
        m_refundEvent.formName = Tax::xstring(formName);
        m_refundEvent.formCopyID = rec.copyNumber;
    }
}

// Records the event prepared by the last RebuildRefundEvent, so it describes the question as it
// was then, not at the time of this call.
void InterviewManager::RecordRefundChange()
{
    if (m_pModuleManager != nullptr && m_pModuleManager->GetRefundSnapshot() != nullptr)
        m_pModuleManager->GetRefundSnapshot()->RecordChange(m_refundEvent);
}
