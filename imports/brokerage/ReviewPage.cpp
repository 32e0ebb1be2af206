/*
 * Turns downloaded sales into an HTML form and the posted form back into copies of the
 * capital-gain form. The two halves meet only in the input names: AppendRow writes each value
 * under a name plus the row's index, and WriteSale reads it back by the same name and index, so a
 * name changed on one side must change on the other. Amounts are cents in memory, whole-dollar
 * text on the page, and are parsed and rounded again on return. The copy limit is tested when the
 * form is built and again for each sale written.
 */
#include "imports/brokerage/ReviewPage.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "imports/ofx/Ofx.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/QuorinProductInfo.h"
#include "store/refund/RefundSnapshot.h"

namespace Tax {

namespace {

constexpr const char* kSaleForm = "USDCapGain";

// The whole-dollar text of rounded cents: grouped, no decimals.
std::string DollarText(std::int64_t cents)
{
    return Misc::FormatCents(cents, Misc::kCentsDropCents);
}

// MM/DD/YYYY, month and day padded; empty unless year, month and day are all given.
std::string PostedDate(const OfxDate& date)
{
    // A date is all or nothing: one missing part gives an empty text, which WriteDate later stores
    // as a blank. July 3, 2023 becomes "07/03/2023".
    if (date.year == 0 || date.month == 0 || date.day == 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, date.year);
    return text;
}

// The table cell's form: month/day/year without padding; "&nbsp;" when not given.
std::string ShownDate(const OfxDate& date)
{
    if (date.year == 0 || date.month == 0 || date.day == 0) return "&nbsp;";
    return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" + std::to_string(date.year);
}

// The index is joined straight to the name, so "basis" in row 3 posts as "basis3". Only the value
// is escaped; the name must be a plain literal, as it is in AppendRow.
void AppendHidden(std::string& page, const char* name, std::size_t index, std::string_view value)
{
    page += "<input type=\"hidden\" name=\"";
    page += name;
    page += std::to_string(index);
    page += "\" value=\"";
    AppendHtmlEscaped(page, value);
    page += "\">";
}

constexpr const char* kCell = "<div class=\"col-lg-2 col-md-2 col-sm-6 col-xs-6 table-cell\"><div class=\"description\">";

void AppendCell(std::string& page, const char* head, const std::string& shown)
{
    page += kCell;
    page += head;
    page += "</div>";
    page += shown;
    page += "</div>";
}

// Takes the record by value, since the rounding below changes it and the caller's record must keep
// its cents.
void AppendRow(std::string& page, std::size_t i, OfxProceedsDetail r)
{
    // Rounding comes before any output, so the hidden inputs and the visible cells carry the same
    // dollars and the user confirms exactly what is posted.
    for (std::int64_t* amount : {&r.costBasis, &r.salesProceeds, &r.adjustmentAmount, &r.federalTaxWithheld,
                                 &r.stateTaxWithheld, &r.washSaleLossDisallowed})
        *amount = RoundToWholeDollars(*amount);
    page += "<div class=\"table-row\"><div class=\"row\"><div class=\"col-lg-4 col-md-4 col-sm-12 col-xs-12 table-cell\">";
    AppendHidden(page, "name", i, r.description);
    AppendHidden(page, "dateAquired", i, PostedDate(r.dateAcquired));
    AppendHidden(page, "dateSold", i, PostedDate(r.dateSold));
    AppendHidden(page, "basis", i, DollarText(r.costBasis));
    AppendHidden(page, "sales", i, DollarText(r.salesProceeds));
    AppendHidden(page, "adjAmt", i, DollarText(r.adjustmentAmount));
    AppendHidden(page, "basisNotShown", i, r.basisNotShown);
    AppendHidden(page, "csvLongShort", i, r.spreadsheetLongShort);
    AppendHidden(page, "fedTaxWH", i, DollarText(r.federalTaxWithheld));
    AppendHidden(page, "form1099BNotReceived", i, r.form1099BNotReceived);
    AppendHidden(page, "longShort", i, r.longShort);
    AppendHidden(page, "nonCoveredSecruity", i, r.nonCoveredSecurity);
    AppendHidden(page, "owner", i, r.owner);
    AppendHidden(page, "reportingCategory", i, r.reportingCategory);
    AppendHidden(page, "stateCode", i, r.stateCode);
    AppendHidden(page, "stateIDNum", i, r.stateIdNumber);
    AppendHidden(page, "stateTaxWithheld", i, DollarText(r.stateTaxWithheld));
    AppendHidden(page, "various", i, r.variousDate);
    // The bool flags travel as "1" or "0" and are read back with IsOne. The text flags such as
    // "various" travel as the record holds them and are read back with IsYes, which accepts only
    // "Y" or "y".
    AppendHidden(page, "washSale", i, r.washSale ? "1" : "0");
    AppendHidden(page, "washSaleLossDisallowed", i, DollarText(r.washSaleLossDisallowed));
    // A broker's codes are its text like any other: escaped too.
    AppendHidden(page, "form8949Code", i, r.form8949Code);
    AppendHidden(page, "saleCode", i, r.saleCode);
    AppendHidden(page, "lossNotAllowed", i, r.lossNotAllowed ? "1" : "0");
    AppendHtmlEscaped(page, r.description);
    page += "</div>";
    AppendCell(page, "Date Acquired", ShownDate(r.dateAcquired));
    AppendCell(page, "Date Sold", ShownDate(r.dateSold));
    AppendCell(page, "Cost Basis", DollarText(r.costBasis));
    AppendCell(page, "Sales Proceeds", DollarText(r.salesProceeds));
    page += "</div></div>";
}

// --- the posted review ---

bool IsOne(const std::string& text)
{
    return StrEqualNoCase(text, "1");
}

bool IsYes(const std::string& text)
{
    return StrEqualNoCase(text, "Y");
}

std::int64_t PostedAmount(const std::string& text)
{
    // The posted text is parsed anew, so it is rounded again here; WriteAmount needs cents that
    // are a multiple of 100.
    return RoundToWholeDollars(ParseMoneyToCents(text.c_str()));
}

// Amounts go in as the whole dollars the review showed.
void WriteAmount(FormLocator& copy, const char* field, std::int64_t cents)
{
    // The division is exact for rounded cents: 1234600 is written as "12346". Cents that were not
    // rounded would be cut toward zero.
    copy.SetText(field, 0, Misc::Int64ToString(cents / 100));
}

// A date the review posted (MM/DD/YYYY); blank when it does not read as one.
void WriteDate(FormLocator& copy, const char* field, const std::string& text)
{
    // The text must both parse and name a real calendar day. A valid date is stored as it was
    // posted, not reformatted; any other clears the field.
    TaxDate date;
    const bool valid = !text.empty() && date.Parse(text.c_str()) && date.IsCalendarDate();
    copy.SetText(field, 0, valid ? text : std::string());
}

// "Y" or "N"; on a check box of the form its check.
void WriteYesNo(FormLocator& copy, const char* field, bool yes)
{
    // The field's kind decides how the answer is stored, and a field the form lacks ends the call
    // without writing.
    ICalcField* target = copy.GetField(field, 0);
    if (target == nullptr) return;
    if (target->GetKind() == CalcModule::FieldKind::CheckBox)
        copy.SetCheck(field, 0, yes);
    else
        copy.SetText(field, 0, yes ? "Y" : "N");
}

// Fills one copy from the inputs whose names end in i, the sale's index as text. A business return
// gets neither the federal withholding nor the state fields and the owner.
void WriteSale(FormLocator& copy, const ReviewedFields& fields, const std::string& i, bool businessReturn)
{
    // Returns a reference into fields, or to PostedText's shared empty string, so fields must
    // outlive its use.
    const auto in = [&](const char* name) -> const std::string& { return PostedText(fields, name + i); };
    copy.SetText("OFXForm8949Code", 0, in("form8949Code"));
    copy.SetText("OFXSaleCode", 0, in("saleCode"));
    const std::int64_t adjustment = PostedAmount(in("adjAmt"));
    WriteAmount(copy, "OFXAdjustmentAmt", adjustment);
    copy.SetCheck("OFXLossNotAllowed", 0, IsOne(in("lossNotAllowed")));
    WriteDate(copy, "OFXDtAqd", in("dateAquired"));
    WriteYesNo(copy, "OFXDtVar", IsYes(in("various")));
    WriteDate(copy, "OFXDtSale", in("dateSold"));
    copy.SetText("Property", 0, in("name"));
    WriteAmount(copy, "Basis", PostedAmount(in("basis")));
    WriteAmount(copy, "Sales", PostedAmount(in("sales")));
    copy.SetText("OFXLongShort", 0, in("longShort"));
    copy.SetCheck("WashSale", 0, IsOne(in("washSale")));
    if (!businessReturn) WriteAmount(copy, "WH", PostedAmount(in("fedTaxWH")));
    // The adjustment was already written above; only when it is zero does the disallowed wash sale
    // loss take its place in the same field. With "adjAmt" 0 and a loss of 120 the field ends as
    // 120; with "adjAmt" 75 it stays 75 and the loss is not written.
    if (adjustment == 0) WriteAmount(copy, "OFXAdjustmentAmt", PostedAmount(in("washSaleLossDisallowed")));
    WriteYesNo(copy, "OFXNonCoveredSecurity", IsYes(in("nonCoveredSecruity")));
    WriteYesNo(copy, "OFXBasisNotShown", IsYes(in("basisNotShown")));
    WriteYesNo(copy, "OFXForm1099BNotReceived", IsYes(in("form1099BNotReceived")));
    if (businessReturn) return;
    copy.SetText("st", 0, in("stateCode"));
    copy.SetText("StID", 0, in("stateIDNum"));
    WriteAmount(copy, "StWh", PostedAmount(in("stateTaxWithheld")));
    // The owner names a check of the copy ("spouse"); a name the form lacks checks nothing.
    const std::string& owner = in("owner");
    if (!owner.empty() && copy.GetField(owner, 0) != nullptr) copy.SetCheck(owner, 0, true);
}

IFormManager* FederalForms(CTaxModuleManager* host)
{
    // A missing host, federal module or form manager all come out as null, which ImportReviewed
    // treats as a form without room.
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr ? federal->GetFormManager() : nullptr;
}

// The form takes one more copy: below its own maximum (none when 0 or less).
bool RoomForOneMore(IFormManager& forms, std::uint16_t formId)
{
    // The comparison is strict because the copy is yet to be added: with a maximum of 5, a count
    // of 4 still has room and 5 has none.
    const std::int64_t most = forms.GetMaxCopies(formId);
    return most <= 0 || forms.GetCopyCount(formId) < most;
}

// The most sales one post may name, whatever the form allows: a page's
// count alone cannot make the import run on (the stand-in form takes 2,000).
constexpr std::size_t kMostPostedSales = 10000;

// "OFXCount" as a count of sales: digits only, else 0; at most kMostPostedSales.
std::size_t PostedCount(const std::string& text)
{
    // Nine digits at most keep the number at 999,999,999 or less, which strtoul holds even where
    // unsigned long has 32 bits. A sign, a blank or a longer number gives 0, so nothing is
    // imported.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const auto count = static_cast<std::size_t>(std::strtoul(text.c_str(), nullptr, 10));
    if (count > kMostPostedSales) {
        Tax::Log(2, ("Tax::ImportReviewed: a post of " + text + " sales was cut to " +
                     std::to_string(kMostPostedSales))
                        .c_str());
        return kMostPostedSales;
    }
    return count;
}

}  // namespace

const std::string& PostedText(const ReviewedFields& fields, const std::string& name)
{
    // The result is a reference, so a missing input needs an object that outlives the call; the
    // static one serves every such lookup.
    static const Tax::xstring empty;
    const auto found = fields.find(name);
    return found == fields.end() ? empty : found->second;
}

// Adds or takes away half a dollar by sign, then lets integer division cut toward zero. 250
// becomes 300 and then 300; -149 becomes -199 and then -100.
std::int64_t RoundToWholeDollars(std::int64_t cents)
{
    // The clamp leaves room for the 50 added or taken away below, so amounts at the ends of the
    // range cannot overflow.
    constexpr std::int64_t kLimit = INT64_MAX - 100;
    if (cents > kLimit) cents = kLimit;
    if (cents < -kLimit) cents = -kLimit;
    const std::int64_t half = cents < 0 ? cents - 50 : cents + 50;
    return half / 100 * 100;
}

std::string ReviewPageText(const std::vector<OfxProceedsDetail>& records)
{
    std::string page;
    // Only a size estimate to spare reallocations; longer rows still fit, as the string grows.
    page.reserve(512 + records.size() * 2048);
    page += "<form id=\"OfxForm\" method=\"post\" action=\"../formvale.dll/OfxImport?time=300091031\">"
            "<input type=\"hidden\" name=\"action\" value=\"submitOFX\">"
            "<input type=\"hidden\" name=\"OFXCount\" value=\"";
    page += std::to_string(records.size());
    page += "\">"
            "<div id=\"importTable\" class=\"responsive-table\"><div class=\"table-header\"><div class=\"table-row\">"
            "<div class=\"row\">"
            "<div class=\"col-lg-4 col-md-4 table-cell\">Description</div>"
            "<div class=\"col-lg-2 col-md-2 table-cell\">Date Acquired</div>"
            "<div class=\"col-lg-2 col-md-2 table-cell\">Date Sold</div>"
            "<div class=\"col-lg-2 col-md-2 table-cell\">Cost Basis</div>"
            "<div class=\"col-lg-2 col-md-2 table-cell\">Sales Proceeds</div>"
            "</div></div></div><div class=\"table-body\">";
    for (std::size_t i = 0; i < records.size(); ++i)
        AppendRow(page, i, records[i]);
    page += "</div></div></form>";
    return page;
}

std::string CopyLimitText(std::int64_t most, std::int64_t existing, std::int64_t added)
{
    return "Error|" + std::to_string(most) + "|" + std::to_string(existing) + "|" + std::to_string(added);
}

// The page is set first and the limit checked after it, so an error set here comes on top of a
// finished page. Without a form manager or the form itself the check is left out and the page
// stands.
void BuildReviewPage(Ofx& ofx, IFormManager* forms)
{
    ofx.SetReviewPage(ReviewPageText(ofx.Records()));
    if (forms == nullptr) return;
    const std::uint16_t formId = forms->GetFormId(kSaleForm);
    if (formId == 0) return;
    const std::int64_t most = forms->GetMaxCopies(formId);
    const std::int64_t existing = forms->GetCopyCount(formId);
    const auto added = static_cast<std::int64_t>(ofx.SaleCount());
    // Either the sign-on's own flag or the count decides. With a maximum of 2000, 1990 copies
    // present and 11 new sales, 2001 is over the limit and the error reads "Error|2000|1990|11". A
    // maximum of 0 or less sets no limit by count.
    if (ofx.CopyLimitExceeded() || (most > 0 && existing + added > most))
        ofx.SetError(CopyLimitText(most, existing, added));
}

// Writes the sales in order and stops at the first that gets no copy; the sales before it stay in
// the return.
ReviewedImportResult ImportReviewed(const ReviewedFields& fields, CTaxModuleManager* host)
{
    ReviewedImportResult result;
    const std::size_t count = PostedCount(PostedText(fields, "OFXCount"));
    IFormManager* forms = FederalForms(host);
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(kSaleForm) : 0;
    const QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    // Without product information the return counts as not a business return, so the withholding
    // and state fields are written.
    const bool businessReturn = product != nullptr && product->isBusinessReturn();
    // Every sale's fields, then one recalculation of the return.
    std::optional<ModuleAccess::BulkWrite> bulk(std::in_place, host);
    for (std::size_t i = 0; i < count; ++i) {
        // The form may have filled since the review was built: each copy is checked.
        std::optional<FormLocator> copy;
        // A formId other than 0 implies that forms is not null, so the dereference depends on this
        // order of tests.
        if (formId != 0 && RoomForOneMore(*forms, formId))
            copy = Misc::AddImportedCopy(host, kSaleForm, "OFXImport");
        if (!copy) {
            // The sale at i and all after it are skipped: of 5 sales with no copy for i = 2, 2 are
            // added and 3 skipped. PostedCount's cap keeps the number within an int.
            result.salesSkipped = static_cast<int>(count - i);
            Tax::Log(2, ("Tax::ImportReviewed: no room on " + std::string(kSaleForm) + " for " +
                         std::to_string(count - i) + " of " + std::to_string(count) + " sales")
                            .c_str());
            break;
        }
        WriteSale(*copy, fields, std::to_string(i), businessReturn);
        ++result.copiesAdded;
    }
    // Ends the bulk write here rather than at the end of the function, so it is closed before the
    // history entry is recorded.
    bulk.reset();
    if (RefundSnapshot* history = host != nullptr ? host->GetRefundSnapshot() : nullptr)
        history->RecordChange(RefundSnapshot::MakeChange(RefundChangeStockImport, "OFX Stock Import"));
    return result;
}

}  // namespace Tax
