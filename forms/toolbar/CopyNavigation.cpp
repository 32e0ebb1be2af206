/*
 * Decides whether another copy of a form may be made and whether there is a next or previous one,
 * and carries out the step or the adding. A copy under a parent is handled among its siblings, and
 * one without a parent among the copies of its form, though one form is stepped through form-wide
 * even under parents. The same permission test backs both the New Copy state and the adding
 * itself. Nothing is kept between calls, so the commands must be computed again after copies
 * change.
 */
#include "forms/toolbar/CopyNavigation.h"

#include <cstring>

#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace FormBarLogic {

namespace {

bool IsWalkedAcrossParents(IFormManager& forms, std::uint16_t formId)
{
    char name[64] = {};
    forms.GetFormName(name, sizeof name, formId);
    return std::strcmp(name, "USF4562") == 0;
}

// Most copies of the form one copy of the parent's form may hold; the parent
// may belong to the federal module while the child is a state's.
int MaxChildCopies(IFormManager& forms, ICalcForm& parent, std::uint16_t formId)
{
    if (parent.GetFormManager() == &forms)
        return forms.GetMaxChildCopies(parent.GetFormId(), formId);
    return forms.GetMaxChildCopiesOfFederal(parent.GetFormId(), formId);
}

bool MayAddCopy(const CTaxModuleManager* host, IFormManager& forms, std::uint16_t formId, ICalcForm* parent)
{
    // Forms the module copies itself are refused first, with or without a parent.
    if (forms.IsModuleCopiedForm(formId) != 0)
        return false;
    // A copy that hangs under a parent gets its sibling under the same parent.
    if (parent != nullptr)
        return FormCopyPolicy::IsLinkAllowed(host, &forms, parent->GetFormId(), formId) &&
               forms.GetChildCopiesOf(parent, formId) < MaxChildCopies(forms, *parent, formId);
    return !FormCopyPolicy::IsNewCopyExcluded(host, &forms, formId) &&
           forms.GetCopyCount(formId) < forms.GetMaxCopies(formId);
}

}  // namespace

// A null copy leaves the commands at their defaults. A module-copied form gets no next or previous
// either, even if it has several copies.
CopyCommands ComputeCopyCommands(const CTaxModuleManager* host, IFormManager& forms, ICalcForm* copy)
{
    CopyCommands commands;
    if (copy == nullptr)
        return commands;
    const std::uint16_t formId = copy->GetFormId();
    ICalcForm* parent = copy->GetParentForm();
    commands.newCopy = MayAddCopy(host, forms, formId, parent);
    if (forms.IsModuleCopiedForm(formId) != 0)
        return commands;
    const bool special = IsWalkedAcrossParents(forms, formId);
    const bool perParent = forms.IsChildForm(formId) != 0 && parent != nullptr && !special;
    const int count = perParent ? forms.GetChildCopiesOf(parent, formId) : forms.GetCopyCount(formId);
    const int position = copy->GetCopyIndex();
    // First guess by position, used as it stands for a copy without a parent. GetCopyIndex counts
    // across the whole form, so copy 5 as the first of two siblings would look like the end here;
    // the comparison with the last sibling below corrects that.
    bool atEnd = position >= count;
    bool atStart = position <= 1;
    if (parent != nullptr) {
        // When the lookup finds no copy, the guess by position stays in force.
        if (ICalcForm* last = forms.GetChildCopyOfForm(parent, formId, count))
            atEnd = last == copy;
        if (!special)
            if (ICalcForm* first = forms.GetChildCopyOfForm(parent, formId, 1))
                atStart = first == copy;
    }
    commands.next = !atEnd;
    commands.previous = !atStart;
    return commands;
}

// At either end the given copy itself comes back, so null is returned only for a null copy and a
// caller can detect "no move" by comparing.
ICalcForm* NeighbourCopy(IFormManager& forms, ICalcForm* copy, bool forward)
{
    if (copy == nullptr)
        return nullptr;
    const std::uint16_t formId = copy->GetFormId();
    ICalcForm* parent = copy->GetParentForm();
    if (parent == nullptr || IsWalkedAcrossParents(forms, formId)) {
        const int position = copy->GetCopyIndex();
        const int count = forms.GetCopyCount(formId);
        ICalcForm* target = nullptr;
        if (forward && position < count)
            target = forms.GetFormCopyAt(formId, position + 1);
        else if (!forward && position > 1)
            target = forms.GetFormCopyAt(formId, position - 1);
        return target != nullptr ? target : copy;
    }
    const int count = forms.GetChildCopiesOf(parent, formId);
    for (int i = 1; i <= count; ++i) {
        // The place among the siblings is found by comparing pointers, as the form-wide index says
        // nothing about it. If the parent does not list the copy, the loop runs out and the copy
        // stays current.
        if (forms.GetChildCopyOf(parent, formId, i) != copy)
            continue;
        ICalcForm* target = forward ? (i < count ? forms.GetChildCopyOf(parent, formId, i + 1) : nullptr)
                                    : (i > 1 ? forms.GetChildCopyOf(parent, formId, i - 1) : nullptr);
        return target != nullptr ? target : copy;
    }
    return copy;
}

ICalcForm* AddCopyLike(const CTaxModuleManager* host, IFormManager& forms, ICalcForm* copy)
{
    if (copy == nullptr)
        return nullptr;
    const std::uint16_t formId = copy->GetFormId();
    ICalcForm* parent = copy->GetParentForm();
    // Permission is tested again here, so a call made while New Copy is disabled adds nothing and
    // answers null.
    if (!MayAddCopy(host, forms, formId, parent))
        return nullptr;
    if (parent != nullptr)
        return AddLinkedFormCopy(host, &forms, parent, 1, formId);
    return AddNewFormCopy(host, &forms, formId);
}

}  // namespace FormBarLogic
