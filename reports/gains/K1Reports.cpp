/*
 * Builds the K-1 recipient pages for partners, shareholders and beneficiaries, each either as a
 * list with addresses or as a table of distributive shares. A Recipients value describes one kind:
 * its captions, its field names, its summary form and its share columns. Build does the rest,
 * taking the recipients from the USSchK1 copies through CollectOwners. The totals come from the
 * first copy of the summary form rather than from the rows, except for a column that names no
 * total field, which is summed as the rows are written.
 */
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

#include "foundation/constants/ReportIds.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/CopyFields.h"
#include "reports/core/ReportCells.h"
#include "reports/core/ReportEntries.h"
#include "reports/gains/OwnerRows.h"

namespace Reports {

namespace {

struct Column {
    const char* header;
    const char* field;  // on each K-1
    const char* total;  // on the summary form; null: the running sum of the rows
};

// The differences between the kinds of recipient are held here, apart from a few branches in Build
// on beneficiaries and on the kind "Partner". The texts are literals and may be kept as pointers.
struct Recipients {
    const char* kind;              // "Partner", "Shareholder", "Beneficiary"
    const char* headingName;       // the module's named text
    const char* nameField;
    const char* streetField;
    const char* cityField;
    const char* summaryForm;       // the totals row's form
    std::vector<Column> columns;   // distributive share
    bool beneficiaries = false;
};

// Both lists are built on the first call and then shared; the reference stays valid for the rest
// of the program. Recipients takes a copy.
const std::vector<Column>& OwnerColumns(bool partners)
{
    static const std::vector<Column> shareholders = {
        {"Ordinary Income (Loss)", "Ordinary", "Ordinary"},
        {"Rental Real Estate Income (Loss)", "RealEstate", "RealEstate"},
        {"Other Rental Income (Loss)", "Rental", "Rental"},
        {"Royalty Income", "Royalties", "Royalties"},
        {"Interest Income", "Interest", "Interest"},
        {"Ordinary Dividend Income", "Dividends", "Dividends"},
        {"Short-Term Capital Gains (Losses)", "STGain", "STGain"},
        {"Long-Term Capital Gains (Losses)", "LTGain", "LTGain"},
        {"Section 1231 Gain (Loss)", "Sec1231", "Sec1231"},
        {"Other Income (Loss)", "OtherInc", "OtherInc"},
        {"Section 179 Expense", "Sec179", nullptr},
        {"Other Deductions", "OtherDed", "RptOthDed"}};
    static const std::vector<Column> partnersColumns = [] {
        std::vector<Column> columns = shareholders;
        // Position 4 puts the payments after Royalty Income and before Interest Income, giving
        // partners 13 columns to the shareholders' 12. An edit to the first four shareholder
        // columns moves this place.
        columns.insert(columns.begin() + 4, Column{"Guaranteed Payments", "Guaranteed", "Guaranteed"});
        return columns;
    }();
    return partners ? partnersColumns : shareholders;
}

Recipients Partners()
{
    return {"Partner", "PartnershipName", "Partner", "Street", "CityStZipPartner", "USSchK", OwnerColumns(true)};
}

Recipients Shareholders()
{
    return {"Shareholder", "SCorporationName", "Shareholder", "Street", "CityStZipShareholder", "USSchK",
            OwnerColumns(false)};
}

Recipients Beneficiaries()
{
    // The second name is read on each K-1 and the third on the summary form, and the two forms do
    // not use names alike: LTGain is the 28% rate gain on the K-1 but the net long-term gain on
    // the summary, where the 28% gain is LT28Gain.
    Recipients r{"Beneficiary", "EstateName", "BenComb", "StreetSuite", "CityStZip", "USWK1TotalAllo",
                 {{"Interest Income", "Interest", "USInterest"},
                  {"Ordinary Dividends", "Dividends", "Dividends"},
                  {"Qualified Dividends", "QualDividends", "QualDividends"},
                  {"Net Short-term Capital Gain", "StGain", "STGain"},
                  {"Net Long-term Capital Gain", "TotGain", "LTGain"},
                  {"28% Rate Gain", "LTGain", "LT28Gain"},
                  {"Unrecaptured Section 1250 Gain", "Sec1250", "Unrecap1250"},
                  {"Other Portfolio and Nonbusiness Income", "OthPortInc", "OthPortInc"},
                  {"Ordinary Business Income", "Ordinary", "Ordinary"},
                  {"Net Rental Real Estate", "Realestate", "RealEstate"},
                  {"Other Rental Income", "Rental", "Rental"}}};
    r.beneficiaries = true;
    return r;
}

std::string Header(const std::string& text) { return "<TD ALIGN=CENTER><b>" + text + "</b></TD>"; }

// "%.4f" of the value narrowed to single precision.
std::string Percentage(float value)
{
    // The largest float has 39 digits before the point; with a sign, the point and four decimals
    // that makes 45 characters, so 64 hold any value.
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return text;
}

// RecipientList gives the list and any other id the distributive shares. Without a federal module
// or form manager the page is empty.
std::string Build(CTaxModuleManager& host, int reportId, const Recipients& r)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr || federal->GetFormManager() == nullptr)
        return {};
    IFormManager& forms = *federal->GetFormManager();
    const bool list = reportId == ReportId::RecipientList;
    // Held as a string so that the comparisons with "Partner" below compare the text and not the
    // pointers.
    const std::string kind = r.kind;
    const std::string heading = ReportText(federal->GetNamedTextString(r.headingName).c_str(), "");

