/*
 * Turns the JSON objects of an import into plain statement records, and writes each record onto a
 * new form copy of its own. Reading goes through a few small helpers that look a member up,
 * convert it and fall back to a default with a log entry when its type does not fit. Writing opens
 * a bulk write, asks Misc for a marked copy, then sets the fields one by one under that form's own
 * names. The two halves meet only in the record's members, so a record must be read before it is
 * written, and a new member needs a line in both halves.
 */
#include "imports/ofxrecords/OfxRecords.h"

#include <cmath>
#include <optional>
#include <string>

#include "foundation/log/ILogger.h"
#include "imports/ofxrecords/ImportSourceFields.h"
#include "modules/access/BulkWrite.h"

namespace Tax {

namespace {

// A member the record cannot use keeps its default; the log names it so a
// page that sends the wrong shape can be found without losing the rest.
void LogWrongType(const char* member, const char* expected)
{
    // Only the member's name and the expected kind go into the message, not the value received,
    // for example: OfxRecords::Read member "Proceeds" is not a whole amount; read as the default.
    const std::string text =
        std::string("OfxRecords::Read member \"") + member + "\" is not " + expected + "; read as the default";
    Tax::Log(2, text.c_str());
}

// Null, or the object's member; anything but an object has no members.
const Json::Value& Member(const Json::Value& object, const char* name)
{
    static const Json::Value null;
    // JsonCpp's find accepts only an object or null and raises an error on an array or scalar.
    // This test keeps such values away from it, which the promise that reading never throws
    // depends on.
    if (!object.isObject())
        return null;
    // find takes the name as a begin and end pointer pair, hence the added length. It answers a
    // null pointer for an absent member, so a missing member and an explicit JSON null look the
    // same to the callers.
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found != nullptr ? *found : null;
}

// Gives the text form of a scalar, or nothing for an array or object. Null counts as a text and
// becomes the empty one, so nothing always means a wrong type and the caller can log it.
std::optional<xstring> AsText(const Json::Value& value)
{
    // These are the kinds asString can convert; it throws on arrays and objects, so the test must
    // come first. A number 250 becomes "250", and true becomes "true", which is not the "Y" a flag
    // needs.
    if (value.isNull() || value.isString() || value.isBool() || value.isNumeric())
        return xstring(value.asString());
    return std::nullopt;
}

// Tries the kinds from most to least exact and returns at the first that fits. Whatever falls
// through all of them, such as the text "100", an array or a number out of range, ends at the log
// call with the amount at 0.
void ReadAmount(const Json::Value& object, const char* name, std::int64_t& out)
{
    const Json::Value& value = Member(object, name);
    // Set before any test, so every early return and the failing path leave 0 rather than a value
    // from an earlier read into the same record.
    out = 0;
    // A missing amount is ordinary and stays 0 without a log entry; only a value of the wrong kind
    // is reported.
    if (value.isNull())
        return;
    // A boolean is neither an Int64 nor a double to JsonCpp, so without this branch true would be
    // logged as a wrong type instead of reading as 1.
    if (value.isBool()) {
        out = value.asBool() ? 1 : 0;
        return;
    }
    // Comes before the double branch because a double holds whole numbers exactly only up to 2 to
    // the power 53; 9007199254740993 keeps its last digit here and would lose it there.
    if (value.isInt64()) {
        out = value.asInt64();
        return;
    }
    // Reals are truncated toward zero while they fit.
    if (value.isDouble()) {
        // Cents are dropped, not rounded: 12.75 gives 12 and -12.75 gives -12.
        const double whole = std::trunc(value.asDouble());
        // Casting a double outside the 64-bit range is undefined, so the range is checked first.
        // The lower bound is the smallest Int64 and is allowed; the upper bound is one above the
        // largest, which a double cannot represent exactly, so it is excluded. NaN fails both
        // comparisons and is logged.
        if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0) {
            out = static_cast<std::int64_t>(whole);
            return;
        }
    }
    LogWrongType(name, "a whole amount");
}

// A missing or null member takes the successful path, because AsText turns null into an empty
// text; the log is reached only for an array or object.
void ReadText(const Json::Value& object, const char* name, xstring& out)
{
    if (std::optional<xstring> text = AsText(Member(object, name))) {
        out = std::move(*text);
        return;
    }
    // The record may have been filled before, so the old text is cleared rather than left standing
    // beside the new object's values.
    out.clear();
    LogWrongType(name, "a text");
}

// An element that is not a text keeps its place as an empty text, so the
// state lists stay in step.
void ReadList(const Json::Value& object, const char* name, TextList& out)
{
    // Cleared before any return, so a missing member or one of the wrong type yields an empty
    // list, not the previous object's.
    out.clear();
    const Json::Value& value = Member(object, name);
    if (value.isNull())
        return;
    // A single text is not taken as a list of one: "CA" in place of ["CA"] is logged and leaves
    // the list empty.
    if (!value.isArray()) {
        LogWrongType(name, "a list");
        return;
    }
    out.reserve(value.size());
    // Order and count are kept, since the writers turn an element's position into a row or a field
    // number. From ["CA", {}, "NY"] come "CA", an empty text and "NY", with one log entry for the
    // middle element.
    for (const Json::Value& element : value) {
        if (std::optional<xstring> text = AsText(element)) {
            out.push_back(std::move(*text));
        } else {
            out.emplace_back();
            LogWrongType(name, "a list of texts");
        }
    }
}

// The three lists are parallel: element i of each describes the same state. Nothing here forces
// equal lengths. The 1099-R reads its lists itself because it has three more.
void ReadStateLists(const Json::Value& o, TextList& states, TextList& ids, TextList& withheld)
{
    ReadList(o, "StateName", states);
    ReadList(o, "StateIdentificationNumber", ids);
    ReadList(o, "StateTaxWithheld", withheld);
}

// Takes the base part of the record, so the DIV, INT and OID readers can pass themselves. The
// 1099-B and 1099-R records do not derive from OfxPayer and read their payer members directly.
void ReadPayer(const Json::Value& o, OfxPayer& r)
{
    ReadText(o, "PayerName", r.PayerName);
    ReadText(o, "PayerAddress", r.PayerAddress);
    ReadText(o, "PayerCity", r.PayerCity);
    ReadText(o, "PayerState", r.PayerState);
    ReadText(o, "PayerZip", r.PayerZip);
    ReadText(o, "PayerFederalIdentificationNumber", r.PayerFederalIdentificationNumber);
    ReadText(o, "RecipientIdentificationNumber", r.RecipientIdentificationNumber);
    ReadText(o, "AccountNumber", r.AccountNumber);
    ReadText(o, "FATCAFilingRequirement", r.FATCAFilingRequirement);
}

// Reports a wrong document once by the record's name. Reading then goes on: Member answers null
// for everything, so each field gets its default with no further log entries. A null document
// passes silently.
void CheckObject(const Json::Value& o, const char* record)
{
    if (!o.isObject() && !o.isNull())
        LogWrongType(record, "an object");
}

// The one test for flags kept as texts. An empty text, "N" or "true" counts as not set.
bool IsSet(const xstring& flag)
{
    return flag == "Y";
}

}  // namespace

