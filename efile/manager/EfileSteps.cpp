#include "efile/manager/EfileSteps.h"

#include <cstdlib>

#include "efile/manager/QuorinTransactionManager.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

namespace Misc {

namespace {

// Comma-separated fields with double quotes grouping (and dropped).
std::vector<std::string> Fields(const std::string& line, bool keepEmpty)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            if (keepEmpty || !field.empty())
                fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (keepEmpty || !field.empty())
        fields.push_back(field);
    return fields;
}

bool IsNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

}  // namespace

void AppendReturnTypeSuffix(std::string& text, int returnType)
{
    if (text.size() != 2)
        return;
    switch (returnType) {
    case 2: case 12: text += "X"; break;
    case 3: case 4: case 6: case 8: case 9: case 10: case 13: case 14: case 15: case 16: text += "P"; break;
    default: break;
    }
}

TransferReplyOutcome ProcessTransferReply(CTaxModuleManager* host, Quorin::TransactionManager& record,
                                          const std::string& reply, std::string& submissionText)
{
    const std::vector<std::string> all = Fields(reply, true);
    submissionText = all.size() >= 2 ? all[1] : std::string();
    if (reply.find("Transfer Successful") == std::string::npos)
        return TransferReplyOutcome::NotAccepted;
    const std::vector<std::string> pieces = Fields(reply, false);
    TransferReplyOutcome outcome = TransferReplyOutcome::Applied;
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    for (std::size_t at = 2; at + 3 <= pieces.size(); at += 3) {
        const std::string& name = pieces[at];
        const std::string& type = pieces[at + 1];
        const std::string& status = pieces[at + 2];
        if (!IsNumber(type) || !IsNumber(status)) {
            outcome = TransferReplyOutcome::Malformed;
            continue;
        }
        if (status != "0" && federal != nullptr)
            ModuleAccess::SetFieldValue(federal, "ReceivedEFStatus", 1, 0);
        if (record.SetModuleEfStatus(name, std::atoi(type.c_str()), std::atoi(status.c_str())) == nullptr &&
            outcome == TransferReplyOutcome::Applied)
            outcome = TransferReplyOutcome::UnknownItem;
    }
    return outcome;
}

void GetSubmissionEntries(CTaxModuleManager* host, std::vector<std::string>& entries)
{
    entries.clear();
    if (host == nullptr)
        return;
    Quorin::QuorinTransactionManager* record = host->GetTransactionManager();
    Quorin::QuorinTransactionManager local(host);
    (record != nullptr ? *record : local).GetEFSubmissionEntries(entries);
}

}  // namespace Misc
