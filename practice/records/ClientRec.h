// One entry of the practice's client list: who the client is, where the
// return lives, who holds it, and a digest of its results. Packed into a
// fixed-size slot in the local list file; exchanged as JSON online.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"

namespace Tax {

// The members in the order of both forms, the "Active" byte standing after
// DeleteFlag. TEXT(name, limit): a text whose setter keeps at most limit
// characters; INT32, UINT32, FLAG (bool), AMOUNT (int64), DATE (TaxDate) with
// their defaults. The order and the limits fix the packed slot's size.
#define TAX_CLIENT_REC_TEXTS(TEXT)                                                                         \
    TEXT(CompanyName, 64) TEXT(FirstName, 25) TEXT(MiddleInitial, 2) TEXT(LastName, 25) TEXT(EinSsn, 12)   \
    TEXT(DateOfBirth, 11) TEXT(Occupation, 26) TEXT(SpouseFirstName, 25) TEXT(SpouseMiddleInitial, 2)      \
    TEXT(SpouseLastName, 25) TEXT(SpouseEinSsn, 12) TEXT(SpouseDateOfBirth, 11) TEXT(SpouseOccupation, 26) \
    TEXT(Address1, 50) TEXT(Address2, 50) TEXT(Address3, 50) TEXT(AptNo, 11) TEXT(City, 50) TEXT(State, 3) \
    TEXT(Zip, 11) TEXT(Phone1, 14) TEXT(Phone2, 14) TEXT(Fax, 14) TEXT(Email, 71) TEXT(Notes, 239)         \
    TEXT(Refund, 25) TEXT(StateRefund, 25) TEXT(ForeignCountry, 64) TEXT(ForeignProvince, 23)              \
    TEXT(ForeignZip, 11) TEXT(CheckOutOwner, 256) TEXT(CheckOutFileName, 260) TEXT(FileName, 260)          \
    TEXT(DateLastClickedSubmit, 12) TEXT(DateLastModified, 12) TEXT(EncryptedSSN, 35)

#define TAX_CLIENT_REC_FLAGS(INT32, FLAG)                                                    \
    INT32(ReturnStatusID, -1) INT32(PayStatusID, -1) FLAG(Imported) FLAG(ItemizedDeductions) \
    FLAG(Depreciation) FLAG(FedEfiled) FLAG(StateEfiled) FLAG(UsedCapitalGainsTaxRates)      \
    FLAG(SelfEmploymentClient) FLAG(DeleteFlag)

#define TAX_CLIENT_REC_NUMBERS(INT32, UINT32, DATE, AMOUNT)                                            \
    INT32(CheckOutStatus, 0) INT32(FilingStatus, 0) INT32(FilingType, 0) INT32(TaxBracket, 0)          \
    UINT32(TaxpayerAge) UINT32(SpouseAge) INT32(PreparerID, 0) INT32(CheckOutPreparerID, 0)            \
    INT32(ReturnType, 0) INT32(InvoiceNumber, 0) DATE(DateInvoiceDelivered) AMOUNT(Agi)                \
    AMOUNT(RefundAmount) AMOUNT(StateRefundAmount) AMOUNT(RefundEFiled) AMOUNT(BalanceDue) AMOUNT(Eic) \
    AMOUNT(UnderpaymentPenalty) AMOUNT(EstimatedTaxApplied) AMOUNT(EstimatedTaxQtr1)                   \
    AMOUNT(EstimatedTaxQtr2) AMOUNT(EstimatedTaxQtr3) AMOUNT(EstimatedTaxQtr4) AMOUNT(SelfEmployment)  \
    AMOUNT(PriorYearGrossBilling) AMOUNT(CurrentYearGrossBilling) AMOUNT(CurrentYearAmountPaid)        \
    AMOUNT(ChildTax) AMOUNT(AdditionalChildTax)

class ClientRec {
public:
    // The packed record's length, and one enciphered slot's in the list file.
    static constexpr std::size_t kPackedSize = 2065;
    static constexpr std::size_t kEncipheredSize = 2096;
    static std::size_t getRecordSize(bool enciphered) { return enciphered ? kEncipheredSize : kPackedSize; }

#define TAX_CLIENT_TEXT_ACCESS(name, limit)                   \
    static constexpr std::size_t k##name##Limit = limit;      \
    const std::string& get##name() const { return m_##name; } \
    void set##name(const std::string& value) { m_##name = value.substr(0, limit); }
#define TAX_CLIENT_VALUE_ACCESS(name, type)     \
    type get##name() const { return m_##name; } \
    void set##name(type value) { m_##name = value; }
#define TAX_CLIENT_INT32_ACCESS(name, init) TAX_CLIENT_VALUE_ACCESS(name, std::int32_t)
#define TAX_CLIENT_UINT32_ACCESS(name) TAX_CLIENT_VALUE_ACCESS(name, std::uint32_t)
#define TAX_CLIENT_FLAG_ACCESS(name) TAX_CLIENT_VALUE_ACCESS(name, bool)
#define TAX_CLIENT_AMOUNT_ACCESS(name) TAX_CLIENT_VALUE_ACCESS(name, std::int64_t)
#define TAX_CLIENT_DATE_ACCESS(name) TAX_CLIENT_VALUE_ACCESS(name, TaxDate)
    TAX_CLIENT_REC_TEXTS(TAX_CLIENT_TEXT_ACCESS)
    TAX_CLIENT_REC_FLAGS(TAX_CLIENT_INT32_ACCESS, TAX_CLIENT_FLAG_ACCESS)
    TAX_CLIENT_REC_NUMBERS(TAX_CLIENT_INT32_ACCESS, TAX_CLIENT_UINT32_ACCESS, TAX_CLIENT_DATE_ACCESS,
                           TAX_CLIENT_AMOUNT_ACCESS)
#undef TAX_CLIENT_TEXT_ACCESS
#undef TAX_CLIENT_VALUE_ACCESS
#undef TAX_CLIENT_INT32_ACCESS
#undef TAX_CLIENT_UINT32_ACCESS
#undef TAX_CLIENT_FLAG_ACCESS
#undef TAX_CLIENT_AMOUNT_ACCESS
#undef TAX_CLIENT_DATE_ACCESS

