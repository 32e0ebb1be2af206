/*
 * Holds the one list of import rows for the whole program and keeps the page buttons' table in
 * step with it. The list is built on first use from the program's own rows; lookups scan it in
 * order, and a Registration appends a row and takes it out again at its end. Row pointers handed
 * out lead into the vector, so they hold only until a row is added or removed.
 */
#include "app/program/ImportList.h"

#include <algorithm>
#include <utility>

#include "app/pagerequests/PageButtons.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/strings/StrHelpers.h"
#include "imports/acctgui/AccountingImport.h"
#include "imports/brokerage/BrokerageImport.h"
#include "imports/csvui/CsvImport.h"
#include "imports/donations/DonationImport.h"
#include "imports/k1ui/K1Import.h"
#include "imports/pdfdialog/PdfImport.h"
#include "imports/prioryear/PriorYearReturnImport.h"
#include "imports/w2/W2Import.h"

namespace ImportList {

namespace {

std::vector<ImportRow> ProgramRows()
{
    // The imports are static because the rows keep bare pointers to them and live as long as the
    // program.
    static Brokerage::BrokerageImport brokerage;
    static PdfImport::PriorYearPdfImport pdf;
    static W2Import::W2ServiceImport w2;
    static CsvImport::SpreadsheetImport spreadsheet;
    static AcctgImport::AccountingRecordsImport accounting;
    static K1Import::K1DataImport k1;
    static DonationImport::DonationSignInImport donations;
    static PriorReturn::PriorYearReturnImport priorYear;
    return {
        {&brokerage, ProgramCommand::Import1099Information, {"IDC_IMPORTOFX"}, "OFX", kImportRight},
        {&pdf, ProgramCommand::ImportPdfData, {"IDC_VIEWZIDERERUDAZE"}, nullptr, 0},
        {&w2, ProgramCommand::ImportW2Information, {"IDC_W2IMPORT_DATA"}, nullptr, kImportRight},
        {&spreadsheet, 0, {"IDC_CSVIMPORT"}, "CSVIMPORT", kImportRight},
        {&accounting, ProgramCommand::ImportAccountingRecords, {"IDC_BUSINESSCSVIMPORT"}, nullptr, 0},
        {&k1, ProgramCommand::ImportK1Information, {"IDC_K1IMPORT", "IDC_K1IMPORT1041", "IDC_K1IMPORTBUS"}, "K1IMPORT", 0},
        {&donations, 0, {"IDC_DAIMPORT"}, nullptr, 0},
        // Its button is a page step of the import question (IDC_IMPORT).
        {&priorYear, ProgramCommand::ImportPriorYear, {}, nullptr, 0},
    };
}

// The row's buttons as a row of the page buttons' table.
bool AddButtons(const ImportRow& row)
{
    // A row without buttons counts as added, with the table left alone.
    if (row.buttons.empty()) return true;
    return PageRequests::AddButtonRow({row.buttons, PageRequests::ButtonRole::Imports, row.name(), {}});
}

std::vector<ImportRow>& List()
{
    // The initializer must not call List() itself, directly or through a lookup, because the
    // static is still being built.
    static std::vector<ImportRow> rows = [] {
        std::vector<ImportRow> own = ProgramRows();
        for (const ImportRow& row : own) AddButtons(row);
        return own;
    }();
    return rows;
}

bool Collides(const ImportRow& row)
{
    // Command 0 is left out of the comparison, since several rows have no command.
    for (const ImportRow& other : List())
        if (StrEqualNoCase(row.name(), other.name()) || (row.command != 0 && row.command == other.command)) return true;
    // Looks through the whole page buttons' table, so a button used for something other than an
    // import collides too.
    return std::any_of(row.buttons.begin(), row.buttons.end(),
                       [](const char* button) { return PageRequests::FindButton(button).row != nullptr; });
}

}  // namespace

const std::vector<ImportRow>& Rows()
{
    return List();
}

const ImportRow* FindByButton(const std::string& name)
{
    for (const ImportRow& row : List())
        for (const char* button : row.buttons)
            if (StrEqualNoCase(name, button)) return &row;
    return nullptr;
}

const ImportRow* FindByCommand(int command)
{
    // Without this, 0 would find the first row that has no command.
    if (command == 0) return nullptr;
    for (const ImportRow& row : List())
        if (row.command == command) return &row;
    return nullptr;
}

Registration::Registration(ImportRow row) : name_(row.name())
{
    // The collision test comes first, so a row that collides never touches the buttons' table.
    if (Collides(row) || !AddButtons(row)) return;
    List().push_back(std::move(row));
    added_ = true;
}

Registration::~Registration()
{
    if (!added_) return;
    std::vector<ImportRow>& rows = List();
    // Looked up by name, not by a stored position, because other registrations may have come or
    // gone. Collides keeps the names distinct.
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ImportRow& row) { return name_ == row.name(); });
    if (at == rows.end()) return;
    // The buttons go before the row is erased, as the iterator is no good afterwards.
    if (!at->buttons.empty()) PageRequests::RemoveButtonRow(at->buttons.front());
    rows.erase(at);
}

}  // namespace ImportList
