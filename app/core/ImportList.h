// The program's data imports, one row each: what starts an import (a menu
// command, the interview page's buttons), what it needs (a feature switch,
// a preparer right) and what it runs. ProgramImports starts the rows (it is
// the IImportHost their runs get): the page buttons' table routes a row's
// buttons to it (the list adds them there), and AppImport hands it a row's
// command. A new import is its own
// folder under imports/ plus one row here.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CTaxApp;
class CTaxView;

namespace ImportList {

// What a row's run reaches of the running program, handed to it by the
// owner of the imports (ProgramImports): the list stays below its owner and
// names nothing of it.
class IImportHost {
public:
    virtual ~IImportHost() = default;
    virtual CTaxApp& App() const = 0;
    // The brokerage import dialog on the hosted page, under the owner's
    // bounds of a broker sign-on.
    virtual void ImportBrokerage(CTaxView& view) = 0;
};

// How a row's import is run: by the owner of the imports, on the page that
// asked (null for a menu command), for the button as the row spells it
// (empty for a menu command).
using ImportRun = std::function<void(IImportHost& imports, CTaxView* view, const std::string& button)>;

struct ImportRow {
    // The import as the user knows it ("The spreadsheet import"): what he
    // is told while it is missing, and the name of its page buttons' row.
    const char* name = "";
    // The menu command that starts it; 0 for none.
    int command = 0;
    // The interview page's buttons that start it.
    std::vector<const char*> buttons;
    // The feature switch that must be on; null for none.
    const char* feature = nullptr;
    // The preparer right it needs; 0 for none.
    int right = 0;
    ImportRun run;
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
