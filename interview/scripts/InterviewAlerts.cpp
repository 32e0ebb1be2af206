// Review-alert categories, the e-file alert walk and the copy predicates.
#include <cstdio>
#include <cstdlib>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/CompoundCondition.h"
#include "interview/scripts/InterviewManager.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"

namespace {

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool HasAny(const std::string& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        if (Has(text, part))
            return true;
    return false;
}

// The category switches, in the order of the table below.
enum Switch {
    // Each value indexes kSwitchNames and the on[] array, so a switch added here needs its name at
    // the same place there; kSwitchCount stays last because it sizes both.
    AllAlerts, RedAlerts, YellowAlerts, GreenAlerts, EFAlerts, EFByPass, EFQualifiesAlerts, ExtensionAlerts,
    BankAlerts, TaxSavingAlerts, SS, SSEFQual, SSEF, NR, NREFQual, NREF, NRExtension, F990N, F990NQual, F990NEF,
    F990PF, F990PFQual, F990PFEF, F990TExtension, kSwitchCount
};

constexpr const char* kSwitchNames[kSwitchCount] = {
    "AllAlerts", "RedAlerts", "YellowAlerts", "GreenAlerts", "EFAlerts", "EFByPass", "EFQualifiesAlerts",
    "ExtensionAlerts", "BankAlerts", "TaxSavingAlerts", "1040SSAlerts", "1040SSEFQualAlerts", "1040SSEFAlerts",
    "1040NRAlerts", "1040NREFQualAlerts", "1040NREFAlerts", "1040NRExtensionAlerts", "F990NAlerts",
    "F990NQualAlerts", "F990NEFAlerts", "F990PFAlerts", "F990PFQualAlerts", "F990PFEFAlerts",
    "F990TExtensionAlerts"};

struct AlertRow {
    // A row matches when the question's image text contains one of `images` and the switch `on` is
    // set; `efile` rows also write the EFAlerted field.
    std::initializer_list<const char*> images;
    Switch on;
    bool efile;
};

// The first matching row wins, so order matters: rows that list IDB_OVERRIDE beside their own
// image catch an override first, and the last row takes what is left while EFAlerts is on.
const AlertRow kRows[] = {
    {{"IDB_F990TEXTENSIONALERT"}, F990TExtension, true},
    {{"IDB_F990PFEFALERT"}, F990PFEF, true},
    {{"IDB_F990PFQUALALERT", "IDB_OVERRIDE"}, F990PFQual, true},
    {{"IDB_F990PFALERT"}, F990PF, true},
    {{"IDB_F990NEFALERT"}, F990NEF, true},
    {{"IDB_F990NQUALALERT"}, F990NQual, true},
    {{"IDB_F990NALERT"}, F990N, true},
    {{"IDB_REDALERT"}, RedAlerts, false},
    {{"IDB_YELLOWALERT"}, YellowAlerts, false},
    {{"IDB_GREENALERT"}, GreenAlerts, false},
    {{"IDB_TAXSAVINGALERT"}, TaxSavingAlerts, false},
    {{"IDB_EFQUALALERT", "IDB_OVERRIDE"}, EFQualifiesAlerts, true},
    {{"IDB_EFALERT"}, EFAlerts, true},
    {{"IDB_EXTENSIONALERT"}, ExtensionAlerts, true},
    {{"IDB_HSBCALERT"}, BankAlerts, true},
    {{"IDB_1040SSREDALERT", "IDB_1040SSYELLOWALERT", "IDB_OVERRIDE"}, SS, true},
    {{"IDB_1040SSEFQUALALERT", "IDB_OVERRIDE"}, SSEFQual, true},
    {{"IDB_1040SSEFALERT"}, SSEF, true},
    {{"IDB_1040NRREDALERT", "IDB_1040NRYELLOWALERT", "IDB_1040NRGREENALERT", "IDB_OVERRIDE"}, NR, true},
    {{"IDB_1040NREFQUALALERT", "IDB_OVERRIDE"}, NREFQual, true},
    {{"IDB_1040NREFALERT"}, NREF, true},
    {{"IDB_1040NREXTENSIONALERT"}, NRExtension, true},
    {{"IDB_OVERRIDE"}, EFAlerts, true},
};

// Index of the last row of kRows, counted from 0; it has to change when rows are added or removed
// above it.
constexpr int kOverrideRow = 22;

void Log(int level, const std::string& text)
{
    Tax::Log(level, text.c_str());
}

// The first two characters name the module: "USFAudit" gives FEDERAL, a form starting with "ca"
// gives CA.
std::string ModuleNameOfForm(const std::string& form)
{
    const std::string code = AsciiUpper(form.substr(0, 2));
    return code == "US" ? "FEDERAL" : code;
}

}  // namespace

