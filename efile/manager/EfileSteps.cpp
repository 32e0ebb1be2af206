/*
 * Carries a status reply into the submission record and from there into the fields of the tax
 * modules. ApplyStatusReply matches reply entries to record items by name, stores code and
 * rejection text on the item, then copies both to the module when the host has it. The remaining
 * functions add a return type's suffix to a state code and list the record's submission entries.
 */
#include "efile/manager/EfileSteps.h"

#include <cstdlib>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/record/EfileStatusText.h"
#include "efile/status/EFileStatusRequest.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

namespace Misc {

namespace {

// Digits only, and few enough for the record's numbers.
bool IsNumber(const std::string& text)
{
    // Nine digits reach at most 999999999, which the int from atoi holds without overflow.
    return text.size() <= 9 && StrAllDigits(text);
}

}  // namespace

void AppendReturnTypeSuffix(std::string& text, int returnType)
{
    // "NY" becomes "NYX" for type 12 and "NYP" for type 3; a text that already has its suffix is
    // three characters long, so a second call leaves it alone.
    if (text.size() != 2)
        return;
    switch (returnType) {
    case 2: case 12: text += "X"; break;
    case 3: case 4: case 6: case 8: case 9: case 10: case 13: case 14: case 15: case 16: text += "P"; break;
    default: break;
    }
}

namespace {

bool NamesItem(const Quorin::TransactionModule& item, const std::string& name)
{
    // A federal item is matched by these three spellings alone, not by its own name.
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
        // text[255] is the first byte to go. If it continues a character, the cut moves back to
        // that character's lead byte: a two-byte character at 254 and 255 leaves 254 bytes.
        std::size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

}  // namespace

bool IsIrsDecision(int code)
{
    // The decision rests on the exact wording of GetEFStatusText, so a change of those texts must
    // be made here too.
    const std::string text = GetEFStatusText(code);
    return text == "Accepted" || text == "Rejected";
}

int ApplyStatusReply(CTaxModuleManager* host, Quorin::TransactionManager& record,
                     const Quorin::EfileStatusReply& reply)
{
    int updated = 0;
    for (const Quorin::EFModuleStatus& status : reply.modules) {
        // Skipped because atoi would turn other text into a number, 0 for plain words, and store
        // it as a status.
        if (!IsNumber(status.status))
            continue;
        for (int i = 0; i < record.GetModuleCount(); ++i) {
            Quorin::TransactionModule* item = record.GetModuleAt(i);
            if (item == nullptr || !item->IsSelected() || !(item->IsFederal() || item->IsState()) ||
                !NamesItem(*item, status.name))
                continue;
            const int code = std::atoi(status.status.c_str());
            item->SetEfStatus(code);
            // Set on every match, so a reply without rejections clears the earlier message.
            item->SetServerMessage(RejectionText(status));
            const std::string moduleName = item->IsFederal() ? std::string("FEDERAL") : item->GetName();
            // The record is updated even when the host or the module is missing; just the field
            // copies are left out.
            if (CTaxModule* module = host != nullptr ? host->FindModule(moduleName.c_str()) : nullptr) {
                ModuleAccess::SetFieldValue(module, item->IsFederal() ? "FedEFStatus" : "EFStatus", code, 0);
                ModuleAccess::SetFieldText(module, "EFErrorText", item->GetServerMessage().c_str(), 0);
                // The IRS has answered once it accepted or rejected the return.
                if (item->IsFederal() && IsIrsDecision(code)) {
                    ModuleAccess::SetFieldValue(module, "GotFedAckFromIRS", 1, 0);
                    ModuleAccess::SetFieldValue(module, "ReceivedEFStatus", 1, 0);
                }
            }
            ++updated;
            // One reply entry updates the first matching item, so the result counts entries
            // applied, not distinct items.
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
    // Stands in when the host has no record of its own; the entries land in the caller's vector
    // and so outlast it.
    Quorin::QuorinTransactionManager local(host);
    (record != nullptr ? *record : local).GetEFSubmissionEntries(entries);
}

}  // namespace Misc
