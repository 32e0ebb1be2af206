/*
 * Takes one return from the submit button to its filed state. SubmitEFile clears the marks of an
 * earlier submission, has the host object prepare the record and passes on to DoSubmitEFile. That
 * saves the return, makes a temporary copy, and tries the transfer service first and the
 * file-based upload second. Only after one of them succeeds are the submitted values, stamps and
 * e-filed marks written into the open return. The submission record is shared by these steps: it
 * names the selected items, receives their statuses and decides which marks are set.
 */
#include "efile/submit/Submission.h"

#include <unistd.h>

#include <ctime>
#include <vector>

#include "efile/submit/StateTests.h"
#include "efile/submit/TempEfile.h"
#include "efile/transfer/EfileLog.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Efile {

const char* const kRetryQuestion =
    "Unable to submit e-file(s).\r\n\r\nNote: If an Internet connection has not yet been established, "
    "you may want to establish an Internet connection prior to submitting e-file(s). Also, if you are running any "
    "sort of 'personal firewall' applications, you may want to disable them prior to submitting e-file(s)."
    "\r\n\r\nWould you like to try submitting e-file(s) again?";

const char* const kCreateFailureMessage =
    "Unable to create electronic return file.\r\n\r\n"
    "Note: In order to create and submit an electronic return file, "
    "you must have Internet Explorer 4.0, or later, installed on your computer. "
    "To resolve this issue, you may wish to download and install the latest version of Internet Explorer.";

// Goes with an Unusable outcome, after which DoSubmitEFile neither uploads nor asks for a retry.
const char* const kUnreadableReplyMessage =
    "The e-file service's answer to your submission could not be read, so your return has not been marked as "
    "filed.\r\n\r\nPlease check your e-file status later, or contact Technical Support before you submit it "
    "again.";

}  // namespace Efile