// Every member is assigned on each read, even when the object lacks it, so a reused record keeps
// nothing from an earlier object. The member names must match the JSON exactly. The object itself
// is returned, so calls can be chained to read it into another record.
const Json::Value& operator>>(const Json::Value& o, Ofx1099B& r)
{
    CheckObject(o, "Tax1099BDocuments");
    ReadText(o, "ApplicableCheckBoxOnForm8949", r.ApplicableCheckBoxOnForm8949);
    ReadText(o, "DateAcquired", r.DateAcquired);
    ReadText(o, "DateAcquiredVarious", r.DateAcquiredVarious);
    ReadText(o, "DateSold", r.DateSold);
    ReadText(o, "DescriptionOfProperty", r.DescriptionOfProperty);
    ReadAmount(o, "CostOrOtherBasis", r.CostOrOtherBasis);
    ReadAmount(o, "Proceeds", r.Proceeds);
    ReadAmount(o, "AccruedMarketDiscount", r.AccruedMarketDiscount);
    ReadText(o, "LongShortTerm", r.LongShortTerm);
    ReadText(o, "OrdinaryGain", r.OrdinaryGain);
    ReadAmount(o, "FederalIncomeTaxWithheld", r.FederalIncomeTaxWithheld);
    ReadAmount(o, "WashSaleLossDisallowed", r.WashSaleLossDisallowed);
    ReadText(o, "NonCoveredSecurity", r.NonCoveredSecurity);
    ReadText(o, "LossIsNotAllowed", r.LossIsNotAllowed);
    ReadText(o, "BasisWasNotReportedToIRS", r.BasisWasNotReportedToIRS);
    ReadText(o, "Form1099BWasNotIssued", r.Form1099BWasNotIssued);
    ReadText(o, "ProceedsFromCollectible", r.ProceedsFromCollectible);
    ReadStateLists(o, r.StateName, r.StateIdentificationNumber, r.StateTaxWithheld);
    ReadText(o, "PayerName", r.PayerName);
    ReadText(o, "PayerFederalIdentificationNumber", r.PayerFederalIdentificationNumber);
    return o;
}

