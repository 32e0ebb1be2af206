#include "app/frame/QuestionFormCopy.h"

#include <cstdlib>

#include "app/frame/CTaxView.h"
#include "forms/window/CFormWnd.h"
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
#include "modules/access/ModuleFieldSetters.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"

using namespace platform::ui;

namespace {

// The module name of a form name: "US" forms are the federal module's,
// others the state module of their first two letters.
std::string ModuleNameOfForm(const std::string& form)
{
    const std::string prefix = AsciiUpper(form.substr(0, 2));
    return prefix == "US" ? std::string("FEDERAL") : prefix;
}

// The n-th comma field of a text, trimmed.
std::string CommaField(const std::string& text, int index)
{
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
    return copy != nullptr ? static_cast<int>(const_cast<ICalcForm*>(copy)->GetCopyNumber()) : 0;
}

using SetUp = QuestionFormCopy::SetUp;

// A question's explicit record (a bookmark, a history entry, a page's
// request): its copy, found or made; Set with record filled in, else why not.
// onScreen is the record of the copy being worked on.
SetUp ExplicitCopy(CTaxModuleManager* host, const stQuestion& question, const FormRec& onScreen, FormRec& record,
                   bool& made)
{
    record = question.m_formRec;
    CTaxModule* module = host->GetModuleAt(record.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr || record.formId > forms->GetFormCount()) {
        const std::string line = "Question " + question.m_strScript + "_" + question.m_strName + " names form " +
                                 std::to_string(record.formId) + " of module " +
                                 std::to_string(record.moduleIndex) + ", which does not exist; the question is skipped";
        Tax::Log(2, line.c_str());
        return SetUp::MissingForm;
    }
    if (record.copyNumber != 0 && forms->GetFormCopy(record.formId, record.copyNumber) != nullptr)
        return SetUp::Set;
    ICalcForm* copy = nullptr;
    if (onScreen.formId != 0 && onScreen.moduleIndex == record.moduleIndex &&
        forms->IsChildFormOf(onScreen.formId, record.formId)) {
        ICalcForm* parent = forms->GetFormCopy(onScreen.formId, onScreen.copyNumber);
        if (parent == nullptr) return SetUp::Unchanged;
        const int most = forms->GetMaxChildCopies(onScreen.formId, record.formId);
        const int have = forms->GetChildCopiesOf(parent, record.formId);
        if ((most == 1 && have > 0) || most == have) {
            copy = forms->GetChildCopyOf(parent, record.formId, 1);
            if (most == have && most != 1) ShowMaxCopiesMessage();
        } else if (have < most) {
            copy = AddLinkedFormCopy(host, forms, parent, 1, record.formId);
        } else {
            return SetUp::Unchanged;
        }
    } else {
        copy = AddNewFormCopy(host, forms, record.formId);
        made = copy != nullptr;
    }
    if (copy == nullptr) {
        ShowCreationFailure(*module, *forms, record.formId);
        return SetUp::Unchanged;
    }
    record.copyNumber = static_cast<std::uint16_t>(copy->GetCopyNumber());
    return SetUp::Set;
}

// The copy a selector names of the supporting form formId of the copy on
// screen: its copies hang on the copy being worked on. False when that copy
// is gone; creationFailed when a copy to add could not be made.
bool ChooseSupportingCopy(CTaxModuleManager* host, IFormManager* forms, const FormRec& onScreen,
                          std::uint16_t formId, const std::string& selector, ICalcForm*& copy, bool& creationFailed)
{
    ICalcForm* parent = onScreen.copyNumber != 0 ? forms->GetFormCopy(onScreen.formId, onScreen.copyNumber) : nullptr;
    if (parent == nullptr) return false;
    const int most = forms->GetMaxChildCopies(onScreen.formId, formId);
    const int have = forms->GetChildCopiesOf(parent, formId);
    const auto addLinked = [&] {
        copy = AddLinkedFormCopy(host, forms, parent, 1, formId);
        creationFailed = copy == nullptr;
    };
    if (selector == "NEWCOPY") {
        if ((most == 1 && have > 0) || most == have) {
            copy = forms->GetChildCopyOf(parent, formId, 1);
            if (most == have && !(most == 1 && have > 0)) ShowMaxCopiesMessage();
        } else {
            addLinked();
        }
    } else if (selector == "FIRSTCOPY" || selector == "REVIEWCOPY") {
        copy = forms->GetFormCopyAt(formId, 1);
    } else if (selector == "CURRENTCOPY") {
        if (have == 1)
            copy = forms->GetChildCopyOf(parent, formId, 1);
        else if (have == 0)
            addLinked();
    } else {
        copy = forms->GetFormCopyAt(formId, std::atoi(selector.c_str()));
        if (copy == nullptr && have < most) addLinked();
        creationFailed = copy == nullptr;
    }
    return true;
}

// The copy a selector names of the form formId of module moduleIndex, when
// it is not a supporting form of the copy on screen (another form, the same
// one, or another module's); creationFailed when a copy to add could not be
// made.
ICalcForm* ChooseCopy(CTaxModuleManager* host, const DesktopInterviewManager& manager, IFormManager* forms,
                      const FormRec& onScreen, std::uint8_t moduleIndex, std::uint16_t formId,
                      const std::string& selector, bool& creationFailed)
{
    ICalcForm* copy = nullptr;
    const bool sameModule = onScreen.formId != 0 && onScreen.moduleIndex == moduleIndex;
    const bool otherFormSameModule = sameModule && onScreen.formId != formId;
    const auto addNew = [&] {
        copy = AddNewFormCopy(host, forms, formId);
        creationFailed = copy == nullptr;
    };
    if (selector.find("NEWCOPY") != std::string::npos) {
        const int most = forms->GetMaxCopies(formId);
        ICalcForm* first = forms->GetFormCopyAt(formId, 1);
        if (most == 1 && first != nullptr) {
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
        if (manager.m_bWalkedBack && manager.m_resumeFormRec.formId == formId &&
            manager.m_resumeFormRec.moduleIndex == moduleIndex) {
            copy = forms->GetFormCopy(formId, manager.m_resumeFormRec.copyNumber);
            if (copy == nullptr) addNew();
        } else if (!otherFormSameModule && onScreen.formId == formId && onScreen.moduleIndex == moduleIndex) {
            copy = forms->GetFormCopy(formId, onScreen.copyNumber);
        }
    } else {
        copy = forms->GetFormCopyAt(formId, std::atoi(selector.c_str()));
        if (copy == nullptr) addNew();
    }
    return copy;
}

}  // namespace

// The copy rules of a question's "<FORM>" (see the header). Nothing is
// changed when a copy cannot be found or made.
QuestionFormCopy::QuestionFormCopy(CTaxView& view) : view_(view)
{
}

QuestionFormCopy::SetUp QuestionFormCopy::SetUpCopy(stQuestion& question, bool tellManager, bool forPage)
{
    DesktopInterviewManager* manager_ = view_.Manager();
    CTaxModuleManager* host_ = view_.Host();
    if (manager_ == nullptr || host_ == nullptr) return SetUp::Unchanged;
    std::string form = AsciiUpper(CommaField(question.m_strForm, 0));
    if (const std::size_t dot = form.find('.'); dot != std::string::npos) form = StrTrimmed(form.substr(0, dot));
    std::string selector = AsciiUpper(CommaField(question.m_strForm, 1));
    FormRec record;

    const auto publish = [&](const FormRec& chosen) {
        record_ = chosen;
        if (tellManager) {
            manager_->SetFormRec(&question, &record_);
            // The history entry of the question keeps its copy, so that
            // going back or forward to it reopens this copy.
            const InterviewHistoryEntry* entry = manager_->GetHistoryAt(question.m_nHistoryIndex);
            if (entry != nullptr && entry->question && entry->question->FullName() == question.FullName())
                manager_->SetHistoryFormRec(question.m_nHistoryIndex, &record_);
        }
        return SetUp::Set;
    };

    if (question.m_formRec.moduleIndex != 0 && question.m_formRec.formId != 0) {
        bool made = false;
        const SetUp explicitCopy = ExplicitCopy(host_, question, record_, record, made);
        if (explicitCopy != SetUp::Set) return explicitCopy;
        if (made) RememberMade(record, forPage);
        return publish(record);
    }

    if (form.empty()) return publish(FormRec{});

    if (selector.empty()) selector = "CURRENTCOPY";
    const std::string moduleName = ModuleNameOfForm(form);
    CTaxModule* module = form.size() > 2 ? host_->FindModule(moduleName.c_str()) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0) {
        const std::string line = "Question " + question.m_strScript + "_" + question.m_strName + " is loading form " +
                                 question.m_strForm + ", which does not exist; the question is skipped";
        Tax::Log(2, line.c_str());
        return SetUp::MissingForm;
    }
    record.moduleIndex = static_cast<std::uint8_t>(host_->GetModuleIndex(moduleName.c_str()));
    record.formId = formId;

