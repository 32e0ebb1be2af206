// What the Add Client dialog offers and what its OK answers: the return
// types whose federal module is installed, the one the client manager's
// type filter preselects, and the code the add command acts on.
#pragma once

#include <string>
#include <vector>

namespace ClientEdit {

// The dialog's answers besides a return type's code.
inline constexpr int kAddCancelled = 2;
inline constexpr int kAddImportClients = 1124;
inline constexpr int kAddImportPdf = 3534;
inline constexpr int kAddOpenExisting = 1125;

// The options, 1 to 4 as the dialog shows them.
inline constexpr int kOptionNewClient = 1;
inline constexpr int kOptionOpenExisting = 2;
inline constexpr int kOptionImportClients = 3;
inline constexpr int kOptionImportPdf = 4;

struct AddClientSetup {
    // The return-type list is shown only with two types or more.
    bool showTypes = false;
    // "1040 Client", ... sorted as the list shows them.
    std::vector<std::string> entries;
    // The preselected entry; -1 for none.
    int selected = -1;
    std::string openExistingText;
    bool showPdfImport = false;
};

// installedTypes: return types 1 to 6 whose federal module is installed;
// filterType: the client manager's type filter ("All Return Types", "1040",
// ...).
AddClientSetup MakeAddClientSetup(const std::vector<int>& installedTypes, const std::string& filterType, bool online);

// The dialog's answer for the checked option; 0 keeps the dialog open (a new
// client without a chosen type).
int AddClientCode(int option, const std::vector<int>& installedTypes, const std::string& chosenEntry);

// The return type (1 to 6) of a new client's code; 0 for the other codes.
int ReturnTypeOfAddCode(int code);

}  // namespace ClientEdit
