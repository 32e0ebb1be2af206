#include "assistants/donation/DonationCatalog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "assistants/goods/GoodsCsv.h"
#include "assistants/goods/GoodsValue.h"
#include "foundation/strings/JsString.h"
#include "foundation/strings/StrHelpers.h"

namespace DonationCatalog {

namespace {

constexpr std::string_view kHeader = "level1,level2,level3,level4,level5,level6,good,better,import_id";

std::size_t Depth(const Leaf& leaf)
{
    std::size_t depth = 0;
    while (depth < kLevels && !leaf.names[depth].empty())
        ++depth;
    return depth;
}

std::string PathText(const Leaf& leaf)
{
    std::string text;
    for (std::size_t level = 0; level < Depth(leaf); ++level)
        text += (level == 0 ? "" : " > ") + leaf.names[level];
    return text;
}

std::string UpperPath(const Leaf& leaf, std::size_t depth)
{
    std::string key;
    for (std::size_t level = 0; level < depth; ++level)
        key += AsciiUpper(leaf.names[level]) + '\n';
    return key;
}

// The tree the script is written from: children in first-seen order.
struct Node {
    std::string name;
    std::vector<std::unique_ptr<Node>> children;
    const Leaf* leaf = nullptr;
};

Node* Child(Node& parent, const std::string& name)
{
    for (const auto& child : parent.children)
        if (child->name == name)
            return child.get();
    parent.children.push_back(std::make_unique<Node>());
    parent.children.back()->name = name;
    return parent.children.back().get();
}

// Level n's names: an array per node of level n - 1, nested as deep.
void WriteNames(const Node& node, std::size_t level, std::size_t wanted, std::string& out)
{
    if (level + 1 == wanted) {
        out += "[";
        for (std::size_t i = 0; i < node.children.size(); ++i)
            out += (i == 0 ? "" : ",") + Tax::JsStringLiteral(node.children[i]->name);
        out += "]";
        return;
    }
    out += "[";
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (i != 0)
            out += ",";
        WriteNames(*node.children[i], level + 1, wanted, out);
    }
    out += "]";
}

void WriteValues(const Node& node, std::string& out)
{
    if (node.leaf != nullptr) {
        out += "[" + Tax::JsStringLiteral(node.leaf->good) + "," + Tax::JsStringLiteral(node.leaf->better) + "]";
        return;
    }
    if (node.children.empty()) {
        out += "null";
        return;
    }
    out += "[";
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (i != 0)
            out += ",";
        WriteValues(*node.children[i], out);
    }
    out += "]";
}

}  // namespace

std::vector<Leaf> ReadCatalogCsv(std::string_view text, std::string& error)
{
    error.clear();
    std::vector<Leaf> leaves;
    std::vector<std::string> fields;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (++number == 1) {
            if (line != kHeader) {
                error = "line 1: the header is not " + std::string(kHeader);
                return {};
            }
            continue;
        }
        if (line.empty())
            continue;
        if (!Goods::SplitCsvRecord(line, fields) || fields.size() != kLevels + 3) {
            error = "line " + std::to_string(number) + ": not nine fields";
            return {};
        }
        Leaf leaf;
        for (std::size_t level = 0; level < kLevels; ++level)
            leaf.names[level] = fields[level];
        leaf.good = fields[kLevels];
        leaf.better = fields[kLevels + 1];
        leaf.importId = fields[kLevels + 2];
        leaves.push_back(std::move(leaf));
    }
    if (number == 0)
        error = "the catalogue is empty";
    return leaves;
}