// `line` goes in as the condition text and comes back as its upper-cased goto target, even when
// the condition is false. Callers therefore pass a copy, so the question's stored list keeps its
// text for the next evaluation.
bool InterviewManager::EvaluateCondition(stQuestion& question, std::string& line)
{
    const bool alert = AsciiUpper(question.m_strScript).compare(0, 3, "AD_") == 0;
    CCompoundCondition condition(line, *this, m_pModuleManager, question, GetConditionMode(), alert);
    const int result = condition.Evaluate();
    line = AsciiUpper(condition.GetGotoTarget());
    return result != 0;
}

// Reads the switches from the federal module, whichever module the alert belongs to, and decides
// by the question's image names. Without a federal form manager no alert is enabled.
bool InterviewManager::IsAlertEnabled(stQuestion& question, CTaxModule*)
{
    CTaxModule* federal = m_pModuleManager != nullptr ? m_pModuleManager->GetModuleAt(1) : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr)
        return false;
    bool on[kSwitchCount];
    for (int i = 0; i < kSwitchCount; ++i)
        on[i] = forms->GetNamedInt(kSwitchNames[i]) != 0;
    // Outside "AD_US" scripts some 1040NR and 1040SS switches also turn on general ones: with only
    // 1040NRAlerts set, an IDB_REDALERT question of an "AD_CA" script is enabled, one of an
    // "AD_US" script is not.
    if (!StrStartsWithNoCase(question.m_strScript, "AD_US")) {
        if (on[NR])
            on[RedAlerts] = on[YellowAlerts] = on[GreenAlerts] = true;
        if (on[NREFQual] || on[SSEFQual])
            on[EFQualifiesAlerts] = true;
        if (on[NREF])
            on[EFAlerts] = true;
    }
    const std::string type = AsciiUpper(question.m_strNav);
    // AllAlerts answers without the table and leaves EFAlerted alone. Only a skipped image with no
    // kept one is held back: "IDB_EFALERT" gives false, "IDB_EFALERT IDB_OVERRIDE" and an empty
    // text give true.
    if (on[AllAlerts]) {
        const bool skipped = HasAny(type, {"IDB_EFALERT", "IDB_EXTENSIONALERT", "IDB_HSBCALERT", "IDB_TAXSAVINGALERT",
                                           "IDB_1040SSEFALERT", "IDB_1040SSREDALERT", "IDB_1040SSYELLOWALERT",
                                           "IDB_1040SSEFQUALALERT", "IDB_1040NREFALERT", "IDB_1040NRREDALERT",
                                           "IDB_1040NRYELLOWALERT", "IDB_1040NRGREENALERT", "IDB_1040NREFQUALALERT",
                                           "IDB_1040NREXTENSIONALERT"});
        const bool kept = HasAny(type, {"IDB_OVERRIDE", "IDB_REDALERT", "IDB_GREENALERT", "IDB_YELLOWALERT",
                                        "IDB_F990TEXTENSIONALERT", "IDB_F990PFEFALERT", "IDB_F990PFQUALALERT",
                                        "IDB_F990PFALERT", "IDB_F990NEFALERT", "IDB_F990NQUALALERT", "IDB_F990NALERT"});
        return !(skipped && !kept);
    }
    for (int row = 0; row < static_cast<int>(std::size(kRows)); ++row) {
        const AlertRow& entry = kRows[row];
        if (!HasAny(type, entry.images) || !on[entry.on])
            continue;
        // A probe only asks whether a question loads: the return is left alone.
        if (entry.efile && !probing) {
            // EFAlerted is cleared on a bypass and set otherwise. IsEFBypass counts only for the
            // plain override row, while the EFByPass switch counts for each e-file row.
            const bool bypass = on[EFByPass] || (row == kOverrideRow && IsEFBypass());
            ModuleAccess::SetFieldValue(federal, "EFAlerted", bypass ? 0 : 1, 0);
        }
        return true;
    }
    return false;
}

