// The filing page's posted print list: "key=value" lines whose
// "printlist_tree_node_N" values are read back into nodes (without modules).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "print/center/PrintListTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> posted;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            posted[line.substr(0, equals)] = line.substr(equals + 1);
        from = end + 1;
    }
    PrintCenter::PrintListTree tree(nullptr, PrintCenter::PrintListTree::kEfileLayout);
    for (const PrintCenter::PrintListNode& node : tree.PostedNodes(posted))
        PrintCenter::PrintListTree::EncodeItem(node);
    tree.DecodeItem(text);
    return 0;
}