const Json::Value& operator>>(const Json::Value& o, Ofx1099DIV& r)
{
    CheckObject(o, "Tax1099DivDocuments");
    ReadAmount(o, "TotalOrdinaryDividends", r.TotalOrdinaryDividends);
    ReadAmount(o, "QualifiedDividends", r.QualifiedDividends);
    ReadAmount(o, "TotalCapitalGainDistributions", r.TotalCapitalGainDistributions);
    ReadAmount(o, "CollectiblesGain", r.CollectiblesGain);
    ReadAmount(o, "UnrecapturedSection1250Gain", r.UnrecapturedSection1250Gain);
    ReadAmount(o, "NondividendDistributions", r.NondividendDistributions);
    ReadAmount(o, "FederalIncomeTaxWithheld", r.FederalIncomeTaxWithheld);
    ReadAmount(o, "InvestmentExpenses", r.InvestmentExpenses);
    ReadAmount(o, "ForeignTaxPaid", r.ForeignTaxPaid);
    ReadText(o, "ForeignCountry", r.ForeignCountry);
    ReadAmount(o, "CashLiquidationDistributions", r.CashLiquidationDistributions);
    ReadAmount(o, "NoncashLiquidationDistributions", r.NoncashLiquidationDistributions);
    ReadAmount(o, "ExemptInterestDividends", r.ExemptInterestDividends);
    ReadAmount(o, "SpecifiedPrivateActivityBondInterestDividends", r.SpecifiedPrivateActivityBondInterestDividends);
    ReadStateLists(o, r.StateName, r.StateIdentificationNumber, r.StateTaxWithheld);
    ReadPayer(o, r);
    return o;
}

const Json::Value& operator>>(const Json::Value& o, Ofx1099INT& r)
{
    CheckObject(o, "Tax1099IntDocuments");
    ReadText(o, "PayerRTN", r.PayerRTN);
    ReadAmount(o, "InterestIncome", r.InterestIncome);
    ReadAmount(o, "EarlyWithdrawalPenalty", r.EarlyWithdrawalPenalty);
    ReadAmount(o, "InterestOnUSBonds", r.InterestOnUSBonds);
    ReadAmount(o, "FederalIncomeTaxWithheld", r.FederalIncomeTaxWithheld);
    ReadAmount(o, "InvestmentExpenses", r.InvestmentExpenses);
    ReadAmount(o, "ForeignTaxPaid", r.ForeignTaxPaid);
    ReadText(o, "ForeignCountry", r.ForeignCountry);
    ReadAmount(o, "TaxExemptInterest", r.TaxExemptInterest);
    ReadAmount(o, "SpecifiedPrivateActivityBondInterest", r.SpecifiedPrivateActivityBondInterest);
    ReadAmount(o, "MarketDiscount", r.MarketDiscount);
    ReadAmount(o, "BondPremium", r.BondPremium);
    ReadAmount(o, "BondPremiumOnTreasuryObligations", r.BondPremiumOnTreasuryObligations);
    ReadAmount(o, "BondPremiumOnTaxExemptBonds", r.BondPremiumOnTaxExemptBonds);
    ReadText(o, "TaxExemptBondCUSIPNumber", r.TaxExemptBondCUSIPNumber);
    ReadStateLists(o, r.StateName, r.StateIdentificationNumber, r.StateTaxWithheld);
    ReadPayer(o, r);
    return o;
}

