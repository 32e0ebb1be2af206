/*
 * Reads the federal module's forms into one flat list of lines, linked by index, and keeps the
 * deletion ticks on it. Fill adds a line for each print set in use and hands the copies that
 * qualify to AddCopy, which appends a copy and then descends into its linked copies, so a parent
 * precedes what is under it. ToggleTick and TickedCopies then work on this list without reading
 * the copies again. Indexes and copy numbers are therefore a snapshot, and Fill has to run again
 * after the return's forms change.
 */
#include "imports/summary/ImportSummaryModel.h"

#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace Imports {

namespace {

struct Group {
    int number;
    std::uint32_t printSet;
    const char* text;
};

// Numbers start at 1 because a group number of 0 marks a line as a copy. The order here is the
// order of the groups in the list.
constexpr Group kGroups[] = {
    {1, CalcModule::PrintSet::FormsAndSchedules, "Forms and Schedules"},
    {2, CalcModule::PrintSet::DocumentsReceived, "Documents Received"},
};

}  // namespace

// The parent must already be in the list. Lines are linked by index and not by pointer, since
// push_back may move the vector's storage.
int ImportSummaryModel::Add(SummaryNode node)
{
    const int index = static_cast<int>(nodes_.size());
    if (node.parent >= 0) nodes_[static_cast<std::size_t>(node.parent)].children.push_back(index);
    nodes_.push_back(std::move(node));
    return index;
}

void ImportSummaryModel::Fill(CTaxModule* federal, const TitleOf& title)
{
    // Cleared before the null checks, so a missing module or form manager leaves an empty list
    // rather than the lines of an earlier fill.
    nodes_.clear();
    federal_ = federal;
    title_ = title;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    // An id of 0 is taken as no form, so the exception for this pair applies only when both names
    // yield an id.
    const std::uint16_t depreciation = forms->GetFormId("USF4562");
    const std::uint16_t printWorksheet = forms->GetFormId("USWSCHAPRINT");
    for (const Group& group : kGroups) {
        const std::int32_t highest = ModuleAccess::GetMaxPrintSequence(*federal, group.printSet);
        if (highest <= 0) continue;
        SummaryNode groupNode;
        groupNode.group = group.number;
        groupNode.text = group.text;
        const int groupIndex = Add(std::move(groupNode));
        for (std::int32_t sequence = 1; sequence <= highest; ++sequence) {
            const std::uint16_t formId = ModuleAccess::FindFormByPrintSequence(*federal, group.printSet, sequence);
            // Sequence numbers may have gaps. With a highest of 3 and forms at 1 and 3, number 2
            // yields 0 and is passed over.
            if (formId == 0) continue;
            const std::int32_t count = forms->GetCopyCount(formId);
            for (std::int32_t position = 1; position <= count; ++position) {
                ICalcForm* copy = forms->GetFormCopyAt(formId, position);
                if (copy == nullptr) break;
                ICalcForm* parent = copy->GetParentForm();
                // Form 4562 of the Schedule A print worksheet stands for
                // itself; other linked copies show under their parents.
                const bool standsAlone = parent == nullptr || (depreciation != 0 && formId == depreciation &&
                                                               printWorksheet != 0 &&
                                                               parent->GetFormId() == printWorksheet);
                if (standsAlone && copy->HasFlag(CalcModule::CopyFlag::Imported) != 0) AddCopy(copy, groupIndex);
            }
        }
    }
}

