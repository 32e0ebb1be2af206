#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interview/qrml/SubmissionRecord.h"

class CTaxModule;
class CTaxModuleManager;

namespace Quorin {

// Whether the user chose the module's return for e-filing on the federal
// form "USWEFOPTIONS" (its first copy): the federal return by "Fed",
// "FedEF" or "FedStateEF"; a state by its code, by code + "X" or code + "P"
// for the states that have such returns, New York by one of its city and
// company returns as well.
bool ChosenForEfile(CTaxModuleManager* host, CTaxModule* module);

// The mark-up's view of the program's one submission record
// (Quorin::QuorinTransactionManager, bound to the host): one module per item
// in record order (kind 1 the federal return, 2 a state return, others as
// the record gives them), included when the item is selected for filing and
// its calculation module is active. The record is refreshed from the return
// at every reset of the cursor and every count, so a loop or a keyword sees
// the return as it is now. Status, error and fee come from the item and its
// calculation module's named values ("FedEFStatus" of the federal module,
// "EFStatus" of a state, where the item has no status yet; "EFErrorText";
// "EFFee" in cents unless "EFFeePaid", plus the item's own price).
class ReturnSubmission final : public ISubmissionRecord {
public:
    class Module final : public ISubmissionModule {
    public:
        bool IsIncluded() const override { return included; }
        bool IsFederal() const override { return kind == 1; }
        int GetStatus() const override { return status; }
        std::string GetErrorText() const override { return error; }
        std::string GetDisplayName(bool withSuffix) const override;
        std::string GetStatusLink() const override;
        std::int64_t GetDueFee() const override { return feePaid ? price : fee + price; }
        std::string GetModuleName() const override { return name; }

        int kind = 0;
        bool included = false;
        int status = 0;
        std::string name;
        std::string display;
        std::string displayWithSuffix;
        std::string error;
        std::int64_t fee = 0;
        std::int64_t price = 0;
        bool feePaid = false;
        // The product code decides how the status link opens.
        int productCode = 0;
    };

    // The view bound to the host of the pass that asks for it.
    static ReturnSubmission& For(CTaxModuleManager* host);

    void ResetModuleIterator() override;
    ISubmissionModule* NextModule(int kind) override;
    ISubmissionModule* GetCurrentModule() override;
    int GetModuleCount() override;
    ISubmissionModule* GetModuleAt(int index) override;

    // Brings the record up to date with the return and reads its items.
    void Rebuild();

private:
    CTaxModuleManager* host = nullptr;
    std::vector<Module> modules;
};

// A bank product is chosen: with the federal return selected for filing its
// named value "BankProdFedRPT"; else with a state selected "BankProdStateRPT"
// or "BankSkipCreditCard".
bool HasBankProduct(CTaxModuleManager* host, ISubmissionRecord* record);
// A return selected for filing still owes its e-file fee, or a bank product
// is chosen.
bool HasEfileFee(CTaxModuleManager* host, ISubmissionRecord* record);
// Only the bank product's debit card costs anything: no federal return
// selected, no selected state return owing a fee, a bank product chosen
// with its debit card ("BankProdDebitCardSelected" or
// "StateBankProdDebitCardSelected").
bool HasOnlyDebitCardFee(CTaxModuleManager* host, ISubmissionRecord* record);

// The fees that selected returns still owe, in cents.
std::int64_t UnpaidFees(ISubmissionRecord* record);
// Whether the record holds a module chosen for filing of the name ("FED" or "FEDERAL" for the
// federal return, a state's code) that owes a fee. Walks with the record's
// shared cursor, so it moves a loop standing on the record.
bool ModuleHasFilingFee(ISubmissionRecord* record, const std::string& name);

// The MeF attachment questions of pages and scripts, given the query text
// ("HAVEMEFREQUIREDATTACHMENTS(", "HAVEMEFOPTIONALATTACHMENTSALLMODULES(",
// "MISSINGMEFREQUIREDATTACHMENTS(", "HAVEMEFORPHANEDATTACHMENTS(", ...).
// The attachments layer installs the answer; without it no return has
// attachments.
using MefAttachmentQuery = bool (*)(const std::string& query, CTaxModuleManager* host);
bool QueryMefAttachments(const std::string& query, CTaxModuleManager* host);
// Installs the answer; gives back the one installed before.
MefAttachmentQuery SetMefAttachmentQuery(MefAttachmentQuery query);

// The status word of an e-file status code ("Accepted", "Rejected", ...);
// empty for codes without one.
std::string EfileStatusWord(int status);
// The web site's page describing an e-file status (its code in digits).
std::string EfileStatusPageAddress(const std::string& status);

}  // namespace Quorin