const Json::Value& operator>>(const Json::Value& o, Ofx1099OID& r)
{
    CheckObject(o, "Tax1099OidDocuments");
    ReadAmount(o, "OriginalIssueDiscount", r.OriginalIssueDiscount);
    ReadAmount(o, "OtherPeriodicInterest", r.OtherPeriodicInterest);
    ReadAmount(o, "EarlyWithdrawalPenalty", r.EarlyWithdrawalPenalty);
    ReadAmount(o, "FederalIncomeTaxWithheld", r.FederalIncomeTaxWithheld);
    ReadAmount(o, "MarketDiscount", r.MarketDiscount);
    ReadAmount(o, "AcquisitionPremium", r.AcquisitionPremium);
    ReadText(o, "Description", r.Description);
    ReadAmount(o, "OriginalIssueDiscountOnUSTreasuryObligations", r.OriginalIssueDiscountOnUSTreasuryObligations);
    ReadAmount(o, "InvestmentExpenses", r.InvestmentExpenses);
    ReadAmount(o, "BondPremium", r.BondPremium);
    ReadStateLists(o, r.StateName, r.StateIdentificationNumber, r.StateTaxWithheld);
    ReadPayer(o, r);
    return o;
}

const Json::Value& operator>>(const Json::Value& o, Ofx1099R& r)
{
    CheckObject(o, "Tax1099RDocuments");
    ReadText(o, "Corrected", r.Corrected);
    ReadAmount(o, "GrossDistribution", r.GrossDistribution);
    ReadAmount(o, "TaxableAmount", r.TaxableAmount);
    ReadText(o, "TaxableAmountNotDetermined", r.TaxableAmountNotDetermined);
    ReadText(o, "TotalDistribution", r.TotalDistribution);
    ReadAmount(o, "CapitalGainIncludedInGrossDistribution", r.CapitalGainIncludedInGrossDistribution);
    ReadAmount(o, "FederalIncomeTaxWithheld", r.FederalIncomeTaxWithheld);
    ReadAmount(o, "EmployeeContributionsOrInsurancePremiums", r.EmployeeContributionsOrInsurancePremiums);
    ReadAmount(o, "NetUnrealizedAppreciationInEmployerSecurities", r.NetUnrealizedAppreciationInEmployerSecurities);
    ReadText(o, "DistributionCodes", r.DistributionCodes);
    ReadText(o, "IRASEPSIMPLE", r.IRASEPSIMPLE);
    ReadText(o, "YourPercentOfTotalDistribution", r.YourPercentOfTotalDistribution);
    ReadAmount(o, "TotalEmployeeContributions", r.TotalEmployeeContributions);
    ReadAmount(o, "AmountAllocableToIRR", r.AmountAllocableToIRR);
    ReadText(o, "FirstYearOfDesignatedRothContribution", r.FirstYearOfDesignatedRothContribution);
    // Each of these six lists is read on its own and may have its own length; the writer numbers
    // each from 1 independently.
    ReadList(o, "StateTaxWithheld", r.StateTaxWithheld);
    ReadList(o, "StateName", r.StateName);
    ReadList(o, "StateIdentificationNumber", r.StateIdentificationNumber);
    ReadList(o, "StateDistribution", r.StateDistribution);
    ReadList(o, "LocalTaxWithheld", r.LocalTaxWithheld);
    ReadList(o, "LocalDistribution", r.LocalDistribution);
    ReadText(o, "PayerName", r.PayerName);
    ReadText(o, "PayerAddress", r.PayerAddress);
    ReadText(o, "PayerCity", r.PayerCity);
    ReadText(o, "PayerState", r.PayerState);
    ReadText(o, "PayerZip", r.PayerZip);
    ReadText(o, "PayerFederalIdentificationNumber", r.PayerFederalIdentificationNumber);
    ReadText(o, "RecipientName", r.RecipientName);
    ReadText(o, "RecipientAddress", r.RecipientAddress);
    ReadText(o, "RecipientCity", r.RecipientCity);
    ReadText(o, "RecipientState", r.RecipientState);
    ReadText(o, "RecipientZip", r.RecipientZip);
    ReadText(o, "RecipientForeignCountry", r.RecipientForeignCountry);
    ReadText(o, "RecipientIdentificationNumber", r.RecipientIdentificationNumber);
    ReadText(o, "AccountNumber", r.AccountNumber);
    ReadText(o, "FATCAFilingRequirement", r.FATCAFilingRequirement);
    return o;
}

const Json::Value& operator>>(const Json::Value& o, OfxBankInfo& r)
{
    CheckObject(o, "DirectDepositInfo");
    ReadText(o, "InstitutionName", r.InstitutionName);
    ReadText(o, "RoutingNumber", r.RoutingNumber);
    ReadText(o, "AccountNumber", r.AccountNumber);
    ReadText(o, "AccountNickname", r.AccountNickname);
    return o;
}

