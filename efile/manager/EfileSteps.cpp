#include "efile/manager/EfileSteps.h"

#include <cstdlib>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/status/EfileStatusReply.h"
#include "foundation/strings/StrHelpers.h"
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

// Digits only, and few enough for the record's numbers.
bool IsNumber(const std::string& text)
{
    return text.size() <= 9 && StrAllDigits(text);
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

namespace {

bool NamesItem(const Quorin::TransactionModule& item, const std::string& name)
{
    if (item.IsFederal())
        return StrEqualNoCase(name, "FED") || StrEqualNoCase(name, "FEDERAL") || StrEqualNoCase(name, "US");
    return StrEqualNoCase(name, item.GetName()) || StrEqualNoCase(name, item.GetDisplayName(false));
}

std::string RejectionText(const Quorin::EFModuleStatus& status)
{
    std::string text;
    for (const Quorin::EFModuleError& error : status.rejections) {
        if (!text.empty())
            text += "; ";
        text += error.code.empty() ? error.description : error.code + ": " + error.description;
    }
    // The field holds 255 bytes; a cut never splits a UTF-8 sequence.
    if (text.size() > 255) {
        std::size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

}  // namespace

int ApplyStatusReply(CTaxModuleManager* host, Quorin::TransactionManager& record,
                     const Quorin::EfileStatusReply& reply)
{
    int updated = 0;
    for (const Quorin::EFModuleStatus& status : reply.modules) {
        if (!IsNumber(status.status))
            continue;
        for (int i = 0; i < record.GetModuleCount(); ++i) {
            Quorin::TransactionModule* item = record.GetModuleAt(i);
            if (item == nullptr || !item->IsSelected() || !(item->IsFederal() || item->IsState()) ||
                !NamesItem(*item, status.name))
                continue;
            const int code = std::atoi(status.status.c_str());
            item->SetEfStatus(code);
            item->SetServerMessage(RejectionText(status));
            const std::string moduleName = item->IsFederal() ? std::string("FEDERAL") : item->GetName();
            if (CTaxModule* module = host != nullptr ? host->FindModule(moduleName.c_str()) : nullptr) {
                ModuleAccess::SetFieldValue(module, item->IsFederal() ? "FedEFStatus" : "EFStatus", code, 0);
                ModuleAccess::SetFieldText(module, "EFErrorText", item->GetServerMessage().c_str(), 0);
            }
            ++updated;
            break;
        }
    }
    return updated;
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
