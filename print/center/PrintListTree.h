// The filing page's print list: for each return of the e-file submission
// (federal first, each state, estimated payments) the items of its module's
// print list, shown as a tree of check boxes whose node values the page
// posts back. Standard library only; printing the posted nodes is the
// print jobs' (PrintJobs::PrintSelected).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modules/interface/PrintListItem.h"

class CTaxModule;
class CTaxModuleManager;

namespace PrintCenter {

// One node: its module (null when the posted name is not loaded) and item.
struct PrintListNode {
    CTaxModule* module = nullptr;
    std::string moduleName;
    PrintListItem item;
};

class PrintListTree {
public:
    static constexpr const char* kTreeId = "printlist_tree";
    // The e-file print layout; other modes build an empty tree.
    static constexpr int kEfileLayout = 1;
    // Nodes read from a post: more are not printed.
    static constexpr std::size_t kMaxPostedNodes = 1000;

    using Group = std::pair<std::string, std::vector<PrintListNode>>;

    PrintListTree(CTaxModuleManager* host, int mode);

    const std::vector<Group>& Groups() const { return groups_; }
    // The element's data: one array of node values per group, "tickcount"
    // and "jspath" (the tree script). Texts are escaped for the element's
    // single-quoted attribute.
    std::string ToJson(long long tickCount) const;
    // The posted nodes in node order (the first of a repeated number kept).
    std::vector<PrintListNode> PostedNodes(const std::map<std::string, std::string>& posted) const;

    void AddItem(const std::string& group, CTaxModule* module, const PrintListItem& item);
    static std::string EncodeItem(const PrintListNode& node);
    // The order of submitted returns: a module whose name begins "FED"
    // first, then by module title, then by submission type.
    static bool CompareModules(CTaxModule* a, int aReturnType, CTaxModule* b, int bReturnType);
    PrintListNode DecodeItem(const std::string& value) const;

private:
    void Build();

    CTaxModuleManager* host_;
    int mode_;
    std::vector<Group> groups_;
};

}  // namespace PrintCenter
