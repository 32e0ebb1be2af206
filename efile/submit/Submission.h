// The road of one submission: from the filing page's submit button to a
// return marked as filed electronically.
#pragma once

#include <string>

#include "efile/record/TransactionManager.h"
#include "efile/transfer/EfileTransfer.h"

class CTaxModuleManager;

namespace Tax {
class DesktopDataManager;
}

namespace Efile {

// 1 sent by the file-based upload, 2 by the transfer service, 3 not sent.
using EFileSubmitResult = int;
inline constexpr EFileSubmitResult kSentByUpload = 1;
inline constexpr EFileSubmitResult kSentByTransfer = 2;
inline constexpr EFileSubmitResult kNotSent = 3;

// What the road asks of the program around it: the submission record, the
// open return's document, the practice and the user.
class ISubmissionHost {
public:
    virtual ~ISubmissionHost() = default;

    // The return's one submission record: refreshed for this submission
    // (add-on enrolment, the client address) and written into the return.
    virtual void PrepareRecord() = 0;
    virtual Quorin::TransactionManager& Record() = 0;
    // The e-file name of the record (no taxpayer number in the clear).
    virtual std::string EFileName() = 0;
    // An item's e-file status from the transfer service's reply, already
    // kept in the record's item: the return records it too.
    virtual void SetItemStatus(const Quorin::TransactionModule& item, int status) = 0;
    // The submission history of the return, after a submission went out.
    virtual void AppendSubmissionHistory() = 0;
    // The availability test of the transfer service.
    virtual bool IsTransferServiceOffline() = 0;

    // The open return: saved to its own file; the file's path.
    virtual bool SaveReturn() = 0;
    virtual std::string ReturnPath() = 0;
    // The state returns sent with this submission are stamped (when e-file is
    // on) and the client list marks the client of the return as e-filed.
    virtual void StampSentStateItems() = 0;
    virtual void MarkClientEFiled(const std::string& returnPath) = 0;

    // The user.
    virtual bool AskRetry(const std::string& question) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // The file-based upload with its progress dialog; nonzero when the
    // server accepted the file.
    virtual int RunUpload(const std::string& localPath, const std::string& remotePath,
                          const Misc::EFUploadSettings& settings) = 0;
    virtual void Pause(int milliseconds) = 0;
    // The window shown over the program while the transfer request blocks
    // it; none by default.
    virtual Efile::IWaitIndicator* TransferWait() { return nullptr; }
};

// The texts the road shows.
extern const char* const kRetryQuestion;
extern const char* const kCreateFailureMessage;
extern const char* const kUnreadableReplyMessage;

}  // namespace Efile

namespace Misc {

// The entry: resets the return's e-file status, prepares the record, sends
// the return and records what was sent. True when it was sent (1 or 2).
// A return that was not sent keeps every value it had before.
bool SubmitEFile(CTaxModuleManager* host, Tax::DesktopDataManager* store, Efile::ISubmissionHost& road,
                 std::string& submissionText);

// The return's own marks of an e-file that went out (or waits in the send
// folder): "EFiledFinal" 1, "RefundOweEFiled" the federal "RefundOwe",
// "DateEFiled" today.
void RecordReturnEFiled(CTaxModuleManager* host);

// What a return that went out keeps of itself for the next year's
// signature: with the federal return sent, its "OriginalAGI" and the PINs;
// California's "OriginalAGI" when a 1040's CA return is chosen.
void KeepOriginalValues(CTaxModuleManager* host, const Quorin::TransactionManager& record, bool federalSent);

// The submission proper (SubmitEFile calls it): the scrubbed copy, the
// transfer service, the file-based upload with the user's retries; the copy
// is removed whatever the outcome.
Efile::EFileSubmitResult DoSubmitEFile(CTaxModuleManager* host, Tax::DesktopDataManager* store,
                                       Efile::ISubmissionHost& road, std::string& submissionText);

}  // namespace Misc