// The writers: one new copy each, the import mark first, then the fields in
// the record's order; amounts are written zero or not. Each is one bulk
// write, so the module recalculates once per copy (or once per import when
// the caller holds a wider one), not once per field.

bool Ofx1099B::WriteToReturn(CTaxModuleManager* host) const
{
    // Opened before the copy is added, so the adding falls inside the bulk write too. It closes in
    // its destructor on every return, and as the first local it is destroyed last, after the
    // locator. The record is const and keeps no trace of being written: a second call adds a
    // second copy.
    ModuleAccess::BulkWrite bulk(host);
    std::optional<FormLocator> copy = Misc::AddImportedCopy(host, "USDCapGain", "OFXImport");
    // Tested before any field is set, so a refused copy leaves the return as it was and the caller
    // learns of it through false.
    if (!copy)
        return false;
    FormLocator& f = *copy;
    f.SetText("OFXForm8949Code", 0, ApplicableCheckBoxOnForm8949);
    // Dates go over as the delivered texts; nothing here parses or checks them.
    f.SetText("OFXDTAqd", 0, DateAcquired);
    f.SetText("OFXDTVar", 0, DateAcquiredVarious);
    f.SetText("OFXDTSale", 0, DateSold);
    f.SetText("PROPERTY", 0, DescriptionOfProperty);
    f.SetText("BASIS", 0, Misc::Int64ToString(CostOrOtherBasis));
    f.SetText("SALES", 0, Misc::Int64ToString(Proceeds));
    f.SetText("AccMktDisc", 0, Misc::Int64ToString(AccruedMarketDiscount));
    f.SetText("OFXLongShort", 0, LongShortTerm);
    f.SetCheck("Ordinary", 0, IsSet(OrdinaryGain));
    // The check is derived from the amount, not from a flag of its own: 150 sets it, while 0 or a
    // negative leaves it off. The amount itself is written separately below.
    f.SetCheck("WashSale", 0, WashSaleLossDisallowed > 0);
    f.SetText("WH", 0, Misc::Int64ToString(FederalIncomeTaxWithheld));
    f.SetText("OFXWashSaleLossDisallowed", 0, Misc::Int64ToString(WashSaleLossDisallowed));
    f.SetCheck("OFXNonCoveredSecurity", 0, IsSet(NonCoveredSecurity));
    f.SetCheck("OFXLossNotAllowed", 0, IsSet(LossIsNotAllowed));
    f.SetCheck("OFXBasisNotShown", 0, IsSet(BasisWasNotReportedToIRS));
    f.SetCheck("OFXForm1099BNotReceived", 0, IsSet(Form1099BWasNotIssued));
    // The sale worksheet's own collectible check, so the 28% rate gain follows.
    f.SetCheck("COLLECTIBLE", 0, IsSet(ProceedsFromCollectible));
    Misc::WriteStateRows(f, StateName, StateIdentificationNumber, StateTaxWithheld);
    f.SetText("PayerName", 0, PayerName);
    f.SetText("PayerEIN", 0, PayerFederalIdentificationNumber);
    return true;
}

bool Ofx1099DIV::WriteToReturn(CTaxModuleManager* host) const
{
    ModuleAccess::BulkWrite bulk(host);
    std::optional<FormLocator> copy = Misc::AddImportedCopy(host, "USD1099DIV", "OFXImport");
    if (!copy)
        return false;
    FormLocator& f = *copy;
    // Pairs each form field with its amount, and the loop writes them in table order. To add an
    // amount, add a pair; the name must be this form's own, as the forms differ in names for
    // similar values.
    const struct {
        const char* field;
        std::int64_t amount;
    } amounts[] = {{"OrdDiv", TotalOrdinaryDividends},   {"QualDivs", QualifiedDividends},
                   {"CapGain", TotalCapitalGainDistributions}, {"Gain28", CollectiblesGain},
                   {"Sec1250", UnrecapturedSection1250Gain}, {"NonTax", NondividendDistributions},
                   {"WH", FederalIncomeTaxWithheld},       {"InvExp", InvestmentExpenses},
                   {"ForTax", ForeignTaxPaid}};
    for (const auto& a : amounts)
        f.SetText(a.field, 0, Misc::Int64ToString(a.amount));
    f.SetText("ForCountry", 0, ForeignCountry);
    f.SetText("CashLiq", 0, Misc::Int64ToString(CashLiquidationDistributions));
    f.SetText("NoncashLiq", 0, Misc::Int64ToString(NoncashLiquidationDistributions));
    f.SetText("ExIntDiv", 0, Misc::Int64ToString(ExemptInterestDividends));
    f.SetText("PrivActBondIntDiv", 0, Misc::Int64ToString(SpecifiedPrivateActivityBondInterestDividends));
    Misc::WriteStateRows(f, StateName, StateIdentificationNumber, StateTaxWithheld);
    // Passes the record as its OfxPayer base, so the payer fields are written the same way for
    // DIV, INT and OID.
    Misc::WritePayerFields(f, *this);
    return true;
}

