// The main view's question switching: the form copy a question works on,
// its set-field list, and the hooks other parts of the program add to the
// view.
#include <cstdlib>
#include <map>

#include "app/frame/CTaxView.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"

using namespace platform::ui;

namespace {

// Hooks live in function-local statics, built on first use, so code running during static
// initialisation can register one before this file's other objects exist. They are shared by all
// CTaxView instances, which is why each hook is handed the view it runs for.
std::map<unsigned int, CTaxView::MessageHook>& MessageHooks()
{
    static std::map<unsigned int, CTaxView::MessageHook> hooks;
    return hooks;
}

std::map<int, CTaxView::CommandHook>& CommandHooks()
{
    static std::map<int, CTaxView::CommandHook> hooks;
    return hooks;
}

// Keyed by a name rather than a message, so several independent hooks can coexist and each can
// later be replaced or removed by the name it was set with.
std::map<std::string, CTaxView::QuestionShownHook>& ShownHooks()
{
    static std::map<std::string, CTaxView::QuestionShownHook> hooks;
    return hooks;
}

// The module name of a form name: "US" forms are the federal module's,
// others the state module of their first two letters.
std::string ModuleNameOfForm(const std::string& form)
{
    // "USABC" gives the prefix "US" and so "FEDERAL", while "caxyz" gives "CA". The prefix alone
    // is enough here; callers check that the form name is longer than two letters before looking
    // the module up.
    const std::string prefix = AsciiUpper(form.substr(0, 2));
    return prefix == "US" ? std::string("FEDERAL") : prefix;
}

// The n-th comma field of a text, trimmed.
std::string CommaField(const std::string& text, int index)
{
    // The index counts from 0. For "A, B,C" and index 1 the loop steps past the first comma, start
    // becomes 2, the next comma is at 4, and the trimmed piece is "B". Too few commas give an
    // empty text, which callers read as "not given".
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = text.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = text.find(',', start);
    return StrTrimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

void ShowMaxCopiesMessage()
{
    platform::MessageBox("You have entered the maximum number of copies for this form.\r\n"
                         "Quorin will display the first copy of this form for you to review.",
                         "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
}

void ShowCreationFailure(CTaxModule& module, IFormManager& forms, std::uint16_t formId)
{
    // The buffers start zeroed so that they hold valid empty strings even if a title is not filled
    // in.
    char moduleTitle[128] = {};
    char formTitle[128] = {};
    forms.GetModuleTitle(moduleTitle, sizeof moduleTitle);
    forms.GetFormTitle(formTitle, sizeof formTitle, formId);
    (void)module;
    platform::MessageBox(std::string("Unable to create and open form ") + moduleTitle + " " + formTitle, "Quorin",
                         platform::MB_OK | platform::MB_ICONWARNING);
}

int CopyNumberOf(const ICalcForm* copy)
{
    // The const_cast is needed because GetCopyNumber is not a const method. A null copy gives 0,
    // the number SetUpQuestionForm treats as no particular copy.
    return copy != nullptr ? static_cast<int>(const_cast<ICalcForm*>(copy)->GetCopyNumber()) : 0;
}

}  // namespace

void CTaxView::SetMessageHook(unsigned int message, MessageHook hook)
{
    // An empty hook removes the entry. WindowProc calls whatever it finds without testing it, so
    // an empty std::function must not be stored: calling one throws.
    if (hook)
        MessageHooks()[message] = std::move(hook);
    else
        MessageHooks().erase(message);
}

void CTaxView::SetCommandHook(int command, CommandHook hook)
{
    if (hook)
        CommandHooks()[command] = std::move(hook);
    else
        CommandHooks().erase(command);
}

void CTaxView::SetQuestionShownHook(const std::string& name, QuestionShownHook hook)
{
    if (hook)
        ShownHooks()[name] = std::move(hook);
    else
        ShownHooks().erase(name);
}

void CTaxView::QuestionShown(const stQuestion& question)
{
    // Copied: a hook may install another while it runs.
    const auto hooks = ShownHooks();
    // Hooks run in the order of their names, not of their installation. Because the loop walks a
    // copy, a hook removed by an earlier one still runs this time, and a new one waits for the
    // next question.
    for (const auto& [name, hook] : hooks) hook(*this, question);
}

LRESULT CTaxView::WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam)
{
    // Commands are looked up by the low word of wParam, the command id, and only in the command
    // table; a message hook set for WM_COMMAND is therefore not consulted.
    if (message == WM_COMMAND) {
        const int command = static_cast<int>(LowWord(wParam));
        const auto found = CommandHooks().find(command);
        if (found != CommandHooks().end()) {
            // The hook is copied before the call because it may replace or erase its own map
            // entry, which would destroy the function while it is running. Returning false lets
            // the command go on to the base class.
            const CommandHook hook = found->second;
            if (hook(*this, command)) return 0;
        }
    } else if (const auto found = MessageHooks().find(message); found != MessageHooks().end()) {
        const MessageHook hook = found->second;
        // Unlike a command hook, a message hook cannot decline: its result is the message's result
        // and the base class does not see the message.
        return hook(*this, wParam, lParam);
    }
    return View::WindowProc(message, wParam, lParam);
}

// The copy rules of a question's "<FORM>" (see the header). Nothing is
// changed when a copy cannot be found or made.
CTaxView::FormSetUp CTaxView::SetUpQuestionForm(stQuestion& question, bool tellManager)
{
    if (manager_ == nullptr || host_ == nullptr) return FormSetUp::Unchanged;
    std::string form = AsciiUpper(CommaField(question.m_strForm, 0));
    // Only the form part counts here, so "USABC.BOX,NEWCOPY" gives form "USABC" and selector
    // "NEWCOPY"; the field after the dot is dropped.
    if (const std::size_t dot = form.find('.'); dot != std::string::npos) form = StrTrimmed(form.substr(0, dot));
    std::string selector = AsciiUpper(CommaField(question.m_strForm, 1));
    FormRec record;

    const auto publish = [&](const FormRec& chosen) {
        // All successful paths end here, and the early returns do not, so formRec_ keeps the
        // previous form until a copy has really been chosen. The code below relies on that: it
        // compares the new form with the old formRec_ to find the parent copy.
        formRec_ = chosen;
        if (tellManager) {
            manager_->SetFormRec(&question, &formRec_);
            // The history entry of the question keeps its copy, so that
            // going back or forward to it reopens this copy.
            const InterviewHistoryEntry* entry = manager_->GetHistoryAt(question.m_nHistoryIndex);
            // The index alone is not enough, since the entry there may belong to another question;
            // the full names must agree before its copy is overwritten.
            if (entry != nullptr && entry->question && entry->question->FullName() == question.FullName())
                manager_->SetHistoryFormRec(question.m_nHistoryIndex, &formRec_);
        }
        return FormSetUp::Set;
    };

    if (question.m_formRec.moduleIndex != 0 && question.m_formRec.formId != 0) {
        // An explicit record (a bookmark, a history entry, a page's request).
        record = question.m_formRec;
        CTaxModule* module = host_->GetModuleAt(record.moduleIndex);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        // Form ids run from 1 to GetFormCount, and 0 was ruled out above. MissingForm tells the
        // caller the form does not exist, whereas Unchanged means that it exists but no copy could
        // be settled on.
        if (forms == nullptr || record.formId > forms->GetFormCount()) {
            const std::string line = "Question " + question.m_strScript + "_" + question.m_strName + " names form " +
                                     std::to_string(record.formId) + " of module " +
                                     std::to_string(record.moduleIndex) + ", which does not exist; the question is skipped";
            Tax::Log(2, line.c_str());
            return FormSetUp::MissingForm;
        }
        // A record naming an existing copy is used as it stands. Copy number 0, or a copy that is
        // gone, leads on to finding or adding one below.
        if (record.copyNumber != 0 && forms->GetFormCopy(record.formId, record.copyNumber) != nullptr)
            return publish(record);
        ICalcForm* copy = nullptr;
        if (formRec_.formId != 0 && formRec_.moduleIndex == record.moduleIndex &&
            forms->IsChildFormOf(formRec_.formId, record.formId)) {
            ICalcForm* parent = forms->GetFormCopy(formRec_.formId, formRec_.copyNumber);
            if (parent == nullptr) return FormSetUp::Unchanged;
            const int most = forms->GetMaxChildCopies(formRec_.formId, record.formId);
            const int have = forms->GetChildCopiesOf(parent, record.formId);
            // With a limit of 1 and one child present, that child is reused silently. With a limit
            // of 3 and three present, the first is reused and the user is told. With two of three
            // present, a new child is linked to the parent.
            if ((most == 1 && have > 0) || most == have) {
                copy = forms->GetChildCopyOf(parent, record.formId, 1);
                if (most == have && most != 1) ShowMaxCopiesMessage();
            } else if (have < most) {
                copy = AddLinkedFormCopy(host_, forms, parent, 1, record.formId);
            } else {
                return FormSetUp::Unchanged;
            }
        } else {
            copy = AddNewFormCopy(host_, forms, record.formId);
        }
        if (copy == nullptr) {
            ShowCreationFailure(*module, *forms, record.formId);
            return FormSetUp::Unchanged;
        }
        // The record came in with number 0 or a stale one, so it must take the number of the copy
        // actually found or made before it is published.
        record.copyNumber = static_cast<std::uint16_t>(copy->GetCopyNumber());
        return publish(record);
    }

    // A question without a form publishes an empty record, so the previous question's form does
    // not linger as the current one or as a parent for the next question.
    if (form.empty()) return publish(FormRec{});

    if (selector.empty()) selector = "CURRENTCOPY";
    const std::string moduleName = ModuleNameOfForm(form);
    // A name of two letters or fewer is only a prefix and cannot name a form. It leaves module and
    // forms null and formId 0, so one test below covers a bad name, a missing module and an
    // unknown form.
    CTaxModule* module = form.size() > 2 ? host_->FindModule(moduleName.c_str()) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0) {
        const std::string line = "Question " + question.m_strScript + "_" + question.m_strName + " is loading form " +
                                 question.m_strForm + ", which does not exist; the question is skipped";
        Tax::Log(2, line.c_str());
        return FormSetUp::MissingForm;
    }
    record.moduleIndex = static_cast<std::uint8_t>(host_->GetModuleIndex(moduleName.c_str()));
    record.formId = formId;

