/*
 * Turns the open tax return into the practice's client record. ReturnFieldsOf answers each
 * question from the module host and falls back to empty or zero values when the host or the module
 * asked for is absent, so the fill needs no null checks of its own. FillClientRecFromReturn picks
 * a row of field names by return type, copies the values over, and asks IFillPractice to turn
 * statuses and the preparer's name into ids the practice knows. ValidateClientRec is a separate
 * step that judges a finished record and changes nothing.
 */
#include "clientmgr/records/ClientRecFromReturn.h"

#include <cctype>

#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/misc/MiscTextStates.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "practice/records/ClientRec.h"
#include "prepdata/helpers/PreparerHelpers.h"

namespace Tax {

// A const at namespace scope is private to its file by default; the extern declarations in the
// included header are what let other files link to these texts.
const char* const kNameEmpty = "Name is empty";
const char* const kReturnStatusInvalid = "Return status is invalid";
const char* const kPayStatusInvalid = "Pay status is invalid";
const char* const kReturnTypeInvalid = "Return type is invalid";
const char* const kClientDeleted = "Client is deleted";

namespace {

// The names, identification and contact fields of one return type; null
// members are set to an empty text.
struct TypeFields {
    int returnType;
    // Null for the 1040, whose client is a person; the company name then reads as empty.
    const char* companyName;
    const char* einSsn;
    const char* firstName;
    const char* middleInitial;
    const char* lastName;
    const char* phone1;
    const char* phone2;
    const char* fax;
    const char* email;
};

// In the order the return types are tested. Entities name a contact; the
// 1041 its fiduciary, who has no middle initial.
constexpr TypeFields kTypeFields[] = {
    {1, nullptr, "TaxpayerSSN", "TaxpayerFName", "TaxpayerMName", "TaxpayerLName", "ClientPhone", "ClientPhone2",
     "ClientFax", "ClientEmail"},
    {4, "PartnershipName", "EIN", "ContactFName", "ContactMName", "ContactLName", "ContactPhone", "ContactPhone2",
     "ContactFax", "ContactEmail"},
    {6, "ExemptName", "EIN", "ContactFName", "ContactMName", "ContactLName", "ContactPhone", "ContactPhone2",
     "ContactFax", "ContactEmail"},
    {5, "EstateName", "EIN", "FidFirst", nullptr, "FidLast", "ClientPhone", "ClientPhone2", "ClientFax",
     "ClientEmail"},
    {3, "CCorporationName", "EIN", "ContactFName", "ContactMName", "ContactLName", "ContactPhone", "ContactPhone2",
     "ContactFax", "ContactEmail"},
    {2, "SCorporationName", "EIN", "ContactFName", "ContactMName", "ContactLName", "ContactPhone", "ContactPhone2",
     "ContactFax", "ContactEmail"},
};

// 1040 forms by their print flags, the entity types by return type.
int FilingTypeOf(const IReturnFields& fields)
{
    // Entities are settled by return type alone. Everything else, including an unknown type of 0,
    // falls through to the print flags below.
    switch (fields.ReturnType()) {
    case 5: return 5;
    case 4: return 6;
    case 3: return 7;
    case 2: return 8;
    case 6: return 11;
    default: break;
    }
    // The first flag equal to 1 wins, so the order matters: with both Print1040A and Print1040NR
    // set the result is 2, not 9. With no flag set the result is 1.
    if (fields.Int("Print1040EZ") == 1) return 3;
    if (fields.Int("Print1040A") == 1) return 2;
    if (fields.Int("Print1040SS") == 1) return 4;
    if (fields.Int("Print1040NR") == 1) return 9;
    if (fields.Int("Print1040NREZ") == 1) return 10;
    return 1;
}

// Lets a table row leave a field out: a null name gives an empty text, which the fill still
// writes, so a refilled record loses the old value.
std::string Read(const IReturnFields& fields, const char* name)
{
    return name ? fields.Text(name) : std::string();
}

}  // namespace

bool ReturnFieldsOf::HasFederal() const
{
    return host_ && host_->GetFederalModule();
}

std::string ReturnFieldsOf::Text(const char* name) const
{
    // Must come before the read below, which dereferences both the host and its federal module.
    if (!HasFederal()) return {};
    return std::string(host_->GetFederalModule()->GetNamedTextString(name).c_str());
}

std::int32_t ReturnFieldsOf::Int(const char* name) const
{
    // A result of 0 can mean no federal module as well as a field holding 0; callers that must
    // tell them apart ask HasFederal first.
    return HasFederal() ? host_->GetFederalModule()->GetNamedInt(name) : 0;
}

std::int64_t ReturnFieldsOf::Amount(const char* name) const
{
    return HasFederal() ? host_->GetFederalModule()->GetNamedAmount(name) : 0;
}

TaxDate ReturnFieldsOf::Date(const char* name) const
{
    // Stays default-constructed when there is no federal module to fill it in.
    TaxDate date;
    if (HasFederal()) host_->GetFederalModule()->GetNamedDate(date, name);
    return date;
}

// Gives one entry per active state module, in module order, and does not depend on a federal
// module. Empty slots and modules that are not states are skipped.
std::vector<std::int64_t> ReturnFieldsOf::StateRefundOwes() const
{
    std::vector<std::int64_t> owes;
    if (!host_) return owes;
    // Active modules count from 1.
    for (int i = 1; i <= host_->GetActiveModuleCount(); ++i) {
        CTaxModule* module = host_->GetActiveModuleAt(i);
        if (module && module->IsStateModule()) owes.push_back(module->GetNamedAmount("RefundOwe"));
    }
    return owes;
}

int ReturnFieldsOf::ReturnType() const
{
    // The 0 given without a host or product information matches no row of kTypeFields, and
    // ValidateClientRec reports it as an invalid return type.
    return host_ && host_->GetProductInfo() ? host_->GetProductInfo()->getReturnType() : 0;
}

bool ReturnFieldsOf::FederalSelectedForFiling() const
{
    return host_ && host_->GetTransactionManager() && host_->GetTransactionManager()->HasSelectedFederalModule();
}

bool ReturnFieldsOf::StateSelectedForFiling() const
{
    return host_ && host_->GetTransactionManager() && host_->GetTransactionManager()->HasSelectedStateModule();
}

std::string ReturnFieldsOf::PreparerName() const
{
    return host_ ? PrepHelpers::GetPrepNameFromReturn(*host_, false) : std::string();
}

std::string FormatRefundOweText(std::int64_t cents)
{
    const std::string amount = Misc::FormatCents(cents);
    // The minus sign is replaced by parentheses around the amount: "-50.00" becomes "($50.00)".
    if (!amount.empty() && amount.front() == '-') return "($" + amount.substr(1) + ")";
    return "$" + amount;
}

void FormatRefundOweTexts(const IReturnFields& fields, std::string& federal, std::string& state)
{
    federal = FormatRefundOweText(fields.Amount("RefundOwe"));
    // States are netted before formatting: a refund of 12000 cents in one and 5000 owed in another
    // give 7000, shown as "$70.00".
    std::int64_t states = 0;
    for (std::int64_t owe : fields.StateRefundOwes()) states += owe;
    state = FormatRefundOweText(states);
}

// Overwrites most of the record in place, so a caller refilling a stored record loses earlier
// values except where a condition below keeps them. The file name is replaced too; a caller that
// needs another key must set it after this call, as UpdateOnline does.
void FillClientRecFromReturn(const IReturnFields& fields, IFillPractice& practice, ClientRec& record)
{
    // Without this, the empty and zero fallbacks would wipe a good record; instead it is left
    // untouched.
    if (!fields.HasFederal()) return;
    const std::string path = fields.PathName();
    const int returnType = fields.ReturnType();
    const bool individual = returnType == 1;

    // Stays null for a return type not in the table. The identification and contact members then
    // keep their values, while the company name is still written.
    const TypeFields* type = nullptr;
    for (const TypeFields& row : kTypeFields)
        if (row.returnType == returnType) type = &row;
    const std::string companyName = type ? Read(fields, type->companyName) : std::string();
    if (type) {
        record.setEinSsn(Read(fields, type->einSsn));
        record.setFirstName(Read(fields, type->firstName));
        record.setMiddleInitial(Read(fields, type->middleInitial));
        record.setLastName(Read(fields, type->lastName));
        record.setPhone1(Read(fields, type->phone1));
        record.setPhone2(Read(fields, type->phone2));
        record.setFax(Read(fields, type->fax));
        record.setEmail(Read(fields, type->email));
    }
    // A new return not saved yet has no name of its own.
    record.setCompanyName(companyName.empty() && IsUntitledFileName(path) ? std::string("Untitled") : companyName);

    const std::string street = fields.Text("ClientStreet");
    const std::string apartment = fields.Text("ClientApt");
    const std::string city = fields.Text("ClientCity");
    const std::string stateRead = fields.Text("ClientState");
    const std::string zip = fields.Text("ClientZipCode");
    record.setDateOfBirth(individual ? fields.Text("TaxpayerDOB") : std::string());
    record.setOccupation(individual ? fields.Text("TaxpayerOccupation") : std::string());
    // Street "12 Main St" with apartment "4" gives "12 Main St Apt. 4". Entities get the street
    // alone, and their suite goes into the third address line.
    record.setAddress1(individual && !apartment.empty() ? street + " Apt. " + apartment : street);
    record.setAddress2(individual ? city + " " + stateRead + " " + zip : std::string());
    record.setAddress3(individual ? std::string() : fields.Text("ClientSuite"));
    record.setAptNo(individual ? apartment : std::string());

    // When this is false the spouse members are written as empty, which clears a former spouse
    // from a record filled earlier.
    const bool spouse = individual && fields.Int("FilingStatusCount") == 2;
    record.setSpouseEinSsn(spouse ? fields.Text("SpouseSSN") : std::string());
    record.setSpouseFirstName(spouse ? fields.Text("SpouseFName") : std::string());
    record.setSpouseMiddleInitial(spouse ? fields.Text("SpouseMName") : std::string());
    record.setSpouseLastName(spouse ? fields.Text("SpouseLName") : std::string());
    record.setSpouseDateOfBirth(spouse ? fields.Text("SpouseDOB") : std::string());
    record.setSpouseOccupation(spouse ? fields.Text("SpouseOccupation") : std::string());

    record.setCity(city);
    std::string state = stateRead;
    // Two letters or fewer are taken as an abbreviation already: "OH" passes through, "Ohio" is
    // looked up. A name the lookup does not know is kept as read.
    if (state.size() >= 3) {
        std::string abbreviation;
        Misc::StateNameToAbbreviation(abbreviation, state.c_str());
        if (!abbreviation.empty()) state = abbreviation;
    }
    record.setState(state);
    record.setZip(zip);
    record.setForeignCountry(fields.Text("ClientCountry"));
    record.setForeignProvince(fields.Text("ClientProvince"));
    record.setForeignZip(fields.Text("ClientForeignZip"));
    record.setNotes(fields.Text("ClientNotes"));
    std::string federalText;
    std::string stateText;
    FormatRefundOweTexts(fields, federalText, stateText);
    record.setRefund(federalText);
    record.setStateRefund(stateText);
    record.setDateLastClickedSubmit(fields.Text("DateEFiled"));
    // On -1 the record keeps the status it had. A new record keeps its initial one, which
    // ValidateClientRec reports if it is not above 0.
    if (const int status = practice.FixReturnStatus(fields.Int("ClientStatus")); status != -1)
        record.setReturnStatusID(status);
    if (const int status = practice.FixPayStatus(fields.Int("ClientPayStatus")); status != -1)
        record.setPayStatusID(status);
    record.setDepreciation(fields.Int("HaveDepreciation") != 0);
    record.setFedEfiled(fields.FederalSelectedForFiling());
    record.setStateEfiled(fields.StateSelectedForFiling());
    record.setImported(fields.Int("PriorYearImport") != 0);
    record.setItemizedDeductions(fields.Int("ItemizedDeductions") != 0);
    record.setUsedCapitalGainsTaxRates(fields.Int("UsedCapitalGainsTaxRates") != 0);
    record.setSelfEmploymentClient(fields.Int("SelfEmploymentClient") != 0);
    record.setInvoiceNumber(fields.Int("InvoiceNumber"));
    record.setFilingStatus(fields.Int("FilingStatusCount"));
    record.setFilingType(FilingTypeOf(fields));
    record.setTaxBracket(fields.Int("TaxBracket"));
    record.setTaxpayerAge(static_cast<std::uint32_t>(fields.Int("TaxpayerAge")));
    record.setSpouseAge(static_cast<std::uint32_t>(fields.Int("SpouseAge")));
    record.setAgi(fields.Amount("AGI"));
    record.setCurrentYearAmountPaid(fields.Amount("AmountPaid"));
    record.setBalanceDue(fields.Amount("BalanceDue"));
    record.setEic(fields.Amount("EIC"));
    record.setChildTax(fields.Amount("ChildTax"));
    record.setAdditionalChildTax(fields.Amount("AddChildTax"));
    record.setEstimatedTaxApplied(fields.Amount("EstimatedTaxApplied"));
    record.setEstimatedTaxQtr1(fields.Amount("EstimatedTaxQtr1"));
    record.setEstimatedTaxQtr2(fields.Amount("EstimatedTaxQtr2"));
    record.setEstimatedTaxQtr3(fields.Amount("EstimatedTaxQtr3"));
    record.setEstimatedTaxQtr4(fields.Amount("EstimatedTaxQtr4"));
    record.setCurrentYearGrossBilling(fields.Amount("InvoiceAmount"));
    record.setPriorYearGrossBilling(fields.Amount("PriorYearInvoiceAmount"));
    record.setRefundAmount(fields.Amount("Refund"));
    record.setRefundEFiled(fields.Amount("RefundOweEFiled"));
    // The same sum FormatRefundOweTexts makes, so the stored number and the stored text agree.
    std::int64_t states = 0;
    for (std::int64_t owe : fields.StateRefundOwes()) states += owe;
    record.setStateRefundAmount(states);
    record.setUnderpaymentPenalty(fields.Amount("UnderpaymentPenalty"));
    record.setSelfEmployment(fields.Amount("TaxpayerSelfEmployment1") + fields.Amount("TaxpayerSelfEmployment2") +
                             fields.Amount("SpouseSelfEmployment1") + fields.Amount("SpouseSelfEmployment2"));
    record.setDateInvoiceDelivered(fields.Date("InvoiceDate"));

    // The preparer named in the return comes first. If the name is missing or unknown, an online
    // practice falls back to the session's preparer, but only for a record that has none: a record
    // already holding id 7 keeps it.
    bool preparerWritten = false;
    if (const std::string preparer = fields.PreparerName(); !preparer.empty()) {
        if (const int id = practice.PreparerKey(preparer); id != -1) {
            record.setPreparerID(id);
            preparerWritten = true;
        }
    }
    if (!preparerWritten && practice.IsOnline() && record.getPreparerID() < 1)
        record.setPreparerID(practice.SessionPreparerId());

    record.setReturnType(returnType);
    std::string fileName = path;
    // Only the first character is raised, so "c:\returns" becomes "C:\returns". The cast to
    // unsigned char is required because toupper is undefined for negative char values.
    if (!fileName.empty()) fileName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fileName[0])));
    record.setFileName(fileName);
}

// Collects every problem rather than stopping at the first. UpdateOnline calls it before and after
// the fill and logs both lists; the errors do not stop it from storing the record.
std::vector<std::string> ValidateClientRec(const ClientRec& record)
{
    std::vector<std::string> errors;
    // The name counts as empty only when first name, last name and display name are all empty; any
    // one of them is enough.
    if (record.getFirstName().empty() && record.getLastName().empty() && record.getClientDisplayName(true).empty())
        errors.push_back(kNameEmpty);
    if (record.getReturnStatusID() <= 0) errors.push_back(kReturnStatusInvalid);
    if (record.getPayStatusID() <= 0) errors.push_back(kPayStatusInvalid);
    if (record.getReturnType() == 0) errors.push_back(kReturnTypeInvalid);
    if (record.getDeleteFlag()) errors.push_back(kClientDeleted);
    return errors;
}

}  // namespace Tax