    const bool sameModule = record_.formId != 0 && record_.moduleIndex == record.moduleIndex;
    // A new copy asked for on a page of one of the form's own copies (a copy
    // list's add row) goes under that copy's parent, where its list lists it.
    FormRec anchor = record_;
    if (sameModule && record_.formId == formId && selector.find("NEWCOPY") != std::string::npos)
        if (ICalcForm* shown = forms->GetFormCopy(record_.formId, record_.copyNumber))
            if (ICalcForm* parent = shown->GetParentForm(); parent != nullptr && parent->GetFormManager() == forms)
                anchor = FormRec{record.moduleIndex, 0, parent->GetFormId(),
                                 static_cast<std::uint16_t>(parent->GetCopyNumber()), 0};
    ICalcForm* copy = nullptr;
    bool creationFailed = false;
    if (sameModule && anchor.formId != formId && forms->IsChildFormOf(anchor.formId, formId)) {
        if (!ChooseSupportingCopy(host_, forms, anchor, formId, selector, copy, creationFailed))
            return SetUp::Unchanged;
    } else {
        copy = ChooseCopy(host_, *manager_, forms, record_, record.moduleIndex, formId, selector, creationFailed);
    }
    if (creationFailed) {
        ShowCreationFailure(*module, *forms, formId);
        return SetUp::Unchanged;
    }
    // No copy chosen: the form's first copy, added when it has none, so the
    // page always has a copy to answer into.
    if (copy == nullptr) copy = forms->GetFormCopyAt(formId, 1);
    bool made = false;
    if (copy == nullptr) {
        copy = AddNewFormCopy(host_, forms, formId);
        made = copy != nullptr;
    }
    if (copy == nullptr) {
        ShowCreationFailure(*module, *forms, formId);
        return SetUp::Unchanged;
    }
    record.copyNumber = static_cast<std::uint16_t>(CopyNumberOf(copy));
    if (made) RememberMade(record, forPage);
    return publish(record);
}