    // The client's name: the company for entity returns (filing types 5, 6,
    // 7, 8, 11), else the taxpayer and spouse, first or last name first.
    std::string getClientDisplayName(bool firstNameFirst) const;
    // The same name at the end of `name` (a report writes hundreds).
    void appendClientDisplayName(std::string& name, bool firstNameFirst) const;
    // The name first-name-first, "'s Tax Return" and the return type's name
    // in parentheses when the type is 1 to 6.
    std::string getReturnTitle() const;
    // Online: checked out to the session's preparer; locally: held by this
    // user identity (exact comparison). The check-out status is not looked at.
    bool isCheckedOutToMe(bool online, int sessionPreparerId, const std::string& userIdentity) const;

    // The packed form: every member, texts cut to their limits so a record
    // always fits its slot, zero bytes up to kPackedSize.
    void writePacked(BinaryOutArchive& out) const;
    // Reads the packed form; texts are kept as they come. Never fails.
    void readPacked(BinaryInArchive& in);
    // The JSON form: SSNs enciphered, the online id as "ClientID" in place
    // of the file name. readJson throws JsonCpp's conversion error for a
    // member of the wrong kind.
    void writeJson(Json::Value& object) const;
    void readJson(const Json::Value& object);

    bool operator==(const ClientRec&) const = default;

private:
#define TAX_CLIENT_TEXT_MEMBER(name, limit) std::string m_##name;
#define TAX_CLIENT_INT32_MEMBER(name, init) std::int32_t m_##name = init;
#define TAX_CLIENT_UINT32_MEMBER(name) std::uint32_t m_##name = 0;
#define TAX_CLIENT_FLAG_MEMBER(name) bool m_##name = false;
#define TAX_CLIENT_AMOUNT_MEMBER(name) std::int64_t m_##name = 0;
#define TAX_CLIENT_DATE_MEMBER(name) TaxDate m_##name;
    TAX_CLIENT_REC_TEXTS(TAX_CLIENT_TEXT_MEMBER)
    TAX_CLIENT_REC_FLAGS(TAX_CLIENT_INT32_MEMBER, TAX_CLIENT_FLAG_MEMBER)
    TAX_CLIENT_REC_NUMBERS(TAX_CLIENT_INT32_MEMBER, TAX_CLIENT_UINT32_MEMBER, TAX_CLIENT_DATE_MEMBER,
                           TAX_CLIENT_AMOUNT_MEMBER)
#undef TAX_CLIENT_TEXT_MEMBER
#undef TAX_CLIENT_INT32_MEMBER
#undef TAX_CLIENT_UINT32_MEMBER
#undef TAX_CLIENT_FLAG_MEMBER
#undef TAX_CLIENT_AMOUNT_MEMBER
#undef TAX_CLIENT_DATE_MEMBER
};

}  // namespace Tax
