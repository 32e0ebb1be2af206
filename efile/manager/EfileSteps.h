// Steps of the submission road over the submission record: the transfer
// service's reply applied to the record, the return-type suffix of state
// codes and the return's submission entries.
#pragma once

#include <string>
#include <vector>

class CTaxModuleManager;

namespace Quorin {
class TransactionManager;
struct EfileStatusReply;
}  // namespace Quorin

namespace Misc {

// Appends the return type's letter to a two-letter state code: "X" for 2
// and 12; "P" for 3, 4, 6, 8, 9, 10, 13, 14, 15 and 16; nothing otherwise.
// Other texts are left as they are.
void AppendReturnTypeSuffix(std::string& text, int returnType);

// The status service's reply applied to the record and the return: each
// reply module the record holds (by item name, "FED", "FEDERAL" or "US" for
// the federal item, or by the state's name) takes the reply's status when it
// is a number, into the item and its calculation module's "FedEFStatus" or
// "EFStatus"; the module's "EFErrorText" becomes its rejection errors
// ("code: description" joined by "; ", at most 255 bytes) or empty. The
// number of items updated. An accepted or rejected federal status also marks
// the acknowledgement received ("GotFedAckFromIRS", "ReceivedEFStatus").
int ApplyStatusReply(CTaxModuleManager* host, Quorin::TransactionManager& record,
                     const Quorin::EfileStatusReply& reply);

// An accepted or rejected status (the IRS acknowledged the return).
bool IsIrsDecision(int code);

// The entries of the return's "EFSubmission" field: "name;type;value3".
void GetSubmissionEntries(CTaxModuleManager* host, std::vector<std::string>& entries);

}  // namespace Misc
