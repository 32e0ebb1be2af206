/*
 * Records where, when and on which device a return was opened and submitted, using the return's
 * own fields as the only memory: what a field already holds decides whether it is kept, replaced
 * or followed by the next slot. RecordFraudData runs at opening and RecordSubmitAddress before
 * sending; both go through RecordIpAddress and RecordCreateAddress, which ask
 * IsReservedIpAddressRecorded whether the address may be stored. The bank account and history
 * functions stand apart and work on named fields of the federal module. UpdateSubmissionHistory
 * belongs after a submission.
 */
#include "efile/fraud/FraudRecord.h"

#include <vector>

#include "efile/fraud/FraudPrevention.h"
#include "efile/record/TransactionManager.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/QuorinProductInfo.h"

namespace Misc {

namespace {

constexpr const char* kFraudForm = "USWFRAUD";
constexpr const char* kWorksheet = "USWEFWKSHT";
// FindNumberedFieldSlot answers kSlots + 1 for a full form, and WriteSlot takes a number above
// kSlots as overflow, so the two must share this limit.
constexpr int kSlots = 20;

CTaxModule* Federal(CTaxModuleManager* host)
{
    return host != nullptr ? host->GetFederalModule() : nullptr;
}

bool Is1040(CTaxModuleManager* host)
{
    const Tax::QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    return product != nullptr && product->is1040();
}

// Empty text can mean an empty field or no federal module at all; callers that need the difference
// test Federal themselves.
std::string NamedText(CTaxModuleManager* host, const char* name)
{
    CTaxModule* federal = Federal(host);
    return federal != nullptr ? std::string(federal->GetNamedTextString(name).c_str()) : std::string();
}

void SetNamedText(CTaxModuleManager* host, const char* name, const std::string& text)
{
    if (CTaxModule* federal = Federal(host))
        ModuleAccess::SetFieldText(federal, name, text.c_str(), 0);
}

std::string Slot(const char* base, int slot)
{
    return std::string(base) + std::to_string(slot);
}

// The overflow flag of a slot field.
std::string OverflowFlag(const std::string& base)
{
    if (base == "DeviceID")
        return "MoreThan20DevID";
    if (base == "IPAdd")
        return "MoreThan20IP";
    return "MoreThan20" + base;
}


// On overflow the value itself is dropped and just the flag is set: slot 21 of "CreateIPPort"
// writes "1" to "MoreThan20CreateIPPort".
void WriteSlot(FormLocator& form, const char* base, int slot, const std::string& value)
{
    if (slot <= kSlots)
        form.SetText(Slot(base, slot).c_str(), 0, value.c_str());
    else
        form.SetText(OverflowFlag(base).c_str(), 0, "1");
}

// What a return records of itself when it is opened is no entry of the
// user's: a copy that was not marked as changed by the user is not marked
// after it (the values are kept all the same), so a new return still counts
// as empty, for the prior-year import say.
class BookkeepingOnly {
public:
    // Reads the mark as it stands now, so the object must be built before the first write to the
    // form.
    BookkeepingOnly(CTaxModuleManager* host, const char* formName)
        : copy_(FormLocator(host, formName, 1).GetForm()),
          wasMarked_(copy_ != nullptr && copy_->HasFlag(CalcModule::CopyFlag::UserModified) != 0)
    {
    }
    ~BookkeepingOnly()
    {
        // Runs when the scope ends, after the writes made in it; a missing form leaves copy_ null
        // and nothing happens.
        if (copy_ != nullptr && !wasMarked_) copy_->SetFlags(CalcModule::CopyFlag::UserModified, 0);
    }
    BookkeepingOnly(const BookkeepingOnly&) = delete;
    BookkeepingOnly& operator=(const BookkeepingOnly&) = delete;

private:
    // Borrowed, so the form must outlive this object. It is declared before wasMarked_ because
    // that member's initialiser reads it.
    ICalcForm* copy_;
    bool wasMarked_;
};

}  // namespace

bool IsReservedIpAddressRecorded(CTaxModuleManager* host, const std::string& address, bool submit)
{
    // The raw address is stored before the test, so the test field shows reserved and empty
    // addresses as well.
    SetNamedText(host, submit ? "SubmitReturnIPAddressTest" : "CreateIPAddressTest", address);
    return IsReservedIpAddress(address);
}

int FindNumberedFieldSlot(const FormLocator& form, const char* prefix, const std::string& value)
{
    // The search stops at the first empty slot, so it relies on the slots being filled from 1
    // upwards without gaps.
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string held = form.GetText(Slot(prefix, slot).c_str(), 0).c_str();
        if (held.empty() || held == value)
            return slot;
    }
    return kSlots + 1;
}

