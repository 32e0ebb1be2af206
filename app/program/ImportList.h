// The program's data imports, one row each: the import (its folder's
// Imports::IImport, imports/run/ImportRun.h), what starts it (a menu command,
// the interview page's buttons) and what it needs (a feature switch, a
// preparer right). ProgramImports starts the rows with the context their
// runs get: the page buttons' table routes a row's buttons to it (the list
// adds them there), and the application hands it a row's command. A new
// import is its own folder under imports/ plus one row here.
#pragma once

#include <string>
#include <vector>

#include "imports/run/ImportRun.h"

namespace ImportList {

struct ImportRow {
    // The import (not owned): its title, its menu item's state and its run.
    Imports::IImport* import = nullptr;
    // The menu command that starts it; 0 for none.
    int command = 0;
    // The interview page's buttons that start it.
    std::vector<const char*> buttons;
    // The feature switch that must be on; null for none.
    const char* feature = nullptr;
    // The preparer right it needs; 0 for none.
    int right = 0;

    // The import as the user knows it: its title.
    const char* name() const { return import != nullptr ? import->Title() : ""; }
};

// The preparer right to import data.
inline constexpr int kImportRight = 5;

// Every row: the program's own, then those added (Registration).
const std::vector<ImportRow>& Rows();

// The row of a button (names compare without regard to case) or of a
// command; null for none.
const ImportRow* FindByButton(const std::string& name);
const ImportRow* FindByCommand(int command);

// A row in the list while this lives: its buttons stand in the page
// buttons' table. A row whose name, command or a button another row already
// has is not added (added() false).
class Registration {
public:
    explicit Registration(ImportRow row);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool added() const { return added_; }

private:
    std::string name_;
    bool added_ = false;
};

}  // namespace ImportList
