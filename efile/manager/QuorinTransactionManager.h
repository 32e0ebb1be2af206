// The program's submission record: the record of efile/record bound to the
// module host, rebuilt from the federal module's "EFSubmission" entries,
// stored in the open return with the data that travels with a submission,
// and naming the e-file. One object serves the whole run (Program()); the
// host hands it out (CTaxModuleManager::GetTransactionManager).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "efile/record/TransactionManager.h"

class CTaxModuleManager;

namespace Quorin {

class ISubmissionEnvironment;

// The return keys this manager writes.
inline constexpr const char* kRecordKey = "EFTRANSACTIONMANAGER";
inline constexpr const char* kStateListKey = "EFMODDATA";
inline constexpr const char* kBadEntryMessage = "Invalid parameter list in EFSubmission field";
inline constexpr const char* kNoHostMessage = "null CTaxModuleManager in TransactionManager::TransactionManager";
inline constexpr const char* kNoItemHostMessage =
    "null CTaxModuleManager in QuorinTransactionModule::QuorinTransactionModule";

class QuorinTransactionModule final : public TransactionModule {
public:
    // Both throw kNoItemHostMessage without a host.
    explicit QuorinTransactionModule(CTaxModuleManager* host);
    QuorinTransactionModule(CTaxModuleManager* host, std::string name, std::int32_t returnType,
                            std::int32_t entryValue3, std::uint32_t fedLinkType, std::string qualifier,
                            std::int32_t entryValue6);

    std::string GetDisplayName(bool withReturnWord) const override;
    // "FED" is the module "FEDERAL"; null when the module is not loaded.
    CTaxModule* GetCalcModule() const override;
    std::string GetStatusLink() const override;
    std::int64_t getRefundOwe() const override;
    bool HasRefundOf100() const override;

private:
    CTaxModuleManager* moduleHost;
};

class QuorinTransactionManager final : public TransactionManager {
public:
    explicit QuorinTransactionManager(CTaxModuleManager* host = nullptr);
    ~QuorinTransactionManager() override;

    // The program's one manager; created on first use.
    static QuorinTransactionManager& Program();
    // The record of the return open in the host (the host's own, else the
    // program's), brought up to date with it: built again when it was bound
    // to another host, else refreshed when "EFSubmission" changed. Null
    // without a host.
    static QuorinTransactionManager* ForHost(CTaxModuleManager* host);

    // Rebuilds the record from the open return; throws kNoHostMessage when
    // no host is bound.
    void Initialize(CTaxModuleManager* host = nullptr);
    // Initialize when the question opens the filing step or the return's
    // "EFSubmission" text changed since the last refresh.
    void RefreshIfChanged(const std::string& script, const std::string& question, CTaxModuleManager* host);
    void ParseEFSubmission();
    // The entries of an "EFSubmission" text: "|" between entries, six values
    // each separated by ";" (name, ReturnType, value 3, FedLinkType,
    // qualifier, value 6); an entry of another length is logged and skipped.
    void ParseEFSubmissionText(const std::string& text);
    void StoreEFSubmissionSnapshot();
    const std::string& GetEFSubmissionSnapshot() const { return efSubmissionSnapshot; }
    void AddOrUpdateItem(const std::string& name, std::int32_t returnType, std::int32_t entryValue3,
                         std::uint32_t fedLinkType, const std::string& qualifier, std::int32_t entryValue6);
    // Each entry's first three values joined by ";".
    void GetEFSubmissionEntries(std::vector<std::string>& entries) const;
    void CaptureSubmissionData(int filterMode);
    bool StoreFilingInstructions(int filterMode);
    // 1 when stored.
    int Save();
    void Load();
    void SaveStateModuleList();
    std::string GetEFileName() const;
    // The preparer of the submission: the PTIN on the return's Preparer
    // Information worksheet (what the return is signed with), else the
    // practice's preparer the program put into the return (named value
    // "PrepPTIN"); unchanged, empty when neither has one.
    std::string GetPrepId() const;
    bool IsBankProductSelected() const;
    bool HasBankProduct() const { return IsBankProductSelected(); }
    // The state refund may go through the bank product too: the federal
    // return is filed with a refund transfer and a state return goes with it.
    bool BankStateQualifies() const;

    std::string GetModuleNameList(const std::string& separator, std::int32_t kind, bool includeAddOns,
                                  bool includeNoCharge) const override;
    void SetModuleNoCharge(bool flag, const std::string& name, std::int32_t returnType) override;
    std::unique_ptr<TransactionModule> CreateModule() override;

    CTaxModuleManager* GetModuleHost() const { return moduleHost; }

private:
    std::string FederalText(const char* name) const;

    CTaxModuleManager* moduleHost = nullptr;
    std::string efSubmissionSnapshot;
};

}  // namespace Quorin
