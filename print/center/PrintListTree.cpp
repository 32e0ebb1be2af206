/*
 * Builds the grouped list of printable items for an e-file submission, writes it as JSON for the
 * page's tree, and turns the posted node values back into items. The constructor runs Build, which
 * collects the submitted modules, sorts them and passes matching print list items to AddItem; that
 * method filters, labels and groups them. ToJson stores each node as the text made by EncodeItem,
 * and PostedNodes feeds the same text to DecodeItem. The two must therefore agree on the field
 * order. The host pointer is kept and used again when decoding, so it must outlive the tree.
 */
#include "print/center/PrintListTree.h"

#include <algorithm>
#include <cstdlib>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/record/TransactionModule.h"
#include "foundation/strings/JsonAttribute.h"
#include "html/browser/ResourceReferences.h"
#include "html/browser/SharedPageIds.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace PrintCenter {

namespace {

constexpr int kPrintList = 1;

std::string JsonText(const std::string& text)
{
    return "\"" + Tax::EncodeJsonAttributeText(text, {.keepBackspaceFormFeed = false, .typographicQuotes = true}) +
           "\"";
}

std::string ModuleTitle(CTaxModule* module)
{
    Tax::xstring title;
    if (module != nullptr)
        ModuleAccess::GetModuleTitle(*module, title);
    return title.c_str();
}

bool IsFederalName(const std::string& name)
{
    // Matches the prefix only, at position 0, so a name with "FED" further in does not count.
    return name.rfind("FED", 0) == 0;
}

struct SubmissionItem {
    CTaxModule* module;
    int returnType;
    std::string displayName;
};


std::vector<PrintListItem> PrintListOf(CTaxModule* module)
{
    std::vector<PrintListItem> items;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const int count = forms != nullptr ? forms->GetPrintListCount(kPrintList) : 0;
    for (int index = 0; index < count; ++index) {
        PrintListItem item;
        // The first index that cannot be read ends the list, and the items read so far are still
        // returned.
        if (forms->GetPrintListItem(kPrintList, index, item) == 0)
            break;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

PrintListTree::PrintListTree(CTaxModuleManager* host, int mode) : host_(host), mode_(mode)
{
    Build();
}

void PrintListTree::Build()
{
    // Groups are cleared before the mode test, so a tree for another mode or without a host ends
    // up empty.
    groups_.clear();
    if (mode_ != kEfileLayout || host_ == nullptr)
        return;
    std::vector<SubmissionItem> items;
    bool federalSubmitted = false;
    if (Quorin::QuorinTransactionManager* record = host_->GetTransactionManager()) {
        for (int i = 0; i < record->GetModuleCount(); ++i) {
            Quorin::TransactionModule* item = record->GetModuleAt(i);
            CTaxModule* module = item != nullptr ? item->GetCalcModule() : nullptr;
            if (module == nullptr)
                continue;
            // The federal module is recognised by pointer here, not by name. The flag decides
            // whether the federal return has to be added separately below.
            federalSubmitted = federalSubmitted || module == host_->GetFederalModule();
            items.push_back({module, item->GetReturnType(), item->GetDisplayName(true)});
        }
    }
    // A stable sort keeps entries that compare equal in the order of the submission record.
    std::stable_sort(items.begin(), items.end(), [](const SubmissionItem& a, const SubmissionItem& b) {
        return CompareModules(a.module, a.returnType, b.module, b.returnType);
    });
    // When the submission has no federal return, the federal module's group 0 items are still
    // offered. They are added before the submitted returns, so their group comes first in the
    // tree.
    if (!federalSubmitted)
        if (CTaxModule* federal = host_->GetFederalModule())
            for (const PrintListItem& item : PrintListOf(federal))
                if (item.group == 0)
                    AddItem("Federal Return", federal, item);
    for (const SubmissionItem& submitted : items) {
        // Types 13 to 16 of one module get the same group name, built from the module title, so
        // AddItem merges them: types 13 and 15 of one state share a single branch. Other types use
        // their own display name.
        const bool estimates = submitted.returnType >= 13 && submitted.returnType <= 16;
        const std::string group =
            estimates ? ModuleTitle(submitted.module) + " Estimated Tax Payments" : submitted.displayName;
        for (const PrintListItem& item : PrintListOf(submitted.module))
            if (item.group == submitted.returnType)
                AddItem(group, submitted.module, item);
    }
}

bool PrintListTree::CompareModules(CTaxModule* a, int aReturnType, CTaxModule* b, int bReturnType)
{
    // A null module counts as not federal and has an empty title. Entries equal in all three keys
    // yield false both ways, as std::stable_sort requires of its comparison.
    const bool aFederal = a != nullptr && IsFederalName(a->GetName().c_str());
    const bool bFederal = b != nullptr && IsFederalName(b->GetName().c_str());
    if (aFederal != bFederal)
        return aFederal;
    const std::string aTitle = ModuleTitle(a), bTitle = ModuleTitle(b);
    if (aTitle != bTitle)
        return aTitle < bTitle;
    return aReturnType < bReturnType;
}

void PrintListTree::AddItem(const std::string& group, CTaxModule* module, const PrintListItem& item)
{
    // A form the return does not have (Schedule A of a return that takes
    // the standard deduction) is no item of its filing.
    if (item.kind == 1) {
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        const std::uint16_t id = forms != nullptr ? forms->GetFormId(item.target.c_str()) : 0;
        // Only a form the module knows but has no copies of is dropped. An unknown form, with id
        // 0, passes this test and stays in the list.
        if (id != 0 && forms->GetCopyCount(id) == 0)
            return;
    }
    PrintListNode node{module, module != nullptr ? module->GetName().c_str() : "", item};
    // An item's own label is kept; the rest supplies one only where it is empty. For a form the
    // label is taken from its first copy, as title, " - " and the copy's description. If that copy
    // cannot be had, the label stays empty.
    if (node.item.label.empty()) {
        if (item.kind == 4) {
            node.item.label = "Return";
        } else if (item.kind == 1) {
            IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
            const std::uint16_t id = forms != nullptr ? forms->GetFormId(item.target.c_str()) : 0;
            ICalcForm* copy = id != 0 ? forms->GetFormCopy(id, 1) : nullptr;
            if (copy != nullptr) {
                Tax::xstring title;
                ModuleAccess::GetFormTitle(*module, title, id);
                char description[256] = {};
                copy->GetCopyDescription(description, sizeof description);
                node.item.label = std::string(title.c_str()) + " - " + description;
            }
        } else {
            node.item.label = "Unknown Item";
        }
    }
    // Groups are found by name and new ones go to the end, so they appear in the order in which
    // Build first used them.
    auto found = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.first == group; });
    if (found == groups_.end())
        found = groups_.insert(groups_.end(), Group{group, {}});
    found->second.push_back(std::move(node));
}

std::string PrintListTree::EncodeItem(const PrintListNode& node)
{
    return "|" + node.moduleName + "|" + std::to_string(node.item.kind) + "|" + node.item.label + "|" +
           node.item.target;
}

PrintListNode PrintListTree::DecodeItem(const std::string& value) const
{
    PrintListNode node;
    if (value.empty())
        return node;
    // The first character of the value is the separator. For "|FED|4|Return|" the parts are "FED",
    // "4", "Return" and an empty target.
    const char separator = value[0];
    std::vector<std::string> parts;
    std::size_t start = 1;
    for (;;) {
        const std::size_t at = value.find(separator, start);
        parts.push_back(value.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    // Padding to four parts lets a short value decode to empty fields instead of reading past the
    // end. Parts after the fourth are ignored.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    node.moduleName = parts[0];
    node.module = host_ != nullptr && !parts[0].empty() ? host_->FindModule(parts[0].c_str()) : nullptr;
    char* end = nullptr;
    const long kind = std::strtol(parts[1].c_str(), &end, 10);
    // The posted kind is untested text: anything that is not a number, or lies outside -1000 to
    // 1000, becomes 0.
    node.item.kind = kind >= -1000 && kind <= 1000 ? static_cast<std::int32_t>(kind) : 0;
    node.item.label = parts[2];
    node.item.target = parts[3];
    return node;
}

std::string PrintListTree::ToJson(long long tickCount) const
{
    std::string json = "{";
    for (const Group& group : groups_) {
        // Any content beyond the opening brace means an entry came before, so a comma is due. The
        // same test below covers a tree without groups.
        if (json.size() > 1)
            json += ',';
        json += JsonText(group.first) + ":[";
        for (std::size_t i = 0; i < group.second.size(); ++i)
            json += (i > 0 ? "," : "") + JsonText(EncodeItem(group.second[i]));
        json += "]";
    }
    if (json.size() > 1)
        json += ',';
    const std::string treeScript = Html::NumberedResourceUrl(Html::SharedPageIds::kPrintListTreeScript);
    json += "\"tickcount\":\"" + std::to_string(tickCount) + "\",\"jspath\":" + JsonText(treeScript) + "}";
    return json;
}

std::vector<PrintListNode> PrintListTree::PostedNodes(const std::map<std::string, std::string>& posted) const
{
    const std::string prefix = std::string(kTreeId) + "_node_";
    // The numeric key restores node order. In the posted map the texts sort "10" before "2"; here
    // 2 comes before 10.
    std::map<long, PrintListNode> nodes;
    for (const auto& [key, value] : posted) {
        // Once the limit is reached the remaining keys are skipped, in the text order of the
        // posted map rather than in node order.
        if (key.rfind(prefix, 0) != 0 || nodes.size() >= kMaxPostedNodes)
            continue;
        const std::string number = key.substr(prefix.size());
        char* end = nullptr;
        const long n = std::strtol(number.c_str(), &end, 10);
        if (number.empty() || end == number.c_str())
            continue;
        // emplace leaves an existing entry alone. Keys ending in "02" and "2" both mean node 2,
        // and "02" is kept because it sorts first.
        nodes.emplace(n, DecodeItem(value));
    }
    std::vector<PrintListNode> ordered;
    for (auto& [number, node] : nodes)
        ordered.push_back(std::move(node));
    return ordered;
}

}  // namespace PrintCenter
