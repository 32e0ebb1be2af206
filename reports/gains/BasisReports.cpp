/*
 * Builds the shareholder and partner basis summary pages with one shared table writer. Each entry
 * hands Build its heading markup, the named text that holds the entity's name, the owner name
 * field and a column list. Build then reads the federal module's USWBasis copies through
 * CollectOwners and writes one row per owner, in the order the owners come back. One FieldIds
 * serves the owner scan and the reads of each row. There is no totals row.
 */
#include <optional>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"
#include "reports/gains/OwnerRows.h"

namespace Reports {

namespace {

struct Column {
    const char* header;
    const char* field;
};

// The first column only heads the name cell, which is filled from nameField; the later ones are
// amounts read by their own field names. headingStart goes out as markup, while the entity's name
// passes through ReportText. With no federal module or form manager the result is an empty string,
// not an empty table.
std::string Build(CTaxModuleManager& host, const char* headingStart, const char* headingName, const char* nameField,
                  const std::vector<Column>& columns)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();
    std::string out = std::string(headingStart) + ReportText(federal->GetNamedTextString(headingName).c_str(), "") +
                      "<br></H2></TD></TR><TR><TD>\r\n<FONT SIZE=2>\r\n<TABLE BORDER=1 CELLPADDING=2 COLS=11>\r\n<TR>";
    for (const Column& column : columns)
        out += std::string("<TD ALIGN=CENTER><b>") + column.header + "</b></TD>";
    out += "</TR>\r\n";
    FieldIds ids;
    const std::vector<OwnerRow> rows = CollectOwners(forms, "USWBasis", nameField, ids);
    // Room for the rows up front: 10 owners add 1024 + 3840 bytes. It is a hint, and longer rows
    // still fit.
    out.reserve(out.size() + 1024 + rows.size() * 384);
    for (const OwnerRow& row : rows) {
        const CopyFields sheet(row.copy, &ids);
        out += "<TR>";
        if (sheet.Has(nameField)) {
            out += "<TD ALIGN=LEFT><P>";
            AppendTaxFormLink(out, row.formName, row.number, LinkSpelling::Upper);
            AppendOwnerName(out, row.name);
            out += "</P></TD>";
        }
        // Starts at 1 because the name cell is already written.
        for (std::size_t i = 1; i < columns.size(); ++i)
            if (const std::optional<std::int64_t> cents = sheet.AmountIfAny(columns[i].field)) {
                out += "<TD ALIGN=\"right\">";
                AppendReportAmount(out, *cents);
                out += "</TD>";
            }
    }
    return out + "</TABLE></TR></TABLE>\r\n</FONT>\r\n</CENTER>\r\n";
}

}  // namespace

std::string BuildShareholderBasisReport(CTaxModuleManager& host, int /*reportId*/)
{
    // BasisBOY and BasisEOY recur in the partner list under other captions: here BasisBOY is the
    // stock basis alone and BasisEOY the combined year-end figure.
    return Build(host,
                 "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>2016 Shareholder Basis Summary Report<br>for<br>",
                 "SCorporationName", "Shareholder",
                 {{"Shareholder Name", "Shareholder"},
                  {"Beg. of Tax Year Stock Basis", "BasisBOY"},
                  {"Total Stock Net Adj.", "StkNetAdj"},
                  {"End of Tax Year Stock Basis", "StkBasisEOY"},
                  {"Beg. of Tax Year Debt Basis", "DebtBasisBOY"},
                  {"Total Debt Net Adj.", "DebtNetAdj"},
                  {"End of Tax Year Debt Basis", "DebtBasisEOY"},
                  {"Total End of Tax Year Basis", "BasisEOY"},
                  {"Excess Distributions and Loan Repayments", "CapGain"},
                  {"Loss Carryover", "LossCO"}});
}

std::string BuildPartnerBasisReport(CTaxModuleManager& host, int /*reportId*/)
{
    // The year is part of the heading literal, here and in the shareholder entry.
    return Build(host,
                 "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>2016 Partner Basis Summary Report<br>for <br>",
                 "PartnershipName", "Partner",
                 {{"Partner Name", "Partner"},
                  {"Beg. of Tax Year Basis", "BasisBOY"},
                  {"Total Increases", "TotIncrease"},
                  {"Total Decreases", "PrnTotDecreases"},
                  {"End of Tax Year Basis", "BasisEOY"},
                  {"Excess Distributions", "CapGain"},
                  {"Disallowed Losses", "LossCO"}});
}

}  // namespace Reports