    const bool sameModule = formRec_.formId != 0 && formRec_.moduleIndex == record.moduleIndex;
    ICalcForm* copy = nullptr;
    bool creationFailed = false;

    // A form counts as supporting only if it differs from the one on screen, shares its module and
    // is registered as its child. Everything else is handled without a parent in the other branch.
    if (sameModule && formRec_.formId != formId && forms->IsChildFormOf(formRec_.formId, formId)) {
        // A supporting form of the form on screen: its copies hang on the
        // copy being worked on.
        ICalcForm* parent = formRec_.copyNumber != 0 ? forms->GetFormCopy(formRec_.formId, formRec_.copyNumber) : nullptr;
        if (parent == nullptr) return FormSetUp::Unchanged;
        const int most = forms->GetMaxChildCopies(formRec_.formId, formId);
        const int have = forms->GetChildCopiesOf(parent, formId);
        const auto addLinked = [&] {
            copy = AddLinkedFormCopy(host_, forms, parent, 1, formId);
            creationFailed = copy == nullptr;
        };
        if (selector == "NEWCOPY") {
            // The message is held back for a limit of 1, where reopening the single copy is
            // expected. A limit of 2 with two children shows it and returns to the first child.
            if ((most == 1 && have > 0) || most == have) {
                copy = forms->GetChildCopyOf(parent, formId, 1);
                if (most == have && !(most == 1 && have > 0)) ShowMaxCopiesMessage();
            } else {
                addLinked();
            }
        } else if (selector == "FIRSTCOPY" || selector == "REVIEWCOPY") {
            copy = forms->GetFormCopyAt(formId, 1);
        } else if (selector == "CURRENTCOPY") {
            // One child is unambiguous and is taken; none means one is linked now. With two or
            // more, copy stays null and the form's first copy is taken at the end of the method.
            if (have == 1)
                copy = forms->GetChildCopyOf(parent, formId, 1);
            else if (have == 0)
                addLinked();
        } else {
            copy = forms->GetFormCopyAt(formId, std::atoi(selector.c_str()));
            // A numbered copy that does not exist is added only while the parent has room. At the
            // limit copy stays null, which counts as a failed creation and leaves the current form
            // in place.
            if (copy == nullptr && have < most) addLinked();
            creationFailed = copy == nullptr;
        }
    } else {
        // Another form (or the same one, or another module's).
        const bool otherFormSameModule = sameModule && formRec_.formId != formId;
        const auto addNew = [&] {
            copy = AddNewFormCopy(host_, forms, formId);
            creationFailed = copy == nullptr;
        };
        if (selector.find("NEWCOPY") != std::string::npos) {
            const int most = forms->GetMaxCopies(formId);
            ICalcForm* first = forms->GetFormCopyAt(formId, 1);
            if (most == 1 && first != nullptr) {
                // For a form limited to one copy, asking for a new one simply opens the existing
                // one, without a message.
                copy = first;
            } else if (most > 0 && most <= forms->GetCopyCount(formId)) {
                // The limit is reached: the first copy is shown for review.
                ShowMaxCopiesMessage();
                copy = first;
            } else {
                addNew();
            }
        } else if (selector == "FIRSTCOPY" || selector == "REVIEWCOPY") {
            copy = forms->GetFormCopyAt(formId, 1);
        } else if (selector.find("CURRENTCOPY") != std::string::npos) {
            // After a walk back, the copy of the question that sent the
            // interview here; otherwise the copy on screen when it is this
            // form's.
            if (manager_->m_bWalkedBack && manager_->m_resumeFormRec.formId == formId &&
                manager_->m_resumeFormRec.moduleIndex == record.moduleIndex) {
                copy = forms->GetFormCopy(formId, manager_->m_resumeFormRec.copyNumber);
                // If the copy to resume has gone, a new one is added instead of falling back to
                // the first copy.
                if (copy == nullptr) addNew();
            } else if (!otherFormSameModule && formRec_.formId == formId && formRec_.moduleIndex == record.moduleIndex) {
                // A null result here is not a failure; the first copy is then tried below.
                copy = forms->GetFormCopy(formId, formRec_.copyNumber);
            }
        } else {
            copy = forms->GetFormCopyAt(formId, std::atoi(selector.c_str()));
            if (copy == nullptr) addNew();
        }
    }
    // This must come before the fallback, or a refused creation would be followed by quietly
    // opening the first copy or by a second attempt.
    if (creationFailed) {
        ShowCreationFailure(*module, *forms, formId);
        return FormSetUp::Unchanged;
    }
    // No copy chosen: the form's first copy, added when it has none, so the
    // page always has a copy to answer into.
    if (copy == nullptr) copy = forms->GetFormCopyAt(formId, 1);
    if (copy == nullptr) copy = AddNewFormCopy(host_, forms, formId);
    if (copy == nullptr) {
        ShowCreationFailure(*module, *forms, formId);
        return FormSetUp::Unchanged;
    }
    record.copyNumber = static_cast<std::uint16_t>(CopyNumberOf(copy));
    return publish(record);
}

