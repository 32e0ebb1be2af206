// One item of the open return's submission record: the federal return, a
// state return, or a further item filed with them (the return item, add-on
// services, bank items, adjustments).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTaxModule;

namespace Tax {
class BinaryInArchive;
class BinaryOutArchive;
}  // namespace Tax

namespace Quorin {

// The item kinds, decided from the item's name (kinds 3, 8, 11, 12 and 13
// are not produced).
enum TransactionKind : std::int32_t {
    kKindOther = 0,
    kKindFederal = 1,
    kKindState = 2,  // a state or territory code, or "GS"
    kKindReturn = 4,
    kKindAudit = 5,
    kKindLegal = 6,
    kKindLegal2 = 7,
    kKindUnfundedBank = 9,
    kKindDedazoviruVeve = 10,
    kKindAdjustment = 14,  // "AMX" or "C" + two digits
    kKindBank = 15,
    kKindPriorYearImport = 16,
};

// Item flags; only ever added.
enum TransactionFlag : std::uint32_t {
    kFlagSelected = 1,  // listed in the return's EFSubmission field
    kFlagOrder = 2,
    kFlagKept = 4,
    kFlagAdjustment = 8,
    kFlag64 = 64,
};

// The kind of an item name (any case).
std::int32_t TransactionKindOf(const std::string& name);

class TransactionModule {
public:
    // Items read from a stream start here: empty texts, returnType and
    // entryValue3 -1, paymentCode -1, everything else 0.
    TransactionModule() = default;
    TransactionModule(std::string name, std::int32_t returnType, std::int32_t entryValue3, std::uint32_t fedLinkType,
                      std::string qualifier, std::int32_t entryValue6, std::int32_t price, std::int32_t salesTax,
                      std::uint32_t flags, std::string productCode);
    virtual ~TransactionModule() = default;
    TransactionModule(const TransactionModule&) = delete;
    TransactionModule& operator=(const TransactionModule&) = delete;

    virtual void UpdatePaymentCode() { paymentCode = 0; }
    virtual std::string GetDisplayName(bool /*withReturnWord*/) const { return {}; }
    virtual CTaxModule* GetCalcModule() const { return nullptr; }
    virtual std::string GetStatusLink() const { return {}; }
    // Refund (positive) or balance due (negative) in cents.
    virtual std::int64_t getRefundOwe() const { return 0; }
    virtual void Update() {}
    virtual bool HasRefundOf100() const { return false; }

    std::string GetName() const { return name; }
    const std::string& GetQualifier() const { return qualifier; }
    std::int32_t GetReturnType() const { return returnType; }
    std::int32_t GetEntryValue3() const { return entryValue3; }
    std::int32_t GetKind() const { return kind; }
    std::int32_t GetPaymentCode() const { return paymentCode; }
    std::uint32_t GetEnrolmentId() const { return enrolmentId; }
    std::int32_t GetEfStatus() const { return efStatus; }
    std::int32_t GetPrice() const { return price; }
    std::int32_t GetSalesTax() const { return salesTax; }
    std::uint32_t GetFlags() const { return flags; }
    std::uint32_t GetFedLinkType() const { return fedLinkType; }
    std::int32_t GetEntryValue6() const { return entryValue6; }
    bool IsNoCharge() const { return noCharge; }
    const std::string& GetServerMessage() const { return serverMessage; }
    const std::string& GetProductCode() const { return productCode; }
    const std::string& GetGroupCode() const { return groupCode; }
    const std::vector<std::string>& GetTexts() const { return texts; }

    void SetEntryValue3(std::int32_t value) { entryValue3 = value; }
    void SetPrice(std::int32_t cents) { price = cents; }
    void SetSalesTax(std::int32_t cents) { salesTax = cents; }
    void SetNoCharge(bool flag) { noCharge = flag; }
    void SetEnrolmentId(std::uint32_t id) { enrolmentId = id; }
    void SetEfStatus(std::int32_t code) { efStatus = code; }
    void SetServerMessage(std::string text) { serverMessage = std::move(text); }
    void SetProductCode(std::string text) { productCode = std::move(text); }
    void SetGroupCode(std::string text) { groupCode = std::move(text); }
    void SetTexts(std::vector<std::string> list) { texts = std::move(list); }
    void SetPaymentCode(std::int32_t code) { paymentCode = code; }
    void AddFlags(std::uint32_t bits) { flags |= bits; }

    bool IsSelected() const { return (flags & kFlagSelected) != 0; }
    bool IsOrderItem() const { return (flags & kFlagOrder) != 0; }
    bool IsAdjustment() const { return (flags & kFlagAdjustment) != 0 || kind == kKindAdjustment; }
    bool HasFlag64() const { return (flags & kFlag64) != 0; }
    bool IsFederal() const { return kind == kKindFederal; }
    bool IsState() const { return kind == kKindState; }
    bool IsAddOn() const;
    bool IsReturnItem() const { return kind == kKindReturn; }
    bool IsUnfundedBank() const { return kind == kKindUnfundedBank; }
    bool IsDedazoviruVeve() const { return kind == kKindDedazoviruVeve; }
    bool HasNoPrice() const { return price == 0; }

    // The ReturnType groups the calculation modules give meaning to.
    static bool InReturnTypeSetA(std::int32_t returnType);
    static bool InReturnTypeSetB(std::int32_t returnType);
    static bool InReturnTypeRange3To17(std::int32_t returnType);

    friend Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const TransactionModule& item);
    friend Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, TransactionModule& item);

private:
    std::string name;
    std::string qualifier;
    std::int32_t returnType = -1;
    std::int32_t entryValue3 = -1;
    std::int32_t kind = kKindOther;
    std::int32_t paymentCode = -1;
    std::uint32_t enrolmentId = 0;
    std::uint32_t reserved = 0;
    std::int32_t efStatus = 0;
    std::int32_t price = 0;
    std::int32_t salesTax = 0;
    std::uint32_t flags = 0;
    std::uint32_t fedLinkType = 0;
    std::int32_t entryValue6 = 0;
    bool noCharge = false;
    std::string serverMessage;  // not stored
    std::string productCode;
    std::string groupCode;
    std::vector<std::string> texts;
};

// The item stream version written; 3 and 4 are still read.
inline constexpr std::int32_t kTransactionModuleVersion = 5;
// The messages of a stream that cannot be read.
inline constexpr const char* kBadItemMessage = "Error reading TransactionModule in operator >>";

}  // namespace Quorin
