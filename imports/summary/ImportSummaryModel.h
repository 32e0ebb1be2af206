// The forms another return brought into the open one, as the summary after
// the import shows them: the federal module's imported copies grouped by
// print set, each with its linked copies, ticked for deletion.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"

class CTaxModule;
class ICalcForm;

namespace Imports {

// One line of the summary: a group (Forms and Schedules, Documents
// Received) or a form copy under a group or under its parent copy.
struct SummaryNode {
    // 1 Forms and Schedules, 2 Documents Received; 0 on a copy.
    int group = 0;
    std::uint16_t formId = 0;
    std::uint16_t copyNumber = 0;
    std::string text;
    bool required = false;
    bool ticked = false;
    // Index of the node above, -1 for a group.
    int parent = -1;
    std::vector<int> children;
};

class ImportSummaryModel {
public:
    static constexpr const char* kRequiredText = "This form is required, and you cannot delete it.";
    static constexpr const char* kConfirmText = "Are you sure you want to delete the selected forms?";

    enum class Toggle { Changed, Required, NotACopy };

    using TitleOf = std::function<std::string(ICalcForm*)>;

    // Rebuilds the lines from the federal module (none without it): a group
    // for each print set that holds forms, even when no copy is listed under
    // it; under it every imported copy without a parent (and a Form 4562
    // under the Schedule A print worksheet), in print order; under each copy
    // its linked copies, imported or not. Ticks are cleared.
    void Fill(CTaxModule* federal, const TitleOf& title);

    const std::vector<SummaryNode>& Nodes() const { return nodes_; }
    // Indexes of the groups, in order.
    std::vector<int> Roots() const;

    // A click on a copy's box: a required form refuses; otherwise the copy
    // and everything under it take the new tick, and an untick reaches the
    // copies above it too.
    Toggle ToggleTick(int node);

    // The ticked copies to delete, in tree order, leaving out those under a
    // ticked copy (they go with it).
    std::vector<FormRec> TickedCopies() const;
    bool AnyTicked() const;

private:
    int Add(SummaryNode node);
    void AddCopy(ICalcForm* copy, int parent);
    void SetTick(int node, bool ticked);

    CTaxModule* federal_ = nullptr;
    TitleOf title_;
    std::vector<SummaryNode> nodes_;
};

}  // namespace Imports
