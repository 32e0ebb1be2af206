#pragma once

#include <cstdint>
#include <vector>

#include <json/json.h>

#include "foundation/strings/xstring.h"

class CTaxModuleManager;

// The year-end statements a broker or bank hands the program: one record per
// 1099-B sale, 1099-DIV, 1099-INT, 1099-OID, 1099-R and bank account. Plain
// values read from the JSON documents of the hosted import page, each
// written onto a new form copy of the federal module by WriteToReturn.
//
// Amounts are whole numbers as delivered (no scaling). A flag is a text that
// counts as set only when it is exactly "Y". Dates stay texts.
//
// Reading (`object >> record`) never throws: a member of the wrong type (an
// object or array where a number or text belongs, a text where an amount
// belongs, a number beyond 64 bits, a scalar where a list belongs) reads as
// its default and is logged, so one bad member never ends an import half
// done. Members the record does not name are ignored.
//
// WriteToReturn adds one copy of the record's form, sets the copy's import
// mark and writes every field as a user entry; it answers false, writing
// nothing, when the module lacks the form or refuses a copy (the form is
// full). A field the module does not know is skipped.
namespace Tax {

using TextList = std::vector<xstring>;

// One sale of a 1099-B, written onto USDCapGain.
class Ofx1099B {
public:
    Ofx1099B() = default;
    Ofx1099B(const Ofx1099B&) = default;
    Ofx1099B& operator=(const Ofx1099B&) = default;
    virtual ~Ofx1099B() = default;

    bool WriteToReturn(CTaxModuleManager* host) const;

    xstring ApplicableCheckBoxOnForm8949;
    xstring DateAcquired;
    xstring DateAcquiredVarious;
    xstring DateSold;
    xstring DescriptionOfProperty;
    std::int64_t CostOrOtherBasis = 0;
    std::int64_t Proceeds = 0;
    std::int64_t AccruedMarketDiscount = 0;
    xstring LongShortTerm;
    xstring OrdinaryGain;
    std::int64_t FederalIncomeTaxWithheld = 0;
    std::int64_t WashSaleLossDisallowed = 0;
    xstring NonCoveredSecurity;
    xstring LossIsNotAllowed;
    xstring BasisWasNotReportedToIRS;
    xstring Form1099BWasNotIssued;
    xstring ProceedsFromCollectible;
    TextList StateName;
    TextList StateIdentificationNumber;
    TextList StateTaxWithheld;
    xstring PayerName;
    xstring PayerFederalIdentificationNumber;
};

// The payer block the 1099-DIV, INT and OID statements end with.
struct OfxPayer {
    xstring PayerName;
    xstring PayerAddress;
    xstring PayerCity;
    xstring PayerState;
    xstring PayerZip;
    xstring PayerFederalIdentificationNumber;
    xstring RecipientIdentificationNumber;
    xstring AccountNumber;
    xstring FATCAFilingRequirement;
};

// A 1099-DIV, written onto USD1099DIV.
class Ofx1099DIV : public OfxPayer {
public:
    Ofx1099DIV() = default;
    Ofx1099DIV(const Ofx1099DIV&) = default;
    Ofx1099DIV& operator=(const Ofx1099DIV&) = default;
    virtual ~Ofx1099DIV() = default;

    bool WriteToReturn(CTaxModuleManager* host) const;

    std::int64_t TotalOrdinaryDividends = 0;
    std::int64_t QualifiedDividends = 0;
    std::int64_t TotalCapitalGainDistributions = 0;
    std::int64_t CollectiblesGain = 0;
    std::int64_t UnrecapturedSection1250Gain = 0;
    std::int64_t NondividendDistributions = 0;
    std::int64_t FederalIncomeTaxWithheld = 0;
    std::int64_t InvestmentExpenses = 0;
    std::int64_t ForeignTaxPaid = 0;
    xstring ForeignCountry;
    std::int64_t CashLiquidationDistributions = 0;
    std::int64_t NoncashLiquidationDistributions = 0;
    std::int64_t ExemptInterestDividends = 0;
    std::int64_t SpecifiedPrivateActivityBondInterestDividends = 0;
    TextList StateName;
    TextList StateIdentificationNumber;
    TextList StateTaxWithheld;
};

// A 1099-INT, written onto USD1099INT.
class Ofx1099INT : public OfxPayer {
public:
    Ofx1099INT() = default;
    Ofx1099INT(const Ofx1099INT&) = default;
    Ofx1099INT& operator=(const Ofx1099INT&) = default;
    virtual ~Ofx1099INT() = default;

    bool WriteToReturn(CTaxModuleManager* host) const;