void QuestionFormCopy::ApplySetFields(const std::vector<std::string>& list, int mode)
{
    CTaxModuleManager* host_ = view_.Host();
    if (host_ == nullptr) return;
    for (const std::string& entry : list) {
        // FORM.FIELD(row),COPY,VALUE
        const std::string target = CommaField(entry, 0);
        const std::size_t dot = target.find('.');
        if (dot == std::string::npos) continue;
        const std::string form = AsciiUpper(StrTrimmed(target.substr(0, dot)));
        std::string field = AsciiUpper(StrTrimmed(target.substr(dot + 1)));
        std::uint16_t row = 0;
        if (const std::size_t open = field.find('('); open != std::string::npos) {
            row = static_cast<std::uint16_t>(std::atoi(field.c_str() + open + 1));
            field = StrTrimmed(field.substr(0, open));
        }
        const std::string selector = AsciiUpper(CommaField(entry, 1));
        int value = std::atoi(CommaField(entry, 2).c_str());
        if (mode == kUndoSetFields) value = value == 0 ? 1 : 0;

        const std::string moduleName = ModuleNameOfForm(form);
        CTaxModule* module = form.size() > 2 ? host_->FindModule(moduleName.c_str()) : nullptr;
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
        if (formId == 0) {
            const std::string line = "CTaxView: the set-fields found no form " + form + " for " + entry;
            Tax::Log(2, line.c_str());
            continue;
        }
        std::vector<ICalcForm*> copies;
        if (selector == "ALLCOPIES") {
            const int count = forms->GetCopyCount(formId);
            for (int j = 1; j <= count; ++j)
                if (ICalcForm* copy = forms->GetFormCopyAt(formId, j)) copies.push_back(copy);
        } else if (selector == "CURRENTCOPY") {
            if (record_.formId == formId)
                if (ICalcForm* copy = forms->GetFormCopy(formId, record_.copyNumber)) copies.push_back(copy);
        } else if (selector != "NEWCOPY") {
            if (ICalcForm* copy = forms->GetFormCopyAt(formId, std::atoi(selector.c_str()))) copies.push_back(copy);
        }
        const std::uint16_t fieldId = forms->GetFieldId(formId, field.c_str(), row);
        for (ICalcForm* copy : copies) {
            ICalcField* target_field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
            if (target_field == nullptr) continue;
            if (copy->IsOptionField(fieldId) != 0) {
                // An option is only ever selected; a cleared one ends the run.
                if (value == 0) return;
                copy->SelectOption(fieldId, 1);
            } else {
                target_field->SetCheck(value);
            }
            target_field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
            // Set-fields do not mark the return modified, so the refund displays are told here.
            host_->NoteFiguresChanged();
            target_field->Commit();
        }
    }
}