// Sets the federal switches for an e-file check, builds a new audit manager for the override
// alerts, then walks the list named by the argument, or the default list when it is empty.
bool InterviewManager::PassesEFAlerts(const std::string& argument)
{
    const std::int32_t interviewScriptBefore = m_bInterviewScript;
    // With the flag at 0, LoadScriptQuestion would walk an alert chain outside debug mode. The
    // walk here needs each named question as it stands, so the flag stays nonzero until the end.
    if (m_bInterviewScript == 0)
        m_bInterviewScript = 1;
    CTaxModule* federal = m_pModuleManager != nullptr ? m_pModuleManager->FindModule("FEDERAL") : nullptr;
    if (federal != nullptr) {
        // AllAlerts has to be off, because IsAlertEnabled answers from it before it looks at
        // EFAlerts or the other switches.
        ModuleAccess::SetModuleFieldValue(federal, "AllAlerts", 0, 1, true);
        ModuleAccess::SetModuleFieldValue(federal, "EFAlerts", 1, 1, true);
        ModuleAccess::SetFieldValue(federal, "Modified", 0, 0);
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 0, 0);
        Tax::ProductInfo* product = m_pModuleManager->GetProductInfo();
        if (product != nullptr && product->is1040()) {
            if (federal->GetNamedInt("Print1040SS") != 0) {
                // A 1040SS return swaps the general e-file switch for its own. It is tested first,
                // so it wins when a 1040NR print field is set too.
                ModuleAccess::SetModuleFieldValue(federal, "EFAlerts", 0, 1, true);
                ModuleAccess::SetModuleFieldValue(federal, "1040SSEFAlerts", 1, 1, true);
            } else if (federal->GetNamedInt("Print1040NR") != 0 || federal->GetNamedInt("Print1040NREZ") != 0) {
                ModuleAccess::SetModuleFieldValue(federal, "EFAlerts", 0, 1, true);
                ModuleAccess::SetModuleFieldValue(federal, "1040NREFAlerts", 1, 1, true);
            }
        }
        IFormManager* forms = federal->GetFormManager();
        const std::uint16_t audit = forms != nullptr ? forms->GetFormId("USFAudit") : 0;
        if (ICalcForm* copy = audit != 0 ? forms->GetFormCopyAt(audit, 1) : nullptr)
            copy->Recalculate();
    }
    CreateAuditManager(m_pModuleManager, 1, 1, 0, 1, 1, 0);
    // The walk moves m_curFormRec through form copies, so the record is put back afterwards.
    const FormRec saved = m_curFormRec;
    bool passes = true;
    if (argument.empty()) {
        passes = RunEFAlertList("IV_USEFAuditList", "Audit-Glue-US");
    } else {
        std::string script;
        std::string question;
        SplitQualifiedName(argument, script, question);
        passes = RunEFAlertList(script, question);
    }
    m_curFormRec = saved;
    m_bInterviewScript = interviewScriptBefore;
    return passes;
}

// Walks a list question by question until a step passes or fails. Glue questions can start further
// lists through FollowEFTarget, which calls back here, so lists nest and `depth` limits them.
bool InterviewManager::RunEFAlertList(const std::string& startScript, const std::string& startQuestion)
{
    // The walk follows the scripts' own jumps; a chain that names itself again
    // must still end.
    constexpr int kMaxDepth = 16;
    static thread_local int depth = 0;
    if (depth >= kMaxDepth) {
        Log(2, "InterviewManager::RunEFAlertList the e-file alert lists call each other too deeply; stopped at " +
                   startScript + "_" + startQuestion);
        return false;
    }
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } guard;

    std::string script = startScript;
    std::string question = startQuestion;
    CTaxModule* module = FindScriptModule(script);
    // A script whose module is not present has nothing to check, so it counts as passed.
    if (module == nullptr)
        return true;
    std::string returnPoint;
    // `step` is handed to EFGlueStep by reference, so the conditions tested there use up the same
    // budget as the questions visited here.
    for (int step = 0; step < kMaxEFListSteps; ++step) {
        std::unique_ptr<stQuestion> q;
        if (ScriptFileExists(script + ".ivs")) {
            q = LoadQuestionFromFile(script + ".ivs", question, module);
        } else if (ModuleHasScript(module, script)) {
            q = LoadQuestionFromRes(script, question, module);
        } else if (StrStartsWithNoCase(script, "AD_") &&
                   StrEndsWithNoCase(script, "OVERRIDES")) {
            // LoadOverrideQuestion follows the override chain by itself and returns the first
            // alert that fires, so one call settles the list: a question found means failure.
            return LoadOverrideQuestion(script, question, module) == nullptr;
        }
        if (!q) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "Invalid question reference encountered while evaluating \"EFAlertsPassed\" condition (%s_%s)",
                          script.c_str(), question.c_str());
            Log(2, text);
            return false;
        }
        const EFListStep next = Has(AsciiUpper(script), "AD_") ? EFAlertStep(*q, module, script, question, returnPoint)
                                                           : EFGlueStep(*q, question, step);
        if (next != EFListStep::kMoves)
            return next == EFListStep::kPasses;
        CTaxModule* nextModule = FindScriptModule(script);
        if (nextModule == nullptr)
            return true;
        module = nextModule;
    }
    Log(2, "InterviewManager::RunEFAlertList the e-file alert list " + startScript + "_" + startQuestion +
               " does not end; stopped");
    return false;
}