bool Ofx1099INT::WriteToReturn(CTaxModuleManager* host) const
{
    ModuleAccess::BulkWrite bulk(host);
    std::optional<FormLocator> copy = Misc::AddImportedCopy(host, "USD1099INT", "OFXImport");
    if (!copy)
        return false;
    FormLocator& f = *copy;
    f.SetText("PayerRTN", 0, PayerRTN);
    const struct {
        const char* field;
        std::int64_t amount;
    } amounts[] = {{"Interest", InterestIncome}, {"EarlyPen", EarlyWithdrawalPenalty}, {"UsInt", InterestOnUSBonds},
                   {"WH", FederalIncomeTaxWithheld}, {"InvExp", InvestmentExpenses}, {"ForTax", ForeignTaxPaid}};
    for (const auto& a : amounts)
        f.SetText(a.field, 0, Misc::Int64ToString(a.amount));
    // The foreign country goes into ForName1 on this form, whereas the 1099-DIV uses ForCountry.
    // It stands between two tables so the writes keep the record's order.
    f.SetText("ForName1", 0, ForeignCountry);
    const struct {
        const char* field;
        std::int64_t amount;
    } more[] = {{"TotExempt", TaxExemptInterest},
                {"PrivActBonds", SpecifiedPrivateActivityBondInterest},
                {"MktDiscount", MarketDiscount},
                {"ABP", BondPremium},
                {"BPTreasury", BondPremiumOnTreasuryObligations},
                {"BPTaxExem", BondPremiumOnTaxExemptBonds}};
    for (const auto& a : more)
        f.SetText(a.field, 0, Misc::Int64ToString(a.amount));
    f.SetText("TaxExemptCUSIP", 0, TaxExemptBondCUSIPNumber);
    Misc::WriteStateRows(f, StateName, StateIdentificationNumber, StateTaxWithheld);
    Misc::WritePayerFields(f, *this);
    return true;
}

bool Ofx1099OID::WriteToReturn(CTaxModuleManager* host) const
{
    ModuleAccess::BulkWrite bulk(host);
    std::optional<FormLocator> copy = Misc::AddImportedCopy(host, "USD1099OID", "OFXImport");
    if (!copy)
        return false;
    FormLocator& f = *copy;
    // Some names differ from the 1099-INT by little: market discount is MktDisc here and
    // MktDiscount there, and the Treasury amount is USInt here and UsInt there. Tables cannot be
    // swapped between the two.
    const struct {
        const char* field;
        std::int64_t amount;
    } amounts[] = {{"OIDInc", OriginalIssueDiscount}, {"Interest", OtherPeriodicInterest},
                   {"EarlyPen", EarlyWithdrawalPenalty}, {"WH", FederalIncomeTaxWithheld},
                   {"MktDisc", MarketDiscount}, {"AcqPrem", AcquisitionPremium}};
    for (const auto& a : amounts)
        f.SetText(a.field, 0, Misc::Int64ToString(a.amount));
    f.SetText("OIDDesc", 0, Description);
    f.SetText("USInt", 0, Misc::Int64ToString(OriginalIssueDiscountOnUSTreasuryObligations));
    f.SetText("InvExp", 0, Misc::Int64ToString(InvestmentExpenses));
    f.SetText("BondPrem", 0, Misc::Int64ToString(BondPremium));
    Misc::WriteStateRows(f, StateName, StateIdentificationNumber, StateTaxWithheld);
    Misc::WritePayerFields(f, *this);
    return true;
}