void RecordFraudData(CTaxModuleManager* host, const IpInfo& ip, const std::string& deviceId, std::time_t now)
{
    // Both guards come before the first write and are destroyed on return, after the last one.
    const BookkeepingOnly fraud(host, kFraudForm);
    const BookkeepingOnly worksheet(host, kWorksheet);
    if (Is1040(host)) {
        if (ip.Present())
            RecordIpAddress(host, ip, now);
        RecordDeviceId(host, deviceId, now);
    }
    if (ip.Present())
        RecordCreateAddress(host, ip, now);
}

void RecordDeviceId(CTaxModuleManager* host, const std::string& deviceId, std::time_t now)
{
    FormLocator form(host, kFraudForm, 1);
    if (form.GetForm() == nullptr || deviceId.empty())
        return;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const std::string field = Slot("DeviceID", slot);
        // A slot the form does not have is passed over instead of being taken for a free one.
        if (form.GetField(field.c_str(), 0) == nullptr)
            continue;
        const std::string held = form.GetText(field.c_str(), 0).c_str();
        // Two identifiers that agree in their first 45 characters count as the same device; its
        // slot and first time stamp are then left alone.
        if (held.substr(0, 45) == deviceId.substr(0, 45))
            return;
        if (held.empty()) {
            form.SetText(field.c_str(), 0, deviceId.c_str());
            form.SetText(Slot("CreateDeviceIDTimeStamp", slot).c_str(), 0, FormatIsoTime(now).c_str());
            return;
        }
    }
    form.SetText("MoreThan20DevID", 0, "1");
    form.SetText("MoreThan20CreateDeviceIDTimeStamp", 0, "1");
}

void RecordIpAddress(CTaxModuleManager* host, const IpInfo& ip, std::time_t now)
{
    FormLocator form(host, kFraudForm, 1);
    if (form.GetForm() == nullptr || IsReservedIpAddressRecorded(host, ip.address, false))
        return;
    // Address, port and time share one slot number, which keeps them together. A known address
    // gets its port and time overwritten in place; a 21st address sets the three overflow flags
    // instead.
    const int slot = FindNumberedFieldSlot(form, "IPAdd", ip.address);
    WriteSlot(form, "IPAdd", slot, ip.address);
    WriteSlot(form, "CreateIPPort", slot, ip.port);
    WriteSlot(form, "CreateIPTimeStamp", slot, FormatIsoTime(now));
}

void RecordCreateAddress(CTaxModuleManager* host, const IpInfo& ip, std::time_t now)
{
    FormLocator sheet(host, kWorksheet, 1);
    if (sheet.GetForm() == nullptr)
        return;
    const std::string candidate = IsReservedIpAddressRecorded(host, ip.address, false) ? std::string() : ip.address;
    // An empty address also counts as reserved, so one test covers both cases. If the new address
    // is reserved too, candidate is empty and clears the stored one, while a recordable stored
    // address stays.
    if (IsReservedIpAddress(sheet.GetText("CreateIPAddress", 0).c_str()))
        sheet.SetText("CreateIPAddress", 0, candidate.c_str());
    if (sheet.GetText("CreateIPTimestamp", 0).IsEmpty())
        sheet.SetText("CreateIPTimestamp", 0, FormatIsoTime(now).c_str());
}