    std::string out;
    if (r.beneficiaries) {
        out = "<CENTER>\r\n<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>2016 Beneficiary " +
              std::string(list ? "List" : "Distributive Share Report") + "<br>for <br>" + heading +
              "<br></H2></TD></TR><TR><TD>\r\n<FONT SIZE=2>\r\n<TABLE BORDER=1 CELLPADDING=2 COLS=" +
              (list ? "3" : "12") + ">\r\n<TR>";
    } else {
        out = "<TABLE BORDER=0><TR><TD ALIGN=CENTER><H2>2016 " + kind + " " +
              (list ? "List" : "Distributive Share Report") + " for " + heading +
              " </H2></TD></TR><TR><TD>\r\n<TABLE BORDER=1 CELLPADDING=2 COLS=" + (list ? "3" : "11") + ">\r\n<TR>";
    }
    if (list) {
        out += Header(kind + " Name and Address");
        if (r.beneficiaries)
            out += Header("Amount of Distributions") + Header("Percentage of Distributions");
        else if (kind == "Partner")
            out += Header("Ending Capital Percentage") + Header("Ending Capital Amount");
        else
            out += Header("Percentage of Stock Ownership for Tax Year");
    } else {
        out += Header(kind + " Name");
        for (const Column& column : r.columns)
            out += Header(column.header);
    }
    out += "</TR>\r\n";