namespace Misc {

namespace {

// Written only when it changes, so a road that ends without sending leaves
// the return as it found it.
void ClearInt(CTaxModule* federal, const char* name)
{
    if (federal->GetNamedInt(name) != 0)
        ModuleAccess::SetFieldValue(federal, name, 0, 0);
}

// A text of "0" counts as already clear and stays as it is.
void ClearText(CTaxModule* federal, const char* name)
{
    const std::string text = federal->GetNamedTextString(name);
    if (!text.empty() && text != "0")
        ModuleAccess::SetFieldText(federal, name, "", 0);
}

// The result must fit the 32 bytes with its terminator, or strftime returns 0 and the text is
// empty; "%m/%d/%Y" takes 11 of them.
std::string Today(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// What the return records of a submission that went out.
void RecordSubmittedValues(CTaxModuleManager* host, const Quorin::TransactionManager& record)
{
    CTaxModule* federal = host->GetFederalModule();
    if (record.HasSelectedFederalModule() && !record.HasSelectedFederalInSetA()) {
        ModuleAccess::SetFieldValue(federal, "SubmittedFedRet", 1, 0);
        // Negative means tax is owed: -250 sets "SubmittedBalDue", while 250 and also 0 set
        // "SubmittedRefund".
        const std::int64_t refundOwe = federal->GetNamedAmount("RefundOwe");
        ModuleAccess::SetFieldValue(federal, refundOwe < 0 ? "SubmittedBalDue" : "SubmittedRefund", 1, 0);
    }
    // Called even when no federal return went out, because the California part does not depend on
    // that flag.
    KeepOriginalValues(host, record, record.HasSelectedFederalModule() && !record.HasSelectedFederalInSetA());
    if (record.HasSelectedStateModule() && !record.HasSelectedStateInSetA())
        ModuleAccess::SetFieldValue(federal, "SubmittedStateRet", 1, 0);
}

}  // namespace

// The caller must pass a host, with a federal module when federalSent is true.
void KeepOriginalValues(CTaxModuleManager* host, const Quorin::TransactionManager& record, bool federalSent)
{
    CTaxModule* federal = host->GetFederalModule();
    if (federalSent) {
        ModuleAccess::SetFieldAmount(federal, "OriginalAGI", federal->GetNamedAmount("AGI"), 0, true);
        ModuleAccess::SetFieldText(federal, "OriginalTPPin", federal->GetNamedTextString("eftpsspin").c_str(), 0);
        ModuleAccess::SetFieldText(federal, "OriginalSPPin", federal->GetNamedTextString("efspsspin").c_str(), 0);
    }
    // California's return keeps its own original AGI, whatever the federal choice.
    const Tax::QuorinProductInfo* product = host->GetProductInfo();
    if (record.IsSelectedStateModule("CA") && product && product->is1040())
        if (CTaxModule* california = host->FindModule("CA"))
            ModuleAccess::SetFieldAmount(california, "OriginalAGI", california->GetNamedAmount("AGI"), 0, true);
}

// The copied amount is the one at the time of the call; a later change to "RefundOwe" does not
// reach it.
void RecordReturnEFiled(CTaxModuleManager* host)
{
    CTaxModule* federal = host->GetFederalModule();
    ModuleAccess::SetFieldValue(federal, "EFiledFinal", 1, 0);
    ModuleAccess::SetFieldAmount(federal, "RefundOweEFiled", federal->GetNamedAmount("RefundOwe"), 0, true);
    ModuleAccess::SetFieldText(federal, "DateEFiled", Today("%m/%d/%Y").c_str(), 0);
}

namespace {

std::vector<std::string> SelectedNames(const Quorin::TransactionManager& record)
{
    std::vector<std::string> names;
    for (int i = 0; i < record.GetModuleCount(); ++i)
        if (const Quorin::TransactionModule* item = record.GetModuleAt(i); item != nullptr && item->IsSelected())
            names.push_back(item->GetName());
    return names;
}

// The reply's statuses go into the record's items and, through the host,
// into the return.
void ApplyStatuses(CTaxModule* federal, const Efile::TransferOutcome& outcome, Quorin::TransactionManager& record,
                   Efile::ISubmissionHost& road)
{
    for (const Efile::TransferOutcome::ItemStatus& status : outcome.items) {
        // One nonzero status among the items is enough; SubmitEFile cleared the flag before
        // sending.
        if (status.status != 0 && federal != nullptr)
            ModuleAccess::SetFieldValue(federal, "ReceivedEFStatus", 1, 0);
        for (int i = 0; i < record.GetModuleCount(); ++i) {
            Quorin::TransactionModule* item = record.GetModuleAt(i);
            // Case is ignored, and the first selected item with the name takes the status; the
            // break leaves a second one of that name untouched.
            if (item != nullptr && item->IsSelected() && StrEqualNoCase(item->GetName(), status.name)) {
                // The item is updated first, as SetItemStatus expects it to hold the status
                // already.
                item->SetEfStatus(status.status);
                road.SetItemStatus(*item, status.status);
                break;
            }
        }
    }
}

// Supplies the remote name: "/data/EFiles/a.ef" gives "a.ef", and a path without a slash is
// returned whole.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool SubmitEFile(CTaxModuleManager* host, Tax::DesktopDataManager* store, Efile::ISubmissionHost& road,
                 std::string& submissionText)
{
    CTaxModule* federal = host ? host->GetFederalModule() : nullptr;
    if (!federal)
        return false;
    // Cleared before sending, so that a flag or status left by an earlier submission cannot pass
    // for this one's result.
    for (const char* name : {"EFileFTPOK", "EFileISAPIOK", "ReceivedEFStatus"})
        ClearInt(federal, name);
    for (const char* name : {"FedEFStatus", "StateEFStatus", "SpecialStateEFStatus"})
        ClearText(federal, name);
    for (const char* name : {"SentFedToIRS", "GotFedAckFromIRS", "TimeoutGettingFedAckFromIRS"})
        ClearInt(federal, name);
    road.PrepareRecord();

    const Efile::EFileSubmitResult result = DoSubmitEFile(host, store, road, submissionText);
    if (result == Efile::kSentByTransfer || result == Efile::kSentByUpload) {
        road.AppendSubmissionHistory();
        // Both flags were cleared above, so after a sent return just one of them is 1, naming the
        // road that was used.
        ModuleAccess::SetFieldValue(federal, result == Efile::kSentByTransfer ? "EFileISAPIOK" : "EFileFTPOK", 1, 0);
    }
    // A stored 0 stays; a missing entry reads as 1 and is then written out.
    if (Tax::AppServices().GetProfileInt("Settings", "showFeedback", 1) != 0)
        Tax::AppServices().WriteProfileInt("Settings", "showFeedback", 1);
    return result == Efile::kSentByTransfer || result == Efile::kSentByUpload;
}

Efile::EFileSubmitResult DoSubmitEFile(CTaxModuleManager* host, Tax::DesktopDataManager* store,
                                       Efile::ISubmissionHost& road, std::string& submissionText)
{
    Efile::TempEfileRequest request;
    request.host = host;
    request.store = store;
    Quorin::TransactionManager& record = road.Record();
    request.record = &record;
    request.folder = GetEFileFolder();
    request.fileName = road.EFileName();
    std::string path;
    // The order matters: the return is saved before it is copied. CreateTempEFile refuses a null
    // store, which is why *store can be used further down, and it removes its own partial copy, so
    // this exit has no file to delete.
    if (!host || !road.SaveReturn() || !CreateTempEFile(request, path)) {
        Efile::AddEFLogEntry("ERROR: Failed to create efile.");
        road.ShowMessage(Efile::kCreateFailureMessage);
        return Efile::kNotSent;
    }
    const std::string fileName = FileNameOf(path);

    // Stays true when the service is offline or its outcome is neither Unusable nor Transferred;
    // the upload then takes over.
    bool fallback = true;
    if (!road.IsTransferServiceOffline()) {
        Efile::EFTransferHeader header;
        std::vector<unsigned char> packet;
        const Tax::QuorinProductInfo* product = host->GetProductInfo();
        std::string reply;
        // If the packet cannot be built nothing is transferred, yet the empty reply is still
        // parsed, so the way on is chosen in one place.
        if (Misc::BuildTransferPacket(header, packet, path, product ? product->getReturnType() : 0) == 1)
            Misc::EFTransferFile(packet, reply, road.TransferWait());
        const Efile::TransferOutcome outcome = Efile::ParseTransferReply(reply, SelectedNames(record));
        if (outcome.kind == Efile::TransferOutcome::Kind::Unusable) {
            // The service took the file but its answer says nothing sound:
            // neither filed nor sent a second time.
            Efile::AddEFLogEntry("ERROR: The transfer service's reply could not be read.");
            ::unlink(path.c_str());
            road.ShowMessage(Efile::kUnreadableReplyMessage);
            return Efile::kNotSent;
        }
        if (outcome.kind == Efile::TransferOutcome::Kind::Transferred) {
            fallback = false;
            submissionText = outcome.submissionText;
            ApplyStatuses(host->GetFederalModule(), outcome, record, road);
        }
    }

    const Misc::EFUploadSettings settings = Misc::GetEFUploadSettings();
    Efile::EFileSubmitResult result = Efile::kNotSent;
    // After a transfer the body runs once, without an upload. Otherwise it repeats until an upload
    // succeeds or the user declines, which leaves result at kNotSent.
    for (;;) {
        bool uploaded = false;
        if (fallback) {
            // Two seconds pass before each upload attempt, the first included.
            road.Pause(2000);
            uploaded = road.RunUpload(path, settings.directory + "/" + fileName, settings) != 0;
        }
        if (!fallback || uploaded) {
            result = fallback ? Efile::kSentByUpload : Efile::kSentByTransfer;
            Efile::AddEFLogEntry("Successfully submitted efile.");
            RecordSubmittedValues(host, record);
            if (host->GetDisabledFeatures()->isFeatureEnabled("EFILE"))
                road.StampSentStateItems();
            // StoreEFileStamps tests the "EFILE" feature itself, so it needs no condition like the
            // one above.
            Misc::StoreEFileStamps(host, *store, record, std::time(nullptr));
            RecordReturnEFiled(host);
            road.MarkClientEFiled(road.ReturnPath());
            break;
        }
        Efile::AddEFLogEntry("ERROR: Failed to submit efile.");
        if (!road.AskRetry(Efile::kRetryQuestion))
            break;
    }
    ::unlink(path.c_str());
    return result;
}

}  // namespace Misc
