/*
 * Decides which return types the Add Client dialog offers and translates its answer into a command
 * code, and such a code back into a return type. One table ties type, text and code together.
 * MakeAddClientSetup and AddClientCode both count the installed types against it, so they agree on
 * when no list is needed.
 */
#include "clientmgr/edit/AddClientChoice.h"

#include <algorithm>

namespace ClientEdit {

namespace {

struct TypeEntry {
    int returnType;
    const char* entry;
    int code;
};

// In the order the dialog tries them.
constexpr TypeEntry kTypes[] = {{2, "1120S Client", 392}, {3, "1120 Client", 391}, {4, "1065 Client", 390},
                                {6, "990 Client", 3744},  {5, "1041 Client", 463}, {1, "1040 Client", 389}};

bool Installed(const std::vector<int>& types, int type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

AddClientSetup MakeAddClientSetup(const std::vector<int>& installedTypes, const std::string& filterType, bool online)
{
    AddClientSetup setup;
    setup.openExistingText = online ? "&Open 2016 Client On My Computer" : "&Open Existing 2016 Client";
    setup.showPdfImport = Installed(installedTypes, 1);
    int count = 0;
    std::string last;
    for (const TypeEntry& type : kTypes) {
        if (!Installed(installedTypes, type.returnType)) continue;
        ++count;
        setup.entries.push_back(type.entry);
        last = type.entry;
    }
    setup.showTypes = count >= 2;
    // With one type or none there is nothing to choose: the entries are emptied, selected stays
    // -1, and AddClientCode finds a single type by itself.
    if (!setup.showTypes) {
        setup.entries.clear();
        return setup;
    }
    // Text order, not numeric: "990 Client" comes after "1120S Client".
    std::sort(setup.entries.begin(), setup.entries.end());
    // Without a filter the last installed type in table order is preselected, so 1040 wins when
    // installed, and types 2 and 3 alone give "1120 Client". A filter of "1065" looks for "1065
    // Client"; if that is not listed, nothing is selected.
    const std::string wanted = filterType == "All Return Types" ? last : filterType + " Client";
    for (std::size_t i = 0; i < setup.entries.size() && setup.selected < 0; ++i)
        if (setup.entries[i] == wanted) setup.selected = static_cast<int>(i);
    return setup;
}

int AddClientCode(int option, const std::vector<int>& installedTypes, const std::string& chosenEntry)
{
    switch (option) {
    case kOptionImportClients: return kAddImportClients;
    case kOptionImportPdf: return kAddImportPdf;
    case kOptionOpenExisting: return kAddOpenExisting;
    default: break;
    }
    int count = 0;
    int only = 0;
    for (const TypeEntry& type : kTypes)
        if (Installed(installedTypes, type.returnType)) {
            ++count;
            if (only == 0) only = type.code;
        }
    // A single installed type is answered whatever chosenEntry holds, since the list was not
    // shown.
    if (count == 1) return only;
    for (const TypeEntry& type : kTypes)
        if (chosenEntry == type.entry) return type.code;
    return 0;
}

int ReturnTypeOfAddCode(int code)
{
    for (const TypeEntry& type : kTypes)
        if (type.code == code) return type.returnType;
    return 0;
}

}  // namespace ClientEdit
