// The fraud-prevention data written into the open return: the devices and
// client addresses a return was created and submitted from, when, the first
// bank account typed, and the return's submission history. Fields of the
// federal module (form "USWFRAUD" with slots 1 to 20, the e-file worksheet
// "USWEFWKSHT" and named fields); a missing form or field skips its step.
#pragma once

#include <ctime>
#include <string>

class CTaxModuleManager;
class FormLocator;
class ICalcForm;

namespace Quorin {
class TransactionManager;
}

namespace Misc {

// The client address as the address service answers it.
struct IpInfo {
    std::string address;
    std::string port;
    bool Present() const { return !address.empty() || !port.empty(); }
};

// IsReservedIpAddress, after writing the raw text into the federal
// "SubmitReturnIPAddressTest" (submit) or "CreateIPAddressTest".
bool IsReservedIpAddressRecorded(CTaxModuleManager* host, const std::string& address, bool submit);

// The first of the form's fields prefix1 to prefix20 that is empty or holds
// the value; 21 when all hold others.
int FindNumberedFieldSlot(const FormLocator& form, const char* prefix, const std::string& value);

// When a return is opened: on a 1040 the address (when present) and the
// device identifier; on every return the creation address. The copies it
// writes are not left marked as changed by the user unless they were.
void RecordFraudData(CTaxModuleManager* host, const IpInfo& ip, const std::string& deviceId, std::time_t now);
// The device identifier in the first free slot unless a slot holds it; the
// overflow flags when all 20 hold others.
void RecordDeviceId(CTaxModuleManager* host, const std::string& deviceId, std::time_t now);
// A recordable address in its slot with the port and time of this opening.
void RecordIpAddress(CTaxModuleManager* host, const IpInfo& ip, std::time_t now);
// The worksheet's creation address, only while the stored one is empty or
// reserved; its time stamp only once.
void RecordCreateAddress(CTaxModuleManager* host, const IpInfo& ip, std::time_t now);
// Just before a submission: the submission's port and time, and the address
// it was submitted from (empty when reserved).
void RecordSubmitAddress(CTaxModuleManager* host, const IpInfo& ip, std::time_t now);
// The first routing number typed (kept while the stored one is not valid)
// and the first account number with its time (written once).
void RecordFirstInput(CTaxModuleManager* host, const std::string& routing, const std::string& account,
                      std::time_t now);
// RecordFirstInput from copy 1 of a federal form's two fields.
void RecordFirstBankAccountInput(CTaxModuleManager* host, const char* form, const char* routingField,
                                 const char* accountField, std::time_t now);
// The same from the copy being edited (its routing and account texts, at
// most 64 characters each): the page's or form's "Verified" box calls it.
void RecordFirstBankAccountInput(CTaxModuleManager* host, ICalcForm* copy, const char* routingField,
                                 const char* accountField, std::time_t now);
// After a submission went out: one "name;ReturnType;qualifier;date|" entry
// per item selected for filing in "EFSubmissionHistory" (date "%m/%d/%Y");
// nothing while "EFSubmission" is empty.
void UpdateSubmissionHistory(CTaxModuleManager* host, const Quorin::TransactionManager& record, std::time_t now);

}  // namespace Misc