// Fails on the first condition that holds for an enabled alert, else moves on. `returnPoint`
// belongs to one RunEFAlertList call and remembers where to resume after a side chain.
InterviewManager::EFListStep InterviewManager::EFAlertStep(stQuestion& alert, CTaxModule* module,
                                                           std::string& script, std::string& question,
                                                           std::string& returnPoint)
{
    for (const std::string& condition : *alert.m_conditions) {
        std::string line = condition;
        if (EvaluateCondition(alert, line) && IsAlertEnabled(alert, module))
            return EFListStep::kFails;
    }
    if (alert.m_nextConditions && !alert.m_nextConditions->empty() && returnPoint.empty()) {
        // The alert's own next is kept as the return point. If the condition holds, its target is
        // visited next; if not, the same alert is read again, and with a return point set the
        // second branch then follows m_strNextAudit.
        returnPoint = alert.m_strNextAudit;
        std::string line = alert.m_nextConditions->front();
        if (EvaluateCondition(alert, line))
            question = line;
    } else if (!alert.m_strNextAudit.empty() && alert.m_strNextAudit.compare(0, 2, "//") != 0) {
        // A next that starts with "//" counts as none. "AD_USAlerts_Q5" changes both names, plain
        // "Q5" only the question.
        std::string nextScript;
        std::string nextQuestion;
        SplitQualifiedName(alert.m_strNextAudit, nextScript, nextQuestion);
        question = nextQuestion;
        if (!nextScript.empty())
            script = nextScript;
    } else if (returnPoint.empty()) {
        return EFListStep::kPasses;
    } else {
        // The side chain has ended. Clearing the return point lets the next end finish the list.
        std::string back;
        SplitQualifiedName(returnPoint, back, question);
        if (!back.empty())
            script = back;
        returnPoint.clear();
    }
    return EFListStep::kMoves;
}

// The first condition that holds picks where to go. When it has no target or its list passes, the
// next conditions follow, so kPasses from FollowEFTarget means go on.
InterviewManager::EFListStep InterviewManager::EFGlueStep(stQuestion& glue, std::string& question, int& step)
{
    SetUpQuestionFormRec(glue);
    for (const std::string& condition : *glue.m_conditions) {
        std::string line = condition;
        if (!EvaluateCondition(glue, line))
            continue;
        if (line.empty())
            break;
        if (const EFListStep next = FollowEFTarget(line, question); next != EFListStep::kPasses)
            return next;
        break;
    }
    const QuestionList next = glue.m_nextConditions ? *glue.m_nextConditions : QuestionList();
    for (std::size_t i = 0; i < next.size() && step < kMaxEFListSteps; ++i, ++step) {
        std::string line = next[i];
        if (!EvaluateCondition(glue, line))
            continue;
        const bool advance = StrStartsWithNoCase(next[i], "HAVENEXTCOPY(");
        // The copy advances before the target runs, so the target's list works on the new copy.
        // With copies 1 to 3 and copy 1 current, the list runs for 2 and 3, then the condition
        // fails.
        if (advance)
            MoveToFollowingCopy(glue);
        if (const EFListStep outcome = FollowEFTarget(line, question); outcome != EFListStep::kPasses)
            return outcome;
        // At i = 0 this wraps, which unsigned arithmetic allows, and the loop's ++i brings it back
        // to 0. ++step still counts each repeat, so the loop stays bounded.
        if (advance)
            --i;  // every following copy is tested in turn
    }
    return EFListStep::kPasses;
}