    xstring PayerRTN;
    std::int64_t InterestIncome = 0;
    std::int64_t EarlyWithdrawalPenalty = 0;
    std::int64_t InterestOnUSBonds = 0;
    std::int64_t FederalIncomeTaxWithheld = 0;
    std::int64_t InvestmentExpenses = 0;
    std::int64_t ForeignTaxPaid = 0;
    xstring ForeignCountry;
    std::int64_t TaxExemptInterest = 0;
    std::int64_t SpecifiedPrivateActivityBondInterest = 0;
    std::int64_t MarketDiscount = 0;
    std::int64_t BondPremium = 0;
    std::int64_t BondPremiumOnTreasuryObligations = 0;
    std::int64_t BondPremiumOnTaxExemptBonds = 0;
    xstring TaxExemptBondCUSIPNumber;
    TextList StateName;
    TextList StateIdentificationNumber;
    TextList StateTaxWithheld;
};

// A 1099-OID, written onto USD1099OID.
class Ofx1099OID : public OfxPayer {
public:
    Ofx1099OID() = default;
    Ofx1099OID(const Ofx1099OID&) = default;
    Ofx1099OID& operator=(const Ofx1099OID&) = default;
    virtual ~Ofx1099OID() = default;

    bool WriteToReturn(CTaxModuleManager* host) const;

    std::int64_t OriginalIssueDiscount = 0;
    std::int64_t OtherPeriodicInterest = 0;
    std::int64_t EarlyWithdrawalPenalty = 0;
    std::int64_t FederalIncomeTaxWithheld = 0;
    std::int64_t MarketDiscount = 0;
    std::int64_t AcquisitionPremium = 0;
    xstring Description;
    std::int64_t OriginalIssueDiscountOnUSTreasuryObligations = 0;
    std::int64_t InvestmentExpenses = 0;
    std::int64_t BondPremium = 0;
    TextList StateName;
    TextList StateIdentificationNumber;
    TextList StateTaxWithheld;
};

// A 1099-R, written onto USD1099R; its state and local values go into
// numbered fields (St1, St2, ...) rather than rows.
class Ofx1099R {
public:
    Ofx1099R() = default;
    Ofx1099R(const Ofx1099R&) = default;
    Ofx1099R& operator=(const Ofx1099R&) = default;
    virtual ~Ofx1099R() = default;

    bool WriteToReturn(CTaxModuleManager* host) const;

    xstring Corrected;
    std::int64_t GrossDistribution = 0;
    std::int64_t TaxableAmount = 0;
    xstring TaxableAmountNotDetermined;
    xstring TotalDistribution;
    std::int64_t CapitalGainIncludedInGrossDistribution = 0;
    std::int64_t FederalIncomeTaxWithheld = 0;
    std::int64_t EmployeeContributionsOrInsurancePremiums = 0;
    std::int64_t NetUnrealizedAppreciationInEmployerSecurities = 0;
    xstring DistributionCodes;
    xstring IRASEPSIMPLE;
    xstring YourPercentOfTotalDistribution;
    std::int64_t TotalEmployeeContributions = 0;
    std::int64_t AmountAllocableToIRR = 0;
    xstring FirstYearOfDesignatedRothContribution;
    TextList StateTaxWithheld;
    TextList StateName;
    TextList StateIdentificationNumber;
    TextList StateDistribution;
    TextList LocalTaxWithheld;
    TextList LocalDistribution;
    xstring PayerName;
    xstring PayerAddress;
    xstring PayerCity;
    xstring PayerState;
    xstring PayerZip;
    xstring PayerFederalIdentificationNumber;
    xstring RecipientName;
    xstring RecipientAddress;
    xstring RecipientCity;
    xstring RecipientState;
    xstring RecipientZip;
    xstring RecipientForeignCountry;
    xstring RecipientIdentificationNumber;
    xstring AccountNumber;
    // Passed on as text: the 1099-R form keeps it as a text, not a check.
    xstring FATCAFilingRequirement;
};

// A bank account for direct deposit, written onto USWBankAcct.
class OfxBankInfo {
public:
    OfxBankInfo() = default;
    OfxBankInfo(const OfxBankInfo&) = default;
    OfxBankInfo& operator=(const OfxBankInfo&) = default;
    virtual ~OfxBankInfo() = default;

    bool WriteToReturn(CTaxModuleManager* host) const;

    xstring InstitutionName;
    xstring RoutingNumber;
    xstring AccountNumber;
    xstring AccountNickname;
};

// Fill the record from one JSON object (see above); a value that is not an
// object gives the record's defaults.
const Json::Value& operator>>(const Json::Value& object, Ofx1099B& record);
const Json::Value& operator>>(const Json::Value& object, Ofx1099DIV& record);
const Json::Value& operator>>(const Json::Value& object, Ofx1099INT& record);
const Json::Value& operator>>(const Json::Value& object, Ofx1099OID& record);
const Json::Value& operator>>(const Json::Value& object, Ofx1099R& record);
const Json::Value& operator>>(const Json::Value& object, OfxBankInfo& record);

}  // namespace Tax