void QuestionFormCopy::RememberMade(const FormRec& record, bool forPage)
{
    // The copy of the page before this one is not this page's.
    if (madeForPage_.formId != 0) DropUntouchedPageCopy();
    if (forPage) madeForPage_ = record;
}

void QuestionFormCopy::Take(const FormRec& record)
{
    record_ = record;
    const FormRec& made = madeForPage_;
    if (made.formId != 0 && (made.moduleIndex != record.moduleIndex || made.formId != record.formId ||
                             made.copyNumber != record.copyNumber))
        DropUntouchedPageCopy();
}

bool QuestionFormCopy::DropUntouchedPageCopy()
{
    const FormRec made = madeForPage_;
    madeForPage_ = FormRec{};
    CTaxModuleManager* host = view_.Host();
    CTaxModule* module = host != nullptr && made.formId != 0 ? host->GetModuleAt(made.moduleIndex) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    ICalcForm* copy = forms != nullptr ? forms->GetFormCopy(made.formId, made.copyNumber) : nullptr;
    if (copy == nullptr) return false;
    // A copy the return must keep stays, as a form window's copy does.
    namespace CopyFlag = CalcModule::CopyFlag;
    if (copy->HasFlag(CopyFlag::HoldsEntries | CopyFlag::Required | CopyFlag::Undeletable) != 0 ||
        forms->HasFormProperty(made.formId, CalcModule::FormProperty::Required) != 0)
        return false;
    if (record_.moduleIndex == made.moduleIndex && record_.formId == made.formId &&
        record_.copyNumber == made.copyNumber)
        record_ = FormRec{};
    // The form under the page lets the copy go first: it would draw a copy
    // that is gone.
    if (CFormWnd* shown = view_.FormPane().FormWindow(); shown != nullptr && shown->GetFormCopy() == copy) {
        const bool owns = shown->Settings().ownsCopy;
        shown->Settings().ownsCopy = false;
        shown->CloseCopy(true);
        shown->Settings().ownsCopy = owns;
    }
    return module->DeleteFormCopy(copy, 0) != 0;
}

bool QuestionFormCopy::Prepare(stQuestion& question)
{
    DesktopInterviewManager* manager = view_.Manager();
    if (manager->m_bCopyLoop) {
        // The copy loop moved on: the question works on the copy it reached.
        record_ = manager->m_curFormRec;
        manager->SetFormRec(&question, &record_);
        manager->m_bCopyLoop = 0;
    } else if (keep_) {
        // The copy the manager's notice named stays (the switch records it).
    } else if (!question.m_strForm.empty() || question.m_formRec.formId != 0) {
        if (SetUpCopy(question) == SetUp::MissingForm) return false;
    } else {
        record_ = FormRec{};
    }
    if (question.m_setFields && !question.m_setFields->empty()) ApplySetFields(*question.m_setFields, 0);
    return true;
}

void QuestionFormCopy::Keep(stQuestion& question)
{
    keep_ = true;
    SetUpCopy(question, false);
}

void QuestionFormCopy::HandOver(stQuestion& question)
{
    DesktopInterviewManager* manager = view_.Manager();
    if (!keep_ || manager == nullptr) return;
    manager->SetHistoryFormRec(manager->GetHistoryPosition(), &record_);
    manager->SetFormRec(&question, &record_);
    keep_ = false;
}

void QuestionFormCopy::CheckField(const std::string& form, const std::string& field, const std::string& selector)
{
    CTaxModuleManager* host = view_.Host();
    CTaxModule* module = host != nullptr && !form.empty() ? host->GetModuleAt(record_.moduleIndex) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0) return;
    ICalcForm* copy = nullptr;
    if (StrEqualNoCase(selector, "CurrentCopy") && formId == record_.formId)
        copy = forms->GetFormCopy(formId, record_.copyNumber);
    else
        copy = forms->GetFormCopyAt(formId, selector.empty() || StrEqualNoCase(selector, "CurrentCopy")
                                                ? 1
                                                : std::atoi(selector.c_str()));
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, field.c_str(), 0) : 0;
    if (ICalcField* target = fieldId != 0 ? copy->GetField(fieldId) : nullptr) {
        if (copy->IsOptionField(fieldId) > 0)
            copy->SelectOption(fieldId, 1);
        else
            target->SetCheck(1);
        target->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
        ModuleAccess::SetReturnModified(host, true);
        target->Commit();
    }
}