// A target without "_" is a question of the same script and moves the walk there; one with "_"
// names another list, which is run to its end in a nested call.
InterviewManager::EFListStep InterviewManager::FollowEFTarget(const std::string& target, std::string& question)
{
    if (target.find('_') == std::string::npos) {
        question = target;
        return EFListStep::kMoves;
    }
    std::string listScript;
    std::string listQuestion;
    SplitQualifiedName(target, listScript, listQuestion);
    return RunEFAlertList(listScript, listQuestion) ? EFListStep::kPasses : EFListStep::kFails;
}

void InterviewManager::MoveToFollowingCopy(const stQuestion& glue)
{
    const std::string form = StrTrimmed(glue.m_strForm.substr(0, glue.m_strForm.find(',')));
    FormLocator current(m_pModuleManager, Tax::xstring(form), m_curFormRec.copyNumber, false);
    if (current.GetForm() == nullptr)
        return;
    // The following copy is found by position, GetCopyIndex() + 1, but the record stores its copy
    // number. With no following copy the record stays as it is.
    FormLocator following(m_pModuleManager, Tax::xstring(form),
                          static_cast<std::uint16_t>(current.GetForm()->GetCopyIndex() + 1), true);
    if (following.GetForm() != nullptr)
        m_curFormRec.copyNumber = following.GetForm()->GetCopyNumber();
}

// Parent and child form are each looked up in the module their first two letters name, so they may
// sit in different modules. A name that cannot be resolved gives false.
bool InterviewManager::HaveChildren(const std::string& callText)
{
    if (m_pModuleManager == nullptr)
        return false;
    const std::string form = CCompoundCondition::CallArgument(callText, 1);
    const std::string copyText = AsciiUpper(CCompoundCondition::CallArgument(callText, 2));
    const std::string child = CCompoundCondition::CallArgument(callText, 3);
    if (form.size() < 2 || child.size() < 2)
        return false;
    CTaxModule* module = m_pModuleManager->FindModule(ModuleNameOfForm(form).c_str());
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0)
        return false;
    // CURRENTCOPY takes the current record's number and NEWCOPY leaves 0. Other text is read as a
    // position; if no copy is there, the value itself is tried as the copy number.
    int copyNumber = 0;
    if (copyText == "CURRENTCOPY") {
        copyNumber = m_curFormRec.copyNumber;
    } else if (copyText != "NEWCOPY") {
        const int position = std::atoi(copyText.c_str());
        ICalcForm* at = forms->GetFormCopyAt(formId, position);
        copyNumber = at != nullptr ? at->GetCopyNumber() : position;
    }
    ICalcForm* parent = forms->GetFormCopy(formId, static_cast<std::uint16_t>(copyNumber));
    if (parent == nullptr)
        return false;
    CTaxModule* childModule = m_pModuleManager->FindModule(ModuleNameOfForm(child).c_str());
    IFormManager* childForms = childModule != nullptr ? childModule->GetFormManager() : nullptr;
    const std::uint16_t childId = childForms != nullptr ? childForms->GetFormId(child.c_str()) : 0;
    return childId != 0 && childForms->GetChildCopiesOf(parent, childId) != 0;
}

// The function name in the call text decides the test: "HAVECOPY" asks for a first copy, another
// name such as HAVENEXTCOPY for a copy after the current one.
bool InterviewManager::HaveCopy(const std::string& callText)
{
    if (m_pModuleManager == nullptr)
        return false;
    const std::string function = AsciiUpper(callText.substr(0, callText.find('(')));
    const std::string form = CCompoundCondition::CallArgument(callText, 1);
    if (form.size() < 2)
        return false;
    CTaxModule* module = m_pModuleManager->FindModule(ModuleNameOfForm(form).c_str());
    if (module == nullptr || !module->IsActive())
        return false;
    IFormManager* forms = module->GetFormManager();
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0)
        return false;
    if (Has(function, "HAVECOPY"))
        return forms->GetFormCopyAt(formId, 1) != nullptr;
    if (m_curFormRec.copyNumber == 0)
        return false;
    ICalcForm* copy = forms->GetFormCopy(formId, m_curFormRec.copyNumber);
    return copy != nullptr && forms->GetFormCopyAt(formId, copy->GetCopyIndex() + 1) != nullptr;
}
