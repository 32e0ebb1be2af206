// Electronic filing in the running program: the filing pages' buttons of the
// interview view (submit, EFIN and PTIN, the signature PIN buttons), the
// returning-customer queries, and what the road of a submission asks of the
// program (ProgramSubmissionHost).
#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "efile/fraud/FraudRecord.h"
#include "efile/manager/SubmissionEnvironment.h"
#include "efile/submit/Submission.h"

class CTaxApp;
class CTaxModuleManager;
class CTaxView;

namespace Quorin {
class QuorinTransactionManager;
}

namespace ProgramEfile {

// The program's answers to the road of a submission: the return's one
// submission record (Quorin::QuorinTransactionManager of the host), the
// document's save, the user's messages and the upload dialog.
class ProgramSubmissionHost : public Efile::ISubmissionHost {
public:
    ProgramSubmissionHost(CTaxApp& app, CTaxModuleManager& host);

    void PrepareRecord() override;
    Quorin::TransactionManager& Record() override;
    std::string EFileName() override;
    void SetItemStatus(const Quorin::TransactionModule& item, int status) override;
    void AppendSubmissionHistory() override;
    bool IsTransferServiceOffline() override;
    bool SaveReturn() override;
    std::string ReturnPath() override;
    void StampSentStateItems() override;
    void MarkClientEFiled(const std::string& returnPath) override;
    bool AskRetry(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    int RunUpload(const std::string& localPath, const std::string& remotePath,
                  const Misc::EFUploadSettings& settings) override;
    void Pause(int milliseconds) override;
    // "Please wait while Quorin submits your efile..." over the main window.
    Efile::IWaitIndicator* TransferWait() override;

private:
    CTaxApp& app_;
    CTaxModuleManager& host_;
    Quorin::QuorinTransactionManager* record_ = nullptr;
    std::unique_ptr<Efile::IWaitIndicator> wait_;
};

// The program's answers to the submission record, installed by Install: this
// computer's adapter (LocalSubmissionEnvironment); the public address the
// submission goes out from, as the client-address service (service 45) told
// it while the submission was prepared (asked once per submission, not on
// each rebuild of the record; empty otherwise, so nothing is written); the
// program's version; the pages of the program's web site; the filing
// instructions filtered as interview mark-up; the program folder.
class ProgramSubmissionEnvironment : public Quorin::LocalSubmissionEnvironment {
public:
    std::string PublicIpAddress() override { return publicAddress_; }
    // The major version in the high 16 bits, the minor in the low, as
    // decimal text ("132120577" for 2016.1).
    std::string ProgramVersion() override;
    std::string WebPageAddress(const std::string& page) override;
    std::string FilterFilingInstructions(const std::string& text, CTaxModuleManager* host, CTaxModule* module,
                                         int filterMode) override;
    std::string ProgramFolder() override;

    // The address of the submission being prepared; empty when none is.
    void SetPublicAddress(std::string address) { publicAddress_ = std::move(address); }

private:
    std::string publicAddress_;
};

// The environment the program installs.
ProgramSubmissionEnvironment& SubmissionEnvironment();

// Whether the return may be filed now; sets "EfileFail" when not.
bool MayFile(CTaxModuleManager& host, const Quorin::TransactionManager& record, bool extensionQuestion);

// The answers of the returning-customer service (service 45), stored in
// "TrustedCustomerCd".
bool CheckReturningOnlineUser(CTaxModuleManager& host);
// prepId: the submission's preparer (QuorinTransactionManager::GetPrepId).
void QueryTrustedCustomerCode(CTaxModuleManager& host, const std::string& prepId);

// Told once Submit Later kept the e-file in the send folder; it names the
// preparer's menu item that sends the batch.
inline constexpr const char* kSubmitLaterDone =
    "E-file(s) successfully created and ready to submit. To submit the e-file(s), just select the Preparer Menu, "
    "then choose Submit Client E-files.";

// The page buttons of the filing pages (their owner ProgramEfileButtons).
void OnPageButton(CTaxApp& app, CTaxView& view, const std::string& button, const std::string& script);

// The time the return was started (the e-file worksheet's
// "CreateIPTimestamp", local time); 0 when none is kept.
std::time_t GetIPTimestamp(CTaxModuleManager& host);

// Just before a submission: the add-on items' enrolment and the client
// address the return is submitted from, written into the return (asked of
// service 45 unless the caller already knows it).
void PrepareSubmissionAddOns(CTaxModuleManager& host, Quorin::TransactionManager& record);
void PrepareSubmissionAddOns(CTaxModuleManager& host, Quorin::TransactionManager& record,
                             const Misc::IpInfo& address);

// Installs the answer to the interview's attachment questions and the
// submission environment.
void Install();

// The message of a function whose part of the program is not there yet: the
// user is told, never left with nothing.
void NotAvailableYet(const std::string& what);
// The user is in the return type's extension interview on the interview view.
bool IsInExtensionInterview(CTaxApp& app);

}  // namespace ProgramEfile