// Adds lines depth first. A copy at index 1 with two linked copies, the first having one of its
// own, gives them indexes 2 and 4, with 3 between them for the inner copy. The recursion ends only
// because links between copies form no loop.
void ImportSummaryModel::AddCopy(ICalcForm* copy, int parent)
{
    IFormManager* forms = federal_->GetFormManager();
    SummaryNode node;
    node.formId = copy->GetFormId();
    node.copyNumber = copy->GetCopyNumber();
    node.text = title_ ? title_(copy) : std::string();
    node.required = forms->HasFormProperty(node.formId, CalcModule::FormProperty::Required) != 0;
    node.parent = parent;
    const int index = Add(std::move(node));
    // Saves the scan over every form id below for a copy that has nothing linked to it.
    if (forms->GetChildCopyCount(copy) == 0) return;
    const std::int32_t formCount = forms->GetFormCount();
    // The counter is wider than a form id, and the second bound keeps the cast from wrapping:
    // 65536 would become form 0.
    for (std::int32_t id = 1; id <= formCount && id <= 0xFFFF; ++id) {
        const auto childForm = static_cast<std::uint16_t>(id);
        if (forms->HasFormProperty(childForm, CalcModule::FormProperty::FormsAndSchedules |
                                                  CalcModule::FormProperty::DocumentsReceived) == 0 ||
            forms->IsChildFormOf(copy->GetFormId(), childForm) == 0)
            continue;
        const std::int32_t children = forms->GetChildCopiesOf(copy, childForm);
        for (std::int32_t j = 1; j <= children; ++j)
            if (ICalcForm* child = forms->GetChildCopyOf(copy, childForm, j)) AddCopy(child, index);
    }
}

std::vector<int> ImportSummaryModel::Roots() const
{
    std::vector<int> roots;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent < 0) roots.push_back(static_cast<int>(i));
    return roots;
}

void ImportSummaryModel::SetTick(int node, bool ticked)
{
    SummaryNode& entry = nodes_[static_cast<std::size_t>(node)];
    entry.ticked = ticked;
    for (int child : entry.children) SetTick(child, ticked);
}

ImportSummaryModel::Toggle ImportSummaryModel::ToggleTick(int node)
{
    if (node < 0 || static_cast<std::size_t>(node) >= nodes_.size() || nodes_[static_cast<std::size_t>(node)].parent < 0)
        return Toggle::NotACopy;
    // A model without a module or form manager answers Required as well, so no tick changes when
    // there is nothing to delete from.
    if (federal_ == nullptr || federal_->GetFormManager() == nullptr || nodes_[static_cast<std::size_t>(node)].required)
        return Toggle::Required;
    // With a parent and its two linked copies ticked, unticking one linked copy also clears the
    // parent, while the other stays ticked. TickedCopies then returns just that other copy.
    const bool ticked = !nodes_[static_cast<std::size_t>(node)].ticked;
    SetTick(node, ticked);
    // A copy cannot stay ticked for deletion while something under it stays.
    if (!ticked)
        for (int above = nodes_[static_cast<std::size_t>(node)].parent; above >= 0;
             above = nodes_[static_cast<std::size_t>(above)].parent)
            if (nodes_[static_cast<std::size_t>(above)].group == 0) nodes_[static_cast<std::size_t>(above)].ticked = false;
    return Toggle::Changed;
}

std::vector<FormRec> ImportSummaryModel::TickedCopies() const
{
    std::vector<FormRec> copies;
    for (const SummaryNode& node : nodes_) {
        if (!node.ticked || node.group != 0) continue;
        // Looking one level up is enough. A tick spreads to everything below and an untick clears
        // every copy above, so under a ticked copy each parent in between is ticked too.
        const bool underTicked = node.parent >= 0 && nodes_[static_cast<std::size_t>(node.parent)].group == 0 &&
                                 nodes_[static_cast<std::size_t>(node.parent)].ticked;
        if (underTicked) continue;
        FormRec record;
        record.moduleIndex = 1;
        record.formId = node.formId;
        record.copyNumber = node.copyNumber;
        copies.push_back(record);
    }
    return copies;
}

bool ImportSummaryModel::AnyTicked() const
{
    for (const SummaryNode& node : nodes_)
        if (node.group == 0 && node.ticked) return true;
    return false;
}

}  // namespace Imports