bool Ofx1099R::WriteToReturn(CTaxModuleManager* host) const
{
    ModuleAccess::BulkWrite bulk(host);
    std::optional<FormLocator> copy = Misc::AddImportedCopy(host, "USD1099R", "OFXImport");
    if (!copy)
        return false;
    FormLocator& f = *copy;
    f.SetCheck("Corrected", 0, IsSet(Corrected));
    f.SetText("Gross", 0, Misc::Int64ToString(GrossDistribution));
    f.SetText("Taxable", 0, Misc::Int64ToString(TaxableAmount));
    f.SetCheck("TaxNot", 0, IsSet(TaxableAmountNotDetermined));
    f.SetCheck("TotDist", 0, IsSet(TotalDistribution));
    f.SetText("CapGain", 0, Misc::Int64ToString(CapitalGainIncludedInGrossDistribution));
    f.SetText("WH", 0, Misc::Int64ToString(FederalIncomeTaxWithheld));
    f.SetText("InsPrem", 0, Misc::Int64ToString(EmployeeContributionsOrInsurancePremiums));
    f.SetText("UnRealApp", 0, Misc::Int64ToString(NetUnrealizedAppreciationInEmployerSecurities));
    // The codes are passed as one text, not split into single codes.
    f.SetText("OFXDistCode", 0, DistributionCodes);
    f.SetCheck("IRA", 0, IsSet(IRASEPSIMPLE));
    f.SetText("Percent", 0, YourPercentOfTotalDistribution);
    f.SetText("Contributions", 0, Misc::Int64ToString(TotalEmployeeContributions));
    f.SetText("AllocIRR", 0, Misc::Int64ToString(AmountAllocableToIRR));
    f.SetText("DesRothYr", 0, FirstYearOfDesignatedRothContribution);
    // The 1099-R numbers its state and local boxes (St1, St2, ...) instead of
    // using rows; a number the form lacks is skipped.
    const struct {
        const char* prefix;
        const TextList& values;
    } numbered[] = {{"St", StateName},          {"StID", StateIdentificationNumber},
                    {"StWh", StateTaxWithheld}, {"StDist", StateDistribution},
                    {"LocWh", LocalTaxWithheld}, {"LocDist", LocalDistribution}};
    // Field numbers start at 1 while list positions start at 0: states "CA" and "NY" go into St1
    // and St2, their identification numbers into StID1 and StID2. An empty element still uses up
    // its number, so later values stay beside their own state. An empty list writes nothing.
    for (const auto& list : numbered) {
        for (std::size_t i = 0; i < list.values.size(); ++i)
            f.SetText(xstring(list.prefix) + std::to_string(i + 1), 0, list.values[i]);
    }
    // Holds references to the record's own texts, so nothing is copied; the table is used only
    // within this call, while the record exists. WritePayerFields does not fit here, since this
    // form has other names, such as PayerAdd1 and IDNum, and takes FATCACk as a text.
    const struct {
        const char* field;
        const xstring& text;
    } texts[] = {{"PayerName", PayerName},
                 {"PayerAdd1", PayerAddress},
                 {"PayerCity", PayerCity},
                 {"PayerState", PayerState},
                 {"PayerZip", PayerZip},
                 {"IDNum", PayerFederalIdentificationNumber},
                 {"RecName", RecipientName},
                 {"RecAdd1", RecipientAddress},
                 {"RecCity", RecipientCity},
                 {"RecState", RecipientState},
                 {"RecZip", RecipientZip},
                 {"ForeignCtry", RecipientForeignCountry},
                 {"OFXRecID", RecipientIdentificationNumber},
                 {"Acct", AccountNumber},
                 {"FATCACk", FATCAFilingRequirement}};
    for (const auto& t : texts)
        f.SetText(t.field, 0, t.text);
    return true;
}

bool OfxBankInfo::WriteToReturn(CTaxModuleManager* host) const
{
    ModuleAccess::BulkWrite bulk(host);
    // The import mark of this form is the field Text1, not the OFXImport field the 1099 forms use.
    std::optional<FormLocator> copy = Misc::AddImportedCopy(host, "USWBankAcct", "Text1");
    if (!copy)
        return false;
    copy->SetText("BankName", 0, InstitutionName);
    // Routing and account numbers are kept as texts from reading to writing, so leading zeros in a
    // delivered text survive.
    copy->SetText("RTN", 0, RoutingNumber);
    copy->SetText("AcctNum", 0, AccountNumber);
    copy->SetText("BankNickName", 0, AccountNickname);
    return true;
}

}  // namespace Tax