void RecordSubmitAddress(CTaxModuleManager* host, const IpInfo& ip, std::time_t now)
{
    if (!ip.Present())
        return;
    if (Is1040(host)) {
        FormLocator form(host, kFraudForm, 1);
        if (form.GetForm() != nullptr) {
            // Slot 1 is empty when no recordable address was stored at opening; this is the chance
            // to catch up.
            if (form.GetText("IPAdd1", 0).IsEmpty())
                RecordIpAddress(host, ip, now);
            // Submission slots are looked up by port, independently of the address slots: sending
            // again from a port already held renews the time in its slot.
            const int slot = FindNumberedFieldSlot(form, "SubmitIPPort", ip.port);
            WriteSlot(form, "SubmitIPPort", slot, ip.port);
            WriteSlot(form, "SubmitIPTimeStamp", slot, FormatIsoTime(now));
        }
        SetNamedText(host, "SubmitReturnFinalIPPortNum", ip.port);
    }
    RecordCreateAddress(host, ip, now);
    // Unlike the creation address, this one is overwritten at each submission, and with empty text
    // when the address is reserved.
    SetNamedText(host, "SubmitReturnIPAddress",
                 IsReservedIpAddressRecorded(host, ip.address, true) ? std::string() : ip.address);
}

void RecordFirstInput(CTaxModuleManager* host, const std::string& routing, const std::string& account,
                      std::time_t now)
{
    if (Federal(host) == nullptr)
        return;
    const std::string stamp = NamedText(host, "FirstInputTimeStamp");
    // An invalid stored number can still be replaced by a later entry, whereas a valid one is
    // final. The new text is stored without being checked itself.
    if (!IsValidRoutingNumber(NamedText(host, "FirstInputRTN")) && !routing.empty())
        SetNamedText(host, "FirstInputRTN", routing);
    // The time stamp is the mark that the account was recorded; an empty account sets no stamp, so
    // a later call can still record one.
    if (stamp.empty() && !account.empty()) {
        SetNamedText(host, "FirstInputAcctNum", account);
        SetNamedText(host, "FirstInputTimeStamp", FormatIsoTime(now));
    }
}

void RecordFirstBankAccountInput(CTaxModuleManager* host, const char* form, const char* routingField,
                                 const char* accountField, std::time_t now)
{
    // A form that is not there gives a null copy, on which the other overload returns at once.
    const FormLocator copy(host, form, 1);
    RecordFirstBankAccountInput(host, copy.GetForm(), routingField, accountField, now);
}

void RecordFirstBankAccountInput(CTaxModuleManager* host, ICalcForm* copy, const char* routingField,
                                 const char* accountField, std::time_t now)
{
    IFormManager* manager = copy != nullptr ? copy->GetFormManager() : nullptr;
    if (manager == nullptr)
        return;
    // A field that cannot be found reads as empty text, which RecordFirstInput treats as nothing
    // typed.
    const auto text = [&](const char* name) {
        const std::uint16_t id = manager->GetFieldId(copy->GetFormId(), name, 0);
        ICalcField* field = id != 0 ? copy->GetField(id) : nullptr;
        char buffer[65] = {};
        if (field != nullptr)
            field->GetText(buffer, sizeof buffer);
        // Keeps the text terminated even if GetText fills all 65 bytes.
        buffer[sizeof buffer - 1] = '\0';
        return std::string(buffer);
    };
    RecordFirstInput(host, text(routingField), text(accountField), now);
}

void UpdateSubmissionHistory(CTaxModuleManager* host, const Quorin::TransactionManager& record, std::time_t now)
{
    if (Federal(host) == nullptr || NamedText(host, "EFSubmission").empty())
        return;
    std::vector<SubmittedItem> items;
    for (int i = 0; i < record.GetModuleCount(); ++i) {
        const Quorin::TransactionModule* item = record.GetModuleAt(i);
        if (item != nullptr && item->IsSelected())
            items.push_back({item->GetName(), item->GetReturnType(), item->GetQualifier()});
    }
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    // strftime runs before the string is built and returns the length it wrote, 10 characters for
    // this format, so the uninitialised rest of the buffer is not read.
    const std::string today(date, std::strftime(date, sizeof date, "%m/%d/%Y", &local));
    SetNamedText(host, "EFSubmissionHistory", UpdatedSubmissionHistory(NamedText(host, "EFSubmissionHistory"), items, today));
}

}  // namespace Misc