std::vector<std::string> CheckCatalog(const std::vector<Leaf>& leaves)
{
    std::vector<std::string> problems;
    std::vector<std::string> tops;
    std::set<std::string> leafPaths;
    std::set<std::string> groupPaths;
    std::set<std::string> closedGroups;  // groups whose leaves have ended
    std::set<std::string> ids;
    std::vector<std::string> openGroups;  // the groups of the row before
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const Leaf& leaf = leaves[i];
        const std::string where = "row " + std::to_string(i + 1) + " (" + PathText(leaf) + ")";
        const std::size_t depth = Depth(leaf);
        bool gap = depth == 0;
        for (std::size_t level = depth; level < kLevels; ++level)
            gap = gap || !leaf.names[level].empty();
        if (gap) {
            problems.push_back(where + ": a level is empty above a name");
            continue;
        }
        if (tops.empty() || tops.back() != leaf.names[0])
            tops.push_back(leaf.names[0]);
        const bool other = leaf.names[0] == "Other";
        if (other) {
            if (depth != 1 || !leaf.good.empty() || !leaf.better.empty() || !leaf.importId.empty())
                problems.push_back(where + ": Other holds no items and no values");
        } else {
            const auto good = Goods::ParseValue(leaf.good);
            const auto better = Goods::ParseValue(leaf.better);
            if (!good || !better)
                problems.push_back(where + ": a value is not a value text like $4.95");
            else if (*good < Goods::kLowestValue || *better > Goods::kHighestValue)
                problems.push_back(where + ": a value lies outside $0.10 to $950.00");
            else if (*good >= *better)
                problems.push_back(where + ": the good value is not below the better value");
            if (leaf.importId.size() != 10 || leaf.importId[0] == '0' || !StrAllDigits(leaf.importId))
                problems.push_back(where + ": the import id is not ten digits");
            else if (!ids.insert(leaf.importId).second)
                problems.push_back(where + ": the import id is used twice");
        }
        const std::string path = UpperPath(leaf, depth);
        if (!leafPaths.insert(path).second || groupPaths.count(path) != 0)
            problems.push_back(where + ": the path is there twice, or is also a group");
        // The groups above this leaf; one that ended before may not return.
        std::vector<std::string> groups;
        for (std::size_t level = 1; level < depth; ++level)
            groups.push_back(UpperPath(leaf, level));
        for (const std::string& group : openGroups)
            if (std::find(groups.begin(), groups.end(), group) == groups.end())
                closedGroups.insert(group);
        for (const std::string& group : groups) {
            if (leafPaths.count(group) != 0)
                problems.push_back(where + ": a leaf is also a group");
            if (closedGroups.count(group) != 0)
                problems.push_back(where + ": the group's leaves are not together");
            groupPaths.insert(group);
        }
        openGroups = groups;
    }
    if (tops.size() != kTopCategories || tops.back() != "Other")
        problems.push_back(std::to_string(tops.size()) + " top categories, the last " +
                           (tops.empty() ? std::string("none") : tops.back()) + "; the catalogue needs " +
                           std::to_string(kTopCategories) + ", the last Other");
    return problems;
}

std::string WriteCatalogScript(const std::vector<Leaf>& leaves)
{
    Node root;
    for (const Leaf& leaf : leaves) {
        Node* node = &root;
        for (std::size_t level = 0; level < Depth(leaf); ++level)
            node = Child(*node, leaf.names[level]);
        if (!leaf.good.empty())
            node->leaf = &leaf;
    }
    std::string out = "// Written by donation_catalog_gen from assistants/donation/data/catalog.csv; do not edit.\n";
    out += "var daCatalogVersion = " + Tax::JsStringLiteral(kVersion) + ";\n";
    out += "var daLevel1 = ";
    WriteNames(root, 0, 1, out);
    out += ";\n";
    for (std::size_t level = 2; level <= kLevels; ++level) {
        out += "var daLevel" + std::to_string(level) + " = ";
        WriteNames(root, 0, level, out);
        out += ";\n";
    }
    out += "var daValues = ";
    out += "[";
    for (std::size_t i = 0; i < root.children.size(); ++i) {
        if (i != 0)
            out += ",";
        WriteValues(*root.children[i], out);
    }
    out += "];\n";
    out += "var daImportIds = [";
    bool first = true;
    // Each leaf's indexes, from its place in the tree.
    std::function<void(const Node&, std::array<int, kLevels>, std::size_t)> walk;
    walk = [&](const Node& node, std::array<int, kLevels> indexes, std::size_t level) {
        if (node.leaf != nullptr && !node.leaf->importId.empty()) {
            out += std::string(first ? "" : ",") + "\n[" + node.leaf->importId;
            for (const int index : indexes)
                out += "," + std::to_string(index);
            out += "]";
            first = false;
        }
        for (std::size_t i = 0; i < node.children.size() && level < kLevels; ++i) {
            std::array<int, kLevels> below = indexes;
            below[level] = static_cast<int>(i);
            walk(*node.children[i], below, level + 1);
        }
    };
    std::array<int, kLevels> none;
    none.fill(-1);
    walk(root, none, 0);
    out += "];\n";
    return out;
}

}  // namespace DonationCatalog
