// The open return's submission record: the items it sends when it is filed
// electronically, and the order amounts that travel with them. Stored in
// the return under "EFTRANSACTIONMANAGER" in the stream of operator<<.
// Used on the user-interface thread only; the item cursor is shared, so
// walks over the items must not be nested.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "efile/record/TransactionModule.h"

namespace Quorin {

class TransactionManager {
public:
    TransactionManager() = default;
    virtual ~TransactionManager();
    TransactionManager(const TransactionManager&) = delete;
    TransactionManager& operator=(const TransactionManager&) = delete;

    virtual std::string GetModuleNameList(const std::string& separator, std::int32_t kind, bool includeAddOns,
                                          bool includeNoCharge) const;
    virtual void SetModuleNoCharge(bool flag, const std::string& name, std::int32_t returnType);
    // A new item of the record's own class, for reading a stream.
    virtual std::unique_ptr<TransactionModule> CreateModule();

    int GetModuleCount() const { return static_cast<int>(modules.size()); }
    // Borrowed: valid until the next ClearModules or read of a stream.
    TransactionModule* GetModuleAt(int index) const;
    // Name without regard to case, ReturnType exactly.
    TransactionModule* FindModule(const std::string& name, std::int32_t returnType) const;
    void AddModule(std::unique_ptr<TransactionModule> item);

    void ResetCursor() { cursor = -1; }
    // The next item of the kind (0: any); null past the last.
    TransactionModule* GetNextModule(std::int32_t kind);
    TransactionModule* GetCurrentModule() const;
    std::int32_t GetCursor() const { return cursor; }
    void ClearModules();

    bool HasSelectedFederalModule() const;
    bool HasSelectedStateModule() const;
    bool IsStateOnlyFiling() const { return HasSelectedStateModule() && !HasSelectedFederalModule(); }
    // Exact name (case counts), a selected state item.
    bool IsSelectedStateModule(const std::string& name) const;
    TransactionModule* GetFirstSelectedFederalModule() const;
    bool HasSelectedFederalInSetA() const;
    bool HasSelectedStateInSetA() const;
    bool HasSelectedInSetA() const { return HasSelectedFederalInSetA() || HasSelectedStateInSetA(); }
    // The selected item names run together in list order ("FEDNY").
    std::string GetSelectedModuleNames() const;
    bool IsFreeFile() const { return false; }
    TransactionModule* SetModuleEnrolmentId(const std::string& name, std::int32_t returnType, std::uint32_t id);
    TransactionModule* SetModuleEfStatus(const std::string& name, std::int32_t returnType, std::int32_t status);

    double GetBankProductPrice() const { return bankProductPrice; }
    std::int64_t GetOrderTotal() const { return orderTotal; }
    std::int64_t GetAmount2() const { return amount2; }
    std::int64_t GetAmount3() const { return amount3; }
    bool GetAccountFlag1() const { return accountFlag1; }
    bool GetAccountFlag2() const { return accountFlag2; }
    // The account texts 1 to 5; only the first four are stored.
    const std::string& GetAccountText(int n) const;
    void SetAccountText(int n, std::string text);
    void SetBankProductPrice(double dollars) { bankProductPrice = dollars; }
    void SetOrderTotal(std::int64_t cents) { orderTotal = cents; }
    void SetAmount2(std::int64_t cents) { amount2 = cents; }
    void SetAmount3(std::int64_t cents) { amount3 = cents; }
    void SetAccountFlag1(bool flag) { accountFlag1 = flag; }
    void SetAccountFlag2(bool flag) { accountFlag2 = flag; }

    friend Tax::BinaryOutArchive& operator<<(Tax::BinaryOutArchive& out, const TransactionManager& record);
    friend Tax::BinaryInArchive& operator>>(Tax::BinaryInArchive& in, TransactionManager& record);

protected:
    // The first item that answers the test.
    template <typename Test>
    TransactionModule* FirstWhere(Test test) const
    {
        for (const auto& item : modules) {
            if (item && test(*item))
                return item.get();
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<TransactionModule>> modules;

private:
    std::int32_t cursor = 0;
    double bankProductPrice = 0.0;
    std::int64_t orderTotal = 0;
    std::int64_t amount2 = 0;
    std::int64_t amount3 = 0;
    std::string accountTexts[5];
    bool accountFlag1 = false;
    bool accountFlag2 = false;
};

// The record stream version written and the only one read.
inline constexpr std::int32_t kTransactionManagerVersion = 1;

inline constexpr const char* kBadRecordMessage = "Error reading TransactionManager in operator >>";

}  // namespace Quorin