void CTaxView::ApplySetFields(const std::vector<std::string>& list, int mode)
{
    if (host_ == nullptr) return;
    for (const std::string& entry : list) {
        // FORM.FIELD(row),COPY,VALUE
        const std::string target = CommaField(entry, 0);
        const std::size_t dot = target.find('.');
        if (dot == std::string::npos) continue;
        // For "USABC.BOX(2),ALLCOPIES,1" the form is "USABC", the field "BOX", the row 2 and the
        // value 1. Without brackets the row stays 0. Entries lacking a dot are skipped.
        const std::string form = AsciiUpper(StrTrimmed(target.substr(0, dot)));
        std::string field = AsciiUpper(StrTrimmed(target.substr(dot + 1)));
        std::uint16_t row = 0;
        if (const std::size_t open = field.find('('); open != std::string::npos) {
            row = static_cast<std::uint16_t>(std::atoi(field.c_str() + open + 1));
            field = StrTrimmed(field.substr(0, open));
        }
        const std::string selector = AsciiUpper(CommaField(entry, 1));
        int value = std::atoi(CommaField(entry, 2).c_str());
        // Undo turns the value round instead of restoring what stood there before: 0 becomes 1,
        // and any other value becomes 0.
        if (mode == kUndoSetFields) value = value == 0 ? 1 : 0;

        const std::string moduleName = ModuleNameOfForm(form);
        CTaxModule* module = form.size() > 2 ? host_->FindModule(moduleName.c_str()) : nullptr;
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
        if (formId == 0) {
            const std::string line = "CTaxView::ApplySetFields found no form " + form + " for " + entry;
            Tax::Log(2, line.c_str());
            continue;
        }
        // Copies are collected first and changed afterwards. Selectors that match nothing leave
        // the list empty, as NEWCOPY does, because set-fields do not create copies.
        std::vector<ICalcForm*> copies;
        if (selector == "ALLCOPIES") {
            // GetFormCopyAt takes a position from 1 to the copy count, while GetFormCopy takes the
            // copy number kept in a FormRec; the two arguments should not be interchanged.
            const int count = forms->GetCopyCount(formId);
            for (int j = 1; j <= count; ++j)
                if (ICalcForm* copy = forms->GetFormCopyAt(formId, j)) copies.push_back(copy);
        } else if (selector == "CURRENTCOPY") {
            if (formRec_.formId == formId)
                if (ICalcForm* copy = forms->GetFormCopy(formId, formRec_.copyNumber)) copies.push_back(copy);
        } else if (selector != "NEWCOPY") {
            if (ICalcForm* copy = forms->GetFormCopyAt(formId, std::atoi(selector.c_str()))) copies.push_back(copy);
        }
        const std::uint16_t fieldId = forms->GetFieldId(formId, field.c_str(), row);
        for (ICalcForm* copy : copies) {
            // An unknown field has id 0 and is passed over without a log line, as is a copy that
            // lacks the field.
            ICalcField* target_field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
            if (target_field == nullptr) continue;
            if (copy->IsOptionField(fieldId) != 0) {
                // An option is only ever selected; a cleared one ends the run.
                if (value == 0) return;
                copy->SelectOption(fieldId, 1);
            } else {
                target_field->SetCheck(value);
            }
            // The value is flagged as a user entry before Commit, so it is already marked as such
            // when it is committed.
            target_field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
            // Set-fields do not mark the return modified, so the refund displays are told here.
            host_->NoteFiguresChanged();
            target_field->Commit();
        }
    }
}
