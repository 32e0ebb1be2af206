/*
 * Keeps one list of imports and keeps the page buttons' table in step with it. The first use of
 * the list builds the program's own rows and enters their buttons; Registration later adds a row
 * to both places and its destructor takes it out of both. Lookups by button or command walk the
 * same list, and the row found carries the function that starts the import.
 */
#include "app/core/ImportList.h"

#include <algorithm>
#include <utility>

#include "app/core/AppRoles.h"
#include "app/core/CTaxApp.h"
#include "app/core/ProgramK1Import.h"
#include "app/core/ProgramW2Import.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewPageHost.h"
#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"

namespace ImportList {

namespace {

// A run that needs the page that asked: a button's import.
ImportRun OnPage(std::function<void(IImportHost&, CTaxView&, const std::string&)> run)
{
    // Without a page the run does nothing, so a row wrapped this way has no effect when started
    // with a null view.
    return [run = std::move(run)](IImportHost& imports, CTaxView* view, const std::string& button) {
        if (view != nullptr) run(imports, *view, button);
    };
}

// The K-1s a button imports: every K-1, the business ones or the estate's.
int K1Type(const std::string& button)
{
    // The comparison is exact, so it relies on getting the name as the row spells it. IDC_K1IMPORT
    // gives 5, IDC_K1IMPORTBUS 4, and IDC_K1IMPORT1041 falls through to 3.
    if (button == "IDC_K1IMPORT") return 5;
    return button == "IDC_K1IMPORTBUS" ? 4 : 3;
}

std::vector<ImportRow> ProgramRows()
{
    // These rows all have command 0, so they start from buttons alone. The PDF import is not
    // wrapped in OnPage because it never uses the view.
    return {
        {"The brokerage (1099) import", 0, {"IDC_IMPORTOFX"}, "OFX", kImportRight,
         OnPage([](IImportHost& imports, CTaxView& view, const std::string&) { imports.ImportBrokerage(view); })},
        {"The prior-year PDF import", 0, {"IDC_VIEWZIDERERUDAZE"}, nullptr, 0,
         [](IImportHost& imports, CTaxView*, const std::string&) { imports.App().Import().StartPdfImport(); }},
        {"The W-2 service import", 0, {"IDC_W2IMPORT_DATA"}, nullptr, 0,
         OnPage([](IImportHost& imports, CTaxView& view, const std::string&) {
             ProgramW2Import::Import(imports.App(), view);
         })},
        {"The spreadsheet import", 0, {"IDC_CSVIMPORT"}, "CSVIMPORT", kImportRight,
         OnPage([](IImportHost& imports, CTaxView& view, const std::string&) {
             imports.App().Import().ShowCsvImport();
             view.Continue();
         })},
        {"The accounting-records import", 0, {"IDC_BUSINESSCSVIMPORT"}, nullptr, 0,
         OnPage([](IImportHost& imports, CTaxView& view, const std::string&) {
             // The interview moves on only when the import reports success; the spreadsheet import
             // above continues regardless.
             if (imports.App().Import().ShowBusinessCsvImport()) view.Continue();
         })},
        {"The K-1 import", 0, {"IDC_K1IMPORT", "IDC_K1IMPORT1041", "IDC_K1IMPORTBUS"}, "K1IMPORT", 0,
         OnPage([](IImportHost& imports, CTaxView& view, const std::string& button) {
             ProgramK1Import::Run(imports.App(), view, K1Type(button));
         })},
        {"The donation import", 0, {"IDC_DAIMPORT"}, nullptr, 0,
         OnPage([](IImportHost& imports, CTaxView& view, const std::string&) {
             const bool imported = imports.App().Views().ShowDonationImport() == platform::IDOK;
             // Values are refreshed before the page continues; a cancelled dialog skips the
             // refresh but still continues.
             if (imported) view.PageHost().RefreshValues();
             view.Continue();
             // The imported donations go on to the assistant that values them.
             if (imported) imports.App().Program().ReturnPages().RunReportCommand(ProgramCommand::DonationAssistant);
         })},
    };
}

// The row's buttons as a row of the page buttons' table.
bool AddButtons(const ImportRow& row)
{
    // A row started only by a menu command has no buttons to enter, and that counts as success so
    // that Registration accepts it.
    if (row.buttons.empty()) return true;
    return PageRequests::AddButtonRow({row.buttons, PageRequests::ButtonRole::Imports, row.name, {}});
}

std::vector<ImportRow>& List()
{
    // Built once, on the first call. AddButtons must not call List() itself, as it runs while this
    // static is still being initialised.
    static std::vector<ImportRow> rows = [] {
        std::vector<ImportRow> own = ProgramRows();
        for (const ImportRow& row : own) AddButtons(row);
        return own;
    }();
    return rows;
}

bool Collides(const ImportRow& row)
{
    // Command 0 means none, so it is left out of the comparison; otherwise any two rows without a
    // command would collide. Calling List() here also puts the program's own buttons in the table
    // before the check below.
    for (const ImportRow& other : List())
        if (StrEqualNoCase(row.name, other.name) || (row.command != 0 && row.command == other.command)) return true;
    return std::any_of(row.buttons.begin(), row.buttons.end(),
                       [](const char* button) { return PageRequests::FindButton(button).row != nullptr; });
}

}  // namespace

const std::vector<ImportRow>& Rows()
{
    return List();
}

// The pointer leads into the list's vector, so don't keep it across a Registration being made or
// destroyed: either can move or remove rows.
const ImportRow* FindByButton(const std::string& name)
{
    for (const ImportRow& row : List())
        for (const char* button : row.buttons)
            if (StrEqualNoCase(name, button)) return &row;
    return nullptr;
}

const ImportRow* FindByCommand(int command)
{
    // Without this, command 0 would match the first row that has no command, the brokerage import.
    if (command == 0) return nullptr;
    for (const ImportRow& row : List())
        if (row.command == command) return &row;
    return nullptr;
}

Registration::Registration(ImportRow row) : name_(row.name)
{
    // A colliding row stops before AddButtons, so it touches neither the table nor the list. The
    // buttons go in before the row is moved from.
    if (Collides(row) || !AddButtons(row)) return;
    List().push_back(std::move(row));
    added_ = true;
}

Registration::~Registration()
{
    // A refused row may share its name with one already listed, and going on would remove that
    // other row.
    if (!added_) return;
    std::vector<ImportRow>& rows = List();
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ImportRow& row) { return name_ == row.name; });
    if (at == rows.end()) return;
    // The first button identifies the whole button row. It is read before the erase, which
    // invalidates the iterator.
    if (!at->buttons.empty()) PageRequests::RemoveButtonRow(at->buttons.front());
    rows.erase(at);
}

}  // namespace ImportList
