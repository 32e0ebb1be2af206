// The filing page's posted print list: "key=value" lines whose
// "printlist_tree_node_N" values are read back into nodes (without modules).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/PostedLines.h"
#include "print/center/PrintListTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> posted = FuzzInput::PostedLines(text);
    PrintCenter::PrintListTree tree(nullptr, PrintCenter::PrintListTree::kEfileLayout);
    for (const PrintCenter::PrintListNode& node : tree.PostedNodes(posted))
        PrintCenter::PrintListTree::EncodeItem(node);
    tree.DecodeItem(text);
    return 0;
}