    FieldIds ids;
    const std::vector<OwnerRow> rows = CollectOwners(forms, "USSchK1", r.nameField, ids);
    const bool partners = kind == "Partner";
    // Each row is under half a kilobyte.
    out.reserve(out.size() + 1024 + rows.size() * 512);
    // The amount between `start` and `end`, when the form has the field;
    // 0 for none.
    const auto money = [&](const CopyFields& copy, const char* field, const char* start, const char* end) {
        const std::optional<std::int64_t> cents = copy.AmountIfAny(field);
        // The type is spelled out because both returns of the lambda must deduce the same one; a
        // plain 0 would not compile.
        if (!cents)
            return std::int64_t{0};
        out += start;
        AppendReportAmount(out, *cents);
        out += end;
        return *cents;
    };
    // The percent sign is part of `end`, since the totals row sets a blank before it.
    const auto percentage = [&](float value, const char* end) {
        out += "<TD ALIGN=CENTER>";
        out += Percentage(value);
        out += end;
    };
    std::int64_t section179 = 0;
    for (const OwnerRow& row : rows) {
        const CopyFields k1(row.copy, &ids);
        // The list writes its own cells and moves on to the next recipient, so the share columns
        // below are not reached.
        if (list) {
            out += "<TR><TD ALIGN=LEFT>";
            AppendTaxFormLink(out, row.formName, row.number, LinkSpelling::Upper);
            if (k1.Has(r.nameField)) {
                AppendReportText(out, row.name, "");
                out += " <br>";
            }
            if (k1.Has(r.streetField)) {
                k1.AppendText(out, r.streetField, "", 0, 255);
                out += " <br>";
            }
            if (k1.Has(r.cityField))
                k1.AppendText(out, r.cityField, "", 0, 255);
            out += "</TD>";
            if (r.beneficiaries) {
                money(k1, "TotDist", "<TD ALIGN=CENTER>$", "</TD>");
                // Shares is a fraction and is scaled here: 0.25 prints as 25.0000%. StockOwnership
                // below is printed as it stands, so 25 gives the same text.
                if (k1.Has("Shares"))
                    percentage(static_cast<float>(k1.Float("Shares")) * 100.0f, "%</TD>");
            } else {
                if (k1.Has("StockOwnership"))
                    percentage(static_cast<float>(k1.Float("StockOwnership")), "%</TD>");
                if (partners)
                    money(k1, "EndCapital", "<TD ALIGN=\"right\">", "</TD></TR>");
            }
            continue;
        }
        out += "<TR><TD ALIGN=LEFT><P>";
        AppendTaxFormLink(out, row.formName, row.number, LinkSpelling::Upper);
        AppendOwnerName(out, row.name);
        out += "</P></TD>";
        for (std::size_t i = 0; i < r.columns.size(); ++i) {
            const Column& column = r.columns[i];
            // For partners and shareholders the closing row tag goes out with the last amount,
            // index 12 or 11.
            const bool last = !r.beneficiaries && i + 1 == r.columns.size();
            const std::int64_t cents = money(k1, column.field, "<TD ALIGN=\"right\">", last ? "</TD></TR>" : "</TD>");
            // Only Section 179 Expense lacks a total field. Shares of 1,000.00 and 250.00 bring
            // the sum to 125000 cents, shown as its total. A second column without a total field
            // would be added into the same sum.
            if (column.total == nullptr)
                section179 += cents;
        }
    }

    // The totals are read from the first copy of the summary form, so they are that form's own
    // figures and need not equal the sum of the rows above.
    const CopyFields summary(forms.GetFormCopyAt(forms.GetFormId(r.summaryForm), 1), &ids);
    // A beneficiary list matches neither branch and ends without a totals row.
    if (list && !r.beneficiaries) {
        out += "<TR><TD ALIGN=LEFT><B>TOTALS</B></TD>";
        if (summary.Has("EndK1CapPerc"))
            percentage(static_cast<float>(summary.Float("EndK1CapPerc")), " %</TD>");
        if (partners)
            money(summary, "EndK1CapAmount", "<TD ALIGN=\"right\">", "</TD></TR>");
    } else if (!list) {
        out += "<br><TR><TD ALIGN=LEFT><b>TOTALS</b></TD>";
        for (std::size_t i = 0; i < r.columns.size(); ++i) {
            const Column& column = r.columns[i];
            const char* end = !r.beneficiaries && i + 1 == r.columns.size() ? "</TD></TR>" : "</TD>";
            // The running sum takes the column's place in the row and is written even when it is
            // 0.
            if (column.total == nullptr) {
                out += "<TD ALIGN=\"right\">";
                AppendReportAmount(out, section179);
                out += end;
            } else {
                money(summary, column.total, "<TD ALIGN=\"right\">", end);
            }
        }
    }
    out += "</TABLE></TR></TABLE>\r\n";
    if (r.beneficiaries)
        out += "</FONT>\r\n</CENTER>\r\n";
    return out;
}

}  // namespace

// The three entries differ only in the description they pass; it is built afresh on each call.
std::string BuildShareholderK1Report(CTaxModuleManager& host, int reportId)
{
    return Build(host, reportId, Shareholders());
}

std::string BuildBeneficiaryK1Report(CTaxModuleManager& host, int reportId)
{
    return Build(host, reportId, Beneficiaries());
}

std::string BuildPartnerK1Report(CTaxModuleManager& host, int reportId)
{
    return Build(host, reportId, Partners());
}

}  // namespace Reports
